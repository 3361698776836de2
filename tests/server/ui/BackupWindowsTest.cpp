/*
 * Drives the server's backup windows through their widgets as a user would. It covers the progress
 * window's title and lifetime, the options dialog that reads and writes the backup settings
 * through the fixture's connection, and the restore window that lists a month's backup file and
 * restores a chosen set from it. Modal dialogs and message boxes are answered from inside their
 * own event loops, by a zero-delay timer in openOptions or by the ModalAnswer and AnswerBoxDuring
 * helpers, so each answer is armed before the call that opens the box. BackupFixture supplies the
 * database, the backup folder, the key and the stored settings, and each restore test works on a
 * window built in SetUp and deleted in TearDown.
 */
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/utils/IniFile.h"
#include "platform/dataset/DataSet.h"
#include "server/maintenance/BackupSets.h"
#include "server/ui/GeneralOptions.h"
#include "server/ui/ProgressBarForm.h"
#include "server/ui/RestoreDataBase.h"
#include "tests/server/maintenance/BackupFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/ScreenGeometry.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gathers the TProgressBarForm windows among the top-level widgets, shown or not, so a test can
// tell whether the progress window exists at all; qobject_cast gives null for any other widget,
// which is skipped.
QList<TProgressBarForm *> progressWindows()
{
    QList<TProgressBarForm *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TProgressBarForm *>(widget))
            found.append(form);
    return found;
}

TEST(ProgressWindowTest, ShowsThePercentBehindTheStemAndClosesOnEveryWayOut)
{
    {
        // A range of 0 to 4 with a stem in each language; in this run the title is built from the
        // second stem, whose trailing space stays before the bracketed percent.
        ProgressWindow progress(0, 4, QStringLiteral("انتظر "), QStringLiteral("Please wait "));
        ASSERT_EQ(progressWindows().size(), 1);
        TProgressBarForm *form = progressWindows().first();
        EXPECT_TRUE(form->isVisible());
        // One step of four: 1 of 4 gives 25%; the three more steps below reach 4 of 4, the top of
        // the range, and so 100%.
        progress.IncreaseProgressBar(1);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Please wait [25%]"));
        progress.IncreaseProgressBar(3);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Please wait [100%]"));
    }
    // Leaving the scope must take the window away with the ProgressWindow, so that none is left
    // among the top-level widgets.
    EXPECT_TRUE(progressWindows().isEmpty());
}

class BackupOptionsTest : public ::testing::Test, public BackupFixture
{
protected:
    // Every options test starts with backup off, the fixture's folder, a count of 7 and a last
    // date stored, so the window has known values to show and setting 5 has a value to keep.
    void SetUp() override { setOptions(false, backupPath(), 7, 20260101); }

    // The window as the tray menu opens it; answer runs while it is shown.
    void openOptions(const std::function<void(TBackupOptions *)> &answer)
    {
        bool shown = false;
        // The zero-delay timer fires only once OpenBackupOptions has entered the dialog's modal
        // loop, so the window is visible by then; answer acts on it and, if it left the window
        // open, reject ends the loop so that OpenBackupOptions returns.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<TBackupOptions *>(widget); window && window->isVisible()) {
                    shown = true;
                    answer(window);
                    if (window->isVisible())
                        window->reject();
                }
        });
        OpenBackupOptions(settings);
        // Stays false when no visible TBackupOptions was found while the call ran, so a window
        // that never opened modally fails the test instead of passing silently.
        EXPECT_TRUE(shown);
    }
};

TEST_F(BackupOptionsTest, ShowsTheSavedOptionsAndSavesTheEditedOnesButNotTheLastDate)
{
    openOptions([&](TBackupOptions *window) {
        EXPECT_FALSE(window->DoBackup->Checked());
        EXPECT_FALSE(window->PathPanel->isEnabled());
        EXPECT_EQ(window->BackupPath->text(), backupPath());
        EXPECT_EQ(window->BackupCount->text(), QStringLiteral("7"));
        window->DoBackup->setChecked(true);
        // Checking DoBackup enables the path panel at once, before any OK.
        EXPECT_TRUE(window->PathPanel->isEnabled());
        window->BackupPath->setText(QStringLiteral("/srv/copies"));
        window->BackupCount->setText(QStringLiteral("4"));
        // Enter clicks OK.
        window->BackupCount->setFocus();
        // Return in the count field triggers the dialog's default button, OK, which saves the
        // fields and closes the window.
        QTest::keyClick(window->BackupCount, Qt::Key_Return);
    });
    // Setting 3 is stored as the text True rather than as a boolean value.
    EXPECT_EQ(conn.ReadSetting(3, false).toString(), QStringLiteral("True"));
    EXPECT_EQ(conn.ReadSetting(4, QString()).toString(), QStringLiteral("/srv/copies"));
    EXPECT_EQ(conn.ReadSetting(6, 0).toInt(), 4);
    // Setting 5 keeps the value SetUp stored: OK writes the edited fields but leaves the last date
    // untouched.
    EXPECT_EQ(conn.ReadSetting(5, 0).toInt(), 20260101);
}

