#include "client/masterdata/lists/PictureListForm.h"
#include "client/masterdata/lists/ReferenceListRules.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/masterdata/lists/PictureChooserStandIn.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// A drawn picture of two crowns that touch, filled with the colour, in the format its name's
// extension says.
void DrawPicture(const QString &path, const QColor &color)
{
    // The folder is created first because QImage::save does not create missing directories. A
    // failing ASSERT here only returns from this helper; the calling test carries on.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage picture(160, 160, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 3));
    painter.setBrush(color);
    // The two crowns meet at x=80. Point (47,80), which the first test reads back, lies well
    // inside the left crown, so it carries the fill colour exactly.
    painter.drawRoundedRect(QRectF(14, 30, 66, 100), 24, 24);
    painter.drawRoundedRect(QRectF(80, 30, 66, 100), 24, 24);
    painter.end();
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
}

QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    // A file that is missing or unreadable yields an empty array, so two missing files compare
    // equal. The tests therefore compare bytes only where the copy is also checked some other way
    // or is expected to exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the action and answers each box it opens with the button of that caption (a box
// without it is closed); answers the boxes' messages.
QStringList BoxesDuring(const std::function<void()> &action, const QString &caption = QStringLiteral("Yes"))
{
    QStringList messages;
    // The message is read before the button is clicked, while the box is still open.
    ModalAnswer answer([&](QWidget *box) {
        messages.append(BoxMessage(box));
        ClickButton(box, caption);
    });
    action();
    // Events the action left pending are run while the answerer still exists, so boxes they open
    // are also answered and recorded.
    QApplication::processEvents();
    return messages;
}

void Click(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    // A disabled button would ignore the click without any sign, so the button is asserted enabled
    // first and the failure names it.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// The picture lists on the real server, with the client's folder in a temporary folder and
// the file dialog answered by the test.
class PictureLists : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // The program is placed inside the temporary folder, so the Photos folders the forms use
        // resolve under program, as the paths built below assume.
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    }

    static std::unique_ptr<TPictureListForm> openList(const PictureListDesign &design)
    {
        auto form = std::make_unique<TPictureListForm>(design);
        form->resize(760, 520);
        form->show();
        // Events queued by show() are run before the form's rows are checked to be active.
        QApplication::processEvents();
        EXPECT_TRUE(form->rows().isActive());
        return form;
    }

    // An absent key fails the test here. Otherwise the queued events are run so the form shows the
    // newly current row and its picture.
    static void select(TPictureListForm &form, int key)
    {
        ASSERT_TRUE(form.rows().locate(form.design().list.keyField, key));
        QApplication::processEvents();
    }

    // Reads the stored picture name straight from the server table, not from the form's rows. The
    // table and key field are put into the SQL text, and the key is bound as a parameter.
    QString stored(const QString &table, const QString &keyField, int key)
    {
        return scalar(QStringLiteral("SELECT Image_Path FROM %1 WHERE %2 = ?").arg(table, keyField), {key}).toString();
    }


    TempFolder program;
    // Built from ChoosePictureFile so the form's file dialog answers with file. An empty file acts
    // as a cancelled dialog, and dialogs counts how many times a dialog was asked for.
    PictureChooserStandIn chooser{ChoosePictureFile()};
};

