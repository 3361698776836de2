/*
 * Starts typing at the hours whenever the box takes the focus. A mouse focus is only flagged in
 * focusInEvent; the filter on the inner line edit then selects the hours after the click's release
 * has placed the cursor.
 */
#include "foundation/controls/TimePicker.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

TimePicker::TimePicker(QWidget *parent) : QTimeEdit(parent)
{
    // The release of the click reaches the inner line edit, not this widget, so it is watched
    // there.
    lineEdit()->installEventFilter(this);
}

// Coming back to the window, or from a pop-up, the box keeps the part it was on.
void TimePicker::focusInEvent(QFocusEvent *event)
{
    QTimeEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    case Qt::MouseFocusReason:
        m_hoursAfterClick = true;
        setSelectedSection(HourSection);
        break;
    default:
        setSelectedSection(HourSection);
        break;
    }
}

void TimePicker::focusOutEvent(QFocusEvent *event)
{
    m_hoursAfterClick = false;
    QTimeEdit::focusOutEvent(event);
}

bool TimePicker::eventFilter(QObject *watched, QEvent *event)
{
    // The release is delivered first so that the line edit finishes the click, and the hours then
    // override the part it chose. Returning true keeps the event from being delivered a second
    // time.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_hoursAfterClick) {
        m_hoursAfterClick = false;
        QCoreApplication::sendEvent(lineEdit(), event);
        setSelectedSection(HourSection);
        return true;
    }
    return QTimeEdit::eventFilter(watched, event);
}
