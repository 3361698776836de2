#pragma once

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/uiutils/FormMsg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers the modal windows of a start-up, one step per window that comes to the front, in
// order. A window comes to the front again when a box over it closes; that is the next step
// (the platform need not activate it again, so being the visible modal window is enough).
// Steps run just after the window is seen, outside the polling, so that a step may open a
// further box and that box is answered too. A window beyond the script is rejected, so that
// the test fails instead of hanging.
class BoxScript
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit BoxScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // What each window showed: a box's message, or a dialog's object name.
    const QStringList &seen() const { return m_seen; }
    int stepsLeft() const { return int(m_steps.size()); }

    static QString describe(QWidget *window)
    {
        if (qobject_cast<TT11FormMsg *>(window)) {
            const auto *info = window->findChild<QLabel *>(QStringLiteral("Info"));
            return info ? info->text() : QString();
        }
        return window->objectName();
    }

    // Clicks the button of that object name.
    static Step click(const char *button)
    {
        return [name = QString::fromLatin1(button)](QWidget *window) {
            // The library's buttons end their dialog through Click(), as a user's click does.
            if (auto *button = window->findChild<Tx11BitBtn *>(name))
                button->Click();
            else if (auto *other = window->findChild<QAbstractButton *>(name))
                other->click();
        };
    }

private:
    void poll()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window == m_last || !window->isVisible())
            return;
        m_last = window;
        m_seen.append(describe(window));
        const QPointer<QWidget> target(window);
        if (m_steps.isEmpty()) {
            QTimer::singleShot(0, window, [target] {
                if (auto *dialog = qobject_cast<QDialog *>(target.data()))
                    dialog->reject();
            });
            return;
        }
        Step step = m_steps.takeFirst();
        QTimer::singleShot(0, window, [target, step] {
            if (target)
                step(target);
        });
    }

    QList<Step> m_steps;
    QStringList m_seen;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
