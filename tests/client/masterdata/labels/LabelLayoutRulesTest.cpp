/*
 * Tests the layout rules apart from any screen: checking the box texts, turning texts into a
 * LabelLayout and back, the defaults, writing a layout into a ReportTemplate and reading one out
 * of it. SmallLabel is a template built with traps: a lower-case object name, an object on a
 * second band, a picture that is no label item, and a text named Bar1 ahead of the real barcode
 * Bar1. SampleLayout gives each item its own values, so a value put on the wrong item shows up.
 * ShippedLabel and ShippedLabels check that the two shipped templates hold the same layout and
 * differ only in captions and direction.
 */
#include "client/masterdata/labels/LabelLayoutRules.h"

#include "platform/core/Errors.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/TemplateXml.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A label page with the six named objects, a picture of another name and a text named like the
// barcode, which is not the barcode.
ReportTemplate SmallLabel()
{
    // The text Bar1 in reportTitle comes before the barcode Bar1 in summary, so a lookup by name
    // meets the text first.
    return ReadReportTemplate(R"(<report><page width="80" height="40" left="2" top="2" right="2" bottom="2"/>
      <variable name="_OrderNo" value="1"/>
      <reportTitle height="30">
        <text name="MCenterName" left="1" top="1" width="10" height="5">C</text>
        <text name="mdoctorname" left="1" top="7" width="10" height="5">D</text>
        <text name="MPatientName" left="1" top="13" width="10" height="5">P</text>
        <text name="MOrderNo" left="1" top="19" width="10" height="5">O</text>
        <text name="Bar1" left="40" top="1" width="10" height="5">not the barcode</text>
        <picture name="Logo" left="60" top="20" width="8" height="8" file="logo.png"/>
      </reportTitle>
      <summary height="10">
        <text name="MPatientHeader" left="1" top="1" width="10" height="5">H</text>
        <barcode name="Bar1" left="20" top="1" width="30" height="8" type="code39" data="[_OrderNo]"/>
      </summary></report>)");
}

// Every item has its own box here, so an item swapped with another breaks the round-trip
// comparisons.
LabelLayout SampleLayout()
{
    LabelLayout layout;
    layout.width = 90;
    layout.height = 50;
    layout[LabelItem::CenterName] = {2, 3, 40, 6};
    layout[LabelItem::DoctorName] = {2, 9, 41, 6};
    layout[LabelItem::PatientName] = {20, 15, 42, 6};
    layout[LabelItem::Barcode] = {20, 25, 60, 20};
    layout[LabelItem::OrderNo] = {2, 30, 17, 6};
    layout[LabelItem::PatientHeader] = {2, 15, 18, 7};
    return layout;
}

// The lookup matches names in any letter case, since "MDoctorName" finds the template's
// "mdoctorname". A missing object throws AppError, which fails the test instead of leaving a null
// pointer.
const ReportObject &Object(ReportTemplate &design, const char *name)
{
    const ReportObject *object = design.findObject(QString::fromLatin1(name));
    if (!object)
        throw AppError(QStringLiteral("no object %1").arg(QLatin1String(name)));
    return *object;
}

TEST(LabelLayoutRules, BoxesThatHoldNoSizeAreRefusedAtTheFirstSuchBox)
{
    // In these cases, 1 marks a box that is not a whole number from 0 to 9999, and 2 marks a page
    // width or height of zero. Spaces around a number are allowed, "٣" is refused, and a zero item
    // width is accepted.
    const struct {
        int box;
        QString text;
        int message; // 0: accepted
    } cases[] = {
        {LabelWidthBox, "", 1},
        {LabelHeightBox, "4 5", 1},
        {LabelBoxIndex(LabelItem::CenterName, LabelSide::Left), "7a", 1},
        {LabelBoxIndex(LabelItem::PatientName, LabelSide::Width), "12.5", 1},
        {LabelBoxIndex(LabelItem::Barcode, LabelSide::Top), "-3", 1},
        {LabelBoxIndex(LabelItem::PatientHeader, LabelSide::Height), "10000", 1},
        {LabelBoxIndex(LabelItem::OrderNo, LabelSide::Top), "٣", 1},
        {LabelWidthBox, "0", 2},
        {LabelHeightBox, " 00 ", 2},
        {LabelBoxIndex(LabelItem::DoctorName, LabelSide::Width), "0", 0},
        {LabelBoxIndex(LabelItem::DoctorName, LabelSide::Left), " 9999 ", 0},
    };
    for (const auto &c : cases) {
        // Starting from the defaults each time leaves only the case's own box invalid, so that box
        // must be the one reported.
        LabelBoxTexts texts = LabelBoxesOf(DefaultLabelLayout());
        texts[size_t(c.box)] = c.text;
        const std::optional<LabelBoxRefusal> refusal = FirstRefusedBox(texts);
        if (c.message == 0) {
            EXPECT_FALSE(refusal) << c.text.toStdString();
            continue;
        }
        ASSERT_TRUE(refusal) << c.text.toStdString();
        EXPECT_EQ(refusal->box, c.box) << c.text.toStdString();
        EXPECT_EQ(refusal->message, c.message) << c.text.toStdString();
        // ParseLabelBoxes must throw on the same input that FirstRefusedBox refuses.
        EXPECT_THROW(ParseLabelBoxes(texts), AppError) << c.text.toStdString();
    }
}

