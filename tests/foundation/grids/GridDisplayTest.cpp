/*
 * Tests how both grid kinds look and lay out their cells. They cover each kind's defaults, how
 * options affect each other, row height following the font, the cell-colour and draw-cell events,
 * and where titles sit in each layout direction. They also cover how multi-line text is split and
 * written, cutting with an ellipsis, alternate row shading, the record-number column, scroll bar
 * policy and auto-sized columns. The ListGrid and FooterGrid fixtures add the standard key, name
 * and amount columns and open the centres dataset before each test. Drawing is judged by scanning
 * rendered images for pixels that differ from the background, as well as through the fixture's
 * cell helpers.
 */
#include "foundation/grids/GridText.h"
#include "tests/foundation/grids/GridTestSupport.h"
#include "tests/support/ModalBoxes.h"

#include <QPainter>
#include <QScrollBar>

namespace {

// Turns a WinColor value into the QColor that painting produces, so expected colours can be
// compared with pixels read back from a cell.
QColor Rgb(WinColor::Value color)
{
    return WinColor::toQColor(color);
}

// Pins the starting look of each kind, so a change to a default shows up here. The option sets are
// compared as whole integers, so every flag is checked at once.
TEST(GridDefaults, EachKindStartsWithItsOwnLook)
{
    Tx60DBGrid list;
    EXPECT_EQ(list.color(), 14739692u);
    EXPECT_EQ(list.font().family(), "Tahoma");
    EXPECT_EQ(list.font().pointSize(), 8);
    EXPECT_EQ(list.titleFont().font.family(), "MS Sans Serif");
    EXPECT_EQ(list.titleFont().color, GridColors::Purple);
    EXPECT_EQ(int(list.options()), 3325);
    EXPECT_TRUE(list.defaultDrawing());
    EXPECT_FALSE(list.readOnly());
    EXPECT_TRUE(Tx60DBGrid::About().contains("2013-10-21"));

    Tx11dbGrid footer;
    EXPECT_EQ(footer.color(), 14739692u);
    EXPECT_EQ(footer.font().pointSize(), 10);
    EXPECT_EQ(footer.titleFont().font.family(), "Microsoft Sans Serif");
    EXPECT_EQ(int(footer.options()), 27901);
    EXPECT_EQ(footer.ViewRecNoWidth(), 48);
    EXPECT_FALSE(footer.isSaveLayout());
    // The footer grid's title row starts as tall as a data row.
    EXPECT_EQ(footer.TitleHeight(), footer.DefaultRowHeight());
}

// Adds the columns before opening, so every test starts on the first record of an open dataset
// with all three columns laid out.
class ListGrid : public GridFixture<Tx60DBGrid>
{
protected:
    void SetUp() override
    {
        addStandardColumns();
        open();
    }
};

// Clearing dgMultiSelect also empties the bookmark list that was filled while it was set. Asking
// for dgRowSelect together with dgAlwaysShowEditor in one call still leaves both editing flags
// off.
TEST_F(ListGrid, OptionsRowSelectDropsEditingAndRemovingMultiSelectClearsTheSelection)
{
    grid->setOptions(grid->options() | dgMultiSelect);
    grid->Bookmarks().setCurrentRowSelected(true);
    EXPECT_EQ(grid->Bookmarks().Count(), 1);
    grid->setOptions(grid->options() & ~TDBGridOptions(dgMultiSelect));
    EXPECT_EQ(grid->Bookmarks().Count(), 0);

    grid->setOptions(grid->options() | dgRowSelect | dgAlwaysShowEditor);
    EXPECT_FALSE(grid->options().testFlag(dgEditing));
    EXPECT_FALSE(grid->options().testFlag(dgAlwaysShowEditor));
}

// The stored height of 20 is ignored once the font changes. The new height is the font's line
// height plus 3 plus 1, so a font whose metrics give 15 pixels gives rows of 19.
TEST_F(ListGrid, RowHeightFollowsTheFontWhateverWasStored)
{
    grid->setDefaultRowHeight(20);
    QFont font = grid->font();
    font.setPixelSize(13);
    grid->setFont(font);
    EXPECT_EQ(grid->DefaultRowHeight(), QFontMetrics(font).height() + 3 + 1);
    EXPECT_EQ(grid->rowHeight(0), grid->DefaultRowHeight());
}

// While a row is painted, the dataset stands on that row, so the handler can read its key. Only
// the third record, whose key is 3, turns red, and the dataset is back on record 1 afterwards.
// Column indexes are data indexes: hiding column 0 removes it from the calls but leaves column 2
// numbered 2.
TEST_F(ListGrid, CellColourEventColoursUnhighlightedCellsOfTheRowItReads)
{
    QList<int> columnsSeen;
    grid->Columns()[0]->setVisible(false);
    grid->setOnCellColor([&](QObject *sender, int column, WinColor::Value &, WinColor::Value &cell) {
        EXPECT_EQ(sender, grid);
        columnsSeen.append(column);
        // Colours each row by its own key: the event reads the painted row.
        if (centers.fieldByName("Center_id").asInteger() == 3)
            cell = 0x0000FF;
    });
    EXPECT_EQ(cellColor(2, 1), Rgb(0x0000FF));
    EXPECT_EQ(cellColor(1, 1), Rgb(grid->Columns()[1]->Color()));
    EXPECT_FALSE(columnsSeen.contains(0)) << "a hidden column is not painted";
    EXPECT_TRUE(columnsSeen.contains(2)) << "a hidden column keeps its index";
    EXPECT_EQ(centers.recNo(), 1) << "painting does not move the dataset";

    // The current cell stays highlighted; a disabled grid does not ask.
    centers.setRecNo(3);
    grid->setSelectedIndex(1);
    EXPECT_EQ(cellColor(2, 1), grid->palette().color(QPalette::Active, QPalette::Highlight));
    grid->setEnabled(false);
    columnsSeen.clear();
    // Grabbing the viewport forces a paint, so an empty list proves the event was not called while
    // the grid was disabled.
    grid->viewport()->grab();
    EXPECT_TRUE(columnsSeen.isEmpty());
}

// The colour set before the throw is dropped and the column's own colour is painted. The dataset
// position is still restored after the failure.
TEST_F(ListGrid, AFailingCellColourEventPaintsTheColumnColours)
{
    grid->setOnCellColor([&](QObject *, int, WinColor::Value &, WinColor::Value &cell) {
        cell = 0x00FF00;
        throw AppError("no colour");
    });
    EXPECT_EQ(cellColor(1, 2), Rgb(grid->Columns()[2]->Color()));
    EXPECT_EQ(centers.recNo(), 1);
}

// The handler changes only data column 1. DefaultDrawColumnCell then fills that cell with the
// brush the handler set, while column 2 keeps its normal look.
TEST_F(ListGrid, DrawColumnCellMayRepaintACellInItsOwnColours)
{
    grid->setOnDrawColumnCell([&](QObject *, QPainter &painter, const QRect &rect, int dataCol, TxColumn *column, TGridDrawState) {
        if (dataCol != 1)
            return;
        painter.setBrush(QColor(Qt::yellow));
        grid->DefaultDrawColumnCell(painter, rect, dataCol, column, {});
    });
    EXPECT_EQ(cellColor(1, 1), QColor(Qt::yellow));
    EXPECT_NE(cellColor(1, 2), QColor(Qt::yellow));
}

// The title of column 1 is drawn into a 300 by 24 image. Left to right, the middle of its ink must
// lie in the left third; right to left, it must lie in the right third.
TEST_F(ListGrid, TitlesStartWhereTheirGridReads)
{
    // Where the title's letters lie across a wide title cell: their middle column of pixels.
    const auto inkMiddle = [&](Qt::LayoutDirection direction) {
        grid->setLayoutDirection(direction);
        QImage image(300, 24, QImage::Format_RGB32);
        QPainter painter(&image);
        grid->drawTitle(painter, image.rect(), 1);
        painter.end();
        // The background is sampled at the top row's centre, and a 3-pixel margin is skipped on
        // every side, so borders are not counted as ink.
        const QRgb background = image.pixel(image.width() / 2, 1);
        int first = image.width();
        int last = -1;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x) {
                if (image.pixel(x, y) != background) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        // If nothing was drawn, first stays 300 and last stays -1, so this check fails instead of
        // returning a meaningless middle.
        EXPECT_LE(first, last) << "the title is written";
        return (first + last) / 2;
    };
    EXPECT_LT(inkMiddle(Qt::LeftToRight), 100);
    EXPECT_GT(inkMiddle(Qt::RightToLeft), 200);
}

TEST_F(ListGrid, SelectedFieldFollowsTheCurrentColumn)
{
    grid->setSelectedIndex(2);
    EXPECT_EQ(grid->SelectedField(), &centers.fieldByName("Amount"));
    grid->setSelectedField(nullptr);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    grid->setSelectedField(&centers.fieldByName("CenterNameE"));
    EXPECT_EQ(grid->SelectedIndex(), 1);
    grid->Columns()[1]->BiDiField().setFieldName_e("NoSuchField");
    EXPECT_EQ(grid->SelectedField(), nullptr);
}

// Semicolons, bars and line feeds each end a line. A leading separator is dropped (";a" gives one
// line), but a trailing one leaves an empty last line, and two separators in a row give an empty
// line between.
TEST(GridTextLines, SemicolonsBarsAndLineFeedsBreakLines)
{
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"a;;b", {"a", "", "b"}},
        {";a", {"a"}},
        {"a;", {"a", ""}},
        {"one|two", {"one", "two"}},
        {"x\ny;z", {"x", "y", "z"}},
        {"plain", {"plain"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridTextLines(c.text), c.lines) << c.text;
}

// The rows of the image inside rect that hold a pixel other than the background.
int InkedLines(const QImage &image, const QRect &rect, const QColor &background)
{
    // Each row is counted at most once: the inner loop stops at the first pixel that differs. Both
    // edges of rect are included.
    int rows = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) != background) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// "a;;b" is written once as a single line and once as several lines. Only the multi-line pass may
