/*
 * Lays reports out from sample templates or inline XML designs and checks the prepared pages,
 * which hold text, line and other items with rectangles in millimetres. Each test fills a Report
 * with a design, data sets and variables, calls prepare() and reads report.prepared().pages. The
 * helpers flatten a page to its texts in item order, or find one text by its exact wording. The
 * cases cover paging with headers, footers and totals, groups, bracket escaping, right-to-left
 * mirroring, number alignment, reading rows without moving the cursor, and the messages of designs
 * that cannot be laid out.
 */
#include "platform/report/Report.h"
#include "platform/report/TemplateXml.h"

#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Keeps the page's own item order and skips lines, pictures and other items that are not text, so
// the whole-list comparisons below depend on that order.
QStringList TextsOf(const PreparedPage &page)
{
    QStringList texts;
    for (const PageItem &item : page.items)
        if (const auto *text = std::get_if<TextItem>(&item))
            texts << text->text;
    return texts;
}

// Returns the first text item whose wording matches exactly, or null; callers assert it was found
// before reading its rectangle.
const TextItem *FindText(const PreparedPage &page, const QString &text)
{
    for (const PageItem &item : page.items)
        if (const auto *candidate = std::get_if<TextItem>(&item); candidate && candidate->text == text)
            return candidate;
    return nullptr;
}

void SetFirmVariables(Report &report)
{
    report.setVariable("FirmName", "Al Noor Dental Lab");
    report.setVariable("Address", "12 King Road");
    report.setVariable("Phone", "Phone: 555 0100");
    report.setVariable("AppName", "DravenorClient");
}

// Parses the inline XML into the report's design; no data set or variable is given, so each test
// adds what its design reads.
Report DesignedReport(const char *xml)
{
    Report report;
    report.design() = ReadReportTemplate(xml);
    return report;
}

TEST(ReportLayout, AListRunsOverPagesWithItsHeadersFootersAndASummaryTotal)
{
    Report report;
    ASSERT_TRUE(report.loadFromFile(SampleTemplate("sample_e.xml"))) << report.lastError().toStdString();
    const auto db = SampleDataSet(100);
    report.setDataSet("db", db.get());
    SetFirmVariables(report);
    report.prepare();

    // A4 with 10 mm margins: the title (30), the page header (10) and footer (10) leave room for
    // 37 rows of 6 mm on the first page and 42 on the next; the summary follows the last row.
    const std::vector<PreparedPage> &pages = report.prepared().pages;
    ASSERT_EQ(pages.size(), 3u);
    // 37 + 42 + 21 = 100, one row for each row of the data set; the item counter carries over
    // pages, so the rows must run on without a gap or a repeat.
    const int rowsPerPage[] = {37, 42, 21};
    int item = 0;
    for (int page = 0; page < 3; ++page) {
        const QStringList texts = TextsOf(pages[size_t(page)]);
        EXPECT_EQ(texts.count("Amount"), 1) << "page header on page " << page + 1;
        EXPECT_EQ(texts.count(QStringLiteral("Page %1 of 3").arg(page + 1)), 1);
        EXPECT_EQ(texts.filter(QRegularExpression("^Item \\d+$")).size(), rowsPerPage[page]);
        for (const QString &text : texts.filter(QRegularExpression("^Item \\d+$")))
            EXPECT_EQ(text, QStringLiteral("Item %1").arg(++item));
        EXPECT_EQ(texts.contains("Al Noor Dental Lab"), page == 0) << "the title on the first page only";
    }
    const QStringList last = TextsOf(pages[2]);
    EXPECT_TRUE(last.contains("Total of 100 items"));
    EXPECT_TRUE(last.contains(SampleTotalText(100))) << SampleTotalText(100).toStdString();
    EXPECT_TRUE(last.contains("125.00"));
    ASSERT_NE(FindText(pages[1], "Amount"), nullptr);
    // Page 2 is used because there the header opens the page with no title above it.
    EXPECT_DOUBLE_EQ(FindText(pages[1], "Amount")->rect.top(), 12) << "the page header heads page 2";
    ASSERT_NE(FindText(pages[2], "Page 3 of 3"), nullptr);
    // 285 mm is the A4 height of 297 less the 10 mm bottom margin and 2 more; page 3 holds only 21
    // rows, so the footer is placed from the page bottom and does not follow the last row.
    EXPECT_DOUBLE_EQ(FindText(pages[2], "Page 3 of 3")->rect.bottom(), 297 - 10 - 2) << "the footer sits on the bottom margin";
}

