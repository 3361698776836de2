/*
 * Checks the bilingual label and panel controls: Windows font names resolving to fonts with Arabic
 * glyphs, caption and font following the form's layout direction, alignment mirroring, auto-size
 * anchoring, the panel's inner label and insets, and dragging of movable controls. BilingualLabel
 * gives each test a form that owns one label with distinct Arabic and English fonts, so the point
 * size read back shows which language is active. Direction changes are made on the form and reach
 * the label through Qt's propagation to child widgets.
 */
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "tests/support/QtPrinters.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString ArabicCaption = QStringLiteral("رقم الطلب");
const QString EnglishCaption = QStringLiteral("Order ID");

TEST(DesktopFonts, WindowsFamiliesMapToInstalledFontsWithArabicGlyphs)
{
    for (const char *family : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "Arial", "Arial Narrow"}) {
        const QFont font(QString::fromLatin1(family), 8);
        // Each requested family must resolve to a DejaVu Sans family that carries the Arabic
        // letter, so Arabic captions set in these families have glyphs.
        EXPECT_TRUE(QFontInfo(font).family().startsWith(QLatin1String("DejaVu Sans"))) << family;
        EXPECT_TRUE(QFontMetrics(font).inFontUcs4(0x0639)) << family; // Arabic letter ain
    }
}

// A label whose two fonts differ, so that the font shown tells the language.
struct BilingualLabel
{
    QWidget form;
    // Owned by form through its parent, so it is deleted with the fixture; point size 10 marks the
    // Arabic font and 8 the English one.
    Tx11Label *label = new Tx11Label(&form);

    BilingualLabel(const QString &arabic, const QString &english)
    {
        label->setFont_a(QFont(QStringLiteral("Tahoma"), 10));
        label->setFont_e(QFont(QStringLiteral("Arial"), 8));
        label->setCaption_a(arabic);
        label->setCaption_e(english);
    }
};

TEST(BilingualLabel, FollowsTheFormsDirectionBothWays)
{
    BilingualLabel fixture(ArabicCaption, EnglishCaption);
    Tx11Label *label = fixture.label;
    EXPECT_EQ(label->caption(), EnglishCaption);
    EXPECT_EQ(label->font().pointSize(), 8);

    fixture.form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(label->caption(), ArabicCaption);
    EXPECT_EQ(label->font().pointSize(), 10);

    fixture.form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(label->caption(), EnglishCaption);
    EXPECT_EQ(label->font().pointSize(), 8);
}

TEST(BilingualLabel, BlankCaptionOfTheNewLanguageKeepsCaptionAndFont)
{
    for (const QString &blank : {QString(), QStringLiteral("  "), QStringLiteral(" \t\r\n ")}) {
        BilingualLabel fixture(blank, EnglishCaption);
        fixture.form.setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(fixture.label->caption(), EnglishCaption);
        EXPECT_EQ(fixture.label->font().pointSize(), 8);
    }
    BilingualLabel arabicOnly(ArabicCaption, QString());
    arabicOnly.form.setLayoutDirection(Qt::RightToLeft);
    // Switching back to an empty English caption also keeps the Arabic caption and its 10-point
    // font.
    arabicOnly.form.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(arabicOnly.label->caption(), ArabicCaption);
    EXPECT_EQ(arabicOnly.label->font().pointSize(), 10);
}

TEST(BilingualLabel, SettingAMemberShowsItOnlyInItsOwnLanguage)
{
    BilingualLabel fixture(ArabicCaption, EnglishCaption);
    fixture.label->setCaption_a(QStringLiteral("اسم"));
    fixture.label->setFont_a(QFont(QStringLiteral("Tahoma"), 12));
    // Arabic members set while English is shown are stored but not shown until the direction
    // flips.
    EXPECT_EQ(fixture.label->caption(), EnglishCaption);
    EXPECT_EQ(fixture.label->font().pointSize(), 8);
    fixture.label->setCaption_e(QStringLiteral("Name"));
    EXPECT_EQ(fixture.label->caption(), QStringLiteral("Name"));

    fixture.form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(fixture.label->caption(), QStringLiteral("اسم"));
    EXPECT_EQ(fixture.label->font().pointSize(), 12);
}

TEST(BilingualLabel, ControlCreatedOnAnArabicFormShowsArabicAtOnce)
{
    QWidget form;
    form.setLayoutDirection(Qt::RightToLeft);
    auto *label = new Tx11Label(&form);
    label->setCaption_e(EnglishCaption);
    // The Arabic caption shows at once because the label took the form's right-to-left direction
    // when it was created, with no later change to trigger a switch.
    label->setCaption_a(ArabicCaption);
    EXPECT_EQ(label->caption(), ArabicCaption);
}

