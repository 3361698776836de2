/*
 * Gives admin-screen tests the client state a real login leaves: test screens registered once, the
 * administrator's session made current, and CurrentUser filled from the server's account info.
 * TearDown clears those globals, so the next test starts without a session. scalar and exec reach
 * the database file directly through ServedData's connection, beside the server.
 */
#include "tests/client/core/admin/AdminFixture.h"

#include "foundation/common/ScreenPermissions.h"
#include "platform/db/Connection.h"

#include <QGuiApplication>

const QStringList &TestScreenKeys()
{
    static const QStringList keys = {QStringLiteral("Group_Sec"), QStringLiteral("Group_Details"),
                                     QStringLiteral("User_Details"), QStringLiteral("Orders_List"),
                                     QStringLiteral("Cash_Book")};
    return keys;
}

void RegisterTestScreens()
{
    // A static local is initialised only once, so the screens are registered once per program
    // however many fixtures call this.
    static const bool registered = [] {
        for (const QString &key : TestScreenKeys())
            RegisterScreen(key, key, QStringLiteral("شاشة ") + key);
        return true;
    }();
    (void)registered;
}

void AdminFixture::SetUp()
{
    RegisterTestScreens();
    // Fixed to left-to-right, so every test starts in that language whatever an earlier test left.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    ASSERT_TRUE(logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword));
}

void AdminFixture::TearDown()
{
    // The session pointer is dropped before the fixture's own session is destroyed after TearDown.
    SetCurrentSession(nullptr);
    CurrentUser() = TzSecUserInfo();
    PermissionList().clear();
}

bool AdminFixture::logIn(const QString &name, const QString &password)
{
    // The new session replaces the current one only after login succeeds. A refused login returns
    // false and leaves the session, CurrentUser and the current session as they were.
    auto next = std::make_unique<ClientSession>(served.connect());
    TUserSecurityClient &security = next->userSecurity();
    if (!security.Login_User(name, password))
        return false;
    QString accountText;
    QString screensText;
    security.GetAccountInfo(name, accountText, screensText);
    // CurrentUser is filled from the server's account and screen texts before the session becomes
    // current.
    DecodeUserPermissions(accountText, screensText, CurrentUser());
    session = std::move(next);
    SetCurrentSession(session.get());
    return true;
}

QVariant AdminFixture::scalar(const QString &sql, const QVariantList &values)
{
    return served.connection().connection()->scalar(sql, values);
}

void AdminFixture::exec(const QString &sql, const QVariantList &values)
{
    served.connection().connection()->execute(sql, values);
}