// Every band is 5 mm high on a page whose 5 mm margins leave 50 mm. The group header reopens on
// each new Grp value, the footer's SUM and COUNT cover only that group, and the summary sums all
// rows.
const char *const GroupedDesign = R"(<report>
  <page width="100" height="60" left="5" top="5" right="5" bottom="5"/>
  <pageHeader height="5"><text width="90" height="5">H[PAGE#]</text></pageHeader>
  <groupHeader height="5" condition='[db."Grp"]'><text width="90" height="5">G:[db."Grp"]</text></groupHeader>
  <masterData height="5" dataset="db"><text width="90" height="5">[db."Name"] [LINE#]</text></masterData>
  <groupFooter height="5">
    <text width="50" height="5" format="0.00">[db."Grp"] S:[SUM(db."Amount")]</text>
    <text left="50" width="40" height="5">C:[COUNT(db)]</text>
  </groupFooter>
  <summary height="5"><text width="90" height="5" format="0.00">T:[SUM(db."Amount")]</text></summary>
</report>)";

TEST(ReportLayout, GroupsOpenOnEachNewValueAndCloseWithTheirOwnTotals)
{
    DataSet db;
    DataPacket packet;
    packet.fields = {{"Grp", FieldType::String, 5}, {"Name", FieldType::String, 10}, {"Amount", FieldType::Money}};
    const auto row = [](const char *group, const char *name, const char *amount) {
        return QList<QVariant>{group, name, QVariant::fromValue(Money::fromString(amount))};
    };
    // Group A takes a header, three rows and a footer (five bands) and B four more, which fills
    // page 1; C's three bands and the summary go to page 2. A sums 1.10 + 2.20 + 3.30 = 6.60, B
    // 0.10, C 7.00, and the summary 13.70.
    packet.rows = {row("A", "a1", "1.10"), row("A", "a2", "2.20"), row("A", "a3", "3.30"),
                   row("B", "b1", "0.05"), row("B", "b2", "0.05"), row("C", "c1", "7")};
    db.setData(packet);
    Report report = DesignedReport(GroupedDesign);
    report.setDataSet("db", &db);
    report.prepare();

    // Nine bands of 5 mm fill the 45 mm below the page header; the third group moves on.
    const std::vector<PreparedPage> &pages = report.prepared().pages;
    ASSERT_EQ(pages.size(), 2u);
    // LINE# counts rows over the whole data set, so B's rows read 4 and 5 rather than starting
    // again at 1.
    EXPECT_EQ(TextsOf(pages[0]), QStringList({"H1", "G:A", "a1 1", "a2 2", "a3 3", "A S:6.60", "C:3", "G:B", "b1 4", "b2 5",
                                              "B S:0.10", "C:2"}));
    EXPECT_EQ(TextsOf(pages[1]), QStringList({"H2", "G:C", "c1 6", "C S:7.00", "C:1", "T:13.70"}));
}

TEST(ReportLayout, ValuesPrintAsTypedAndAreNeverReadAsBrackets)
{
    DataSet db;
    DataPacket packet;
    packet.fields = {{"Name", FieldType::String, 40}};
    // The value holds brackets, quotes and the name of a set variable, all of which must print as
    // they are.
    packet.rows = {{R"(Dr. O'Hara [FirmName] "x")"}};
    db.setData(packet);
    // A doubled opening bracket prints as one bracket, so the expected text shows the patient
    // value between brackets.
    Report report = DesignedReport(R"(<report>
      <masterData height="5" dataset="db"><text width="90" height="5">[[[_Patient]] / [db."Name"]</text></masterData>
    </report>)");
    report.setDataSet("db", &db);
    report.setVariable("_Patient", R"(Sa'id "Al-Amri" [TOTALPAGES] [[x)");
    // Set only so that a [FirmName] expanded by mistake inside the data value would show up.
    report.setVariable("FirmName", "must not appear");
    report.prepare();
    EXPECT_EQ(TextsOf(report.prepared().pages.at(0)),
              QStringList({R"([Sa'id "Al-Amri" [TOTALPAGES] [[x] / Dr. O'Hara [FirmName] "x")"}));
}

TEST(ReportLayout, RightToLeftBandsMirrorTheirObjectsAndAlignment)
{
    // The page is 100 mm wide with 10 mm margins, so objects lie from 10 to 90 mm. A mirrored
    // object keeps its width and takes x = 90 - left - width: left 0 becomes 60 and left 50
    // becomes 10; right alignment turns to left and the default turns to right.
    Report report = DesignedReport(R"(<report rtl="true">
      <page width="100" height="50" left="10" top="10" right="10" bottom="10"/>
      <reportTitle height="10">
        <text left="0" top="0" width="30" height="5">يسار</text>
        <text left="50" top="0" width="30" height="5" align="right">يمين</text>
        <line left="0" top="6" width="30" height="0"/>
      </reportTitle>
      <summary height="10" rtl="false"><text left="0" top="0" width="30" height="5">left</text></summary>
    </report>)");
    report.prepare();
    const PreparedPage &page = report.prepared().pages.at(0);
    const TextItem *start = FindText(page, "يسار");
    const TextItem *end = FindText(page, "يمين");
    const TextItem *latin = FindText(page, "left");
    ASSERT_TRUE(start && end && latin);
    EXPECT_EQ(start->rect, QRectF(60, 10, 30, 5));
    EXPECT_EQ(start->alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(start->rightToLeft);
    EXPECT_EQ(end->rect, QRectF(10, 10, 30, 5));
    EXPECT_EQ(end->alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The line is the third item because items keep template order; its start at x 0 mirrors to 90
    // and its end at 30 to 60, at 10 + 6 = 16 mm down.
    EXPECT_EQ(std::get<LineItem>(page.items[2]).line, QLineF(90, 16, 60, 16));
    // The summary sets rtl="false" and is not mirrored: left 0 lands on the 10 mm margin, and top
    // 20 follows the 10 mm margin and the 10 mm title.
    EXPECT_EQ(latin->rect, QRectF(10, 20, 30, 5));
    EXPECT_FALSE(latin->rightToLeft);
}

// Digits read left to right in both languages, so a number alone keeps the side its template
// names, and without one stands at the right edge where the decimals of a column line up.
TEST(ReportLayout, NumbersAlignAtTheRightEdgeInBothDirections)
{
    const struct {
        const char *object;
        Qt::Alignment leftToRight;
        Qt::Alignment rightToLeft;
    } cases[] = {
        {R"(<text width="30" height="5">[Amount]</text>)", Qt::AlignRight, Qt::AlignRight},
        {R"(<text width="30" height="5" align="right" format="#,##0.00">[Amount]</text>)", Qt::AlignRight, Qt::AlignRight},
        {R"(<text width="30" height="5" align="left">[Count]</text>)", Qt::AlignLeft, Qt::AlignLeft},
        {R"(<text width="30" height="5" align="center">[Count]</text>)", Qt::AlignHCenter, Qt::AlignHCenter},
        {R"(<text width="30" height="5">Total [Count]</text>)", Qt::AlignLeft, Qt::AlignRight},
        {R"(<text width="30" height="5" align="right">Total</text>)", Qt::AlignRight, Qt::AlignLeft},
        {R"(<text width="30" height="5">[Code]</text>)", Qt::AlignLeft, Qt::AlignRight},
    };
    for (const auto &c : cases) {
        for (const bool rightToLeft : {false, true}) {
            // The object goes into a report whose only band is a 5 mm summary, so its text is the
            // first item of the first page.
            Report report = DesignedReport(QStringLiteral(R"(<report rtl="%1"><summary height="5">%2</summary></report>)")
                                               .arg(rightToLeft ? "true" : "false", c.object)
                                               .toUtf8()
                                               .constData());
            report.setVariable("Amount", QVariant::fromValue(Money::fromString("1234.5")));
            report.setVariable("Count", qlonglong(7));
            report.setVariable("Code", "A-7");
            report.prepare();
            const auto &text = std::get<TextItem>(report.prepared().pages.at(0).items.at(0));
            EXPECT_EQ(text.alignment & Qt::AlignHorizontal_Mask, rightToLeft ? c.rightToLeft : c.leftToRight)
                << c.object << (rightToLeft ? " right-to-left" : " left-to-right");
            // Text is marked right-to-left only in a right-to-left report and only when it is not
            // a number alone.
            EXPECT_EQ(text.rightToLeft, rightToLeft && !text.number.isValid()) << c.object;
        }
    }
}

TEST(ReportLayout, ReadsTheRowsInPlaceWithoutMovingTheCursorOrRunningEvents)
{
    const auto db = SampleDataSet(10);
    // Record numbers count from 1 here: record 4 holds "Item 4".
    db->setRecNo(4);
    int scrolls = 0;
    db->events.afterScroll = [&scrolls](DataSet &) { ++scrolls; };
    Report report = DesignedReport(R"(<report>
      <reportTitle height="5"><text width="90" height="5">[db."Name"]</text></reportTitle>
      <masterData height="5" dataset="db"><text width="90" height="5">[db."No"]</text></masterData>
    </report>)");
    report.setDataSet("db", db.get());
    report.prepare();
    EXPECT_EQ(TextsOf(report.prepared().pages.at(0)).first(), "Item 4") << "outside the master band: the current row";
    // One title text and ten rows.
    EXPECT_EQ(TextsOf(report.prepared().pages.at(0)).size(), 11);
    EXPECT_EQ(db->recNo(), 4);
    // The cursor is still on record 4 and afterScroll never ran, so preparing reads the rows
    // without scrolling the data set.
    EXPECT_EQ(scrolls, 0);
}

TEST(ReportLayout, WhatCannotBeLaidOutIsNamedAndThePagesBeforeStay)
{
    const auto db = SampleDataSet(3);
    // Given to the report but never filled with data, so it is not open.
    const auto closed = std::make_unique<DataSet>();
    const struct {
        const char *body;
        const char *message;
    } cases[] = {
        {R"(<masterData height="5" dataset="db"><text name="T1" width="9" height="5">[Nope]</text></masterData>)",
         "Text 'T1' of the masterData band: Unknown variable 'Nope'."},
        {R"(<masterData height="5" dataset="zz"/>)", "The masterData band reads the dataset 'zz', which the report was not given."},
        {R"(<masterData height="5" dataset="closed"/>)", "The dataset 'closed' is not open."},
        {R"(<summary height="5"><text width="9" height="5">[db."Colour"]</text></summary>)", "Field 'Colour' not found"},
        {R"(<summary height="5"><text width="9" height="5">[SUM(db."Name")]</text></summary>)",
         "The field 'Name' is not a number and cannot be summed."},
        {R"(<summary height="5"><barcode name="B" width="40" height="9" type="itf" data='[db."Name"]'/></summary>)",
         "Barcode 'B' of the summary band: The itf barcode of \"Item 3\" cannot be made"},
        {R"(<summary height="5"><picture width="9" height="9" file="no-such.png"/></summary>)", "no-such.png\" cannot be read."},
    };
    // An empty design prepares one page, and each failing case below must leave that page in
    // place.
    Report report = DesignedReport("<report/>");
    report.prepare();
    ASSERT_EQ(report.prepared().pages.size(), 1u);
    for (const auto &c : cases) {
        report.design() = ReadReportTemplate(QByteArray("<report>") + c.body + "</report>");
        report.setDataSet("db", db.get());
        report.setDataSet("closed", closed.get());
        // The summary reads the current row, so moving to the last makes the barcode case fail on
        // "Item 3", the last of three rows.
        db->last();
        try {
            report.prepare();
            ADD_FAILURE() << "prepared: " << c.body;
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << error.message().toStdString();
        }
        EXPECT_EQ(report.prepared().pages.size(), 1u);
    }
}

} // namespace
