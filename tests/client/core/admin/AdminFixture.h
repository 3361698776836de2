#pragma once

#include "client/core/ClientSession.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

// Registers a few screens once for the whole test program, as the main window's start-up does.
void RegisterTestScreens();
const QStringList &TestScreenKeys();

// A real server with the administrator logged in, as the client's login leaves it: the current
// session, CurrentUser and PermissionList.
class AdminFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in through a new session and makes it current; false when the server refuses.
    bool logIn(const QString &name, const QString &password);
    // What the stored database answers, read beside the server.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    void exec(const QString &sql, const QVariantList &values = {});

    ServedData served;
    std::unique_ptr<ClientSession> session;
};
