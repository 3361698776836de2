/*
 * Builds the order reception screen shared by the new-order and return-order designs: a button
 * bar, a centre panel, a details panel and a bar of step buttons, all shaped by the
 * ReceptionDesign. Before opening, the lists are filled. Then either a new order's number and
 * registration stamp are shown, or an existing order's row, parties, step stamps and open state
 * are loaded. Each step button checks the refusal rules, stamps the step from the server clock,
 * marks it in m_order and saves through SaveReception. The writer sends the whole reception to the
 * server in one call. Closing an order not yet stored asks first.
 */
#include "client/orders/reception/ReceptionForm.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/OrderChanges.h"
#include "client/core/OrderTransactions.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/orders/prints/OrderPrints.h"
#include "foundation/common/ReceptionRefusals.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/uiutils/BiStrings.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Ids pass to the drop lists and labels as text, so every number goes through this.
QString n(int value)
{
    return QString::number(value);
}

QLabel *ValueLabel(QWidget *parent, const QString &name)
{
    // Wraps the shared ValueLabel with a minimum width, so an empty value keeps its column.
    QLabel *label = ::ValueLabel(parent, qPrintable(name));
    label->setMinimumWidth(90);
    return label;
}

Tx11FixedDropList *DropList(QWidget *parent, const QString &name)
{
    auto *list = new Tx11FixedDropList(parent);
    list->setObjectName(name);
    list->setLimitToList(true);
    list->setFixedSize(3);
    return list;
}

// The centre's grid and the details' grid share their columns: caption, list, "New", and two
// pairs of caption and value.
void ShareColumns(QGridLayout *grid)
{
    // Column 1 holds the list and takes the spare width; both grids set the same minimums, so
    // their captions and values line up.
    grid->setColumnStretch(1, 1);
    for (const int column : {0, 3, 5})
        grid->setColumnMinimumWidth(column, 110);
    for (const int column : {4, 6})
        grid->setColumnMinimumWidth(column, 100);
}

// Puts the widgets into the row's columns from the first; a null leaves its column empty.
void PlaceRow(QGridLayout *grid, int row, std::initializer_list<QWidget *> widgets)
{
    int column = 0;
    for (QWidget *widget : widgets) {
        // The column advances for null entries too, so {nullptr, nullptr, nullptr, caption, value}
        // starts at column 3.
        if (widget)
            grid->addWidget(widget, row, column);
        ++column;
    }
}

Tx11SpeedButton *NewButton(QWidget *parent, const QString &name)
{
    return SpeedButton(parent, name, QStringLiteral("جديد"), QStringLiteral("New"));
}

int ChosenId(const Tx11FixedDropList *list)
{
    // A null list reads as 0, the same as nothing chosen; the return type list exists only in
    // return designs.
    return list ? list->Data().toInt() : 0;
}

void FillList(Tx11FixedDropList &list, const QString &sql, const QString &idField)
{
    // The rows' Name_e and Name_a columns give the list's texts, and idField gives its data.
    FillFixedDropList(CurrentSession().data(), list, sql, idField, QStringLiteral("Name_e"), QStringLiteral("Name_a"));
}

// A save goes to the server in one call, which writes it whole or not at all.
class SessionReceptionWriter : public ReceptionWriter
{
public:
    explicit SessionReceptionWriter(ClientSession &session) : m_session(session) {}

    int Save(const ReceptionValues &values) override
    {
        // The choice maps field by field onto the row; each step is then copied as type, time and
        // date.
        ReceptionRow row{.orderId = values.orderId,
                         .returnOrder = values.returnOrder,
                         .centre = values.choice.centerId,
                         .doctor = values.choice.doctorId,
                         .receivedId = values.choice.receivedId,
                         .returnType = values.choice.returnTypeId,
                         .driver = values.choice.driverId,
                         .steps = {}};
        for (const ReceptionStep &step : values.steps)
            row.steps.append({step.transType, step.stamp.time, step.stamp.date});
        // 0 means nothing was saved; any other value is the stored order's id, and OrderChanges is
        // announced only then.
        const int orderId = RemoteSaveReception(m_session.data(), row);
        if (orderId != 0)
            OrderChanges::announce();
        return orderId;
    }

private:
    ClientSession &m_session;
};

} // namespace