// Browse copies the chosen file into the folder as key + extension and shows it; a second
// picture of another kind replaces it in the row; Del Photo clears the row and then deletes the
// file; deleting the row deletes its picture.
TEST_F(PictureLists, PictureIsBrowsedShownReplacedAndDeleted)
{
    // The stored name is the key plus the chosen file's extension. Row 3 therefore gets 3.png and
    // then 3.jpg, both in the list's own folder.
    const QString folder = program.filePath(QStringLiteral("Photos/ContactPoints"));
    const QString front = program.filePath(QStringLiteral("scans/front.png"));
    const QString side = program.filePath(QStringLiteral("scans/side.jpg"));
    DrawPicture(front, Qt::red);
    DrawPicture(side, Qt::blue);
    auto form = openList(ContactPointsListDesign());
    select(*form, 3);
    EXPECT_TRUE(form->Img->shownFile().isEmpty());

    chooser.file = front;
    EXPECT_EQ(BoxesDuring([&] { Click(form->btnPhoto); }), QStringList());
    const QString &filter = chooser.offeredFilter;
    EXPECT_TRUE(filter.contains(QStringLiteral("*.png")) && filter.contains(QStringLiteral("*.jpg")))
        << filter.toStdString();
    // The copy must match the source byte for byte, so the picture is copied as it is, not saved
    // anew.
    EXPECT_EQ(BytesOf(folder + QStringLiteral("/3.png")), BytesOf(front));
    EXPECT_TRUE(QFileInfo::exists(front)) << "the chosen file is copied, not moved";
    EXPECT_EQ(stored(QStringLiteral("ContactPoints"), QStringLiteral("ContactPoint_id"), 3), QStringLiteral("3.png"));
    EXPECT_EQ(form->Img->shownFile(), folder + QStringLiteral("/3.png"));
    ASSERT_FALSE(form->Img->pixmap().isNull());
    // Pixel (47,80) lies inside the left crown, which was drawn in red.
    EXPECT_EQ(form->Img->pixmap().toImage().pixelColor(47, 80), QColor(Qt::red));

    // A .jpg chosen for the same row replaces the stored 3.png by 3.jpg, and the form shows the
    // new file.
    chooser.file = side;
    EXPECT_EQ(BoxesDuring([&] { Click(form->btnPhoto); }), QStringList());
    EXPECT_EQ(stored(QStringLiteral("ContactPoints"), QStringLiteral("ContactPoint_id"), 3), QStringLiteral("3.jpg"));
    EXPECT_EQ(form->Img->shownFile(), folder + QStringLiteral("/3.jpg"));
    EXPECT_EQ(BytesOf(folder + QStringLiteral("/3.jpg")), BytesOf(side));

    // Del Photo asks one question, which BoxesDuring answers Yes. Only after that are the stored
    // name cleared, the file deleted and the image emptied.
    const QStringList asked = BoxesDuring([&] { Click(form->btnDelPhoto); });
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.value(0).startsWith(QStringLiteral("Contact point photo will be deleted.")))
        << asked.value(0).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/3.jpg")));
    EXPECT_EQ(stored(QStringLiteral("ContactPoints"), QStringLiteral("ContactPoint_id"), 3), QString());
    EXPECT_TRUE(form->Img->shownFile().isEmpty());
    EXPECT_TRUE(form->Img->pixmap().isNull());

    // A picture is added again so that the row deletion below can be seen taking the file with it.
    chooser.file = front;
    BoxesDuring([&] { Click(form->btnPhoto); });
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/3.png")));
    // The row is deleted without any box, and its picture file goes with it.
    EXPECT_EQ(BoxesDuring([&] { Click(form->Buttons.btnDel); }), QStringList()) << "the list asks nothing";
    EXPECT_EQ(scalar("SELECT count(*) FROM ContactPoints WHERE ContactPoint_id = 3").toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/3.png")));
}

// A cancelled dialog changes nothing; a chosen file that cannot be copied is told and leaves the
// row as it was.
TEST_F(PictureLists, BrowseThatCopiesNothingLeavesTheRow)
{
    // The row names 2.png, but no such file exists. That stored name must survive both of the
    // browses below.
    exec("UPDATE SaddleRelations SET Image_Path = '2.png' WHERE SaddleRelation_id = 2");
    auto form = openList(SaddleRelationsListDesign());
    select(*form, 2);

    // An empty file makes the chooser act as a cancelled dialog: no box appears and nothing
    // changes.
    chooser.file.clear();
    EXPECT_EQ(BoxesDuring([&] { Click(form->btnPhoto); }), QStringList());
    chooser.file = program.filePath(QStringLiteral("scans/missing.png"));
    // Copying a file that does not exist fails, and the single box must name the file.
    const QStringList told = BoxesDuring([&] { Click(form->btnPhoto); });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("missing.png"))) << told.first().toStdString();
    // Both clicks reached the dialog, so the cancel path and the failing-copy path were each
    // exercised.
    EXPECT_EQ(chooser.dialogs, 2);
    EXPECT_EQ(stored(QStringLiteral("SaddleRelations"), QStringLiteral("SaddleRelation_id"), 2), QStringLiteral("2.png"));
    // The failed attempt must not leave the row in edit.
    EXPECT_EQ(form->rows().state(), DataSetState::Browse);
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("Photos/SaddleRelations/2.png"))));
}

