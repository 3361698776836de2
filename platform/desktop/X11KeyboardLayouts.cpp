/*
 * Reads the XKB symbols name of an X11 display's keyboard and splits it into one layout code per
 * group. Each code is then mapped to a layout id, and a backend is made only when both the Arabic
 * and the English id occur among the groups. The backend reports the active layout by looking up
 * the current XKB group in that id list. It switches layouts by locking the group whose position
 * holds the requested id.
 */
#include "platform/desktop/X11KeyboardLayouts.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>

namespace {

// Symbol files that an XKB symbols name lists besides the layouts (models and options).
bool isOptionFile(const QString &code)
{
    // The list is built once. Any code not in it is taken as a layout.
    static const QStringList options = {
        QStringLiteral("pc"),        QStringLiteral("inet"),     QStringLiteral("group"),
        QStringLiteral("ctrl"),      QStringLiteral("compose"),  QStringLiteral("altwin"),
        QStringLiteral("capslock"),  QStringLiteral("level3"),   QStringLiteral("level5"),
        QStringLiteral("lv3"),       QStringLiteral("lv5"),      QStringLiteral("terminate"),
        QStringLiteral("keypad"),    QStringLiteral("kpdl"),     QStringLiteral("nbsp"),
        QStringLiteral("shift"),     QStringLiteral("srvr_ctrl"), QStringLiteral("eurosign"),
        QStringLiteral("rupeesign"), QStringLiteral("grp_led"),  QStringLiteral("mod_led"),
        QStringLiteral("japan"),     QStringLiteral("korean"),   QStringLiteral("apple"),
    };
    return options.contains(code);
}

QString groupNameOf(Display *display)
{
    // The keyboard description is freed before return on every path past this check. An empty
    // result means the symbols name could not be read.
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard)
        return {};
    QString symbols;
    if (XkbGetNames(display, XkbSymbolsNameMask, keyboard) == Success && keyboard->names
        && keyboard->names->symbols != 0) {
        if (char *name = XGetAtomName(display, keyboard->names->symbols)) {
            symbols = QString::fromLatin1(name);
            XFree(name);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return symbols;
}

} // namespace

QStringList XkbGroupLayouts(const QString &symbols)
{
    QStringList groups;
    bool firstSeen = false;
    // Worked example: "pc+us+ara:2+inet(evdev)". "pc" is an option and is skipped. "us" is the
    // first layout without a suffix, so it becomes group 0. "ara:2" becomes group 1. "inet(evdev)"
    // gives the code "inet", an option, and is skipped. The result is ["us", "ara"].
    for (const QString &part : symbols.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        const QString file = colon < 0 ? part : part.left(colon);
        const QString code = file.section(QLatin1Char('('), 0, 0);
        int group = 0;
        if (colon >= 0) {
            bool ok = false;
            // Group suffixes count from 1, so ":2" names index 1. A suffix that is not numeric, or
            // lies outside 1 to 4, drops the whole part.
            group = part.mid(colon + 1).toInt(&ok) - 1;
            if (!ok || group < 0 || group > 3)
                continue;
        } else if (firstSeen || isOptionFile(code)) {
            continue;
        } else {
            firstSeen = true;
        }
        if (isOptionFile(code))
            continue;
        // Empty names pad the list, so a group given out of order still lands at its own index.
        // For example, ":3" with no ":2" leaves index 1 empty.
        while (groups.size() <= group)
            groups.append(QString());
        groups[group] = code;
    }
    return groups;
}

QString LayoutIdOfXkbLayout(const QString &code)
{
    if (code == QLatin1String("ara"))
        return QString::fromLatin1(KeyboardLayoutName::Arabic);
    if (code == QLatin1String("us"))
        return QString::fromLatin1(KeyboardLayoutName::English);
    return {};
}

std::unique_ptr<X11KeyboardLayouts> X11KeyboardLayouts::open(const QByteArray &displayName)
{
    int event = 0, error = 0, reason = 0;
    int major = XkbMajorVersion, minor = XkbMinorVersion;
    // An empty display name is passed as null, which lets Xlib use its default display.
    Display *display = XkbOpenDisplay(displayName.isEmpty() ? nullptr : const_cast<char *>(displayName.constData()),
                                      &event, &error, &major, &minor, &reason);
    if (!display)
        return nullptr;
    QStringList ids;
    for (const QString &code : XkbGroupLayouts(groupNameOf(display)))
        ids.append(LayoutIdOfXkbLayout(code));
    // Unknown codes still get an entry, an empty id, so that each list position keeps matching its
    // XKB group number.
    if (!ids.contains(QLatin1String(KeyboardLayoutName::Arabic))
        || !ids.contains(QLatin1String(KeyboardLayoutName::English))) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11KeyboardLayouts>(new X11KeyboardLayouts(display, ids));
}

X11KeyboardLayouts::X11KeyboardLayouts(Display *display, QStringList groupIds)
    : m_display(display), m_groupIds(std::move(groupIds))
{
}

X11KeyboardLayouts::~X11KeyboardLayouts()
{
    XCloseDisplay(m_display);
}

std::optional<QString> X11KeyboardLayouts::activeLayout() const
{
    XkbStateRec state{};
    if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    // QStringList::value gives an empty string for an index past the end. A group with no known id
    // therefore reads as no layout.
    const QString id = m_groupIds.value(state.group);
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

bool X11KeyboardLayouts::activateLayout(const QString &name)
{
    const qsizetype group = m_groupIds.indexOf(name);
    if (group < 0)
        return false;
    if (!XkbLockGroup(m_display, XkbUseCoreKbd, static_cast<unsigned>(group)))
        return false;
    // XSync flushes the buffered lock request and waits for the server. This makes the switch
    // happen before the method returns true.
    XSync(m_display, False);
    return true;
}
