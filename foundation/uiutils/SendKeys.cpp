/*
 * Turns a key string into synthetic key events. Plain characters map to key strokes, '+', '^' and
 * '%' hold Shift, Control and Alt, and parentheses keep them held across a group. '~' is Enter,
 * and braces name a key with an optional repeat count. KeySender tracks the held and pressed
 * modifiers and builds each event; KeyQueue posts the events as queued calls that pick their
 * target when delivered. With wait, each event is delivered before the next one is made.
 */
#include "foundation/uiutils/SendKeys.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>

namespace {

struct KeyName
{
    const char *name;
    int virtualKey;
};

// Searched in full: the names are not in an order that a binary search could rely on.
constexpr std::array<KeyName, 41> KeyNames = {{
    {"BKSP", 8},     {"BS", 8},          {"BACKSPACE", 8}, {"BREAK", 3},   {"CAPSLOCK", 20}, {"CLEAR", 12},
    {"DEL", 46},     {"DELETE", 46},     {"DOWN", 40},     {"END", 35},    {"ENTER", 13},    {"ESC", 27},
    {"ESCAPE", 27},  {"F1", 112},        {"F10", 121},     {"F11", 122},   {"F12", 123},     {"F13", 124},
    {"F14", 125},    {"F15", 126},       {"F16", 127},     {"F2", 113},    {"F3", 114},      {"F4", 115},
    {"F5", 116},     {"F6", 117},        {"F7", 118},      {"F8", 119},    {"F9", 120},      {"HELP", 47},
    {"HOME", 36},    {"INS", 45},        {"LEFT", 37},     {"NUMLOCK", 144}, {"PGDN", 34},   {"PGUP", 33},
    {"PRTSC", 42},   {"RIGHT", 39},      {"SCROLLLOCK", 145}, {"TAB", 9}, {"UP", 38},
}};

// Only this many leading letters are compared. No table name has more than ten, so a longer name
// still matches nothing.
constexpr int SignificantNameLength = 20;

std::optional<int> virtualKeyOfName(const QString &name)
{
    const QString wanted = name.left(SignificantNameLength).toUpper();
    const auto found = std::find_if(KeyNames.begin(), KeyNames.end(),
                                    [&](const KeyName &key) { return wanted == QLatin1String(key.name); });
    return found == KeyNames.end() ? std::nullopt : std::optional<int>(found->virtualKey);
}

Qt::KeyboardModifier modifierOf(int virtualKey)
{
    switch (virtualKey) {
    case VirtualKey::Shift: return Qt::ShiftModifier;
    case VirtualKey::Control: return Qt::ControlModifier;
    case VirtualKey::Menu: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

// Key events wait here, in order, like the input queue of the system: each goes to the
// focus widget of the moment it is delivered. While no window is active (a message has just
// closed and the window below is not yet active again) it goes to the fallback widget.
class KeyQueue : public QObject
{
public:
    static KeyQueue &instance()
    {
        static QPointer<KeyQueue> queue;
        if (!queue)
            queue = new KeyQueue(qApp);
        return *queue;
    }

    void post(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text,
              const QPointer<QWidget> &fallback)
    {
        // A queued call posts a MetaCall event to this object, so the events keep their order and
        // deliverPending can flush just them.
        QMetaObject::invokeMethod(
            this,
            [type, key, modifiers, text, fallback] {
                // The target is chosen at delivery rather than when posted, so keys follow focus
                // changes caused by earlier keys.
                QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback.data();
                if (!target)
                    return;
                QKeyEvent event(type, key, modifiers, text);
                QCoreApplication::sendEvent(target, &event);
            },
            Qt::QueuedConnection);
    }

    void deliverPending() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

private:
    using QObject::QObject;
};

class KeySender
{
public:
    explicit KeySender(bool wait) : m_wait(wait), m_origin(QApplication::focusWidget()) {}
    // Also lets go of held keys when a repeat count throws out of SendKeys.
    ~KeySender() { releaseHeld(); }

    void hold(int modifierKey)
    {
        keyDown(modifierKey);
        // Held keys are released later in reverse order: "^%" releases Alt, then Control.
        m_held.push_back(modifierKey);
    }

    // Inside parentheses, type() and typeShifted() leave held keys down: "+(ab)" types a and b
    // with Shift down, while "+ab" shifts only the a.
    void startGroup() { m_inGroup = true; }

    void endGroup()
    {
        m_inGroup = false;
        releaseHeld();
    }

    // Presses and releases the key count times, then lets go of the held keys. Num Lock is
    // a state of the keyboard, not a key that a widget could take: it sends nothing.
    void type(int virtualKey, int count = 1)
    {
        // Num Lock is tested in the loop condition, so it makes no events. A count of zero or less
        // makes none either, yet held keys are still released.
        for (int i = 0; i < count && virtualKey != VirtualKey::NumLock; ++i) {
            keyDown(virtualKey);
            keyUp(virtualKey);
        }
        releaseHeldOutsideGroup();
    }

    void typeShifted(int virtualKey)
    {
        // Shift is pressed only when it is not already down, so in "+{{}" it is not pressed twice,
        // and the Shift held by '+' is released afterwards by releaseHeldOutsideGroup.
        const bool pressShift = !m_down.testFlag(Qt::ShiftModifier);
        if (pressShift)
            keyDown(VirtualKey::Shift);
        keyDown(virtualKey);
        keyUp(virtualKey);
        if (pressShift)
            keyUp(VirtualKey::Shift);
        releaseHeldOutsideGroup();
    }

    // The keys made so far are delivered first, so that none of them goes to the message.
    void report(const QString &message)
    {
        KeyQueue::instance().deliverPending();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("SendKeys"), message, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    void releaseHeld()
    {
        while (!m_held.empty()) {
            keyUp(m_held.back());
            m_held.pop_back();
        }
    }

private:
    void releaseHeldOutsideGroup()
    {
        if (!m_inGroup)
            releaseHeld();
    }

    // A modifier key's own event carries the state before it: QKeyEvent::modifiers() turns
    // that into the state after it, as for the events of a real keyboard.
    void keyDown(int virtualKey)
    {
        send(QEvent::KeyPress, virtualKey);
        m_down |= modifierOf(virtualKey);
    }

    void keyUp(int virtualKey)
    {
        send(QEvent::KeyRelease, virtualKey);
        m_down &= ~Qt::KeyboardModifiers(modifierOf(virtualKey));
    }

    void send(QEvent::Type type, int virtualKey)
    {
        bool keypad = false;
        int key = QtKeyOfVirtualKey(virtualKey, &keypad);
        const QChar typed = CharacterOfVirtualKey(virtualKey, m_down.testFlag(Qt::ShiftModifier));
        // A printable ASCII character other than the space replaces the key code with its
        // upper-case form, which is its Qt key code; e.g. a typed 'a' becomes key 'A', the value
        // of Qt::Key_A.
        if (typed.unicode() > 32 && typed.unicode() < 127)
            key = typed.toUpper().unicode();
        QString text;
        // With Control or Alt down the event carries no text, so "^c" sends key C with Control and
        // no character.
        if (!typed.isNull() && !(m_down & (Qt::ControlModifier | Qt::AltModifier)))
            text = typed;
        const Qt::KeyboardModifiers modifiers = m_down | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
        KeyQueue &queue = KeyQueue::instance();
        queue.post(type, key, modifiers, text, m_origin);
        if (m_wait)
            queue.deliverPending();
    }

    const bool m_wait;
    const QPointer<QWidget> m_origin; // the keys' fallback target: the focus widget at the start
    bool m_inGroup = false;
    std::vector<int> m_held;
    Qt::KeyboardModifiers m_down;
};

int repeatCount(const QString &text)
{
    bool ok = false;
    // "{TAB 3}" gives 3, while "{TAB x}" throws the AppError out of SendKeys.
    const int count = text.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return count;
}

} // namespace

bool SendKeys(const QString &keys, bool wait)
{
    // An empty string, or a thread or application that cannot show boxes, sends nothing and
    // answers false.
    if (keys.isEmpty() || !CanShowBoxes())
        return false;
    KeySender sender(wait);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        switch (c.unicode()) {
        case u'+': sender.hold(VirtualKey::Shift); break;
        case u'^': sender.hold(VirtualKey::Control); break;
        case u'%': sender.hold(VirtualKey::Menu); break;
        case u'(': sender.startGroup(); break;
        case u')': sender.endGroup(); break;
        case u'~': sender.type(VirtualKey::Return); break;
        case u'{': {
            const QStringView rest = QStringView(keys).mid(i + 1);
            // "{{}" and "{}}" type the braces themselves as shifted bracket keys; i moves past the
            // two characters after the opening brace.
            if (rest.startsWith(u"{}")) {
                sender.typeShifted(VirtualKey::OemOpenBracket);
                i += 2;
                break;
            }
            if (rest.startsWith(u"}}")) {
                sender.typeShifted(VirtualKey::OemCloseBracket);
                i += 2;
                break;
            }
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 1);
            // Only a missing closing brace stops the string and answers false. Held keys are let
            // go first, and the report flushes the keys already made.
            if (close < 0) {
                sender.releaseHeld();
                sender.report(QStringLiteral("No Close"));
                return false;
            }
            QString name = keys.mid(i + 1, close - i - 1);
            i = close;
            int count = 1;
            // The text after the first blank is the repeat count: "{LEFT 2}" types LEFT twice.
            if (const qsizetype blank = name.indexOf(QLatin1Char(' ')); blank >= 0) {
                count = repeatCount(name.mid(blank + 1));
                name.truncate(blank);
            }
            const std::optional<int> virtualKey = virtualKeyOfName(name);
            // An unknown name is reported, but the rest of the string is still sent.
            if (!virtualKey)
                sender.report(QStringLiteral("Invalid Key Name"));
            else
                sender.type(*virtualKey, count);
            break;
        }
        default:
            // Characters come through KeyStrokeOfCharacter; those it marks as shifted go through
            // typeShifted, so Shift is added only when it is not held.
            if (const std::optional<KeyStroke> stroke = KeyStrokeOfCharacter(c); !stroke)
                sender.report(QStringLiteral("Invalid KeyName"));
            else if (stroke->shift)
                sender.typeShifted(stroke->virtualKey);
            else
                sender.type(stroke->virtualKey);
            break;
        }
    }
    return true;
}