TReceptionForm::TReceptionForm(const ReceptionDesign &design, int orderId, QWidget *parent)
    : TScreenForm({design.formName, design.captionA, design.captionE, FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_design(design)
{
    // Id 0 means a new order, so stored starts false; any other id marks the order as already
    // stored.
    m_order.orderId = orderId;
    m_order.stored = orderId != 0;
    // Refusal texts are taken per design, because ReceptionRefusalTextOf gets the return-order
    // flag.
    const auto refusal = [&design](int message) {
        const ReceptionRefusalText text = ReceptionRefusalTextOf(message, design.returnOrder);
        return TxBilingualItem{message, text.english, text.arabic};
    };
    Fx->BiStrings().SetItems({
        {ExitUnsavedMessage, QStringLiteral("Exit without saving the order."),
         QStringLiteral("سيتم الخروج بدون حفظ الطلب.")},
        refusal(Reception::ReceivedNumberMessage),
        refusal(Reception::CenterNameMessage),
        refusal(Reception::DriverNameMessage),
        refusal(Reception::DriverWithLabMessage),
        {ReturnTypeMessage, QStringLiteral("Please, choose the return type."),
         QStringLiteral("برجاء اختيار نوع الاستعادة.")},
    });
    // P2 is built inside buildButtons but added last, under the stretch, so the step buttons sit
    // at the bottom.
    Column()->addWidget(buildButtons());
    Column()->addWidget(buildCenter());
    Column()->addWidget(buildDetails());
    Column()->addStretch(1);
    Column()->addWidget(P2);
    setMinimumWidth(735);
    // Each party ties its list to a table, an id field, a list query and the labels filled from
    // lookup columns; the widgets it names exist only after the build calls above.
    m_center = {xCenter_id, QStringLiteral("Centers"), QStringLiteral("Center_id"), CentersListSql(),
                {{lCenterAddress, QStringLiteral("Address")}, {lCenterPhone, QStringLiteral("Phone")}}};
    m_doctor = {xDoctor_id, QStringLiteral("Doctors"), QStringLiteral("Doctor_id"), AllDoctorsSql(),
                {{lDrPhone, QStringLiteral("Dr_Phone")}, {lNursePhone, QStringLiteral("Nurse_Phone")}}};
    m_driver = {xDriver_id, QStringLiteral("Drivers"), QStringLiteral("Driver_id"), DriversListSql(),
                {{lDriverPhone, QStringLiteral("Phone")}}};
}

TReceptionForm::~TReceptionForm() = default;

QWidget *TReceptionForm::buildButtons()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("xPanel2"));
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins({});
    btnSave = SpeedButton(bar, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"),
                          VirtualKey::Return);
    // A return design gets a Report button without a key and keeps it hidden; its click handler
    // also does nothing there.
    btnPrint = m_design.returnOrder
                   ? SpeedButton(bar, QStringLiteral("btnPrint"), QStringLiteral("تقارير"), QStringLiteral("Report"))
                   : SpeedButton(bar, QStringLiteral("btnPrint"), QStringLiteral("طباعة"), QStringLiteral("Print"),
                                 VirtualKey::F10);
    btnPrint->setVisible(!m_design.returnOrder);
    btnPatientworkOrder = SpeedButton(bar, QStringLiteral("btnPatientworkOrder"), QStringLiteral("استكمال الطلب"),
                                      QStringLiteral("Patient work order"));
    // Stays hidden until applyOpenState shows it for an existing order.
    btnPatientworkOrder->setVisible(false);
    btnClose = SpeedButton(bar, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    for (Tx11SpeedButton *button : {btnSave, btnPrint, btnPatientworkOrder})
        line->addWidget(button);
    line->addStretch(1);
    line->addWidget(btnClose);

    P2 = new QWidget(this);
    P2->setObjectName(QStringLiteral("P2"));
    auto *steps = new QHBoxLayout(P2);
    steps->setContentsMargins({});
    btnOrderReceived = SpeedButton(P2, QStringLiteral("btnOrderReceived"),
                                   m_design.returnOrder ? QStringLiteral("تم الإستلام") : QStringLiteral("تم استلام السائق"),
                                   QStringLiteral("Order received"));
    btnLabReceived = SpeedButton(P2, QStringLiteral("btnLabReceived"), QStringLiteral("استلام بالمختبر"),
                                 QStringLiteral("Lab received"));
    btnDriverCalled = SpeedButton(P2, QStringLiteral("btnDriverCalled"),
                                  m_design.returnOrder ? QStringLiteral("تم الإبلاغ") : QStringLiteral("تم إبلاغ السائق"),
                                  QStringLiteral("Driver Called"));
    for (Tx11SpeedButton *button : {btnOrderReceived, btnLabReceived, btnDriverCalled})
        steps->addWidget(button);
    steps->addStretch(1);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, [this] { save(); });
    ConnectGuarded(btnPrint, &QToolButton::clicked, this, [this] {
        // A new order has nothing stored to print; here the receipt is always previewed, not
        // printed.
        if (m_order.stored && !m_design.returnOrder)
            ShowOrderReceipt(m_order.orderId, true);
    });
    ConnectGuarded(btnPatientworkOrder, &QToolButton::clicked, this, [this] {
        // The id is copied before close(), so the next screen's record does not depend on the
        // closed screen's members.
        const int orderId = m_order.orderId;
        close();
        OpenRecordIn(ScreenKeys::PatientWork_Order, orderId);
    });
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });
    ConnectGuarded(btnOrderReceived, &QToolButton::clicked, this,
                   [this] { stepButton(ReceptionButton::OrderReceived); });
    ConnectGuarded(btnLabReceived, &QToolButton::clicked, this, [this] { stepButton(ReceptionButton::LabReceived); });
    ConnectGuarded(btnDriverCalled, &QToolButton::clicked, this, [this] { stepButton(ReceptionButton::DriverCalled); });
    return bar;
}

