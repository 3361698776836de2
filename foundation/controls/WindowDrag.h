#pragma once

#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QWidget;

// Lets a control serve as a handle that drags the window it lies on, as dragging its title
// bar would. A top-level window is handed to the window manager; a screen in the MDI area,
// which has no window of its own, and a window whose manager cannot move it follow the mouse.
class WindowDrag
{
public:
    // Feed the control's mouse events here while it is movable; each answers true when the
    // event served the drag.
    bool press(QWidget *control, const QMouseEvent *event);
    bool move(const QMouseEvent *event);
    bool release();

private:
    QPointer<QWidget> m_moving;
    QPoint m_grab;
    QPoint m_start;
};
