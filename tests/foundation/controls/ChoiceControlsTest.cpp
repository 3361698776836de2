/*
 * Drives the check box, radio button, group box and page control the way a user or calling code
 * would, then reads back their state. A check box or radio button can be linked to another widget
 * whose enabled state follows the checked state. The CheckBoxForm and ThreePages fixtures build
 * laid-out forms, and tests that send keys or clicks first show and activate them with ShowActive.
 * Each control holds an Arabic and an English caption, and the form's layout direction picks which
 * one shows. The page tests cover the active page index, hidden tabs, moving pages and removing
 * pages.
 */
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11GroupBox.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/controls/Tx11RadioButton.h"
#include "platform/core/Errors.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The two captions CheckBoxForm gives its box; right to left shows the first, left to right the
// second.
const QString Arabic = QStringLiteral("نسخ احتياطي");
const QString English = QStringLiteral("Do Backup");

TEST(Tx11CheckBox, EveryStyleHasItsTwoPictures)
{
    // The style is streamed into each failure so that a broken style can be named.
    for (TxCheckBoxStyles style : {cbsStyle_1, cbsStyle_2, cbsStyle_3, cbsStyle_4}) {
        const QImage off = CheckBoxBitmap(style, false).toImage();
        const QImage on = CheckBoxBitmap(style, true).toImage();
        EXPECT_EQ(off.size(), QSize(16, 16)) << style;
        EXPECT_EQ(on.size(), QSize(16, 16)) << style;
        EXPECT_NE(on, off) << style;
    }
}

// The box sits above the panel it controls, with an edit after them in a vertical layout, so the
// edit is next in focus order; all three are children of form and go with it.
struct CheckBoxForm
{
    QWidget form;
    Tx11CheckBox *box = new Tx11CheckBox(&form);
    QWidget *panel = new QWidget(&form);
    QLineEdit *next = new QLineEdit(&form);

    CheckBoxForm()
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(box);
        layout->addWidget(panel);
        layout->addWidget(next);
        box->setCaption_a(Arabic);
        box->setCaption_e(English);
        // The box starts unchecked, so linking disables the panel straight away.
        box->setControl(panel);
    }
};

TEST(Tx11CheckBox, ClicksToggleTheLinkedControlAndCodeDoesSoQuietly)
{
    CheckBoxForm fixture;
    // hasFocus and the key clicks below only behave as for a user once the window is shown and
    // active.
    ASSERT_TRUE(ShowActive(fixture.form));
    QSignalSpy clicks(fixture.box, &Tx11CheckBox::clicked);
    EXPECT_FALSE(fixture.panel->isEnabled()); // linking applies the state at once

    // A mouse click and then Space each toggle the box and emit clicked, so the spy counts two,
    // and the panel's enabled state follows each change.
    QTest::mouseClick(fixture.box, Qt::LeftButton);
    EXPECT_TRUE(fixture.box->Checked());
    EXPECT_TRUE(fixture.panel->isEnabled());
    EXPECT_TRUE(fixture.box->hasFocus());
    QTest::keyClick(fixture.box, Qt::Key_Space);
    EXPECT_FALSE(fixture.box->Checked());
    EXPECT_FALSE(fixture.panel->isEnabled());
    EXPECT_EQ(clicks.count(), 2);

    // Setting the state from code still updates the panel but emits no clicked, so the count stays
    // at two.
    fixture.box->setChecked(true);
    EXPECT_TRUE(fixture.panel->isEnabled());
    EXPECT_EQ(clicks.count(), 2);

    // Return moves focus on to the edit that follows in the layout, without toggling the box.
    QTest::keyClick(fixture.box, Qt::Key_Return);
    EXPECT_TRUE(fixture.next->hasFocus());
    EXPECT_TRUE(fixture.box->Checked());

    delete fixture.panel; // the link does not outlive its control
    // With its linked panel deleted, a click still unchecks the box without touching the deleted
    // widget.
    QTest::mouseClick(fixture.box, Qt::LeftButton);
    EXPECT_FALSE(fixture.box->Checked());
}

