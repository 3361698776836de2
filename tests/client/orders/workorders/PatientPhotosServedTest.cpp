/*
 * Drives the patient photos page against a served database: orders 15 and 16, a photos path
 * pointing at a temporary folder, and a chooser that answers the page's file dialog with a file
 * the test prepares. Each test opens pages with openPage and clicks buttons through
 * BoxesAfterClick, which answers and records every message box. It then reads the stored Photo_N
 * columns, the files in the photo folders and the pictures the page's views hold. SetUp publishes
 * a changed setup record and TearDown restores it, so the photos path does not reach other tests.
 */
#include "client/orders/workorders/PatientPhotos.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/masterdata/lists/PictureChooserStandIn.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The order every page here opens; order 16 exists only as a neighbour whose photo must stay
// untouched.
constexpr int OrderId = 15;

// A portrait of a face in the given colour, in the format its name's extension says.
void DrawPortrait(const QString &path, const QColor &color)
{
    // The folder is created first because saving a picture does not create it. The saved format
    // follows the path's extension, and a failed save fails the test; these ASSERTs return only
    // from this function.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage portrait(180, 240, QImage::Format_RGB32);
    portrait.fill(QColor(0xe8, 0xee, 0xf4));
    QPainter painter(&portrait);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(40, 30, 100, 130));
    painter.drawRoundedRect(QRectF(20, 170, 140, 90), 40, 40);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(62, 80, 18, 12));
    painter.drawEllipse(QRectF(100, 80, 18, 12));
    painter.drawArc(QRectF(66, 104, 48, 30), 200 * 16, 140 * 16);
    painter.end();
    ASSERT_TRUE(portrait.save(path)) << path.toStdString();
}

QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, which compare unequal to any saved picture.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the button and answers every box it opens with the caption's button; answers the
// boxes' messages.
QStringList BoxesAfterClick(QAbstractButton *button, const QString &caption = QStringLiteral("Yes"))
{
    // Messages are gathered in the order the boxes appear; a click that opens no box answers an
    // empty list.
    QStringList messages;
    ModalAnswer answer([&](QWidget *box) {
        messages.append(BoxMessage(box));
        ClickButton(box, caption);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Processing events lets work the click posted run before the messages are returned.
    QApplication::processEvents();
    return messages;
}

// Orders 15 and 16 on the real server, the user's photos path in a temporary folder holding
// order 16's photo 1, and the file dialog answered by the test.
class PatientPhotosServed : public AdminFixture
{
protected:
    // Order 16 has photo 1 stored as 16.jpg with its file drawn in Photos, the name and folder a
    // file chosen for order 15 could collide with. The setup record is copied before the photos
    // path is changed, so TearDown can publish the original again.
    void SetUp() override
    {
        AdminFixture::SetUp();
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (41, 'مركز النور', 'Al Noor Centre')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (51, 'د. سمير', 'Dr Samir', 41)");
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId) VALUES (15, 41, 51, 12)");
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Photo_1) VALUES (16, 41, 51, 12, "
             "'16.jpg')");
        DrawPortrait(photos.filePath(QStringLiteral("Photos/16.jpg")), QColor(0x5b, 0x8d, 0xd6));
        savedSetup = *SetupData();
        TAppSetupDataRec setup = savedSetup;
        setup.PhotosPath = photos.path() + QLatin1Char('/');
        PublishSetupData(setup);
    }

    void TearDown() override
    {
        PublishSetupData(savedSetup);
        // Reset here because the screenshot test switches languages and may leave the layout right
        // to left.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // LoadPhotos runs after show, and events are processed so the views hold their pictures before
    // the test reads them.
    std::unique_ptr<TPatientPhotosPage> openPage()
    {
        auto page = std::make_unique<TPatientPhotosPage>(OrderId, nullptr);
        page->resize(640, 560);
        page->show();
        page->LoadPhotos();
        QApplication::processEvents();
        return page;
    }

    QVariant stored(int photo, int orderId = OrderId)
    {
        // The column number goes in with arg because a bound parameter can stand only for a value;
        // the order id is bound.
        return scalar(QStringLiteral("SELECT Photo_%1 FROM Orders WHERE Order_id = ?").arg(photo), {orderId});
    }

    QStringList filesIn(const QString &folder) const
    {
        // Hidden files are listed too, so a leftover temporary copy would break the comparison;
        // names are sorted so lists compare in a fixed order.
        return QDir(photos.filePath(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Clicks the open button and closes the viewer with Esc; answers the viewer's photo size, or
    // an empty size when none opened.
    static QSize viewedPhoto(QAbstractButton *open)
    {
        // viewed stays an empty size when the click opens no viewer; a box that is not a viewer
        // fails the test and returns only from the answering lambda.
        QSize viewed;
        ModalAnswer answer([&](QWidget *box) {
            auto *viewer = dynamic_cast<TPatientPhotoViewer *>(box);
            ASSERT_NE(viewer, nullptr) << box->objectName().toStdString();
            QTest::keyClick(viewer, Qt::Key_Escape);
            EXPECT_FALSE(viewer->isVisible()) << "Esc closes the viewer";
            viewed = viewer->photo().size();
        });
        QTest::mouseClick(open, Qt::LeftButton);
        QApplication::processEvents();
        return viewed;
    }

    TempFolder photos;
    TempFolder scans;
    TAppSetupDataRec savedSetup;
    // The chooser returns chooser.file to the page's file dialog, counts the dialogs it was asked
    // for and keeps the filter offered.
    PictureChooserStandIn chooser{ChoosePatientPhotoFile()};
};

// A chosen file named as another order's photo goes straight to the order's own name; the
// other order's photo stays as it was. The photo shows, opens in the viewer and is there when
// the page opens again; delete empties the stored name and the picture and keeps the file.
TEST_F(PatientPhotosServed, PhotoIsLoadedShownOpenedAndRemoved)
{
    // The chosen file is named 16.JPG, the name of order 16's stored photo, and is drawn in
    // another colour, so a copy over order 16's file would change its bytes.
    const QString theirs = photos.filePath(QStringLiteral("Photos/16.jpg"));
    const QByteArray theirBytes = BytesOf(theirs);
    chooser.file = scans.filePath(QStringLiteral("16.JPG"));
    DrawPortrait(chooser.file, QColor(0xd6, 0x8d, 0x5b));
    auto page = openPage();
    EXPECT_TRUE(page->Img->photo().isNull());

    // Loading asks nothing; the offered filter has jpg and leaves out emf, matching the formats
    // rule.
    EXPECT_EQ(BoxesAfterClick(page->btnPhoto), QStringList());
    EXPECT_EQ(chooser.dialogs, 1);
    EXPECT_TRUE(chooser.offeredFilter.contains(QStringLiteral("*.jpg"))) << chooser.offeredFilter.toStdString();
    EXPECT_FALSE(chooser.offeredFilter.contains(QStringLiteral("*.emf")));
    EXPECT_EQ(stored(1), QVariant(QStringLiteral("15.jpg")));
    EXPECT_EQ(page->photoName(1), QStringLiteral("15.jpg"));
    // The stored copy holds the chosen file's exact bytes.
    EXPECT_EQ(BytesOf(photos.filePath(QStringLiteral("Photos/15.jpg"))), BytesOf(chooser.file));
    EXPECT_EQ(BytesOf(theirs), theirBytes) << "another order's photo of the chosen file's name is untouched";
    EXPECT_EQ(filesIn(QStringLiteral("Photos")), QStringList({QStringLiteral("15.jpg"), QStringLiteral("16.jpg")}));
    EXPECT_EQ(stored(1, 16), QVariant(QStringLiteral("16.jpg")));
    // 180 by 240 is DrawPortrait's size; photo() keeps the full picture, while the shown pixmap is
    // scaled to fit the view's contents.
    EXPECT_EQ(page->Img->photo().size(), QSize(180, 240));
    EXPECT_FALSE(page->Img->pixmap().isNull());
    EXPECT_LE(page->Img->pixmap().height(), page->Img->contentsRect().height()) << "scaled into the picture";
    EXPECT_EQ(viewedPhoto(page->btnOpenPic), QSize(180, 240));

    // A new page reads the stored name back from the database; photo 2 was never set.
    auto again = openPage();
    EXPECT_EQ(again->Img->photo().size(), QSize(180, 240));
    EXPECT_TRUE(again->Img1->photo().isNull());

    // The first delete is answered No: its box names the deletion and the stored name stays.
    // Answered Yes, one box shows, the column becomes an empty text rather than null, the view is
    // cleared and the file stays in Photos. A further delete asks nothing, since an empty name is
    // no photo.
    EXPECT_EQ(BoxesAfterClick(again->btnDeletePhoto, QStringLiteral("No"))
                  .join(' ')
                  .contains("Patient photo will be deleted."),
              true);
    EXPECT_EQ(stored(1), QVariant(QStringLiteral("15.jpg"))) << "No keeps the photo";
    EXPECT_EQ(BoxesAfterClick(again->btnDeletePhoto).size(), 1);
    EXPECT_EQ(stored(1), QVariant(QString()));
    EXPECT_TRUE(again->Img->photo().isNull());
    EXPECT_TRUE(QFile::exists(photos.filePath(QStringLiteral("Photos/15.jpg")))) << "the file stays";
    EXPECT_EQ(BoxesAfterClick(again->btnDeletePhoto), QStringList()) << "nothing left to delete";

    // A page opened after the removal shows nothing, and its open button opens no viewer.
    auto emptied = openPage();
    EXPECT_TRUE(emptied->Img->photo().isNull());
    EXPECT_EQ(emptied->photoName(1), QString());
    EXPECT_EQ(viewedPhoto(emptied->btnOpenPic), QSize());
}

// A photo never set asks nothing on delete and stores nothing.
TEST_F(PatientPhotosServed, DeletingAPhotoNeverSetDoesNothing)
{
    auto page = openPage();
    // Photo 2 of order 15 was never set, so its column is still null, and delete neither asks nor
    // writes.
    EXPECT_EQ(BoxesAfterClick(page->btndelPhoto2), QStringList());
    EXPECT_TRUE(stored(2).isNull());
}

// A file that is no readable picture is refused with the reason; the photo loaded before stays
// stored and shown, and nothing new lands in the folder.
TEST_F(PatientPhotosServed, FileQtCannotReadIsRefused)
{
    // Photo 2 is first loaded from a real picture and stored as 15.png in Photos2; each bad file
    // then tries to replace it.
    chooser.file = scans.filePath(QStringLiteral("passport.png"));
    DrawPortrait(chooser.file, QColor(0x8d, 0xd6, 0x5b));
    auto page = openPage();
    BoxesAfterClick(page->btnPhoto2, QStringLiteral("OK"));
    ASSERT_EQ(stored(2), QVariant(QStringLiteral("15.png")));

    // Three kinds of refusal: no picture extension, a jpg extension over unreadable content, and a
    // metafile, whose format the rules leave out.
    scans.write(QStringLiteral("notes.txt"), "not a picture");
    scans.write(QStringLiteral("fake.jpg"), "not a picture either");
    scans.write(QStringLiteral("drawing.emf"), "a metafile");
    for (const QString &name :
         {QStringLiteral("notes.txt"), QStringLiteral("fake.jpg"), QStringLiteral("drawing.emf")}) {
        chooser.file = scans.filePath(name);
        const QStringList boxes = BoxesAfterClick(page->btnPhoto2, QStringLiteral("OK"));
        ASSERT_EQ(boxes.size(), 1) << name.toStdString();
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("no picture that can be read")))
            << boxes.first().toStdString();
        EXPECT_EQ(stored(2), QVariant(QStringLiteral("15.png")));
        EXPECT_EQ(page->photoName(2), QStringLiteral("15.png"));
        EXPECT_FALSE(page->Img1->photo().isNull());
        // Photos2 still holds only 15.png, so a refused file is never copied in.
        EXPECT_EQ(filesIn(QStringLiteral("Photos2")), QStringList({QStringLiteral("15.png")}));
    }
}

// Stored names that are not the order's own, or whose file is missing, show nothing; opening
// one tells the user instead of handing it to anything else.
TEST_F(PatientPhotosServed, ForeignOrMissingStoredNamesShowNothing)
{
    // Photo 1 names order 16's file, photo 2 climbs out through '..', and photo 3 is the order's
    // own name with no file in Photos3.
    exec("UPDATE Orders SET Photo_1 = '16.jpg', Photo_2 = '../Photos/16.jpg', Photo_3 = '15.jpg' WHERE Order_id = 15");
    auto page = openPage();
    for (const PatientPhotoView *view : {page->Img, page->Img1, page->Img2})
        EXPECT_TRUE(view->photo().isNull());
    for (QAbstractButton *open : {page->btnOpenPic, page->btnOpenPic2, page->btnOpenPic3}) {
        const QStringList boxes = BoxesAfterClick(open, QStringLiteral("OK"));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("cannot be shown"))) << boxes.first().toStdString();
    }
}

