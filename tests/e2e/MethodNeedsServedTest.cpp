#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/remote/ServerMethods.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>

// Every method that the server declares, called on the real server by a session that has not
// logged in, by a user without any right and by the administrator: each is refused exactly where
// its declared need says, with the refusal that the need gives. The own rules, which depend on
// the arguments, have their tests beside their methods.
namespace {

constexpr int ClerkId = 3;
constexpr int AdministratorsGroup = 1;
const QString ClerkPassword = QStringLiteral("clerk's pass");
const QString NotLoggedIn = QStringLiteral("Not logged in.");

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

// A value of each argument's declared form: an empty text, false, no money, no bytes, or 0.
QList<RemoteValue> PlainArguments(std::span<const WireForm> forms)
{
    QList<RemoteValue> values;
    for (const WireForm form : forms) {
        switch (form) {
        case WireForm::Integer:
            values << RemoteValue::integer(0);
            break;
        case WireForm::Boolean:
            values << RemoteValue::boolean(false);
            break;
        case WireForm::Money:
            values << RemoteValue::money(QStringLiteral("0.0000"));
            break;
        case WireForm::Bytes:
            values << RemoteValue::bytes({});
            break;
        case WireForm::L:
        case WireForm::UL:
        case WireForm::P:
            values << RemoteValue::text({});
            break;
        }
    }
    return values;
}

// What a call came to: its error, or its answer with the class's error text and code after it
// (the call's own: each call of a logged-in user below is the first of its session).
struct Outcome {
    std::optional<QString> error;
    RemoteValue answer;
    QString errorMessage;
    int errorCode = 0;
};

Outcome Call(RemoteConnection &session, const QString &name, const QList<RemoteValue> &args)
{
    const QString className = name.section(QLatin1Char('.'), 0, 0);
    Outcome outcome;
    try {
        outcome.answer = session.call(className, name.section(QLatin1Char('.'), 1), args).result;
        outcome.errorMessage = session.call(className, QStringLiteral("ErrorMessage")).result.toText();
        if (className == QLatin1String("TMethodAdmin"))
            outcome.errorCode = session.call(className, QStringLiteral("ErrorMessageCode")).result.toInt();
    } catch (const AppError &error) {
        outcome.error = error.message();
    } catch (const SilentAbort &) {
        outcome.error = QStringLiteral("(abort)");
    }
    return outcome;
}

bool RefusedForWantOfARight(const Outcome &outcome)
{
    const QString text = outcome.error.value_or(outcome.errorMessage);
    return text.startsWith(QLatin1String("No permission"))
           || text.startsWith(QLatin1String("You do not have permission"))
           || outcome.errorCode == NoPermissionErrorCode;
}

class MethodNeedsServed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto admin = logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword);
        // The clerk's account holds no administration right and a row of every screen, each
        // right withheld (a screen without a row would be allowed).
        QStringList account{QString::number(ClerkId), QStringLiteral("Clerk"), QString::number(AdministratorsGroup)};
        for (int flag = 0; flag < 6; ++flag)
            account << QStringLiteral("FALSE");
        QStringList screens;
        for (const char *key : ScreenKeys::All) {
            screens << QString::fromLatin1(key);
            for (int action = 0; action < 4; ++action)
                screens << QStringLiteral("FALSE");
        }
        ASSERT_EQ(admin
                      ->call("TUserSecurity", "UpdateAccountInfo",
                             {RemoteValue::integer(ClerkId), UL(account.join('|')), UL(screens.join('|'))})
                      .result,
                  RemoteValue::boolean(true));
        db::Connection(server.databasePath())
            .execute(QStringLiteral("UPDATE secUsers SET Parent_id = ?1 WHERE User_id = ?2"),
                     {AdministratorsGroup, ClerkId});
        ASSERT_EQ(admin->call("TUserSecurity", "SetUserPassword", {RemoteValue::integer(ClerkId), UL(ClerkPassword)})
                      .result,
                  RemoteValue::boolean(true));
    }

    std::unique_ptr<RemoteConnection> logIn(const QString &name, const QString &password)
    {
        auto session = server.connect(RemoteTransport::Tcp);
        EXPECT_EQ(session->call("TUserSecurity", "Login_User", {UL(name), UL(password)}).result,
                  RemoteValue::boolean(true))
            << name.toStdString();
        return session;
    }

    ServerProcess &server = SharedServer::Fresh();
};

TEST_F(MethodNeedsServed, EachMethodIsRefusedExactlyWhereItsNeedSays)
{
    const QMap<QString, ServerMethodTable::Declaration> declared = ServerMethodDeclarations();
    ASSERT_FALSE(declared.isEmpty());
    const auto anonymous = server.connect(RemoteTransport::Tcp);
    for (auto declaration = declared.cbegin(); declaration != declared.cend(); ++declaration) {
        const QString &name = declaration.key();
        const MethodNeed &need = declaration->need;
        SCOPED_TRACE((name + QStringLiteral(", which needs ") + need.describe()).toStdString());
        const QList<RemoteValue> args = PlainArguments(declaration->arguments);

        const Outcome anonymousCall = Call(*anonymous, name, args);
        if (need.allowsAnonymous()) {
            EXPECT_NE(EnglishLineOf(anonymousCall.error.value_or(QString())), NotLoggedIn);
            continue;
        }
        EXPECT_EQ(EnglishLineOf(anonymousCall.error.value_or(QString())), NotLoggedIn);

        const Outcome clerkCall = Call(*logIn(QStringLiteral("Clerk"), ClerkPassword), name, args);
        const QString methodName = name.section(QLatin1Char('.'), 1);
        if (need.checksRights()) {
            if (need.refusalAnswer()) {
                EXPECT_EQ(clerkCall.error, std::nullopt);
                EXPECT_EQ(clerkCall.answer, *need.refusalAnswer());
                EXPECT_EQ(clerkCall.errorMessage, need.answerText(methodName));
                EXPECT_EQ(clerkCall.errorCode, NoPermissionErrorCode);
            } else {
                EXPECT_EQ(clerkCall.error, need.answerText(methodName));
            }
            EXPECT_TRUE(server.logText().contains(QStringLiteral("Refused to user %1: %2")
                                                      .arg(ClerkId)
                                                      .arg(need.refusalText(methodName).section('\n', 0, 0))));
            EXPECT_FALSE(
                RefusedForWantOfARight(Call(*logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword), name, args)))
                << "the administrator holds every right";
        } else if (need.kind() == MethodNeed::Kind::Login) {
            EXPECT_NE(clerkCall.error, NotLoggedIn);
            EXPECT_FALSE(RefusedForWantOfARight(clerkCall))
                << clerkCall.error.value_or(clerkCall.errorMessage).toStdString();
        }
    }
}

} // namespace
