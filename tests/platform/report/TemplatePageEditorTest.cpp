/*
 * Drives TemplatePageEditor as a user would, on copies of the sample label templates in a
 * temporary folder: mouse drags, arrow keys, Ctrl+wheel zoom, and the save and Esc paths, then
 * reads the file back to see what was written. Widgets are reached through their object names
 * (save, zoomLabel, zoomOut, realSize, objects), so renaming any of them breaks these tests. A
 * test that switches the application to right to left relies on TearDown to switch it back. The
 * last test also leaves PNG pictures of the editor in the screenshot folder.
 */
#include "platform/report/TemplatePageEditor.h"

#include "platform/core/Errors.h"
#include "platform/report/TemplateXml.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <ostream>

// Prints a QRectF as (x, y, width, height), so a failed bounds comparison shows numbers instead of
// raw bytes.
void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ')';
}

namespace {

// Positions of the objects in the first band of the sample labels, in the order the templates list
// them. They serve both as the model's indexes and as indexes into bands[0].objects.
enum LabelObject { CenterName, PatientHeader, PatientName, DoctorName, OrderNo, Barcode };

// A file that cannot be opened gives an empty array, so comparing against it fails the expectation
// instead of stopping the test.
QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of a sample label template in the folder, to edit.
QString CopyOfLabel(const QString &folder, const QString &name)
{
    const QString copy = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so each name can be copied into a folder only once.
    EXPECT_TRUE(QFile::copy(SampleTemplate(name), copy)) << copy.toStdString();
    // The copy is made readable and writable by its owner, so the editor's save can write over it
    // whatever permissions it came with.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// Drags the object by the mouse from its centre by the distance in millimetres.
void DragByMouse(TemplatePageEditor &editor, int index, const QPointF &millimetres)
{
    QWidget *view = editor.pageView();
    // Both ends are view pixels. The start is the centre of the object's page rectangle in
    // millimetres, mapped through the current zoom.
    const QPoint from = editor.viewPoint(editor.model().pageRect(index).center());
    // Subtracting the view point of the origin turns a mapped point into a pixel distance, so the
    // page's offset inside the view is not counted twice.
    const QPoint to = from + editor.viewPoint(millimetres) - editor.viewPoint(QPointF(0, 0));
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    // A move halfway gives the editor a drag event before the last one, as a real mouse would.
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

void CtrlWheel(QWidget *view, int steps)
{
    const QPointF point(view->width() / 2.0, view->height() / 2.0);
    // One wheel notch is 120 units of vertical angle delta, sent at the view's centre with Ctrl
    // held. The zoom test expects each positive step to zoom in by a factor of 1.25.
    QWheelEvent wheel(point, view->mapToGlobal(point), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

class TemplatePageEditorTest : public testing::Test
{
protected:
    // The layout direction belongs to the whole application, so a right-to-left setting must not
    // leak into the next test.
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    TempFolder folder;
};

TEST_F(TemplatePageEditorTest, TheMouseMovesAnObjectAndSaveWritesItsBoundsInWholeMillimetres)
{
    // The Arabic label is written right to left: a move to the right on the page is a smaller left.
    for (const auto &[name, left] : {std::pair{"label_e.xml", 25}, std::pair{"label.xml", 21}}) {
        SCOPED_TRACE(name);
        const QString file = CopyOfLabel(folder.path(), name);
        const ReportTemplate before = ReadReportTemplate(ReadFile(file));
        TemplatePageEditor editor(file, ReadTemplateForEditing(file));
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

        // The editor moves objects in whole millimetres, so the status line and the saved
        // attributes hold whole numbers rather than the 2.4 mm of the drag.
        DragByMouse(editor, Barcode, {2.4, -2.4});
        EXPECT_EQ(editor.model().selected(), Barcode);
        EXPECT_EQ(editor.statusText(),
                  QStringLiteral("Bar1 :   Left %1   Top 22   Width 72   Height 16  mm").arg(left));

        // Save is the button named save. On success it accepts the dialog and writes the file.
        QTest::mouseClick(editor.findChild<QPushButton *>("save"), Qt::LeftButton);
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        EXPECT_TRUE(editor.saved());
        const QByteArray saved = ReadFile(file);
        EXPECT_TRUE(saved.contains(QStringLiteral(R"(left="%1" top="22" width="72" height="16")").arg(left).toUtf8()))
            << saved.toStdString();
        // Apart from the barcode's bounds, everything must read back as it was before the edit, so
        // the writer changes nothing else.
        ReportTemplate expected = before;
        expected.bands[0].objects[Barcode].bounds = QRectF(left, 22, 72, 16);
        EXPECT_EQ(ReadReportTemplate(saved), expected);
    }
}

TEST_F(TemplatePageEditorTest, ArrowKeysAndZoomWorkOnThePageAndEscLeavesWithoutSaving)
{
    const QString file = CopyOfLabel(folder.path(), "label_e.xml");
    const QByteArray before = ReadFile(file);
    TemplatePageEditor editor(file, ReadTemplateForEditing(file));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QWidget *view = editor.pageView();
    const auto *zoomLabel = editor.findChild<QLabel *>("zoomLabel");
    // The zoom label is compared trimmed, so padding around its text does not matter.
    EXPECT_EQ(zoomLabel->text().trimmed(), "100%");

    const QSize realSize = view->size();
    CtrlWheel(view, 2);
    // Two notches multiply the zoom by 1.25 twice, giving 1.5625, which the label shows as 156%.
    EXPECT_DOUBLE_EQ(editor.zoom(), 1.25 * 1.25);
    EXPECT_EQ(zoomLabel->text().trimmed(), "156%");
    // The view grows with the zoom except for 32 pixels that stay fixed. The 2-pixel allowance
    // covers rounding.
    EXPECT_NEAR(view->width() - 32, (realSize.width() - 32) * 1.5625, 2);
    editor.findChild<QAction *>("zoomOut")->trigger();
    // zoomOut undoes one step and leaves 1.25, so the drag below runs at a zoom other than 1.
    EXPECT_DOUBLE_EQ(editor.zoom(), 1.25);

    // Hit tests and drags keep to the page at any zoom.
    DragByMouse(editor, PatientName, {-1.6, 3.3});
    EXPECT_EQ(editor.model().object(PatientName).bounds, QRectF(21, 12, 74, 6));
    // The Left arrow moves the selected object 1 mm to the left of the page. Shift+Down grows its
    // height by 1 mm and leaves its top where it was.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor.model().object(PatientName).bounds, QRectF(20, 12, 74, 7));
    EXPECT_EQ(editor.statusText(), "MPatientName :   Left 20   Top 12   Width 74   Height 7  mm");
    // realSize returns the view to the size it had at 100%, measured before any zoom.
    editor.findChild<QAction *>("realSize")->trigger();
    EXPECT_EQ(view->size(), realSize);

    // Esc rejects the dialog, and the file keeps the bytes it had before the edits.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.saved());
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(TemplatePageEditorTest, AFailedSaveKeepsTheChangesAndTheEditorOpen)
{
    // The copy lives in a subfolder, so the test can remove the subfolder to make the save fail.
    const QString subfolder = folder.filePath("labels");
    ASSERT_TRUE(QDir().mkpath(subfolder));
    const QString file = CopyOfLabel(subfolder, "label_e.xml");
    TemplatePageEditor editor(file, ReadTemplateForEditing(file));
    QStringList errors;
    // Errors go to this reporter instead of a message box, so the test can count them. It is set
    // before the editor is shown.
    editor.setErrorReporter([&](const QString &text) { errors << text; });
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.select(OrderNo);
    // A 1 mm step makes the model modified, so there is something to save.
    QTest::keyClick(editor.pageView(), Qt::Key_Right);

    ASSERT_TRUE(QDir(subfolder).removeRecursively());
    QTest::mouseClick(editor.findChild<QPushButton *>("save"), Qt::LeftButton);
    // A failed save reports exactly once. It leaves the dialog open with the edit still pending.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("The template cannot be saved")) << errors[0].toStdString();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.saved());
    EXPECT_TRUE(editor.model().isModified());

    // With the folder back, the same editor saves the change it kept: MOrderNo moved 1 mm to the
    // right.
    ASSERT_TRUE(QDir().mkpath(subfolder));
    QTest::mouseClick(editor.findChild<QPushButton *>("save"), Qt::LeftButton);
    EXPECT_TRUE(editor.saved());
    EXPECT_EQ(ReadReportTemplate(ReadFile(file)).findObject("MOrderNo")->bounds, QRectF(4, 28, 20, 6));
}

TEST_F(TemplatePageEditorTest, ATemplateThatCannotBeReadIsReportedWithItsReason)
{
    folder.write("broken.xml",
                 "<report><page size=\"A4\"/><reportTitle height=\"10\"><text left=\"x\"/></reportTitle></report>");
    folder.write("twoTitles.xml", "<report><reportTitle height=\"10\"/><reportTitle height=\"10\"/></report>");
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"missing.xml", "No such file"},
        {"broken.xml", "Line 1"},
        {"twoTitles.xml", "more than one reportTitle band"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.file);
        const QString file = folder.filePath(test.file);
        // Every case must throw AppError; reaching ADD_FAILURE means the file was read.
        try {
            ReadTemplateForEditing(file);
            ADD_FAILURE() << "read";
        } catch (const AppError &error) {
            // The English message starts with the path and carries the reason. The Arabic message
            // only has to contain the path.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("The template \"%1\" cannot be opened: ").arg(file)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(test.reason)) << error.message().toStdString();
            EXPECT_TRUE(error.arabicMessage().contains(file));
        }
    }

    // Under right-to-left layout, EditTemplatePage shows a failed read in an Arabic message box.
    // The ModalAnswer callback reads that box and presses its Arabic OK button.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QString title;
    QString message;
    bool clicked = false;
    const ModalAnswer answer([&](QWidget *box) {
        title = box->windowTitle();
        message = BoxMessage(box);
        clicked = ClickButton(box, "موافق");
    });
    const bool saved = EditTemplatePage(folder.filePath("missing.xml"));
    // Exactly one box was shown, its message holding the Arabic heading, the path and the system's
    // reason, and nothing was saved.
    EXPECT_EQ(answer.count(), 1);
    EXPECT_TRUE(clicked) << "the box speaks Arabic";
    EXPECT_EQ(title, "تصميم الصفحة");
    EXPECT_EQ(message,
              QStringLiteral("لا يمكن فتح القالب:\n%1\nNo such file or directory").arg(folder.filePath("missing.xml")));
    EXPECT_FALSE(saved);
}

// Leaves a picture of the editor on the label in each language for people to look at.
TEST_F(TemplatePageEditorTest, Screenshots)
{
    for (const auto &[direction, language, name] :
         {std::tuple{Qt::LeftToRight, "en", "460_e.xml"}, std::tuple{Qt::RightToLeft, "ar", "460.xml"}}) {
        SCOPED_TRACE(language);
        QGuiApplication::setLayoutDirection(direction);
        // The shipped label once it is there, a sample label until then.
        QString file = QStringLiteral(DRAVENOR_REPORTS_DIR "/") + name;
        // DRAVENOR_REPORTS_DIR is the folder the build fills with the shipped templates.
        if (!QFile::exists(file))
            file = CopyOfLabel(folder.path(), direction == Qt::RightToLeft ? "label.xml" : "label_e.xml");
        TemplatePageEditor editor(file, ReadTemplateForEditing(file));
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // The barcode is found by its name in the objects combo box, because the shipped label's
        // object order need not match LabelObject.
        const int barcode = editor.findChild<QComboBox *>("objects")->findText("Bar1");
        ASSERT_GE(barcode, 0);
        editor.select(barcode);
        // In the Arabic run, the save button and the status line must already be in Arabic before
        // the picture is taken.
        if (direction == Qt::RightToLeft) {
            EXPECT_EQ(editor.findChild<QPushButton *>("save")->text(), "حفظ");
            EXPECT_TRUE(editor.statusText().contains("الارتفاع")) << editor.statusText().toStdString();
        }
        const QString folderName = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
        // mkpath also succeeds when the folder exists, so a rerun saves over the earlier pictures.
        QDir().mkpath(folderName);
        const QString path = QStringLiteral("%1/TemplatePageEditor-%2.png").arg(folderName, language);
        EXPECT_TRUE(editor.grab().save(path)) << path.toStdString();
    }
}

} // namespace