// In a 120 by 16 box, left to right puts the 16-pixel box at x 0 and the text from x 20 over the
// remaining 100. Right to left mirrors this: the box starts at 120 − 16 = 104 and the text runs
// from 0 to 100, keeping the same 4-pixel gap.
TEST(Tx11CheckBox, ArabicPutsTheBoxRightAndTheTextLeftOfIt)
{
    CheckBoxForm fixture;
    fixture.box->setFixedWidth(120);
    fixture.box->setFixedHeight(16);
    EXPECT_EQ(fixture.box->caption(), English);
    EXPECT_EQ(fixture.box->boxRect(), QRect(0, 0, 16, 16));
    EXPECT_EQ(fixture.box->textRect(), QRect(20, 0, 100, 16));

    // The direction is set on the parent form and reaches the child box, which switches both its
    // caption and its geometry.
    fixture.form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(fixture.box->caption(), Arabic);
    EXPECT_EQ(fixture.box->boxRect(), QRect(104, 0, 16, 16));
    EXPECT_EQ(fixture.box->textRect(), QRect(0, 0, 100, 16));

    fixture.box->setCaption_e(QStringLiteral(" "));
    fixture.form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(fixture.box->caption(), Arabic); // a blank caption leaves the one shown
}

// Whether any pixel of the picture is (nearly) the colour.
bool shows(const QImage &picture, const QColor &color)
{
    // Sums the absolute red, green and blue differences for each pixel and counts a sum under 40
    // as a match, ignoring alpha. For example, (0,0,0x90) against navy (0,0,0x80) differs by 16
    // and matches. An empty image gives false.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green())
                    + qAbs(pixel.blue() - color.blue()) < 40)
                return true;
        }
    return false;
}

TEST(Tx11CheckBox, DisabledTextIsOnlyEmbossed)
{
    // The form is never shown; grab renders the box off screen, both before and after it is
    // disabled.
    QWidget form;
    auto *box = new Tx11CheckBox(&form);
    box->setCaption_e(QStringLiteral("Do Backup"));
    box->setTextStyle(Tx3D);
    box->setTextShade(0x0000FF); // red
    box->resize(120, 16);
    const QImage enabled = box->grab().toImage();
    EXPECT_TRUE(shows(enabled, Qt::red));
    EXPECT_TRUE(shows(enabled, QColor(0, 0, 0x80))); // the navy caption

    box->setEnabled(false);
    // Disabled, neither the red shade nor the navy caption colour may appear anywhere in the
    // picture.
    const QImage disabled = box->grab().toImage();
    EXPECT_FALSE(shows(disabled, Qt::red));
    EXPECT_FALSE(shows(disabled, QColor(0, 0, 0x80)));
}

TEST(Tx11RadioButton, CheckingOneDisablesTheControlOfTheOneCheckedBefore)
{
    // Both buttons share one parent, so checking one unchecks the other, and each linked edit is
    // enabled only while its own button is checked.
    QWidget form;
    auto *first = new Tx11RadioButton(&form);
    auto *second = new Tx11RadioButton(&form);
    auto *firstPath = new QLineEdit(&form);
    auto *secondPath = new QLineEdit(&form);
    first->setChecked(true);
    // Linking after setChecked applies the current state at once: the checked first button enables
    // its edit, and the unchecked second button disables its edit.
    first->setControl(firstPath);
    second->setControl(secondPath);
    EXPECT_TRUE(firstPath->isEnabled());
    EXPECT_FALSE(secondPath->isEnabled());

    second->setChecked(true);
    EXPECT_FALSE(firstPath->isEnabled());
    EXPECT_TRUE(secondPath->isEnabled());

    // With the first button's edit deleted, clicking that button still unchecks the second one,
    // which disables the second edit.
    delete firstPath;
    first->click();
    EXPECT_FALSE(secondPath->isEnabled());
}