// put ink on the third line, and neither pass inks the empty second line.
TEST(GridText, MultiLineCellsWriteEveryLineOneTextLineApart)
{
    QImage image(200, 100, QImage::Format_RGB32);
    QFont font(QStringLiteral("Tahoma"), 10);
    const int lineHeight = QFontMetrics(font).height();
    for (const bool multiLine : {false, true}) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        WriteGridText(painter, image.rect(), 3, 2, "a;;b", taLeftJustify, multiLine);
        painter.end();
        // The bands assume the text starts 2 pixels down, matching the 2 passed to WriteGridText,
        // and that each line sits one font line height below the last.
        const QRect thirdLine(0, 2 + 2 * lineHeight, 200, lineHeight);
        const QRect secondLine(0, 2 + lineHeight, 200, lineHeight);
        EXPECT_EQ(InkedLines(image, thirdLine, Qt::white) > 0, multiLine);
        EXPECT_EQ(InkedLines(image, secondLine, Qt::white), 0) << "the empty line stays empty";
    }
}

// The widest text of an amount the books take.
const QString LargestAmountText = QStringLiteral("999,999,999.9999");

// A cell shows the whole text, or its start followed by an ellipsis, or nothing where not even
// the ellipsis fits: never a part of it that reads as another value.
testing::AssertionResult ShowsWholeOrVisiblyCut(const QString &shown, const QString &whole)
{
    // Empty text passes, because a cell too narrow even for the ellipsis shows nothing.
    if (shown == whole || shown.isEmpty())
        return testing::AssertionSuccess();
    // Both the single-character ellipsis and three dots are accepted. With either one removed, the
    // rest must be the start of the whole text: "999,9…" passes, but "99.9999" fails.
    for (const QString &ellipsis : {QStringLiteral("\u2026"), QStringLiteral("...")}) {
        if (shown.endsWith(ellipsis) && whole.startsWith(shown.chopped(ellipsis.size())))
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "\"" << shown.toStdString() << "\" of \"" << whole.toStdString() << "\"";
}

// Every width from 0 up to the needed width is tried for each alignment. The single line must be
// whole, visibly cut or empty, and any text must stay between the cell's left and right edges,
// even when centred or right-aligned.
TEST(GridText, ALineWiderThanItsCellIsCutWithAnEllipsisInsideTheCell)
{
    const QFontMetrics metrics(QFont(QStringLiteral("Tahoma"), 8));
    const int dx = 2;
    // At this width the whole amount must fit, as the check after the loop confirms.
    const int wholeWidth = GridTextCellWidth(metrics, LargestAmountText, dx);
    for (const TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
        SCOPED_TRACE(int(alignment));
        for (int width = 0; width <= wholeWidth; ++width) {
            const QRect cell(10, 0, width, 20);
            const QList<GridTextLine> lines = GridTextLayout(metrics, cell, dx, LargestAmountText, alignment, false);
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(ShowsWholeOrVisiblyCut(lines[0].text, LargestAmountText)) << "width " << width;
            if (!lines[0].text.isEmpty()) {
                EXPECT_GE(lines[0].left, cell.left()) << "width " << width;
                EXPECT_LE(lines[0].left + metrics.horizontalAdvance(lines[0].text), cell.left() + cell.width())
                    << "width " << width;
            }
        }
        const QRect wide(10, 0, wholeWidth, 20);
        EXPECT_EQ(GridTextLayout(metrics, wide, dx, LargestAmountText, alignment, false)[0].text, LargestAmountText);
    }
    // In multi-line mode each line is fitted to the 60-pixel width on its own: "short" stays whole
    // while the amount on the next line is cut.
    const QList<GridTextLine> multi =
        GridTextLayout(metrics, QRect(0, 0, 60, 40), 3, "short;" + LargestAmountText, taRightJustify, true);
    ASSERT_EQ(multi.size(), 2);
    EXPECT_EQ(multi[0].text, "short");
    EXPECT_NE(multi[1].text, LargestAmountText);
    EXPECT_TRUE(ShowsWholeOrVisiblyCut(multi[1].text, LargestAmountText)) << "each line is cut on its own";
}

// In both grids and both languages an amount column shows its largest amount whole once it is
// as wide as the grid says it needs, and cut with an ellipsis, whichever side it stands at, when
// it is narrower or when the view's edge cuts it.
void ExpectLargestAmountWholeOrCut(QWidget &form, TxCustomDBGrid &grid, DataSet &centers)
{
    // Puts the largest amount on the first record, so row 0 of the amount column holds the widest
    // text.
    centers.first();
    centers.edit();
    centers.fieldByName("Amount").setAsMoney(Money::fromString(QStringLiteral("999999999.9999")));
    centers.post();
    TxColumn *name = grid.Columns()[1];
    TxColumn *amount = grid.Columns()[2];
    const int nameWidth = name->Width();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        form.setLayoutDirection(direction);
        // Lets the widgets handle the direction change before any widths are measured.
        QApplication::processEvents();
        const int whole = grid.cellWidthFor(amount, LargestAmountText);
        amount->setWidth(whole);
        EXPECT_EQ(grid.shownCellLines(0, 2), QStringList{LargestAmountText});
        for (const TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
            SCOPED_TRACE(int(alignment));
            // Right to left, the Arabic alignment applies; otherwise the English one is used. Only
            // the alignment of the current language is changed.
            direction == Qt::RightToLeft ? amount->BiDiField().setAlign_a(alignment)
                                         : amount->BiDiField().setAlign_e(alignment);
            // Twelve pixels short of the needed width must cut the text whatever the alignment.
            amount->setWidth(whole - 12);
            const QStringList narrow = grid.shownCellLines(0, 2);
            ASSERT_EQ(narrow.size(), 1);
            EXPECT_NE(narrow[0], LargestAmountText);
            EXPECT_TRUE(ShowsWholeOrVisiblyCut(narrow[0], LargestAmountText));

            amount->setWidth(whole);
            // Widens the name column until only half of the amount column stays inside the
            // viewport. The text is then cut by the view's edge and not by a narrow column.
            name->setWidth(grid.viewport()->width() - grid.Columns()[0]->Width() - whole / 2);
            const QStringList atTheEdge = grid.shownCellLines(0, 2);
            ASSERT_EQ(atTheEdge.size(), 1);
            EXPECT_NE(atTheEdge[0], LargestAmountText) << "half of the column is out of the view";
            EXPECT_TRUE(ShowsWholeOrVisiblyCut(atTheEdge[0], LargestAmountText));
            // Restores the name width so the next alignment starts from the same layout.
            name->setWidth(nameWidth);
        }
    }
}

