#pragma once

#include "platform/desktop/KeyboardLayouts.h"

#include <QByteArray>
#include <QStringList>

typedef struct _XDisplay Display;

// The layout code of each keyboard group named in an XKB symbols name, in group order:
// "pc+us+ara:2+inet(evdev)" gives "us" and "ara". Variants in parentheses are dropped.
QStringList XkbGroupLayouts(const QString &symbols);

// The Windows layout id that an XKB layout code stands for; empty for the layouts the
// programs never switch to.
QString LayoutIdOfXkbLayout(const QString &code);

// The X11 keyboard through the XKB extension: a layout is activated by locking the group
// that holds it. Works on its own connection to the display.
class X11KeyboardLayouts : public KeyboardLayoutBackend
{
public:
    // None when the display cannot be opened, lacks XKB, or its keyboard does not hold both
    // the Arabic and the US English layout.
    static std::unique_ptr<X11KeyboardLayouts> open(const QByteArray &displayName);
    ~X11KeyboardLayouts() override;

    std::optional<QString> activeLayout() const override;
    bool activateLayout(const QString &name) override;

private:
    X11KeyboardLayouts(Display *display, QStringList groupIds);

    Display *m_display;
    QStringList m_groupIds; // the layout id of each group, empty where unknown
};
