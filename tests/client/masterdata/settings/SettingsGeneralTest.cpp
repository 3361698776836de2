/*
 * Tests the general settings screen against the served database. It covers what Ok saves and for
 * whom, how the days and cost boxes filter typed keys, the photos-folder chooser, the single open
 * instance, the desktop background fallback, when the server picks up the early-delivery rule, and
 * screenshots. The fixture saves the published setup data and the dialog hooks in SetUp and
 * restores both in TearDown, because the tests publish new records and replace the folder chooser.
 * open() goes through the main menu's opener and returns the last sub-window's screen. stored()
 * reads a Settings row directly. logInAs switches the session user and reloads that user's setup
 * data before a screen is reopened.
 */
#include "client/core/ClientSetupData.h"
#include "client/core/ServerMethodProxies.h"
#include "client/masterdata/settings/Settings_General.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Money.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <iostream>

namespace {

QImage SolidPicture(const QColor &color)
{
    // A small one-colour picture, recognisable by its centre pixel once it becomes the area's
    // background.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// The colour in the middle of what the screens area paints behind its windows.
QColor AreaCentreColor(const QMdiArea &area)
{
    const QImage texture = area.background().textureImage();
    // A null texture, meaning no picture was applied, gives an invalid QColor, so comparisons with
    // a real colour fail instead of reading a pixel that does not exist.
    return texture.isNull() ? QColor() : texture.pixelColor(texture.width() / 2, texture.height() / 2);
}

class SettingsGeneral : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // SetupData() hands out a pointer to a const record. Keeping it holds the old record even
        // after the tests publish new ones, so TearDown can republish it.
        m_savedSetup = SetupData();
        m_savedDialogs = SettingsGeneralDialogs();
        // Places the program folder inside a temporary folder, so the default background path is
        // derived from there.
        InitProgramPaths(programFolder.filePath(QStringLiteral("DravenorClient")));
        // Loads the administrator's settings for department 0, matching the Dept_ID = 0 rows that
        // stored() reads.
        LoadSetupData(session->data(), CurrentUser().User_id, 0);
    }

    void TearDown() override
    {
        // Restores the chooser hook and the setup data, so a lambda or record installed by one
        // test does not reach the next.
        SettingsGeneralDialogs() = m_savedDialogs;
        PublishSetupData(*m_savedSetup);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // The screen as the main menu opens it.
    TSettingsGeneral *open()
    {
        OpenGeneralSettings();
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        // Returns null when no sub-window exists, so tests can assert on it.
        return frames.isEmpty() ? nullptr : qobject_cast<TSettingsGeneral *>(frames.last()->widget());
    }

    QVariant stored(int id, int user)
    {
        // ?1 and ?2 bind id and user in that order. User 0 holds the rows shared by every user,
        // such as the early-delivery rule and the time format.
        return scalar(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?1 AND User_ID = ?2 "
                                     "AND Dept_ID = 0"),
                      {id, user});
    }

    bool logInAs(int userId)
    {
        // Only two accounts are used. The admin id logs in as Admin and any other id as Clerk,
        // both with the server's admin password.
        if (!logIn(userId == ServedData::AdminId ? QStringLiteral("Admin") : QStringLiteral("Clerk"),
                   ServerProcess::AdminPassword))
            return false;
        LoadSetupData(session->data(), CurrentUser().User_id, 0);
        return true;
    }

    TempFolder programFolder;
    // As a fixture member, the window outlives log-ins, so screens opened after logInAs still land
    // in the same area.
    ScreensWindow main;

private:
    std::shared_ptr<const TAppSetupDataRec> m_savedSetup;
    GeneralSettingsDialogs m_savedDialogs;
};

