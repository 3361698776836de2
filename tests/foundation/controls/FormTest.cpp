/*
 * Tests Tx11Form, the component that a screen, dialog or MDI child carries, and the free function
 * FitPlacement. SampleForm builds a named host with one component, plus a label and panel holding
 * right-to-left (Caption_a) and left-to-right (Caption_e) captions. The component switches these
 * captions with SetLanguage and saves and restores the host's placement in the ini under
 * "<name>.Fx". It also runs the before-open handler, refreshes data, and refuses to close while
 * the host's data is being edited. The Form fixture deletes the ini before and after each test and
 * puts the application back to left-to-right, so placements and language do not carry over between
 * tests.
 */
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A screen as the programs build one: named, with its component and a few bilingual controls.
struct SampleForm
{
    // A QPointer turns null when an auto-freed form deletes itself, which makes the destructor's
    // delete a no-op.
    QPointer<QWidget> form = new QWidget;
    Tx11Form *Fx;
    Tx11Label *label;
    Tx11Panel *panel;

    explicit SampleForm(const QString &name = QStringLiteral("SampleForm"), TxFormOptions options = FoAutoCenter)
    {
        form->setObjectName(name);
        // The component is a child of the form it serves; OneComponentPerForm shows that a second
        // one on the same form is refused.
        Fx = new Tx11Form(form);
        Fx->setOptions(options);
        Fx->setCaption_a(QStringLiteral("نموذج"));
        Fx->setCaption_e(QStringLiteral("Sample"));
        label = new Tx11Label(form);
        label->setCaption_a(QStringLiteral("الاسم"));
        label->setCaption_e(QStringLiteral("Name"));
        panel = new Tx11Panel(form);
        panel->setCaption_a(QStringLiteral("العنوان"));
        panel->setCaption_e(QStringLiteral("Title"));
        // 400 by 300 is the designed size that tests expect back when no usable size is saved.
        form->resize(400, 300);
    }
    ~SampleForm() { delete form; }
};

void removeIniFile()
{
    QFile::remove(IniFileName());
}

// The placement of the form of that name as a former session left it in the ini.
void savePlacement(const QString &form, const QRect &placement)
{
    IniFile ini(IniFileName());
    // Keys live under the form's object name plus ".Fx", e.g. "Orders.Fx", the same section that
    // the component's own saves are read back from.
    const QString section = form + QStringLiteral(".Fx");
    ini.write(section, QStringLiteral("Left"), QString::number(placement.x()));
    ini.write(section, QStringLiteral("Top"), QString::number(placement.y()));
    ini.write(section, QStringLiteral("Width"), QString::number(placement.width()));
    ini.write(section, QStringLiteral("Height"), QString::number(placement.height()));
}

class Form : public ::testing::Test
{
protected:
    Form() { removeIniFile(); }
    ~Form() override
    {
        // Tests that set the application direction would otherwise leave later tests in
        // right-to-left.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        removeIniFile();
    }
};