// A stored name that is missing on disk or leads out of the folder shows nothing, raises no
// error, and deleting its row leaves the file it names alone.
TEST_F(PictureLists, MissingOrUnsafePictureShowsNothingAndIsNeverDeleted)
{
    // A real file outside the Photos folder, which a stored relative name points to. It must still
    // exist after that row is deleted.
    DrawPicture(program.filePath(QStringLiteral("secret.png")), Qt::green);
    exec("UPDATE ContactPoints SET Image_Path = 'gone.png' WHERE ContactPoint_id = 1");
    exec("UPDATE ContactPoints SET Image_Path = '../../secret.png' WHERE ContactPoint_id = 2");
    std::unique_ptr<TPictureListForm> form;
    // Opening the list with these stored names must raise no box.
    EXPECT_EQ(BoxesDuring([&] { form = openList(ContactPointsListDesign()); }), QStringList());
    // Row 1's file is missing and row 2's name leads out of the folder. Both rows silently show an
    // empty pixmap.
    for (int key : {1, 2}) {
        EXPECT_EQ(BoxesDuring([&] { select(*form, key); }), QStringList());
        EXPECT_TRUE(form->Img->pixmap().isNull()) << key;
    }
    // After the loop row 2 is current, so Del deletes that row.
    EXPECT_EQ(BoxesDuring([&] { Click(form->Buttons.btnDel); }), QStringList());
    EXPECT_EQ(scalar("SELECT count(*) FROM ContactPoints WHERE ContactPoint_id = 2").toInt(), 0);
    EXPECT_TRUE(QFileInfo::exists(program.filePath(QStringLiteral("secret.png"))));
}

// A tooth that work orders use is not deleted; another is deleted at once after the question,
// with its picture; a deletion that the server refuses keeps the picture.
TEST_F(PictureLists, TeethDeletionIsSentAtOnceAndTakesThePictureOnlyWhenAccepted)
{
    const QString folder = program.filePath(QStringLiteral("Photos/Teeth"));
    for (const char *name : {"11.jpg", "12.jpg", "13.jpg"})
        DrawPicture(folder + QLatin1Char('/') + QLatin1String(name), Qt::white);
    // Tooth 11 is held by a work order, so the list counts it as in use.
    exec("INSERT INTO Orders (Order_id) VALUES (1)");
    exec("INSERT INTO Work_Order (Order_id, Tooth_id) VALUES (1, 11)");
    // The trigger makes the server refuse to delete tooth 13, so a deletion can be refused after
    // the question has been answered.
    exec("CREATE TRIGGER KeepTooth13 BEFORE DELETE ON Teeth WHEN old.Tooth_id = 13 "
         "BEGIN SELECT RAISE(ABORT, 'Tooth 13 stays'); END");
    auto form = openList(TeethListDesign());

    select(*form, 11);
    // Del is disabled for an in-use row. Calling deleteRecord directly inside Guarded still yields
    // exactly the in-use box, and neither the row nor its picture goes.
    EXPECT_FALSE(form->Buttons.btnDel->isEnabled()) << "a tooth of a work order";
    const QStringList refused = BoxesDuring([&] { Guarded([&] { form->rows().deleteRecord(); }); });
    EXPECT_EQ(refused, QStringList{QStringLiteral("Can't delete this record because it is already deployed.")});
    EXPECT_EQ(scalar("SELECT count(*) FROM Teeth WHERE Tooth_id = 11").toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/11.jpg")));

    select(*form, 12);
    // For tooth 12 one question is asked, and the delete reaches the server at once, without a
    // Save, taking 12.jpg with it.
    const QStringList asked = BoxesDuring([&] { Click(form->Buttons.btnDel); });
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.value(0).startsWith(QStringLiteral("Tooth will be deleted."))) << asked.value(0).toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM Teeth WHERE Tooth_id = 12").toInt(), 0) << "sent at once";
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/12.jpg")));

    select(*form, 13);
    // The trigger's text reaches the boxes. The row stays on the server, its picture stays on
    // disk, and the row can be located again in the list.
    const QStringList failed = BoxesDuring([&] { Click(form->Buttons.btnDel); });
    const QString told = failed.join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(QStringLiteral("Tooth 13 stays"))) << told.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM Teeth WHERE Tooth_id = 13").toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/13.jpg")));
    EXPECT_TRUE(form->rows().locate(QStringLiteral("Tooth_id"), 13)) << "the row is back in the list";
}

