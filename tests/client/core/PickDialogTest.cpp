/*
 * Tests the pick dialog that lists one table's rows for choosing an id, the SQL it searches with,
 * and ShowModalDialog, which runs it. PickDialogTest replaces the seeded colours with four rows
 * and drives each dialog through run. In run, a modal answer works the dialog once it is shown,
 * and RunPickDialog returns the result and writes the chosen id into the id passed by reference.
 * The last test checks the dialog's width against its title in both languages.
 */
#include "client/core/PickDialog.h"

#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/ModalBoxes.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>

namespace {

// A made-up pick list over the internal colours.
TPickListDesign ColourList()
{
    // The second and third entries are CaptionA and CaptionE, which become the window title by
    // layout direction, as the title checks below show.
    return {QStringLiteral("FormPickColour"),
            QStringLiteral("اختيار لون"),
            QStringLiteral("Pick a colour"),
            QStringLiteral("xSearch"),
            QStringLiteral("اللون"),
            QStringLiteral("Colour"),
            QStringLiteral("Pick_Colour"),
            QStringLiteral("InternalColors"),
            QStringLiteral("Color_id")};
}

TEST(PickListSql, TheSearchTextIsAQuotedPrefixWithStarsAsWildcards)
{
    const struct {
        const char *search;
        const char *sql;
    } cases[] = {
        {"", "Select * From InternalColors Where 1=1 Order By name_e;"},
        {"  ", "Select * From InternalColors Where 1=1 Order By name_e;"},
        {"B*2", "Select * From InternalColors Where  (name_e like 'B%2%') Order By name_e;"},
        {"O'B", "Select * From InternalColors Where  (name_e like 'O''B%') Order By name_e;"},
    };
    // A blank or all-space search gives Where 1=1. Otherwise each star becomes %, and a closing %
    // makes the text a prefix, so "B*2" becomes like 'B%2%'. A quote is doubled inside the
    // literal.
    for (const auto &c : cases)
        EXPECT_EQ(PickListSql("InternalColors", "name_e", c.search), c.sql) << c.search;
}

// Four colours in place of the seeded ones; ids deliberately out of name order.
class PickDialogTest : public CurrentSessionTest
{
protected:
    void SetUp() override
    {
        arrange("DELETE FROM InternalColors;"
                "INSERT INTO InternalColors VALUES (4, 'أ١', 'A1');"
                "INSERT INTO InternalColors VALUES (2, 'ب٢', 'B2');"
                "INSERT INTO InternalColors VALUES (7, 'ب٣', 'B3 x2');"
                "INSERT INTO InternalColors VALUES (1, 'ج', 'O''Brien')");
    }

    // Runs a new dialog from id with the answer working it once it is shown.
    int run(int &id, const std::function<void(TPickDialog &)> &answer)
    {
        // The QPointer becomes null if the dialog is destroyed while it runs, and delete on a null
        // pointer does nothing.
        QPointer<TPickDialog> dialog = new TPickDialog(ColourList());
        ModalAnswer modal([&](QWidget *box) {
            // The modal answer sees each box that opens; here it must be the dialog itself, not a
            // message box.
            ASSERT_EQ(box, dialog.data());
            answer(*dialog);
        });
        const int result = RunPickDialog(*dialog, id);
        EXPECT_TRUE(modal.answered());
        delete dialog;
        return result;
    }

