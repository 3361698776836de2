/*
 * Checks the template XML reader and writer, the Report class that loads and saves through them,
 * and the parser that splits object text into literals and bracketed values. The round-trip test
 * reads designs, writes them back and reads them again, expecting an equal ReportTemplate. The
 * refusal test feeds broken XML and expects an AppError whose message starts with the line prefix
 * and holds a given reason. The Report tests work on real files in a TempFolder, so loadFromFile,
 * lastError and saveToFile run against existing, broken and missing paths.
 */
#include "platform/report/Report.h"
#include "platform/report/ReportText.h"
#include "platform/report/TemplateXml.h"

#include "platform/core/Errors.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    // A failed open is recorded as a test failure, but the function still returns. A missing
    // sample then yields an empty byte array, and the later read fails with its own message
    // instead of aborting the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

TEST(TemplateXml, WhatIsWrittenReadsBackTheSame)
{
    // Both sample files must survive a write and a second read unchanged. The file name is
    // streamed so that a mismatch shows which sample broke.
    for (const char *name : {"sample.xml", "sample_e.xml"}) {
        const ReportTemplate design = ReadReportTemplate(ReadFile(SampleTemplate(name)));
        EXPECT_EQ(ReadReportTemplate(WriteReportTemplate(design)), design) << name;
    }
    // This inline design sets many attributes away from their defaults, and all of them must come
    // back unchanged after the round trip below. They include page size and orientation, a
    // negative left, the rtl flag, frames, font options, a quoted-field picture source, a
    // translucent fill and barcode options.
    ReportTemplate design = ReadReportTemplate(R"(<report>
      <page size="A5" orientation="landscape" left="4"/>
      <masterData height="5" dataset="db" rtl="false">
        <text name="T" left="-2" width="9" height="5" background="#ffff00" align="justify" valign="bottom" wrap="false"
              frame="left bottom" frame-width="0.5" font-family="DejaVu Serif" italic="true" underline="true">  two  blanks </text>
        <picture width="9" height="9" source='[db."Photo"]' keep-aspect="false"/>
        <rect width="9" height="9" fill="#80ff0000" line-width="0"/>
        <barcode width="40" height="9" type="qr" data="x" show-text="false" color="navy"/>
      </masterData>
    </report>)");
    // A5 is 148 by 210 mm, and landscape swaps the sides. The width is therefore the larger 210
    // and the height 148.
    EXPECT_EQ(design.page.width, 210);
    EXPECT_EQ(design.page.height, 148);
    const auto &text = std::get<TextObject>(design.bands.at(0).objects.at(0).content);
    // Leading, inner and trailing blanks of element text are kept as written, neither trimmed nor
    // collapsed.
    EXPECT_EQ(text.text, "  two  blanks ");
    EXPECT_EQ(ReadReportTemplate(WriteReportTemplate(design)), design);
    // findObject ignores letter case: the text is named "T" and is found with "t".
    EXPECT_EQ(design.findObject("t"), &design.bands[0].objects[0]);
}

TEST(TemplateXml, ADesignThatIsWrongIsRefusedWithItsLine)
{
    // Each case pairs a broken template with a fragment that the message must contain as a
    // substring, not as the whole message. Positions count from 1: in "a [db.Field]" the two
    // characters "a " come first, so the bracket is at position 3.
    const struct {
        const char *xml;
        const char *message;
    } cases[] = {
        {"", "Premature end of document."},
        {"<report>", "Premature end of document."},
        {"<other/>", "does not begin with a <report> element"},
        {"<report><page width='x'/></report>", "\"x\" is not a valid width."},
        {"<report><page height='1e9'/></report>", "\"1e9\" is not a valid height."},
        {"<report font-size='-3'/>", "\"-3\" is not a valid font-size."},
        {"<report><page left='150' right='100'/></report>", "The page has no room between its margins."},
        {"<report><bogus/></report>", "Unknown element <bogus>."},
        {"<report><masterData height='5' dataset='db' colour='red'/></report>", "Unknown attribute \"colour\"."},
        {"<report><masterData height='5'/></report>", "The masterData band names no dataset."},
        {"<report><groupFooter height='5'/></report>", "The groupFooter band does not follow a master data band."},
        {"<report><groupHeader height='5' condition='[x]'/><summary height='5'/></report>",
         "The groupHeader band is not followed by a master data band."},
        {"<report><masterData height='5' dataset='db'/><groupFooter height='5'/></report>",
         "The groupFooter band has no group header."},
        {"<report><summary height='5'/><summary height='5'/></report>", "The report has more than one summary band."},
        {"<report><summary height='5'><text>[Unclosed</text></summary></report>", "Unclosed \"[\" at position 1"},
        {"<report><summary height='5'><text>a [db.Field]</text></summary></report>", "Unknown value \"[db.Field]\" at position 3"},
        {"<report><summary height='5'><text>[SUM(db)]</text></summary></report>", "Unknown value \"[SUM(db)]\""},
        {"<report><summary height='5'><text wrap='yes'/></summary></report>", "wrap must be \"true\" or \"false\""},
        {"<report><summary height='5'><line color='blurple'/></summary></report>", "\"blurple\" is not a colour."},
        {"<report><summary height='5'><barcode type='ean99' data='1'/></summary></report>", "Unknown barcode type \"ean99\"."},
        {"<report><summary height='5'><picture/></summary></report>", "A picture needs either a file or a source."},
        {"<!DOCTYPE report [<!ENTITY big 'big'>]><report/>", "A template may not declare a document type."},
        {"<report>text</report>", "Unexpected text \"text\"."},
        {"<report/><report/>", "Extra content at end of document."},
    };
    for (const auto &c : cases) {
        try {
            ReadReportTemplate(c.xml);
            // Reaching this line means the bad design was accepted, which counts as a failure for
            // that case.
            ADD_FAILURE() << "read: " << c.xml;
        } catch (const AppError &error) {
            // Every refusal must name the line where it was found, whether it comes from the XML
            // parser or from the template's own checks.
            EXPECT_TRUE(error.message().startsWith("Line ")) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << c.xml << " gave " << error.message().toStdString();
        }
    }
}

