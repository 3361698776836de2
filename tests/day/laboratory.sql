-- The laboratory's reference data on the morning of the day, as the administrator entered it
-- through the reference-data screens.
INSERT INTO Centers (Center_id, Name_a, Name_e, Phone) VALUES
    (1, 'مركز النور لطب الأسنان', 'Al Noor Dental Centre', '0114567890'),
    (2, 'عيادات الشفاء', 'Al Shifa Clinics', '0126543210');
INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone) VALUES
    (1, 'د. سمير الحربي', 'Dr Samir Alharbi', 1, '0501112222', '0503334444'),
    (2, 'د. ليلى القحطاني', 'Dr Layla Alqahtani', 2, '0505556666', '0507778888');

-- Accounts: the drivers who take the orders back to the centres, and the abutment whose cost the
-- delivery order adds to a tooth's work price (the work prices themselves are the seeded ones,
-- e.g. E.max full crown 500, P.F.M /Ni full crown 200; the shade lab test costs 50).
INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone) VALUES
    (1, 'سالم العتيبي', 'Salem Alotaibi', '0551234567'),
    (2, 'فهد الشهري', 'Fahad Alshehri', '0557654321');
INSERT INTO AbutmentTypes (AbutmentType_id, Name_a, Name_e, Cost) VALUES
    (1, 'قاعدة تيتانيوم', 'Titanium base', 150);
