/*
 * Chooses a layout backend once for the process. The active layout name then comes from that
 * backend first, then from the name last activated, then from the application's text direction.
 * Activating a layout checks the name's form, stores it upper-cased, and passes it on to the
 * backend when one exists.
 */
#include "platform/desktop/KeyboardLayouts.h"

#include "platform/desktop/X11KeyboardLayouts.h"

#include <QGuiApplication>
#include <cctype>

namespace {

std::unique_ptr<KeyboardLayoutBackend> desktopBackend()
{
    // Only the xcb platform gets a backend. On any other platform the service keeps names without
    // switching the keyboard.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return X11KeyboardLayouts::open(qgetenv("DISPLAY"));
    return nullptr;
}

} // namespace

KeyboardLayouts &KeyboardLayouts::instance()
{
    // As a function-local static, the backend is chosen at the first call and lives until the
    // process exits.
    static KeyboardLayouts service(desktopBackend());
    return service;
}

KeyboardLayouts::KeyboardLayouts(std::unique_ptr<KeyboardLayoutBackend> backend) : m_backend(std::move(backend))
{
}

QString KeyboardLayouts::ActiveLayoutName() const
{
    if (m_backend) {
        if (const auto reported = m_backend->activeLayout())
            return *reported;
    }
    if (!m_active.isEmpty())
        return m_active;
    return LayoutForDirection(QGuiApplication::layoutDirection());
}

bool KeyboardLayouts::ActivateLayout(const QString &name)
{
    if (!IsLayoutName(name))
        return false;
    // Upper-casing makes "0000040a" and "0000040A" the same stored name. The backend's answer does
    // not change the result, so true means only that the name was well-formed.
    m_active = name.toUpper();
    if (m_backend)
        m_backend->activateLayout(m_active);
    return true;
}

void KeyboardLayouts::ActivateDefaultLayout()
{
    ActivateLayout(LayoutForDirection(QGuiApplication::layoutDirection()));
}

QString KeyboardLayouts::LayoutForDirection(Qt::LayoutDirection direction)
{
    return QString::fromLatin1(direction == Qt::RightToLeft ? KeyboardLayoutName::Arabic
                                                            : KeyboardLayoutName::English);
}

bool KeyboardLayouts::IsLayoutName(const QString &name)
{
    if (name.size() != 8)
        return false;
    for (const QChar c : name) {
        // The check for values above 127 keeps non-ASCII characters away from std::isxdigit, which
        // takes only values in the unsigned-char range.
        if (c.unicode() > 127 || !std::isxdigit(c.unicode()))
            return false;
    }
    return true;
}
