/*
 * Builds the three order prints on one base. Each screen loads its report template, opens its
 * datasets through the session's provider, then previews or prints directly. TOrderReport holds
 * the report and the template number. TOrderTeethReport adds the order dataset "db", whose
 * calculated fields a subclass fills in dbCalcFields, and the teeth dataset "db1". Calculated
 * fields are declared in the subclass constructors, before any query runs. The free openers stop
 * when a screen of that name is open or the "Open" right is refused; otherwise they build the
 * screen on the stack, so it lives only for that call.
 */
#include "client/orders/prints/OrderPrints.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/orders/order/OrderRowFields.h"
#include "client/orders/prints/OrderPrintData.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/uiutils/FormActivation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>

#include <initializer_list>
#include <utility>

namespace {

// These form names become the screens' object names and their previews' names, which MayOpen looks
// for; the template number is passed separately and picks the report file.
const QString JobOrderForm = QStringLiteral("Rep402");
const QString ReceiptForm = QStringLiteral("Rep409");
const QString DeliveryForm = QStringLiteral("Rep406");
// Copy counts handed to PrintReportDirectly by the receipt's direct print and by the delivery
// order.
constexpr int ReceiptCopies = 2;
constexpr int DeliveryCopies = 2;

// Declares calculated text fields of these names and sizes.
void AddTextFields(DataSet &dataset, std::initializer_list<std::pair<const char *, int>> fields)
{
    for (const auto &[name, size] : fields)
        dataset.createCalculatedField<StringField>(QLatin1String(name), size);
}

// Each key of the texts must name a field the dataset holds; its value is written as a string.
void WriteTexts(DataSet &dataset, const PrintTexts &texts)
{
    for (auto text = texts.cbegin(); text != texts.cend(); ++text)
        dataset.fieldByName(text.key()).setAsString(text.value());
}

// A null field gives no value, so a step time that was never stamped is told apart from a stored
// 0.
std::optional<int> TimeOf(const DataSet &dataset, const char *name)
{
    const Field &field = dataset.fieldByName(QLatin1String(name));
    return field.isNull() ? std::nullopt : std::optional<int>(field.asInteger());
}

// An opener's first steps: an open screen of that name comes to the front, a refused "Open"
// right stops; true when the screen is to be made.
bool MayOpen(const QString &formName, const QString &permissionKey)
{
    if (ActivateFormIfOpen(formName))
        return false;
    return HasPermission(permissionKey, QStringLiteral("Open"));
}

} // namespace

// The form name becomes the object name, the key by which an open screen and its preview are found
// again.
TOrderReport::TOrderReport(const QString &formName, const QString &templateName, QWidget *parent)
    : THotKeyForm(parent), m_templateName(templateName)
{
    setObjectName(formName);
}

bool TOrderReport::LoadTemplate()
{
    return LoadTemplate(m_templateName, {});
}

bool TOrderReport::LoadTemplate(const QString &templateName, const TReportVariables &variables)
{
    bool found = true;
    // The language passed to LoadReport follows the layout direction: 1 for right-to-left, 2
    // otherwise.
    const int language = QApplication::layoutDirection() == Qt::RightToLeft ? 1 : 2;
    return LoadReport(frxReport, templateName, variables, found, language);
}

void TOrderReport::OpenOrderRows(std::unique_ptr<DataSet> &dataset, const QString &sql)
{
    // Closed first so a dataset left open by an earlier call reads again with the new query; the
    // provider name is "Rep_" plus the template number, as in "Rep_402".
    dataset->close();
    OpenRemoteDataSet(CurrentSession().data(), dataset, QStringLiteral("Rep_") + m_templateName, sql);
}

bool TOrderReport::Preview()
{
    // A null preview means nothing was shown; giving the preview the screen's name lets MayOpen
    // bring it to the front on the next opening.
    ReportPreview *preview = PreviewReport(frxReport, QApplication::activeWindow());
    if (!preview)
        return false;
    preview->setObjectName(objectName());
    return true;
}