TEST_F(BackupOptionsTest, OpensShowingItsBackupPage)
{
    openOptions([&](TBackupOptions *window) {
        EXPECT_TRUE(window->DoBackup->isVisible());
        EXPECT_TRUE(window->BackupPath->isVisible());
    });
}

// The Backup path field stands inside its group with its "..." button in sight, and it covers no
// caption, in either direction; a path as long as the guide's fits whole.
TEST_F(BackupOptionsTest, EveryFieldCaptionAndButtonIsWholeInBothDirections)
{
    // Both directions are tried in turn through the application-wide layout direction, which the
    // window takes on when it opens.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QGuiApplication::setLayoutDirection(direction);
        openOptions([&](TBackupOptions *window) {
            ASSERT_EQ(window->layoutDirection(), direction);
            window->DoBackup->setChecked(true);
            // A path as long as the guide's; with DoBackup checked the path panel is enabled, so
            // its field and button are laid out for the checks below.
            window->BackupPath->setText(QStringLiteral("/srv/lab_day_backup-MJnvJz/BackUp/"));
            EXPECT_EQ(WindowFaults(window), QStringList());
            EXPECT_EQ(ClippedTexts(window), QStringList());
            EXPECT_TRUE(window->BackupPath->button()->isVisible());
        });
    }
    // Puts the application back to left to right so later tests don't open their windows mirrored.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(BackupOptionsTest, CancelChangesNothingAndACountThatIsNoNumberIsZero)
{
    openOptions([&](TBackupOptions *window) {
        window->BackupPath->setText(QStringLiteral("/elsewhere/"));
        window->BackupPath->setFocus();
        // Escape rejects the dialog, so the changed path is never written.
        QTest::keyClick(window->BackupPath, Qt::Key_Escape);
    });
    EXPECT_EQ(conn.ReadSetting(4, QString()).toString(), backupPath());

    openOptions([&](TBackupOptions *window) {
        window->BackupCount->setText(QString());
        // An empty count is no number and is saved as 0; reading with a default of -1 tells a
        // stored 0 apart from a missing setting.
        window->btnOk->Click();
    });
    EXPECT_EQ(conn.ReadSetting(6, -1).toInt(), 0);
}

class RestoreWindowTest : public ::testing::Test, public BackupFixture
{
protected:
    void SetUp() override
    {
        // Backup on, the fixture's folder and a count of 3; the ini names the live database, which
        // is the file a restore replaces.
        setOptions(true, backupPath(), 3);
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), databasePath());
        // The first callback decides whether the file swap may happen (maySwap), the second counts
        // the requests to end the server (terminated).
        window = new TRestoreDataBase(conn, [this] { return maySwap; }, [this] { ++terminated; });
        window->show();
    }
    // window is a QPointer, so data() is null, and the delete does nothing, if the window has
    // already been destroyed.
    void TearDown() override { delete window.data(); }

    // For example, yearMonth "06" gives the backup folder followed by 06.bak.
    QString file(const QString &yearMonth) const { return backupPath() + yearMonth + QStringLiteral(".bak"); }

    void appendSet(const QString &yearMonth, BackupSetType type)
    {
        // Every set gets the same time stamp and key; only the file and the type, full or
        // differential, differ between calls.
        AppendBackupSet(*conn.connection(), file(yearMonth), type, databasePath(), At(2026, 6, 1), key());
    }

    // Lists the month; the box it showed, if any.
    BoxSeen list(const QString &month, const QString &year)
    {
        window->cbMonth->setCurrentText(month);
        window->TextYear->setText(year);
        // The box, if any, is answered OK so that a refusal doesn't block the test in its modal
        // loop.
        return AnswerBoxDuring([&] { window->btnGetBackup->Click(); }, QStringLiteral("OK"));
    }

    int listedRows() const
    {
        // An inactive dataset means nothing was listed, which counts as zero rows.
        return window->dsBackupContent->isActive() ? window->dsBackupContent->recordCount() : 0;
    }

    // Runs the action, answering each box Yes, or OK where it asks nothing; the boxes' messages.
    static QStringList answeringYes(const std::function<void()> &action)
    {
        QStringList messages;
        // Yes is tried first; a box without a Yes button, such as a plain notice, gets OK.
        ModalAnswer answer([&](QWidget *box) {
            messages.append(BoxMessage(box));
            if (!ClickButton(box, QStringLiteral("Yes")))
                ClickButton(box, QStringLiteral("OK"));
        });
        action();
        return messages;
    }

    QPointer<TRestoreDataBase> window;
    bool maySwap = true;
    int terminated = 0;
};

