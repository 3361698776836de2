/*
 * Builds two sample screens of bilingual controls, photographs them in English and in Arabic, and
 * checks that switching the form's language mirrors each registered control within its parent.
 * ScreenshotScreen owns a Tx11Form whose SetLanguage turns the screen right-to-left; subclasses
 * build their controls in the constructor and register each one through named, and only registered
 * controls are measured. expectMirroredInArabic must run on a freshly built screen that is still
 * in English, since it records the English placement first. A last test opens the date picker and
 * the About box under each application direction.
 */
#include "foundation/common/AppAbout.h"
#include "foundation/controls/FormCalendar.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11GroupBox.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/controls/Tx11RadioButton.h"
#include "foundation/controls/Tx60CheckBox.h"
#include "foundation/controls/Tx60ColorButton.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/utils/VirtualKeys.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QMap>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A screen whose named controls are photographed and measured in both languages.
class ScreenshotScreen : public QWidget
{
public:
    explicit ScreenshotScreen(const char *name)
    {
        setObjectName(QString::fromLatin1(name));
        // The form is a child of the screen and is deleted with it; SetLanguage on it is what
        // flips the screen's direction.
        Fx = new Tx11Form(this);
    }

    // Where each named control lies within its parent, after the layouts have run.
    QMap<QString, QRect> placement()
    {
        // Activating the layouts at once makes the geometries reflect the current direction
        // without waiting for the event loop to run the pending relayout.
        for (QLayout *layout : findChildren<QLayout *>())
            layout->activate();
        QMap<QString, QRect> places;
        for (QWidget *control : m_controls)
            places.insert(control->objectName(), control->geometry());
        return places;
    }

