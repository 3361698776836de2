-- Orders and their way through the laboratory, the tooth chart's lists and the technicians'
-- history. Dates are yyyymmdd, times of day hhmm, row numbers inside an order (TransID) are the
-- largest of that order plus one.

CREATE TABLE Orders (
    Order_id           Integer NOT NULL,
    Center_id          Smallint DEFAULT 0,
    Doctor_id          Smallint DEFAULT 0,
    Order_StatusId     Smallint DEFAULT 0,
    PrevOrder_StatusId Smallint DEFAULT 0,
    Received_id        VarChar(15) COLLATE ARABIC_CI_AI CHECK (length(Received_id) <= 15),
    Patient_name_a     VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(Patient_name_a) <= 80),
    Patient_name_e     VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(Patient_name_e) <= 80),
    Patient_Phone      VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(Patient_Phone) <= 80),
    Gender_id          Tinyint DEFAULT 0,
    Patient_Age        Smallint DEFAULT 0,
    Photo_1            VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Photo_1) <= 250),
    Photo_2            VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Photo_2) <= 250),
    Photo_3            VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Photo_3) <= 250),
    Dental_StatusId    Smallint DEFAULT 0,
    ReturnType_id      Smallint DEFAULT 0,
    Delivery_date      Integer,
    Is_ApplicableTest  Bit DEFAULT 0 CHECK (Is_ApplicableTest IN (0, 1)),
    Applicable_date    Integer,
    Is_ColorTest       Bit DEFAULT 0 CHECK (Is_ColorTest IN (0, 1)),
    ColorTest_date     Integer,
    Is_labTest         Bit DEFAULT 0 CHECK (Is_labTest IN (0, 1)),
    Is_Holded          Bit DEFAULT 0 CHECK (Is_Holded IN (0, 1)),
    HoldedType_id      Smallint DEFAULT 0,
    Total_Cost         REAL DEFAULT 0,
    Credits            REAL DEFAULT 0,
    Voucher_id         Integer DEFAULT 0,
    Remarks            VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(Remarks) <= 100),
    Is_Denied          Bit DEFAULT 0 CHECK (Is_Denied IN (0, 1)),
    DeniedReason       VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(DeniedReason) <= 100),
    GumCount           REAL DEFAULT 0,
    ShoulderCount      REAL DEFAULT 0,
    GoldWeight         REAL DEFAULT 0,
    EmaxType           VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(EmaxType) <= 50),
    User_id            Smallint DEFAULT 0,
    ToUser_id          Smallint DEFAULT 0,
    PRIMARY KEY (Order_id)
) WITHOUT ROWID;
CREATE INDEX Orders_Key_1 ON Orders (Order_id);
CREATE INDEX Orders_Key_2 ON Orders (Center_id);
CREATE INDEX Orders_Key_3 ON Orders (Doctor_id);
CREATE INDEX Orders_Key_4 ON Orders (User_id);
CREATE INDEX Orders_Key_5 ON Orders (Order_StatusId);
CREATE INDEX Orders_Key_6 ON Orders (Delivery_date);
CREATE INDEX Orders_Key_7 ON Orders (ToUser_id);

-- Dated steps of an order, each under the status it records (TransType).
CREATE TABLE Order_Details (
    TransType  Smallint NOT NULL,
    TransID    Smallint NOT NULL,
    Order_id   Integer NOT NULL,
    Trans_time Smallint DEFAULT 0,
    Trans_date Integer DEFAULT 0,
    Driver_id  Smallint DEFAULT 0,
    Driver2_id Smallint DEFAULT 0,
    User_id    Smallint DEFAULT 0,
    PRIMARY KEY (TransID, Order_id)
) WITHOUT ROWID;
CREATE INDEX Order_Details_Key_1 ON Order_Details (TransID, Order_id);
CREATE INDEX Order_Details_Key_2 ON Order_Details (TransType);

-- The order's path through the statuses, one entry per change, numbered within the order in
-- 32 bits so that an order's numbers never run out.
CREATE TABLE Order_History (
    TransID    Integer NOT NULL,
    Order_id   Integer NOT NULL,
    Status_id  Smallint NOT NULL,
    Trans_time Smallint DEFAULT 0,
    Trans_date Integer DEFAULT 0,
    Remarks    VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(Remarks) <= 100),
    User_id    Smallint DEFAULT 0,
    PRIMARY KEY (TransID, Order_id)
) WITHOUT ROWID;
CREATE INDEX Order_History_Key_1 ON Order_History (TransID);

CREATE TABLE LabTest_Details (
    LabTestType_id Smallint NOT NULL,
    Order_id       Integer NOT NULL,
    Test_time      Smallint,
    Test_date      Integer,
    User_id        Smallint DEFAULT 0,
    PRIMARY KEY (LabTestType_id, Order_id)
) WITHOUT ROWID;
CREATE INDEX LabTest_Details_Key_1 ON LabTest_Details (LabTestType_id, Order_id);

-- Two-digit tooth numbers: quadrant 1 to 4, position 1 to 8.
CREATE TABLE Teeth (
    Tooth_id   Smallint NOT NULL,
    Image_Path VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Image_Path) <= 250),
    PRIMARY KEY (Tooth_id)
) WITHOUT ROWID;
CREATE INDEX Teeth_Key_1 ON Teeth (Tooth_id);

CREATE TABLE CeramicColors (
    CeramicColor_id Smallint NOT NULL,
    Ceramic_Code    VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Ceramic_Code) <= 50),
    PRIMARY KEY (CeramicColor_id)
) WITHOUT ROWID;
CREATE INDEX CeramicColors_Key_1 ON CeramicColors (CeramicColor_id);

