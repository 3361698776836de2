/*
 * Drives the centres, doctors and drivers pick dialogs end to end against a database seeded by the
 * PickLists fixture. Each PickCase pairs the pick function an order screen calls with a factory
 * for the bare dialog, plus the keys the seed rows hold and the seeded row count, so most tests
 * loop over all three cases. Modal windows are answered by BoxScript steps or ModalAnswer
 * callbacks that type, click and close, and expectClosed ends any dialog left open so a failed
 * step cannot hang the run. Results are checked both on the caller's id and on the stored rows,
 * through count and stored.
 */
#include "client/masterdata/lists/Centers_List.h"
#include "client/masterdata/lists/Doctors_List.h"
#include "client/masterdata/lists/Drivers_List.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/dataaware/Tx11dbMemo.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormMsg.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/dataset/Field.h"
#include "platform/desktop/KeyboardLayouts.h"
#include "platform/core/Errors.h"
#include "tests/client/app/BoxScript.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Exact texts of the boxes the tests compare against; any change of wording in the screens has to
// be made here too.
const QString RightRefused = QStringLiteral("You do not have permission to do this task");
const QString InUse = QStringLiteral("Can't delete this record because it is already deployed.");

// One of the three dialogs: how an order screen picks through it, and the dialog on its own.
struct PickCase
{
    const char *screenKey;
    const char *table;
    const char *keyField;
    std::function<bool(int &)> pick;
    std::function<std::unique_ptr<TPickListForm>()> make;
    QList<int> usedKeys; // rows that orders, doctors, vouchers or order steps hold
    // freeKey is a row no seed row references, so its deletion must succeed. rowCount is the
    // number of seeded rows, so rowCount + 1 is the key a new row gets.
    int freeKey;
    int rowCount;
};

// Centre handed to the doctors dialog both through PickDoctor and through the TDoctorsList
// factory. The seed gives it doctors 2 and 3.
constexpr int DoctorsCenter = 2;

const QList<PickCase> &Cases()
{
    // Built once as a static. The used keys follow the fixture's seed: centre 1 is held by order
    // 1001 and doctor 1, centre 2 by doctors 2 and 3, and centre 3 by the voucher. Doctor 1 is
    // held by the order, and drivers 2 and 1 by the two order steps.
    static const QList<PickCase> cases = {
        {"Centers_List", "Centers", "Center_id", PickCenter, [] { return std::make_unique<TCentersList>(); },
         {1, 2, 3}, 4, 4},
        {"Doctors_List", "Doctors", "Doctor_id", [](int &id) { return PickDoctor(id, DoctorsCenter); },
         [] { return std::make_unique<TDoctorsList>(DoctorsCenter); }, {1}, 3, 3},
        {"Drivers_List", "Drivers", "Driver_id", PickDriver, [] { return std::make_unique<TDriversList>(); },
         {1, 2}, 3, 3},
    };
    return cases;
}

