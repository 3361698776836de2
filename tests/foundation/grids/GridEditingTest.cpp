/*
 * Tests the list grid's keyboard, mouse and editing behaviour over the centres dataset. This
 * covers typing into the in-place editor and posting, moving with Enter, Tab and the arrows,
 * inserting and cancelling, deleting after confirmation, and selecting rows with Shift and Ctrl.
 * It also covers the editor's placement in both directions, pick and lookup lists, bookmark-list
 * errors, scrolling, dragging and resizing columns, and click events. The fixtures record every
 * key that reaches the form's OnKeyDown handler, so a test can tell keys the grid took, which
 * arrive as 0, from keys passed on. Message boxes are answered through the ModalBoxes helpers, so
 * errors and prompts can be checked without blocking.
 */
#include "foundation/utils/VirtualKeys.h"
#include "tests/foundation/grids/GridTestSupport.h"
#include "tests/support/ModalBoxes.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

namespace {

// An editable list grid over the centres: key, name and amount, the name column current.
class EditingGrid : public GridFixture<Tx60DBGrid>
{
protected:
    void SetUp() override
    {
        addStandardColumns();
        open();
        grid->setSelectedIndex(1);
        // Records each key and its modifiers as the form's handler receives them, after the grid
        // has handled the key.
        grid->setOnKeyDown([this](QObject *, int &key, Qt::KeyboardModifiers shift) { handlerSaw.append({key, shift}); });
    }

    // Clicks the centre of the cell's rectangle in the viewport, where the grid's mouse handling
    // runs.
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(grid->model().index(row, column)).center());
    }

    QList<std::pair<int, Qt::KeyboardModifiers>> handlerSaw;
};

// The first key opens the editor and replaces the cell's text. The dataset enters Edit at once,
// but the field only changes on Enter, which also moves to column 2. Moving to the next record
// posts the row, and applying the updates writes it into the provider's table.
TEST_F(EditingGrid, TypedTextReachesTheFieldOnEnterAndTheRowIsPostedOnMovingOn)
{
    type("Xy");
    ASSERT_TRUE(grid->InplaceEditor()->isVisible());
    EXPECT_EQ(grid->InplaceEditor()->text(), "Xy") << "the first key replaces the text";
    EXPECT_EQ(centers.state(), DataSetState::Edit);
    EXPECT_EQ(centers.fieldByName("CenterNameE").asString(), "Center 1") << "written when the grid moves on";

    press(Qt::Key_Return);
    EXPECT_EQ(centers.fieldByName("CenterNameE").asString(), "Xy");
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_FALSE(grid->InplaceEditor()->isVisible());

    press(Qt::Key_Down);
    EXPECT_EQ(centers.state(), DataSetState::Browse);
    EXPECT_EQ(centers.recNo(), 2);
    EXPECT_EQ(centers.applyUpdates(0), 0);
    EXPECT_EQ(provider.table.rows[0][2].toString(), "Xy");
}

// A throwing validator makes Enter show the error in a box. The grid stays on the refused cell,
// and the field keeps its old value.
TEST_F(EditingGrid, AFieldRefusingTheTextShowsTheErrorAndKeepsTheEdit)
{
    centers.fieldByName("CenterNameE").events.onValidate = [](Field &, const QVariant &value) {
        if (value.toString().startsWith(u'!'))
            throw AppError("No exclamations");
    };
    type("!");
    const BoxSeen seen = AnswerBoxDuring([&] { press(Qt::Key_Return); }, "Ok");
    EXPECT_EQ(seen.message, "No exclamations");
    EXPECT_EQ(grid->SelectedIndex(), 1) << "the grid stays on the refused cell";
    EXPECT_EQ(centers.fieldByName("CenterNameE").asString(), "Center 1");
}

// Enter moves to the next column even when it is read-only. From the last column it wraps to the
// next record's first tab stop, which is column 1 because column 0 is read-only. On the last
// record it appends a new one.
TEST_F(EditingGrid, EnterTakesTheNextColumnEvenReadOnlyAndWrapsLikeTab)
{
    grid->Columns()[0]->setReadOnly(true);
    grid->Columns()[2]->setReadOnly(true);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 2) << "Enter does not skip a read-only column";
    press(Qt::Key_Return);
    EXPECT_EQ(centers.recNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), 1) << "the first tab stop of the next record";
    EXPECT_EQ(handlerSaw.first().first, 0) << "the form's handler sees the taken key as 0";

    centers.last();
    grid->setSelectedIndex(2);
    press(Qt::Key_Return);
    EXPECT_EQ(centers.state(), DataSetState::Insert) << "the last record of an editable dataset appends";
    EXPECT_EQ(centers.recordCount(), 5);
}

