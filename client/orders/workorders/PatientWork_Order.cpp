/*
 * The patient work order screen: the patient's names, phone, age, gender and delivery date, plus
 * the applicable, color and lab trials with their dates. FormBeforeOpen fills the drop lists,
 * clears the screen, and loads the stored order only when it already has a delivery date;
 * loadOrder then calls loadLabTests for a lab-tested order. Each date field keeps its Gregorian
 * value in DateBoxField::date and shows it in the setup's calendar, and the pickers check dates
 * through the rules' refusal functions. save collects the controls, runs the same rules, writes
 * the whole row, then closes this screen and opens the prepare work order for the same id.
 */
#include "client/orders/workorders/PatientWork_Order.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/ScreenParts.h"
#include "client/orders/workorders/PrepareWork_Order.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/TimePicker.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

const QString ScreenKey = ScreenKeys::PatientWork_Order;
// Limits both name edits and the phone edit.
constexpr int NameLength = 80;

QLineEdit *TextEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// An edit that takes the digits 0 to 9 only.
QLineEdit *DigitsEdit(QWidget *parent, const QString &name, int maxLength)
{
    QLineEdit *edit = TextEdit(parent, name, maxLength);
    // The validator is parented to the edit, so it is freed with it. "[0-9]*" also accepts an
    // empty text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Digits stay left to right even on a right-to-left screen.
    edit->setLayoutDirection(Qt::LeftToRight);
    return edit;
}

Tx11CheckBox *CheckBox(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                       QWidget *panel)
{
    auto *box = new Tx11CheckBox(parent);
    box->setObjectName(name);
    box->setCaption_a(arabic);
    box->setCaption_e(english);
    box->setControl(panel);
    return box;
}

QWidget *Panel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

Tx11FixedDropList *DropList(QWidget *parent, const QString &name)
{
    auto *list = new Tx11FixedDropList(parent);
    list->setObjectName(name);
    list->setLimitToList(true);
    return list;
}

QString ShownId(int id)
{
    // 0 means no id and is shown as no choice rather than "0".
    return id == 0 ? QString() : QString::number(id);
}

int TimeToHhmm(QTime time)
{
    // 14:35 gives 1435; seconds are dropped.
    return time.hour() * 100 + time.minute();
}

} // namespace

TPatientWorkOrder::TPatientWorkOrder(int orderId, QWidget *parent)
    : TScreenForm({QStringLiteral("PatientWorkOrder"), QStringLiteral("بيانات امر العمل"),
                   QStringLiteral("Patient work order"), FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_orderId(orderId)
{
    // The keys are the PatientWorkOrderMessage values the rules return, so every refusal number
    // has an English and an Arabic text.
    Fx->BiStrings().SetItems({
        {PatientNameMessage, IncorrectPatientNameRefusal().english, IncorrectPatientNameRefusal().arabic},
        {DeliveryDateMessage, QStringLiteral("Invalid delivery date."), QStringLiteral("تاريخ التسليم غير صحيح.")},
        {LabTestTimeMessage, QStringLiteral("Invalid lab test time or date."),
         QStringLiteral("وقت او تاريخ التجربة غير صحيح.")},
        {ApplicableDateMessage, QStringLiteral("Invalid applicable date."), QStringLiteral("تاريخ الإنطباق غير صحيح.")},
        {ColorDateMessage, QStringLiteral("Invalid color date."), QStringLiteral("تاريخ اللون غير صحيح.")},
        {DateBeforeTodayMessage, QStringLiteral("The date is older than today."),
         QStringLiteral("التاريخ سابق لتاريخ اليوم, ولا يمكن الإستمرار.")},
        {DateAfterDeliveryMessage, QStringLiteral("The date is greater than delivery date."),
         QStringLiteral("التاريخ أكبر من تاريخ التسليم, ولا يمكن الإستمرار.")},
    });

    // Return triggers Save and Escape triggers Close.
    btnSave = SpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"),
                          VirtualKey::Return);
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btnSave);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    Column()->addLayout(bar);
    Column()->addWidget(buildPatient());
    Column()->addWidget(buildTrials());
    Column()->addStretch(1);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TPatientWorkOrder::save);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });
}

// The width the patient's names need; the height its controls take.
QSize TPatientWorkOrder::sizeHint() const
{
    return {731, TScreenForm::sizeHint().height()};
}