// A photo larger than the screen opens whole, scaled in proportion into the screen.
TEST_F(PatientPhotosServed, LargePhotoOpensScaledToTheScreen)
{
    // A 4:3 picture; the viewer's label must fit inside the screen's available area and keep that
    // ratio within 0.01.
    QImage large(4000, 3000, QImage::Format_RGB32);
    large.fill(QColor(0x7a, 0xb0, 0xd6));
    ASSERT_TRUE(QDir().mkpath(photos.filePath(QStringLiteral("Photos3"))));
    ASSERT_TRUE(large.save(photos.filePath(QStringLiteral("Photos3/15.png"))));
    exec("UPDATE Orders SET Photo_3 = '15.png' WHERE Order_id = 15");
    auto page = openPage();
    QSize shown;
    QSize room;
    ModalAnswer answer([&](QWidget *viewer) {
        shown = viewer->findChild<QLabel *>()->pixmap().size();
        room = viewer->screen()->availableGeometry().size();
    });
    QTest::mouseClick(page->btnOpenPic3, Qt::LeftButton);
    // answered() shows that a viewer opened at all; without it, the empty sizes would pass both
    // bounds.
    ASSERT_TRUE(answer.answered());
    EXPECT_LE(shown.width(), room.width());
    EXPECT_LE(shown.height(), room.height());
    EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0 / 3.0, 0.01);
}

