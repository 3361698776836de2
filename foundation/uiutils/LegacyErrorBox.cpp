/*
 * Shows the error box, then moves the focus to the given control when boxes can be shown.
 */
#include "foundation/uiutils/LegacyErrorBox.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/uiutils/SystemBoxes.h"

#include <QPointer>
#include <QWidget>

void ShowErrorText(const QString &text, QObject *control)
{
    // Held weakly because the box runs an event loop, and the control may be destroyed during it;
    // a destroyed control is then reported like one that cannot take the focus.
    const QPointer<QObject> target(control);
    ErrorBox(text);
    if (!control || !CanShowBoxes())
        return;
    auto *widget = qobject_cast<QWidget *>(target.data());
    if (widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
    else
        ShowErrorText(QStringLiteral("Cannot focus a disabled or invisible window"));
}
