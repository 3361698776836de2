-- The money side (vouchers, the monthly ledgers of the centres and of the cash box and their
-- short lists) and the stock of primary materials.

CREATE TABLE LCCard (
    Item_id Smallint NOT NULL,
    Name_a  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Item_id)
) WITHOUT ROWID;

-- 0 collecting, 1 outlay, 2 levelling, 3 deposit, 4 draw.
CREATE TABLE LVType (
    Item_id Smallint NOT NULL,
    Name_a  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Item_id)
) WITHOUT ROWID;

-- 0 cash, 1 cheque, 2 credit card.
CREATE TABLE LPayMethod (
    Item_id Smallint NOT NULL,
    Name_a  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e  VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Item_id)
) WITHOUT ROWID;

-- One row per centre and month. The server's customer-ledger method carries the balance forward.
CREATE TABLE Cust_ledger (
    Center_id     Smallint NOT NULL,
    Year_id       Smallint NOT NULL,
    Month_id      Smallint NOT NULL,
    Start_debits  REAL DEFAULT 0,
    Start_credits REAL DEFAULT 0,
    Trans_debits  REAL DEFAULT 0,
    Trans_credits REAL DEFAULT 0,
    End_debits    REAL DEFAULT 0,
    End_credits   REAL DEFAULT 0,
    PRIMARY KEY (Center_id, Year_id, Month_id)
) WITHOUT ROWID;
CREATE INDEX Cust_ledger_Key_1 ON Cust_ledger (Center_id, Year_id, Month_id);

-- One row per month of the cash box.
CREATE TABLE Cash_ledger (
    Year_id       Smallint NOT NULL,
    Month_id      Smallint NOT NULL,
    Start_debits  REAL DEFAULT 0,
    Start_credits REAL DEFAULT 0,
    Trans_debits  REAL DEFAULT 0,
    Trans_credits REAL DEFAULT 0,
    End_debits    REAL DEFAULT 0,
    End_credits   REAL DEFAULT 0,
    PRIMARY KEY (Year_id, Month_id)
) WITHOUT ROWID;
CREATE INDEX Cash_ledger_Key_1 ON Cash_ledger (Year_id, Month_id);

-- Every money movement, numbered within its type (LVType). A cancelled voucher keeps its row with
-- Deleted 1.
CREATE TABLE Vouchers (
    Voucher_type Smallint NOT NULL,
    Voucher_id   Integer NOT NULL,
    Voucher_date Integer,
    Voucher_time Smallint,
    Center_id    Smallint DEFAULT 0,
    Order_id     Integer NOT NULL,
    Debits       REAL DEFAULT 0,
    Credits      REAL DEFAULT 0,
    Pay_method   Smallint DEFAULT 0,
    Check_id     VarChar(20) COLLATE ARABIC_CI_AI CHECK (length(Check_id) <= 20),
    Check_date   Integer,
    Check_bank   VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Check_bank) <= 50),
    Card_type    Smallint,
    Remarks      VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(Remarks) <= 100),
    User_id      Smallint,
    Deleted      Bit DEFAULT 0 CHECK (Deleted IN (0, 1)),
    PRIMARY KEY (Voucher_type, Voucher_id)
) WITHOUT ROWID;
CREATE INDEX Vouchers_Key_1 ON Vouchers (Voucher_date);
CREATE INDEX Vouchers_Key_2 ON Vouchers (Center_id);
CREATE INDEX Vouchers_Key_3 ON Vouchers (Voucher_type, Voucher_id);

-- Stock transaction types: 1 addition, 2 outlay, 3 stock taking.
CREATE TABLE LTType (
    Item_id Smallint NOT NULL,
    Name_a  VarChar(30) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 30),
    Name_e  VarChar(30) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 30),
    PRIMARY KEY (Item_id)
) WITHOUT ROWID;
CREATE INDEX LTType_Key_1 ON LTType (Item_id);

-- Stock documents and their lines, one line per primary material moved.
CREATE TABLE Stock_a (
    Trans_type Smallint NOT NULL,
    Trans_ID   Smallint NOT NULL,
    Trans_date Integer DEFAULT 0,
    Remarks    VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(Remarks) <= 100),
    User_id    Smallint DEFAULT 0,
    PRIMARY KEY (Trans_type, Trans_ID)
) WITHOUT ROWID;
CREATE INDEX Stock_a_Key_1 ON Stock_a (Trans_type, Trans_ID);

CREATE TABLE Stock_b (
    Trans_type   Smallint NOT NULL,
    Trans_ID     Smallint NOT NULL,
    Row_id       Smallint NOT NULL,
    PMaterial_id Smallint NOT NULL,
    Unit_id      Smallint DEFAULT 0,
    Qty_in       REAL DEFAULT 0,
    Qty_out      REAL DEFAULT 0,
    User_id      Smallint DEFAULT 0,
    PRIMARY KEY (Trans_type, Trans_ID, Row_id)
) WITHOUT ROWID;
CREATE INDEX Stock_b_Key_1 ON Stock_b (Trans_type, Trans_ID, Row_id);
