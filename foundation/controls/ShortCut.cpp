/*
 * Packs a virtual key and its Shift, Ctrl and Alt state into one TShortCut, and turns such a value
 * back into text such as Shift+Ctrl+F5.
 */
#include "foundation/controls/ShortCut.h"

#include "foundation/utils/VirtualKeys.h"

#include <QKeyEvent>

namespace {

QString keyName(int virtualKey)
{
    static const char *const spaceToDown[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
    switch (virtualKey) {
    case VirtualKey::Back:
        return QStringLiteral("BkSp");
    case VirtualKey::Tab:
        return QStringLiteral("Tab");
    case VirtualKey::Return:
        return QStringLiteral("Enter");
    case VirtualKey::Escape:
        return QStringLiteral("Esc");
    case VirtualKey::Pause:
        return QStringLiteral("Pause");
    case VirtualKey::Insert:
        return QStringLiteral("Ins");
    case VirtualKey::Delete:
        return QStringLiteral("Del");
    default:
        break;
    }
    // The names follow the consecutive key codes from Space to Down, indexed by the offset from
    // Space.
    if (virtualKey >= VirtualKey::Space && virtualKey <= VirtualKey::Down)
        return QString::fromLatin1(spaceToDown[virtualKey - VirtualKey::Space]);
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return QString(QChar(virtualKey));
    // Codes 96 to 105 are named by the digit of their offset, so 96 gives 0.
    if (virtualKey >= 96 && virtualKey <= 105)
        return QString(QChar('0' + virtualKey - 96));
    if (virtualKey >= VirtualKey::F1 && virtualKey < VirtualKey::F1 + 24)
        return QStringLiteral("F%1").arg(virtualKey - VirtualKey::F1 + 1);
    return {};
}

} // namespace

TShortCut ShortCut(int virtualKey, Qt::KeyboardModifiers shift)
{
    // Only codes 1 to 255 fit the low byte; any other code gives 0 with no modifier flags.
    if (virtualKey <= 0 || virtualKey > 0xFF)
        return 0;
    TShortCut value = virtualKey;
    if (shift & Qt::ShiftModifier)
        value |= ShortCutFlag::Shift;
    if (shift & Qt::ControlModifier)
        value |= ShortCutFlag::Ctrl;
    if (shift & Qt::AltModifier)
        value |= ShortCutFlag::Alt;
    return value;
}

TShortCut ShortCutOfKeyEvent(const QKeyEvent *event)
{
    return ShortCut(VirtualKeyOfQtKey(event->key(), event->modifiers()), event->modifiers());
}

QString ShortCutToText(TShortCut shortCut)
{
    // A key with no name gives empty text even with modifiers set. The prefixes always come as
    // Shift, Ctrl, Alt, so Ctrl with Shift and F5 reads Shift+Ctrl+F5.
    const QString name = keyName(shortCut & 0xFF);
    if (name.isEmpty())
        return {};
    QString text;
    if (shortCut & ShortCutFlag::Shift)
        text += QLatin1String("Shift+");
    if (shortCut & ShortCutFlag::Ctrl)
        text += QLatin1String("Ctrl+");
    if (shortCut & ShortCutFlag::Alt)
        text += QLatin1String("Alt+");
    return text + name;
}
