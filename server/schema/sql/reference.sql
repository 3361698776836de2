-- Reference data: customers, drivers, statuses, materials with their routes, prices and
-- compositions, kinds of work, tests and abutments, units and the stock's primary materials.
-- Every table carries an ordinary index over its key as well: the programs' SQL names them.

CREATE TABLE Doctors (
    Doctor_id   Smallint NOT NULL,
    Name_a      VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 80),
    Name_e      VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 80),
    Center_id   Smallint,
    Dr_Phone    VarChar(15) COLLATE ARABIC_CI_AI CHECK (length(Dr_Phone) <= 15),
    Nurse_Phone VarChar(15) COLLATE ARABIC_CI_AI CHECK (length(Nurse_Phone) <= 15),
    PRIMARY KEY (Doctor_id)
) WITHOUT ROWID;
CREATE INDEX Doctors_Key_1 ON Doctors (Doctor_id);

CREATE TABLE Centers (
    Center_id Smallint NOT NULL,
    Name_a    VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 80),
    Name_e    VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 80),
    Address   Text COLLATE ARABIC_CI_AI,
    Phone     VarChar(15) COLLATE ARABIC_CI_AI CHECK (length(Phone) <= 15),
    Debits    REAL DEFAULT 0,
    Credits   REAL DEFAULT 0,
    PRIMARY KEY (Center_id)
) WITHOUT ROWID;
CREATE INDEX Centers_Key_1 ON Centers (Center_id);

CREATE TABLE Drivers (
    Driver_id Smallint NOT NULL,
    Name_a    VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 80),
    Name_e    VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 80),
    Phone     VarChar(15) COLLATE ARABIC_CI_AI CHECK (length(Phone) <= 15),
    Is_active Bit DEFAULT 1 CHECK (Is_active IN (0, 1)),
    PRIMARY KEY (Driver_id)
) WITHOUT ROWID;
CREATE INDEX Drivers_Key_1 ON Drivers (Driver_id);

CREATE TABLE Orders_Status (
    Order_StatusId Smallint NOT NULL,
    name_a         VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(name_a) <= 80),
    name_e         VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(name_e) <= 80),
    PRIMARY KEY (Order_StatusId)
) WITHOUT ROWID;
CREATE INDEX Orders_Status_Key_1 ON Orders_Status (Order_StatusId);

CREATE TABLE Dental_Status (
    Dental_StatusId Smallint NOT NULL,
    name_a          VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(name_a) <= 80),
    name_e          VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(name_e) <= 80),
    Image_Path      VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Image_Path) <= 250),
    PRIMARY KEY (Dental_StatusId)
) WITHOUT ROWID;
CREATE INDEX Dental_Status_Key_1 ON Dental_Status (Dental_StatusId);

CREATE TABLE Prosthodontics (
    Item_id Smallint NOT NULL,
    name_a  VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(name_a) <= 80),
    name_e  VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(name_e) <= 80),
    PRIMARY KEY (Item_id)
) WITHOUT ROWID;
CREATE INDEX Prosthodontics_Key_1 ON Prosthodontics (Item_id);

CREATE TABLE Materials (
    Material_id Smallint NOT NULL,
    name_a      VarChar(80) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(name_a) <= 80),
    name_e      VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(name_e) <= 80),
    PRIMARY KEY (Material_id)
) WITHOUT ROWID;
CREATE INDEX Materials_Key_1 ON Materials (Material_id);

CREATE TABLE Genders (
    Gender_id Smallint NOT NULL,
    Name_a    VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 20),
    Name_e    VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 20),
    PRIMARY KEY (Gender_id)
) WITHOUT ROWID;
CREATE INDEX Genders_Key_1 ON Genders (Gender_id);

CREATE TABLE ReturnTypes (
    ReturnType_id Smallint NOT NULL,
    Name_a        VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e        VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (ReturnType_id)
) WITHOUT ROWID;
CREATE INDEX ReturnTypes_Key_1 ON ReturnTypes (ReturnType_id);