// The centre's row stands apart from the details, so that the new order's lock of its details
// leaves the centre open.
QWidget *TReceptionForm::buildCenter()
{
    PCenter = new QWidget(this);
    PCenter->setObjectName(QStringLiteral("PCenter"));
    auto *grid = new QGridLayout(PCenter);
    xCenter_id = DropList(PCenter, QStringLiteral("xCenter_id"));
    btnNewCenter = NewButton(PCenter, QStringLiteral("btnNewCenter"));
    lCenterAddress = ValueLabel(PCenter, QStringLiteral("lCenterAddress"));
    lCenterPhone = ValueLabel(PCenter, QStringLiteral("lCenterPhone"));
    PlaceRow(grid, 0, {ControlCaption(PCenter, QStringLiteral("اسم المركز"), QStringLiteral("Center name"), xCenter_id),
                       xCenter_id, btnNewCenter, ControlCaption(PCenter, QStringLiteral("الهاتف"), QStringLiteral("Phone")),
                       lCenterPhone});
    grid->addWidget(ControlCaption(PCenter, QStringLiteral("العنوان"), QStringLiteral("Address")), 1, 0);
    // The address spans columns 1 to 6 of its row.
    grid->addWidget(lCenterAddress, 1, 1, 1, 6);
    ShareColumns(grid);
    ConnectGuarded(xCenter_id, &LookupComboBase::changed, this, &TReceptionForm::centerChosen);
    ConnectGuarded(btnNewCenter, &QToolButton::clicked, this, &TReceptionForm::newCenter);
    return PCenter;
}