// Shift+Enter, or Enter while whole rows are selected, is passed to the form's handler unchanged,
// and the current column stays where it was.
TEST_F(EditingGrid, EnterWithAModifierOrWholeRowSelectionReachesTheFormsHandler)
{
    press(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_FALSE(handlerSaw.isEmpty());
    EXPECT_EQ(handlerSaw.last().first, VirtualKey::Return);
    EXPECT_EQ(handlerSaw.last().second, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedIndex(), 1);

    grid->setOptions(grid->options() | dgRowSelect);
    press(Qt::Key_Return);
    EXPECT_EQ(handlerSaw.last().first, VirtualKey::Return);
    EXPECT_EQ(grid->SelectedIndex(), 1);
}

// Tab skips read-only columns and wraps to the next record. Shift+Tab wraps back to the previous
// record's last column.
TEST_F(EditingGrid, TabWalksTheTabStopsAcrossRecords)
{
    grid->Columns()[0]->setReadOnly(true);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    press(Qt::Key_Tab);
    EXPECT_EQ(centers.recNo(), 2);
    EXPECT_EQ(grid->SelectedIndex(), 1) << "the read-only key column is skipped";
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(centers.recNo(), 1);
    EXPECT_EQ(grid->SelectedIndex(), 2);
}

// Left twice from column 2 reaches column 0, because no column is read-only here. Down on the last
// record appends, a second Down keeps the untouched new record, Up cancels it, and a read-only
// grid never appends.
TEST_F(EditingGrid, ArrowsMoveRecordsAndColumnsAndDownOnTheLastRecordAppends)
{
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(centers.recNo(), 3);
    press(Qt::Key_Up);
    EXPECT_EQ(centers.recNo(), 2);
    press(Qt::Key_Right);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(grid->SelectedIndex(), 0);

    centers.last();
    press(Qt::Key_Down);
    EXPECT_EQ(centers.state(), DataSetState::Insert);
    press(Qt::Key_Down);
    EXPECT_EQ(centers.recordCount(), 5) << "an untouched new record at the end stays";
    press(Qt::Key_Up);
    EXPECT_EQ(centers.state(), DataSetState::Browse) << "leaving it upward cancels it";
    EXPECT_EQ(centers.recordCount(), 4);

    grid->setReadOnly(true);
    centers.last();
    press(Qt::Key_Down);
    EXPECT_EQ(centers.state(), DataSetState::Browse) << "a read-only grid appends nothing";
}

// Insert adds the new record at the current position, so the record number stays 2. Escape removes
// it while it is unchanged.
TEST_F(EditingGrid, InsertAddsARecordThatEscapeCancelsWhileUntouched)
{
    centers.setRecNo(2);
    press(Qt::Key_Insert);
    EXPECT_EQ(centers.state(), DataSetState::Insert);
    EXPECT_EQ(centers.recNo(), 2);
    press(Qt::Key_Escape);
    EXPECT_EQ(centers.state(), DataSetState::Browse);
    EXPECT_EQ(centers.recordCount(), 4);
}

// The first Escape puts the field's text back in the editor and keeps the Edit state. The second
// Escape cancels the edit.
TEST_F(EditingGrid, EscapeRestoresTheFieldsTextThenCancelsTheEdit)
{
    type("zz");
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->InplaceEditor()->text(), "Center 1");
    EXPECT_EQ(centers.state(), DataSetState::Edit);
    press(Qt::Key_Escape);
    EXPECT_EQ(centers.state(), DataSetState::Browse);
    EXPECT_EQ(centers.fieldByName("CenterNameE").asString(), "Center 1");
}