QWidget *TPatientWorkOrder::buildPatient()
{
    auto *patient = Panel(this, QStringLiteral("PPatient"));
    auto *grid = new QGridLayout(patient);
    xPatientNameA = TextEdit(patient, QStringLiteral("xPatientNameA"), NameLength);
    xPatientNameA->setLayoutDirection(Qt::RightToLeft);
    xPatientNameE = TextEdit(patient, QStringLiteral("xPatientNameE"), NameLength);
    xPatientNameE->setLayoutDirection(Qt::LeftToRight);
    // The phone takes digits only, up to NameLength of them.
    xPatientPhone = DigitsEdit(patient, QStringLiteral("xPatientPhone"), NameLength);
    // At most three digits, so ages up to 999.
    xPatientAge = DigitsEdit(patient, QStringLiteral("xPatientAge"), 3);
    xGender_id = DropList(patient, QStringLiteral("xGender_id"));

    grid->addWidget(ControlCaption(patient, QStringLiteral("اسم المريض"), QStringLiteral("Patient name"), xPatientNameA),
                    0, 0);
    grid->addWidget(xPatientNameA, 0, 1, 1, 3);
    grid->addWidget(ControlCaption(patient, QStringLiteral("الاسم الأجنبي"), QStringLiteral("English name"), xPatientNameE),
                    1, 0);
    grid->addWidget(xPatientNameE, 1, 1, 1, 3);
    grid->addWidget(ControlCaption(patient, QStringLiteral("الهاتف"), QStringLiteral("Phone"), xPatientPhone), 2, 0);
    grid->addWidget(xPatientPhone, 2, 1);
    grid->addWidget(ControlCaption(patient, QStringLiteral("العمر"), QStringLiteral("Age"), xPatientAge), 2, 2);
    grid->addWidget(xPatientAge, 2, 3);
    grid->addWidget(ControlCaption(patient, QStringLiteral("الجنس"), QStringLiteral("Gender"), xGender_id), 3, 0);
    grid->addWidget(xGender_id, 3, 1);
    grid->addWidget(ControlCaption(patient, QStringLiteral("تاريخ التسليم"), QStringLiteral("Delivery date")), 3, 2);
    auto *delivery = new QHBoxLayout;
    // The delivery date refuses only dates before today.
    addDateField(patient, xDeliveryDate, QStringLiteral("xDeliveryDate"), QStringLiteral("btnDeliveryDate"),
                 [](int date, int today) { return DeliveryDateRefusal(date, today); });
    delivery->addWidget(xDeliveryDate.box, 1);
    delivery->addWidget(xDeliveryDate.button);
    grid->addLayout(delivery, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return patient;
}

QWidget *TPatientWorkOrder::buildTrials()
{
    auto *trials = Panel(this, QStringLiteral("PTrials"));
    auto *grid = new QGridLayout(trials);
    // xDeliveryDate.date is read when a date is picked, not when the lambda is made, so a trial is
    // checked against the delivery date shown at that moment.
    const auto trialDate = [this](int date, int today) { return TrialDateRefusal(date, today, xDeliveryDate.date); };
    // A trial's check box and the panel of its date, which the box enables.
    const auto datedTrial = [&](int row, Tx11CheckBox *&box, QWidget *&panel, const QString &boxName,
                                const QString &panelName, const QString &arabic, const QString &english,
                                DateBoxField &field, const QString &dateName, const QString &buttonName) {
        panel = Panel(trials, panelName);
        auto *line = new QHBoxLayout(panel);
        line->setContentsMargins({});
        // The trial's date refuses dates before today or after delivery, through trialDate.
        addDateField(panel, field, dateName, buttonName, trialDate);
        line->addWidget(ControlCaption(panel, QStringLiteral("التاريخ"), QStringLiteral("Date")));
        line->addWidget(field.box);
        line->addWidget(field.button);
        line->addStretch(1);
        box = CheckBox(trials, boxName, arabic, english, panel);
        grid->addWidget(box, row, 0);
        grid->addWidget(panel, row, 1);
    };
    // Row 0 holds the applicable trial and row 1 the color trial; the lab test goes in row 2
    // below.
    datedTrial(0, cbAppLab, PApplab, QStringLiteral("cbAppLab"), QStringLiteral("PApplab"), QStringLiteral("تجربة انطباق "),
               QStringLiteral("Applicable test"), xAppDate, QStringLiteral("xAppDate"), QStringLiteral("btnAppdate"));
    datedTrial(1, cbColorLab, PColorLab, QStringLiteral("cbColorLab"), QStringLiteral("PColorLab"),
               QStringLiteral("تجربة اللون"), QStringLiteral("Color test"), xColorDate, QStringLiteral("xColorDate"),
               QStringLiteral("btnColorDate"));

    PLabTest = Panel(trials, QStringLiteral("PLabTest"));
    auto *tests = new QGridLayout(PLabTest);
    tests->setContentsMargins({});
    for (int slot = 0; slot < LabTestSlots; ++slot) {
        const QString number = QString::number(slot + 1);
        // The names P1 to P4, LT1 to LT4 and cbLT1 to cbLT4 follow slot + 1.
        P[std::size_t(slot)] = Panel(PLabTest, QStringLiteral("P") + number);
        auto *line = new QHBoxLayout(P[std::size_t(slot)]);
        line->setContentsMargins({});
        LT[std::size_t(slot)] = DropList(P[std::size_t(slot)], QStringLiteral("LT") + number);
        line->addWidget(LT[std::size_t(slot)]);
        line->addStretch(1);
        // Each slot's check box is captioned with its number in both languages and enables that
        // slot's panel.
        cbLT[std::size_t(slot)] = CheckBox(PLabTest, QStringLiteral("cbLT") + number, number, number, P[std::size_t(slot)]);
        tests->addWidget(cbLT[std::size_t(slot)], slot, 0);
        tests->addWidget(P[std::size_t(slot)], slot, 1);
    }
    sTestTime1 = new TimePicker(PLabTest);
    sTestTime1->setObjectName(QStringLiteral("sTestTime1"));
    sTestTime1->setLayoutDirection(Qt::LeftToRight);
    // One time and one date under the four slots apply to every lab test, as LabTestChoice holds
    // one of each.
    addDateField(PLabTest, xTestDate1, QStringLiteral("xTestDate1"), QStringLiteral("btnTestdate1"), trialDate);
    auto *when = new QHBoxLayout;
    when->addWidget(ControlCaption(PLabTest, QStringLiteral("الوقت"), QStringLiteral("Time"), sTestTime1));
    when->addWidget(sTestTime1);
    when->addWidget(ControlCaption(PLabTest, QStringLiteral("التاريخ"), QStringLiteral("Date")));
    when->addWidget(xTestDate1.box);
    when->addWidget(xTestDate1.button);
    when->addStretch(1);
    // Spans both columns in the row after the last slot.
    tests->addLayout(when, LabTestSlots, 0, 1, 2);
    tests->setColumnStretch(1, 1);

    cbLabTest = CheckBox(trials, QStringLiteral("cbLabTest"), QStringLiteral("تجربة بالمختبر"), QStringLiteral("Lab test"),
                         PLabTest);
    // AlignTop keeps the box level with the first slot instead of centred on the tall panel.
    grid->addWidget(cbLabTest, 2, 0, Qt::AlignTop);
    grid->addWidget(PLabTest, 2, 1);
    grid->setColumnStretch(1, 1);
    return trials;
}

void TPatientWorkOrder::addDateField(QWidget *parent, DateBoxField &field, const QString &boxName,
                                     const QString &buttonName, const std::function<int(int date, int today)> &refusal)
{
    field.box = DateBox(parent, boxName);
    field.button = SpeedButton(parent, buttonName, QStringLiteral("..."), QStringLiteral("..."));
    // The picker opens on the date shown, else on today; a cancelled pick changes nothing.
    ConnectGuarded(field.button, &QToolButton::clicked, this, [this, &field, refusal] {
        // Today comes from ServerDate and serves both as the picker's start and as the refusal's
        // limit.
        const int today = ServerDate();
        // The picker works in the setup's calendar, Hijri when UseHijriDate is set. A returned 0
        // means cancelled, and any other value is turned back to Gregorian.
        const int picked = PickDateValue(SetupData()->UseHijriDate, IntDateToSetupCalendar(field.date ? field.date : today));
        if (picked == 0)
            return;
        const int date = GregorianDate(picked);
        // A refused date throws here, so showDate is skipped and the field keeps its old date.
        AbortOnRefusal(refusal(date, today));
        showDate(field, date);
    });
}

void TPatientWorkOrder::showDate(DateBoxField &field, int date)
{
    // date is the value collectOrder and the trial check read; the box text only displays it and
    // is empty for 0.
    field.date = date;
    field.box->setText(date == 0 ? QString() : IntDateToSlashText(IntDateToSetupCalendar(date)));
}

void TPatientWorkOrder::FormBeforeOpen()
{
    // The time format follows the setup's 12- or 24-hour choice: "hh:mm AP" or "HH:mm".
    sTestTime1->setDisplayFormat(SetupData()->TimeAM_PM ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm"));
    ClientRemoteData &data = CurrentSession().data();
    FillFixedDropList(data, *xGender_id, GenderListSql(), QStringLiteral("Gender_id"), QStringLiteral("Name_e"),
                      QStringLiteral("Name_a"));
    // All four slot lists get the same list of test types.
    for (Tx11FixedDropList *list : LT)
        FillFixedDropList(data, *list, LabTestTypeListSql(), QStringLiteral("LabTestType_id"), QStringLiteral("Name_e"),
                          QStringLiteral("Name_a"));
    // Cleared before loading, so any field the stored order lacks, and a whole order without a
    // delivery date, stays empty.
    clearScreen();
    const int deliveryDate =
        RemoteDLookup(data, QStringLiteral("Orders"), QStringLiteral("Delivery_date"),
                      KeyCriteria(QStringLiteral("Order_id"), m_orderId))
            .toInt();
    // An order without a delivery date opens empty.
    if (deliveryDate > 0)
        loadOrder();
}

void TPatientWorkOrder::clearScreen()
{
    for (QLineEdit *edit : {xPatientNameA, xPatientNameE, xPatientPhone, xPatientAge})
        edit->clear();
    xGender_id->setData(QString());
    for (DateBoxField *field : {&xDeliveryDate, &xAppDate, &xColorDate, &xTestDate1})
        showDate(*field, 0);
    sTestTime1->setTime(QTime(0, 0));
    for (Tx11CheckBox *box : {cbAppLab, cbColorLab, cbLabTest})
        box->setChecked(false);
    for (int slot = 0; slot < LabTestSlots; ++slot) {
        cbLT[std::size_t(slot)]->setChecked(false);
        LT[std::size_t(slot)]->setData(QString());
    }
}

void TPatientWorkOrder::loadOrder()
{
    std::unique_ptr<DataSet> order;
    OpenRemoteDataSet(CurrentSession().data(), order, QStringLiteral("PatientWork_Ordera"), PatientOrderSql(m_orderId));
    // A dataset that failed to open aborts with SilentAbort; an empty one just leaves the cleared
    // screen.
    if (!order || !order->isActive())
        throw SilentAbort();
    if (order->isEmpty())
        return;
    const auto field = [&order](const char *name) -> Field & { return order->fieldByName(QLatin1String(name)); };
    xPatientNameA->setText(field("Patient_name_a").asString());
    xPatientNameE->setText(field("Patient_name_e").asString());
    xPatientPhone->setText(field("Patient_Phone").asString());
    const int age = field("Patient_Age").asInteger();
    // An age of 0 is shown as an empty edit.
    xPatientAge->setText(age == 0 ? QString() : QString::number(age));
    xGender_id->setData(ShownId(field("Gender_id").asInteger()));
    // The stored date goes through GregorianDate before it becomes the field's value.
    showDate(xDeliveryDate, GregorianDate(field("Delivery_date").asInteger()));
    // A trial's date is read only when its flag is set; otherwise it stays 0 from clearScreen.
    if (field("Is_ApplicableTest").asBoolean()) {
        cbAppLab->setChecked(true);
        showDate(xAppDate, GregorianDate(field("Applicable_date").asInteger()));
    }
    if (field("Is_ColorTest").asBoolean()) {
        cbColorLab->setChecked(true);
        showDate(xColorDate, GregorianDate(field("ColorTest_date").asInteger()));
    }
    if (field("Is_labTest").asBoolean()) {
        cbLabTest->setChecked(true);
        loadLabTests();
    }
}

void TPatientWorkOrder::loadLabTests()
{
    std::unique_ptr<DataSet> rows;
    OpenRemoteDataSet(CurrentSession().data(), rows, QStringLiteral("PatientWork_Orderb"), PatientLabTestsSql(m_orderId));
    if (!rows || !rows->isActive())
        throw SilentAbort();
    QList<LabTestRow> stored;
    // Rows are read in the dataset's order, and LabTestsFromRows keeps only the first four.
    for (rows->first(); !rows->eof(); rows->next())
        stored.append({rows->fieldByName(QStringLiteral("LabTestType_id")).asInteger(),
                       rows->fieldByName(QStringLiteral("Test_time")).asInteger(),
                       rows->fieldByName(QStringLiteral("Test_date")).asInteger()});
    const LabTestChoice tests = LabTestsFromRows(stored);
    for (int slot = 0; slot < LabTestSlots; ++slot) {
        cbLT[std::size_t(slot)]->setChecked(tests.checked[std::size_t(slot)]);
        LT[std::size_t(slot)]->setData(ShownId(tests.types[std::size_t(slot)]));
    }
    // With no stored rows the time stays 00:00 and the date stays empty, as clearScreen left them.
    if (!stored.isEmpty()) {
        // The hhmm value is split, so 1435 gives 14:35.
        sTestTime1->setTime(QTime(tests.time / 100, tests.time % 100));
        showDate(xTestDate1, GregorianDate(tests.date));
    }
}

PatientOrder TPatientWorkOrder::collectOrder() const
{
    PatientOrder order;
    order.nameA = xPatientNameA->text();
    order.nameE = xPatientNameE->text();
    order.phone = xPatientPhone->text();
    // An empty gender choice converts to 0.
    order.genderId = xGender_id->Data().toInt();
    // The edit takes digits only, so its text converts cleanly; an empty age gives 0.
    order.age = xPatientAge->text().toInt();
    order.deliveryDate = xDeliveryDate.date;
    order.applicableTest = cbAppLab->Checked();
    order.applicableDate = xAppDate.date;
    order.colorTest = cbColorLab->Checked();
    order.colorDate = xColorDate.date;
    order.labTest = cbLabTest->Checked();
    return order;
}

LabTestChoice TPatientWorkOrder::collectLabTests() const
{
    LabTestChoice tests;
    // Slots are collected even when lab tests are not requested; LabTestTypesToSave then returns
    // no types.
    tests.requested = cbLabTest->Checked();
    for (int slot = 0; slot < LabTestSlots; ++slot) {
        tests.checked[std::size_t(slot)] = cbLT[std::size_t(slot)]->Checked();
        tests.types[std::size_t(slot)] = LT[std::size_t(slot)]->Data().toInt();
    }
    // The time and date are taken whether or not tests are requested, and go into the row as
    // testTime and testDate.
    tests.time = TimeToHhmm(sTestTime1->time());
    tests.date = xTestDate1.date;
    return tests;
}

// Everything is checked before the save, which the server writes whole; a refused save keeps the
// screen open with what was typed.
void TPatientWorkOrder::save()
{
    PatientOrder order = collectOrder();
    // The order is checked before blank names are filled, so the refusal sees the names as typed.
    AbortOnRefusal(PatientOrderRefusal(order));
    FillBlankPatientName(order);
    const LabTestChoice tests = collectLabTests();
    // A refused order throws in the line above, so the lab tests are checked only for an accepted
    // order.
    AbortOnRefusal(LabTestsRefusal(tests));

    const PatientWorkOrderRow row{.orderId = m_orderId,
                                  .patient = order,
                                  .labTestTypes = LabTestTypesToSave(tests),
                                  .testTime = tests.time,
                                  .testDate = tests.date};
    // If the write fails, the screen stays open with the values kept.
    if (!RemoteSavePatientWorkOrder(CurrentSession().data(), row))
        return;
    // The next step of the order's writing: its teeth.
    const int orderId = m_orderId;
    // The id was copied into a local first, so the open after close() does not read the form's
    // member.
    close();
    OpenPrepareWorkOrder(orderId);
}

void OpenPatientWorkOrder(int orderId)
{
    // Without the Open right, nothing happens.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")))
        return;
    // If the screen is already open it is brought forward instead. The check is by form name, so
    // the open screen keeps its own order id.
    if (ActivateFormIfOpen(QStringLiteral("PatientWorkOrder")))
        return;
    ShowScreen(new TPatientWorkOrder(orderId));
}
