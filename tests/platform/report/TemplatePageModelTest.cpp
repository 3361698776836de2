/*
 * Tests TemplatePageModel without any widget: hit tests, presses, drags, arrow-key steps and the
 * bounds it writes back into the template, for both left-to-right and mirrored templates. Points
 * given to the model are page millimetres from the paper's top-left. Object bounds are template
 * millimetres within their band, and in a right-to-left template the left is counted from the
 * band's right edge, so most expectations come in pairs. Two inline templates serve as fixtures,
 * with enums naming their objects by position. Drags here are a press, any number of dragTo calls,
 * then a release.
 */
#include "platform/report/TemplatePageModel.h"

#include "platform/report/ReportLayout.h"
#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportSamples.h"

#include <gtest/gtest.h>

#include <ostream>

// The same printer as in the editor tests, for QRectF values in failure messages.
void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ')';
}

namespace {

// A barcode label: two names stacked on one spot, the barcode, a rule with no height and a caption.
QByteArray LabelXml(bool rightToLeft)
{
    // The page has no margins, so page and band coordinates share one origin and the band covers
    // the whole 100 by 45 mm paper. The rtl attribute decides whether the band is mirrored.
    return QByteArray(R"(<report title="Label" rtl=")") + (rightToLeft ? "true" : "false") + R"(">
  <page width="100" height="45" left="0" top="0" right="0" bottom="0"/>
  <variable name="_CenterName" value=""/>
  <variable name="_DoctorName" value=""/>
  <variable name="_OrderNo" value=""/>
  <reportTitle height="45">
    <text name="MCenterName" left="23.4" top="3" width="72" height="6">[_CenterName]</text>
    <text name="MDoctorName" left="23.4" top="3" width="72" height="6">[_DoctorName]</text>
    <barcode name="Bar1" left="23" top="12" width="72" height="6" type="code39" data="[_OrderNo]"/>
    <line left="0" top="40" width="100" height="0"/>
    <text name="MOrderNo" left="3" top="23" width="23" height="6">Order No :</text>
  </reportTitle>
</report>)";
}

// Positions of LabelXml's objects in document order. With a single band, these are also the
// model's indexes.
enum LabelObject { CenterName, DoctorName, Barcode, Rule, OrderNo };

// Every kind of band with one text, on a page whose margins all differ.
QByteArray BandsXml(bool rightToLeft)
{
    // Margins of 10 on the left and 20 on the right leave a band 90 mm wide. The 5 mm top margin
    // plus the 10 mm title puts the page header at 15 mm. The groupHeader and masterData bands
    // need a dataset named db in order to print.
    return QByteArray(R"(<report rtl=")") + (rightToLeft ? "true" : "false") + R"(">
  <page width="120" height="80" left="10" top="5" right="20" bottom="6"/>
  <reportTitle height="10"><text left="2" top="1" width="30" height="3">title</text></reportTitle>
  <pageHeader height="8"><text left="4" top="2" width="20" height="3">header</text></pageHeader>
  <groupHeader height="4" condition='[db."No"]'><text left="0" top="0" width="10" height="4">group</text></groupHeader>
  <masterData height="6" dataset="db"><text left="50" top="1" width="40" height="4">row</text></masterData>
  <groupFooter height="5"><text left="6" top="1" width="12" height="3">group end</text></groupFooter>
  <summary height="7"><text left="8" top="2" width="14" height="3">summary</text></summary>
  <pageFooter height="9"><text left="1" top="3" width="25" height="4">footer</text></pageFooter>
</report>)";
}

// Model indexes run over the objects of every band in band order, so the title's text is 0 and the
// page header's text is 1.
enum BandObject { TitleText, HeaderText };

TemplatePageModel Model(const QByteArray &xml)
{
    return TemplatePageModel(ReadReportTemplate(xml));
}

// A press with a 0.5 mm hit tolerance, one move, then the release.
void Drag(TemplatePageModel &model, const QPointF &from, const QPointF &to)
{
    model.press(from, 0.5);
    model.dragTo(to);
    model.release();
}

// The model's page places agree with where the layout prints each object.
TEST(TemplatePageModel, ObjectsStandWhereTheLayoutPrintsThem)
{
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        const TemplatePageModel model = Model(BandsXml(rightToLeft));
        // One data row makes every band print once, so each of the seven distinct texts appears
        // once on the single page and can be found by its text.
        const auto db = SampleDataSet(1);
        ReportValues values;
        values.setDataSet("db", db.get());
        const PreparedReport printed = LayOutReport(model.design(), values, QString());
        ASSERT_EQ(printed.pages.size(), 1u);
        ASSERT_EQ(model.objectCount(), 7);
        for (int index = 0; index < model.objectCount(); ++index) {
            const QString text = std::get<TextObject>(model.object(index).content).text;
            const auto item = std::find_if(printed.pages[0].items.begin(), printed.pages[0].items.end(),
                                           [&](const PageItem &item) { return std::get<TextItem>(item).text == text; });
            ASSERT_NE(item, printed.pages[0].items.end()) << text.toStdString();
            // The page rectangle must equal the layout's rectangle exactly, margins and mirroring
            // included.
            EXPECT_EQ(model.pageRect(index), std::get<TextItem>(*item).rect) << text.toStdString();
        }
    }
    // Mirrored, the title's left of 2 and width of 30 make the 32 counted back from the band's
    // right edge. Its top of 6 is the 5 mm top margin plus the text's 1.
    const TemplatePageModel model = Model(BandsXml(true));
    EXPECT_EQ(model.pageRect(TitleText), QRectF(68, 6, 30, 3)) << "10 + 90 - 32 from the left";
}