// Types the text as a user does, Arabic letters too.
void typeText(QWidget *edit, const QString &text)
{
    // Each character goes out as its own key event carrying the text, so the edit receives typed
    // input and applies its own filtering, as it would not with setText.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeInto(QWidget *edit, const QString &text)
{
    // Focus is set first so that the edit is the current field, as after a user's click, before
    // the keys arrive.
    edit->setFocus();
    typeText(edit, text);
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

TPickListForm *asDialog(QWidget *window)
{
    auto *dialog = qobject_cast<TPickListForm *>(window);
    // A window that is not a pick dialog fails the test with a description of what did appear;
    // callers still ASSERT on the null result.
    EXPECT_NE(dialog, nullptr) << BoxScript::describe(window).toStdString();
    return dialog;
}

// A step that must end the dialog: a dialog still open is closed, so that the test fails
// instead of waiting.
void expectClosed(TPickListForm *dialog)
{
    EXPECT_FALSE(dialog->isVisible()) << dialog->objectName().toStdString();
    // Ending with mrCancel lets the modal pick call return, so the rest of the test can run and
    // report.
    if (dialog->isVisible())
        dialog->done(mrCancel);
}

// A laboratory's centres, doctors and drivers; the first rows of each are used elsewhere.
class PickLists : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        // Program paths point into a temporary folder before any dialog opens.
        InitProgramPaths(programFolder.filePath("DravenorClient"));
        // Names and addresses mix Arabic and Latin text, and centre 2's address is Latin, so both
        // scripts go through the dialogs and the screenshots.
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e, Address, Phone) VALUES "
             "(1, 'مركز الابتسامة لطب الأسنان', 'Smile Dental Center', 'الرياض، حي العليا، شارع التحلية', '0114567890'), "
             "(2, 'عيادات النور', 'Al Noor Clinics', 'Jeddah, Al Rawdah, Prince Sultan Road 41', '0126543210'), "
             "(3, 'مجمع الرعاية الطبي', 'Care Medical Complex', 'الدمام، حي الفيصلية، طريق الملك فهد', '0138765432'), "
             "(4, 'عيادة د. سمير للأسنان', 'Dr. Samir Dental Clinic', 'Khobar, Al Aqrabiyah, 7th Street', '0138881234')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone) VALUES "
             "(1, 'د. أحمد الحربي', 'Dr. Ahmad Al-Harbi', 1, '0501112233', '0114567891'), "
             "(2, 'د. لينا القحطاني', 'Dr. Lina Al-Qahtani', 2, '0552223344', ''), "
             "(3, 'د. يوسف سالم', 'Dr. Yousef Salem', 2, '0563334455', '0126543211')");
        exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone, Is_active) VALUES "
             "(1, 'خالد عمر', 'Khalid Omar', '0534445566', 1), (2, 'سالم علي', 'Salem Ali', '0545556677', 1), "
             "(3, 'ماجد ناصر', 'Majed Nasser', '0596667788', 0)");
        // Order 1001 holds centre 1 and doctor 1, and the voucher holds centre 3. The two order
        // steps hold driver 2 through Driver_id and driver 1 through Driver2_id; the zeros match
        // no seeded driver.
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id) VALUES (1001, 1, 1)");
        exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Order_id, Center_id) VALUES (0, 1, 0, 3)");
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Driver_id, Driver2_id) VALUES "
             "(2, 1, 1001, 2, 0), (3, 2, 1001, 0, 1)");
    }

    // Gives 1 while the row with that key exists and 0 once it is deleted or if it was never
    // saved.
    int count(const PickCase &c, int key)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(c.table, c.keyField), {key}).toInt();
    }
    QVariant stored(const PickCase &c, int key, const char *field)
    {
        // The table and field names are formatted into the SQL, and only the key is bound as a
        // parameter.
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, c.table, c.keyField), {key});
    }

    TempFolder programFolder;
};