CREATE TABLE HoldedTypes (
    HoldedType_id Smallint NOT NULL,
    Name_a        VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e        VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (HoldedType_id)
) WITHOUT ROWID;
CREATE INDEX HoldedTypes_Key_1 ON HoldedTypes (HoldedType_id);

CREATE TABLE LabTestTypes (
    LabTestType_id Smallint NOT NULL,
    Name_a         VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e         VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    Cost           REAL,
    PRIMARY KEY (LabTestType_id)
) WITHOUT ROWID;
CREATE INDEX LabTestTypes_Key_1 ON LabTestTypes (LabTestType_id);

CREATE TABLE WorkTypes (
    WorkType_id Smallint NOT NULL,
    Name_a      VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e      VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (WorkType_id)
) WITHOUT ROWID;
CREATE INDEX WorkTypes_Key_1 ON WorkTypes (WorkType_id);

CREATE TABLE AbutmentTypes (
    AbutmentType_id Smallint NOT NULL,
    Name_a          VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 20),
    Name_e          VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 20),
    Cost            REAL,
    PRIMARY KEY (AbutmentType_id)
) WITHOUT ROWID;
CREATE INDEX AbutmentTypes_Key_1 ON AbutmentTypes (AbutmentType_id);

-- The laboratory's sections, the stations of a material's route.
CREATE TABLE LabProcs (
    Proc_id Smallint NOT NULL,
    Name_a  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Proc_id)
) WITHOUT ROWID;
CREATE INDEX LabProcs_Key_1 ON LabProcs (Proc_id);

-- The technicians (secUsers) of each section (LabProcs).
CREATE TABLE LabUsers (
    Lab_id  Smallint NOT NULL,
    User_id Smallint NOT NULL,
    PRIMARY KEY (Lab_id, User_id)
) WITHOUT ROWID;
CREATE INDEX LabUsers_Key_1 ON LabUsers (Lab_id, User_id);

CREATE TABLE Units (
    Unit_id Smallint NOT NULL,
    Name_a  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Unit_id)
) WITHOUT ROWID;
CREATE INDEX Units_Key_1 ON Units (Unit_id);

CREATE TABLE InternalColors (
    Color_id Smallint NOT NULL,
    Name_a   VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e   VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Color_id)
) WITHOUT ROWID;
CREATE INDEX InternalColors_Key_1 ON InternalColors (Color_id);

CREATE TABLE PrimaryMaterials (
    PMaterial_id Smallint NOT NULL,
    Name_a       VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e       VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    Unit_id      Smallint,
    Cost         REAL,
    Qty_Start    REAL,
    Qty_Stock    REAL,
    PRIMARY KEY (PMaterial_id)
) WITHOUT ROWID;
CREATE INDEX PrimaryMaterials_Key_1 ON PrimaryMaterials (PMaterial_id);

-- One step of a material's route: from a section to the next. The key allows one next section
-- per section, so the steps of a material form a single chain.
CREATE TABLE MaterialProcs (
    Material_id Smallint NOT NULL,
    FromProc_id Smallint NOT NULL,
    ToProc_id   Smallint NOT NULL,
    PRIMARY KEY (Material_id, FromProc_id)
) WITHOUT ROWID;
CREATE INDEX MaterialProcs_Key_1 ON MaterialProcs (Material_id, FromProc_id);

-- No row for a material and work type without a price.
CREATE TABLE WorkPrices (
    Material_id Smallint NOT NULL,
    WorkType_id Smallint NOT NULL,
    Cost        REAL,
    PRIMARY KEY (Material_id, WorkType_id)
) WITHOUT ROWID;
CREATE INDEX WorkPrices_Key_1 ON WorkPrices (Material_id, WorkType_id);

-- The primary materials that a material consumes.
CREATE TABLE MComposition (
    Material_id  Smallint NOT NULL,
    PMaterial_id Smallint NOT NULL,
    PRIMARY KEY (Material_id, PMaterial_id)
) WITHOUT ROWID;
CREATE INDEX MComposition_Key_1 ON MComposition (Material_id, PMaterial_id);
