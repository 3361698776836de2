-- A reference row stays while other rows use its key, whatever sends the deletion. Each trigger
-- names the first use it finds. A 0 in a using column means "none"; no reference table has a
-- row with key 0. The script runs on every start as well, so it only adds what is missing.

CREATE TRIGGER IF NOT EXISTS Units_KeepWhileUsed BEFORE DELETE ON Units
BEGIN
    SELECT RAISE(ABORT, 'This unit is used by primary materials and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM PrimaryMaterials WHERE Unit_id = old.Unit_id);
END;

CREATE TRIGGER IF NOT EXISTS WorkTypes_KeepWhileUsed BEFORE DELETE ON WorkTypes
BEGIN
    SELECT RAISE(ABORT, 'This work type is used by work prices and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM WorkPrices WHERE WorkType_id = old.WorkType_id);
END;

CREATE TRIGGER IF NOT EXISTS LabTestTypes_KeepWhileUsed BEFORE DELETE ON LabTestTypes
BEGIN
    SELECT RAISE(ABORT, 'This lab test type is used by the tests of orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM LabTest_Details WHERE LabTestType_id = old.LabTestType_id);
END;

CREATE TRIGGER IF NOT EXISTS AbutmentTypes_KeepWhileUsed BEFORE DELETE ON AbutmentTypes
BEGIN
    SELECT RAISE(ABORT, 'This abutment type is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE AbutmentType_id = old.AbutmentType_id);
END;

CREATE TRIGGER IF NOT EXISTS ImplantsSys_KeepWhileUsed BEFORE DELETE ON ImplantsSys
BEGIN
    SELECT RAISE(ABORT, 'This implant system is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE ImplantSys_id = old.ImplantSys_id);
END;

CREATE TRIGGER IF NOT EXISTS InternalColors_KeepWhileUsed BEFORE DELETE ON InternalColors
BEGIN
    SELECT RAISE(ABORT, 'This internal colour is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order
                  WHERE old.Color_id IN (Color_1, Color_2, Color_3, Color_4, Color_5, Color_6, Color_7, Color_8,
                                         Color_9));
END;

CREATE TRIGGER IF NOT EXISTS CeramicColors_KeepWhileUsed BEFORE DELETE ON CeramicColors
BEGIN
    SELECT RAISE(ABORT, 'This ceramic colour is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE CeramicColor_id = old.CeramicColor_id);
END;

CREATE TRIGGER IF NOT EXISTS PrepareColors_KeepWhileUsed BEFORE DELETE ON PrepareColors
BEGIN
    SELECT RAISE(ABORT, 'This preparation colour is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE PrepareColor_id = old.PrepColor_id);
END;

CREATE TRIGGER IF NOT EXISTS GumColors_KeepWhileUsed BEFORE DELETE ON GumColors
BEGIN
    SELECT RAISE(ABORT, 'This gum colour is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE GumColor_id = old.GumColor_id);
END;

CREATE TRIGGER IF NOT EXISTS CorrespondRelations_KeepWhileUsed BEFORE DELETE ON CorrespondRelations
BEGIN
    SELECT RAISE(ABORT, 'This relation is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE CorresRelation_id = old.CorresRelation_id);
END;

CREATE TRIGGER IF NOT EXISTS PrimaryMaterials_KeepWhileUsed BEFORE DELETE ON PrimaryMaterials
BEGIN
    SELECT RAISE(ABORT, 'This primary material is used by the compositions of materials and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM MComposition WHERE PMaterial_id = old.PMaterial_id);
    SELECT RAISE(ABORT, 'This primary material is used by stock documents and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Stock_b WHERE PMaterial_id = old.PMaterial_id);
END;

CREATE TRIGGER IF NOT EXISTS Materials_KeepWhileUsed BEFORE DELETE ON Materials
BEGIN
    SELECT RAISE(ABORT, 'This material is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE Material_id = old.Material_id);
END;

CREATE TRIGGER IF NOT EXISTS LabProcs_KeepWhileUsed BEFORE DELETE ON LabProcs
BEGIN
    SELECT RAISE(ABORT, 'This department is used by the routes of materials and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM MaterialProcs WHERE old.Proc_id IN (FromProc_id, ToProc_id));
END;

CREATE TRIGGER IF NOT EXISTS Teeth_KeepWhileUsed BEFORE DELETE ON Teeth
BEGIN
    SELECT RAISE(ABORT, 'This tooth is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE Tooth_id = old.Tooth_id);
END;

CREATE TRIGGER IF NOT EXISTS ContactPoints_KeepWhileUsed BEFORE DELETE ON ContactPoints
BEGIN
    SELECT RAISE(ABORT, 'This contact point is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE ContactPoint_id = old.ContactPoint_id);
END;

CREATE TRIGGER IF NOT EXISTS SaddleRelations_KeepWhileUsed BEFORE DELETE ON SaddleRelations
BEGIN
    SELECT RAISE(ABORT, 'This saddle relation is used by work orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Work_Order WHERE SaddleRelation_id = old.SaddleRelation_id);
END;

CREATE TRIGGER IF NOT EXISTS Dental_Status_KeepWhileUsed BEFORE DELETE ON Dental_Status
BEGIN
    SELECT RAISE(ABORT, 'This dental status is used by orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Orders WHERE Dental_StatusId = old.Dental_StatusId);
END;

CREATE TRIGGER IF NOT EXISTS Centers_KeepWhileUsed BEFORE DELETE ON Centers
BEGIN
    SELECT RAISE(ABORT, 'This centre is used by orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Orders WHERE Center_id = old.Center_id);
    SELECT RAISE(ABORT, 'This centre is used by doctors and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Doctors WHERE Center_id = old.Center_id);
    SELECT RAISE(ABORT, 'This centre is used by vouchers and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Vouchers WHERE Center_id = old.Center_id);
END;

CREATE TRIGGER IF NOT EXISTS Doctors_KeepWhileUsed BEFORE DELETE ON Doctors
BEGIN
    SELECT RAISE(ABORT, 'This doctor is used by orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Orders WHERE Doctor_id = old.Doctor_id);
END;

CREATE TRIGGER IF NOT EXISTS Drivers_KeepWhileUsed BEFORE DELETE ON Drivers
BEGIN
    SELECT RAISE(ABORT, 'This driver is used by the steps of orders and cannot be deleted')
    WHERE EXISTS (SELECT 1 FROM Order_Details WHERE old.Driver_id IN (Driver_id, Driver2_id));
END;
