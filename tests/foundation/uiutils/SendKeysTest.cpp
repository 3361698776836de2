/*
 * Tests SendKeys, which turns a key text into press and release events for the focused widget. In
 * a key text, + stands for Shift, ^ for Ctrl and % for Alt, parentheses hold a modifier over a
 * group, braces give a named key with an optional repeat count or a literal character, and ~ gives
 * Return. Two KeyRecorder widgets log every key event they get. typed sends without waiting, lets
 * the event loop deliver, and takes the first recorder's log. Bad texts open a box titled
 * SendKeys, or throw for a repeat count that is no number, and keys held down are released in both
 * cases.
 */
#include "foundation/uiutils/SendKeys.h"

#include "platform/core/Errors.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Takes every key event it is sent and writes it down as "+Key[modifiers] text" for a press
// and "-Key..." for a release; modifiers are S(hift), C(trl), A(lt) and K(eypad).
class KeyRecorder : public QWidget
{
public:
    using QWidget::QWidget;

    QStringList keys;
    std::function<void(int key)> onPress;

protected:
    // Returning true marks each key event as handled, so none reaches the parent window.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QWidget::event(event);
        const auto *key = static_cast<QKeyEvent *>(event);
        QString line = (key->type() == QEvent::KeyPress ? "+" : "-") + QKeySequence(key->key()).toString();
        QString modifiers;
        for (const auto &[flag, letter] : {std::pair{Qt::ShiftModifier, 'S'}, std::pair{Qt::ControlModifier, 'C'},
                                           std::pair{Qt::AltModifier, 'A'}, std::pair{Qt::KeypadModifier, 'K'}})
            if (key->modifiers().testFlag(flag))
                modifiers += QLatin1Char(letter);
        if (!modifiers.isEmpty())
            line += "[" + modifiers + "]";
        // Only text above the space character is written, so Return and Tab add none.
        if (!key->text().isEmpty() && key->text().at(0).unicode() > 32)
            line += " " + key->text();
        keys.append(line);
        // Lets a test react to a press at the moment it is delivered.
        if (onPress && key->type() == QEvent::KeyPress)
            onPress(key->key());
        return true;
    }
};

class SendKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        // Plain widgets take no focus unless given a focus policy.
        first->setFocusPolicy(Qt::StrongFocus);
        second->setFocusPolicy(Qt::StrongFocus);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    // Sends without waiting, then lets the event loop deliver.
    QStringList typed(const QString &text, bool expectedResult = true)
    {
        // A message of an earlier case has closed, and the offscreen platform does not
        // activate the window below again by itself.
        if (!window.isActiveWindow()) {
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        EXPECT_EQ(SendKeys(text, false), expectedResult) << text.toStdString();
        QCoreApplication::processEvents();
        // Hands back the log and empties it for the next case.
        return std::exchange(first->keys, {});
    }

    QWidget window;
    KeyRecorder *first = new KeyRecorder(&window);
    KeyRecorder *second = new KeyRecorder(&window);
};

TEST_F(SendKeysTest, KeyTextsBecomeKeyEventsWithTheirModifiers)
{
    // "+ab" shifts only a; "A1!" adds Shift for a capital and a shifted character on its own; a
    // count of 0 sends nothing; {{} and {}} send literal braces; NUMLOCK sends no event; (x)
    // groups keys without a modifier. A modifier no longer appears in the flags of its own
    // release.
    const std::pair<QString, QStringList> cases[] = {
        {"%{DOWN}", {"+Alt[A]", "+Down[A]", "-Down[A]", "-Alt"}},
        {"%{Down}", {"+Alt[A]", "+Down[A]", "-Down[A]", "-Alt"}},
        {"+(ab)", {"+Shift[S]", "+A[S] A", "-A[S] A", "+B[S] B", "-B[S] B", "-Shift"}},
        {"+ab", {"+Shift[S]", "+A[S] A", "-A[S] A", "-Shift", "+B b", "-B b"}},
        {"^a", {"+Control[C]", "+A[C]", "-A[C]", "-Control"}},
        {"^+%x", {"+Control[C]", "+Shift[SC]", "+Alt[SCA]", "+X[SCA]", "-X[SCA]", "-Alt[SC]", "-Shift[C]", "-Control"}},
        {"A1!", {"+Shift[S]", "+A[S] A", "-A[S] A", "-Shift", "+1 1", "-1 1", "+Shift[S]", "+![S] !", "-![S] !",
                 "-Shift"}},
        {"~", {"+Return", "-Return"}},
        {"{F13 2}", {"+F13", "-F13", "+F13", "-F13"}},
        {"{DOWN 0}x", {"+X x", "-X x"}},
        {"{{}{}}", {"+Shift[S]", "+{[S] {", "-{[S] {", "-Shift", "+Shift[S]", "+}[S] }", "-}[S] }", "-Shift"}},
        {"{NUMLOCK}x", {"+X x", "-X x"}},
        {"(x)y", {"+X x", "-X x", "+Y y", "-Y y"}},
    };
    for (const auto &[text, keys] : cases)
        EXPECT_EQ(typed(text), keys) << text.toStdString();
}