CREATE TABLE TeethColors (
    Color_id Smallint NOT NULL,
    Code     VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Code) <= 50),
    PRIMARY KEY (Color_id)
) WITHOUT ROWID;
CREATE INDEX TeethColors_Key_1 ON TeethColors (Color_id);

CREATE TABLE PrepareColors (
    PrepColor_id Smallint NOT NULL,
    Prep_Code    VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Prep_Code) <= 50),
    PRIMARY KEY (PrepColor_id)
) WITHOUT ROWID;
CREATE INDEX PrepareColors_Key_1 ON PrepareColors (PrepColor_id);

CREATE TABLE GumColors (
    GumColor_id Smallint NOT NULL,
    Gum_Code    VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Gum_Code) <= 50),
    PRIMARY KEY (GumColor_id)
) WITHOUT ROWID;

CREATE TABLE ImplantsSys (
    ImplantSys_id Smallint NOT NULL,
    Name_a        VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 20),
    Name_e        VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 20),
    PRIMARY KEY (ImplantSys_id)
) WITHOUT ROWID;

CREATE TABLE CeramicShoulder (
    CerShoulder_id   Smallint NOT NULL,
    CerShoulder_Code VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(CerShoulder_Code) <= 50),
    PRIMARY KEY (CerShoulder_id)
) WITHOUT ROWID;

CREATE TABLE ContactPoints (
    ContactPoint_id Smallint NOT NULL,
    Name_a          VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 20),
    Name_e          VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 20),
    Image_Path      VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Image_Path) <= 250),
    PRIMARY KEY (ContactPoint_id)
) WITHOUT ROWID;
CREATE INDEX ContactPoints_Key_1 ON ContactPoints (ContactPoint_id);

CREATE TABLE CorrespondRelations (
    CorresRelation_id Smallint NOT NULL,
    Relation          VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(Relation) <= 80),
    Relation_e        VarChar(80) COLLATE ARABIC_CI_AI CHECK (length(Relation_e) <= 80),
    PRIMARY KEY (CorresRelation_id)
) WITHOUT ROWID;
CREATE INDEX CorrespondRelations_Key_1 ON CorrespondRelations (CorresRelation_id);

CREATE TABLE SaddleRelations (
    SaddleRelation_id Smallint NOT NULL,
    Name_a            VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 20),
    Name_e            VarChar(20) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 20),
    Image_Path        VarChar(250) COLLATE ARABIC_CI_AI CHECK (length(Image_Path) <= 250),
    PRIMARY KEY (SaddleRelation_id)
) WITHOUT ROWID;
CREATE INDEX SaddleRelations_Key_1 ON SaddleRelations (SaddleRelation_id);

-- The work of an order tooth by tooth. Color_1 to Color_9 are InternalColors of the zones.
CREATE TABLE Work_Order (
    Order_id          Integer NOT NULL,
    Tooth_id          Smallint NOT NULL,
    CeramicColor_id   Smallint DEFAULT 0,
    PrepareColor_id   Smallint DEFAULT 0,
    ContactPoint_id   Smallint DEFAULT 0,
    CorresRelation_id Smallint DEFAULT 0,
    SaddleRelation_id Smallint DEFAULT 0,
    GumColor_id       Smallint DEFAULT 0,
    ImplantSys_id     Smallint DEFAULT 0,
    CerShoulder_id    Smallint DEFAULT 0,
    Color_1           Smallint DEFAULT 0,
    Color_2           Smallint DEFAULT 0,
    Color_3           Smallint DEFAULT 0,
    Color_4           Smallint DEFAULT 0,
    Color_5           Smallint DEFAULT 0,
    Color_6           Smallint DEFAULT 0,
    Color_7           Smallint DEFAULT 0,
    Color_8           Smallint DEFAULT 0,
    Color_9           Smallint DEFAULT 0,
    Work_Type         Smallint DEFAULT 0,
    AbutmentType_id   Smallint DEFAULT 0,
    Material_id       Smallint DEFAULT 0,
    Is_DisLocated     Bit DEFAULT 0 CHECK (Is_DisLocated IN (0, 1)),
    Is_Implant        Bit DEFAULT 0 CHECK (Is_Implant IN (0, 1)),
    Is_ImplantReady   Bit DEFAULT 0 CHECK (Is_ImplantReady IN (0, 1)),
    Remarks           VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(Remarks) <= 100),
    User_id           Smallint DEFAULT 0,
    PRIMARY KEY (Order_id, Tooth_id)
) WITHOUT ROWID;
CREATE INDEX Work_Order_Key_1 ON Work_Order (Order_id, Tooth_id);
CREATE INDEX Work_Order_Key_2 ON Work_Order (User_id);

-- Neighbours of each tooth on the chart, 0 where there is none.
CREATE TABLE ToothPositions (
    Tooth_id Smallint NOT NULL,
    TR       Smallint DEFAULT 0,
    TL       Smallint DEFAULT 0,
    TT       Smallint DEFAULT 0,
    TB       Smallint DEFAULT 0,
    PRIMARY KEY (Tooth_id)
) WITHOUT ROWID;

-- One row per order, technician and section: the client looks for one before it adds another.
CREATE TABLE TechHistory (
    Order_id   Integer NOT NULL,
    User_id    Smallint NOT NULL DEFAULT 0,
    Lab_id     Integer NOT NULL,
    Trans_time Smallint DEFAULT 0,
    Trans_date Integer DEFAULT 0,
    PRIMARY KEY (Order_id, User_id, Lab_id)
) WITHOUT ROWID;
CREATE INDEX TechHistory_Key_1 ON TechHistory (Order_id, User_id, Lab_id);
