#include "client/orders/workorders/PatientWork_Order.h"

#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/utils/IntDates.h"
#include "tests/client/app/BoxScript.h"
#include "tests/client/core/DatePickerScript.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"

#include <QDate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimeEdit>

namespace {

constexpr int FullOrder = 2301; // delivery date, patient, fit test and five lab tests
constexpr int UndatedOrder = 2302; // a patient but no delivery date

int DaysFromToday(int days)
{
    return DateToIntDate(DateToDateTime(QDate::currentDate().addDays(days)));
}

const BoxScript::Step CloseBox = BoxScript::click("btnOk");

class PatientWorkOrderServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        exec("INSERT INTO LabTestTypes VALUES (5, 'شمع', 'Wax try-in', 70), (6, 'قالب', 'Mould', 40)");
        exec("INSERT INTO Orders (Order_id, Patient_name_a, Patient_name_e, Patient_Phone, Gender_id, Patient_Age,"
             " Delivery_date, Is_ApplicableTest, Applicable_date, Is_ColorTest, ColorTest_date, Is_labTest)"
             " VALUES (?1, 'هدى', 'Huda', '0567778888', 2, 34, ?2, 1, ?3, 0, 0, 1)",
             {FullOrder, delivery, DaysFromToday(3)});
        exec("INSERT INTO Orders (Order_id, Patient_name_a, Patient_name_e, Delivery_date) VALUES"
             " (?1, 'قديم', 'Stale', 0)",
             {UndatedOrder});
        int type = 0;
        for (const int date : {11, 12, 13, 14, 15})
            exec("INSERT INTO LabTest_Details (LabTestType_id, Order_id, Test_time, Test_date) VALUES (?1, ?2, ?3, ?4)",
                 {++type, FullOrder, 800 + type * 100, DaysFromToday(date - 10)});
    }
    void TearDown() override
    {
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    TPatientWorkOrder *open(int orderId)
    {
        OpenPatientWorkOrder(orderId);
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        return frames.isEmpty() ? nullptr : qobject_cast<TPatientWorkOrder *>(frames.last()->widget());
    }
    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void click(Tx11CheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center()); }
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Clicks the button with the script answering the windows it opens.
    static QStringList clickThrough(QAbstractButton *button, QList<BoxScript::Step> steps)
    {
        BoxScript boxes(std::move(steps));
        click(button);
        EXPECT_EQ(boxes.stepsLeft(), 0);
        return boxes.seen();
    }
    QString storedPatient(int orderId)
    {
        return scalar("SELECT Patient_name_a || '|' || Patient_name_e || '|' || Patient_Phone || '|' || Gender_id"
                      " || '|' || Patient_Age || '|' || Delivery_date || '|' || Is_ApplicableTest || Applicable_date"
                      " || '|' || Is_ColorTest || ColorTest_date || '|' || Is_labTest FROM Orders WHERE Order_id = ?",
                      {orderId})
            .toString();
    }
    QString storedTests(int orderId)
    {
        return scalar("SELECT group_concat(v, ' ') FROM (SELECT LabTestType_id || '@' || Test_time || '/' || Test_date"
                      " AS v FROM LabTest_Details WHERE Order_id = ? ORDER BY LabTestType_id)",
                      {orderId})
            .toString();
    }

    const int delivery = DaysFromToday(10);
    ScreensWindow main;
};

TEST_F(PatientWorkOrderServed, ShowsThePatientTheTrialsAndTheFirstFourLabTests)
{
    TPatientWorkOrder *screen = open(FullOrder);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->xPatientNameA->text(), QStringLiteral("هدى"));
    EXPECT_EQ(screen->xPatientNameE->text(), "Huda");
    EXPECT_EQ(screen->xPatientPhone->text(), "0567778888");
    EXPECT_EQ(screen->xPatientAge->text(), "34");
    EXPECT_EQ(screen->xGender_id->Data(), "2");
    EXPECT_EQ(screen->xDeliveryDate.box->text(), SlashText(delivery));
    EXPECT_TRUE(screen->cbAppLab->Checked());
    EXPECT_TRUE(screen->PApplab->isEnabled());
    EXPECT_EQ(screen->xAppDate.box->text(), SlashText(DaysFromToday(3)));
    EXPECT_FALSE(screen->cbColorLab->Checked());
    EXPECT_FALSE(screen->PColorLab->isEnabled());
    EXPECT_TRUE(screen->cbLabTest->Checked());
    for (int slot = 0; slot < LabTestSlots; ++slot) {
        EXPECT_TRUE(screen->cbLT[size_t(slot)]->Checked()) << slot;
        EXPECT_TRUE(screen->P[size_t(slot)]->isEnabled()) << slot;
        EXPECT_EQ(screen->LT[size_t(slot)]->Data(), QString::number(slot + 1)) << slot;
    }
    EXPECT_EQ(screen->sTestTime1->time(), QTime(12, 0)) << "the fourth row's time";
    EXPECT_EQ(screen->xTestDate1.box->text(), SlashText(DaysFromToday(4)));

    // Another order brings the open screen forward and does not reload it.
    EXPECT_EQ(open(UndatedOrder), screen);
    EXPECT_EQ(main.area->subWindowList().size(), 1);
    EXPECT_EQ(screen->OrderId(), FullOrder);
}