    static QStringList names(TPickDialog &dialog)
    {
        QStringList list;
        DataSet &rows = *dialog.rows();
        // Walking the rows moves the current row, so the walk ends by going back to the first.
        // Tests that call next() afterwards then count from the top.
        for (rows.first(); !rows.eof(); rows.next())
            list.append(rows.fieldByName("Name_e").asString());
        rows.first();
        return list;
    }
    static void click(TPickDialog &dialog, const char *name)
    {
        dialog.findChild<Tx11SpeedButton *>(QString::fromLatin1(name))->Click();
    }
};

TEST_F(PickDialogTest, OkAnswersTheCurrentRowsId)
{
    int id = 0;
    EXPECT_EQ(run(id,
                  [](TPickDialog &dialog) {
                      EXPECT_EQ(names(dialog), QStringList({"A1", "B2", "B3 x2", "O'Brien"}));
                      EXPECT_EQ(dialog.windowTitle(), "Pick a colour");
                      // Two steps from A1 reach B3 x2, whose id is 7.
                      dialog.rows()->next();
                      dialog.rows()->next();
                      click(dialog, "btnOk");
                  }),
              7);
    EXPECT_EQ(id, 7);
}

TEST_F(PickDialogTest, EnterAndADoubleClickChooseToo)
{
    int id = 0;
    EXPECT_EQ(run(id,
                  [](TPickDialog &dialog) {
                      // One step from A1 reaches B2, id 2, and Return in the focused control
                      // chooses it.
                      dialog.rows()->next();
                      ASSERT_NE(dialog.focusWidget(), nullptr);
                      QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
                  }),
              2);
    EXPECT_EQ(run(id,
                  [](TPickDialog &dialog) {
                      Tx60DBGrid *grid = dialog.grid();
                      // Row 3 in name order is O'Brien, whose id is 1.
                      const QModelIndex last = grid->model().index(3, 0);
                      const QPoint row = grid->visualRect(last).center();
                      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
                      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
                  }),
              1);
}

TEST_F(PickDialogTest, TheSearchNarrowsByNameAndAQuoteIsJustALetter)
{
    int id = 0;
    run(id, [](TPickDialog &dialog) {
        dialog.searchEdit()->setText("b*2");
        EXPECT_EQ(names(dialog), QStringList({"B2", "B3 x2"}));
        dialog.searchEdit()->setText("O'B");
        EXPECT_EQ(names(dialog), QStringList({"O'Brien"}));
        // Text that would close the quote and add a statement is matched as ordinary letters:
        // nothing is found, and the table still holds its four rows afterwards.
        dialog.searchEdit()->setText("'; Delete From InternalColors; --");
        EXPECT_EQ(names(dialog), QStringList());
        click(dialog, "btnCancel");
    });
    EXPECT_EQ(stored("SELECT count(*) FROM InternalColors").toInt(), 4);
}

TEST_F(PickDialogTest, ArabicListsAndOrdersByTheArabicName)
{
    ApplicationDirection arabic(Qt::RightToLeft);
    int id = 0;
    run(id, [](TPickDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "اختيار لون");
        // With a right-to-left layout, the search and the order use Name_a, so ب matches ب٢ and
        // ب٣, which are listed here by their English names.
        dialog.searchEdit()->setText("ب");
        EXPECT_EQ(names(dialog), QStringList({"B2", "B3 x2"}));
        dialog.searchEdit()->setText("ا");
        EXPECT_EQ(names(dialog), QStringList({"A1"})) << "the bare alif finds the one with hamza";
        click(dialog, "btnCancel");
    });
}

TEST_F(PickDialogTest, CancelEscAndTheCloseBoxAnswerMinusOne)
{
    const std::function<void(TPickDialog &)> endings[] = {
        [](TPickDialog &dialog) { click(dialog, "btnCancel"); },
        [](TPickDialog &dialog) { QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape); },
        [](TPickDialog &dialog) { dialog.close(); },
    };
    // Each ending answers -1 and also writes -1 into the id, which started at 4.
    for (const auto &ending : endings) {
        int id = 4;
        EXPECT_EQ(run(id, ending), -1);
        EXPECT_EQ(id, -1);
    }
}

TEST_F(PickDialogTest, OkOnAnEmptyListAnswersZeroAndAnyOtherEndLeavesTheId)
{
    arrange("DELETE FROM InternalColors");
    int id = 4;
    // OK with no current row answers 0 and writes it into the id. An ending other than OK or
    // cancel also answers 0 but leaves the id at 4.
    EXPECT_EQ(run(id, [](TPickDialog &dialog) { click(dialog, "btnOk"); }), 0);
    EXPECT_EQ(id, 0);

    id = 4;
    EXPECT_EQ(run(id, [](TPickDialog &dialog) { dialog.done(mrAbort); }), 0);
    EXPECT_EQ(id, 4);
}