TEST_F(Form, SwitchesBothWaysAndItsControlsFollow)
{
    SampleForm sample;
    QMenu *menu = new QMenu(sample.form);
    QAction *save = menu->addAction(QStringLiteral("save"));
    save->setObjectName(QStringLiteral("mnuSave"));
    // The entry names the action by its object name "mnuSave" and gives its right-to-left and
    // left-to-right texts, so switching the language retitles it.
    sample.Fx->BiMenuItems().SetItems({{nullptr, QStringLiteral("mnuSave"), QStringLiteral("حفظ"), QStringLiteral("Save")}});
    // After Loaded the form shows its left-to-right title, matching the fixture's application
    // direction.
    sample.Fx->Loaded();
    EXPECT_EQ(sample.form->windowTitle(), QStringLiteral("Sample"));

    const struct {
        Qt::LayoutDirection language;
        const char *title, *label, *panel, *menu;
    } steps[] = {
        {Qt::RightToLeft, "نموذج", "الاسم", "العنوان", "حفظ"},
        {Qt::LeftToRight, "Sample", "Name", "Title", "Save"},
    };
    // Each step switches the form and checks that its direction, title, label, the panel's inner
    // label and the menu text all follow.
    for (const auto &step : steps) {
        sample.Fx->SetLanguage(step.language);
        EXPECT_EQ(sample.Fx->Language(), step.language);
        EXPECT_EQ(sample.form->layoutDirection(), step.language);
        EXPECT_EQ(sample.label->layoutDirection(), step.language);
        EXPECT_EQ(sample.form->windowTitle(), QString::fromUtf8(step.title));
        EXPECT_EQ(sample.label->caption(), QString::fromUtf8(step.label));
        EXPECT_EQ(sample.panel->innerLabel()->caption(), QString::fromUtf8(step.panel));
        EXPECT_EQ(save->text(), QString::fromUtf8(step.menu));
    }

    // Once the language is locked, SetLanguage leaves the direction where it is.
    sample.Fx->setLangLocked(true);
    sample.Fx->SetLanguage(Qt::RightToLeft);
    EXPECT_EQ(sample.form->layoutDirection(), Qt::LeftToRight);
}

TEST_F(Form, TakesTheApplicationsLanguageWhenLoadedAndKeepsItsOwnAfterwards)
{
    // The direction is set before show, because the form takes the application's language when
    // shown.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    SampleForm sample;
    sample.form->show();
    EXPECT_EQ(sample.Fx->Language(), Qt::RightToLeft);
    EXPECT_EQ(sample.form->windowTitle(), QStringLiteral("نموذج"));
    EXPECT_EQ(sample.label->caption(), QStringLiteral("الاسم"));

    // Changing the application afterwards does not reach a form already shown.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(sample.form->layoutDirection(), Qt::RightToLeft);
}

TEST_F(Form, ReportsALanguageChangeOnlyWhileActive)
{
    SampleForm sample;
    int changes = 0;
    QObject::connect(sample.Fx, &Tx11Form::OnLangChange, [&](QObject *sender) {
        EXPECT_EQ(sender, sample.Fx);
        ++changes;
    });
    // A switch before the form is shown raises no OnLangChange. Showing then takes the
    // application's left-to-right language again, which the assert below checks.
    sample.Fx->SetLanguage(Qt::RightToLeft);
    EXPECT_EQ(changes, 0);
    sample.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sample.form));
    ASSERT_EQ(sample.Fx->Language(), Qt::LeftToRight);
    // Only the first of two identical switches changes the language, so exactly one signal is
    // counted.
    sample.Fx->SetLanguage(Qt::RightToLeft);
    sample.Fx->SetLanguage(Qt::RightToLeft);
    EXPECT_EQ(changes, 1);
}

TEST_F(Form, PaintsItsTextureStretchedOrTiled)
{
    // A 10 by 10 texture, red in its left half.
    QPixmap texture(10, 10);
    texture.fill(Qt::white);
    QPainter(&texture).fillRect(0, 0, 5, 10, Qt::red);
    SampleForm sample;
    // The label and panel are removed so the grab shows only the texture.
    delete sample.label;
    delete sample.panel;
    sample.form->resize(40, 20);
    sample.Fx->setTexture(texture);

    // Stretched over 40 by 20, the red half covers x 0 to 19, so x 15 is red and x 25 is white.
    QImage stretched = sample.form->grab().toImage();
    EXPECT_EQ(stretched.pixelColor(15, 10), QColor(Qt::red));
    EXPECT_EQ(stretched.pixelColor(25, 10), QColor(Qt::white));

    sample.Fx->setTile(true);
    // Tiled, the texture repeats every 10 pixels: x 12 falls in the red half of the second tile,
    // and x 17 falls in its white half.
    QImage tiled = sample.form->grab().toImage();
    EXPECT_EQ(tiled.pixelColor(12, 15), QColor(Qt::red));
    EXPECT_EQ(tiled.pixelColor(17, 15), QColor(Qt::white));
}

