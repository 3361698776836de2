#include "tests/server/security/SecurityFixture.h"

#include "client/core/ServerMethodProxies.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The security class as the client reaches it: through its proxy over TCP and HTTP, with the
// texts in their wire forms.
class UserSecurityRemote : public ::testing::TestWithParam<RemoteTransport>
{};

TEST_P(UserSecurityRemote, TheClientsAdministrationRoundTrip)
{
    SecurityFixture fixture;
    fixture.startServer();
    auto connection = fixture.connect(GetParam());
    TUserSecurityClient proxy(*connection);

    EXPECT_FALSE(proxy.Login_User(EncodeUrlLetterPairs("Admin"), EncodeUrlLetterPairs("wrong")));
    ASSERT_TRUE(proxy.Login_User(EncodeUrlLetterPairs("admin"), EncodeUrlLetterPairs(SecurityFixture::AdminPassword)));

    QString userText;
    QString screensText;
    proxy.GetAccountInfo(QStringLiteral("Admin"), userText, screensText);
    EXPECT_EQ(userText, QStringLiteral("2|Admin|1|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"));
    EXPECT_EQ(screensText, QString());

    // The user editor's save: the texts of EncodeUserPermissions in the UL form.
    TzSecUserInfo tech;
    tech.User_id = 5;
    tech.User_name = QStringLiteral("فني");
    FeaturesToFlags(32, tech);
    const QList<TzSecUsersFormPreviliges> rights{{QStringLiteral("Orders_List"), {}, {}, true, false, true, false}};
    EncodeUserPermissions(tech, rights, userText, screensText);
    EXPECT_TRUE(proxy.UpdateAccountInfo(5, EncodeUrlLetterPairs(userText), EncodeUrlLetterPairs(screensText)));
    EXPECT_FALSE(proxy.IsUserNameValid(3, QStringLiteral("فني")));

    QString readUser;
    QString readScreens;
    proxy.GetUserInfo(5, readUser, readScreens);
    EXPECT_EQ(DecodeUrlLetterPairs(readUser), QStringLiteral("5|فني|0|FALSE|FALSE|FALSE|FALSE|FALSE|TRUE"));
    EXPECT_EQ(DecodeUrlLetterPairs(readScreens), screensText);

    EXPECT_TRUE(proxy.SetUserPassword(5, EncodeUrlLetterPairs(QStringLiteral("new one"))));
    EXPECT_TRUE(proxy.CanDeleteUser(5, false));
    EXPECT_FALSE(proxy.CanDeleteUser(4, true));
    EXPECT_TRUE(proxy.CLearUserLog(5, 20240101, 20241231));
    EXPECT_TRUE(proxy.OverrideChildrenPremissions(4, 0));
    EXPECT_EQ(proxy.ErrorMessage(), QString());

    // The new password opens another session; a refusal arrives as the error of the call.
    auto second = fixture.connect(GetParam());
    TUserSecurityClient techProxy(*second);
    ASSERT_TRUE(techProxy.Login_User(EncodeUrlLetterPairs(QStringLiteral("فني")), EncodeUrlLetterPairs(QStringLiteral("new one"))));
    try {
        techProxy.SetUserPassword(2, EncodeUrlLetterPairs(QStringLiteral("mine now")));
        ADD_FAILURE() << "a user without rights set another account's password";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("You do not have permission to do this task"));
    }
}

TEST_P(UserSecurityRemote, FailedLoginsAreCountedPerPeer)
{
    SecurityFixture fixture(LoginLimits{.failuresPerPeer = 2});
    fixture.startServer();
    auto connection = fixture.connect(GetParam());
    TUserSecurityClient proxy(*connection);
    for (const char *name : {"nobody", "someone"})
        EXPECT_FALSE(proxy.Login_User(EncodeUrlLetterPairs(name), EncodeUrlLetterPairs("guess")));
    // From a new connection of the same address, the right password is refused for a while.
    auto next = fixture.connect(GetParam());
    EXPECT_FALSE(TUserSecurityClient(*next).Login_User(EncodeUrlLetterPairs("Admin"),
                                                       EncodeUrlLetterPairs(SecurityFixture::AdminPassword)));
    EXPECT_TRUE(fixture.logText().contains(QLatin1String("from 127.0.0.1 refused")));
}

INSTANTIATE_TEST_SUITE_P(Transports, UserSecurityRemote, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http),
                         [](const auto &info) { return info.param == RemoteTransport::Tcp ? "Tcp" : "Http"; });

} // namespace