// Saving the new row sends it and closes the dialog; the caller gets its key. Phones keep their
// digits only, a doctor belongs to the centre handed in and a driver is active.
TEST_F(PickLists, ANewRowSavedInTheDialogIsPicked)
{
    for (const PickCase &c : Cases()) {
        SCOPED_TRACE(c.screenKey);
        // Keys follow the seeded rows: 4 + 1 = 5 for centres, and 3 + 1 = 4 for doctors and
        // drivers.
        const int newKey = c.rowCount + 1;
        // A value the dialog never produces, so an id left unchanged shows up as a failure.
        int id = -5;
        BoxScript script({[&](QWidget *window) {
            TPickListForm *dialog = asDialog(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->rows().isEditing()) << "the dialog opens on a new row";
            EXPECT_EQ(dialog->xId->text(), QString::number(newKey));
            EXPECT_TRUE(dialog->xId->isReadOnly());
            EXPECT_TRUE(dialog->xName_a->hasFocus());
            typeText(dialog->xName_a, QStringLiteral("اسم جديد ") + c.table);
            typeInto(dialog->xName_e, QStringLiteral("New ") + c.table);
            // Fills every edit whose name ends in Phone: one for centres and drivers, and Dr_Phone
            // and Nurse_Phone for doctors. Only the digits 966501234567 may be stored.
            for (auto *phone : dialog->P1->findChildren<Tx11dbEdit *>(QRegularExpression(QStringLiteral("Phone$"))))
                typeInto(phone, QStringLiteral("+966 50-123 45x67"));
            if (auto *doctors = qobject_cast<TDoctorsList *>(dialog)) {
                EXPECT_FALSE(doctors->xCenter_id->isEnabled());
                // The centre is fixed by the constructor argument and cannot be changed in the
                // dialog.
                EXPECT_EQ(doctors->xCenter_id->currentText(), "2: Al Noor Clinics");
            }
            if (auto *drivers = qobject_cast<TDriversList *>(dialog)) {
                EXPECT_TRUE(drivers->xIs_active->Checked());
            }
            click(dialog->buttons.btnSave);
            expectClosed(dialog);
        }});
        // The script answers the modal dialog while pick runs, so pick returns only after the save
        // has closed it.
        EXPECT_TRUE(c.pick(id));
        EXPECT_EQ(id, newKey);
        EXPECT_EQ(script.stepsLeft(), 0);
        EXPECT_EQ(stored(c, newKey, "Name_e").toString(), QStringLiteral("New ") + c.table);
        EXPECT_EQ(stored(c, newKey, "Name_a").toString(), QStringLiteral("اسم جديد ") + c.table);
        // Doctors keep the main phone in Dr_Phone; the nurse's phone is checked after the loop.
        const char *phone = QLatin1String(c.table) == QLatin1String("Doctors") ? "Dr_Phone" : "Phone";
        EXPECT_EQ(stored(c, newKey, phone).toString(), "966501234567");
    }
    // Row 4 of Doctors and of Drivers is the one made in the loop above, since each of those
    // tables had three rows.
    EXPECT_EQ(scalar("SELECT Center_id FROM Doctors WHERE Doctor_id = 4").toInt(), DoctorsCenter);
    EXPECT_EQ(scalar("SELECT Nurse_Phone FROM Doctors WHERE Doctor_id = 4").toString(), "966501234567");
    EXPECT_EQ(scalar("SELECT Is_active FROM Drivers WHERE Driver_id = 4").toInt(), 1);
}

// Cancelling the new row, moving in the grid and closing picks the row then current, however
// the dialog is closed; a new row left unsaved is dropped and the row before it picked.
TEST_F(PickLists, TheRowCurrentWhenTheDialogClosesIsPicked)
{
    // rowsDown is how far the grid moves from the first row before closing, so the picked key is 1
    // + rowsDown.
    struct Way
    {
        const char *name;
        int rowsDown;
        std::function<void(TPickListForm *)> cancelAndClose;
    };
    const QList<Way> ways = {
        {"the buttons", 2,
         [](TPickListForm *dialog) {
             click(dialog->buttons.btnCancel);
             dialog->G1->setFocus();
             QTest::keyClick(dialog->G1, Qt::Key_Down);
             QTest::keyClick(dialog->G1, Qt::Key_Down);
             click(dialog->buttons.btnClose);
         }},
        {"Esc twice", 0,
         [](TPickListForm *dialog) {
             // The first Esc goes to the name edit and only cancels the unsaved row. The second
             // Esc, sent to whatever has focus then, closes the dialog on row 1.
             QTest::keyClick(dialog->xName_a, Qt::Key_Escape);
             EXPECT_TRUE(dialog->isVisible()) << "the first Esc cancels the new row";
             QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
         }},
        {"the window closing on the new row", 0, [](TPickListForm *dialog) { dialog->close(); }},
    };
    for (const PickCase &c : Cases()) {
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(c.screenKey) + " closed by " + way.name);
            int id = -5;
            BoxScript script({[&](QWidget *window) {
                TPickListForm *dialog = asDialog(window);
                ASSERT_NE(dialog, nullptr);
                // Typing makes the new row dirty, so each way of closing must also drop it.
                typeText(dialog->xName_a, QStringLiteral("لن يحفظ"));
                way.cancelAndClose(dialog);
                expectClosed(dialog);
            }});
            EXPECT_TRUE(c.pick(id));
            EXPECT_EQ(id, 1 + way.rowsDown);
            EXPECT_EQ(script.stepsLeft(), 0);
            // No row holds the next key, so nothing that was typed reached the table.
            EXPECT_EQ(count(c, c.rowCount + 1), 0);
        }
    }
}

