#include "tests/day/DayBackup.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/data/SettingsTable.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackupKey.h"
#include "server/maintenance/BackupSets.h"
#include "server/schema/LabFunctions.h"
#include "server/ui/GeneralOptions.h"
#include "server/ui/RestoreDataBase.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"
#include "tests/server/support/BackupOptionsAccess.h"
#include "tests/support/ModalBoxes.h"

#include <QFile>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

constexpr int BackupLastDateId = 5;

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// The server's windows in this process: the program paths of the server's folder (its ini file
// names the database, its key file sits beside it) and a connection of the server's kind on the
// database, as the tray menu has them. The paths before are restored at the end.
class AtTheServer
{
public:
    explicit AtTheServer(const ServerSite &site) : m_previousProgram(ProgramFolder() + ProgramName())
    {
        InitProgramPaths(site.program);
        conn.factory().addConnectionHook(registerLabFunctions);
        conn.Open(site.databasePath);
    }
    ~AtTheServer()
    {
        conn.Close();
        InitProgramPaths(m_previousProgram);
    }

    Tx11AdoConnection conn;
    SettingsTable table{conn};
    ServerSettingsAccess settings = BackupOptionsAccess(table);

private:
    QString m_previousProgram;
};

// The texts of the boxes the action opened; a question is answered Yes, any other box OK.
QStringList answerBoxesDuring(const std::function<void()> &action)
{
    QStringList shown;
    ModalAnswer answer([&](QWidget *box) {
        shown << BoxMessage(box);
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            message->accept();
            return;
        }
        for (const char *name : {"btnYes", "btnOk"}) {
            auto *button = box->findChild<QAbstractButton *>(QLatin1String(name));
            if (button && button->isVisible()) {
                button->click();
                return;
            }
        }
    });
    action();
    QApplication::processEvents();
    return shown;
}

QString monthFile(const DayLaboratory &lab)
{
    return lab.backupFolder() + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
}

int setsInMonthFile(const DayLaboratory &lab)
{
    if (!QFile::exists(monthFile(lab)))
        return 0;
    AtTheServer server(SiteOf(lab));
    return int(ReadBackupSets(monthFile(lab), BackupKey::load(BackupKeyFileName())).size());
}

int today()
{
    const QDate date = QDate::currentDate();
    return MakeIntDate(date.year(), date.month(), date.day());
}

// The server's start of the next morning. A test cannot wait for the calendar: the date of the
// last backup is set back one day while the server is stopped, so that its next start finds
// today's backup not made yet, as the next morning's start would.
void startTheNextMorning(DayLaboratory &lab)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const int dayBefore = MakeIntDate(yesterday.year(), yesterday.month(), yesterday.day());
    db::Connection(lab.databasePath())
        .execute(QStringLiteral("UPDATE Settings SET Setting_value = ?1 WHERE Setting_id = ?2"),
                 {QString::number(dayBefore), BackupLastDateId});
    const int setsBefore = setsInMonthFile(lab);
    if (!lab.server().start())
        throw failure(QStringLiteral("the server did not start the next morning: ") + lab.server().errorOutput());
    const int lastBackupDay =
        lab.stored(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?1"), {BackupLastDateId})
            .toInt();
    if (setsInMonthFile(lab) != setsBefore + 1 || lastBackupDay != today())
        throw failure(QStringLiteral("the next morning's start made no backup set:\n") + lab.server().logText());
}

void stopTheServer(DayLaboratory &lab)
{
    if (const int code = lab.server().stop(); code != 0)
        throw failure(QStringLiteral("the server ended with %1 when stopped").arg(code));
}

// A disk fault in the pages where the day's centres and user log begin: those tables can no
// longer be read, the rest of the database and its schema still can.
void damageTheDatabase(const QString &databasePath)
{
    QList<qint64> pages;
    qint64 pageSize = 0;
    {
        db::Connection database(databasePath);
        pageSize = database.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        db::Statement roots(database, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' "
                                                     "AND name IN ('Centers', 'secLog')"));
        while (roots.next())
            pages << roots.value(0).toLongLong();
    }
    QFile file(databasePath);
    if (pages.size() != 2 || !file.open(QIODevice::ReadWrite))
        throw failure(QStringLiteral("cannot open the database to damage it"));
    for (const qint64 page : pages) {
        file.seek((page - 1) * pageSize);
        file.write(QByteArray(int(pageSize), '\x5a'));
    }
    file.close();
    try {
        if (db::Connection(databasePath).scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok"))
            throw failure(QStringLiteral("the damaged database still passes its check"));
    } catch (const db::DbError &) {
        // Unreadable: damaged as meant.
    }
}