TEST_F(Form, SwitchingADialogLeavesItOpen)
{
    QDialog dialog;
    auto *Fx = new Tx11Form(&dialog);
    int result = -1;
    // The timer fires inside exec, so the switch happens while the dialog runs; accept then ends
    // exec.
    QTimer::singleShot(0, &dialog, [&] {
        Fx->SetLanguage(Qt::RightToLeft);
        result = dialog.isVisible() ? 1 : 0;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(result, 1);
}

TEST_F(Form, SavesAndRestoresItsPlacementThroughTheIni)
{
    const QString section = QStringLiteral("Orders.Fx");
    {
        SampleForm sample(QStringLiteral("Orders"), FoSavePosition | FoSaveSize);
        sample.form->show();
        sample.form->move(120, 80);
        sample.form->resize(500, 350);
        // Closing writes the placement, including Left 120, Width 500 and Maximized as "False".
        sample.form->close();
    }
    IniFile ini(IniFileName());
    EXPECT_EQ(ini.read(section, QStringLiteral("Left")), QStringLiteral("120"));
    EXPECT_EQ(ini.read(section, QStringLiteral("Width")), QStringLiteral("500"));
    EXPECT_EQ(ini.read(section, QStringLiteral("Maximized")), QStringLiteral("False"));

    // A form of the same name, once shown, takes the saved position and size.
    SampleForm again(QStringLiteral("Orders"), FoSavePosition | FoSaveSize);
    again.form->show();
    EXPECT_EQ(again.form->pos(), QPoint(120, 80));
    EXPECT_EQ(again.form->size(), QSize(500, 350));
}

TEST_F(Form, ValuesThatDoNotConvertCountAsMissing)
{
    IniFile ini(IniFileName());
    const QString section = QStringLiteral("Orders.Fx");
    // Each value fails to convert: plain text, trailing letters, an empty string, an overlong
    // number and a non-boolean.
    ini.write(section, QStringLiteral("Left"), QStringLiteral("left"));
    ini.write(section, QStringLiteral("Top"), QStringLiteral("9x"));
    ini.write(section, QStringLiteral("Width"), QStringLiteral(""));
    ini.write(section, QStringLiteral("Height"), QStringLiteral("99999999999"));
    ini.write(section, QStringLiteral("Maximized"), QStringLiteral("maybe"));

    SampleForm sample(QStringLiteral("Orders"), FoSavePosition | FoSaveSize);
    sample.form->show();
    // Missing keys: no size constraints keep the designed size, and a position of 0, 0 centres.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(sample.form->size(), QSize(400, 300));
    // With no usable position, the form is centred across and placed a third of the way down. On a
    // 1920 by 1080 screen that gives (1920 - 400) / 2 = 760 and (1080 - 300) / 3 = 260.
    EXPECT_EQ(sample.form->pos(), QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 3));
    EXPECT_FALSE(sample.form->isMaximized());
}

TEST_F(Form, ALaidOutFormWithoutASavedSizeOpensAtItsDesignedSizeNotItsMinimum)
{
    SampleForm sample(QStringLiteral("Orders"), FoSavePosition | FoSaveSize);
    auto *column = new QVBoxLayout(sample.form);
    column->addWidget(sample.label);
    column->addWidget(sample.panel);
    // The layout would allow a smaller form; the assert confirms this before checking that the
    // designed 400 by 300 wins.
    ASSERT_LT(sample.form->minimumSizeHint().width(), 400);
    sample.form->show();
    EXPECT_EQ(sample.form->size(), QSize(400, 300));
}

TEST_F(Form, AScreenInTheMdiAreaSavesItsSubWindow)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    {
        // FoAutoFree frees the form after its subwindow closes. Flushing deferred deletions lets
        // that happen inside the scope, before the ini is read.
        SampleForm sample(QStringLiteral("Centres"), FoSavePosition | FoSaveSize | FoAutoFree);
        QMdiSubWindow *window = area.addSubWindow(sample.form);
        window->show();
        window->setGeometry(30, 40, 450, 320);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    IniFile ini(IniFileName());
    // The saved values are the subwindow's geometry, not the inner form's.
    EXPECT_EQ(ini.read(QStringLiteral("Centres.Fx"), QStringLiteral("Top")), QStringLiteral("40"));
    EXPECT_EQ(ini.read(QStringLiteral("Centres.Fx"), QStringLiteral("Height")), QStringLiteral("320"));

    SampleForm again(QStringLiteral("Centres"), FoSavePosition | FoSaveSize | FoAutoFree);
    QMdiSubWindow *window = area.addSubWindow(again.form);
    window->show();
    // The new subwindow comes back at the saved geometry.
    EXPECT_EQ(window->geometry(), QRect(30, 40, 450, 320));
}

TEST(FitPlacement, BringsAPlacementOntoTheAreaAndKeepsTheMinimum)
{
    // In the cases below, a placement past the right or bottom edge is moved back, e.g. x = 1024 -
    // 500 = 524 and y = 740 - 400 = 340. A placement larger than the area becomes the area. A
    // minimum larger than the area wins, placed at the area's origin. A width grown to the minimum
    // of 600 moves x to 1024 - 600 = 424.
    const QRect area(0, 0, 1024, 740);
    const struct {
        QRect placement;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {{100, 80, 500, 400}, {200, 150}, {100, 80, 500, 400}},      // fits: unchanged
        {{1500, 900, 500, 400}, {200, 150}, {524, 340, 500, 400}},   // beyond the right and bottom edges
        {{-300, -50, 500, 400}, {200, 150}, {0, 0, 500, 400}},       // beyond the left and top edges
        {{200, 100, 1600, 1000}, {200, 150}, {0, 0, 1024, 740}},     // larger than the area
        {{900, 700, 1600, 1000}, {1100, 800}, {0, 0, 1100, 800}},    // the minimum beats the area
        {{900, 100, 300, 200}, {600, 150}, {424, 100, 600, 200}},    // grown to the minimum, still inside
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitPlacement(c.placement, c.minimum, area), c.expected) << c.placement.x() << "," << c.placement.y();
    const QRect offset(1920, 24, 1280, 1000);
    // Against an area offset to (1920, 24), a placement to the left of and above it is moved onto
    // its top-left corner.
    EXPECT_EQ(FitPlacement({100, 0, 500, 400}, {}, offset), QRect(1920, 24, 500, 400));
    // An empty area leaves the position alone and only grows the size to the minimum.
    EXPECT_EQ(FitPlacement({50, 60, 500, 400}, {600, 450}, QRect()), QRect(50, 60, 600, 450));
}

// A placement saved on a larger monitor: the screen comes back inside the smaller MDI area, at
// least as large as its layout allows.
TEST_F(Form, AScreenSavedOnALargerMonitorComesBackInsideTheMdiArea)
{
    // The saved 1500 by 1000 is larger than the 800 by 560 area, so the subwindow is expected to
    // fill the viewport.
    savePlacement(QStringLiteral("Centres"), {1400, 900, 1500, 1000});
    QMdiArea area;
    area.resize(800, 560);
    area.show();
    // Subwindow geometry is in the viewport's coordinates, so the viewport is taken at the origin.
    const QRect viewport(QPoint(0, 0), area.viewport()->size());

    SampleForm sample(QStringLiteral("Centres"), FoSavePosition | FoSaveSize);
    auto *column = new QVBoxLayout(sample.form);
    column->addWidget(sample.label);
    column->addWidget(sample.panel);
    // The label's minimum makes the layout's minimum at least 360 by 220.
    sample.label->setMinimumSize(360, 220);
    QMdiSubWindow *window = area.addSubWindow(sample.form);
    window->show();
    EXPECT_TRUE(viewport.contains(window->geometry())) << window->geometry().x() << "," << window->geometry().y();
    EXPECT_EQ(window->size(), viewport.size());

    // A saved 100 by 80 is below the layout's minimum, so the subwindow is grown to at least its
    // minimum size hint and still kept inside.
    savePlacement(QStringLiteral("Centres"), {1400, 900, 100, 80});
    SampleForm small(QStringLiteral("Centres"), FoSavePosition | FoSaveSize);
    auto *smallColumn = new QVBoxLayout(small.form);
    smallColumn->addWidget(small.label);
    small.label->setMinimumSize(360, 220);
    QMdiSubWindow *smallWindow = area.addSubWindow(small.form);
    smallWindow->show();
    const QSize minimum = smallWindow->minimumSizeHint();
    EXPECT_GE(smallWindow->width(), minimum.width());
    EXPECT_GE(smallWindow->height(), minimum.height());
    EXPECT_TRUE(viewport.contains(smallWindow->geometry()));
}

TEST_F(Form, AWindowSavedOffTheScreenComesBackOntoIt)
{
    // The saved placement is far off the screen and larger than it, so the form is pulled onto the
    // available geometry and sized to it.
    savePlacement(QStringLiteral("Orders"), {3000, 2000, 4000, 3000});
    SampleForm sample(QStringLiteral("Orders"), FoSavePosition | FoSaveSize);
    auto *column = new QVBoxLayout(sample.form);
    column->addWidget(sample.label);
    sample.form->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(sample.form->pos(), sample.form->size())));
    EXPECT_EQ(sample.form->size(), screen.size());
}