TEST(BilingualCaptions, RadioGroupAndPageFollowTheDirectionWithTheBlankRule)
{
    // The last tab sheet gets only an English caption, so it still shows that caption in right to
    // left. The Arabic font set on the radio button applies only while the direction is right to
    // left.
    QWidget form;
    auto *radio = new Tx11RadioButton(&form);
    auto *group = new Tx11GroupBox(&form);
    auto *pages = new Tx11PageControl(&form);
    auto *sheet = new Tx11TabSheet(pages);
    auto *untranslated = new Tx11TabSheet(pages);
    radio->setCaption_a(QStringLiteral("ميلادي"));
    radio->setCaption_e(QStringLiteral("Gregorian"));
    group->setCaption_a(QStringLiteral("نوع التقويم"));
    group->setCaption_e(QStringLiteral("Calendar type"));
    sheet->setCaption_a(QStringLiteral("عام"));
    sheet->setCaption_e(QStringLiteral("General"));
    untranslated->setCaption_e(QStringLiteral("Backup"));
    QFont arabicFont(QStringLiteral("Tahoma"), 11);
    radio->setFont_a(arabicFont);

    form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(radio->text(), QStringLiteral("ميلادي"));
    EXPECT_EQ(radio->font().pointSize(), 11);
    EXPECT_EQ(group->title(), QStringLiteral("نوع التقويم"));
    EXPECT_EQ(pages->tabBar()->tabText(0), QStringLiteral("عام"));
    EXPECT_EQ(pages->tabBar()->tabText(1), QStringLiteral("Backup"));

    form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(radio->text(), QStringLiteral("Gregorian"));
    // Back in left to right, the radio button drops the 11-point Arabic font.
    EXPECT_NE(radio->font().pointSize(), 11);
    EXPECT_EQ(group->title(), QStringLiteral("Calendar type"));
    EXPECT_EQ(pages->tabBar()->tabText(0), QStringLiteral("General"));
}

// Three pages; the page area shows exactly the active one.
struct ThreePages
{
    QWidget form;
    Tx11PageControl *pages = new Tx11PageControl(&form);
    QList<Tx11TabSheet *> sheets;
    QLineEdit *editOnFirst;

    // Creates sheets captioned One, Two and Three under the page control, puts an edit on the
    // first sheet and makes it active. The edit gives Ctrl+Tab a starting point inside a page.
    ThreePages()
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(pages);
        for (const char *caption : {"One", "Two", "Three"}) {
            auto *sheet = new Tx11TabSheet(pages);
            sheet->setCaption_e(QString::fromLatin1(caption));
            sheets.append(sheet);
        }
        editOnFirst = new QLineEdit(sheets[0]);
        pages->setActivePage(sheets[0]);
    }

    // Gives isVisible for each sheet in page order; this means something only once the form is
    // shown.
    QList<bool> visiblePages() const
    {
        QList<bool> visible;
        for (const Tx11TabSheet *sheet : sheets)
            visible.append(sheet->isVisible());
        return visible;
    }
};

// Index 2 selects the third page. Both 3 (one past the last page) and -1 clear the active page,
// and page 2 is reselected before each so the clearing starts from an active page.
TEST(Tx11PageControl, AnIndexOutsideThePagesLeavesNoPageActive)
{
    ThreePages fixture;
    ASSERT_TRUE(ShowActive(fixture.form));
    EXPECT_EQ(fixture.visiblePages(), (QList<bool>{true, false, false}));

    fixture.pages->setActivePageIndex(2);
    EXPECT_EQ(fixture.pages->ActivePage(), fixture.sheets[2]);
    EXPECT_EQ(fixture.visiblePages(), (QList<bool>{false, false, true}));

    for (int outside : {3, -1}) {
        fixture.pages->setActivePageIndex(2);
        fixture.pages->setActivePageIndex(outside);
        EXPECT_EQ(fixture.pages->ActivePage(), nullptr);
        EXPECT_EQ(fixture.pages->ActivePageIndex(), -1);
        // The control's TabIndex also follows the active page, so it is -1 when no page is active.
        EXPECT_EQ(fixture.pages->TabIndex(), -1);
        EXPECT_EQ(fixture.visiblePages(), (QList<bool>{false, false, false}));
    }

    // The tab that still looks chosen brings its page back when clicked.
    const int shownTab = fixture.pages->tabBar()->currentIndex();
    QSignalSpy changes(fixture.pages, &Tx11PageControl::changed);
    QTest::mouseClick(fixture.pages->tabBar(), Qt::LeftButton, {}, fixture.pages->tabBar()->tabRect(shownTab).center());
    EXPECT_EQ(fixture.pages->ActivePageIndex(), shownTab);
    // Clicking the tab that is already current on the tab bar still activates its page and emits
    // changed exactly once.
    EXPECT_EQ(changes.count(), 1);
}