TEST_F(RestoreWindowTest, OpensOnTheCurrentMonth)
{
    // QString::number gives the month without a leading zero, as the month box shows it.
    EXPECT_EQ(window->cbMonth->currentText(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(window->TextYear->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Restore Database"));
}

TEST_F(RestoreWindowTest, EveryControlIsWholeAndInSightAtItsOpeningAndSmallestSize)
{
    // A longer folder scrolls inside its field; this one fits.
    window->BackupFolder->setText(QStringLiteral("/srv/Lab/BackUp/"));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        window->setLayoutDirection(direction);
        // The opening size and the smallest size the window allows, in each direction: four
        // layouts checked in all.
        for (const QSize size : {QSize(480, 340), window->minimumSize()}) {
            window->resize(size);
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3")
                             .arg(direction == Qt::RightToLeft ? "right to left" : "left to right")
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            EXPECT_EQ(WindowFaults(window), QStringList());
            EXPECT_EQ(ClippedTexts(window), QStringList());
        }
    }
}

TEST_F(RestoreWindowTest, ListingChecksMonthYearAndFile)
{
    // Two files: one named by year and month, one by the month alone for the case with no year.
    appendSet(QStringLiteral("202606"), BackupSetType::Full);
    appendSet(QStringLiteral("06"), BackupSetType::Full);
    struct Case {
        const char *month;
        const char *year;
        const char *message; // empty when the month is listed
        int rows;
    };
    // Month and year are checked before any file is looked for, each with its own message; a month
    // of 13 passes the number check but finds no file.
    const Case cases[] = {
        {"", "2026", "Invalid month number.", 0},
        {"x", "2026", "Invalid month number.", 0},
        {"6", "1899", "Invalide Year Number.", 0}, // the backups' years are Gregorian
        {"6", "2100", "Invalide Year Number.", 0},
        {"6", "20x6", "Invalide Year Number.", 0},
        {"6", "1900", "No backup files at this date.", 0},
        {"13", "2026", "No backup files at this date.", 0},
        {"6", "2026", "", 1},
        {"6", "", "", 1}, // no year: the file "06.bak"
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(std::string(entry.month) + "/" + entry.year);
        const BoxSeen seen = list(QLatin1String(entry.month), QLatin1String(entry.year));
        EXPECT_EQ(seen.message, QLatin1String(entry.message));
        EXPECT_EQ(listedRows(), entry.rows);
    }

    // A file that exists but holds no backup is refused by its name, and the list is left empty.
    folder.write(QStringLiteral("BackUp/202605.bak"), "junk");
    const BoxSeen seen = list(QStringLiteral("5"), QStringLiteral("2026"));
    EXPECT_TRUE(seen.message.endsWith(QStringLiteral("202605.bak is not a backup file of this system.")))
        << seen.message.toStdString();
    EXPECT_EQ(listedRows(), 0);
}

TEST_F(RestoreWindowTest, EnterListsAndNeverRestoresOkOnAnEmptyListDoesNothing)
{
    appendSet(QStringLiteral("202606"), BackupSetType::Full);
    appendSet(QStringLiteral("202606"), BackupSetType::Differential);
    // OK with nothing listed opens no box, not even the confirmation.
    BoxSeen seen = AnswerBoxDuring([&] { window->btnOk->Click(); }, QStringLiteral("Yes"));
    EXPECT_FALSE(seen.opened);

    window->cbMonth->setCurrentText(QStringLiteral("6"));
    window->TextYear->setText(QStringLiteral("2026"));
    window->TextYear->setFocus();
    // Return in the year field lists the month without asking anything, so a box answered No would
    // show up as opened.
    seen = AnswerBoxDuring([&] { QTest::keyClick(window->TextYear, Qt::Key_Return); }, QStringLiteral("No"));
    EXPECT_FALSE(seen.opened);
    // One row per set in the file, the full set and its differential.
    EXPECT_EQ(listedRows(), 2);
    EXPECT_EQ(window->G->Columns().Items(0)->Title().Caption(), QStringLiteral("Backup #"));
    EXPECT_EQ(window->G->Columns().Items(1)->Title().Caption(), QStringLiteral("Backup Date"));
}

TEST_F(RestoreWindowTest, RestoresTheChosenSetOfTheListedFileThenEndsTheServer)
{
    // change(n) alters the live data between sets, so each set holds a different state of the
    // database.
    change(1);
    appendSet(QStringLiteral("202606"), BackupSetType::Full);
    change(2);
    // june2 is the state saved in the first differential set, the second in the file.
    const QString june2 = contents();
    appendSet(QStringLiteral("202606"), BackupSetType::Differential);
    change(3);
    appendSet(QStringLiteral("202606"), BackupSetType::Differential);
    change(4);
    appendSet(QStringLiteral("202607"), BackupSetType::Full);
    appendSet(QStringLiteral("202607"), BackupSetType::Differential);
    change(5);

    ASSERT_FALSE(list(QStringLiteral("6"), QStringLiteral("2026")).opened);
    // Record 2 is that first differential set, so restoring it must give back june2.
    window->dsBackupContent->setRecNo(2);
    // The month changes after listing: the listed file is the one restored.
    window->cbMonth->setCurrentText(QStringLiteral("7"));
    // Two boxes are expected: the confirmation, answered Yes, and the notice that the connection
    // closes; then the server is ended exactly once.
    const QStringList messages = answeringYes([&] { window->btnOk->Click(); });
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("You will restore the current DB with this DB.")));
    EXPECT_EQ(messages[1], QStringLiteral("Current connection will be closed to restore database"));
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(conn.Connected());
    // The restore left the connection closed; reopening reads the restored file.
    conn.Open(databasePath());
    EXPECT_EQ(contents(), june2);
}

