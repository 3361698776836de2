/*
 * Checks LoadReport, which finds a template by base name in the Reports folder beside the program
 * path. It chooses between the English "_e" twin and the base file by a language code or by the
 * layout direction. When loading fails it shows a box naming the full path, and it fills report
 * variables from the published firm setup and from caller-given name and value lists. The fixture
 * points the program paths into a temp folder and resets the layout direction and the setup data
 * around each test, because both are global and would otherwise leak from one test into the next.
 * The last tests export the sample to PDF in both languages and open a preview window.
 */
#include "foundation/common/ReportLoading.h"

#include "foundation/common/AmountInWords.h"
#include "foundation/common/SetupData.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// A client folder whose Reports folder holds the named copies of the sample templates.
class ReportsFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Reports folder and the .LOG file are both looked up beside this program path, as
        // reports() and log() show.
        InitProgramPaths(m_folder.filePath("DravenorClient"));
        QDir(m_folder.path()).mkpath("Reports");
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        // Setup data is process-wide, so publishing a default record clears firm texts that an
        // earlier test left behind.
        PublishSetupData(TAppSetupDataRec());
    }

    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        PublishSetupData(TAppSetupDataRec());
    }

    // ASSERT_TRUE inside a void helper only leaves the helper when the copy fails; the calling
    // test goes on running.
    void ship(const QString &sample, const QString &as) const
    {
        ASSERT_TRUE(QFile::copy(SampleTemplate(sample), m_folder.filePath("Reports/" + as)));
    }

    QString reports() const { return m_folder.filePath("Reports/"); }
    QString log() const { return QString::fromUtf8(m_folder.read("DravenorClient.LOG")); }

    TempFolder m_folder;
};

using LoadReportTest = ReportsFolderFixture;