TEST(TemplatePageModel, HitTestsFindTheTopmostObjectAndTheSelectedObjectsHandles)
{
    TemplatePageModel model = Model(LabelXml(false));
    const struct {
        QPointF point;
        int object;
    } objects[] = {
        {{50, 5}, DoctorName},                     // the later of two stacked objects
        {{50, 14}, Barcode},   {{50, 40.4}, Rule}, // a line with no height is found within the tolerance
        {{50, 41}, -1},        {{10, 25}, OrderNo}, {{1, 1}, -1},
    };
    // With a 0.5 mm tolerance, (50, 41) is 1 mm below the rule and misses, and (1, 1) lies outside
    // every object.
    for (const auto &test : objects)
        EXPECT_EQ(model.objectAt(test.point, 0.5), test.object) << test.point.x() << ", " << test.point.y();

    model.select(CenterName); // page rect (23.4, 3) to (95.4, 9)
    const struct {
        QPointF point;
        ObjectHandle handle;
    } handles[] = {
        {{23.4, 3}, ObjectHandle::TopLeft},     {{59.4, 3.3}, ObjectHandle::Top},
        {{95, 3}, ObjectHandle::TopRight},      {{95.4, 6}, ObjectHandle::Right},
        {{95.4, 9}, ObjectHandle::BottomRight}, {{59.4, 9}, ObjectHandle::Bottom},
        {{23.4, 9}, ObjectHandle::BottomLeft},  {{23, 6}, ObjectHandle::Left},
        {{50, 5}, ObjectHandle::Body},          {{50, 14}, ObjectHandle::None},
    };
    // The same tolerance applies to handles: (95, 3) is 0.4 short of the right corner, and (23, 6)
    // is 0.4 left of the left edge. (59.4, 3.3) is near the top midpoint, 23.4 + 36.
    for (const auto &test : handles)
        EXPECT_EQ(model.handleAt(test.point, 0.5), test.handle) << test.point.x() << ", " << test.point.y();

    EXPECT_EQ(model.press({50, 5}, 0.5), ObjectHandle::Body);
    EXPECT_EQ(model.selected(), CenterName) << "a press on the selected object keeps it, though another lies above";
    model.release();
    EXPECT_EQ(model.press({50, 14}, 0.5), ObjectHandle::Body);
    EXPECT_EQ(model.selected(), Barcode);
    model.release();
    // A press on empty paper clears the selection, and the drag that follows changes nothing.
    EXPECT_EQ(model.press({1, 1}, 0.5), ObjectHandle::None);
    EXPECT_EQ(model.selected(), -1);
    model.dragTo({30, 30});
    EXPECT_FALSE(model.isModified());
}

TEST(TemplatePageModel, DraggingMovesByWholeMillimetresFromWhereThePressWas)
{
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        TemplatePageModel model = Model(LabelXml(rightToLeft));
        model.select(CenterName);
        const QRectF start = model.pageRect(CenterName);
        model.press(start.center(), 0.5);
        model.dragTo(start.center() + QPointF(0.3, -0.4));
        EXPECT_EQ(model.object(CenterName).bounds, QRectF(23.4, 3, 72, 6))
            << "less than half a millimetre moves nothing";
        EXPECT_FALSE(model.isModified());
        // The first move goes further than the last. The result depends only on the last point
        // against the press: -3.6 and 1.6 round to -4 and 2 mm, so the top goes from 3 to 5.
        model.dragTo(start.center() + QPointF(-10.6, 2.4));
        model.dragTo(start.center() + QPointF(-3.6, 1.6));
        model.release();
        // 23.4 snaps to 23; the page's 4 mm to the left is 4 mm to the right in a mirrored band.
        EXPECT_EQ(model.object(CenterName).bounds, QRectF(rightToLeft ? 27 : 19, 5, 72, 6));
        EXPECT_EQ(model.pageRect(CenterName).top(), 5);
        EXPECT_TRUE(model.isModified());
        model.dragTo(start.center() + QPointF(20, 20));
        EXPECT_EQ(model.object(CenterName).bounds.top(), 5) << "no drag after the release";
    }
}