    void saveScreenshot(const QString &language)
    {
        QDir().mkpath(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
        // One file per screen and language, such as SampleScreen-en.png, under a directory path
        // given as a string literal at build time; each run overwrites it.
        const QString file = QStringLiteral(DRAVENOR_SCREENSHOT_DIR "/%1-%2.png").arg(objectName(), language);
        EXPECT_TRUE(grab().save(file)) << file.toStdString();
    }

    // Shows the screen in English, then in Arabic, saving a picture of each, and checks that
    // every named control lies at the mirror image of its English place within its parent.
    void expectMirroredInArabic()
    {
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        english = placement();
        saveScreenshot(QStringLiteral("en"));

        Fx->SetLanguage(Qt::RightToLeft);
        arabic = placement();
        saveScreenshot(QStringLiteral("ar"));

        // QMap keys come out sorted, so equal lists mean the same set of names in both languages.
        ASSERT_EQ(arabic.keys(), english.keys());
        for (QWidget *control : m_controls) {
            const QString name = control->objectName();
            const QRect &left = english[name];
            const int width = control->parentWidget()->width();
            // Mirror across the parent's width: with a parent 420 wide, a control at x = 10 that
            // is 101 wide belongs at 420 - 10 - 101 = 309 in Arabic, while y and the size must not
            // change.
            const QRect mirrored(width - left.x() - left.width(), left.y(), left.width(), left.height());
            EXPECT_EQ(arabic[name], mirrored) << name.toStdString();
        }
    }

    Tx11Form *Fx;
    QMap<QString, QRect> english;
    QMap<QString, QRect> arabic;

protected:
    template <class Control>
    Control *named(Control *control, const char *name)
    {
        control->setObjectName(QString::fromLatin1(name));
        // Registration order sets the order of the checks and their failure messages; returning
        // the same pointer lets creating and naming a control share one line.
        m_controls.append(control);
        return control;
    }

private:
    // The controls are owned by their Qt parents, not by this list.
    QList<QWidget *> m_controls;
};

// A small screen as the programs lay one out: a title panel, a captioned edit and a row of
// buttons. Controls with a fixed size mirror exactly.
class SampleScreen : public ScreenshotScreen
{
public:
    SampleScreen() : ScreenshotScreen("SampleScreen")
    {
        Fx->setCaption_a(QStringLiteral("بيانات الطبيب"));
        Fx->setCaption_e(QStringLiteral("Doctor"));

        auto *title = named(new Tx11Panel(this), "title");
        title->setCaption_a(QStringLiteral("بيانات الطبيب"));
        title->setCaption_e(QStringLiteral("Doctor details"));
        title->setGradFill(true);
        title->setDirection(TxLeftToRight);
        title->setTextStyle(Tx3D);
        // Only the height is fixed; the width comes from the layout.
        title->setFixedHeight(41);

        auto *caption = named(new Tx11Label(this), "caption");
        caption->setCaption_a(QStringLiteral("اسم الطبيب"));
        caption->setCaption_e(QStringLiteral("Doctor name"));
        caption->setRectangle(true);
        caption->setFixedSize(101, 21);
        auto *name = named(new QLineEdit(this), "name");
        // Only the height is fixed, so the edit takes the width the row leaves beside the caption.
        name->setFixedHeight(21);

        auto *save = named(new Tx11SpeedButton(this), "save");
        save->setCaption_a(QStringLiteral("حفظ"));
        save->setCaption_e(QStringLiteral("Save"));
        save->setHotKey(VirtualKey::F1 + 1);
        save->setFixedSize(80, 25);
        auto *ok = named(new Tx11BitBtn(this), "ok");
        ok->setCaption_a(QStringLiteral("موافق"));
        ok->setCaption_e(QStringLiteral("OK"));
        ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        ok->setFixedSize(90, 25);
        auto *cancel = named(new Tx11BitBtn(this), "cancel");
        cancel->setCaption_a(QStringLiteral("إلغاء"));
        cancel->setCaption_e(QStringLiteral("Cancel"));
        cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        cancel->setFixedSize(90, 25);

        auto *field = new QHBoxLayout;
        field->addWidget(caption);
        field->addWidget(name);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(save);
        // The stretch pushes Save to one end of the row and OK and Cancel to the other, an
        // arrangement the mirror check expects to swap sides.
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addLayout(field);
        layout->addStretch();
        layout->addLayout(buttons);
        // Fixing the screen size fixes the parent width that the mirror formula uses.
        setFixedSize(420, 160);
    }
};

// The entry controls on one screen: a pick list, a number edit and a date edit with its
// picker button, check boxes of both generations, a group of radio buttons, a page control and
// a colour button. Every control has a fixed size, so every one mirrors exactly.
class EntryScreen : public ScreenshotScreen
{
public:
    EntryScreen() : ScreenshotScreen("EntryScreen")
    {
        Fx->setCaption_a(QStringLiteral("بحث الطلبات"));
        Fx->setCaption_e(QStringLiteral("Order search"));

        centre = named(new Tx11FixedDropList(this), "centre");
        // This setFixedSize takes a single count instead of a size, setting the width in steps
        // while the combo keeps its own fixed height.
        centre->setFixedSize(2);
        centre->setItems_a({QStringLiteral("الفرع الشمالي"), QStringLiteral("الفرع الجنوبي")});
        centre->setItems_e({QStringLiteral("North Branch"), QStringLiteral("South Branch")});
        centre->setValues({QStringLiteral("7"), QStringLiteral("9")});
        // Chosen by value before the switch, so the test can check that the same record shows in
        // Arabic.
        centre->setData(QStringLiteral("9"));
        auto *amount = named(new Tx11Edit(this), "amount");
        amount->setDataEntry(DeFloat);
        amount->setText(QStringLiteral("125.5"));
        date = named(new Tx11EditButton(this), "date");
        date->setText(QStringLiteral("21/10/2013"));
        // The edit's button is registered too, so its place inside the edit is checked against the
        // edit's width.
        named(date->button(), "datePicker");

        backup = named(new Tx11CheckBox(this), "backup");
        backup->setCaption_a(QStringLiteral("نسخ احتياطي"));
        backup->setCaption_e(QStringLiteral("Do Backup"));
        backup->setChecked(true);
        // A fixed size makes the side of the box testable: in Arabic the box must reach the
        // control's right edge.
        backup->setFixedSize(140, 16);
        auto *shade = named(new Tx60CheckBox(this), "shade");
        shade->setCaption_a(QStringLiteral("اختبار اللون"));
        shade->setCaption_e(QStringLiteral("Shade test"));
        shade->setFixedSize(140, 20);

        auto *calendarType = named(new Tx11GroupBox(this), "calendarType");
        calendarType->setCaption_a(QStringLiteral("نوع التقويم"));
        calendarType->setCaption_e(QStringLiteral("Calendar type"));
        calendarType->setFixedSize(300, 50);
        // The layout belongs to the group box, so the radio buttons mirror within its 300-pixel
        // width and not the screen's.
        auto *types = new QHBoxLayout(calendarType);
        auto *gregorian = named(new Tx11RadioButton(calendarType), "gregorian");
        gregorian->setCaption_a(QStringLiteral("ميلادي"));
        gregorian->setCaption_e(QStringLiteral("Gregorian"));
        gregorian->setChecked(true);
        auto *hijri = named(new Tx11RadioButton(calendarType), "hijri");
        hijri->setCaption_a(QStringLiteral("هجري"));
        hijri->setCaption_e(QStringLiteral("Hijri"));
        for (Tx11RadioButton *radio : {gregorian, hijri}) {
            radio->setFixedSize(110, 20);
            types->addWidget(radio);
        }
        types->addStretch();

        pages = named(new Tx11PageControl(this), "pages");
        pages->setFixedSize(300, 80);
        // Each row pairs an Arabic caption with an English one, read with fromUtf8 below because
        // the Arabic is not Latin-1.
        const char *const captions[2][2] = {{"عام", "General"}, {"ملاحظات", "Remarks"}};
        for (const auto &caption : captions) {
            // Each sheet is created with the page control as its parent; the two sheets give two
            // tabs whose order must reverse in Arabic.
            auto *sheet = new Tx11TabSheet(pages);
            sheet->setCaption_a(QString::fromUtf8(caption[0]));
            sheet->setCaption_e(QString::fromUtf8(caption[1]));
        }
        pages->setActivePageIndex(0);

        auto *login = named(new Tx60ColorButton(this), "login");
        login->setCaption_a(QStringLiteral("دخول"));
        login->setCaption_e(QStringLiteral("Login"));
        login->setBackColor(0xE6D8AD); // light blue
        login->setFixedSize(90, 25);

        auto *dates = new QHBoxLayout;
        dates->addWidget(amount);
        dates->addWidget(date);
        dates->addStretch();
        auto *boxes = new QHBoxLayout;
        boxes->addWidget(backup);
        boxes->addWidget(shade);
        boxes->addStretch();
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(centre);
        layout->addLayout(dates);
        layout->addLayout(boxes);
        layout->addWidget(calendarType);
        layout->addWidget(pages);
        layout->addWidget(login);
        // Fixes the parent width the mirror check uses, 420 as for SampleScreen.
        setFixedSize(420, 330);
    }

