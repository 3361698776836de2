/*
 * Tests the footer that shows column totals under a data grid, the saving of column widths to the
 * ini file, and per-column keyboard layouts and file drops. The FooterTotals fixture adds a fourth
 * column over Qty, attaches a footer and marks Amount and Qty as totalled. With the four default
 * rows, Qty totals 10+20+30+40 = 100, the figure most tests start from. FooterGridLayout starts
 * each test with the ini file removed. ColumnKeyboards adds a Visit column and selects column 1,
 * so each test moves the selection from a known column.
 */
#include "foundation/controls/Tx11Label.h"
#include "foundation/grids/Tx11dbGridFooter.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/desktop/KeyboardLayouts.h"
#include "tests/foundation/grids/GridTestSupport.h"
#include "tests/support/ModalBoxes.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

// Builds a centres packet with the standard fields but only the given amounts as rows. Ids count
// from 1 and each Qty equals its id, so three amounts give Qty 1, 2 and 3. An empty list gives the
// field list with no rows.
DataPacket Amounts(const QStringList &amounts)
{
    DataPacket packet = CentersPacket(0);
    int id = 0;
    for (const QString &amount : amounts) {
        ++id;
        packet.rows.append({qlonglong(id), QStringLiteral("مركز"), QStringLiteral("Center"),
                            QVariant::fromValue(Money::fromString(amount)), qlonglong(id), QVariant(), QVariant()});
    }
    return packet;
}

// A grid with footer totalling the amount and the count; the footer lies under the grid.
class FooterTotals : public GridFixture<Tx11dbGrid>
{
protected:
    // The footer is attached before the totals are switched on, since a loaded grid without a
    // footer quietly refuses a total, as OnlyNumericColumnsOfAGridWithAFooterCanHaveATotal shows.
    void SetUp() override
    {
        addStandardColumns();
        addColumn("Qty", "Qty", QString(), "Count");
        footer = new Tx11dbGridFooter(&form);
        grid->setFooter(footer);
        open();
        // Index 2 is Amount and index 3 is Qty, the two numeric columns that get totals.
        grid->Columns()[2]->setTotalValue(true);
        grid->Columns()[3]->setTotalValue(true);
    }

    // The text the footer shows under a column; it is empty for a column without a total.
    QString total(int column) { return footer->label(column)->caption(); }

    void load(const QStringList &amounts, const QString &format = "#,##0.00")
    {
        centers.setData(Amounts(amounts));
        centers.fieldByName("Amount").setDisplayFormat(format);
        centers.refresh();
    }

    // Owned by the form; EitherSideMayGoFirst deletes it and sets this to null.
    Tx11dbGridFooter *footer = nullptr;
};

TEST_F(FooterTotals, MoneyTotalsAreExactAndFormattedByTheField)
{
    const struct {
        QStringList amounts;
        QString format;
        QString total;
    } cases[] = {
        {{"1000.5", "234"}, "#,##0.00", "1,234.50"},
        // In binary floating point these three make 1000000000000.
        {{"333333333333.3333", "333333333333.3333", "333333333333.3333"}, "0.0000", "999999999999.9999"},
        {{"0.1", "0.2"}, "", "0.30"}, // money without a format of its own as every amount is shown
        {{}, "#,##0.00", "0.00"},
        {{}, "", "0.00"},
    };
    // Each case replaces the data and the format, then calls CalcColumnsTotal directly so the
    // label reflects that case. For example, 1000.5 + 234 = 1234.5, shown with #,##0.00 as
    // 1,234.50.
    for (const auto &c : cases) {
        centers.setData(Amounts(c.amounts));
        centers.fieldByName("Amount").setDisplayFormat(c.format);
        footer->CalcColumnsTotal();
        EXPECT_EQ(total(2), c.total) << c.amounts.join(' ').toStdString();
    }
    // The last case left the dataset empty, so Qty sums to zero and, being whole numbers, shows no
    // decimals.
    EXPECT_EQ(total(3), "0") << "a whole-number column of an empty dataset";
    EXPECT_EQ(total(1), "") << "columns without a total stay empty";
}

