/*
 * Creates a database file in a temporary folder with the Settings table, keyed by id, department
 * and user with length CHECKs of 50 and 128 characters. It also creates small Centers,
 * Order_History, Codes and Flags tables that give number, text, Bit and Money columns. The schema
 * is run through a connection that lives only for this statement.
 */
#include "tests/server/data/TestDatabase.h"

#include "platform/db/Connection.h"

// m_path can be built from m_folder here because m_folder is declared first in the class and is
// therefore constructed first.
TestDatabase::TestDatabase() : m_path(m_folder.filePath(QStringLiteral("lab.db")))
{
    db::Connection(m_path, {.create = true}).executeScript(QStringLiteral(R"(
        CREATE TABLE Settings (
            Setting_id Integer NOT NULL,
            Setting_name VarChar(50) COLLATE ARABIC_CI_AI CHECK (length(Setting_name) <= 50),
            Setting_value VarChar(128) COLLATE ARABIC_CI_AI CHECK (length(Setting_value) <= 128),
            Dept_ID Integer NOT NULL DEFAULT 0,
            User_ID Integer NOT NULL DEFAULT 0,
            PRIMARY KEY (Setting_id, Dept_ID, User_ID)) WITHOUT ROWID;
        CREATE TABLE Centers (
            Center_id Integer NOT NULL PRIMARY KEY,
            Name_a VarChar(50) COLLATE ARABIC_CI_AI,
            Debits Money DEFAULT 0,
            Credits Money DEFAULT 0,
            Is_Active Bit DEFAULT 1) WITHOUT ROWID;
        CREATE TABLE Order_History (
            Order_id Integer NOT NULL,
            TransID Smallint NOT NULL,
            Remarks VarChar(100) COLLATE ARABIC_CI_AI,
            PRIMARY KEY (Order_id, TransID)) WITHOUT ROWID;
        CREATE TABLE Codes (Code VarChar(10) COLLATE ARABIC_CI_AI NOT NULL PRIMARY KEY) WITHOUT ROWID;
        CREATE TABLE Flags (Flag Bit NOT NULL PRIMARY KEY) WITHOUT ROWID;
    )"));
}