TEST_F(EditingGrid, CtrlDeleteAsksAndDeletesTheSelectedRowsOrTheCurrentOne)
{
    // Each case reloads the four records. With no selection, the current record is deleted after
    // the single-record prompt. With two rows selected, both are deleted, or none if the prompt is
    // cancelled.
    const struct {
        int selected;
        const char *answer;
        QString prompt;
        int left;
    } cases[] = {
        {0, "OK", "Delete record?", 3},
        {2, "OK", "Delete all selected records?", 2},
        {2, "Cancel", "Delete all selected records?", 4},
    };
    for (const auto &c : cases) {
        centers.setData(CentersPacket());
        grid->setOptions(grid->options() | dgMultiSelect);
        for (int row = 0; row < c.selected; ++row) {
            centers.setRecNo(row + 1);
            grid->Bookmarks().setCurrentRowSelected(true);
        }
        const BoxSeen seen = AnswerBoxDuring([&] { press(Qt::Key_Delete, Qt::ControlModifier); }, c.answer);
        EXPECT_EQ(seen.message, c.prompt) << c.selected;
        EXPECT_EQ(centers.recordCount(), c.left) << c.selected << c.answer;
    }

    // With dgConfirmDelete cleared, Ctrl+Delete deletes the current record with no prompt, taking
    // the four records left by the cancelled case down to three.
    grid->Bookmarks().Clear();
    grid->setOptions(grid->options() & ~TDBGridOptions(dgConfirmDelete));
    const BoxSeen seen = AnswerBoxDuring([&] { press(Qt::Key_Delete, Qt::ControlModifier); }, "OK");
    EXPECT_FALSE(seen.opened);
    EXPECT_EQ(centers.recordCount(), 3);
}

TEST_F(EditingGrid, ShiftArrowsSelectFromTheAnchorAndPlainMovesClear)
{
    // Three Shift+Down presses from record 1 reach record 4, and Shift+Up returns to record 3.
    // Record 4 is then dropped from the selection, leaving the anchor and the two rows after it. A
    // plain move clears the selection.
    grid->setOptions(grid->options() | dgMultiSelect);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Up, Qt::ShiftModifier);
    TxBookmarkList &rows = grid->Bookmarks();
    ASSERT_EQ(rows.Count(), 3) << "the anchor and the two rows beyond it";
    for (int row = 0; row < 3; ++row) {
        centers.setRecNo(row + 1);
        EXPECT_TRUE(rows.CurrentRowSelected()) << row;
    }
    press(Qt::Key_Down);
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(EditingGrid, ClicksMoveToTheCellSelectRowsAndOpenTheEditorOnTheCurrentCell)
{
    grid->setOptions(grid->options() | dgMultiSelect);
    // Clicking another cell with multi-select on moves there and selects that row without opening
    // the editor. Ctrl+click toggles a row in the selection. A plain click on the cell that is
    // already current opens the editor.
    clickCell(2, 2);
    EXPECT_EQ(centers.recNo(), 3);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_EQ(grid->Bookmarks().Count(), 1);
    EXPECT_FALSE(grid->InplaceEditor()->isVisible());

    clickCell(0, 2, Qt::ControlModifier);
    EXPECT_EQ(grid->Bookmarks().Count(), 2);
    clickCell(0, 2, Qt::ControlModifier);
    EXPECT_EQ(grid->Bookmarks().Count(), 1) << "Ctrl+click toggles";
    clickCell(0, 2);
    EXPECT_TRUE(grid->InplaceEditor()->isVisible()) << "a click on the current cell edits it";

    int doubleClicks = 0;
    grid->setOnDblClick([&](QObject *) { ++doubleClicks; });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model().index(1, 1)).center());
    EXPECT_EQ(doubleClicks, 1);
}

// The in-place editor of an amount covers its cell from the first key in both languages, and the
// typed digits stand at the cell's right edge, where the cell shows its numbers.
TEST_F(EditingGrid, TheEditorOfAnAmountCoversItsCellInBothLanguages)
{
    // Both alignments are set to the right, so each language shows the digits on the right.
    grid->Columns()[2]->BiDiField().setAlign_a(taRightJustify);
    grid->Columns()[2]->BiDiField().setAlign_e(taRightJustify);
    for (const TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode == bdRightToLeft ? "right to left" : "left to right");
        grid->setBiDiMode(mode);
        grid->setSelectedIndex(2);
        type("12");
        QLineEdit *editor = grid->InplaceEditor();
        ASSERT_TRUE(editor->isVisible());
        const QRect cell = grid->visualRect(grid->model().index(centers.recNo() - 1, 2));
        // Formats a rectangle for the failure message.
        const auto text = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        EXPECT_TRUE(cell.contains(editor->geometry())) << text(cell) << " holds " << text(editor->geometry());
        EXPECT_GE(editor->width(), cell.width() - 1);
        const QImage shown = editor->grab().toImage();
        // Finds the leftmost dark pixel, of lightness below 90, in the grabbed editor, which is
        // where the typed digits begin.
        int inkLeft = shown.width();
        for (int x = 0; x < shown.width(); ++x) {
            for (int y = 0; y < shown.height(); ++y) {
                if (shown.pixelColor(x, y).lightness() < 90)
                    inkLeft = std::min(inkLeft, x);
            }
        }
        EXPECT_EQ(editor->text(), "12");
        EXPECT_GE(inkLeft, shown.width() / 2) << "the digits stand at the cell's right edge";
        // Two Escapes restore the text and then cancel the edit, so the next pass starts from
        // Browse.
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
    }
}