TEST(TemplatePageModel, EachHandleResizesItsEdgesOnThePage)
{
    // The object is (20, 10, 30, 10); the handle is dragged 3.4 mm right and 2.2 mm down.
    const struct {
        ObjectHandle handle;
        QRectF leftToRight;
        QRectF rightToLeft; // the page's left edge is the band's right edge
    } cases[] = {
        {ObjectHandle::TopLeft, {23, 12, 27, 8}, {20, 12, 27, 8}},
        {ObjectHandle::Top, {20, 12, 30, 8}, {20, 12, 30, 8}},
        {ObjectHandle::TopRight, {20, 12, 33, 8}, {17, 12, 33, 8}},
        {ObjectHandle::Right, {20, 10, 33, 10}, {17, 10, 33, 10}},
        {ObjectHandle::BottomRight, {20, 10, 33, 12}, {17, 10, 33, 12}},
        {ObjectHandle::Bottom, {20, 10, 30, 12}, {20, 10, 30, 12}},
        {ObjectHandle::BottomLeft, {23, 10, 27, 12}, {20, 10, 27, 12}},
        {ObjectHandle::Left, {23, 10, 27, 10}, {20, 10, 27, 10}},
    };
    for (bool rightToLeft : {false, true}) {
        for (const auto &test : cases) {
            SCOPED_TRACE(testing::Message()
                         << (rightToLeft ? "right to left, handle " : "left to right, handle ") << int(test.handle));
            ReportTemplate design = ReadReportTemplate(LabelXml(rightToLeft));
            design.bands[0].objects[OrderNo].bounds = QRectF(20, 10, 30, 10);
            TemplatePageModel model(design);
            model.select(OrderNo);
            // handlePoint gives the page point of the handle on the rectangle, so the press lands
            // exactly on it.
            const QPointF handle = TemplatePageModel::handlePoint(model.pageRect(OrderNo), test.handle);
            ASSERT_EQ(model.press(handle, 0.5), test.handle);
            // 3.4 and 2.2 mm snap to 3 and 2. For TopLeft, the left goes from 20 to 23 and the
            // width from 30 to 27. Mirrored, moving the page's left edge shrinks the width while
            // the template's left, counted from the band's right, stays 20.
            model.dragTo(handle + QPointF(3.4, 2.2));
            model.release();
            EXPECT_EQ(model.object(OrderNo).bounds, rightToLeft ? test.rightToLeft : test.leftToRight);
            // Whether the handle moved sideways or up and down is read from the left-to-right
            // expectation changing its width or its height.
            const bool horizontal = test.leftToRight.width() != 30;
            const bool vertical = test.leftToRight.height() != 10;
            EXPECT_EQ(TemplatePageModel::handlePoint(model.pageRect(OrderNo), test.handle),
                      handle + QPointF(horizontal ? 3 : 0, vertical ? 2 : 0))
                << "the handle follows the mouse along the edges it moves";
        }
    }
}