TEST(LabelLayoutRules, TheBoxesGoInTheOrderOfTheRowsAndReadBackAsTheyWereShown)
{
    LabelBoxTexts texts = LabelBoxesOf(SampleLayout());
    EXPECT_EQ(texts[LabelWidthBox], "90");
    EXPECT_EQ(texts[LabelHeightBox], "50");
    EXPECT_EQ(texts[size_t(LabelBoxIndex(LabelItem::PatientName, LabelSide::Width))], "42");
    EXPECT_EQ(texts[size_t(LabelBoxIndex(LabelItem::PatientHeader, LabelSide::Height))], "7");
    EXPECT_EQ(ParseLabelBoxes(texts), SampleLayout());
    // A leading space still parses, so " 91" becomes a width of 91.
    texts[LabelWidthBox] = " 91";
    EXPECT_EQ(ParseLabelBoxes(texts).width, 91);
}

// These are the values the screen's Default button shows, through LabelBoxesOf of this layout.
TEST(LabelLayoutRules, TheDefaultsAreThoseOfTheDefaultButton)
{
    const LabelLayout layout = DefaultLabelLayout();
    EXPECT_EQ(layout.width, 100);
    EXPECT_EQ(layout.height, 45);
    EXPECT_EQ(layout[LabelItem::CenterName], (LabelBox{23, 3, 72, 6}));
    EXPECT_EQ(layout[LabelItem::DoctorName], (LabelBox{23, 3, 72, 6}));
    EXPECT_EQ(layout[LabelItem::PatientName], (LabelBox{23, 3, 3, 6}));
    EXPECT_EQ(layout[LabelItem::Barcode], (LabelBox{23, 12, 72, 6}));
    EXPECT_EQ(layout[LabelItem::OrderNo], (LabelBox{3, 23, 23, 6}));
    EXPECT_EQ(layout[LabelItem::PatientHeader], (LabelBox{3, 23, 23, 6}));
}

TEST(LabelLayoutRules, ApplyingMovesTheNamedObjectsOfTheirKindAndSizesThePageInMillimetres)
{
    ReportTemplate design = SmallLabel();
    // Page margins are 2 on each side, so the 90 by 50 page keeps its margins while its size
    // changes.
    ApplyLayoutToTemplate(design, SampleLayout());
    EXPECT_EQ(design.page.width, 90);
    EXPECT_EQ(design.page.height, 50);
    EXPECT_EQ(design.page.leftMargin, 2) << "the margins stay";
    EXPECT_EQ(Object(design, "MCenterName").bounds, QRectF(2, 3, 40, 6));
    EXPECT_EQ(Object(design, "MDoctorName").bounds, QRectF(2, 9, 41, 6)) << "names match in any letter case";
    EXPECT_EQ(Object(design, "MPatientHeader").bounds, QRectF(2, 15, 18, 7)) << "on any band";
    // Logo is not a label item, so its bounds stay the same.
    EXPECT_EQ(Object(design, "Logo").bounds, QRectF(60, 20, 8, 8));
    // The first object named Bar1 is a text, so the barcode item finds none of its kind.
    EXPECT_EQ(Object(design, "Bar1").bounds, QRectF(40, 1, 10, 5));

    ReportTemplate unchanged = SmallLabel();
    LabelLayout tooNarrow = SampleLayout();
    // A width of 4 minus the left and right margins of 2 each leaves 0, so applying the layout
    // must throw.
    tooNarrow.width = 4;
    EXPECT_THROW(ApplyLayoutToTemplate(unchanged, tooNarrow), AppError) << "no room between the margins";
}

TEST(LabelLayoutRules, ReadingRoundsToWholeMillimetresAndKeepsWhatTheDesignLacks)
{
    ReportTemplate design = SmallLabel();
    design.page.width = 99.6;
    design.page.height = 44.4;
    // bands[0] is reportTitle, and the objects keep the order of the XML, so index 2 is
    // MPatientName and index 0 is MCenterName.
    design.bands[0].objects[2].bounds = QRectF(30.6, 15.2, 50.4, 6.5); // MPatientName
    design.bands[0].objects[0].bounds = QRectF(-1.2, -0.4, 20, 6);     // MCenterName, out past the corner
    const LabelLayout layout = LayoutOfTemplate(design, SampleLayout());
    // 99.6 rounds to 100 and 44.4 to 44. The box at (-1.2, -0.4) reads as 0, 0, so positions do
    // not go below zero.
    EXPECT_EQ(layout.width, 100);
    EXPECT_EQ(layout.height, 44);
    EXPECT_EQ(layout[LabelItem::PatientName], (LabelBox{31, 15, 50, 7}));
    EXPECT_EQ(layout[LabelItem::CenterName], (LabelBox{0, 0, 20, 6}));
    // MPatientHeader sits on the summary band and is read from there. Only Barcode falls back to
    // SampleLayout, because the first object named Bar1 is a text.
    EXPECT_EQ(layout[LabelItem::PatientHeader], (LabelBox{1, 1, 10, 5}));
    EXPECT_EQ(layout[LabelItem::Barcode], SampleLayout()[LabelItem::Barcode]) << "Bar1 is a text here";
}

