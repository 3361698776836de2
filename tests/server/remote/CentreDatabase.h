/*
 * A gtest fixture base that gives each test its own database file in a temporary folder, a centre
 * 7 row, and a TMethodAdmin bound to that connection. M turns decimal text into Money for expected
 * values.
 */
#pragma once

#include "platform/core/Money.h"
#include "server/remote/TMethodAdmin.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

inline Money M(const char *text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// A fresh database with centre 7, an empty cash box and the server's methods over it.
class CentreDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDatabase(folder.filePath(QStringLiteral("Lab.db")));
        dm.Conn.Open(folder.filePath(QStringLiteral("Lab.db")));
        ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'b')")))
            << dm.Conn.ErrorMessage().toStdString();
    }

    TempFolder folder;
    TDM dm;
    // Members are built in declaration order, so folder and dm.Conn exist before admin binds to
    // the connection.
    TMethodAdmin admin{dm.Conn};
};
