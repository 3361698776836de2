/*
 * Builds the filter dialog that the order reports share and runs its report. The constructor lays
 * the filters out in two columns, wires Ok, Cancel and the date pickers, gives the row set its
 * printed date texts and fills the three choice lists. FormBeforeOpen then clears the filters and
 * sets both dates to the server's today. Ok reads the boxes into OrdersListReportFilters, hands
 * OrdersListReportRefusal's verdict to AbortOnRefusal, loads the design's template and opens the
 * rows of the design's query into the set that the template reads as "db". Only the design tells
 * the reports apart.
 */
#include "client/finance/reports/OrdersReportDialog.h"

#include "client/finance/reports/ReportFilterParts.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/HotKeyForm.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListParts.h"
#include "client/orders/prints/OrderPrintData.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Creates a control and names it, so that each filter box is built in one expression inside the
// panel's add call.
template <class Control>
Control *Named(const QString &name)
{
    auto *control = new Control;
    control->setObjectName(name);
    return control;
}

} // namespace

// Reads the date field as an integer and writes PrintedDate's text of it into the text field. The
// reports call it from their onCalcFields handlers.
void ShowDateAsText(DataSet &rows, const char *textField, const char *dateField)
{
    rows.fieldByName(QLatin1String(textField))
        .setAsString(PrintedDate(rows.fieldByName(QLatin1String(dateField)).asInteger()));
}

// Both fields are 15 characters wide. They are created in the constructors before the set is
// opened, and the onCalcFields handlers fill them through ShowOrderDates.
void AddOrderDateTexts(DataSet &orders)
{
    orders.createCalculatedField<StringField>(QStringLiteral("sOrderDate"), 15);
    orders.createCalculatedField<StringField>(QStringLiteral("sDeliveryDate"), 15);
}

void ShowOrderDates(DataSet &order, const char *deliveryDateField)
{
    ShowDateAsText(order, "sOrderDate", "Orderdate");
    ShowDateAsText(order, "sDeliveryDate", deliveryDateField);
}

// Judged by the application-wide layout direction, not by the form's language setting that
// BuildList reads.
int ReportLanguage()
{
    return QApplication::layoutDirection() == Qt::RightToLeft ? 1 : 2;
}