TEST(TemplatePageModel, ArrowKeysMoveAndResizeByOneMillimetreInPageDirections)
{
    const struct {
        bool resize;
        int dx, dy;
        QRectF leftToRight;
        QRectF rightToLeft;
    } cases[] = {
        {false, 1, 0, {24, 3, 72, 6}, {22, 3, 72, 6}},    {false, -1, 0, {22, 3, 72, 6}, {24, 3, 72, 6}},
        {false, 0, 1, {23, 4, 72, 6}, {23, 4, 72, 6}},    {false, 0, -1, {23, 2, 72, 6}, {23, 2, 72, 6}},
        {true, 1, 0, {23, 3, 73, 6}, {22, 3, 73, 6}},     {true, -1, 0, {23, 3, 71, 6}, {24, 3, 71, 6}},
        {true, 0, 1, {23, 3, 72, 7}, {23, 3, 72, 7}},     {true, 0, -1, {23, 3, 72, 5}, {23, 3, 72, 5}},
        {true, -100, -100, {23, 3, 1, 1}, {94, 3, 1, 1}}, // never smaller than a millimetre
    };
    for (bool rightToLeft : {false, true}) {
        for (const auto &test : cases) {
            SCOPED_TRACE(testing::Message() << (rightToLeft ? "right to left " : "left to right ")
                                            << (test.resize ? "resize " : "move ") << test.dx << ", " << test.dy);
            TemplatePageModel model = Model(LabelXml(rightToLeft));
            model.select(CenterName);
            // The page corner before the step, for the resize check below.
            const QPointF topLeft = model.pageRect(CenterName).topLeft();
            if (test.resize)
                model.resizeSelectedBy(test.dx, test.dy);
            else
                model.moveSelectedBy(test.dx, test.dy);
            EXPECT_EQ(model.object(CenterName).bounds, rightToLeft ? test.rightToLeft : test.leftToRight);
            // A resize keeps the page's top-left corner, so mirrored growth lowers the template's
            // left. In the last case the page left 100 - 23.4 - 72 = 4.6 snaps to 5, and a width
            // of 1 then gives a left of 100 - 5 - 1 = 94.
            if (test.resize) {
                EXPECT_NEAR((model.pageRect(CenterName).topLeft() - topLeft).manhattanLength(), 0.4, 1e-9)
                    << "the top-left corner on the page stays, but for its snap";
            }
        }
    }
    TemplatePageModel model = Model(LabelXml(false));
    model.moveSelectedBy(1, 1);
    EXPECT_FALSE(model.isModified()) << "nothing selected";
    model.select(Rule);
    model.resizeSelectedBy(0, -1);
    EXPECT_EQ(model.object(Rule).bounds, QRectF(0, 40, 100, 0)) << "a line may have no height";
}

TEST(TemplatePageModel, EditedObjectsStayOnThePaper)
{
    // The label has no margins; the bands' page has its margins and the header band starts 15 mm down.
    const struct {
        const char *name;
        bool labelPage;
        bool rightToLeft;
        ObjectHandle handle;
        QPointF delta;
        QRectF bounds;
    } cases[] = {
        {"to the left edge", true, false, ObjectHandle::Body, {-50, 0}, {0, 23, 23, 6}},
        {"to the right edge", true, false, ObjectHandle::Body, {90, 0}, {77, 23, 23, 6}},
        {"to the top", true, false, ObjectHandle::Body, {0, -40}, {3, 0, 23, 6}},
        {"to the bottom", true, false, ObjectHandle::Body, {0, 60}, {3, 39, 23, 6}},
        {"mirrored, to the page's left edge", true, true, ObjectHandle::Body, {-200, 0}, {77, 23, 23, 6}},
        {"corner past the top-left", true, false, ObjectHandle::TopLeft, {-50, -50}, {0, 0, 26, 29}},
        {"edge past the right", true, false, ObjectHandle::Right, {200, 0}, {3, 23, 97, 6}},
        {"edge past the bottom", true, false, ObjectHandle::Bottom, {0, 200}, {3, 23, 23, 22}},
        {"over the margins to the page's corner", false, false, ObjectHandle::Body, {-200, -200}, {-10, -15, 20, 3}},
        {"mirrored, over the right margin", false, true, ObjectHandle::Body, {200, 0}, {-20, 2, 20, 3}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // The label's MOrderNo starts at (3, 23, 23, 6) on 100 by 45 mm paper. Dragged left it
        // stops at 0, right at 100 - 23 = 77 and down at 45 - 6 = 39. Mirrored, a page left of 0
        // gives a template left of 100 - 0 - 23 = 77.
        TemplatePageModel model = Model(test.labelPage ? LabelXml(test.rightToLeft) : BandsXml(test.rightToLeft));
        const int index = test.labelPage ? int(OrderNo) : int(HeaderText);
        model.select(index);
        // Handles resize up to the paper's edge. Past the top-left, the width becomes 3 + 23 = 26
        // and the height 23 + 6 = 29. The right edge gives 100 - 3 = 97, and the bottom edge 45 -
        // 23 = 22.
        const QRectF rect = model.pageRect(index);
        const QPointF from =
            test.handle == ObjectHandle::Body ? rect.center() : TemplatePageModel::handlePoint(rect, test.handle);
        // The header text sits in a band 10 mm from the paper's left and 15 mm from its top, so
        // the paper's corner is (-10, -15) in band terms. Mirrored, the band's right edge is 20 mm
        // inside the paper's, giving a left of -20. Presses here use a 0.2 mm tolerance.
        ASSERT_EQ(model.press(from, 0.2), test.handle);
        model.dragTo(from + test.delta);
        model.release();
        EXPECT_EQ(model.object(index).bounds, test.bounds);
        // pageSize is the whole paper, margins included, so an object may move into the margins
        // but not off the paper.
        const QRectF paper(QPointF(0, 0), model.pageSize());
        EXPECT_TRUE(paper.contains(model.pageRect(index))) << "on the page";
    }
}

TEST(TemplatePageModel, TheSavedTemplateChangesTheEditedObjectOnly)
{
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        const ReportTemplate original = ReadReportTemplate(LabelXml(rightToLeft));
        TemplatePageModel model(original);
        model.select(Barcode);
        Drag(model, model.pageRect(Barcode).center(), model.pageRect(Barcode).center() + QPointF(-5, 2));
        model.resizeSelectedBy(2, 1);

        const QByteArray saved = WriteReportTemplate(model.design());
        ReportTemplate expected = original;
        // Left to right, the left becomes 23 - 5 = 18 and the top 12 + 2 = 14. Mirrored, the move
        // takes the left to 28, and widening by 2 with the page's left fixed brings it to 26. The
        // width becomes 72 + 2 and the height 6 + 1.
        expected.bands[0].objects[Barcode].bounds = rightToLeft ? QRectF(26, 14, 74, 7) : QRectF(18, 14, 74, 7);
        EXPECT_EQ(ReadReportTemplate(saved), expected);
        EXPECT_TRUE(saved.contains(rightToLeft ? R"(left="26" top="14" width="74" height="7")"
                                               : R"(left="18" top="14" width="74" height="7")"))
            << saved.toStdString();
        EXPECT_TRUE(saved.contains(R"(left="23.4")")) << "untouched objects keep their bounds";

        // Undoing both steps in reverse order makes the design equal to the original again.
        // isModified then reads false, so it follows the difference from the original, not the
        // history of edits.
        model.resizeSelectedBy(-2, -1);
        Drag(model, model.pageRect(Barcode).center(), model.pageRect(Barcode).center() + QPointF(5, -2));
        EXPECT_EQ(model.design(), original);
        EXPECT_FALSE(model.isModified()) << "moved back where it was";
    }
}

