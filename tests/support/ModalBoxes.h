#pragma once

#include "platform/core/Errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>
#include <QWidget>
#include <algorithm>
#include <functional>

// Answers every modal box that opens while it lives: `answer` gets each box once it is shown
// and active, and closes it (usually by clicking one of its buttons). It polls, so it works
// whether a box opens at once or after other events. A box that `answer` leaves open (a
// failed assertion returned early) is rejected, so that the test fails instead of hanging.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget *box)> answer)
        : m_answer(std::move(answer)), m_before(QApplication::activeModalWidget())
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool answered() const { return m_count > 0; }
    int count() const { return m_count; }

private:
    void poll()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || box == m_before || !box->isActiveWindow())
            return;
        ++m_count;
        const QPointer<QWidget> open(box);
        m_answer(box);
        if (auto *dialog = qobject_cast<QDialog *>(open.data()); dialog && dialog->isVisible())
            dialog->reject();
    }

    std::function<void(QWidget *)> m_answer;
    QPointer<QWidget> m_before;
    QTimer m_timer;
    int m_count = 0;
};

// Waits until the answer has answered a box; false when none came within a minute, which only a
// hang takes, however busy the machine.
inline bool WaitForBox(const ModalAnswer &answer)
{
    return QTest::qWaitFor([&answer] { return answer.answered(); }, 60000);
}

// Delivers the events posted so far: a box that they open (queued calls and zero timers open the
// library's deferred boxes) opens and is answered now, so that a ModalAnswer that answered nothing
// afterwards means that none came.
inline void DeliverPostedEvents()
{
    QCoreApplication::processEvents();
}

// The box's visible push buttons from left to right on the screen.
inline QList<QAbstractButton *> VisibleButtonsLeftToRight(QWidget *box)
{
    QList<QAbstractButton *> buttons;
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
        if (button->isVisible())
            buttons.append(button);
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton *a, QAbstractButton *b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    return buttons;
}

// Clicks the visible button with that caption; false when there is none.
inline bool ClickButton(QWidget *box, const QString &caption)
{
    for (QAbstractButton *button : VisibleButtonsLeftToRight(box))
        if (button->text().remove(QLatin1Char('&')) == caption) {
            button->click();
            return true;
        }
    return false;
}

// The message a box shows: a QMessageBox's text, or the "Info" label of the library's own box.
inline QString BoxMessage(QWidget *box)
{
    if (auto *messageBox = qobject_cast<QMessageBox *>(box))
        return messageBox->text();
    const auto *info = box->findChild<QLabel *>(QStringLiteral("Info"));
    return info ? info->text() : QString();
}

// What a box that opened during an action showed, and how the action ended.
struct BoxSeen
{
    bool opened = false;
    QString title;
    QString message;
    bool aborted = false; // the action ended with the silent abort
};

// Runs action and answers the box it opens with the button of that caption.
inline BoxSeen AnswerBoxDuring(const std::function<void()> &action, const QString &caption)
{
    BoxSeen seen;
    ModalAnswer answer([&](QWidget *box) {
        seen.title = box->windowTitle();
        seen.message = BoxMessage(box);
        ClickButton(box, caption);
    });
    try {
        action();
    } catch (const SilentAbort &) {
        seen.aborted = true;
    }
    seen.opened = answer.answered();
    return seen;
}

// Runs action and answers the boxes it opens with the buttons of those captions, in turn; what
// they showed. A box beyond the answers is left to ModalAnswer, which rejects it.
inline QStringList AnswerBoxesDuring(const std::function<void()> &action, QStringList answers)
{
    QStringList shown;
    ModalAnswer answer([&](QWidget *box) {
        shown << BoxMessage(box);
        if (!answers.isEmpty())
            ClickButton(box, answers.takeFirst());
    });
    try {
        action();
    } catch (const SilentAbort &) {
    }
    QApplication::processEvents();
    return shown;
}