TEST_F(ListGrid, AnAmountTooWideForItsColumnShowsCutWithAnEllipsis)
{
    ExpectLargestAmountWholeOrCut(form, *grid, centers);
}

// Same setup as ListGrid, over the footer grid kind.
class FooterGrid : public GridFixture<Tx11dbGrid>
{
protected:
    void SetUp() override
    {
        addStandardColumns();
        open();
    }
};

// With alternate shading on, the darker rows lose 16 from each channel: 0xEC, 0xE8 and 0xE0 become
// 0xDC, 0xD8 and 0xD0, and white becomes 0xEF. The current record is moved to the last one, yet
// row 0 is still the darkened row.
TEST_F(FooterGrid, AlternateRowsAreDarkerBySixteen)
{
    grid->Columns()[1]->setColor(14739692);
    grid->Columns()[2]->setColor(GridColors::White);
    grid->setRowBiColor(true);
    centers.last();
    EXPECT_EQ(cellColor(0, 1), QColor(0xDC, 0xD8, 0xD0)) << "$D0D8DC on the odd first record";
    EXPECT_EQ(cellColor(1, 1), QColor(0xEC, 0xE8, 0xE0));
    EXPECT_EQ(cellColor(0, 2), QColor(0xEF, 0xEF, 0xEF));
    grid->setRowBiColor(false);
    EXPECT_EQ(cellColor(0, 1), QColor(0xEC, 0xE8, 0xE0));
}