TOrderTeethReport::TOrderTeethReport(const QString &formName, const QString &templateName, QWidget *parent)
    : TOrderReport(formName, templateName, parent),
      m_db(std::make_unique<DataSet>()),
      m_db1(std::make_unique<DataSet>())
{
    // Only "db" gets a calculation handler, and it calls the subclass's override; the rows of
    // "db1" come from its query alone.
    m_db->events.onCalcFields = [this](DataSet &order) { dbCalcFields(order); };
    frxReport.setDataSet(QStringLiteral("db"), m_db.get());
    frxReport.setDataSet(QStringLiteral("db1"), m_db1.get());
}

TOrderTeethReport::~TOrderTeethReport() = default;

void TOrderTeethReport::OpenOrderAndTeeth(const QString &orderSql, int orderId)
{
    // Each open reads all its rows before the next one gives the provider its own query.
    OpenOrderRows(m_db, orderSql);
    OpenOrderRows(m_db1, JobOrderTeethSql(orderId));
}

TRep402::TRep402(QWidget *parent) : TOrderTeethReport(JobOrderForm, QStringLiteral("402"), parent)
{
    // The four date texts that dbCalcFields writes from the stored integer dates, declared in the
    // constructor ahead of any open.
    AddTextFields(db(), {{"sOrderDate", 15}, {"sDeliveryDate", 15}, {"sApplicableDate", 15}, {"sColorTestDate", 15}});
}

void TRep402::dbCalcFields(DataSet &order)
{
    // JobOrderTexts turns the four integer dates into the texts keyed by the field names declared
    // in the constructor.
    WriteTexts(order, JobOrderTexts(IntOf(order, "Orderdate"), IntOf(order, "Deliverydate"),
                                    IntOf(order, "Applicable_date"), IntOf(order, "ColorTest_date")));
}

bool TRep402::ShowOrder(int orderId)
{
    // A template that fails to load stops the call before any query runs.
    if (!LoadTemplate())
        return false;
    OpenOrderAndTeeth(JobOrderSql(orderId), orderId);
    return Preview();
}

// The receipt has one dataset, m_db1, yet the report reads it under the name "db".
TRep409::TRep409(QWidget *parent)
    : TOrderReport(ReceiptForm, QStringLiteral("409"), parent), m_db1(std::make_unique<DataSet>())
{
    AddTextFields(*m_db1, {{"sOrderDate", 15}, {"sOrderTime", 10}, {"DriverNameA", 50}, {"DriverNameE", 50},
                           {"DriverPhone", 15}, {"sDriverTime", 10}, {"sDriverDate", 15}});
    m_db1->events.onCalcFields = [this](DataSet &receipt) { dbCalcFields(receipt); };
    frxReport.setDataSet(QStringLiteral("db"), m_db1.get());
}

TRep409::~TRep409() = default;

void TRep409::dbCalcFields(DataSet &receipt)
{
    // Times go in as optionals, so an unstamped order or driver time stays empty; the driver id
    // and the session's lookups go with them to OrderReceiptTexts.
    const TReceiptRow row{IntOf(receipt, "Orderdate"), TimeOf(receipt, "Ordertime"), IntOf(receipt, "DriverID"),
                          IntOf(receipt, "Driverdate"), TimeOf(receipt, "Drivertime")};
    WriteTexts(receipt, OrderReceiptTexts(row, CurrentSession().lookups()));
}

bool TRep409::ShowOrder(int orderId, bool preview)
{
    if (!LoadTemplate())
        return false;
    OpenOrderRows(m_db1, OrderReceiptSql(orderId));
    // Without preview the receipt goes straight to the printer in ReceiptCopies copies; the result
    // is that of whichever path ran.
    return preview ? Preview() : PrintReportDirectly(frxReport, ReceiptCopies);
}

