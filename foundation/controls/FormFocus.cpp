#include "foundation/controls/FormFocus.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace {

bool takesTabFocus(const QWidget *widget, const QWidget *form)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
           && widget->isEnabled() && widget->isVisibleTo(form);
}

} // namespace

QWidget *TopFormOf(QWidget *control)
{
    QWidget *widget = control;
    while (!widget->isWindow() && !qobject_cast<QMdiSubWindow *>(widget->parentWidget()))
        widget = widget->parentWidget();
    return widget;
}

void FocusNextControl(QWidget *control, bool forward)
{
    QWidget *form = TopFormOf(control);
    // The chain is a ring over the whole window, so the walk ends back at the control.
    for (QWidget *widget = control;;) {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (widget == control)
            return;
        if (form->isAncestorOf(widget) && takesTabFocus(widget, form)) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
