#include "foundation/controls/EditColors.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

WinColor::Value EditBaseColor(const QWidget &edit)
{
    return WinColor::fromQColor(edit.palette().color(QPalette::Base));
}

void SetEditBaseColor(QWidget &edit, WinColor::Value color)
{
    QPalette colors = edit.palette();
    colors.setColor(QPalette::Base, WinColor::toQColor(color));
    edit.setPalette(colors);
}

void FollowEnabledState(QWidget &edit, const QEvent &event, WinColor::Value enabled, WinColor::Value disabled)
{
    // WA_ForceDisabled is set by the edit's own setEnabled(false) alone; a parent's disabling
    // reaches the edit as an enabled change too, without it.
    if (event.type() == QEvent::EnabledChange)
        SetEditBaseColor(edit, edit.testAttribute(Qt::WA_ForceDisabled) ? disabled : enabled);
}
