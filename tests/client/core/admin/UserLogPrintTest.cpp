/*
 * Tests printing the user log through its preview. The fixture adds two log entries for the clerk
 * and shows a 1024 x 768 main window. openLog sets the application's layout direction, builds the
 * screen over that window, lifts both date bounds and searches, so both entries are listed. The
 * first test prints in each direction to a PDF and reads the text back; the second leaves the
 * template absent and checks the message box instead of a preview. TearDown puts the direction
 * back to left-to-right, since it is application-wide.
 */
#include "client/core/admin/User_Log.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPrinter>
#include <QScreen>
#include <QTest>

namespace {

// The user log printed the way a person prints it: the screen opened over a main window of
// 1024 x 768, every entry listed, a click on Print.
class UserLogPrint : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The hours 9 and 14 check that times print with their seconds and without a leading zero,
        // and the apostrophe checks that a remark prints as it was stored.
        for (const auto &[date, time, remark] : {std::tuple{20240105, 93000, "January 5"}, std::tuple{20240120, 141500, "It's January 20"}})
            exec("INSERT INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) VALUES (?, ?, ?, 1, ?)",
                 {date, time, ServedData::ClerkId, QString::fromUtf8(remark)});
        // The preview's geometry is compared with this window's, so the window must be sized and
        // exposed before any screen opens; the ASSERT ends the test when it is not.
        mainWindow.resize(1024, 768);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    }

    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    std::unique_ptr<TUserLog> openLog(Qt::LayoutDirection direction)
    {
        // The direction is set before the screen is built, because the expected dates, texts and
        // template name all follow the direction the screen starts in.
        QGuiApplication::setLayoutDirection(direction);
        auto screen = std::make_unique<TUserLog>(ServedData::ClerkId, &mainWindow);
        screen->show();
        // Zero on both bounds means no date limit, as the {0, 0} case of ThePeriodLimitsTheList
        // shows; without it the screen keeps its opening period of today and lists neither January
        // entry.
        screen->DateFrom = 0;
        screen->DateTo = 0;
        screen->btnSearchClick();
        return screen;
    }

    QMainWindow mainWindow;
};

TEST_F(UserLogPrint, PrintsFromTheReportsFolderThatTheBuildPutsBesideTheClient)
{
    // A client folder whose Reports is the one the build puts beside DravenorClient, where
    // scripts/run starts it; the screen's saved size and the log stay out of the build.
    TempFolder client;
    // QFile::link makes a symbolic link, so the templates are read from the build's folder while
    // everything else the client writes stays in the temporary one.
    ASSERT_TRUE(QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), client.filePath("Reports")));
    InitProgramPaths(client.filePath("DravenorClient"));
    TempFolder output;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool english = direction == Qt::LeftToRight;
        SCOPED_TRACE(english ? "English" : "Arabic");
        const std::unique_ptr<TUserLog> screen = openLog(direction);
        QTest::mouseClick(screen->btnPRint, Qt::LeftButton);
        auto *preview = screen->findChild<ReportPreview *>();
        ASSERT_NE(preview, nullptr) << "the preview opens";
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(preview->isWindow());
        // QRect's & is the intersection: the preview takes the part of the main window that lies
        // inside the screen's available area.
        EXPECT_EQ(preview->geometry(), mainWindow.geometry() & mainWindow.screen()->availableGeometry())
            << "it covers the main window";

        const QString pdf = output.filePath(english ? "en.pdf" : "ar.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(preview->printOn(printer));
        const QString printed = PdfText(pdf);
        // Dates in the setup's calendar of the interface language, times with their seconds.
        const QStringList dates = english ? QStringList{"20/01/2024", "05/01/2024"} : QStringList{"2024/01/20", "2024/01/05"};
        for (const QString &expected : dates + QStringList{"It's January 20", "14:15:00", "9:30:00"})
            EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << " in " << printed.toStdString();
        // The stored integer date must not reach the page; only its converted form may.
        EXPECT_FALSE(printed.contains("20240120")) << printed.toStdString();
        // The exported text is checked for the report's title, which follows the interface
        // language.
        ExportText(preview->report(), output.filePath("log.txt"));
        EXPECT_TRUE(QString::fromUtf8(output.read("log.txt")).contains(english ? "User Log" : "سجل مستخدم"));
    }
}

TEST_F(UserLogPrint, AMissingTemplateIsShownWithItsPathInTheInterfaceLanguage)
{
    TempFolder client;
    InitProgramPaths(client.filePath("DravenorClient"));
    // The English run looks for eUserLog.xml and the Arabic run for UserLog.xml, both under the
    // client's Reports folder, which this test never creates.
    const struct {
        Qt::LayoutDirection direction;
        QString message;
        const char *ok;
    } cases[] = {
        {Qt::LeftToRight, "Can't load report file.\n" + LeftToRightRun(client.filePath("Reports/eUserLog.xml")), "Ok"},
        {Qt::RightToLeft, "لم يمكن تحميل ملف التقرير.\n" + LeftToRightRun(client.filePath("Reports/UserLog.xml")), "موافق"},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<TUserLog> screen = openLog(c.direction);
        // AnswerBoxDuring clicks the button with that caption, so the caption itself is checked in
        // the interface language.
        const BoxSeen seen = AnswerBoxDuring([&] { QTest::mouseClick(screen->btnPRint, Qt::LeftButton); }, c.ok);
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(seen.message, c.message);
        EXPECT_EQ(screen->findChild<ReportPreview *>(), nullptr);
    }
    // After both runs the client's log names at least the Arabic run's template path.
    EXPECT_TRUE(client.read("DravenorClient.LOG").contains("Reports/UserLog.xml"));
}

} // namespace