void restoreTheLastSet(const DayLaboratory &lab, const Workstation *shots)
{
    const QStringList boxes = RestoreTheMonthsLastSet(SiteOf(lab), QString(), [shots](QWidget *window) {
        if (shots)
            shots->shootDialog(QStringLiteral("09-restore-window"), window);
    });
    if (boxes.size() != 2)
        throw failure(QStringLiteral("the restore asked other questions: ") + boxes.join(QStringLiteral(" / ")));
}

} // namespace

ServerSite SiteOf(const ServerProcess &server, const QString &databasePath)
{
    QString program = server.iniPath();
    program.chop(int(qstrlen(".ini")));
    return {program, databasePath};
}

ServerSite SiteOf(const DayLaboratory &lab)
{
    return SiteOf(lab.server(), lab.databasePath());
}

void SwitchOnBackups(const ServerSite &site, const QString &folder, const std::function<void(QWidget *)> &shoot)
{
    AtTheServer server(site);
    bool switched = false;
    ModalAnswer answer([&](QWidget *box) {
        auto *window = qobject_cast<TBackupOptions *>(box);
        if (!window)
            return;
        if (!window->DoBackup->Checked())
            QTest::keyClick(window->DoBackup, Qt::Key_Space);
        window->BackupPath->setText(folder);
        // A year of monthly files.
        window->BackupCount->setText(QStringLiteral("12"));
        switched = window->DoBackup->Checked();
        if (shoot)
            shoot(window);
        window->btnOk->Click();
    });
    OpenBackupOptions(server.settings);
    if (!switched || server.conn.ReadSetting(3, false).toString() != QLatin1String("True")
        || server.conn.ReadSetting(4, QString()).toString() != folder || server.conn.ReadSetting(6, 0).toInt() != 12)
        throw failure(
            QStringLiteral("the backups were not switched on, into a year of files, in the server's options window"));
}

void SwitchOnBackups(const DayLaboratory &lab, const Workstation *shots)
{
    SwitchOnBackups(SiteOf(lab), lab.backupFolder(), [shots](QWidget *window) {
        if (shots)
            shots->shootDialog(QStringLiteral("08-backup-options"), window);
    });
}

namespace {

// The restore window of the server at the site; ended tells that it ended the server.
class RestoreWindow
{
public:
    explicit RestoreWindow(const ServerSite &site)
        : m_server(site),
          // The server is stopped: no session uses the database, which its container would
          // confirm. The window frees itself when it closes.
          m_window(new TRestoreDataBase(
              m_server.conn, [] { return true; }, [this] { ended = true; }))
    {
        m_window->show();
        QApplication::processEvents();
    }
    ~RestoreWindow() { delete m_window.data(); }

    // Lists the current month's sets of the folder (the window's own when empty) and chooses
    // the last set, as a user does.
    void chooseTheMonthsLastSet(const QString &folder)
    {
        if (!folder.isEmpty())
            m_window->BackupFolder->setText(folder);
        const QStringList boxes = answerBoxesDuring([&] { m_window->btnGetBackup->Click(); });
        const int sets = m_window->dsBackupContent->isActive() ? m_window->dsBackupContent->recordCount() : 0;
        if (!boxes.isEmpty() || sets == 0)
            throw failure(QStringLiteral("the restore window listed no sets: ") + boxes.join(QStringLiteral(" / ")));
        const QModelIndex last = m_window->G->QTableView::model()->index(sets - 1, 1);
        m_window->G->scrollTo(last);
        QTest::mouseClick(m_window->G->viewport(), Qt::LeftButton, {}, m_window->G->visualRect(last).center());
        if (m_window->dsBackupContent->recNo() != sets)
            throw failure(QStringLiteral("the last set could not be chosen in the list"));
    }

