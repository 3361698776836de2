#include "server/remote/CallTextBounds.h"
#include "server/remote/ServerMethods.h"
#include "server/remote/SessionStateBudget.h"

#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

// What the sessions keep between their calls, bounded per session, per user and in all; and the
// bounds of the texts that callers send, by method.
namespace {

constexpr qint64 MiB = SessionStateBudget::MiB;

// The refusal of a hold, or an empty text when it was taken.
QString RefusalOfHold(SessionStateBudget::Account &account, qint64 bytes, int user)
{
    try {
        account.hold(bytes, user);
    } catch (const AppError &refusal) {
        return refusal.message();
    }
    return QString();
}

TEST(SessionStateBudget, EachBoundRefusesOnlyTheChangeThatWouldPassIt)
{
    SessionStateBudget budget({.perSession = 4 * MiB, .perUser = 6 * MiB, .total = 9 * MiB});
    auto first = std::make_unique<SessionStateBudget::Account>(budget);
    SessionStateBudget::Account second(budget);
    SessionStateBudget::Account other(budget);

    EXPECT_EQ(RefusalOfHold(*first, 4 * MiB + 1, 7),
              QStringLiteral("The session would keep more than 4 MiB of the server's memory between its calls (its "
                             "providers' names and SQL texts, its list of documents handed out); the change was not "
                             "made.\nستحتفظ الجلسة بأكثر من 4 ميغابايت من ذاكرة الخادم بين استدعاءاتها (أسماء مزوديها "
                             "ونصوص SQL، وقائمة المستندات المسلمة)؛ ولم يُجرَ التغيير."));
    EXPECT_EQ(first->bytes(), 0) << "a refused change counts nothing";
    EXPECT_EQ(RefusalOfHold(*first, 4 * MiB, 7), QString());
    EXPECT_EQ(RefusalOfHold(second, 3 * MiB, 7),
              QStringLiteral(
                  "The sessions of this user would keep more than 6 MiB of the server's memory between their "
                  "calls; the change was not made. Ending another of them makes room.\nستحتفظ جلسات هذا "
                  "المستخدم بأكثر من 6 ميغابايت من ذاكرة الخادم بين استدعاءاتها؛ ولم يُجرَ التغيير. وإنهاء "
                  "جلسة أخرى منها يفسح المجال."));
    EXPECT_EQ(RefusalOfHold(second, 2 * MiB, 7), QString());
    EXPECT_EQ(RefusalOfHold(other, 4 * MiB + 1, 8), RefusalOfHold(*first, 4 * MiB + 1, 7))
        << "another user meets the session's bound first";
    EXPECT_EQ(RefusalOfHold(other, 4 * MiB, 8),
              QStringLiteral("The users' sessions together would keep more than 9 MiB of the server's memory between "
                             "their calls; the change was not made. Try again shortly.\nستحتفظ جلسات المستخدمين معاً "
                             "بأكثر من 9 ميغابايت من ذاكرة الخادم بين استدعاءاتها؛ ولم يُجرَ التغيير. أعد المحاولة بعد "
                             "قليل."));
    EXPECT_EQ(budget.heldBytes(), 6 * MiB);
    EXPECT_EQ(budget.heldBytes(7), 6 * MiB);

    // What does not grow is never refused, and a session that ends gives back what it held.
    EXPECT_EQ(RefusalOfHold(second, 1 * MiB, 7), QString());
    first.reset();
    EXPECT_EQ(budget.heldBytes(7), 1 * MiB);
    EXPECT_EQ(RefusalOfHold(other, 4 * MiB, 8), QString());
    EXPECT_EQ(budget.heldBytes(), 5 * MiB);

    // A session whose user changes counts for the new one.
    EXPECT_EQ(RefusalOfHold(second, 1 * MiB, 8), QString());
    EXPECT_EQ(budget.heldBytes(7), 0);
    EXPECT_EQ(budget.heldBytes(8), 5 * MiB);
}

// Every argument that takes more than a line is a text argument of a method that the server offers.
TEST(CallTextBounds, TheWideArgumentsAreThoseOfOfferedMethods)
{
    const auto declarations = ServerMethodDeclarations();
    for (const CallTextBounds::WideArgument &wide : CallTextBounds::WideArguments()) {
        const QString call = QString::fromLatin1(wide.call);
        SCOPED_TRACE(call.toStdString());
        ASSERT_TRUE(declarations.contains(call));
        const std::span<const WireForm> forms = declarations.value(call).arguments;
        ASSERT_LT(size_t(wide.argument), forms.size());
        EXPECT_TRUE(forms[size_t(wide.argument)] == WireForm::L || forms[size_t(wide.argument)] == WireForm::UL
                    || forms[size_t(wide.argument)] == WireForm::P)
            << "argument " << wide.argument << " is a text";
        EXPECT_EQ(CallTextBounds::Of(call, wide.argument), wide.bound);
        EXPECT_GT(wide.bound, CallTextBounds::Line);
    }
    EXPECT_EQ(CallTextBounds::Of(QStringLiteral("TMethodAdmin.Exec"), 0), 6 * 65536);
    EXPECT_EQ(CallTextBounds::Of(QStringLiteral("TMethodAdmin.CloseProvider"), 0), CallTextBounds::Line);
    EXPECT_EQ(CallTextBounds::Of(QStringLiteral("TUserSecurity.Login_User"), 0), CallTextBounds::Line);
}

} // namespace