TEST_F(PatientWorkOrderServed, AnOrderWithoutDeliveryDateOpensEmpty)
{
    TPatientWorkOrder *screen = open(UndatedOrder);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->xPatientNameA->text(), QString());
    EXPECT_EQ(screen->xPatientNameE->text(), QString());
    EXPECT_EQ(screen->xDeliveryDate.box->text(), QString());
    EXPECT_FALSE(screen->PApplab->isEnabled());
    EXPECT_FALSE(screen->PLabTest->isEnabled());
    EXPECT_FALSE(screen->P[0]->isEnabled());
}

// The typed patient, a dated colour test and the lab tests left checked are written; the tests
// unchecked (the second and the fifth, which no slot showed) lose their rows; the screen closes.
TEST_F(PatientWorkOrderServed, SavingWritesThePatientAndOnlyTheCheckedTests)
{
    TPatientWorkOrder *screen = open(FullOrder);
    ASSERT_NE(screen, nullptr);
    const QString hostile = QStringLiteral("O'Brien'; Delete From Orders; --");
    retype(screen->xPatientNameE, hostile);
    retype(screen->xPatientPhone, QStringLiteral("05a5-1 2"));
    EXPECT_EQ(screen->xPatientPhone->text(), "05512") << "the phone takes digits only";
    retype(screen->xPatientAge, QStringLiteral("4x1"));
    screen->xGender_id->setData(QStringLiteral("1"));
    click(screen->cbColorLab);
    EXPECT_TRUE(screen->PColorLab->isEnabled());
    EXPECT_TRUE(clickThrough(screen->xColorDate.button, {TypeDate(delivery)}).size() == 1)
        << "the delivery date itself is accepted";
    click(screen->cbLT[1]);
    EXPECT_FALSE(screen->P[1]->isEnabled());
    screen->LT[3]->setData(QStringLiteral("6"));
    screen->sTestTime1->setTime(QTime(14, 45));
    const QPointer<TPatientWorkOrder> alive(screen);

    EXPECT_EQ(clickThrough(screen->btnSave, {}), QStringList());
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull()) << "a saved screen closes";
    EXPECT_EQ(storedPatient(FullOrder), QStringLiteral("هدى|%1|05512|1|41|%2|1%3|1%2|1")
                                            .arg(hostile)
                                            .arg(delivery)
                                            .arg(DaysFromToday(3)));
    const QString when = QStringLiteral("@1445/%1").arg(DaysFromToday(4));
    EXPECT_EQ(storedTests(FullOrder), "1" + when + " 3" + when + " 6" + when);
    EXPECT_EQ(scalar("SELECT count(*) FROM Orders").toInt(), 2);
}

TEST_F(PatientWorkOrderServed, AnEnglishNameAloneFillsBothAndAnUncheckedLabTestDeletesItsRows)
{
    TPatientWorkOrder *screen = open(FullOrder);
    ASSERT_NE(screen, nullptr);
    retype(screen->xPatientNameA, {});
    retype(screen->xPatientNameE, QStringLiteral("Mona Adel"));
    click(screen->cbAppLab);
    click(screen->cbLabTest);
    EXPECT_FALSE(screen->PLabTest->isEnabled());
    QTest::mouseClick(screen->xPatientNameE, Qt::LeftButton);
    QTest::keyClick(screen->xPatientNameE, Qt::Key_Return); // the Save key
    QApplication::processEvents();
    EXPECT_EQ(storedPatient(FullOrder),
              QStringLiteral("Mona Adel|Mona Adel|0567778888|2|34|%1|0%2|00|0").arg(delivery).arg(DaysFromToday(3)));
    EXPECT_EQ(storedTests(FullOrder), QString());
}

// Dates out of their bounds are refused and leave the date shown; a save that fails a check
// writes nothing and keeps the screen open with what was typed.
TEST_F(PatientWorkOrderServed, RefusalsChangeNothing)
{
    TPatientWorkOrder *screen = open(FullOrder);
    ASSERT_NE(screen, nullptr);
    const QString appDate = screen->xAppDate.box->text();
    EXPECT_EQ(clickThrough(screen->xAppDate.button, {TypeDate(DaysFromToday(11)), CloseBox}).last(),
              "The date is greater than delivery date.");
    EXPECT_EQ(clickThrough(screen->xDeliveryDate.button, {TypeDate(DaysFromToday(-1)), CloseBox}).last(),
              "The date is older than today.");
    EXPECT_EQ(screen->xAppDate.box->text(), appDate);
    EXPECT_EQ(screen->xDeliveryDate.box->text(), SlashText(delivery));
    clickThrough(screen->xDeliveryDate.button, {TypeDate(DaysFromToday(0))});
    EXPECT_EQ(screen->xDeliveryDate.box->text(), SlashText(DaysFromToday(0))) << "today is accepted";

    const QString patient = storedPatient(FullOrder);
    const QString tests = storedTests(FullOrder);
    const auto refusedSave = [&](const QString &message) {
        EXPECT_EQ(clickThrough(screen->btnSave, {CloseBox}), QStringList{message});
        EXPECT_EQ(storedPatient(FullOrder), patient);
        EXPECT_EQ(storedTests(FullOrder), tests);
    };
    screen->sTestTime1->setTime(QTime(0, 0));
    retype(screen->xPatientNameE, QStringLiteral("Changed"));
    refusedSave("Invalid lab test time or date.");
    EXPECT_EQ(screen->xPatientNameE->text(), "Changed");

    retype(screen->xPatientNameA, {});
    retype(screen->xPatientNameE, {});
    refusedSave(IncorrectPatientNameRefusal().english);
    retype(screen->xPatientNameE, QStringLiteral("Huda"));
    click(screen->cbColorLab);
    refusedSave("Invalid color date.");
}