// The ini file may name the database relative to the program's folder, as the start takes it: the
// restore replaces that file, whatever the working folder.
TEST_F(RestoreWindowTest, ADatabaseNamedRelativeToTheProgramsFolderIsRestored)
{
    // The working folder must differ from the fixture's, or a relative name would resolve to the
    // right file by chance.
    ASSERT_NE(QDir::currentPath(), folder.path());
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), QStringLiteral("Dravenor.db"));
    appendSet(QStringLiteral("202606"), BackupSetType::Full);
    const QString backedUp = contents();
    change(1);

    ASSERT_FALSE(list(QStringLiteral("6"), QStringLiteral("2026")).opened);
    const QStringList messages = answeringYes([&] { window->btnOk->Click(); });
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("Current connection will be closed to restore database"));
    EXPECT_EQ(terminated, 1);
    conn.Open(databasePath());
    EXPECT_EQ(contents(), backedUp);
}

// A file cut inside its last set lists that set in its place with why it cannot be restored,
// and choosing it restores nothing.
TEST_F(RestoreWindowTest, ASetThatCannotBeRestoredIsListedWithWhy)
{
    appendSet(QStringLiteral("202606"), BackupSetType::Full);
    change(1);
    appendSet(QStringLiteral("202606"), BackupSetType::Differential);
    const QString live = contents();
    const QByteArray whole = folder.read(QStringLiteral("BackUp/202606.bak"));
    // Dropping the last 100 bytes cuts the file inside its second set and leaves the first whole.
    folder.write(QStringLiteral("BackUp/202606.bak"), whole.left(whole.size() - 100));

    ASSERT_FALSE(list(QStringLiteral("6"), QStringLiteral("2026")).opened);
    ASSERT_EQ(listedRows(), 2);
    window->dsBackupContent->setRecNo(2);
    // Position is the set's place in the file, counted from 1.
    EXPECT_EQ(window->dsBackupContent->fieldByName(QStringLiteral("Position")).value().toInt(), 2);
    const QString note = window->dsBackupContent->fieldByName(QStringLiteral("Note")).asString();
    EXPECT_EQ(note, QStringLiteral("damaged or missing: the file ends inside it"));
    // OK on the damaged set only shows its note: there is no confirmation, no swap and no end of
    // the server.
    const BoxSeen seen = AnswerBoxDuring([&] { window->btnOk->Click(); }, QStringLiteral("OK"));
    EXPECT_TRUE(seen.message.contains(note)) << seen.message.toStdString();
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(contents(), live);
    window->dsBackupContent->setRecNo(1);
    EXPECT_EQ(window->dsBackupContent->fieldByName(QStringLiteral("Note")).asString(), QString());
}

