/*
 * Covers shared UI routines: the localized message box, clearing the Temp folder, closing every
 * MDI screen, placing a screen into the main window, switching controls between editable and
 * read-only, and formatting times from the twelve-hour setting. AppDirection sets the
 * application's layout direction and restores left-to-right when it goes out of scope, even if an
 * expectation fails inside a loop.
 */
#include "foundation/common/SharedRoutines.h"

#include "foundation/common/SetupData.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/WinColor.h"
#include "platform/core/Errors.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class AppDirection
{
public:
    explicit AppDirection(Qt::LayoutDirection direction) { QGuiApplication::setLayoutDirection(direction); }
    ~AppDirection() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

// Only an exact-case match under right-to-left is replaced by its Arabic text; everything else is
// shown as given. In every case the box reports aborted, which marks the operation as ended.
TEST(ShowLocalizedMessage, KnownEnglishTextsShowInArabicRightToLeftAndTheOperationEnds)
{
    const struct {
        Qt::LayoutDirection direction;
        const char *text;
        const char *shown;
    } cases[] = {
        {Qt::RightToLeft, "Select directory", "اختيار مجلد"},
        {Qt::RightToLeft, "select directory", "select directory"},
        {Qt::RightToLeft, "You do not have permission to do this task", "ليس لديك الصلاحية لعمل هذه الوظيفة"},
        {Qt::RightToLeft, "Data Already used.It will not be deleted", "البيان مستخدم بالفعل . لن يتم حذف البيان"},
        {Qt::RightToLeft, "Some other text", "Some other text"},
        {Qt::LeftToRight, "Select directory", "Select directory"},
    };
    for (const auto &c : cases) {
        const AppDirection direction(c.direction);
        const QString ok = c.direction == Qt::RightToLeft ? "موافق" : "Ok";
        const BoxSeen box = AnswerBoxDuring([&] { ShowLocalizedMessage(QString::fromUtf8(c.text)); }, ok);
        EXPECT_EQ(box.message, QString::fromUtf8(c.shown)) << c.text;
        EXPECT_TRUE(box.aborted) << c.text;
    }
}

// ClearTempFolder creates Temp when it is missing. It removes plain files and both kinds of links,
// but keeps subfolders, hidden files and whatever a link points to.
TEST(ClearTempFolder, DeletesFilesAndLinksButKeepsFoldersHiddenFilesAndLinkTargets)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    InitProgramPaths(folder.filePath("DravenorClient"));
    const QString temp = folder.filePath("Temp");

    ClearTempFolder();
    EXPECT_TRUE(QDir(temp).exists()) << "created when missing";

    ASSERT_TRUE(QDir(temp).mkdir("sub"));
    folder.write("Temp/report.pdf", "pdf");
    folder.write("Temp/.hidden", "kept");
    folder.write("Temp/sub/inner.txt", "kept");
    folder.write("outside.txt", "kept");
    fs::create_symlink(folder.filePath("outside.txt").toStdString(), (temp + "/link.txt").toStdString());
    fs::create_directory_symlink(folder.filePath("Temp/sub").toStdString(), (temp + "/dirlink").toStdString());

    ClearTempFolder();
    // Hidden and System are included so that dot files and dangling links would be listed if they
    // were left behind.
    QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({".hidden", "sub"}));
    EXPECT_TRUE(QFile::exists(folder.filePath("Temp/sub/inner.txt")));
    EXPECT_TRUE(QFile::exists(folder.filePath("outside.txt")));
}

// Ignoring the close event is how a screen refuses to close.
class Screen : public QWidget
{
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
    }
};

TEST(CloseAllScreens, ClosesEveryScreenAndAnswersFalseWhenOneRefuses)
{
    EXPECT_TRUE(CloseAllScreens()) << "no main window, nothing to close";

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    QList<QPointer<QMdiSubWindow>> frames;
    QList<Screen *> screens;
    for (int i = 0; i < 3; ++i) {
        screens.append(new Screen);
        frames.append(area->addSubWindow(screens.last()));
        frames.last()->setAttribute(Qt::WA_DeleteOnClose);
    }
    main.show();
    screens[1]->refuse = true;

    // A refusal makes the result false, but the screens after the one that refused are still
    // closed. Their frames carry WA_DeleteOnClose and are deleted only when the posted deferred
    // deletes are run.
    EXPECT_FALSE(CloseAllScreens());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frames[0].isNull());
    EXPECT_FALSE(frames[1].isNull());
    EXPECT_TRUE(frames[2].isNull()) << "the screens after the one that refused still close";

    screens[1]->refuse = false;
    EXPECT_TRUE(CloseAllScreens());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// Without a main window the widget is shown as a window of its own. With one, it is wrapped in an
// MDI sub-window, in the order the screens were shown.
TEST(ShowScreen, PutsTheScreenIntoTheMainWindowAndGoesWithIt)
{
    auto *alone = new QWidget;
    alone->setAttribute(Qt::WA_DeleteOnClose);
    ShowScreen(alone);
    EXPECT_TRUE(alone->isVisible() && alone->isWindow()) << "without a main window it stands alone";
    alone->close();

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    auto *kept = new QWidget;
    auto *freed = new QWidget;
    freed->setAttribute(Qt::WA_DeleteOnClose);
    ShowScreen(kept);
    ShowScreen(freed);
    ASSERT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->subWindowList().first()->widget(), kept);

    const QPointer<QMdiSubWindow> freedFrame = area->subWindowList().last();
    // Closing the frame of a screen that is deleted on close removes the frame as well.
    freedFrame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(freedFrame.isNull()) << "a screen freed on close takes its frame";

    delete kept;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty()) << "a deleted screen leaves no empty frame";
}

// Turning editing off makes edits read-only, drops them to click focus and repaints their base
// colour, while they stay enabled. Other widgets are disabled instead. Turning editing on restores
// strong focus and a 0xFFFFFF base.
TEST(SetControlsEditable, EditsTurnReadOnlyAndOtherControlsDisabled)
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    auto *panel = new QWidget(&form);
    const auto base = [&] { return WinColor::fromQColor(edit->palette().color(QPalette::Base)); };

    SetControlsEditable({edit, panel}, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(base(), WinColor::toRgb(0xFF00000F));
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_TRUE(edit->isEnabled());

    SetControlsEditable({edit, panel}, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(base(), 0xFFFFFFu);
    EXPECT_TRUE(panel->isEnabled());
}

// The time is an hhmm integer, so 930 is 9:30. Twelve-hour output adds an Arabic morning or
// evening mark, and hour 0 shows as 12, as in 12:05. In 24-hour mode 2599 gives "0:00". The saved
// snapshot is published again at the end so that later tests see the original settings.
TEST(TimeToText, FollowsTheTwelveHourSetting)
{
    const auto saved = SetupData();
    const struct {
        bool twelveHours;
        int time;
        const char *text;
    } cases[] = {
        {true, 930, "9:30 ص"},  {true, 1545, "3:45 م"}, {true, 5, "12:05 ص"},
        {false, 1545, "15:45"}, {false, 0, "0:00"},     {false, 2599, "0:00"},
        {false, 905, "9:05"},
    };
    for (const auto &c : cases) {
        TAppSetupDataRec record = *saved;
        record.TimeAM_PM = c.twelveHours;
        PublishSetupData(record);
        EXPECT_EQ(TimeToText(c.time), QString::fromUtf8(c.text)) << c.time;
    }
    PublishSetupData(*saved);
}

} // namespace