// In the Hijri setting the picker and the boxes show Hijri days, which are compared with today
// and stored as their Gregorian day.
TEST_F(PatientWorkOrderServed, HijriDatesAreComparedAndStoredAsGregorian)
{
    const TAppSetupDataRec saved = *SetupData();
    TAppSetupDataRec hijri = saved;
    hijri.UseHijriDate = true;
    PublishSetupData(hijri);
    TPatientWorkOrder *screen = open(FullOrder);
    ASSERT_NE(screen, nullptr);
    const int hijriDelivery = ConvertIntDateCalendar(delivery);
    EXPECT_EQ(screen->xDeliveryDate.box->text(), SlashText(hijriDelivery));
    click(screen->cbColorLab);
    clickThrough(screen->xColorDate.button, {TypeDate(hijriDelivery)});
    EXPECT_EQ(screen->xColorDate.box->text(), SlashText(hijriDelivery));
    EXPECT_EQ(clickThrough(screen->xAppDate.button, {TypeDate(ConvertIntDateCalendar(DaysFromToday(11))), CloseBox})
                  .last(),
              "The date is greater than delivery date.");
    clickThrough(screen->btnSave, {});
    PublishSetupData(saved);
    EXPECT_EQ(scalar("SELECT ColorTest_date || ' ' || Delivery_date FROM Orders WHERE Order_id = ?", {FullOrder}),
              QStringLiteral("%1 %1").arg(delivery));
}

// The server refuses the order's update: its error is shown and the screen stays open with
// what was typed.
TEST_F(PatientWorkOrderServed, ARefusedUpdateKeepsTheScreenOpen)
{
    exec("CREATE TRIGGER OrdersLocked BEFORE UPDATE ON Orders BEGIN SELECT RAISE(ABORT, 'orders are locked'); END");
    TPatientWorkOrder *screen = open(FullOrder);
    ASSERT_NE(screen, nullptr);
    const QPointer<TPatientWorkOrder> alive(screen);
    retype(screen->xPatientNameE, QStringLiteral("Huda Salem"));
    const QStringList seen = clickThrough(screen->btnSave, {CloseBox});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().contains("orders are locked")) << seen.first().toStdString();
    QApplication::processEvents();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(screen->xPatientNameE->text(), "Huda Salem");
    EXPECT_EQ(scalar("SELECT Patient_name_e FROM Orders WHERE Order_id = ?", {FullOrder}).toString(), "Huda");
}

// The user comes from another box, clicks the time box on its minutes and types a time: the
// time is read from its hours.
TEST_F(PatientWorkOrderServed, TheLabTestTimeTakesATypedTimeFromItsHours)
{
    ASSERT_FALSE(SetupData()->TimeAM_PM);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "English" : "Arabic");
        QGuiApplication::setLayoutDirection(direction);
        TPatientWorkOrder *screen = open(FullOrder);
        ASSERT_NE(screen, nullptr);
        QApplication::setActiveWindow(screen->window());
        QTimeEdit *time = screen->sTestTime1;
        ASSERT_EQ(time->text(), QStringLiteral("12:00"));
        QTest::mouseClick(screen->xPatientNameE, Qt::LeftButton);
        ASSERT_TRUE(screen->xPatientNameE->hasFocus());

        auto *text = time->findChild<QLineEdit *>();
        const QPoint minutes(text->fontMetrics().horizontalAdvance(QStringLiteral("12:0")) + 2, text->height() / 2);
        QTest::mouseClick(text, Qt::LeftButton, {}, minutes);
        ASSERT_TRUE(time->hasFocus());
        QTest::keyClicks(time, QStringLiteral("11:30"));
        EXPECT_EQ(time->time(), QTime(11, 30));
        EXPECT_EQ(time->text(), QStringLiteral("11:30"));

        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
    }
}

TEST_F(PatientWorkOrderServed, WritesScreenshotsInBothLanguages)
{
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("PatientWork_Order"), [this] { return open(FullOrder); });
}

} // namespace
