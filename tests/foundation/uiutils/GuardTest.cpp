/*
 * Tests Guarded, which runs an action, shows an error box for each failure except a silent abort,
 * and returns whether the action completed. It also tests ConnectGuarded, which connects a signal
 * to a member slot or a lambda that runs the same way. Each case goes through errorShownBy, so
 * every box is answered with Ok.
 */
#include "foundation/uiutils/Guard.h"

#include "platform/core/Errors.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The title and text of the error box that opens while `action` runs; empty when none opens.
QString errorShownBy(const std::function<void()> &action)
{
    const BoxSeen seen = AnswerBoxDuring(action, "Ok");
    return seen.opened ? seen.title + ": " + seen.message : QString();
}

TEST(Guard, ShowsEveryFailureButTheSilentAbortAndLetsNothingEscape)
{
    struct Case
    {
        const char *name;
        std::function<void()> body;
        bool completes;
        QString shown;
    };
    // An AppError whose text is "Operation aborted" is treated like Abort and shows nothing. Other
    // exceptions show their text under the title Error, and a thrown non-exception shows "Unknown
    // error."
    const Case cases[] = {
        {"completes", [] {}, true, ""},
        {"silent abort", [] { Abort(); }, false, ""},
        {"application error", [] { throw AppError("The centre is required."); }, false,
         "Error: The centre is required."},
        {"abort text from the server", [] { throw AppError("Operation aborted"); }, false, ""},
        {"standard exception", [] { throw std::runtime_error("disk full"); }, false, "Error: disk full"},
        {"anything else", [] { throw 42; }, false, "Error: Unknown error."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected result, so the check passes only if Guarded's
        // return value was actually stored.
        bool completed = !c.completes;
        EXPECT_EQ(errorShownBy([&] { completed = Guarded(c.body); }), c.shown);
        EXPECT_EQ(completed, c.completes);
    }
}

class Receiver : public QObject
{
public:
    // Records its argument before throwing, so the test can see the slot ran with it.
    void takeText(const QString &text)
    {
        received = text;
        throw AppError("Refused: " + text);
    }
    void takeNothing() { Abort(); }

    QString received;
};

TEST(Guard, ConnectedSlotsRunGuardedWithTheArgumentsTheyTake)
{
    QLineEdit edit;
    Receiver receiver;
    ConnectGuarded(&edit, &QLineEdit::textChanged, &receiver, &Receiver::takeText);
    // Both slots hang on textChanged. takeNothing's abort shows nothing, so the one box is
    // takeText's refusal.
    ConnectGuarded(&edit, &QLineEdit::textChanged, &receiver, &Receiver::takeNothing);
    QString edited;
    ConnectGuarded(&edit, &QLineEdit::textEdited, &receiver, [&](const QString &text) {
        edited = text;
        throw std::runtime_error("edited");
    });

    EXPECT_EQ(errorShownBy([&] { edit.setText("abc"); }), "Error: Refused: abc");
    EXPECT_EQ(receiver.received, "abc");
    // setText does not emit textEdited, so the signal is emitted by hand to reach the lambda.
    EXPECT_EQ(errorShownBy([&] { emit edit.textEdited("x"); }), "Error: edited");
    EXPECT_EQ(edited, "x");
}

} // namespace