TRep406::TRep406(QWidget *parent) : TOrderTeethReport(DeliveryForm, QStringLiteral("406"), parent)
{
    // Ten texts: the four order dates, the driver's date and time, the actual delivery's date and
    // time, and the driver's two names.
    AddTextFields(db(), {{"sOrderDate", 15},
                         {"sDeliveryDate", 15},
                         {"sApplicableDate", 15},
                         {"sColorTestDate", 15},
                         {"sDriverdate", 15},
                         {"sActualDeliveryDate", 15},
                         {"sDriverTime", 10},
                         {"sActualDeliveryTime", 10},
                         {"DriverNameA", 50},
                         {"DriverNameE", 50}});
    // Money fields filled in dbCalcFields: Dues from the row itself, the three costs from m_costs.
    for (const char *amount : {"Dues", "MaterialCost", "LabTestCost", "EarlyCost"})
        db().createCalculatedField<MoneyField>(QLatin1String(amount));
}

void TRep406::dbCalcFields(DataSet &order)
{
    const TDeliveryPrintRow row{IntOf(order, "Orderdate"),       IntOf(order, "Deliverydate"),
                                IntOf(order, "Applicable_date"), IntOf(order, "ColorTest_date"),
                                IntOf(order, "driver_id"),       IntOf(order, "Driverdate"),
                                TimeOf(order, "Drivertime"),     IntOf(order, "ActualDeliverydate"),
                                TimeOf(order, "ActualDeliverytime")};
    WriteTexts(order, DeliveryPrintTexts(row, CurrentSession().lookups()));
    // Dues = Total_Cost - Credits; a total of 500.00 with 200.00 credited gives 300.00.
    order.fieldByName(QStringLiteral("Dues"))
        .setAsMoney(order.fieldByName(QStringLiteral("Total_Cost")).asMoney()
                    - order.fieldByName(QStringLiteral("Credits")).asMoney());
    // m_costs and m_costsComputed are set in PrintOrder before the order is opened. When the costs
    // are not computed, the three cost fields are cleared to null rather than set to zero.
    const std::pair<const char *, Money> costs[] = {
        {"MaterialCost", m_costs.materials}, {"EarlyCost", m_costs.early}, {"LabTestCost", m_costs.labTests}};
    for (const auto &[name, amount] : costs) {
        Field &field = order.fieldByName(QLatin1String(name));
        if (m_costsComputed)
            field.setAsMoney(amount);
        else
            field.clear();
    }
}

bool TRep406::PrintOrder(int orderId)
{
    if (!LoadTemplate())
        return false;
    ClientSession &session = CurrentSession();
    // The costs make up the total only of an order whose total the delivery computes; a held or
    // denied order shows its stored total and paid amount without costs that do not add up to them.
    m_costsComputed = RemoteDCount(session.data(), QStringLiteral("Orders"), HeldOrDeniedOrderCriteria(orderId)) == 0;
    if (m_costsComputed) {
        auto &methods = session.methodAdmin();
        // Filled before OpenOrderAndTeeth, since the calculated fields read m_costs as the rows
        // are calculated.
        m_costs = {methods.CalcMaterialsCosts(orderId), methods.CalcEarlyDeliveryCost(orderId),
                   methods.CalcLabTestCosts(orderId)};
    }
    OpenOrderAndTeeth(DeliveryPrintSql(orderId), orderId);
    // There is no preview path here: the delivery order always prints DeliveryCopies copies
    // directly.
    return PrintReportDirectly(frxReport, DeliveryCopies);
}

void ShowJobOrderReport(int orderId)
{
    if (!MayOpen(JobOrderForm, QStringLiteral("Rep_402")))
        return;
    // A stack screen is destroyed when the function returns, right after its preview or print
    // call.
    TRep402 form;
    form.ShowOrder(orderId);
}

void ShowOrderReceipt(int orderId, bool preview)
{
    if (!MayOpen(ReceiptForm, QStringLiteral("Rep_409")))
        return;
    TRep409 form;
    form.ShowOrder(orderId, preview);
}

void PrintDeliveryOrder(int orderId)
{
    if (!MayOpen(DeliveryForm, QStringLiteral("Rep_406")))
        return;
    TRep406 form;
    form.PrintOrder(orderId);
}