TEST_F(PickDialogTest, AListThatCannotBeReadShowsItsErrorAndStaysEmpty)
{
    arrange("DROP TABLE InternalColors");
    int id = 4;
    QStringList messages;
    QPointer<TPickDialog> dialog = new TPickDialog(ColourList());
    // The answer sees both the error message box and the dialog, and tells them apart by pointer.
    ModalAnswer modal([&](QWidget *box) {
        if (box == dialog.data()) {
            EXPECT_TRUE(dialog->rows()->isEmpty());
            click(*dialog, "btnOk");
            return;
        }
        messages.append(BoxMessage(box));
        ClickButton(box, "OK");
    });
    EXPECT_EQ(RunPickDialog(*dialog, id), 0);
    delete dialog;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error: ")) << messages[0].toStdString();
}

TEST(ShowModalDialog, AVisibleOrDisabledDialogIsRefusedAndLeftAsItWas)
{
    TModalForm dialog;
    dialog.show();
    try {
        ShowModalDialog(dialog);
        ADD_FAILURE() << "a visible dialog ran modally";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), "Cannot make a visible window modal");
    }
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
    // A disabled dialog is refused too, and the refusal does not show it.
    dialog.setEnabled(false);
    EXPECT_THROW(ShowModalDialog(dialog), AppError);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ShowModalDialog, AnswersTheResultTheDialogSetAndComesToTheFront)
{
    TModalForm dialog;
    bool active = false;
    // The timer fires inside the modal loop, so the dialog must already be active there before
    // done() ends it with mrYes.
    QTimer::singleShot(0, &dialog, [&] {
        active = QTest::qWaitForWindowActive(&dialog);
        dialog.done(mrYes);
    });
    EXPECT_EQ(ShowModalDialog(dialog), mrYes);
    EXPECT_TRUE(active);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ShowModalDialog, TheApplicationEndingEndsTheDialogWithCancel)
{
    TModalForm dialog;
    QTimer::singleShot(0, &dialog, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(ShowModalDialog(dialog), mrCancel);
    EXPECT_FALSE(dialog.isVisible());
    // The test goes on: an application loop that runs and ends lets later loops run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(mrOk); });
    EXPECT_EQ(ShowModalDialog(dialog), mrOk);
}

} // namespace

namespace {

// The window manager's title bar holds the window's icon and three buttons beside the title,
// which it writes in a bold face of its own font, an Arabic title up to half as wide again as the
// program measures it; a title with less room is cut ("Sele...ode", "إختي...مواد").
TEST(PickDialogTitle, TheWindowIsWideEnoughForItsWholeTitleInBothLanguages)
{
    TPickListDesign colours = ColourList();
    colours.CaptionA = QStringLiteral("إختيار كود اللون");
    colours.CaptionE = QStringLiteral("Select Internal Color Code");
    TPickListDesign materials = ColourList();
    materials.CaptionA = QStringLiteral("إختيار المواد");
    materials.CaptionE = QStringLiteral("Select Materials");
    // The icon and the three title-bar buttons, counted at 24 pixels each.
    constexpr int IconAndButtons = 4 * 24;
    for (const TPickListDesign &design : {colours, materials}) {
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QGuiApplication::setLayoutDirection(direction);
            TPickDialog dialog(design);
            QFont bold = dialog.font();
            bold.setBold(true);
            const QString title = direction == Qt::RightToLeft ? design.CaptionA : design.CaptionE;
            // For example, a bold title 200 pixels wide needs a window at least 200 * 3 / 2 + 96 =
            // 396 pixels wide.
            EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(title) * 3 / 2 + IconAndButtons)
                << title.toStdString();
        }
    }
    // Layout direction is application-wide, so it is set back for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