TEST_F(SettingsGeneral, OkSavesTheUsersOwnRowsForTheUserAndTheRestForEveryone)
{
    const TempFolder pictures;
    const QString adminPicture = pictures.filePath(QStringLiteral("admin.png"));
    ASSERT_TRUE(SolidPicture(Qt::red).save(adminPicture));

    TSettingsGeneral *screen = open();
    ASSERT_NE(screen, nullptr);
    // Ids 108 to 111 (background, photos path, the two printers) are saved per user. Ids 124, 126
    // and 127 (time format and early-delivery rule) are saved under user 0.
    screen->DesktopBackground->setText(adminPicture);
    screen->PhotosPath->setText(QStringLiteral("/srv/admin photos/"));
    screen->xEarlyDaysCount->setText(QStringLiteral("4"));
    screen->xEarlyCostPerDay->setText(QStringLiteral("1234.5"));
    screen->TimeAM_PM->setChecked(true);
    // The printer list depends on the machine, so only the current indices are recorded and
    // compared with what is saved.
    const int barcodePrinter = screen->cbBarCodePrinter->currentIndex();
    const int defaultPrinter = screen->cbDefaultPrinter->currentIndex();
    // QPointer becomes null once the screen is deleted, which is how closing on Ok is observed.
    const QPointer<TSettingsGeneral> watch(screen);
    screen->btnOk->Click();
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull()) << "Ok closes the screen";

    const int admin = ServedData::AdminId;
    EXPECT_EQ(stored(108, admin).toString(), adminPicture);
    EXPECT_EQ(stored(109, admin).toString(), QStringLiteral("/srv/admin photos/"));
    EXPECT_EQ(stored(110, admin).toString(), QString::number(barcodePrinter));
    EXPECT_EQ(stored(111, admin).toString(), QString::number(defaultPrinter));
    // Lower-cased, so either capitalisation of the boolean text passes.
    EXPECT_EQ(stored(124, 0).toString().toLower(), QStringLiteral("true"));
    EXPECT_EQ(stored(126, 0).toString(), QStringLiteral("4"));
    EXPECT_EQ(stored(127, 0).toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(AreaCentreColor(*main.area), QColor(Qt::red)) << "Ok applies the background at once";

    // The clerk shares the rule and the time format but keeps a background and photos folder of
    // its own; what the clerk saves leaves the administrator's rows alone.
    ASSERT_TRUE(logInAs(ServedData::ClerkId));
    // The shared rule and time format reach the clerk's setup data. The clerk's own photos path is
    // empty, and the background falls back to the default picture under the program folder.
    EXPECT_EQ(SetupData()->EarlyDaysCount, 4);
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromString(QStringLiteral("1234.5")));
    EXPECT_TRUE(SetupData()->TimeAM_PM);
    EXPECT_EQ(SetupData()->PhotosPath, QString());
    EXPECT_EQ(SetupData()->DesktopBackground,
              QDir(ProgramFolder()).filePath(QStringLiteral("Graphics/Background/Back_01.jpg")));
    screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->PhotosPath->text(), QString());
    EXPECT_EQ(screen->xEarlyDaysCount->text(), QStringLiteral("4"));
    // The stored 1234.5 is displayed with a thousands separator and two decimals.
    EXPECT_EQ(screen->xEarlyCostPerDay->text(), QStringLiteral("1,234.50")) << "as every amount is shown";
    screen->PhotosPath->setText(QStringLiteral("/srv/clerk photos/"));
    screen->btnOk->Click();
    QApplication::processEvents();
    EXPECT_EQ(stored(109, ServedData::ClerkId).toString(), QStringLiteral("/srv/clerk photos/"));
    // The clerk left the cost box as displayed, so its text 1,234.50 must be read back as the same
    // amount and saved as 1234.5.
    EXPECT_EQ(stored(127, 0).toString(), QStringLiteral("1234.5")) << "the cost as shown is saved as it was";
    EXPECT_EQ(stored(109, admin).toString(), QStringLiteral("/srv/admin photos/"));
    EXPECT_EQ(stored(108, admin).toString(), adminPicture);

    ASSERT_TRUE(logInAs(admin));
    screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->DesktopBackground->text(), adminPicture);
    EXPECT_EQ(screen->PhotosPath->text(), QStringLiteral("/srv/admin photos/"));
    EXPECT_TRUE(screen->TimeAM_PM->Checked());
    EXPECT_EQ(screen->xEarlyCostPerDay->text(), QStringLiteral("1,234.50"));
}

