#include "foundation/controls/WindowDrag.h"

#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Walks up from the control to the first MDI sub-window or top-level window; that widget is the
// one moved.
QWidget *movableFrameOf(QWidget *control)
{
    for (QWidget *widget = control; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(widget) || widget->isWindow())
            return widget;
    }
    return nullptr;
}

} // namespace

bool WindowDrag::press(QWidget *control, const QMouseEvent *event)
{
    QWidget *frame = movableFrameOf(control);
    if (!frame)
        return false;
    // When the window manager accepts a system move, m_moving stays empty, so move and release
    // answer false for this drag.
    if (frame->isWindow() && frame->windowHandle() && frame->windowHandle()->startSystemMove())
        return true;
    m_moving = frame;
    m_grab = event->globalPosition().toPoint();
    m_start = frame->pos();
    return true;
}

bool WindowDrag::move(const QMouseEvent *event)
{
    if (!m_moving)
        return false;
    // The new position is the start plus the mouse's travel: start (100,50), grab (300,200), mouse
    // (310,205) gives (110,55).
    m_moving->move(m_start + event->globalPosition().toPoint() - m_grab);
    return true;
}

bool WindowDrag::release()
{
    // Answers whether a manual drag was running.
    const bool dragging = !m_moving.isNull();
    m_moving.clear();
    return dragging;
}
