#pragma once

#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>

// A real DravenorSvr on loopback with the administrator logged in over TCP, for tests that
// call its methods from several clients at once and read the database file back.
class AdminServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setIni("Limits", "ConnectionsPerAddress", "8");
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp);
    }

    QVariant stored(const QString &sql)
    {
        db::Connection database(server.databasePath());
        return database.scalar(sql);
    }

    ServerProcess server;
    std::unique_ptr<AdminClient> admin;
};