// The label templates that ship beside the client.
class ShippedLabel : public ::testing::TestWithParam<const char *>
{
protected:
    ReportTemplate read() const
    {
        QFile file(QStringLiteral(DRAVENOR_REPORTS_DIR "/") + QString::fromLatin1(GetParam()));
        // A file that will not open is recorded as a failure, and parsing then goes ahead on empty
        // bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
        return ReadReportTemplate(file.readAll());
    }
};

TEST_P(ShippedLabel, HoldsTheSixItemsAndItsVariablesAndTheyDoNotOverlap)
{
    ReportTemplate design = read();
    EXPECT_EQ(design.page.width, 100);
    EXPECT_EQ(design.page.height, 45);
    for (const char *variable : {"_OrderNo", "_CenterName", "_DoctorName", "_PatientName"})
        EXPECT_TRUE(std::any_of(design.variables.begin(), design.variables.end(),
                                [&](const VariableDefinition &v) { return v.name == QLatin1String(variable); }))
            << variable;
    // std::get requires Bar1 to be a barcode here, so in the shipped files no text named Bar1 may
    // come before it.
    const auto &barcode = std::get<BarcodeObject>(Object(design, "Bar1").content);
    EXPECT_EQ(barcode.kind, BarcodeKind::Code39);
    EXPECT_EQ(barcode.data, "[_OrderNo]");

    const LabelLayout layout = LayoutOfTemplate(design, {});
    const QRectF page(0, 0, design.page.width, design.page.height);
    // Each item must lie inside the page and have an area above zero. Starting j at i + 1 checks
    // each pair of items once for overlap.
    for (int i = 0; i < LabelItemCount; ++i) {
        const LabelBox &a = layout[LabelItem(i)];
        const QRectF first(a.left, a.top, a.width, a.height);
        EXPECT_TRUE(page.contains(first)) << LabelItemOf(LabelItem(i)).objectName;
        EXPECT_GT(a.width * a.height, 0) << LabelItemOf(LabelItem(i)).objectName;
        for (int j = i + 1; j < LabelItemCount; ++j) {
            const LabelBox &b = layout[LabelItem(j)];
            EXPECT_FALSE(first.intersects(QRectF(b.left, b.top, b.width, b.height)))
                << LabelItemOf(LabelItem(i)).objectName << " and " << LabelItemOf(LabelItem(j)).objectName;
        }
    }
}

TEST(ShippedLabels, TheTwinsShareOneLayoutAndDifferInCaptionsAndDirection)
{
    QFile arabicFile(QStringLiteral(DRAVENOR_REPORTS_DIR "/460.xml"));
    QFile englishFile(QStringLiteral(DRAVENOR_REPORTS_DIR "/460_e.xml"));
    ASSERT_TRUE(arabicFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(englishFile.open(QIODevice::ReadOnly));
    ReportTemplate arabic = ReadReportTemplate(arabicFile.readAll());
    ReportTemplate english = ReadReportTemplate(englishFile.readAll());
    // Both templates must read as the same layout while one is right-to-left and the other is not.
    EXPECT_EQ(LayoutOfTemplate(arabic, {}), LayoutOfTemplate(english, {}));
    EXPECT_TRUE(arabic.rightToLeft);
    EXPECT_FALSE(english.rightToLeft);
    const auto text = [](ReportTemplate &design, const char *name) {
        return std::get<TextObject>(Object(design, name).content).text;
    };
    EXPECT_EQ(text(arabic, "MOrderNo"), "رقم الطلب :");
    EXPECT_EQ(text(english, "MOrderNo"), "Order No :");
    EXPECT_EQ(text(arabic, "MPatientHeader"), "المريض :");
    EXPECT_EQ(text(english, "MPatientHeader"), "Patient :");
    // The three name objects hold variable fields, which filling the label replaces with the
    // order's names.
    EXPECT_EQ(text(english, "MCenterName"), "[_CenterName]");
    EXPECT_EQ(text(english, "MDoctorName"), "[_DoctorName]");
    EXPECT_EQ(text(english, "MPatientName"), "[_PatientName]");
}

// This runs every ShippedLabel test once for each of the two template files.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ShippedLabel, ::testing::Values("460.xml", "460_e.xml"));

} // namespace