// Without the "Open" right the refusal is told and nothing opens; without the "Add" right the
// dialog shows the refusal and closes. Either way the caller's value stays.
TEST_F(PickLists, ARefusedPickLeavesTheCallersValue)
{
    for (const PickCase &c : Cases()) {
        for (const bool mayOpen : {false, true}) {
            SCOPED_TRACE(std::string(c.screenKey) + (mayOpen ? " without Add" : " without Open"));
            const QString key = QString::fromLatin1(c.screenKey);
            // The only entry is for this screen. It grants Open only when mayOpen is true and
            // never grants Add, matching the labels of the trace.
            PermissionList() = {{key, key, key, mayOpen, false, true, true}};
            QStringList seen;
            // The dialog may show for a moment before it closes itself: only boxes count.
            ModalAnswer answer([&](QWidget *window) {
                if (qobject_cast<TT11FormMsg *>(window))
                    seen << BoxMessage(window);
                // Boxes are answered with Ok. Any other modal window, such as the dialog itself,
                // is rejected so that it cannot block.
                if (!ClickButton(window, QStringLiteral("Ok")))
                    static_cast<QDialog *>(window)->reject();
            });
            // The refusal must leave this value untouched.
            int id = 77;
            bool picked = true;
            try {
                picked = c.pick(id);
            } catch (const SilentAbort &) {
                picked = false;
            }
            EXPECT_FALSE(picked);
            EXPECT_EQ(id, 77);
            // Exactly one box, the refusal, in both the Open and the Add cases.
            EXPECT_EQ(seen, QStringList{RightRefused});
            EXPECT_EQ(count(c, c.rowCount + 1), 0);
        }
    }
}

// A refused post keeps the dialog open on the row as typed; once mended it is saved and picked.
TEST_F(PickLists, ADuplicateNameKeepsTheDialogOpen)
{
    int id = 0;
    // Three steps in order: the dialog saved with an English name that already exists, the error
    // box closed with its OK button, and the same dialog met again after the refused post.
    BoxScript script({
        [](QWidget *window) {
            auto *dialog = qobject_cast<TCentersList *>(window);
            ASSERT_NE(dialog, nullptr);
            typeText(dialog->xName_a, QStringLiteral("عيادات النور الشمالية"));
            typeInto(dialog->xName_e, QStringLiteral("Al Noor Clinics"));
            click(dialog->buttons.btnSave);
        },
        BoxScript::click("btnOk"),
        [](QWidget *window) {
            auto *dialog = qobject_cast<TCentersList *>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->rows().isEditing());
            EXPECT_EQ(dialog->xName_a->text(), QStringLiteral("عيادات النور الشمالية"));
            // The text is appended to the English name already there, giving "Al Noor Clinics
            // North", which is no longer a duplicate.
            typeInto(dialog->xName_e, QStringLiteral(" North"));
            click(dialog->buttons.btnSave);
            expectClosed(dialog);
        },
    });
    EXPECT_TRUE(PickCenter(id));
    // The dialog shows on both sides of the duplicate-name box, so the refused post did not close
    // it.
    EXPECT_EQ(script.seen(), (QStringList{"CentersList", "Center english name is duplicated.", "CentersList"}));
    // Centres had four rows, so the mended row is saved as 5.
    EXPECT_EQ(id, 5);
    EXPECT_EQ(scalar("SELECT Name_e FROM Centers WHERE Center_id = 5").toString(), "Al Noor Clinics North");
}