QWidget *TReceptionForm::buildDetails()
{
    POrderDetails = new QWidget(this);
    POrderDetails->setObjectName(QStringLiteral("POrderDetails"));
    auto *grid = new QGridLayout(POrderDetails);
    const auto caption = [this](const char *arabic, const char *english, QWidget *control = nullptr) {
        return ControlCaption(POrderDetails, QString::fromUtf8(arabic), QString::fromUtf8(english), control);
    };
    lOrderID = ValueLabel(POrderDetails, QStringLiteral("lOrderID"));
    lOrderTime = ValueLabel(POrderDetails, QStringLiteral("lOrderTime"));
    lOrder_date = ValueLabel(POrderDetails, QStringLiteral("lOrder_date"));
    PlaceRow(grid, 0, {caption("رقم الطلب", "Order #"), lOrderID, nullptr, caption("وقت إستلام الطلب", "Order time"),
                       lOrderTime, caption("تاريخ الإستلام", "Order date"), lOrder_date});

    xDoctor_id = DropList(POrderDetails, QStringLiteral("xDoctor_id"));
    btnNewDoctor = NewButton(POrderDetails, QStringLiteral("btnNewDoctor"));
    lDrPhone = ValueLabel(POrderDetails, QStringLiteral("lDrPhone"));
    lNursePhone = ValueLabel(POrderDetails, QStringLiteral("lNursePhone"));
    PlaceRow(grid, 1, {caption("اسم الطبيب", "Doctor name", xDoctor_id), xDoctor_id, btnNewDoctor,
                       caption("هاتف الطبيب", "Dr. Phone"), lDrPhone, caption("هاتف الممرضه", "Nurse Phone"),
                       lNursePhone});

    xDriver_id = DropList(POrderDetails, QStringLiteral("xDriver_id"));
    btnNewDriver = NewButton(POrderDetails, QStringLiteral("btnNewDriver"));
    lDriverPhone = ValueLabel(POrderDetails, QStringLiteral("lDriverPhone"));
    PlaceRow(grid, 2, {caption("اسم السائق", "Driver name", xDriver_id), xDriver_id, btnNewDriver,
                       caption("هاتف السائق", "Driver phone"), lDriverPhone});

    xReceivedID = new QLineEdit(POrderDetails);
    xReceivedID->setObjectName(QStringLiteral("xReceivedID"));
    xReceivedID->setMaxLength(Reception::ReceivedNumberLength);
    xReceivedID->setLayoutDirection(Qt::LeftToRight);
    // When the design asks for digits only, the validator accepts digits alone, the empty text
    // included.
    if (m_design.digitsOnlyReceivedNumber)
        xReceivedID->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), xReceivedID));
    grid->addWidget(caption("رقم الإستلام", "Receive ID", xReceivedID), 3, 0);
    grid->addWidget(xReceivedID, 3, 1);
    // The return type row is built only for return designs; elsewhere every use of xReturnType_id
    // first tests it for null.
    if (m_design.returnOrder) {
        xReturnType_id = DropList(POrderDetails, QStringLiteral("xReturnType_id"));
        xReturnType_id->setFixedSize(2);
        grid->addWidget(caption("نوع الاستعادة", "Return type", xReturnType_id), 3, 3);
        grid->addWidget(xReturnType_id, 3, 4, 1, 3, Qt::AlignLeading);
    }

    lCallTime = ValueLabel(POrderDetails, QStringLiteral("lCallTime"));
    lCallDate = ValueLabel(POrderDetails, QStringLiteral("lCallDate"));
    lReceivedTime = ValueLabel(POrderDetails, QStringLiteral("lReceivedTime"));
    lReceiveDate = ValueLabel(POrderDetails, QStringLiteral("lReceiveDate"));
    PlaceRow(grid, 4, {nullptr, nullptr, nullptr, caption("وقت إبلاغ السائق", "Call time"), lCallTime,
                       caption("تاريخ الإبلاغ", "Call date"), lCallDate});
    PlaceRow(grid, 5, {nullptr, nullptr, nullptr, caption("وقت إستلام الحالة", "Receive time"), lReceivedTime,
                       caption("تاريخ الإستلام", "Receive date"), lReceiveDate});
    ShareColumns(grid);

    ConnectGuarded(xDoctor_id, &LookupComboBase::changed, this, &TReceptionForm::doctorChosen);
    ConnectGuarded(xDriver_id, &LookupComboBase::changed, this, [this] { partyChosen(m_driver); });
    // textEdited comes only from user edits, so typing the received number enables Order received,
    // while the clear() and setText() calls on opening do not.
    connect(xReceivedID, &QLineEdit::textEdited, btnOrderReceived, [this] { btnOrderReceived->setEnabled(true); });
    ConnectGuarded(btnNewDoctor, &QToolButton::clicked, this, &TReceptionForm::newDoctor);
    ConnectGuarded(btnNewDriver, &QToolButton::clicked, this, &TReceptionForm::newDriver);
    return POrderDetails;
}