// Right to left the columns are mirrored: Left moves to the next column index, 2, which lies
// further left on the screen.
TEST_F(EditingGrid, RightToLeftTheLeftArrowGoesLeftOnTheScreen)
{
    grid->setBiDiMode(bdRightToLeft);
    const int before = grid->visualRect(grid->model().index(0, grid->SelectedIndex())).x();
    press(Qt::Key_Left);
    const int after = grid->visualRect(grid->model().index(0, grid->SelectedIndex())).x();
    EXPECT_EQ(grid->SelectedIndex(), 2);
    EXPECT_LT(after, before);
}

// When focus moves to another widget, an untouched inserted record is cancelled, leaving four
// records, and typed text is written into the field.
TEST_F(EditingGrid, LeavingTheGridCancelsAnUntouchedInsertOrWritesTheText)
{
    auto *other = new QLineEdit(&form);
    other->move(0, 260);
    other->show();
    press(Qt::Key_Insert);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(centers.state(), DataSetState::Browse);
    EXPECT_EQ(centers.recordCount(), 4);

    grid->setFocus();
    type("Q");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(centers.fieldByName("CenterNameE").asString(), "Q");
}

// F2 opens the editor, and Alt+Down drops its pick list. Return on a row closes the list and
// writes that choice into the field.
TEST_F(EditingGrid, PickListChoicesGoIntoTheField)
{
    grid->Columns()[1]->setPickList({"North", "South"});
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->InplaceEditor()->isVisible());
    press(Qt::Key_Down, Qt::AltModifier);
    QListWidget *list = grid->InplaceEditor()->list();
    ASSERT_TRUE(list->isVisible());
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(centers.fieldByName("CenterNameE").asString(), "South");
}

// The bookmark list is empty here, so index 0 and index 2 are both out of bounds. Once the dataset
// is closed, even reading the current row fails.
TEST_F(EditingGrid, BookmarkListRefusesBadIndexesAndAClosedDataset)
{
    TxBookmarkList &rows = grid->Bookmarks();
    EXPECT_EQ(ErrorOf([&] { rows.DeleteItem(0); }), "List index out of bounds (0)");
    EXPECT_EQ(ErrorOf([&] { rows.InsertItem(2, centers.bookmark()); }), "List index out of bounds (2)");
    centers.close();
    EXPECT_EQ(ErrorOf([&] { rows.CurrentRow(); }), "Cannot perform this operation on a closed dataset");
}