    TRestoreDataBase *window() const { return m_window; }
    bool ended = false;

private:
    AtTheServer m_server;
    QPointer<TRestoreDataBase> m_window;
};

} // namespace

QStringList RestoreTheMonthsLastSet(const ServerSite &site, const QString &folder,
                                    const std::function<void(QWidget *)> &shoot)
{
    RestoreWindow restore(site);
    restore.chooseTheMonthsLastSet(folder);
    if (shoot)
        shoot(restore.window());
    const QStringList boxes = answerBoxesDuring([&] { restore.window()->btnOk->Click(); });
    if (!restore.ended)
        throw failure(QStringLiteral("the restore did not end the server: ") + boxes.join(QStringLiteral(" / ")));
    return boxes;
}

void ShootTheRestoreWindow(const ServerSite &site, const QString &folder, bool arabic, const QString &name)
{
    QGuiApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    const auto english = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    RestoreWindow restore(site);
    restore.chooseTheMonthsLastSet(folder);
    SaveDayPicture(name, arabic, restore.window());
}

QString TablesSnapshot(const QString &databasePath)
{
    db::Connection database(databasePath);
    QStringList tables;
    db::Statement names(database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite%' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    QString text;
    for (const QString &table : tables) {
        db::Statement rows(database, QStringLiteral("SELECT * FROM [%1]").arg(table));
        QStringList lines;
        while (rows.next()) {
            QStringList columns;
            for (int column = 0; column < rows.columnCount(); ++column) {
                const QVariant value = rows.value(column);
                columns << (value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                    : value.toString());
            }
            lines << columns.join(QLatin1Char('|'));
        }
        lines.sort();
        text += QStringLiteral("# %1\n").arg(table) + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text;
}

QStringList SnapshotDifferences(const QString &before, const QString &after)
{
    // Each row as "table: columns", counted, so that a row stored twice or under another table
    // shows too.
    const auto rows = [](const QString &snapshot) {
        QHash<QString, int> counts;
        QString table;
        for (const QString &line : snapshot.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("# ")))
                table = line.mid(2);
            else
                ++counts[table + QStringLiteral(": ") + line];
        }
        return counts;
    };
    const QHash<QString, int> beforeRows = rows(before);
    const QHash<QString, int> afterRows = rows(after);
    QStringList differences;
    const auto collect = [&differences](const QHash<QString, int> &rows, const QHash<QString, int> &other,
                                        const QString &mark) {
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            for (int extra = other.value(row.key()); extra < row.value(); ++extra)
                differences << mark + row.key();
        }
    };
    collect(beforeRows, afterRows, QStringLiteral("- "));
    collect(afterRows, beforeRows, QStringLiteral("+ "));
    // A changed row shows as its two lines side by side.
    std::sort(differences.begin(), differences.end(), [](const QString &a, const QString &b) {
        return a.mid(2) < b.mid(2) || (a.mid(2) == b.mid(2) && a > b);
    });
    return differences;
}

void BackUpAndRestoreTheDay(DayLaboratory &lab, const Workstation *shots)
{
    const auto step = [](const char *name, const std::function<void()> &action) {
        try {
            action();
        } catch (const std::exception &error) {
            throw failure(QStringLiteral("%1: %2").arg(QLatin1String(name), QString::fromUtf8(error.what())));
        }
    };
    QString dayEnd;
    step("the day's end", [&] {
        stopTheServer(lab);
        dayEnd = TablesSnapshot(lab.databasePath());
    });
    step("the next morning", [&] {
        startTheNextMorning(lab);
        stopTheServer(lab);
    });
    step("the damage", [&] { damageTheDatabase(lab.databasePath()); });
    step("the restore", [&] { restoreTheLastSet(lab, shots); });
    // The restored database holds the date of the backup before this morning's: the start makes
    // today's set again and stores today, as the day's end held it.
    step("the start after the restore", [&] {
        if (!lab.server().start())
            throw failure(lab.server().errorOutput());
    });
    const QStringList differences = SnapshotDifferences(dayEnd, TablesSnapshot(lab.databasePath()));
    if (!differences.isEmpty())
        throw failure(QStringLiteral("rows differ from the day's end after the restore:\n")
                      + differences.join(QLatin1Char('\n')));
}