TEST_F(FooterTotals, TotalsFollowPostsAndDeletesAndWaitWhileEditing)
{
    // The four default rows give Qty 10+20+30+40 = 100, and the current row is the first, whose
    // Qty is 10.
    EXPECT_EQ(total(3), "100");
    centers.edit();
    centers.fieldByName("Qty").setAsInteger(1010);
    EXPECT_EQ(total(3), "100") << "the last totals stay while the row is being edited";
    // Posting swaps that row's 10 for 1010: 100 - 10 + 1010 = 1100.
    centers.post();
    EXPECT_EQ(total(3), "1100");
    // Deleting the current row takes its 1010 away, leaving 20+30+40 = 90.
    centers.deleteRecord();
    EXPECT_EQ(total(3), "90");
    EXPECT_EQ(centers.recNo(), 1) << "totalling leaves the cursor where it was";
}

TEST_F(FooterTotals, OnlyNumericColumnsOfAGridWithAFooterCanHaveATotal)
{
    // Column 1 is bound to the string fields CenterNameA and CenterNameE, so asking for a total
    // shows the box and aborts, and the flag stays false.
    TxColumn *name = grid->Columns()[1];
    const BoxSeen seen = AnswerBoxDuring([&] { name->setTotalValue(true); }, "Ok");
    EXPECT_TRUE(seen.aborted);
    EXPECT_EQ(seen.message, "Only the following field types can have total: Smallint, Integer, Word, Float, Currency, BCD, "
                            "AutoInc and LargeInt.");
    EXPECT_FALSE(name->TotalValue());

    // This grid has no parent and no footer. Before loaded() the flag is stored without any check;
    // after loaded() it is refused with no box.
    Tx11dbGrid bare;
    bare.Columns().Add()->BiDiField().setFieldName_e("Qty");
    bare.Columns()[0]->setTotalValue(true) /* while loading: stored */;
    EXPECT_TRUE(bare.Columns()[0]->TotalValue());
    bare.Columns()[0]->setTotalValue(false);
    bare.setDataSource(&source);
    bare.loaded();
    const BoxSeen quiet = AnswerBoxDuring([&] { bare.Columns()[0]->setTotalValue(true); }, "Ok");
    EXPECT_FALSE(quiet.opened);
    EXPECT_FALSE(bare.Columns()[0]->TotalValue()) << "no footer, no total, no message";
}

TEST_F(FooterTotals, AMissingTotalFieldIsReportedAndLeavesEverythingAsItWas)
{
    // A second grid on the same form, with its own footer, totals a column whose field is not in
    // the dataset.
    Tx11dbGrid other(&form);
    auto *otherFooter = new Tx11dbGridFooter(&form);
    other.Columns().Add()->BiDiField().setFieldName_e("NoSuchField");
    other.Columns()[0]->setTotalValue(true);
    other.setFooter(otherFooter);
    other.loaded();
    // Moving to record 3 lets the test see that the failed totalling puts the cursor back.
    centers.setRecNo(3);
    QString message;
    // The answer is registered before the data source is bound, because binding opens the modal
    // box and would block the test until it is clicked.
    ModalAnswer answer([&](QWidget *box) {
        message = BoxMessage(box);
        ClickButton(box, "Ok");
    });
    other.setDataSource(&source);
    EXPECT_TRUE(WaitForBox(answer));
    EXPECT_TRUE(message.contains("NoSuchField"));
    EXPECT_EQ(centers.recNo(), 3);
    EXPECT_EQ(total(3), "100") << "the other grid's footer still totals";
}

