/*
 * Builds the server's hidden main window around its tray icon: the constructor makes the bilingual
 * strings, the menu and the tray, and ties each schedule check to TellDatabaseDamage. Each menu
 * entry reaches Button_Click through MenuItem, and Button_Click picks the action by the entry's
 * object name. Shutting down goes through closeEvent, which asks first and then emits ShutDown. A
 * restore pauses the schedule's timer, then either ends the server the same way or resumes serving
 * the old database.
 */
#include "server/ui/Server_Main_Form.h"

#include "foundation/common/AppAbout.h"
#include "foundation/common/DatabaseDamageNotice.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11SystemTray.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "server/data/DatabaseDamage.h"
#include "server/remote/TMethodAdmin.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerSchedule.h"
#include "server/startup/ServerSettings.h"
#include "server/startup/TDM.h"
#include "server/startup/TServerContainer.h"
#include "server/ui/DatabaseDamageWindow.h"
#include "server/ui/GeneralOptions.h"
#include "server/ui/RestoreDataBase.h"

#include <QCloseEvent>
#include <QMenu>
#include <QTimer>

namespace {

// Key of the shut-down question's text in Fx's string table; FormCloseQuery reads it back through
// GetBiString.
constexpr int MsgShutDown = 1;

} // namespace

TServerMainForm::TServerMainForm(TDM &dm, TServerContainer &container, ServerSchedule &schedule, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_container(container), m_schedule(schedule)
{
    setObjectName(QStringLiteral("ServerMainForm"));
    setWindowTitle(QStringLiteral("Dravenor Server"));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter);
    Fx->SetLanguage(Qt::LeftToRight);
    Fx->BiStrings().SetItems(
        {{MsgShutDown, QStringLiteral("Attempt to shut down "), QStringLiteral("سيتم إنهاء العمل ببرنامج ")}});

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("Menu"));
    MenuItem("mShutDown", QStringLiteral("Shut down"));
    m_menu->addSeparator();
    MenuItem("mBackupOptions", QStringLiteral("General Options"));
    MenuItem("mRestoreDB", QStringLiteral("Restore Database"));
    MenuItem("mAbout", QStringLiteral("About ..."));
    // Each row ties a menu entry's object name to its Arabic and English captions, so the names
    // here must match the ones MenuItem set.
    Fx->BiMenuItems().SetItems({
        {nullptr, QStringLiteral("mShutDown"), QStringLiteral("إنهاء"), QStringLiteral("Shut down")},
        {nullptr, QStringLiteral("mBackupOptions"), QStringLiteral("خيارات عامة "), QStringLiteral("General Options")},
        {nullptr, QStringLiteral("mRestoreDB"), QStringLiteral("استعادة قاعدة البيانات "),
         QStringLiteral("Restore Database")},
        {nullptr, QStringLiteral("mAbout"), QStringLiteral("معلومات ..."), QStringLiteral("About ...")},
    });

    m_sysTray = new Tx11SystemTray(this);
    m_sysTray->setObjectName(QStringLiteral("SysTray"));
    m_sysTray->setPopupMenu(m_menu);
    // Without a tray the server still runs, but this window then offers no menu; the log line is
    // the only trace of that.
    if (!m_sysTray->hasIcon())
        ServerLogLine(QStringLiteral("No system tray is available; the server serves on without its icon and menu."));

    ConnectGuarded(&m_schedule, &ServerSchedule::Checked, this, &TServerMainForm::TellDatabaseDamage);
    // Called last, once every string and menu entry is in place.
    Fx->Loaded();
}

// Button_Click compares the object name set here, and the lambda captures the action so that
// Button_Click receives it as its sender.
QAction *TServerMainForm::MenuItem(const char *name, const QString &english)
{
    QAction *item = m_menu->addAction(english);
    item->setObjectName(QString::fromLatin1(name));
    ConnectGuarded(item, &QAction::triggered, this, [this, item] { Button_Click(item); });
    return item;
}

// A name that matches none of the four branches does nothing.
void TServerMainForm::Button_Click(QObject *sender)
{
    const QString item = sender->objectName();
    if (item == QLatin1String("mShutDown")) {
        // close() runs closeEvent, so the shut-down question is still asked.
        close();
    } else if (item == QLatin1String("mAbout")) {
        QString version;
        ReadDatabaseVersion(m_dm.Conn, version);
        (new TAppAbout(version))->exec();
    } else if (item == QLatin1String("mRestoreDB")) {
        RestoreDatabase();
    } else if (item == QLatin1String("mBackupOptions")) {
        OpenBackupOptions(ServerSettingsOf(m_dm.Conn));
    }
}

void TServerMainForm::RestoreDatabase()
{
    // No backup check may write a set of the database while it is being replaced.
    m_schedule.Timer1()->stop();
    bool restored = false;
    // OpenRestoreDatabase gets two callbacks. The first asks the container whether the database
    // may be replaced now. The second runs when the restore has succeeded, and it ends the server
    // through ShutDown.
    OpenRestoreDatabase(m_dm.Conn, [this] { return m_container.MaySwapDatabase(); },
                        [this, &restored] {
                            restored = true;
                            emit ShutDown();
                        });
    // After a restore the timer is left stopped, as the server is ending.
    if (restored) {
        ServerLogLine(QStringLiteral("The database was restored from a backup set; the server ends."));
        return;
    }
    // A restore that failed after the sessions were closed leaves the old database: serve it.
    m_container.Resume();
    m_schedule.Timer1()->start();
}

TDatabaseDamageWindow *TServerMainForm::DamageWindow() const
{
    return m_damageWindow;
}

void TServerMainForm::TellDatabaseDamage()
{
    const std::optional<DatabaseDamage> damage = FoundDatabaseDamage();
    // Both tips are set on every check and emptied once the damage is gone, so the icon never
    // keeps an old warning.
    m_sysTray->setHint_e(damage ? QStringLiteral("Dravenor Server: ") + DatabaseDamageTitle(false) : QString());
    m_sysTray->setHint_a(damage ? DatabaseDamageTitle(true) : QString());
    if (!damage) {
        // Clearing the date lets damage that comes back later on the same day be told at once.
        m_damageToldOn = QDate();
        if (m_damageWindow)
            m_damageWindow->close();
        return;
    }
    const QDate today = QDate::currentDate();
    // At most once a day: damage found at 09:00 opens the window, a check at 15:00 on the same
    // date returns here, and the first check on the next date shows it again.
    if (m_damageToldOn == today)
        return;
    m_damageToldOn = today;
    // The QPointer reads null once the window is destroyed, so a new one is made; otherwise the
    // same window is filled again and brought to the front.
    if (!m_damageWindow)
        m_damageWindow = new TDatabaseDamageWindow(this);
    m_damageWindow->Tell(*damage);
    m_damageWindow->show();
    m_damageWindow->raise();
    m_damageWindow->activateWindow();
}

bool TServerMainForm::FormCloseQuery()
{
    // Joins the stored shut-down text with the product name into one question.
    return Sure(Fx->GetBiString(MsgShutDown) + QStringLiteral(" ") + QStringLiteral("Dravenor System"), false);
}

void TServerMainForm::closeEvent(QCloseEvent *event)
{
    bool canClose = false;
    // canClose starts false, so the window closes only when FormCloseQuery has returned true.
    Guarded([&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    // Emitted only after the event is accepted, so a refused question never starts the shut-down.
    emit ShutDown();
}