TEST_F(Form, BeforeOpenLoadsOnceUntilTheFirstActivationOfACentredForm)
{
    SampleForm sample;
    int opened = 0;
    // The handler receives the host form as sender, not the component.
    sample.Fx->setBeforeOpen([&](QObject *sender, bool &) {
        EXPECT_EQ(sender, sample.form.data());
        ++opened;
    });
    sample.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sample.form));
    sample.form->hide();
    // Hiding and showing a centred form again does not rerun the handler.
    sample.form->show();
    EXPECT_EQ(opened, 1);

    SampleForm uncentred(QStringLiteral("Uncentred"), {});
    int uncentredOpened = 0;
    uncentred.Fx->setBeforeOpen([&](QObject *, bool &) { ++uncentredOpened; });
    uncentred.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(uncentred.form));
    uncentred.form->hide();
    uncentred.form->show();
    // Without FoAutoCenter, the handler runs on each show.
    EXPECT_EQ(uncentredOpened, 2);
}

TEST_F(Form, CancelledOrFailedOpenClosesTheFormAndResetsTheCursor)
{
    // Three ways for the before-open handler to stop the opening: setting cancel, calling Abort(),
    // or throwing AppError.
    const std::function<void(bool &)> openings[] = {
        [](bool &cancel) { cancel = true; },
        [](bool &) { Abort(); },
        [](bool &) { throw AppError(QStringLiteral("No such order.")); },
    };
    for (const auto &opening : openings) {
        SampleForm sample(QStringLiteral("Failing"), FoAutoCenter | FoAutoFree);
        sample.Fx->setBeforeOpen([&](QObject *, bool &cancel) {
            // The handler pushes the wait cursor twice, so the check below confirms that the whole
            // override stack is popped, not just one level.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            opening(cancel);
        });
        // Answers any box shown while the form opens with OK.
        ModalAnswer dismiss([](QWidget *box) { ClickButton(box, QStringLiteral("OK")); });
        sample.form->show();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // With FoAutoFree, the closed form is deleted, which the QPointer shows as null.
        QTRY_VERIFY(sample.form.isNull());
    }
}