// The indicator alone is 11 pixels wide. Turning record numbers on adds the default 48-pixel
// number column and moves the indicator offset to 2.
TEST_F(FooterGrid, RecordNumbersTakeAFixedColumnAndCountAnInsertedRow)
{
    const int indicatorOnly = grid->rowHeaderWidth();
    EXPECT_EQ(indicatorOnly, 11);
    grid->setViewRecordNo(true);
    EXPECT_EQ(grid->rowHeaderWidth(), 11 + 48);
    EXPECT_EQ(grid->IndicatorOffset(), 2);
    EXPECT_EQ(grid->verticalHeader()->width(), 11 + 48);

    // The number width is clamped to between 20 and 200: 10 becomes 20 and 500 becomes 200.
    grid->setViewRecNoWidth(10);
    EXPECT_EQ(grid->ViewRecNoWidth(), 20);
    grid->setViewRecNoWidth(500);
    EXPECT_EQ(grid->ViewRecNoWidth(), 200);

    // Without an insert, a row shows its index plus one. A row being inserted shows the record
    // count plus one (4 + 1 = 5), and the rows after it keep their numbers.
    EXPECT_EQ(grid->recordNumberOf(2), 3);
    centers.setRecNo(2);
    centers.insert();
    EXPECT_EQ(grid->recordNumberOf(1), 5) << "the record count + 1 of the rows before the insert";
    EXPECT_EQ(grid->recordNumberOf(2), 2) << "the row after the new one keeps its number";

    // Turning it on also shows the indicator.
    grid->setOptions(grid->options() & ~TDBGridOptions(dgIndicator));
    grid->setViewRecordNo(false);
    grid->setViewRecordNo(true);
    EXPECT_TRUE(grid->options().testFlag(dgIndicator));
}

