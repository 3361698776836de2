#pragma once

#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>

// The program's real DravenorSvr on loopback, on a fresh database, with the administrator
// logged in over TCP, for tests that call its methods from several clients at once and read the
// database file back.
class AdminServerTest : public ::testing::Test
{
protected:
    void SetUp() override { admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp); }

    QVariant stored(const QString &sql)
    {
        db::Connection database(server.databasePath());
        return database.scalar(sql);
    }

    // Writes beside the server, as data of the past would be: rows that no client statement may
    // write as they stand, such as orders of chosen numbers.
    void write(const QString &sql)
    {
        db::Connection database(server.databasePath());
        database.executeScript(sql);
    }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<AdminClient> admin;
};
