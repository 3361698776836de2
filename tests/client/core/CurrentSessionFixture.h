#pragma once

#include "client/core/ClientSession.h"
#include "foundation/common/ScreenPermissions.h"
#include "tests/client/core/ServedDataFixture.h"

#include <gtest/gtest.h>

// The real server, the clerk's session made the current one and the clerk as CurrentUser, as
// the screens find them after a login. Rows are arranged and checked through the test's own
// connection to the database.
class CurrentSessionTest : public ::testing::Test
{
protected:
    CurrentSessionTest()
    {
        SetCurrentSession(&session);
        CurrentUser().User_id = ServedData::ClerkId;
        CurrentUser().User_name = QStringLiteral("Clerk");
    }
    ~CurrentSessionTest() override
    {
        SetCurrentSession(nullptr);
        CurrentUser() = {};
    }

    void arrange(const QString &statements)
    {
        ASSERT_TRUE(served.connection().Exec(statements)) << served.connection().ErrorMessage().toStdString();
    }
    QVariant stored(const QString &sql) { return served.connection().connection()->scalar(sql); }

    ServedData served;
    ClientSession session{served.login(ServedData::ClerkId)};
};
