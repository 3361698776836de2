-- Accounts, rights, the user log, settings and the general lists.
--
-- Conventions of every script here: keys are plain integers that the programs choose (largest
-- plus one), never filled in by the database. Tables are WITHOUT ROWID, so a scan returns rows in
-- key order and no single integer key turns into a self-filling rowid. Text columns compare with
-- ARABIC_CI_AI (case- and accent-insensitive) and a VarChar(n) refuses texts longer than n.
-- Bits hold 0 or 1. Money is REAL, rounded to four decimals by the code that writes it.

-- A row is a group (Parent_id 0) or a user (Parent_id = its group). User_pass holds a salted
-- password hash, never the password.
CREATE TABLE secUsers (
    User_id     Integer NOT NULL,
    Parent_id   Integer DEFAULT 0,
    User_name   VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(User_name) <= 50),
    User_pass   VarChar(128) COLLATE ARABIC_CI_AI CHECK (length(User_pass) <= 128),
    Features    Integer DEFAULT 4095,
    Expires     Tinyint DEFAULT 0,
    Expire_date Integer DEFAULT 0,
    Expired     Tinyint DEFAULT 0,
    Phone       VarChar(15) COLLATE ARABIC_CI_AI CHECK (length(Phone) <= 15),
    Email       VarChar(128) COLLATE ARABIC_CI_AI CHECK (length(Email) <= 128),
    PRIMARY KEY (User_id)
) WITHOUT ROWID;

CREATE UNIQUE INDEX secUsers_K0 ON secUsers (User_id);
-- Users and groups share one name space.
CREATE UNIQUE INDEX secUsers_K1 ON secUsers (User_name);
CREATE UNIQUE INDEX secUsers_K2 ON secUsers (Parent_id, User_id);

-- Per-screen rights of an account: 1 open, 2 add, 4 edit, 8 delete. No rows: every screen allowed.
CREATE TABLE secUsersList (
    User_id  Integer NOT NULL,
    Sec_ID   Smallint NOT NULL,
    Sec_name VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Sec_name) <= 50),
    Features Integer DEFAULT 0,
    PRIMARY KEY (User_id, Sec_ID)
) WITHOUT ROWID;

-- An id that the max-plus-one rule hands out again must not inherit the rights of a deleted account.
CREATE TRIGGER secUsers_DropRights AFTER DELETE ON secUsers
BEGIN
    DELETE FROM secUsersList WHERE User_id = old.User_id;
END;

-- Somebody must stay able to edit permissions (Features bit 16), whatever sends the deletion.
CREATE TRIGGER secUsers_KeepAnAdministrator BEFORE DELETE ON secUsers
WHEN old.Parent_id > 0 AND (old.Features & 16) <> 0
     AND NOT EXISTS (SELECT 1 FROM secUsers
                     WHERE Parent_id > 0 AND User_id <> old.User_id AND (Features & 16) <> 0)
BEGIN
    SELECT RAISE(ABORT, 'The last user who can edit permissions cannot be deleted');
END;

CREATE TABLE secLog (
    Log_date   Integer NOT NULL,
    Log_time   Integer NOT NULL,
    User_id    Integer NOT NULL,
    Sec_ID     Smallint,
    OP_Remarks VarChar(100) COLLATE ARABIC_CI_AI CHECK (length(OP_Remarks) <= 100),
    PRIMARY KEY (Log_date, Log_time, User_id)
) WITHOUT ROWID;

-- User_ID 0 holds the shared value of a setting, any other the value of that user.
CREATE TABLE Settings (
    Setting_id    Integer NOT NULL,
    Setting_name  VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Setting_name) <= 50),
    Setting_value VarChar(128) COLLATE ARABIC_CI_AI CHECK (length(Setting_value) <= 128),
    Dept_ID       Integer NOT NULL DEFAULT 0,
    User_ID       Integer NOT NULL DEFAULT 0,
    PRIMARY KEY (Setting_id, Dept_ID, User_ID)
) WITHOUT ROWID;

CREATE TABLE List_Names (
    List_Id   Integer NOT NULL,
    Name_a    VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Name_a) <= 50),
    Name_e    VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Name_e) <= 50),
    Is_system Bit DEFAULT 0 CHECK (Is_system IN (0, 1)),
    Can_Add   Bit DEFAULT 1 CHECK (Can_Add IN (0, 1)),
    PRIMARY KEY (List_Id)
) WITHOUT ROWID;

CREATE TABLE Lists (
    List_Id  Integer NOT NULL,
    Item_Id  Integer NOT NULL,
    Name_a   VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Name_a) <= 50),
    Name_e   VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Name_e) <= 50),
    Can_Del  Bit DEFAULT 1 CHECK (Can_Del IN (0, 1)),
    Can_Edit Bit DEFAULT 1 CHECK (Can_Edit IN (0, 1)),
    PRIMARY KEY (List_Id, Item_Id)
) WITHOUT ROWID;

CREATE TABLE LMonth (
    Month_id Smallint NOT NULL,
    Name_a   VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_a) <= 50),
    Name_e   VarChar(50) COLLATE ARABIC_CI_AI NOT NULL CHECK (length(Name_e) <= 50),
    PRIMARY KEY (Month_id)
) WITHOUT ROWID;