TEST(BilingualLabel, DesignedAlignmentSwapsSidesInRightToLeft)
{
    const struct {
        TAlignment alignment;
        Qt::Alignment leftToRight, rightToLeft;
    } cases[] = {
        {taLeftJustify, Qt::AlignLeft, Qt::AlignRight},
        {taRightJustify, Qt::AlignRight, Qt::AlignLeft},
        {taCenter, Qt::AlignHCenter, Qt::AlignHCenter},
    };
    for (const auto &c : cases) {
        Tx11Label label;
        label.setAlignment(c.alignment);
        EXPECT_EQ(label.effectiveAlignment(), c.leftToRight) << c.alignment;
        label.setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(label.effectiveAlignment(), c.rightToLeft) << c.alignment;
    }
}

TEST(BilingualLabel, AutoSizeKeepsTheRightEdgeOfRightAlignedText)
{
    QWidget form;
    form.setLayoutDirection(Qt::RightToLeft);
    auto *label = new Tx11Label(&form);
    // The right edge is x + width - 1 = 200 + 101 - 1 = 300; auto-size must shrink the width and
    // move the left edge so that it stays at 300.
    label->setGeometry(200, 10, 101, 21);
    label->setCaption_a(QStringLiteral("ع"));
    label->setAutoSize(true);
    EXPECT_LT(label->width(), 101);
    EXPECT_EQ(label->geometry().right(), 300);
}

TEST(BilingualPanel, CaptionGoesThroughTheInnerLabelWhichFillsTheClientArea)
{
    QWidget form;
    auto *panel = new Tx11Panel(&form);
    // A new panel's inner label carries a placeholder caption until one is set.
    EXPECT_EQ(panel->innerLabel()->caption(), QStringLiteral("Type the caption"));
    panel->setCaption_a(ArabicCaption);
    panel->setCaption_e(EnglishCaption);
    form.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(panel->innerLabel()->caption(), ArabicCaption);

    panel->setBevelInner(bvLowered);
    panel->setBevelWidth(2);
    panel->setBorderWidth(3);
    panel->resize(200, 50);
    form.show();
    // The bevels and border leave an inset of 7 on each side: 200 - 14 = 186 wide and 50 - 14 = 36
    // high, and this must equal the panel's contentsRect.
    EXPECT_EQ(panel->innerLabel()->geometry(), QRect(7, 7, 186, 36));
    EXPECT_EQ(panel->contentsRect(), panel->innerLabel()->geometry());
}

TEST(BilingualPanel, GradientFillRefusesTheParentBackground)
{
    Tx11Panel panel;
    EXPECT_TRUE(panel.parentBackground());
    panel.setGradFill(true);
    // Enabling the gradient clears parentBackground, and later attempts to set it back are ignored
    // while the gradient is on.
    EXPECT_FALSE(panel.parentBackground());
    panel.setParentBackground(true);
    EXPECT_FALSE(panel.parentBackground());
}

// Records the presses that reach it.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    // Counts without calling the base handler, so nothing else reacts to the press.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

TEST(MovableControls, DragTheirScreenInTheMdiAreaOrLetThePressThrough)
{
    QMdiArea area;
    area.resize(800, 600);
    auto *screen = new PressCounter;
    screen->resize(300, 200);
    auto *label = new Tx11Label(screen);
    label->move(10, 10);
    auto *panel = new Tx11Panel(screen);
    panel->move(10, 50);
    QMdiSubWindow *window = area.addSubWindow(screen);
    window->move(40, 40);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // A label that is not movable lets the press through to the screen beneath, and the subwindow
    // stays put.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(window->pos(), QPoint(40, 40));

    // The label drags with the right button, and the panel through its inner label with the left.
    const struct {
        QWidget *handle;
        std::function<void()> makeMovable;
        Qt::MouseButton button;
    } handles[] = {
        {label, [&] { label->setMovable(true); }, Qt::RightButton},
        {panel->innerLabel(), [&] { panel->setMovable(true); }, Qt::LeftButton},
    };
    for (const auto &h : handles) {
        h.makeMovable();
        const QPoint start = window->pos();
        QTest::mousePress(h.handle, h.button, {}, QPoint(5, 5));
        // Built by hand so the move carries the held button and a global position mapped before
        // the window moves; the step of 30,20 from the press point must move the subwindow by the
        // same amount.
        QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), h.handle->mapToGlobal(QPointF(35, 25)), h.button,
                         h.button, {});
        QApplication::sendEvent(h.handle, &move);
        QTest::mouseRelease(h.handle, h.button, {}, QPoint(35, 25));
        EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    }
    // Still one press: presses on movable controls start a drag and never reach the screen.
    EXPECT_EQ(screen->presses, 1);
}

} // namespace