// Without the approval work order's Edit right, load and delete refuse before asking anything.
TEST_F(PatientPhotosServed, LoadAndDeleteNeedTheEditRight)
{
    exec("UPDATE Orders SET Photo_1 = '15.jpg' WHERE Order_id = 15");
    const QString key = QStringLiteral("ApprovalWork_Order");
    // Replaces every permission with this one entry for the approval work order key, which under
    // the test's premise lacks the Edit right.
    PermissionList() = {{key, key, key, true, true, false, true}};
    auto page = openPage();
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(page->btnPhoto), static_cast<QAbstractButton *>(page->btnDeletePhoto)}) {
        const QStringList boxes = BoxesAfterClick(button, QStringLiteral("OK"));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("permission"))) << boxes.first().toStdString();
    }
    // No file dialog was opened, so the refusal comes before choosing, and the stored name is
    // unchanged.
    EXPECT_EQ(chooser.dialogs, 0);
    EXPECT_EQ(stored(1), QVariant(QStringLiteral("15.jpg")));
}

TEST_F(PatientPhotosServed, WritesScreenshotsWithTwoPhotosInBothLanguages)
{
    // The pictures are loaded through a first page, destroyed at the end of the block, so the
    // captured pages find them stored in the database.
    DrawPortrait(scans.filePath(QStringLiteral("face.jpg")), QColor(0xd6, 0xa8, 0x7a));
    DrawPortrait(scans.filePath(QStringLiteral("passport.png")), QColor(0x9a, 0x7a, 0xd6));
    {
        auto page = openPage();
        chooser.file = scans.filePath(QStringLiteral("face.jpg"));
        BoxesAfterClick(page->btnPhoto);
        chooser.file = scans.filePath(QStringLiteral("passport.png"));
        BoxesAfterClick(page->btnPhoto2);
    }
    ScreensWindow main;
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    // The factory builds a fresh page inside a sub-window of the main area and loads it from the
    // database; the two checks confirm both photos show before capture.
    SaveScreenshotsInBothLanguages(main, folder, QStringLiteral("PatientPhotos"), [&]() -> QWidget * {
        auto *host = new QWidget;
        host->setObjectName(QStringLiteral("PatientPhotosHost"));
        auto *page = new TPatientPhotosPage(OrderId, host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(page);
        QMdiSubWindow *frame = main.area->addSubWindow(host);
        frame->resize(620, 600);
        frame->show();
        frame->move(0, 0);
        page->LoadPhotos();
        EXPECT_FALSE(page->Img->photo().isNull());
        EXPECT_FALSE(page->Img1->photo().isNull());
        return host;
    });
}

} // namespace