TEST_F(FooterTotals, LabelsLineUpUnderTheirColumnsInBothDirections)
{
    // With separators on, each label gets a 4-pixel separator just to its left.
    footer->setSepartor(true);
    grid->Columns()[2]->BiDiField().setAlign_a(taRightJustify);
    // In both directions the footer sits directly below the grid; QRect::bottom() is the last
    // pixel row, hence the +1. Each label starts one pixel right of its header section in screen
    // coordinates and is 4 pixels narrower than its column, so a 100-pixel column gets a 96-pixel
    // label.
    for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        form.setLayoutDirection(mode == bdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Lets the change of direction be laid out before any geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(footer->geometry().top(), grid->geometry().bottom() + 1);
        for (int i = 0; i < 4; ++i) {
            const QHeaderView *header = grid->horizontalHeader();
            const QPoint section = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(i), 0));
            Tx11Label *label = footer->label(i);
            EXPECT_EQ(label->mapToGlobal(QPoint(0, 0)).x(), section.x() + 1) << i << mode;
            EXPECT_EQ(label->width(), grid->Columns()[i]->Width() - 4) << i;
            EXPECT_EQ(footer->separator(i)->x(), label->x() - 3);
            EXPECT_EQ(footer->separator(i)->width(), 4);
            EXPECT_EQ(footer->separator(i)->height(), label->height());
        }
    }
    // Right-aligned Arabic text: the label is told left, which it mirrors to the right.
    EXPECT_EQ(footer->label(2)->alignment(), taLeftJustify);
    // This holds because the loop's last pass left the form right-to-left.
    EXPECT_EQ(footer->label(2)->effectiveAlignment(), Qt::AlignRight);

    // Switching separators off both hides them and leaves them with no width.
    footer->setSepartor(false);
    EXPECT_FALSE(footer->separator(0)->isVisible());
    EXPECT_EQ(footer->separator(0)->width(), 0);
}

TEST_F(FooterTotals, ColumnsAddedLaterGetTheirLabels)
{
    // One label for each of the four columns added in SetUp.
    ASSERT_EQ(footer->labelCount(), 4);
    // A column added after the footer is attached gets its label at once; Center_id totals 1+2+3+4
    // = 10.
    addColumn("Center_id", "Center_id")->setTotalValue(true);
    ASSERT_EQ(footer->labelCount(), 5);
    EXPECT_EQ(total(4), "10");
}

TEST_F(FooterTotals, EitherSideMayGoFirst)
{
    // Deleting the footer first must clear the grid's pointer to it, so the refresh afterwards
    // does not reach the deleted footer.
    delete footer;
    footer = nullptr;
    EXPECT_EQ(grid->Footer(), nullptr);
    centers.refresh();

    auto *second = new Tx11dbGridFooter(&form);
    grid->setFooter(second);
    EXPECT_EQ(second->DbGrid(), grid);
    // Deleting the grid first must clear the footer's link and drop its labels. grid is nulled so
    // no later code uses the deleted pointer.
    delete grid;
    grid = nullptr;
    EXPECT_EQ(second->DbGrid(), nullptr);
    EXPECT_EQ(second->labelCount(), 0);
}

// Widths are stored in the section named after the form and the grid, here UserLog.G, with one
// Column_<index> key per column.
class FooterGridLayout : public GridFixture<Tx11dbGrid>
{
protected:
    void SetUp() override
    {
        // Removed so that values from an earlier test or run cannot satisfy or upset a check.
        QFile::remove(IniFileName());
        addStandardColumns();
        grid->setSaveLayout(true);
    }
};

TEST_F(FooterGridLayout, WidthsAreSavedWhenTheDatasetClosesAndRestoredWhenItOpens)
{
    open();
    grid->Columns()[0]->setWidth(41);
    grid->Columns()[1]->setWidth(142);
    // Closing the dataset writes every column's width, including column 2, which the test never
    // changed.
    centers.close();
    EXPECT_EQ(ReadIniValue("UserLog.G", "Column_0", "").toString(), "41");
    EXPECT_EQ(ReadIniValue("UserLog.G", "Column_1", "").toString(), "142");
    EXPECT_FALSE(ReadIniValue("UserLog.G", "Column_2", "").toString().isEmpty());

    // A width changed while closed and a non-numeric stored value show that opening reads the file
    // back. The 90 is replaced by the saved 41, and "wide" is ignored, so column 2 has no width
    // assigned.
    grid->Columns()[0]->setWidth(90);
    WriteIniValue("UserLog.G", "Column_2", "wide");
    centers.open();
    EXPECT_EQ(grid->Columns()[0]->Width(), 41);
    EXPECT_EQ(grid->Columns()[1]->Width(), 142);
    EXPECT_FALSE(grid->Columns()[2]->AssignedValues().testFlag(cvWidth)) << "a value that is no number changes nothing";
}