TEST_F(SendKeysTest, EveryListedKeyNameIsFound)
{
    const std::pair<const char *, Qt::Key> names[] = {
        {"BKSP", Qt::Key_Backspace}, {"BS", Qt::Key_Backspace}, {"BACKSPACE", Qt::Key_Backspace},
        {"BREAK", Qt::Key_Cancel},   {"CAPSLOCK", Qt::Key_CapsLock}, {"CLEAR", Qt::Key_Clear},
        {"DEL", Qt::Key_Delete},     {"DELETE", Qt::Key_Delete},     {"DOWN", Qt::Key_Down},
        {"END", Qt::Key_End},        {"ENTER", Qt::Key_Return},      {"ESC", Qt::Key_Escape},
        {"ESCAPE", Qt::Key_Escape},  {"F1", Qt::Key_F1},             {"F10", Qt::Key_F10},
        {"F11", Qt::Key_F11},        {"F12", Qt::Key_F12},           {"F13", Qt::Key_F13},
        {"F14", Qt::Key_F14},        {"F15", Qt::Key_F15},           {"F16", Qt::Key_F16},
        {"F2", Qt::Key_F2},          {"F3", Qt::Key_F3},             {"F4", Qt::Key_F4},
        {"F5", Qt::Key_F5},          {"F6", Qt::Key_F6},             {"F7", Qt::Key_F7},
        {"F8", Qt::Key_F8},          {"F9", Qt::Key_F9},             {"HELP", Qt::Key_Help},
        {"HOME", Qt::Key_Home},      {"INS", Qt::Key_Insert},        {"LEFT", Qt::Key_Left},
        {"PGDN", Qt::Key_PageDown},  {"PGUP", Qt::Key_PageUp},       {"PRTSC", Qt::Key_Printer},
        {"RIGHT", Qt::Key_Right},    {"SCROLLLOCK", Qt::Key_ScrollLock}, {"TAB", Qt::Key_Tab},
        {"UP", Qt::Key_Up},
    };
    // Any box here would mean an unknown name; the handler clicks it and it would be counted.
    ModalAnswer noMessage([](QWidget *box) { ClickButton(box, "OK"); });
    for (const auto &[name, key] : names) {
        // The expected names come from Qt's own key text, as the recorder writes them.
        const QString keyName = QKeySequence(key).toString();
        EXPECT_EQ(typed(QString("{%1}").arg(name)), QStringList({"+" + keyName, "-" + keyName})) << name;
    }
    EXPECT_FALSE(noMessage.answered());
}

TEST_F(SendKeysTest, EachKeyGoesToTheFocusWidgetOfTheMomentItIsDelivered)
{
    // Tab moves the focus to second during delivery, so the keys after it must follow the focus.
    first->onPress = [this](int key) {
        if (key == Qt::Key_Tab)
            second->setFocus();
    };
    for (const bool wait : {false, true}) {
        first->setFocus();
        first->keys.clear();
        second->keys.clear();
        EXPECT_TRUE(SendKeys("a{TAB}b", wait));
        // With waiting, first already holds three events when SendKeys returns; without it,
        // nothing has arrived yet.
        EXPECT_EQ(first->keys.size(), wait ? 3 : 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(first->keys, QStringList({"+A a", "-A a", "+Tab"}));
        // Tab's release goes to second, which holds the focus by then.
        EXPECT_EQ(second->keys, QStringList({"-Tab", "+B b", "-B b"}));
    }
}

TEST_F(SendKeysTest, BadKeyTextsAreReportedAndHeldKeysReleased)
{
    struct Case
    {
        QString text;
        bool result;
        QString message;
        QStringList keys;
    };
    // Empty text returns false and shows nothing. An unknown or empty key name, or a character
    // with no key, is reported, but the rest is still sent and the result is true. An unclosed
    // brace stops sending, returns false and releases held modifiers. Messages are compared
    // verbatim.
    const Case cases[] = {
        {"", false, "", {}},
        {"+{XYZ}a", true, "Invalid Key Name", {"+Shift[S]", "+A[S] A", "-A[S] A", "-Shift"}},
        {"{}x", true, "Invalid Key Name", {"+X x", "-X x"}},
        {"\u00e9x", true, "Invalid KeyName", {"+X x", "-X x"}},
        {"x{DOWN", false, "No Close", {"+X x", "-X x"}},
        {"+^{DOWN", false, "No Close", {"+Shift[S]", "+Control[SC]", "-Control[S]", "-Shift"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList keys;
        const BoxSeen seen = AnswerBoxDuring([&] { keys = typed(c.text, c.result); }, "OK");
        EXPECT_EQ(seen.message, c.message);
        // The title is checked only when a box opened; the empty text opens none.
        if (seen.opened) {
            EXPECT_EQ(seen.title, "SendKeys");
        }
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(SendKeysTest, RepeatCountThatIsNoNumberThrowsAfterReleasingHeldKeys)
{
    // A repeat count that is no number throws instead of showing a box, and the Shift already
    // pressed is still released.
    EXPECT_THROW(SendKeys("+{DOWN x}", false), AppError);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->keys, QStringList({"+Shift[S]", "-Shift"}));
}

} // namespace