TEST_F(Form, AutoFreeDialogOutlivesItsExec)
{
    QPointer<QDialog> dialog = new QDialog;
    auto *Fx = new Tx11Form(dialog);
    Fx->setOptions(FoAutoCenter | FoAutoFree);
    QTimer::singleShot(0, dialog, [&] { dialog->done(7); });
    // exec returns the code given to done.
    EXPECT_EQ(dialog->exec(), 7);
    // The dialog is still alive straight after exec; it is freed only when deferred deletions are
    // delivered.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->result(), 7);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// A screen's orders: a dataset and its data source, named as a screen names them, and known
// to the form's component.
// A screen whose dataset and data source are children of its form, as a screen makes them;
// nothing tells the form component about them.
struct OrdersScreen : SampleForm
{
    MemoryProvider provider;
    // Both are made on the heap as children of the form, so the form owns them. SampleForm's
    // constructor runs first, so form already exists here.
    DataSet &orders = *new DataSet(form);
    DataSource &source = *new DataSource(&orders, form);

    explicit OrdersScreen(TxFormOptions options) : SampleForm(QStringLiteral("OrdersEdit"), options)
    {
        orders.setObjectName(QStringLiteral("dbOrders"));
        source.setObjectName(QStringLiteral("dsOrders"));
        orders.setProvider(&provider);
        orders.open();
    }
    // Deleting the form here frees the dataset and source while provider, a member, still exists;
    // the base destructor then finds a null QPointer.
    ~OrdersScreen() { delete form; }

    // Closes the form and answers the box it shows; the box's message, or empty without one.
    QString closeAndAnswer(bool &closed)
    {
        QString message;
        // The answer handler lives only during close, recording the message of the box that close
        // shows.
        ModalAnswer answer([&](QWidget *box) { message = BoxMessage(box); });
        closed = form->close();
        return message;
    }
};

TEST_F(Form, RefusesToCloseWithUnsavedDataUntilItIsPostedOrCancelled)
{
    // Each message is the object name of the edited dataset or data source, then "\r\n", then the
    // request in the form's language.
    const struct {
        Qt::LayoutDirection language;
        bool typed; // a value changed: the dataset is modified; else only its source edits
        const char *message;
    } cases[] = {
        {Qt::LeftToRight, true, "dbOrders\r\nPlease save or cancel changes first."},
        {Qt::RightToLeft, true, "dbOrders\r\nمن فضلك قم بحفظ أو إهمال التعديلات أولاً."},
        {Qt::LeftToRight, false, "dsOrders\r\nPlease save or cancel changes first."},
        {Qt::RightToLeft, false, "dsOrders\r\nمن فضلك قم بحفظ أو إهمال التعديلات أولاً."},
    };
    for (const auto &step : cases) {
        SCOPED_TRACE(step.message);
        // The direction is set before the screen is made, so the screen takes this language when
        // shown.
        QGuiApplication::setLayoutDirection(step.language);
        OrdersScreen screen(FoAutoCenter | FoCheckModified | FoAutoFree);
        screen.form->show();
        screen.orders.edit();
        if (step.typed)
            screen.orders.fieldByName("Name_e").setAsString("changed");

        bool closed = true;
        EXPECT_EQ(screen.closeAndAnswer(closed), QString::fromUtf8(step.message));
        EXPECT_FALSE(closed);
        // Flushing deferred deletions shows that the refused close freed nothing, despite
        // FoAutoFree.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(screen.form.isNull());
        EXPECT_TRUE(screen.form->isVisible());
        // The typed value survives the refused close.
        EXPECT_EQ(screen.orders.fieldByName("Name_e").asString(), step.typed ? "changed" : "alpha");

        if (step.typed)
            screen.orders.post();
        else
            screen.orders.cancel();
        // Once the data is posted or cancelled, close shows no box and succeeds, and the form is
        // freed.
        EXPECT_EQ(screen.closeAndAnswer(closed), QString());
        EXPECT_TRUE(closed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen.form.isNull());
    }
}

TEST_F(Form, ClosesWithUnsavedDataWhenNotAskedToCheck)
{
    // Without FoCheckModified, the same edit lets close go through with no box.
    OrdersScreen screen(FoAutoCenter);
    screen.form->show();
    screen.orders.edit();
    screen.orders.fieldByName("Name_e").setAsString("changed");
    bool closed = false;
    EXPECT_EQ(screen.closeAndAnswer(closed), QString());
    EXPECT_TRUE(closed);
}

TEST_F(Form, AScreenInTheMdiAreaKeepsItsSubWindowOpenWithUnsavedData)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    OrdersScreen screen(FoAutoCenter | FoSavePosition | FoCheckModified);
    QMdiSubWindow *window = area.addSubWindow(screen.form);
    window->show();
    // The test expects an appended record with nothing typed to be reported under the data
    // source's name, dsOrders.
    screen.orders.append();

    QString message;
    {
        ModalAnswer answer([&](QWidget *box) { message = BoxMessage(box); });
        // Closing the subwindow asks the form, which refuses, so the subwindow stays visible and
        // in the area's list.
        window->close();
    }
    EXPECT_EQ(message, QStringLiteral("dsOrders\r\nPlease save or cancel changes first."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(area.subWindowList().size(), 1);

    screen.orders.cancel();
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Form, FindsItsDataAtEveryLevelInOrderButNotInAFormInsideIt)
{
    OrdersScreen screen(FoAutoCenter | FoCheckModified);
    // Opens a dataset on its provider and types a value, so the dataset counts as modified.
    const auto openOn = [](DataSet &dataSet, const char *name, MemoryProvider &provider) {
        dataSet.setObjectName(QLatin1String(name));
        dataSet.setProvider(&provider);
        dataSet.open();
        dataSet.edit();
        dataSet.fieldByName("Name_e").setAsString("typed");
    };
    MemoryProvider innerProvider;
    MemoryProvider linesProvider;
    // The inner widget carries its own Tx11Form, which makes it a separate form whose data the
    // outer form skips.
    auto *inner = new QWidget(screen.form);
    inner->setObjectName(QStringLiteral("InnerForm"));
    new Tx11Form(inner);
    openOn(*new DataSet(inner), "dbInner", innerProvider);
    // Made after the form's own dataset, but inside the panel, which was made before it.
    DataSet &lines = *new DataSet(screen.panel);
    openOn(lines, "dbLines", linesProvider);
    screen.orders.edit();
    screen.orders.fieldByName("Name_e").setAsString("changed");
    screen.form->show();

    bool closed = true;
    // dbLines is reported first, then dbOrders once dbLines is cancelled; dbInner, though still
    // modified, never stops the close.
    EXPECT_EQ(screen.closeAndAnswer(closed), QStringLiteral("dbLines\r\nPlease save or cancel changes first."));
    EXPECT_FALSE(closed);
    lines.cancel();
    EXPECT_EQ(screen.closeAndAnswer(closed), QStringLiteral("dbOrders\r\nPlease save or cancel changes first."));
    EXPECT_FALSE(closed);
    screen.orders.cancel();
    EXPECT_EQ(screen.closeAndAnswer(closed), QString()) << "the inner form's data is its own";
    EXPECT_TRUE(closed);
}

TEST_F(Form, RefreshesItsUnmodifiedDataOnceAtTheFirstActivation)
{
    // With FoAutoCenter and FoRefreshData, the first activation refreshes the datasets that are
    // not being edited.
    OrdersScreen screen(FoAutoCenter | FoRefreshData);
    // Without a provider a dataset cannot be refreshed: the failure is logged, the rest goes on.
    DataSet &unrefreshable = *new DataSet(screen.panel);
    unrefreshable.setObjectName(QStringLiteral("dbUnits"));
    unrefreshable.setFieldDefs({{"Unit_id", FieldType::Integer}});
    unrefreshable.open();
    MemoryProvider editedProvider;
    DataSet &edited = *new DataSet(screen.form);
    edited.setObjectName(QStringLiteral("dbEdited"));
    edited.setProvider(&editedProvider);
    edited.open();
    edited.edit();
    edited.fieldByName("Name_e").setAsString("typed");
    // The rows change behind the datasets, so a refetch shows "renamed".
    screen.provider.table.rows[0][1] = QStringLiteral("renamed");
    editedProvider.table.rows[0][1] = QStringLiteral("renamed");

    screen.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.form));
    // Two fetches: one from open and one from the refresh.
    EXPECT_EQ(screen.provider.fetches, 2);
    EXPECT_EQ(screen.orders.fieldByName("Name_e").asString(), "renamed");
    // dbEdited is being edited, so it is skipped: one fetch, still in Edit, with the typed value
    // kept.
    EXPECT_EQ(editedProvider.fetches, 1);
    EXPECT_EQ(edited.state(), DataSetState::Edit);
    EXPECT_EQ(edited.fieldByName("Name_e").asString(), "typed");
    QFile log(LogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The failed refresh is written to the log with the form name, dataset name and error text.
    EXPECT_TRUE(log.readAll().contains("OrdersEdit.dbUnits could not be refreshed: Missing data provider"));

    screen.form->hide();
    screen.form->show();
    QApplication::setActiveWindow(screen.form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.form));
    // A later activation fetches nothing more.
    EXPECT_EQ(screen.provider.fetches, 2);
}

