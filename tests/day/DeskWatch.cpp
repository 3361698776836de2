/*
 * Records every top-level dialog the application shows, and lets one desk wait for another desk's
 * work. BoxLog filters every event of the application but only reads Show events of window
 * dialogs, logging those whose message is not empty; it never stops an event. RefreshUntilShown
 * alternates ShowsText and RefreshScreen with a pause between them until the text appears or the
 * deadline passes.
 */
#include "tests/day/DeskWatch.h"

#include "tests/support/ModalBoxes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QTest>

#include <stdexcept>

namespace {

// Long enough for a whole day's steps on another desk.
constexpr int WaitForOtherDeskMs = 60000;
constexpr int PauseBetweenRefreshesMs = 250;

} // namespace

BoxLog::BoxLog()
{
    qApp->installEventFilter(this);
}

BoxLog::~BoxLog()
{
    qApp->removeEventFilter(this);
}

bool BoxLog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        // Dialogs embedded in a screen are skipped; a box shown again is logged again.
        if (dialog && dialog->isWindow()) {
            if (const QString text = BoxMessage(dialog); !text.isEmpty())
                m_seen << dialog->windowTitle() + QStringLiteral(": ") + text;
        }
    }
    // Returning false lets each event go on to its target unchanged.
    return false;
}

bool TellsOfABusyDatabase(const QString &boxText)
{
    return boxText.contains(QLatin1String("busy"), Qt::CaseInsensitive)
           || boxText.contains(QLatin1String("locked"), Qt::CaseInsensitive);
}

bool ShowsText(const QWidget *screen, const QString &text)
{
    for (const QAbstractItemView *view : screen->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        if (!model)
            continue;
        // Only top-level rows are read: the index has no parent, so children in a tree are not
        // searched.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // The whole trimmed cell must equal the text, so " Ahmed Salem " matches "Ahmed
                // Salem", but "Ahmed Salem 2" does not.
                if (model->index(row, column).data().toString().trimmed() == text)
                    return true;
            }
        }
    }
    return false;
}

bool RefreshScreen(QWidget *screen)
{
    auto *refresh = screen->findChild<QAbstractButton *>(QStringLiteral("btnRefresh"));
    if (!refresh || !refresh->isEnabled())
        return false;
    if (refresh->isVisible()) {
        refresh->click();
    } else {
        // The order lists keep their tool bar hidden: F6 refreshes them.
        screen->activateWindow();
        screen->setFocus();
        QTest::keyClick(screen, Qt::Key_F6);
    }
    // Lets the refresh's queued work run, so the next ShowsText sees the refreshed rows.
    QApplication::processEvents();
    return true;
}

void RefreshUntilShown(QWidget *screen, const QString &text)
{
    const QDeadlineTimer deadline(WaitForOtherDeskMs);
    while (!ShowsText(screen, text)) {
        if (deadline.hasExpired())
            throw std::runtime_error("\"" + text.toStdString() + "\" did not appear in "
                                     + screen->objectName().toStdString() + " within a minute");
        // The other desk works meanwhile; this one waits as a user would before refreshing again.
        QTest::qWait(PauseBetweenRefreshesMs);
        if (!RefreshScreen(screen))
            throw std::runtime_error(screen->objectName().toStdString() + " has no refresh button to wait with");
    }
}