// A server that refuses the new row: its error shows, the dialog stays open, and nothing is
// picked until the user closes it.
TEST_F(PickLists, ARowTheServerRefusesKeepsTheDialogOpen)
{
    // A SQLite trigger aborts every insert into Drivers with its own message, so the failure comes
    // from the database and not from the dialog's checks.
    exec("CREATE TRIGGER RefuseDrivers BEFORE INSERT ON Drivers BEGIN SELECT RAISE(ABORT, 'no new drivers today'); END");
    int id = 0;
    BoxScript script({
        [](QWidget *window) {
            TPickListForm *dialog = asDialog(window);
            ASSERT_NE(dialog, nullptr);
            typeText(dialog->xName_a, QStringLiteral("فهد"));
            click(dialog->buttons.btnSave);
        },
        BoxScript::click("btnOk"),
        [](QWidget *window) {
            TPickListForm *dialog = asDialog(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            dialog->G1->setFocus();
            // Moving down from the row then current and closing picks driver 2, an existing row,
            // even though the save failed.
            QTest::keyClick(dialog->G1, Qt::Key_Down);
            click(dialog->buttons.btnClose);
            expectClosed(dialog);
        },
    });
    EXPECT_TRUE(PickDriver(id));
    ASSERT_EQ(script.seen().size(), 3) << script.seen().join('|').toStdString();
    // The middle entry is the error box. Its text carries the trigger's message after an "Error: "
    // prefix.
    EXPECT_TRUE(script.seen().at(1).startsWith("Error: ")) << script.seen().at(1).toStdString();
    EXPECT_TRUE(script.seen().at(1).contains("no new drivers today")) << script.seen().at(1).toStdString();
    EXPECT_EQ(id, 2);
    // Still the three seeded drivers: the refused insert left nothing behind.
    EXPECT_EQ(scalar("SELECT count(*) FROM Drivers").toInt(), 3);
}

// A row that other rows use cannot be deleted: its Delete button is off, and a deletion that
// still comes shows the in-use message and leaves it. A free row is deleted on the server at
// once (the centres ask first).
TEST_F(PickLists, OnlyARowNothingUsesIsDeleted)
{
    for (const PickCase &c : Cases()) {
        SCOPED_TRACE(c.screenKey);
        // Each dialog is built directly rather than through pick, so it stays open and its buttons
        // can be inspected after each step.
        std::unique_ptr<TPickListForm> dialog = c.make();
        dialog->show();
        // Cancel drops the new row the dialog opens on, so locate can move among the saved rows.
        click(dialog->buttons.btnCancel);
        ASSERT_FALSE(dialog->rows().isEditing());
        for (const int key : c.usedKeys) {
            ASSERT_TRUE(dialog->rows().locate(QString::fromLatin1(c.keyField), key));
            EXPECT_FALSE(dialog->buttons.btnDel->isEnabled()) << key;
            // deleteRecord is called directly, past the disabled button, to check the refusal
            // behind it. The in-use box is answered with Ok.
            const BoxSeen seen = AnswerBoxDuring([&] { dialog->rows().deleteRecord(); }, QStringLiteral("Ok"));
            EXPECT_EQ(seen.message, InUse) << key;
            EXPECT_EQ(count(c, key), 1) << key;
        }
        ASSERT_TRUE(dialog->rows().locate(QString::fromLatin1(c.keyField), c.freeKey));
        EXPECT_TRUE(dialog->buttons.btnDel->isEnabled());
        QStringList asked;
        ModalAnswer answer([&](QWidget *box) {
            asked << BoxMessage(box);
            ClickButton(box, QStringLiteral("Yes"));
        });
        click(dialog->buttons.btnDel);
        EXPECT_EQ(count(c, c.freeKey), 0);
        // Only the centres dialog asks for confirmation, which the ModalAnswer answers with Yes;
        // doctors and drivers are deleted with no box.
        EXPECT_EQ(asked.size(), QLatin1String(c.table) == QLatin1String("Centers") ? 1 : 0) << asked.join('|').toStdString();
        // A deletion leaves the dialog open.
        EXPECT_TRUE(dialog->isVisible());
    }
}

// The phone edits take digits only, typed or pasted.
TEST_F(PickLists, PhonesTakeDigitsOnly)
{
    TCentersList dialog;
    dialog.show();
    // Letters, the dash and the space are dropped as they are typed, leaving 05512.
    typeInto(dialog.xPhone, QStringLiteral("05a5-1 2"));
    EXPECT_EQ(dialog.xPhone->text(), "05512");
    QApplication::clipboard()->setText(QStringLiteral("34+56"));
    // A paste holding any non-digit is refused whole rather than filtered, so the text stays
    // 05512.
    QTest::keySequence(dialog.xPhone, QKeySequence::Paste);
    EXPECT_EQ(dialog.xPhone->text(), "05512");
    QApplication::clipboard()->setText(QStringLiteral("3456"));
    // A paste of digits only is appended at the cursor.
    QTest::keySequence(dialog.xPhone, QKeySequence::Paste);
    EXPECT_EQ(dialog.xPhone->text(), "055123456");
    QTest::keyClick(dialog.xPhone, Qt::Key_Backspace);
    EXPECT_EQ(dialog.xPhone->text(), "05512345");
}

// The names' edits switch the keyboard to their language; the phones to the digits' one.
TEST_F(PickLists, EditsTakeTheKeyboardOfTheirLanguage)
{
    TDoctorsList dialog(DoctorsCenter);
    dialog.show();
    // setFocus only takes effect in the active window, so the dialog is made active before the
    // edits are focused.
    QApplication::setActiveWindow(&dialog);
    // Each edit is focused in turn, and the active layout name must then equal the one paired with
    // it; the nurse's phone expects the same one as the English name.
    for (const auto &[edit, layout] : {std::pair{dialog.xName_e, "00000409"}, std::pair{dialog.xName_a, "00000401"},
                                       std::pair{dialog.xNurse_Phone, "00000409"}}) {
        edit->setFocus();
        EXPECT_EQ(KeyboardLayouts::instance().ActiveLayoutName(), layout) << edit->objectName().toStdString();
    }
}

// The centres dialog over the main window, in English and Arabic, for people to look at.
TEST_F(PickLists, ScreenshotsOfTheCentresDialog)
{
    // The folder comes from a build definition, and mkpath creates it when it is missing.
    const QString folder = QStringLiteral(DRAVENOR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QSize screen(1024, 768);
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        // The layout direction is global to the application, so it is set for each pass and reset
        // after the loop to keep later tests left to right.
        QGuiApplication::setLayoutDirection(direction);
        QMainWindow main;
        // Both windows are laid out and painted without appearing on the screen.
        main.setAttribute(Qt::WA_DontShowOnScreen);
        main.resize(screen);
        main.show();
        TCentersList dialog(&main);
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
        // Cancel drops the new row and first() moves to centre 1, whose address is then checked.
        click(dialog.buttons.btnCancel);
        dialog.rows().first();
        QApplication::processEvents();
        EXPECT_LE(dialog.width(), screen.width());
        EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
        EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
        EXPECT_EQ(dialog.xAddress->toPlainText(), QStringLiteral("الرياض، حي العليا، شارع التحلية"));
        QImage picture = main.grab().toImage();
        QPainter painter(&picture);
        // The dialog is painted centred on the main window's image; for example, a dialog 600 wide
        // starts at x = (1024 - 600) / 2 = 212.
        painter.drawPixmap((screen.width() - dialog.width()) / 2, (screen.height() - dialog.height()) / 2, dialog.grab());
        painter.end();
        const QString path = QStringLiteral("%1/Centers_List-%2.png").arg(folder, QLatin1String(language));
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