void TReceptionForm::FormBeforeOpen()
{
    // The lists are filled first, since loading an existing order chooses ids in them.
    fillLists();
    xReceivedID->clear();
    if (m_order.orderId == 0)
        loadNewOrder();
    else
        loadExistingOrder();
    // Marks are cleared after loading, so only steps pressed on this opening are marked.
    m_order.marks = {};
    // Order received stays off until the received number is edited.
    btnOrderReceived->setEnabled(false);
}

void TReceptionForm::fillLists()
{
    for (const Party *party : {&m_center, &m_doctor, &m_driver})
        fillParty(*party);
    if (xReturnType_id)
        FillList(*xReturnType_id, ReturnTypesSql(), QStringLiteral("ReturnType_id"));
}

// The number shown is the next free one now; the first save takes the one free then.
void TReceptionForm::loadNewOrder()
{
    lOrderID->setText(n(NextOrderNumber(CurrentSession().lookups())));
    // The registration stamp comes from the server clock, not the local one.
    m_order.registered = serverStamp();
    showStamp(m_order.registered, lOrderTime, lOrder_date);
}

void TReceptionForm::loadExistingOrder()
{
    ClientSession &session = CurrentSession();
    OpenRemoteDataSet(session.data(), m_db1, m_design.screenKey, ExistingOrderSql(m_design, m_order.orderId));
    // An open that failed aborts the opening without a further message; a missing order is
    // reported with its number.
    if (!m_db1 || !m_db1->isActive())
        throw SilentAbort();
    if (m_db1->isEmpty())
        throw AppError(QStringLiteral("The order %1 does not exist.").arg(m_order.orderId));
    const auto field = [this](const char *name) { return m_db1->fieldByName(QLatin1String(name)).asInteger(); };
    lOrderID->setText(n(m_order.orderId));
    // A return type of 0 leaves the list as it was filled.
    if (xReturnType_id && field("ReturnType_id") != 0)
        xReturnType_id->setData(n(field("ReturnType_id")));
    chooseParty(m_center, field("Center_id"));
    chooseParty(m_doctor, field("Doctor_id"));
    // The driver comes from a lookup on the order, not from this row.
    chooseParty(m_driver, OrderDriverOf(session.lookups(), m_order.orderId));
    // The stored number is trimmed, so a padded "123  " shows as "123".
    xReceivedID->setText(m_db1->fieldByName(QStringLiteral("Received_id")).asString().trimmed());

    GetOrderTransitionTime(m_order.orderId, TransType::Registered, m_order.registered.time, m_order.registered.date);
    GetOrderTransitionTime(m_order.orderId, TransType::DriverCalled, m_order.called.time, m_order.called.date);
    GetOrderTransitionTime(m_order.orderId, TransType::ReceivedFromDriver, m_order.received.time, m_order.received.date);
    showStamp(m_order.registered, lOrderTime, lOrder_date);
    // showStamp leaves a label empty for a part that is 0, so an untaken step shows blanks.
    showStamp(m_order.called, lCallTime, lCallDate);
    showStamp(m_order.received, lReceivedTime, lReceiveDate);

    const bool lockingStep = HasLockingStep(session.lookups(), m_order.orderId);
    // The driver counts as called when either part of its stamp is above zero.
    applyOpenState(ReceptionStateOnOpen(m_design, field("Order_StatusId"), lockingStep,
                                        m_order.called.time > 0 || m_order.called.date > 0));
}

