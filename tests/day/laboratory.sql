-- The laboratory's reference data on the morning of the day, as the administrator entered it
-- through the reference-data screens.
INSERT INTO Centers (Center_id, Name_a, Name_e, Phone) VALUES
    (1, 'مركز النور لطب الأسنان', 'Al Noor Dental Centre', '0114567890'),
    (2, 'عيادات الشفاء', 'Al Shifa Clinics', '0126543210');
INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone) VALUES
    (1, 'د. سمير الحربي', 'Dr Samir Alharbi', 1, '0501112222', '0503334444'),
    (2, 'د. ليلى القحطاني', 'Dr Layla Alqahtani', 2, '0505556666', '0507778888');