TEST_F(Form, RefreshesNothingWithoutCentring)
{
    OrdersScreen screen(FoSavePosition | FoRefreshData);
    screen.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.form));
    // Only the fetch from open happens, because without FoAutoCenter there is no refresh.
    EXPECT_EQ(screen.provider.fetches, 1);
}

// A screen's frame in the MDI area holds the focus when nothing inside the screen takes it, as
// after a click on its caption brings it forward: the screen's hot keys still answer.
TEST_F(Form, AScreensHotKeysAnswerWhileItsFrameHoldsTheFocus)
{
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto *other = new QWidget;
    new Tx11Form(other);
    auto *edit = new QLineEdit(other);
    QMdiSubWindow *otherFrame = area->addSubWindow(other);
    otherFrame->show();
    auto *screen = new QWidget;
    screen->setObjectName(QStringLiteral("OrdersList"));
    new Tx11Form(screen);
    auto *refresh = new Tx11SpeedButton(screen);
    refresh->setHotKey(VirtualKey::F6);
    int refreshed = 0;
    QObject::connect(refresh, &QAbstractButton::clicked, [&] { ++refreshed; });
    QMdiSubWindow *frame = area->addSubWindow(screen);
    frame->show();

    // Focusing the other screen's edit first means switching back leaves the focus on the frame
    // itself, since nothing in this screen takes it; the assert checks this.
    area->setActiveSubWindow(otherFrame);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    area->setActiveSubWindow(frame);
    ASSERT_TRUE(frame->hasFocus());
    // F6 sent to the frame still reaches the screen's button that holds that hot key.
    QTest::keyClick(frame, Qt::Key_F6);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(Form, OneComponentPerForm)
{
    QWidget form;
    new Tx11Form(&form);
    // The second component is refused with an abort and a box, which is answered with OK, and only
    // the first component remains.
    const BoxSeen seen = AnswerBoxDuring([&] { new Tx11Form(&form); }, QStringLiteral("OK"));
    EXPECT_TRUE(seen.aborted);
    EXPECT_EQ(seen.message, QStringLiteral(".Create: Only one TxForm class is allowed for each form."));
    EXPECT_EQ(form.findChildren<Tx11Form *>().size(), 1);
}

} // namespace