TOrdersReportDialog::TOrdersReportDialog(const OrdersReportDesign &design, QWidget *parent)
    : TScreenForm(design.screen, parent), m_design(design), m_db(std::make_unique<DataSet>())
{
    // Gives each refusal number from OrdersListReportRefusal an English and an Arabic text.
    Fx->BiStrings().SetItems({
        {InvalidDateMessage, QStringLiteral("Invalid Date."), QStringLiteral("التاريخ غير صحيح.")},
        {ReportOrderNumberMessage, QStringLiteral("The order number is not a number."),
         QStringLiteral("رقم الطلب غير صحيح.")},
    });
    SendKeysToMainMenu(*Fx);

    // Two equal columns. The filters alternate left and right, so From date sits beside To, order
    // number beside receive number, and so on.
    auto *columns = new QHBoxLayout;
    auto *left = new FieldPanel(this);
    auto *right = new FieldPanel(this);
    columns->addWidget(left, 1);
    columns->addWidget(right, 1);
    FromDate = left->add(QStringLiteral("تاريخ الطلب من  :"), QStringLiteral("Order date From  :"),
                         ReportDateEdit(QStringLiteral("FromDate")));
    ToDate = right->add(QStringLiteral("الى  :"), QStringLiteral("To  :"), ReportDateEdit(QStringLiteral("ToDate")));
    OrderID =
        left->add(QStringLiteral("رقم الطلب"), QStringLiteral("Order no."), Named<Tx11Edit>(QStringLiteral("OrderID")));
    ReceiveID = right->add(QStringLiteral("رقم الإستلام"), QStringLiteral("Receive no."),
                           Named<Tx11Edit>(QStringLiteral("ReceiveID")));
    CenterName = left->add(QStringLiteral("اسم المركز"), QStringLiteral("Center name"),
                           Named<Tx11Edit>(QStringLiteral("CenterName")));
    DoctorName = right->add(QStringLiteral("اسم الطبيب"), QStringLiteral("Doctor name"),
                            Named<Tx11Edit>(QStringLiteral("DoctorName")));
    PatientName = left->add(QStringLiteral("اسم المريض"), QStringLiteral("Patient name"),
                            Named<Tx11Edit>(QStringLiteral("PatientName")));
    xOrderStatus = right->add(QStringLiteral("حالة الطلب"), QStringLiteral("Order status"),
                              ReportChoice(QStringLiteral("xOrderStatus")));
    xMaterials =
        left->add(QStringLiteral("اسم المادة"), QStringLiteral("Material  "), ReportChoice(QStringLiteral("xMaterials")));
    xWorkType =
        right->add(QStringLiteral("نوع العمل"), QStringLiteral("Work type"), ReportChoice(QStringLiteral("xWorkType")));
    Column()->addLayout(columns);

    const ReportDialogButtons buttons =
        FinishReportDialog(this, Column(), {FromDate, ToDate}, [this] { btnOkClick(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;

    // The delivery date's printed text comes from "Deliverydate" here; Rep_407 takes it from
    // "Statementdate" instead.
    AddOrderDateTexts(*m_db);
    m_db->events.onCalcFields = [](DataSet &order) { ShowOrderDates(order, "Deliverydate"); };
    RepX.setDataSet(QStringLiteral("db"), m_db.get());

    ClientRemoteData &data = CurrentSession().data();
    // Each list takes its ids from the table's code column and its names from Name_e and Name_a.
    // ChosenId turns the chosen id back into a number.
    FillLookupCombo(data, *xOrderStatus,
                    CodeNamesSql(QStringLiteral("Orders_Status"), QStringLiteral("Order_StatusId")),
                    QStringLiteral("Order_StatusId"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    FillLookupCombo(data, *xMaterials,
                    CodeNamesSql(QStringLiteral("Materials"), QStringLiteral("Material_id")),
                    QStringLiteral("Material_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    FillLookupCombo(data, *xWorkType,
                    CodeNamesSql(QStringLiteral("WorkTypes"), QStringLiteral("WorkType_id")),
                    QStringLiteral("WorkType_id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
}

TOrdersReportDialog::~TOrdersReportDialog() = default;

void TOrdersReportDialog::FormBeforeOpen()
{
    // Before the form opens, every filter is emptied and both dates are set to the server's today.
    // A reopened dialog therefore starts from today's orders with no other filter.
    ClearFilters();
    const int today = ServerDate();
    FromDate->setText(IntDateToSlashText(today));
    ToDate->setText(IntDateToSlashText(today));
}

void TOrdersReportDialog::ClearFilters()
{
    // The date boxes are left out here, because FormBeforeOpen overwrites them.
    for (Tx11Edit *edit : {OrderID, CenterName, PatientName, DoctorName, ReceiveID})
        edit->clear();
    // Empty data leaves nothing chosen, and ChosenId reads that as no filter.
    for (Tx60LookupCombo *combo : {xOrderStatus, xMaterials, xWorkType})
        combo->setData(QString());
}

OrdersListReportFilters TOrdersReportDialog::filters() const
{
    OrdersListReportFilters typed;
    typed.order.orderId = OrderID->text();
    typed.order.receiveId = ReceiveID->text();
    typed.order.centerName = CenterName->text();
    typed.order.doctorName = DoctorName->text();
    typed.order.patientName = PatientName->text();
    typed.fromDate = FromDate->text();
    typed.toDate = ToDate->text();
    typed.status = ChosenId(xOrderStatus);
    typed.material = ChosenId(xMaterials);
    typed.workType = ChosenId(xWorkType);
    return typed;
}

void TOrdersReportDialog::btnOkClick()
{
    // The right is checked again at each Ok, besides the check made before the dialog opens.
    if (!HasPermission(m_design.reportKey, QStringLiteral("Open")))
        return;
    const OrdersListReportFilters typed = filters();
    AbortOnRefusal(OrdersListReportRefusal(typed));
    bool found = true;
    // Loads the design's template in the language that ReportLanguage gives. A failed load ends
    // the click before any query runs.
    if (!LoadReport(RepX, m_design.templateName, {}, found, ReportLanguage()))
        return;
    BuildList(typed);
    // A refused query has shown its error; an empty report would say that no order matches.
    if (!m_db->isActive())
        return;
    // The template gets trimmed copies of the typed dates.
    RepX.setVariable(QStringLiteral("_FromDate"), typed.fromDate.trimmed());
    RepX.setVariable(QStringLiteral("_ToDate"), typed.toDate.trimmed());
    PrepareAndPreviewReport(RepX, window());
}

void TOrdersReportDialog::BuildList(const OrdersListReportFilters &typed)
{
    const bool arabic = Fx->Language() == Qt::RightToLeft;
    // The design's query builder makes the text, and the design's report key names the provider.
    // btnOkClick then checks m_db's isActive before previewing.
    OpenRemoteDataSet(CurrentSession().data(), m_db, m_design.reportKey, m_design.sql(typed, arabic));
}