void TReceptionForm::applyOpenState(const ReceptionOpenState &state)
{
    // A return design switches the whole step bar; otherwise only the two receive buttons change.
    // Driver Called follows its own flag in both cases.
    if (m_design.returnOrder) {
        P2->setEnabled(state.stepsEnabled);
    } else {
        for (Tx11SpeedButton *button : {btnOrderReceived, btnLabReceived})
            button->setEnabled(state.stepsEnabled);
    }
    btnDriverCalled->setEnabled(state.driverCalledEnabled);
    btnPatientworkOrder->setVisible(state.patientWorkOrderShown);
    POrderDetails->setEnabled(!state.detailsLocked);
    PCenter->setEnabled(!state.centerLocked);
    btnSave->setEnabled(state.saveEnabled);
}

void TReceptionForm::fillParty(const Party &party)
{
    FillList(*party.list, party.listSql, party.idField);
}

void TReceptionForm::showParty(const Party &party, int id)
{
    // Each shown label gets its lookup column for the id; id 0 blanks every label without a
    // lookup.
    for (const auto &[label, field] : party.shown)
        label->setText(id == 0 ? QString()
                               : ShownLookup(CurrentSession().lookups(), party.table, field,
                                             KeyCriteria(party.idField, id)));
}

void TReceptionForm::chooseParty(const Party &party, int id)
{
    // Id 0 clears the choice as an empty string.
    party.list->setData(id == 0 ? QString() : n(id));
    showParty(party, id);
}

int TReceptionForm::partyChosen(const Party &party)
{
    const int id = ChosenId(party.list);
    showParty(party, id);
    return id;
}

void TReceptionForm::pickParty(const Party &party, const std::function<void(int &id)> &pick)
{
    // The picker writes the chosen id. The list is refilled before choosing, so a row just added
    // can be chosen. An id left at 0 clears the choice.
    int id = 0;
    pick(id);
    fillParty(party);
    chooseParty(party, id);
}

void TReceptionForm::centerChosen()
{
    const int centerId = partyChosen(m_center);
    // The doctor list narrows to the centre's doctors only when a centre is chosen, the design
    // links the two and no doctor is chosen yet.
    if (centerId != 0 && m_design.linksCenterAndDoctor && ChosenId(xDoctor_id) == 0)
        FillList(*xDoctor_id, CenterDoctorsSql(centerId), m_doctor.idField);
}

// With no centre chosen yet, the centre list holds the doctor's centre alone.
void TReceptionForm::doctorChosen()
{
    const int doctorId = partyChosen(m_doctor);
    if (doctorId != 0 && m_design.linksCenterAndDoctor && ChosenId(xCenter_id) == 0)
        FillList(*xCenter_id, DoctorCenterSql(doctorId), m_center.idField);
}

void TReceptionForm::newCenter()
{
    pickParty(m_center, [](int &id) { PickIn(ScreenKeys::Centers_List, id); });
    // In linked designs a new centre clears the doctor, so the doctor from the former centre is
    // not kept.
    if (m_design.linksCenterAndDoctor)
        xDoctor_id->Clear();
}

void TReceptionForm::newDoctor()
{
    const int centerId = ChosenId(xCenter_id);
    // NewDoctorRefusal judges the centre chosen now (0 when none) before the picker opens; the
    // picker receives the same centre id.
    AbortOnRefusal(NewDoctorRefusal(centerId));
    pickParty(m_doctor, [centerId](int &id) { PickIn(ScreenKeys::Doctors_List, id, centerId); });
}

void TReceptionForm::newDriver()
{
    pickParty(m_driver, [](int &id) { PickIn(ScreenKeys::Drivers_List, id); });
}