// Hiding the second sheet's tab takes it off the tab bar, leaving two tabs. The hidden sheet's
// TabIndex becomes -1 and the third sheet's drops from 2 to 1, while page order is untouched.
TEST(Tx11PageControl, HiddenTabsAreSkippedInTabIndicesAndByCtrlTab)
{
    ThreePages fixture;
    ASSERT_TRUE(ShowActive(fixture.form));
    fixture.sheets[1]->setTabVisible(false);
    EXPECT_EQ(fixture.pages->tabBar()->count(), 2);
    EXPECT_EQ(fixture.sheets[1]->TabIndex(), -1);
    EXPECT_EQ(fixture.sheets[2]->TabIndex(), 1);
    EXPECT_EQ(fixture.pages->tabBar()->tabText(1), QStringLiteral("Three"));

    QSignalSpy changes(fixture.pages, &Tx11PageControl::changed);
    fixture.editOnFirst->setFocus();
    // Ctrl+Tab from the edit on the first page skips the hidden page and lands on the third.
    // Ctrl+Shift+Backtab from the page control goes back to the first, so changed fires twice.
    QTest::keyClick(fixture.editOnFirst, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(fixture.pages->ActivePage(), fixture.sheets[2]);
    EXPECT_EQ(fixture.pages->tabBar()->currentIndex(), 1);
    fixture.pages->setFocus();
    QTest::keyClick(fixture.pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fixture.pages->ActivePage(), fixture.sheets[0]);
    EXPECT_EQ(changes.count(), 2);

    fixture.sheets[0]->setTabVisible(false); // the active page's tab goes: the next one takes over
    EXPECT_EQ(fixture.pages->ActivePage(), fixture.sheets[2]);
}

// Moving the third sheet to index 0 shifts the others up, so the still-active first sheet is now
// at index 1.
TEST(Tx11PageControl, PagesMoveAndLeave)
{
    ThreePages fixture;
    fixture.sheets[2]->setPageIndex(0);
    EXPECT_EQ(fixture.pages->Pages(0), fixture.sheets[2]);
    EXPECT_EQ(fixture.pages->tabBar()->tabText(0), QStringLiteral("Three"));
    EXPECT_EQ(fixture.pages->ActivePageIndex(), 1);

    // An index past the last page throws AppError, whose message names the valid range 0 to
    // PageCount − 1, here 0 to 2.
    try {
        fixture.sheets[0]->setPageIndex(3);
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("3 is an invalid PageIndex value.  PageIndex must be between 0 and 2"));
    }

    delete fixture.sheets[0]; // the active page: the next one takes over
    EXPECT_EQ(fixture.pages->PageCount(), 2);
    EXPECT_EQ(fixture.pages->ActivePage(), fixture.sheets[1]);
    EXPECT_EQ(fixture.pages->tabBar()->count(), 2);

    // setPageControl(nullptr) detaches the sheet: the count drops to 1 and the sheet reports
    // PageIndex -1. The test then deletes the sheet itself.
    fixture.sheets[1]->setPageControl(nullptr);
    EXPECT_EQ(fixture.pages->PageCount(), 1);
    EXPECT_EQ(fixture.sheets[1]->PageIndex(), -1);
    delete fixture.sheets[1];
}

// On a shown form, switching from page 0 to page 1 emits shown from the new page and hidden from
// the old page, once each.
TEST(Tx11TabSheet, ShowsAndHidesWithItsPage)
{
    ThreePages fixture;
    ASSERT_TRUE(ShowActive(fixture.form));
    QSignalSpy shown(fixture.sheets[1], &Tx11TabSheet::shown);
    QSignalSpy hidden(fixture.sheets[0], &Tx11TabSheet::hidden);
    fixture.pages->setActivePageIndex(1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(hidden.count(), 1);
}

} // namespace
