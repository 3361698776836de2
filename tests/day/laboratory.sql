-- The laboratory's reference data on the morning of the day, as the administrator entered it
-- through the reference-data screens.
INSERT INTO Centers (Center_id, Name_a, Name_e, Phone) VALUES
    (1, 'مركز النور لطب الأسنان', 'Al Noor Dental Centre', '0114567890'),
    (2, 'عيادات الشفاء', 'Al Shifa Clinics', '0126543210');
INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone) VALUES
    (1, 'د. سمير الحربي', 'Dr Samir Alharbi', 1, '0501112222', '0503334444'),
    (2, 'د. ليلى القحطاني', 'Dr Layla Alqahtani', 2, '0505556666', '0507778888');

-- The reception and the laboratory's stages: two materials with short routes, each stage followed
-- by its quality approval (model -> CAD/CAM -> delivery, model -> metal -> delivery), their priced
-- work type (the work-order screens offer only priced work types), gum colours, and the
-- technicians of the sections the orders pass, the wax and ceramist 1 sections of the seeded
-- materials' routes among them.
INSERT INTO Materials (Material_id, name_a, name_e) VALUES
    (20, 'تاج زيركون كاد كام', 'CAD/CAM zirconia crown'),
    (21, 'خزف على معدن', 'Porcelain fused to metal');
INSERT INTO MaterialProcs (Material_id, FromProc_id, ToProc_id) VALUES
    (20, 1, 2), (20, 2, 10),
    (21, 1, 4), (21, 4, 10);
INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES
    (20, 4, 900),
    (21, 4, 450);
INSERT INTO GumColors (GumColor_id, Gum_Code) VALUES (1, 'G1'), (2, 'G2');
INSERT INTO LabUsers (Lab_id, User_id) VALUES
    (1, 21), (1, 22),
    (2, 21), (2, 22),
    (3, 21), (3, 22),
    (4, 21), (4, 22),
    (8, 21), (8, 22),
    (10, 21), (10, 22);

-- Accounts: the drivers who take the orders back to the centres, and the abutment whose cost the
-- delivery order adds to a tooth's work price (the work prices themselves are the seeded ones,
-- e.g. E.max full crown 500, P.F.M /Ni full crown 200; the shade lab test costs 50).
INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone) VALUES
    (1, 'سالم العتيبي', 'Salem Alotaibi', '0551234567'),
    (2, 'فهد الشهري', 'Fahad Alshehri', '0557654321');
INSERT INTO AbutmentTypes (AbutmentType_id, Name_a, Name_e, Cost) VALUES
    (1, 'قاعدة تيتانيوم', 'Titanium base', 150);