// The language codes follow the case names: 2 is English, 1 is Arabic and 0 follows the layout
// direction. found ends false only when English is asked for and no twin exists, and even then the
// base file loads and LoadReport returns true.
TEST_F(LoadReportTest, TheEnglishTwinIsTakenInEnglishAndTheBaseTemplateOtherwise)
{
    const struct {
        const char *name;
        bool twinShipped;
        int language;
        Qt::LayoutDirection direction;
        const char *loaded;
        bool found;
    } cases[] = {
        {"English, twin there", true, 2, Qt::RightToLeft, "402_e.xml", true},
        {"English, no twin", false, 2, Qt::LeftToRight, "402.xml", false},
        {"Arabic", true, 1, Qt::LeftToRight, "402.xml", true},
        {"by direction, left-to-right", true, 0, Qt::LeftToRight, "402_e.xml", true},
        {"by direction, right-to-left", true, 0, Qt::RightToLeft, "402.xml", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed on each round so that a twin shipped by an earlier case cannot be
        // picked up here.
        QFile::remove(reports() + "402_e.xml");
        QFile::remove(reports() + "402.xml");
        ship("sample.xml", "402.xml");
        if (c.twinShipped)
            ship("sample_e.xml", "402_e.xml");
        // For an explicit language the direction is ignored: the first case sets right-to-left and
        // still loads the "_e" twin.
        QGuiApplication::setLayoutDirection(c.direction);
        Report report;
        // found starts true, so a false result proves that LoadReport wrote it.
        bool found = true;
        EXPECT_TRUE(LoadReport(report, "402", {}, found, c.language));
        EXPECT_EQ(report.fileName(), reports() + c.loaded);
        EXPECT_EQ(found, c.found);
        // The design's rightToLeft flag follows the file that was read: the base sample is
        // right-to-left and the English twin is not.
        EXPECT_EQ(report.design().rightToLeft, QString(c.loaded) == "402.xml");
    }
}

// 402 and 461.xml do not exist, while 405.xml exists but holds an unknown element. The message
// keeps the name as it was passed, with or without ".xml". It takes its language from the layout
// direction, not from the language argument, which is 2 in every case.
TEST_F(LoadReportTest, ATemplateThatCannotBeLoadedIsNamedWithItsFolder)
{
    m_folder.write("Reports/405.xml", "<report><bogus/></report>");
    const struct {
        const char *name;
        Qt::LayoutDirection direction;
        QString message;
    } cases[] = {
        {"402", Qt::LeftToRight, "Can't load report file.\n" + LeftToRightRun(reports() + "402")},
        {"461.xml", Qt::LeftToRight, "Can't load report file.\n" + LeftToRightRun(reports() + "461.xml")},
        {"405", Qt::RightToLeft, "لم يمكن تحميل ملف التقرير.\n" + LeftToRightRun(reports() + "405")},
    };
    for (const auto &c : cases) {
        QGuiApplication::setLayoutDirection(c.direction);
        Report report;
        bool found = true;
        bool loaded = true;
        // AnswerBoxDuring runs the call and presses the box button with the given caption, so the
        // caption has to be in the direction's language.
        const BoxSeen seen = AnswerBoxDuring([&] { loaded = LoadReport(report, c.name, {}, found, 2); },
                                             c.direction == Qt::RightToLeft ? "موافق" : "Ok");
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(seen.opened) << c.name;
        EXPECT_EQ(seen.message, c.message);
        EXPECT_FALSE(seen.aborted);
    }
    // Only the malformed file reaches the parser, so the log has a single parse error that names
    // its line and column.
    EXPECT_TRUE(log().contains("405.xml: Line 1, column 16: Unknown element <bogus>.")) << log().toStdString();
}

// The template prints the firm name, the address, the combined phone line, the program name and
// the caller's _X value. It uses underscore variants of the names to show that each spelling is
// defined. In the combined phone line, a fax that is only a space counts as empty, and two empty
// numbers give an empty line.
TEST_F(LoadReportTest, TheFirmTextsAndTheExtraValuesBecomeVariablesPrintedAsTyped)
{
    m_folder.write("Reports/firm.xml", R"(<report><summary height="5">
        <text width="90" height="5">[FirmName]|[_Address]|[Phone_]|[AppName]|[_X]</text>
      </summary></report>)");
    const struct {
        Qt::LayoutDirection direction;
        const char *phone;
        const char *fax;
        QString line;
    } phones[] = {
        {Qt::LeftToRight, "555 0100", "555 0101", "Phone: 555 0100  Fax: 555 0101"},
        {Qt::LeftToRight, "555 0100", " ", "Phone: 555 0100"},
        {Qt::LeftToRight, "", "555 0101", "Fax: 555 0101"},
        {Qt::LeftToRight, "", "", ""},
        {Qt::RightToLeft, "555 0100", "555 0101", "هاتف: 555 0100  فاكس: 555 0101"},
    };
    for (const auto &c : phones) {
        TAppSetupDataRec setup;
        setup.FirmInfo.FirmName = R"(Al-Noor's "Lab" [Address])";
        setup.FirmInfo.Address = "12 King Road";
        setup.FirmInfo.Phone = c.phone;
        setup.FirmInfo.Fax = c.fax;
        setup.FirmInfo.CRFooter.Footer2 = "Thank you";
        PublishSetupData(setup);
        QGuiApplication::setLayoutDirection(c.direction);

        Report report;
        bool found = true;
        // The extras are passed as a list of names followed by a list of values, paired by
        // position. _Unused has no value, so it is left undefined. The language here is 1, yet the
        // left-to-right cases get English labels, because the phone labels follow the layout
        // direction.
        ASSERT_TRUE(LoadReport(report, "firm", {{"_X", "_Unused"}, {"x'1"}}, found, 1));
        for (const char *name : {"Phone", "_Phone", "Phone_"})
            EXPECT_EQ(*report.variable(name), c.line) << name;
        EXPECT_EQ(*report.variable("FirmName_"), setup.FirmInfo.FirmName);
        EXPECT_EQ(*report.variable("CRFooter2"), "Thank you");
        // Footers that have no text still exist as empty variables; ASSERT_NE guards the
        // dereference that follows.
        for (const char *footer : {"CRFooter1", "CRFooter5", "DebFooter1", "DebFooter5"}) {
            ASSERT_NE(report.variable(footer), nullptr) << footer;
            EXPECT_EQ(*report.variable(footer), "") << footer;
        }
        EXPECT_EQ(report.variable("_Unused"), nullptr) << "a name without a value is not set";
        report.prepare();
        // The firm name holds quotes and the text "[Address]", yet it prints exactly as typed, so
        // variable values are not expanded a second time. std::get throws if the first item is not
        // a TextItem.
        EXPECT_EQ(std::get<TextItem>(report.prepared().pages.at(0).items.at(0)).text,
                  setup.FirmInfo.FirmName + "|12 King Road|" + c.line + "|DravenorClient|x'1");
    }
}

// Both languages share one data set of 100 rows. The _Words extra carries the amount in words for
// the given total, prefixed in the report's language.
TEST_F(LoadReportTest, TheSampleListComesOutInArabicAndInEnglish)
{
    ship("sample.xml", "sample.xml");
    ship("sample_e.xml", "sample_e.xml");
    TAppSetupDataRec setup;
    setup.FirmInfo.FirmName = "مختبر النور لطب الأسنان";
    setup.FirmInfo.Address = "12 King Road";
    setup.FirmInfo.Phone = "555 0100";
    PublishSetupData(setup);
    const auto db = SampleDataSet(100);
    const Money total = Money::fromString("6312.50");
    for (const int language : {1, 2}) {
        const bool arabic = language == 1;
        QGuiApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        Report report;
        bool found = true;
        const QString words = arabic ? "فقط " + AmountInWordsAr(total) : "ONLY " + AmountInWordsEn(total);
        ASSERT_TRUE(LoadReport(report, "sample", {{"_Words"}, {words}}, found, language));
        // The data set has to be attached before prepare() so that the rows are laid out.
        report.setDataSet("db", db.get());
        report.prepare();
        const QString pdf = SampleOutputFolder() + (arabic ? "/sample-ar.pdf" : "/sample-en.pdf");
        ExportPdf(report.prepared(), pdf);
        EXPECT_EQ(PdfPageCount(pdf), 3);
        const QString text = PdfText(pdf);
        for (const QString &latin : {QStringLiteral("Item 1 "), QStringLiteral("Item 100"), SampleTotalText(100),
                                     QStringLiteral("DravenorClient"), QStringLiteral("50/100")})
            EXPECT_TRUE(text.contains(latin)) << latin.toStdString() << " not in the " << (arabic ? "Arabic" : "English") << " PDF";
        // Right-to-left, the two groups of the number change places, as they should.
        EXPECT_TRUE(text.contains(arabic ? "0100 555" : "Phone: 555 0100")) << text.left(400).toStdString();
    }
}

// A preview of an empty template must come up as its own visible top-level window. Exporting into
// a folder that does not exist must return false and show a box that names the target path.
TEST_F(LoadReportTest, APreviewOpensOnItsOwnAndShowsItsFailuresInTheErrorBox)
{
    Report report;
    report.design() = ReadReportTemplate("<report/>");
    report.prepare();
    QPointer<ReportPreview> preview = ShowReportPreview(report);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isWindow());
    EXPECT_TRUE(preview->isVisible());
    bool exported = true;
    const BoxSeen seen = AnswerBoxDuring(
        [&] { exported = preview->exportTo(ExportFormat::Pdf, m_folder.filePath("missing/out.pdf")); }, "Ok");
    EXPECT_FALSE(exported);
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.message.contains("missing/out.pdf")) << seen.message.toStdString();
    preview->close();
    // close() only posts a deferred delete. Running the posted DeferredDelete events now destroys
    // the preview, and the QPointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
}

} // namespace