// With 100 records the slider maps onto record numbers: its maximum gives record 100 and its
// minimum record 1. One wheel step of -120 moves down exactly one record.
TEST_F(EditingGrid, TheScrollBarAndTheWheelMoveTheCurrentRecord)
{
    centers.setData(CentersPacket(100));
    QScrollBar *bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setSliderPosition(bar->maximum());
    EXPECT_EQ(centers.recNo(), 100);
    bar->setSliderPosition(bar->minimum());
    EXPECT_EQ(centers.recNo(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(centers.recNo(), 5);

    centers.first();
    QWheelEvent wheel(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(centers.recNo(), 2);
}

// Centres whose count names a kind in a second dataset.
class LookupGrid : public GridFixture<Tx60DBGrid>
{
protected:
    void SetUp() override
    {
        DataPacket packet;
        packet.fields = {{"Qty", FieldType::Integer}, {"Name", FieldType::String, 20}};
        for (int i = 1; i <= 4; ++i)
            packet.rows.append({qlonglong(i * 10), QStringLiteral("kind %1").arg(i * 10)});
        kinds.setData(packet);
        centers.createLookupField<StringField>(LookupDefinition{&kinds, "Qty", "Qty", "Name"}, "Kind", 20);
        addColumn("CenterNameA", "CenterNameE");
        addColumn("Kind", "Kind");
        open();
        grid->setSelectedIndex(1);
        grid->setOnKeyDown([this](QObject *, int &key, Qt::KeyboardModifiers) { keys.append(key); });
    }

    DataSet kinds;
    QList<int> keys;
};

// Space on the lookup column is taken, reaching the form as 0, and opens the four kinds. Choosing
// the third sets Qty to 30, and the cell then shows that kind's name.
TEST_F(LookupGrid, SpaceOpensTheLookupListAndTheChoiceSetsTheKey)
{
    EXPECT_EQ(cell(0, 1), "kind 10");
    press(Qt::Key_Space);
    EXPECT_EQ(keys.last(), 0);
    QListWidget *list = grid->InplaceEditor()->list();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 4);
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(centers.fieldByName("Qty").asInteger(), 30);
    EXPECT_EQ(cell(0, 1), "kind 30");

    grid->setSelectedIndex(0);
    press(Qt::Key_Space);
    EXPECT_EQ(keys.last(), VirtualKey::Space) << "Space is only taken on a lookup column";
}

} // namespace

namespace {

// Dragging header section 0 to position 2 reports the move once. The Columns collection is
// reordered so the header's visual and logical order match again, the data follow their column,
// and the current column moves with its field. Resizing a section writes the new width to its
// column.
TEST_F(EditingGrid, DraggedColumnsTakeTheirNewPlaceInColumnsAndResizedOnesTheirWidth)
{
    QList<std::pair<int, int>> moves;
    grid->setOnColumnMoved([&](QObject *, int from, int to) { moves.append({from, to}); });
    TxColumn *name = grid->Columns()[1];
    QHeaderView *header = grid->horizontalHeader();
    header->moveSection(0, 2);
    QApplication::processEvents();
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], std::make_pair(0, 2));
    EXPECT_EQ(grid->Columns()[0], name);
    EXPECT_EQ(grid->Columns()[2]->FieldName(), "Center_id");
    EXPECT_EQ(header->visualIndex(2), 2) << "the header shows the columns in their order";
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(grid->SelectedField(), &centers.fieldByName("CenterNameE")) << "the current column moved along";

    header->resizeSection(1, 133);
    EXPECT_EQ(grid->Columns()[1]->Width(), 133);
}

// A click on title section 2 reports the Amount column. A click on a cell in data column 0 reports
// the key column.
TEST_F(EditingGrid, ClicksOnTitlesAndCellsReachTheirEvents)
{
    QStringList clicks;
    grid->setOnTitleClick([&](TxColumn *column) { clicks << "title " + column->FieldName(); });
    grid->setOnCellClick([&](TxColumn *column) { clicks << "cell " + column->FieldName(); });
    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
    clickCell(1, 0);
    EXPECT_EQ(clicks, QStringList({"title Amount", "cell Center_id"}));
}

// A bare footer grid with one column is marked loaded before the header signal is emitted
// directly. A click is reported while dgTitleClick is set and ignored once it is cleared.
TEST(FooterGridTitles, TitleClicksNeedTheTitleClickOption)
{
    Tx11dbGrid grid;
    grid.Columns().Add()->BiDiField().setFieldName_e("Qty");
    int clicks = 0;
    grid.setOnTitleClick([&](TxColumn *) { ++clicks; });
    grid.loaded();
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(clicks, 1);
    grid.setOptions(grid.options() & ~TDBGridOptions(dgTitleClick));
    emit grid.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(clicks, 1);
}

// A validator that always throws makes the write on leaving fail. The error is shown in a box, and
// within five seconds focus must return to the grid or its editor.
TEST_F(EditingGrid, ARefusedWriteOnLeavingShowsTheErrorAndTakesTheFocusBack)
{
    auto *other = new QLineEdit(&form);
    other->move(0, 260);
    other->show();
    centers.fieldByName("CenterNameE").events.onValidate = [](Field &, const QVariant &) { throw AppError("Refused"); };
    type("x");
    QString message;
    ModalAnswer answer([&](QWidget *box) {
        message = BoxMessage(box);
        ClickButton(box, "Ok");
    });
    other->setFocus();
    EXPECT_TRUE(WaitForBox(answer));
    EXPECT_EQ(message, "Refused");
    const auto focusBack = [&] { return form.focusWidget() == grid || form.focusWidget() == grid->InplaceEditor(); };
    EXPECT_TRUE(QTest::qWaitFor(focusBack, 5000));
}

} // namespace