TEST(Report, AFileThatCannotBeLoadedLeavesTheReportEmptyWithTheReason)
{
    TempFolder folder;
    folder.write("broken.xml", "<report><bogus/></report>");
    Report report;
    // Loading a good sample first gives the report bands. The empty check below then shows that a
    // failed load clears them instead of keeping the previous design.
    ASSERT_TRUE(report.loadFromFile(SampleTemplate("sample_e.xml")));
    EXPECT_FALSE(report.loadFromFile(folder.filePath("broken.xml")));
    EXPECT_TRUE(report.lastError().contains("Unknown element <bogus>")) << report.lastError().toStdString();
    EXPECT_TRUE(report.design().bands.empty());
    // A path with no file also fails with a non-empty reason, through the same false return and
    // not an exception.
    EXPECT_FALSE(report.loadFromFile(folder.filePath("missing.xml")));
    EXPECT_FALSE(report.lastError().isEmpty());
}

TEST(Report, LoadingSetsTheDeclaredVariablesAndSavingKeepsTheDesign)
{
    TempFolder folder;
    Report report;
    ASSERT_TRUE(report.loadFromFile(SampleTemplate("sample_e.xml")));
    // Variable names match without regard to case: both the lower-case and the upper-case lookup
    // find the declared value.
    ASSERT_NE(report.variable("_reportno"), nullptr);
    EXPECT_EQ(*report.variable("_REPORTNO"), "R-0001");
    // Moving one object makes the saved design differ from the sample file, so the comparison
    // after reloading checks the edited design.
    report.design().findObject("bar1")->bounds.moveLeft(100);
    report.saveToFile(folder.filePath("saved.xml"));
    Report reloaded;
    ASSERT_TRUE(reloaded.loadFromFile(folder.filePath("saved.xml")));
    EXPECT_EQ(reloaded.design(), report.design());
    // Unlike loading, saving reports failure by throwing AppError. A folder that does not exist
    // makes the write fail.
    EXPECT_THROW(report.saveToFile(folder.filePath("missing/saved.xml")), AppError);
}

TEST(ReportText, CutsTextIntoLiteralsAndValues)
{
    using K = TextPieceKind;
    // Each piece holds its kind, then the text for literals and variable names, then the dataset
    // and field for field, sum and count values. Slots a kind does not use are default strings.
    const struct {
        const char *text;
        std::vector<TextPiece> pieces;
    } cases[] = {
        {"Total: [SUM(db.\"Amount\")] of [ count( db ) ]",
         {{K::Literal, "Total: ", {}, {}}, {K::Sum, {}, "db", "Amount"}, {K::Literal, " of ", {}, {}}, {K::Count, {}, "db", {}}}},
        {"[[x] [db1.\"Shade ]A\"]", {{K::Literal, "[x] ", {}, {}}, {K::Field, {}, "db1", "Shade ]A"}}},
        {"[ _FirmName ][SUMMARY][مريض]",
         {{K::Variable, "_FirmName", {}, {}}, {K::Variable, "SUMMARY", {}, {}}, {K::Variable, "مريض", {}, {}}}},
        {"[page#]/[TotalPages] [LINE#] [Date] [TIME]",
         {{K::PageNumber, {}, {}, {}}, {K::Literal, "/", {}, {}}, {K::TotalPages, {}, {}, {}}, {K::Literal, " ", {}, {}},
          {K::LineNumber, {}, {}, {}}, {K::Literal, " ", {}, {}}, {K::Date, {}, {}, {}}, {K::Literal, " ", {}, {}},
          {K::Time, {}, {}, {}}}},
        {"a ] b", {{K::Literal, "a ] b", {}, {}}}},
    };
    // Across the cases, "[[" yields a literal "[", so "[[x] " stays literal text. A "]" inside a
    // quoted field name does not end the value, and blanks around names and function arguments are
    // dropped. Keywords such as page#, LINE# and Date match in any case, and a lone "]" outside
    // brackets is plain text.
    for (const auto &c : cases)
        EXPECT_EQ(ParseReportText(QString::fromUtf8(c.text)), c.pieces) << c.text;
    // Each of these must be refused: empty brackets, a name starting with a digit, an empty quoted
    // field, COUNT given a field, two words in one bracket, a bracket left open, and a quoted
    // field that is never closed.
    for (const char *wrong : {"[]", "[1st]", "[db.\"\"]", "[COUNT(db.\"x\")]", "[a b]", "x [", "[db.\"x]"})
        EXPECT_THROW(ParseReportText(QString::fromUtf8(wrong)), AppError) << wrong;
}

} // namespace