TEST(TemplatePageModel, SampleObjectsShowTheirValuesAsWrittenWhereThePageShowsThem)
{
    for (bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        ReportTemplate design = ReadReportTemplate(LabelXml(rightToLeft));
        // Two objects are appended after the five label objects, as indexes 5 and 6: an
        // Interleaved 2 of 5 barcode whose data ABC is not digits, and a text with field
        // expressions and a doubled bracket.
        design.bands[0].objects.push_back(
            {"NoDigits", QRectF(3, 30, 20, 8), BarcodeObject{BarcodeKind::Interleaved2of5, "ABC", false, Qt::black}});
        TextObject values;
        values.text = R"(Due [SUM(db."Dues")] of [[x] on [PAGE#])";
        design.bands[0].objects.push_back({"Values", QRectF(3, 38, 60, 6), values});
        const TemplatePageModel model(design);

        const PreparedPage name = SampleObjectPage(model, CenterName, QString());
        ASSERT_EQ(name.items.size(), 1u);
        // A sample page shows the expression as written, at the object's page rectangle, wrapped
        // in U+200E left-to-right marks that keep it in order inside right-to-left text.
        EXPECT_EQ(std::get<TextItem>(name.items[0]).text, QStringLiteral("\u200E[_CenterName]\u200E"));
        EXPECT_EQ(std::get<TextItem>(name.items[0]).rect, model.pageRect(CenterName));

        const PreparedPage barcode = SampleObjectPage(model, Barcode, QString());
        ASSERT_EQ(barcode.items.size(), 1u);
        const auto &bars = std::get<BarcodeItem>(barcode.items[0]);
        EXPECT_EQ(bars.rect, model.pageRect(Barcode));
        EXPECT_FALSE(bars.bars.empty());
        ASSERT_FALSE(bars.texts.empty());
        // The barcode is drawn from sample digits instead of its expression, and its printed text
        // contains 12345678.
        EXPECT_TRUE(bars.texts[0].text.contains("12345678")) << bars.texts[0].text.toStdString();

        EXPECT_TRUE(SampleObjectPage(model, 5, QString()).items.empty()) << "data the barcode cannot carry";
        const PreparedPage unknownValues = SampleObjectPage(model, 6, QString());
        ASSERT_EQ(unknownValues.items.size(), 1u) << "no dataset is needed";
        // A doubled bracket prints one literal bracket and gets no marks, while each real
        // expression is wrapped.
        EXPECT_EQ(std::get<TextItem>(unknownValues.items[0]).text,
                  QStringLiteral("Due \u200E[SUM(db.\"Dues\")]\u200E of [x] on \u200E[PAGE#]\u200E"));
    }
}

} // namespace