// The typed tooth number changes the row's key on the server; its picture name goes with it.
TEST_F(PictureLists, TeethKeyEditChangesTheRowsKey)
{
    auto form = openList(TeethListDesign());
    select(*form, 18);
    // Typing replaces the selected key text, so Save changes the row's key from 18 to 19.
    form->xKey->setFocus();
    form->xKey->selectAll();
    QTest::keyClicks(form->xKey, QStringLiteral("19"));
    EXPECT_EQ(BoxesDuring([&] { Click(form->Buttons.btnSave); }), QStringList());
    EXPECT_EQ(scalar("SELECT count(*) FROM Teeth WHERE Tooth_id = 18").toInt(), 0);
    // The stored name 18.jpg moves with the row to key 19; the name itself is not rewritten.
    EXPECT_EQ(stored(QStringLiteral("Teeth"), QStringLiteral("Tooth_id"), 19), QStringLiteral("18.jpg"));
}

// Without the "Edit" right nothing on disk changes: no dialog, no file.
TEST_F(PictureLists, PicturesChangeOnlyWithTheEditRight)
{
    // User 3 is given a rights row for ContactPoints_List only, and the test then logs in as
    // Clerk. The expectations below rely on this user lacking the Edit right on both lists.
    exec("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (3, 1, 'ContactPoints_List', 1)");
    ASSERT_TRUE(logIn(QStringLiteral("Clerk"), ServerProcess::AdminPassword));
    const QString folder = program.filePath(QStringLiteral("Photos/ContactPoints"));
    DrawPicture(folder + QStringLiteral("/1.png"), Qt::red);
    exec("UPDATE ContactPoints SET Image_Path = '1.png' WHERE ContactPoint_id = 1");
    chooser.file = program.filePath(QStringLiteral("front.png"));
    DrawPicture(chooser.file, Qt::blue);
    auto form = openList(SaddleRelationsListDesign());
    auto contactPoints = openList(ContactPointsListDesign());

    select(*form, 1);
    // Browse is refused with the permission box before any dialog opens.
    EXPECT_EQ(BoxesDuring([&] { Click(form->btnPhoto); }),
              QStringList{QStringLiteral("You do not have permission to do this task")});
    select(*contactPoints, 1);
    EXPECT_EQ(BoxesDuring([&] { Click(contactPoints->btnDelPhoto); }),
              QStringList{QStringLiteral("You do not have permission to do this task")});
    // No dialog was shown, no SaddleRelations folder was made, and 1.png survived the refused Del
    // Photo.
    EXPECT_EQ(chooser.dialogs, 0);
    EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("Photos/SaddleRelations"))));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/1.png")));
}

// The saddle relations have a provider of their own: both lists save side by side; their
// names take at most the 20 characters that the tables keep.
TEST_F(PictureLists, SaddleRelationsAndContactPointsSaveSideBySide)
{
    auto contactPoints = openList(ContactPointsListDesign());
    auto saddles = openList(SaddleRelationsListDesign());
    // 26 characters, more than the 20 that the name columns keep.
    const QString longName = QStringLiteral("Mesial contact point, wide");

    // Both forms are edited before either saves, so two pending edits exist at the same time.
    select(*contactPoints, 2);
    contactPoints->xName_e->setFocus();
    contactPoints->xName_e->selectAll();
    QTest::keyClicks(contactPoints->xName_e, longName);
    select(*saddles, 2);
    saddles->xName_e->setFocus();
    saddles->xName_e->selectAll();
    QTest::keyClicks(saddles->xName_e, QStringLiteral("Broad contact"));

    EXPECT_EQ(BoxesDuring([&] { Click(contactPoints->Buttons.btnSave); }), QStringList());
    EXPECT_EQ(BoxesDuring([&] { Click(saddles->Buttons.btnSave); }), QStringList());
    // Only the first 20 characters of the English name are stored.
    EXPECT_EQ(scalar("SELECT Name_e FROM ContactPoints WHERE ContactPoint_id = 2").toString(), longName.left(20));
    EXPECT_EQ(scalar("SELECT Name_e FROM SaddleRelations WHERE SaddleRelation_id = 2").toString(),
              QStringLiteral("Broad contact"));
    // The Arabic name still holds its stored value, 2, after the English edit.
    EXPECT_EQ(scalar("SELECT Name_a FROM ContactPoints WHERE ContactPoint_id = 2").toString(), QStringLiteral("2"));
}

