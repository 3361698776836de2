/*
 * Moves the keyboard focus between the controls of one form, as Tab and the edits' movement keys
 * do, and lets a control refuse to be left. TopFormOf bounds every search. RefuseExit marks the
 * control with a dynamic property until a zero-delay timer puts the focus back, so
 * IsExitRefusalOnItsWay can see a refusal whose message has not been shown yet.
 */
#include "foundation/controls/FormFocus.h"

#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The message of a control's refused exit, from the refusal until it is shown.
constexpr char RefusalOnItsWay[] = "exitRefusalOnItsWay";

// A control Tab can land on: tab focus in its policy, no focus proxy to pass the focus on,
// enabled, and visible whenever the form is, so a hidden ancestor below the form rules it out.
bool takesTabFocus(const QWidget *widget, const QWidget *form)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
           && widget->isEnabled() && widget->isVisibleTo(form);
}

} // namespace

QWidget *TopFormOf(QWidget *control)
{
    QWidget *widget = control;
    // Climbs until a top-level window or a widget whose parent is an MDI sub-window; the window
    // test ends the climb in every case.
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
        // The focus chain runs through every widget of the window, so controls outside this form
        // are skipped.
        if (form->isAncestorOf(widget) && takesTabFocus(widget, form)) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool IsMoveWithinForm(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void RefuseExit(QWidget *control, const QString &message)
{
    control->setProperty(RefusalOnItsWay, message);
    // The control is the timer's context object, so the callback never runs once the control is
    // destroyed. The property is cleared before the error box opens, so the refusal no longer
    // counts as pending while it is shown.
    QTimer::singleShot(0, control, [control, message] {
        control->setProperty(RefusalOnItsWay, QVariant());
        Guarded([&] {
            if (!TopFormOf(control)->isVisible())
                return;
            control->setFocus(Qt::OtherFocusReason);
            if (!message.isEmpty())
                ShowError(message, control);
        });
    });
}

bool HandleEditMovementKey(QWidget *edit, const QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (TopFormOf(edit)->isVisible())
            FocusNextControl(edit);
        // Enter is taken even while the form is hidden, so it never reaches the edit then.
        return true;
    }
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::NoModifier) {
        FocusNextControl(edit, key == Qt::Key_Down);
        return true;
    }
    return false;
}

bool IsExitRefusalOnItsWay(QWidget *widget, const QString &message)
{
    const QList<QWidget *> controls = TopFormOf(widget)->findChildren<QWidget *>();
    return std::any_of(controls.cbegin(), controls.cend(), [&message](const QWidget *control) {
        const QVariant refusal = control->property(RefusalOnItsWay);
        return refusal.isValid() && refusal.toString() == message;
    });
}