// The days are whole; the cost is money, typed with its fraction in either language's separator,
// and a key the box does not take is refused with a hint, never dropped without a word.
TEST_F(SettingsGeneral, TheDaysBoxTakesFourDigitsTheCostBoxAnAmountAndAClearedBoxStoresZero)
{
    TSettingsGeneral *screen = open();
    ASSERT_NE(screen, nullptr);
    // With no saved rule, the boxes show 6 days and 20.00 per day.
    EXPECT_EQ(screen->xEarlyDaysCount->text(), QStringLiteral("6")) << "the default rule";
    EXPECT_EQ(screen->xEarlyCostPerDay->text(), QStringLiteral("20.00"));

    const struct {
        Tx11Edit *box;
        const char *typed;
        const char *shown;
    } cases[] = {
        {screen->xEarlyDaysCount, "1a-2.3 45", "1234"},
        {screen->xEarlyCostPerDay, "12.5", "12.5"},
        {screen->xEarlyCostPerDay, "١٢٫٧٥", "12.75"},
        {screen->xEarlyCostPerDay, "12345.678912", "1234.6789"},
        {screen->xEarlyCostPerDay, "1a-2,3 .4.5", "123.45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->clear();
        c.box->setFocus();
        // The Arabic characters come as the text of a key, as an Arabic keyboard sends them.
        for (const QChar character : QString::fromUtf8(c.typed)) {
            if (character.unicode() < 128)
                QTest::keyClick(c.box, char(character.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, c.box, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
        EXPECT_EQ(c.box->text(), QLatin1String(c.shown));
    }
    // Hides any earlier tooltip, so only a hint raised by this comma can match. The refused comma
    // must produce a hint that names the decimal point.
    QToolTip::hideText();
    QTest::keyClicks(screen->xEarlyCostPerDay, QStringLiteral(","));
    EXPECT_TRUE(QToolTip::text().contains(QLatin1String("decimal point"))) << QToolTip::text().toStdString();

    screen->xEarlyCostPerDay->setFocus();
    screen->xEarlyCostPerDay->clear();
    QTest::keyClicks(screen->xEarlyCostPerDay, QStringLiteral("12.5"));
    // A cleared days box must save 0. The cost is retyped to check that its point survives saving.
    screen->xEarlyDaysCount->clear();
    screen->btnOk->Click();
    QApplication::processEvents();
    EXPECT_EQ(stored(126, 0).toString(), QStringLiteral("0"));
    EXPECT_EQ(stored(127, 0).toString(), QStringLiteral("12.5")) << "not 125";
    // Ok also publishes the saved values, so the live setup data changes without a reload.
    EXPECT_EQ(SetupData()->EarlyDaysCount, 0);
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromString(QStringLiteral("12.5")));
}

TEST_F(SettingsGeneral, ChoosingAPhotosFolderMakesItsThreeFoldersAtOnceAndCancelKeepsTheOldPath)
{
    const TempFolder disk;
    const QString chosen = disk.filePath(QStringLiteral("patients"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    QString askedTitle;
    // The chooser hook returns the prepared folder without showing a dialog and records the title
    // it was asked with.
    SettingsGeneralDialogs().chooseFolder = [&](QWidget *, const QString &title, const QString &) {
        askedTitle = title;
        return chosen;
    };
    const QString before = SetupData()->PhotosPath;

    TSettingsGeneral *screen = open();
    ASSERT_NE(screen, nullptr);
    screen->btnPhotoPath->Click();
    EXPECT_EQ(askedTitle, QStringLiteral("Select photos path"));
    // The chosen path gains a trailing slash, and the three folders are made at the moment of
    // choosing, before Ok or Cancel.
    EXPECT_EQ(screen->PhotosPath->text(), chosen + QLatin1Char('/'));
    for (const char *name : {"Photos", "Photos2", "Photos3"})
        EXPECT_TRUE(QFileInfo(chosen + QLatin1Char('/') + QLatin1String(name)).isDir()) << name;

    screen->btnCancel->Click();
    QApplication::processEvents();
    // Cancel discards the chosen path: neither the setup data nor the stored row changes. Folders
    // already made on disk are not removed.
    EXPECT_EQ(SetupData()->PhotosPath, before);
    EXPECT_EQ(stored(109, ServedData::AdminId).toString(), before);
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/Photos3")).isDir()) << "the new folders stay";

    // An empty result from the chooser must leave the typed path as it was.
    SettingsGeneralDialogs().chooseFolder = [](QWidget *, const QString &, const QString &) { return QString(); };
    screen = open();
    ASSERT_NE(screen, nullptr);
    screen->PhotosPath->setText(QStringLiteral("/kept/"));
    screen->btnPhotoPath->Click();
    EXPECT_EQ(screen->PhotosPath->text(), QStringLiteral("/kept/")) << "a cancelled dialog changes nothing";
}

TEST_F(SettingsGeneral, OpeningTwiceBringsTheOpenScreenForward)
{
    TSettingsGeneral *first = open();
    ASSERT_NE(first, nullptr);
    OpenGeneralSettings();
    QApplication::processEvents();
    // A second opening adds no frame; the existing one becomes the active sub-window.
    EXPECT_EQ(main.area->subWindowList().size(), 1);
    EXPECT_EQ(main.area->activeSubWindow()->widget(), first);
}

TEST_F(SettingsGeneral, AMissingBackgroundGivesWayToTheDefaultPicture)
{
    const QString fallback = QDir(ProgramFolder()).filePath(QStringLiteral("Graphics/Background/Back_01.jpg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fallback).path()));
    // Writes a blue picture at the default path under the temporary program folder. Quality 100
    // keeps the JPG colour close enough for the bounds below.
    ASSERT_TRUE(SolidPicture(Qt::blue).save(fallback, "JPG", 100));
    TAppSetupDataRec setup = *SetupData();
    // Points the background at a file that was never written.
    setup.DesktopBackground = programFolder.filePath(QStringLiteral("deleted.jpg"));
    PublishSetupData(setup);

    ApplyDesktopBackground();
    // The missing path is replaced with the fallback in the published setup data too, not only on
    // screen.
    EXPECT_EQ(SetupData()->DesktopBackground, fallback);
    const QColor shown = AreaCentreColor(*main.area);
    // Bounds are used rather than exact blue, since JPG encoding can shift the pixel slightly.
    EXPECT_LT(shown.red(), 16);
    EXPECT_GT(shown.blue(), 240);

    // The picture keeps covering the area as the window grows.
    main.window.resize(1280, 900);
    QApplication::processEvents();
    // The texture is rebuilt to the viewport's new size, so one copy of the picture covers the
    // whole area.
    EXPECT_EQ(main.area->background().textureImage().size(), main.area->viewport()->size());
}

// Saved by the screen, the early-delivery rule is what the server charges once it has read its
// settings again (at its timer or at its next start; this test restarts it).
TEST_F(SettingsGeneral, TheSavedEarlyDeliveryRuleReachesTheServersCostAfterItsSettingsReload)
{
    exec(QStringLiteral("INSERT INTO Orders (Order_id, Delivery_date) VALUES (1, 20260310)"));
    exec(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Is_DisLocated) VALUES (1, 11, 0)"));
    // Order 1 has one work row and a TransType 3 detail dated two days before its delivery. Those
    // two days are taken off the rule's day count.
    exec(QStringLiteral("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date) "
                        "VALUES (3, 1, 1, 900, 20260308)"));
    // Each call logs in on a fresh connection, so it reflects the server's state at that moment.
    const auto cost = [this] {
        const auto connection = served.login(ServedData::AdminId);
        return TMethodAdminClient(*connection).CalcEarlyDeliveryCost(1);
    };
    // With the defaults, (6 - 2) x 20 = 80.
    EXPECT_EQ(cost(), Money::fromInteger(80)) << "six days, 20 a day: received two days before delivery";

    TSettingsGeneral *screen = open();
    ASSERT_NE(screen, nullptr);
    screen->xEarlyDaysCount->setText(QStringLiteral("5"));
    screen->xEarlyCostPerDay->setText(QStringLiteral("12.5"));
    screen->btnOk->Click();
    QApplication::processEvents();
    // The saved rows alone do not change the result while the server still holds its old settings.
    EXPECT_EQ(cost(), Money::fromInteger(80)) << "the server has not read its settings again yet";

    served.restartServer();
    // After the restart the server reads 5 days at 12.5, giving (5 - 2) x 12.5 = 37.5.
    EXPECT_EQ(cost(), Money::fromString(QStringLiteral("37.5"))) << "three early days at 12.5";
}

TEST_F(SettingsGeneral, WritesScreenshotsOfBothPagesInBothLanguages)
{
    const QString folder = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    std::cout << "Screenshots: " << folder.toStdString() << std::endl;
    TAppSetupDataRec setup = *SetupData();
    // Uses a real picture from the build tree and a fixed photos path, so the screenshots look the
    // same on every machine.
    setup.DesktopBackground = QStringLiteral(DRAVENOR_BUILD_DIR "/client/Graphics/Background/Back_01.jpg");
    setup.PhotosPath = QStringLiteral("/srv/dravenor/photos/");
    PublishSetupData(setup);
    ApplyDesktopBackground();
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));

    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        TSettingsGeneral *screen = open();
        ASSERT_NE(screen, nullptr);
        // Each pass closes its frame before the next one, so the first sub-window is the screen
        // just opened.
        QMdiSubWindow *frame = main.area->subWindowList().first();
        EXPECT_TRUE(main.area->viewport()->rect().contains(frame->geometry())) << "the screen fits the main window";
        // Page 1 is saved without a suffix and page 0 with -Desktop.
        for (const auto &[page, name] : {std::pair{1, ""}, std::pair{0, "-Desktop"}}) {
            screen->PageControl1->setActivePageIndex(page);
            QApplication::processEvents();
            const QString path = QStringLiteral("%1/Settings_General%2-%3.png")
                                     .arg(folder, QLatin1String(name), QLatin1String(language));
            EXPECT_TRUE(main.window.grab().save(path)) << path.toStdString();
        }
        if (direction == Qt::RightToLeft) {
            // In the right-to-left pass, none of the screen's captions may contain a Latin letter.
            for (const QString &caption : FormCaptions(screen))
                EXPECT_FALSE(caption.contains(latin)) << caption.toStdString();
        }
        // Closing and processing events removes the frame, so the next pass opens a new screen
        // instead of bringing this one forward.
        frame->close();
        QApplication::processEvents();
    }
}

} // namespace