ReceptionChoice TReceptionForm::choice() const
{
    return {.centerId = ChosenId(xCenter_id),
            .doctorId = ChosenId(xDoctor_id),
            .driverId = ChosenId(xDriver_id),
            .returnTypeId = ChosenId(xReturnType_id),
            .receivedId = xReceivedID->text()};
}

ServerStamp TReceptionForm::serverStamp() const
{
    ServerStamp stamp;
    CurrentSession().methodAdmin().GetServerDateAndTime(stamp.date, stamp.time);
    return stamp;
}

void TReceptionForm::showStamp(const ServerStamp &stamp, QLabel *time, QLabel *date)
{
    time->setText(stamp.time > 0 ? TimeToText(stamp.time) : QString());
    // Dates are shown converted to the setup calendar, with slashes; a part of 0 or less shows
    // empty.
    date->setText(stamp.date > 0 ? IntDateToSlashText(IntDateToSetupCalendar(stamp.date)) : QString());
}

// Everything the step needs is checked before it takes its stamp, so that a refused step leaves
// the screen as it was. A step whose save fails keeps its mark for the next save.
void TReceptionForm::stepButton(ReceptionButton button)
{
    AbortOnRefusal(ReceptionRefusal(m_design, button, choice()));
    switch (button) {
    case ReceptionButton::DriverCalled:
        m_order.called = serverStamp();
        showStamp(m_order.called, lCallTime, lCallDate);
        btnLabReceived->setEnabled(false);
        btnDriverCalled->setEnabled(false);
        m_order.marks.driverCalled = true;
        // Only designs whose driver call saves go on to print. The receipt is printed directly,
        // and only after a save that succeeded.
        if (m_design.driverCallSaves && save())
            ShowOrderReceipt(m_order.orderId, false);
        // The driver-call path ends here and never reaches the handing on to the patient work
        // order.
        return;
    case ReceptionButton::OrderReceived:
        m_order.received = serverStamp();
        showStamp(m_order.received, lReceivedTime, lReceiveDate);
        btnLabReceived->setEnabled(false);
        m_order.marks.orderReceived = true;
        break;
    case ReceptionButton::LabReceived:
        // The lab stamp is taken only when the design writes a row for it; the mark is set either
        // way.
        if (m_design.labReceivedRow)
            m_order.labReceived = serverStamp();
        m_order.marks.labReceived = true;
        break;
    case ReceptionButton::Save:
        // Save has its own button; for it this method stops after the refusal check.
        return;
    }
    // Either receive step also ends the chance to call the driver.
    btnDriverCalled->setEnabled(false);
    if (!save())
        return;
    btnSave->setEnabled(false);
    P2->setEnabled(false);
    if (!m_design.handsOnToPatientWork)
        return;
    // The id is copied before close(), as with the patient work order button.
    const int orderId = m_order.orderId;
    close();
    OpenRecordIn(ScreenKeys::PatientWork_Order, orderId);
}

// False when the server refused the save (its error shown); nothing of it was written. A new
// order takes the next free number on the server as it is stored, so that two receptions saving
// at once never share one; the screen keeps it and shows it.
bool TReceptionForm::save()
{
    const ReceptionChoice chosen = choice();
    // save() checks its own refusal, so the check also runs when a step calls it.
    AbortOnRefusal(ReceptionRefusal(m_design, ReceptionButton::Save, chosen));
    ClientSession &session = CurrentSession();
    SessionReceptionWriter writer(session);
    const bool saved = SaveReception(m_design, m_order, chosen, writer);
    // For an order that is stored after the save, the label takes the id now held in m_order,
    // replacing the number shown by loadNewOrder.
    if (m_order.stored)
        lOrderID->setText(n(m_order.orderId));
    return saved;
}

void TReceptionForm::closeEvent(QCloseEvent *event)
{
    // A stored order closes without asking; otherwise answering no to the question keeps the
    // screen open.
    if (!m_order.stored && !Sure(Fx->BiStrings().GetBiString(ExitUnsavedMessage))) {
        event->ignore();
        return;
    }
    TScreenForm::closeEvent(event);
}