TEST_F(FooterGridLayout, SavingSwitchedOnLaterStillFindsItsSection)
{
    // Saving is off while the dataset opens and is switched on only afterwards; the close must
    // still write under UserLog.G.
    grid->setSaveLayout(false);
    open();
    grid->setSaveLayout(true);
    grid->Columns()[1]->setWidth(66);
    centers.close();
    EXPECT_EQ(ReadIniValue("UserLog.G", "Column_1", "").toString(), "66");
}

TEST_F(FooterGridLayout, DestroyingTheGridSavesItsWidths)
{
    open();
    grid->Columns()[2]->setWidth(77);
    // No close happens here; destroying the grid alone writes the width.
    delete grid;
    grid = nullptr;
    EXPECT_EQ(ReadIniValue("UserLog.G", "Column_2", "").toString(), "77");
}

class ColumnKeyboards : public GridFixture<Tx11dbGrid>
{
protected:
    void SetUp() override
    {
        addStandardColumns();
        // Visit, a DateTime field, becomes column 3. Selecting column 1 gives each test a known
        // column to move from.
        addColumn("Visit", "Visit");
        open();
        grid->setSelectedIndex(1);
    }

    // The shared layout switcher. Each test sets a layout first, so a check does not depend on one
    // left behind by an earlier test.
    KeyboardLayouts &layouts = KeyboardLayouts::instance();
};

TEST_F(ColumnKeyboards, DatesTypeInEnglishWhateverTheColumnSaysAndLeavingRestoresTheLayout)
{
    // The column asks for Arabic, yet entering the date column switches to English, and leaving it
    // goes back to the Arabic that was active before.
    grid->Columns()[3]->BiDiField().setKeyboard(kxArabic);
    layouts.ActivateLayout(KeyboardLayoutName::Arabic);
    grid->setSelectedIndex(3);
    EXPECT_EQ(layouts.ActiveLayoutName(), KeyboardLayoutName::English);
    grid->setSelectedIndex(1);
    EXPECT_EQ(layouts.ActiveLayoutName(), KeyboardLayoutName::Arabic);
}

TEST_F(ColumnKeyboards, ATextColumnFollowingTheLanguageTypesArabicRightToLeft)
{
    // kxBiDiMode takes the layout from the grid's reading direction, so right-to-left gives Arabic
    // in this column 4 (Notes). Leaving restores English.
    addColumn("Notes", "Notes")->BiDiField().setKeyboard(kxBiDiMode);
    grid->setBiDiMode(bdRightToLeft);
    layouts.ActivateLayout(KeyboardLayoutName::English);
    grid->setSelectedIndex(4);
    EXPECT_EQ(layouts.ActiveLayoutName(), KeyboardLayoutName::Arabic);
    grid->setSelectedIndex(1);
    EXPECT_EQ(layouts.ActiveLayoutName(), KeyboardLayoutName::English);
}

TEST_F(ColumnKeyboards, DroppedFilesReachTheHandlerJoinedByBars)
{
    // Starting at -1 shows whether the handler ran at all.
    int count = -1;
    QString names;
    grid->setOnDropFile([&](QObject *, int pCount, const QString &fileNames) {
        count = pCount;
        names = fileNames;
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.png"), QUrl::fromLocalFile("/tmp/b c.png"), QUrl::fromLocalFile("/tmp/odd|name"),
                  QUrl::fromLocalFile("/tmp/d.png")});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    // The drag must be accepted on enter for the grid to take files. The drop then passes 3 names,
    // since the one holding a bar is left out, joined by bars in their dropped order.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_EQ(count, 3) << "a name holding the separator is left out";
    EXPECT_EQ(names, "/tmp/a.png|/tmp/b c.png|/tmp/d.png");
}

} // namespace