// Each list finds its rows in use where orders and work orders hold them, in the real tables.
TEST_F(PictureLists, RowsThatOrdersUseAreInUse)
{
    // Order 1 holds description 3, and its work order holds tooth 21, contact point 2 and saddle
    // relation 1. Each case pairs one of these used keys with a free key.
    exec("INSERT INTO Orders (Order_id, Dental_StatusId) VALUES (1, 3)");
    exec("INSERT INTO Work_Order (Order_id, Tooth_id, ContactPoint_id, SaddleRelation_id) VALUES (1, 21, 2, 1)");
    const struct
    {
        PictureListDesign design;
        int used;
        int free;
    } cases[] = {{TeethListDesign(), 21, 22},
                 {TeethDescriptionListDesign(), 3, 4},
                 {ContactPointsListDesign(), 2, 3},
                 {SaddleRelationsListDesign(), 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design.list.table.toStdString());
        // Asked through the current session's real lookups, so each design's usage tables are read
        // on the server.
        EXPECT_TRUE(IsListKeyInUse(c.design.list, c.used, CurrentSession().lookups()));
        EXPECT_FALSE(IsListKeyInUse(c.design.list, c.free, CurrentSession().lookups()));
    }
}

// The four lists as the main window shows them on a 1024x768 screen, in English and Arabic, with
// the drawn pictures of the client's build beside the program.
TEST_F(PictureLists, Screenshots)
{
    // Both folders are fixed at build time through macros.
    const QString shots = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(shots));
    // The build's drawn pictures of teeth and descriptions are copied into the temporary program
    // folder, where the forms look for them.
    for (const char *folder : {"Teeth", "TeethDescription"}) {
        const QDir drawn(QStringLiteral(DRAVENOR_CLIENT_DIR "/Photos/") + QLatin1String(folder));
        const QString target = program.filePath(QStringLiteral("Photos/") + QLatin1String(folder));
        ASSERT_TRUE(QDir().mkpath(target));
        for (const QString &name : drawn.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(drawn.filePath(name), target + QLatin1Char('/') + name));
    }
    const QString contactPoint = program.filePath(QStringLiteral("Photos/ContactPoints/2.png"));
    DrawPicture(contactPoint, QColor(0xE8, 0xDC, 0xC0));
    // Contact point 2 and saddle relation 1 are given names and drawn pictures so that their shots
    // also show a picture.
    exec("UPDATE ContactPoints SET Name_a = 'نقطة إنسية', Name_e = 'Mesial', Image_Path = '2.png' "
         "WHERE ContactPoint_id = 2");
    DrawPicture(program.filePath(QStringLiteral("Photos/SaddleRelations/1.png")), QColor(0xF0, 0xB0, 0xB0));
    exec("UPDATE SaddleRelations SET Name_a = 'بدون تماس', Image_Path = '1.png' WHERE SaddleRelation_id = 1");

    const struct
    {
        const char *unit;
        std::function<void()> open;
        int row;
    } lists[] = {{"Teeth_List", [] { OpenPictureList(TeethListDesign()); }, 21},
                 {"TeethDescription_List", [] { OpenPictureList(TeethDescriptionListDesign()); }, 11},
                 {"ContactPoints_List", [] { OpenPictureList(ContactPointsListDesign()); }, 2},
                 {"SaddleRelations_List", [] { OpenPictureList(SaddleRelationsListDesign()); }, 1}};
    // Any Latin letter in an Arabic column caption fails the check.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        for (const auto &list : lists) {
            SCOPED_TRACE(list.unit);
            // A fresh main window for each list and direction. Opening the list must place exactly
            // one sub-window in the window's MDI area.
            ScreensWindow main;
            QMdiArea *area = main.area;
            list.open();
            ASSERT_EQ(area->subWindowList().size(), 1);
            QMdiSubWindow *frame = area->subWindowList().first();
            // The cast relies on the sub-window's widget being the picture list form.
            auto *form = static_cast<TPictureListForm *>(frame->widget());
            frame->resize(720, 560);
            QApplication::processEvents();
            select(*form, list.row);
            EXPECT_FALSE(form->Img->shownFile().isEmpty()) << "a picture is on screen";
            // The resized frame must lie wholly inside the visible part of the MDI area.
            EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()));
            EXPECT_TRUE(main.window.grab().toImage().save(
                QStringLiteral("%1/%2-%3.png").arg(shots, QLatin1String(list.unit), QLatin1String(language))));
            if (direction == Qt::RightToLeft) {
                ExpectArabicCaptions(form);
                for (int i = 0; i < form->G1->Columns().Count(); ++i)
                    EXPECT_FALSE(form->G1->Columns().Items(i)->Title().Caption().contains(latin));
            }
        }
    }
    // The direction is set back so that later tests start left to right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