TEST_F(RestoreWindowTest, AFailedRestoreSaysWhyAndKeepsTheWindowAndTheDatabase)
{
    appendSet(QStringLiteral("202606"), BackupSetType::Full);
    change(1);
    const QString live = contents();
    ASSERT_FALSE(list(QStringLiteral("6"), QStringLiteral("2026")).opened);
    // The swap callback now refuses, so the restore fails after the confirmation.
    maySwap = false;
    // A double click on the list runs OK.
    const QRect row = window->G->visualRect(window->G->QTableView::model()->index(0, 1));
    const QStringList messages =
        answeringYes([&] { QTest::mouseDClick(window->G->viewport(), Qt::LeftButton, {}, row.center()); });
    ASSERT_EQ(messages.size(), 2);
    // The second box gives the failure, with its reason after a newline; the server isn't ended
    // and the window stays open over an untouched database.
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Restore Failed\n"))) << messages[1].toStdString();
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(contents(), live);
}

// A new installation restores an earlier server's backups: the window lists the folder it is
// given, not only the server's own, and a set of another database than the live one is restored
// only when the user confirms that it takes the live database's place.
TEST_F(RestoreWindowTest, AnotherFoldersSetOfAnotherDatabaseIsRestoredOnlyWhenConfirmed)
{
    // The folder field starts with the server's own backup folder before it is changed below.
    EXPECT_EQ(window->BackupFolder->text(), backupPath()) << "the server's own folder first";
    const QString elsewhere = folder.filePath(QStringLiteral("Brought/"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    {
        db::Connection other(MakeOtherDatabase(folder, QStringLiteral("Other.db")));
        // This table exists only in the other database, so it shows afterwards which database took
        // the live one's place.
        other.execute(QStringLiteral("CREATE TABLE Brought (Id Integer PRIMARY KEY)"));
        AppendBackupSet(other, elsewhere + QStringLiteral("202606.bak"), BackupSetType::Full,
                        QStringLiteral("/old/Lab.db"), At(2026, 6, 1), key());
    }
    const QString live = contents();
    window->BackupFolder->setText(elsewhere);
    ASSERT_FALSE(list(QStringLiteral("6"), QStringLiteral("2026")).opened);
    ASSERT_EQ(listedRows(), 1);

    // First No, then Yes: the first box, the confirmation, always gets Yes, and the second, the
    // question about the other database, gets the round's answer.
    for (const char *answer : {"No", "Yes"}) {
        QStringList messages;
        ModalAnswer reply([&](QWidget *box) {
            messages.append(BoxMessage(box));
            const bool last = messages.size() == 2;
            if (!ClickButton(box, last ? QLatin1String(answer) : QStringLiteral("Yes")))
                ClickButton(box, QStringLiteral("OK"));
        });
        window->btnOk->Click();
        ASSERT_GE(messages.size(), 2);
        EXPECT_EQ(messages[1], QStringLiteral("This backup is of another database (/old/Lab.db); it will take the "
                                              "place of the current database. Are you sure?"));
        // No stops at the question: no further box, no end of the server and the live data
        // untouched.
        if (QLatin1String(answer) == QLatin1String("No")) {
            EXPECT_EQ(messages.size(), 2);
            EXPECT_EQ(terminated, 0);
            EXPECT_EQ(contents(), live);
        }
    }
    // Only the Yes round ended the server.
    EXPECT_EQ(terminated, 1);
    conn.Open(databasePath());
    EXPECT_EQ(
        conn.connection()->scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'Brought'")).toInt(),
        1)
        << "the other database took the live one's place";
}

} // namespace