// The default packet holds more than one record, so the bar starts always on. Reloading with one
// record hides it, and two records show it again.
TEST_F(FooterGrid, ScrollBarShowsOnlyWithMoreThanOneRecord)
{
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    centers.setData(CentersPacket(1));
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    centers.setData(CentersPacket(2));
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The free width is shared in proportion to display width, 10 to 30. So 400 pixels split into 100
// and 300, and after the grid grows by 40 pixels the two columns together take 440.
TEST_F(FooterGrid, AutoSizeColumnsShareTheFreeWidthByDisplayWidth)
{
    centers.fieldByName("CenterNameE").setDisplayWidth(10);
    centers.fieldByName("Amount").setDisplayWidth(30);
    TxColumn *key = grid->Columns()[0];
    // The key column takes what leaves exactly 400 pixels to share.
    const int client = grid->viewport()->width() + grid->verticalHeader()->width();
    key->setWidth(client - 400 - (3 + 4) - 11);
    grid->Columns()[1]->setAutoSize(true);
    grid->Columns()[2]->setAutoSize(true);
    EXPECT_EQ(grid->Columns()[1]->Width(), 100);
    EXPECT_EQ(grid->Columns()[2]->Width(), 300);

    // Resizing shares the new width again.
    grid->resize(grid->width() + 40, grid->height());
    EXPECT_EQ(grid->Columns()[1]->Width() + grid->Columns()[2]->Width(), 440);
}

// When the fixed columns leave no free width for an auto-size column, a box reports illegal widths
// and the column gets width 0. WaitForBox waits for the box, since it comes after
// SetupColumnsWidths returns.
TEST_F(FooterGrid, NoFreeWidthReportsIllegalWidthsOnceTheResizeIsOver)
{
    grid->Columns()[2]->setAutoSize(true);
    const int client = grid->viewport()->width() + grid->verticalHeader()->width();
    grid->Columns()[0]->setWidth(client - grid->Columns()[1]->Width() - (3 + 4) - 11);
    QString message;
    ModalAnswer answer([&](QWidget *box) {
        message = BoxMessage(box);
        ClickButton(box, "OK");
    });
    grid->SetupColumnsWidths();
    EXPECT_TRUE(WaitForBox(answer));
    EXPECT_EQ(message, "G.SetupColumnsWidths: Illegal columns widths.0");
    EXPECT_EQ(grid->Columns()[2]->Width(), 0);

    // Fixed columns wider than the grid leave nothing, without a box.
    grid->Columns()[0]->setWidth(client + 100);
    grid->SetupColumnsWidths();
    DeliverPostedEvents();
    EXPECT_EQ(answer.count(), 1) << "no second box";
    EXPECT_EQ(grid->Columns()[2]->Width(), 0);
}

// A memo cell keeps its separators in the text it shows. An empty cell is written as a single
// blank. A caption with a bar splits into two title lines.
TEST_F(FooterGrid, TitlesAndMemoCellsShowSeveralLines)
{
    centers.edit();
    centers.fieldByName("Notes").setAsString("first;second");
    centers.post();
    TxColumn *notes = addColumn("Notes", "Notes", QString(), "Long|Title");
    EXPECT_EQ(cell(0, 3), "first;second") << "a memo shows its whole text";
    EXPECT_EQ(cell(1, 3), " ") << "an empty cell is written as one blank, which paints its background";
    EXPECT_EQ(GridTextLines(notes->Title().Caption()).size(), 2);
}

TEST_F(FooterGrid, AnAmountTooWideForItsColumnShowsCutWithAnEllipsis)
{
    ExpectLargestAmountWholeOrCut(form, *grid, centers);
}

} // namespace