    // Kept so the test can check these controls after the language switch.
    Tx11FixedDropList *centre;
    Tx11EditButton *date;
    Tx11CheckBox *backup;
    Tx11PageControl *pages;
};

TEST(Screenshot, SampleScreenMirrorsInArabic)
{
    SampleScreen screen;
    screen.expectMirroredInArabic();
    const QMap<QString, QRect> &english = screen.english;
    const QMap<QString, QRect> &arabic = screen.arabic;
    // In English the caption lies left of the name edit, and in Arabic the order reverses.
    EXPECT_LT(english[QStringLiteral("caption")].x(), english[QStringLiteral("name")].x());
    EXPECT_GT(arabic[QStringLiteral("caption")].x(), arabic[QStringLiteral("name")].x());
    // The button's shown text follows the language switch.
    EXPECT_EQ(screen.findChild<Tx11BitBtn *>(QStringLiteral("ok"))->text(), QStringLiteral("موافق"));
}

TEST(Screenshot, EntryControlsMirrorInArabic)
{
    EntryScreen screen;
    screen.expectMirroredInArabic();
    EXPECT_EQ(screen.centre->currentText(), QStringLiteral("الفرع الجنوبي"));
    EXPECT_EQ(screen.centre->Data(), QStringLiteral("9"));
    // In Arabic the check box's box sits at the control's right edge, its last pixel column being
    // width - 1.
    EXPECT_EQ(screen.backup->boxRect().right(), screen.backup->width() - 1);
    // The date edit keeps a left margin of the button's width plus 2 pixels, so the text clears
    // the picker button on that side in Arabic.
    EXPECT_EQ(screen.date->textMargins().left(), screen.date->button()->width() + 2);
    QTabBar *tabs = screen.pages->tabBar();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("عام"));
    EXPECT_GT(tabs->tabRect(0).x(), tabs->tabRect(1).x()); // the first tab on the right
}

// The picker and the About box open in the application's language; pictures of both in each
// language go beside the screens' for reviewers.
TEST(Screenshot, DatePickerAndAboutBoxOpenMirroredInArabic)
{
    QMap<Qt::LayoutDirection, QRect> firstWeek, logo;
    QDir().mkpath(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The application-wide direction is set before each window is created, so both windows
        // open in that language.
        QGuiApplication::setLayoutDirection(direction);
        const QString language = direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en");
        // Held in a QPointer, which reads null if the window is deleted elsewhere; the delete
        // below frees it before the next pass.
        QPointer<TTFormCalendar> calendar = new TTFormCalendar;
        calendar->CurrentDate = 20131021;
        calendar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
        // The place of one day button in the grid, compared across the two directions below.
        firstWeek[direction] = calendar->dayButton(1, 4)->geometry();
        EXPECT_TRUE(
            calendar->grab().save(QStringLiteral(DRAVENOR_SCREENSHOT_DIR "/FormCalendar-%1.png").arg(language)));
        QPointer<TAppAbout> about = new TAppAbout(QStringLiteral("1.0.2"));
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
        logo[direction] = about->findChild<QLabel *>(QStringLiteral("Logo"))->geometry();
        EXPECT_TRUE(about->grab().save(QStringLiteral(DRAVENOR_SCREENSHOT_DIR "/AppAbout-%1.png").arg(language)));
        // Both windows are deleted so the next pass builds new ones under the new direction.
        delete calendar;
        delete about;
    }
    // Restored so that later tests start left-to-right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // In Arabic the day button and the logo lie further right than they do in English.
    EXPECT_LT(firstWeek[Qt::LeftToRight].x(), firstWeek[Qt::RightToLeft].x());
    EXPECT_LT(logo[Qt::LeftToRight].x(), logo[Qt::RightToLeft].x());
}

} // namespace
