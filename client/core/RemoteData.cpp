#include "client/core/RemoteData.h"

#include "client/core/ClientSession.h"
#include "client/core/OrderChanges.h"
#include "client/core/OrderStatus.h"
#include "foundation/common/CashRefusals.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/RemoteErrors.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteConnection.h"

#include <QApplication>

RemoteValue ClientRemoteData::callAdmin(const char *method, const QList<RemoteValue> &args) const
{
    return m_connection.call(QStringLiteral("TMethodAdmin"), QString::fromLatin1(method), args).result;
}

namespace {

RemoteValue L(const QString &text)
{
    return RemoteValue::text(EncodeLetterPairs(text));
}

RemoteValue UL(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

// The lists of every fill routine share one provider.
const QString ListsProvider = QStringLiteral("ProvNameQ12sd");

void FillDropList(ClientRemoteData &data, LookupComboBase &control, const QString &sql, const QString &idField,
                  const QString &nameEField, const QString &nameAField)
{
    std::unique_ptr<DataSet> rows;
    OpenRemoteDataSet(data, rows, ListsProvider, sql);
    control.Clear();
    if (!rows->isActive())
        return;
    const Field &id = rows->fieldByName(idField);
    const Field &name = rows->fieldByName(QApplication::layoutDirection() == Qt::LeftToRight ? nameEField : nameAField);
    QStringList items;
    QStringList values;
    for (rows->first(); !rows->eof(); rows->next()) {
        items.append(id.asString() + QStringLiteral(": ") + name.asString());
        values.append(id.asString());
    }
    control.setItems(items);
    control.setValues(values);
    control.setData(QStringLiteral("-1"));
}

} // namespace

void ClientRemoteData::setProviderSql(const QString &providerName, const QString &sql)
{
    if (!callAdmin("SetProviderSQLEncr", {L(providerName), UL(sql), RemoteValue::text(QString())}).toBool())
        throw AppError(callAdmin("ErrorMessage").toText());
    m_providerSql.insert(providerName, sql);
}

void ClientRemoteData::restoreProviders()
{
    const QHash<QString, QString> providers = m_providerSql;
    for (auto provider = providers.cbegin(); provider != providers.cend(); ++provider)
        setProviderSql(provider.key(), provider.value());
}

QVariant RemoteDLookup(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria)
{
    return data.callAdmin("DLookup", {L(table), L(field), UL(criteria)}).toText();
}

QVariant RemoteGetNextID(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria)
{
    return data.callAdmin("Get_Next_ID", {L(table), L(field), L(criteria)}).toInt();
}

int RemoteInsertWithNextID(ClientRemoteData &data, const QString &table, const QString &field,
                           const QString &criteria, const QString &statement)
{
    const int key = data.callAdmin("InsertWithNextID", {L(table), L(field), UL(criteria), UL(statement)}).toInt();
    if (key == 0)
        ShowError(data.callAdmin("ErrorMessage").toText());
    return key;
}

QString OrderMoveRefusalText(int code, int fromStatus)
{
    switch (code) {
    case OrderMoveNotAStepErrorCode:
        return BiDiText(QStringLiteral("الطلب في حالة \"%1\"، ولا يمكن تنفيذ هذه الخطوة منها."),
                        QStringLiteral("The order is at the status \"%1\", from which this step cannot be taken."))
            .arg(OrderStatusName(fromStatus).trimmed());
    case OrderMoveNoRightErrorCode:
        return BiDiText(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                        QStringLiteral("You do not have permission to do this task"));
    case OrderMoveOutsideOrderErrorCode:
        return BiDiText(QStringLiteral("رُفض تعديل الطلب ولم يحفظ منه شيء."),
                        QStringLiteral("The change of the order was refused; nothing of it was saved."));
    default:
        return {};
    }
}

OrderMove RemoteMoveOrder(ClientRemoteData &data, int orderId, int fromStatus, const QString &statements,
                          int historyStatus, const QString &remarks)
{
    if (data.callAdmin("MoveOrder", {RemoteValue::integer(orderId), RemoteValue::integer(fromStatus), UL(statements),
                                     RemoteValue::integer(historyStatus), RemoteValue::text(remarks),
                                     RemoteValue::integer(CurrentUser().User_id)})
            .toBool()) {
        OrderChanges::announce();
        return OrderMove::Done;
    }
    const int code = data.callAdmin("ErrorMessageCode").toInt();
    if (code == OrderMovedErrorCode)
        return OrderMove::Elsewhere;
    const QString refusal = OrderMoveRefusalText(code, fromStatus);
    ShowError(refusal.isEmpty() ? data.callAdmin("ErrorMessage").toText() : refusal);
    return OrderMove::Refused;
}

namespace {

// Lists travel as their items joined by ";", an item's fields by ":".
QString ListText(const QList<QStringList> &items)
{
    QStringList joined;
    for (const QStringList &item : items)
        joined.append(item.join(u':'));
    return joined.join(u';');
}

bool ShownUnless(ClientRemoteData &data, bool done)
{
    if (!done)
        ShowError(data.callAdmin("ErrorMessage").toText());
    return done;
}

} // namespace

int RemoteSaveReception(ClientRemoteData &data, const ReceptionRow &reception)
{
    QList<QStringList> steps;
    for (const OrderStepRow &step : reception.steps)
        steps.append({QString::number(step.transType), QString::number(step.time), QString::number(step.date)});
    using V = RemoteValue;
    const int orderId =
        data.callAdmin("SaveReception", {V::integer(reception.orderId), V::boolean(reception.returnOrder),
                                         V::integer(reception.centre), V::integer(reception.doctor),
                                         V::text(reception.receivedId), V::integer(reception.returnType),
                                         V::integer(reception.driver), V::text(ListText(steps)),
                                         V::integer(CurrentUser().User_id)})
            .toInt();
    ShownUnless(data, orderId != 0);
    return orderId;
}

bool RemoteSavePatientWorkOrder(ClientRemoteData &data, const PatientWorkOrderRow &row)
{
    QList<QStringList> types;
    for (const int type : row.labTestTypes)
        types.append({QString::number(type)});
    using V = RemoteValue;
    return ShownUnless(
        data, data.callAdmin("SavePatientWorkOrder",
                             {V::integer(row.orderId), V::text(row.nameA), V::text(row.nameE), V::text(row.phone),
                              V::integer(row.gender), V::integer(row.age), V::integer(row.deliveryDate),
                              V::boolean(row.applicableTest), V::integer(row.applicableDate),
                              V::boolean(row.colorTest), V::integer(row.colorDate), V::boolean(row.labTest),
                              V::text(ListText(types)), V::integer(row.testTime), V::integer(row.testDate),
                              V::integer(CurrentUser().User_id)})
                  .toBool());
}

bool RemoteSavePreparation(ClientRemoteData &data, const PreparationRow &row)
{
    QList<QStringList> values;
    for (const auto &[column, value] : row.toothValues)
        values.append({column, QString::number(value)});
    using V = RemoteValue;
    return ShownUnless(
        data, data.callAdmin("SavePreparation",
                             {V::integer(row.orderId), V::integer(row.tooth), V::text(ListText(values)),
                              V::text(row.toothRemarks), V::integer(row.dentalStatus), V::text(row.gumCount),
                              V::text(row.shoulderCount), V::text(row.goldWeight), V::text(row.emaxType),
                              V::text(row.remarks), V::integer(CurrentUser().User_id)})
                  .toBool());
}

OrderDeletion RemoteDeleteOrder(ClientRemoteData &data, int orderId)
{
    if (data.callAdmin("DeleteOrder", {RemoteValue::integer(orderId), RemoteValue::integer(CurrentUser().User_id)})
            .toBool()) {
        OrderChanges::announce();
        return OrderDeletion::Done;
    }
    switch (data.callAdmin("ErrorMessageCode").toInt()) {
    case OrderMissingErrorCode:
        return OrderDeletion::Missing;
    case OrderHasVouchersErrorCode:
        return OrderDeletion::HasVouchers;
    default:
        ShowError(data.callAdmin("ErrorMessage").toText());
        return OrderDeletion::Refused;
    }
}

int RemoteSaveVoucher(ClientRemoteData &data, const VoucherRow &voucher)
{
    using V = RemoteValue;
    const int id =
        data.callAdmin("SaveVoucher",
                       {V::integer(voucher.type), V::integer(voucher.id), V::integer(voucher.date),
                        V::integer(voucher.time), V::integer(voucher.centre), V::integer(voucher.order),
                        V::money(voucher.debits.toString()), V::money(voucher.credits.toString()),
                        V::integer(voucher.payMethod), V::text(voucher.checkId), V::integer(voucher.checkDate),
                        V::text(voucher.checkBank), V::integer(voucher.cardType), V::text(voucher.remarks),
                        V::integer(CurrentUser().User_id)})
            .toInt();
    if (id == 0) {
        // The server words its refusals in English; the cash check's it names by a code.
        const QString cashRefusal = CashRefusalText(data.callAdmin("ErrorMessageCode").toInt());
        ShowError(cashRefusal.isEmpty() ? data.callAdmin("ErrorMessage").toText() : cashRefusal);
    }
    return id;
}

int RemoteSaveStockDocument(ClientRemoteData &data, int type, int id, int date, const QString &remarks,
                            const QList<StockLineRow> &lines)
{
    // The lines travel as "material:quantity" pairs joined by ";".
    QStringList pairs;
    for (const StockLineRow &line : lines)
        pairs << QString::number(line.material) + u':' + line.quantity.toString();
    using V = RemoteValue;
    const int saved =
        data.callAdmin("SaveStockDocument", {V::integer(type), V::integer(id), V::integer(date), V::text(remarks),
                                             V::text(pairs.join(u';')), V::integer(CurrentUser().User_id)})
            .toInt();
    if (saved == 0)
        ShowError(data.callAdmin("ErrorMessage").toText());
    return saved;
}

bool RemoteDeleteStockDocument(ClientRemoteData &data, int type, int id)
{
    const bool deleted =
        data.callAdmin("DeleteStockDocument", {RemoteValue::integer(type), RemoteValue::integer(id)}).toBool();
    if (!deleted)
        ShowError(data.callAdmin("ErrorMessage").toText());
    return deleted;
}

int RemoteDCount(ClientRemoteData &data, const QString &table, const QString &criteria)
{
    return data.callAdmin("DCount", {L(table), UL(criteria)}).toInt();
}

Money RemoteDSum(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria)
{
    return Money::fromString(data.callAdmin("DSum", {L(table), L(field), UL(criteria)}).toMoneyText());
}

bool RemoteExec(ClientRemoteData &data, const QString &statements)
{
    const bool done = data.callAdmin("Exec", {UL(statements)}).toBool();
    if (!done)
        ShowError(data.callAdmin("ErrorMessage").toText());
    return done;
}

int RemoteLookups::DCount(const QString &table, const QString &criteria)
{
    return RemoteDCount(m_data, table, criteria);
}

QVariant RemoteLookups::DLookup(const QString &table, const QString &field, const QString &criteria)
{
    return RemoteDLookup(m_data, table, field, criteria);
}

QVariant RemoteLookups::GetNextID(const QString &table, const QString &field, const QString &criteria)
{
    return RemoteGetNextID(m_data, table, field, criteria);
}

Money RemoteLookups::DSum(const QString &table, const QString &field, const QString &criteria)
{
    return RemoteDSum(m_data, table, field, criteria);
}

void OpenRemoteDataSet(ClientRemoteData &data, std::unique_ptr<DataSet> &dataset, const QString &providerName,
                       const QString &sql, const QString &)
{
    try {
        if (!dataset)
            dataset = std::make_unique<DataSet>();
        dataset->close();
        dataset->setProvider(&data.provider());
        dataset->setProviderName(providerName);
        data.setProviderSql(providerName, sql);
        dataset->open();
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error: ") + ShownText(error));
    }
}

bool RefreshRemoteDataSet(ClientRemoteData &data, DataSet &dataset, const QString &providerName)
{
    try {
        dataset.applyUpdates(0);
        if (!data.callAdmin("RefreshProvider", {L(providerName)}).toBool())
            throw AppError(data.callAdmin("ErrorMessage").toText());
        return true;
    } catch (const ServerConnectionLost &) {
        throw; // the changes stay, to be sent once the client is connected again
    } catch (const SilentAbort &) {
        dataset.cancelUpdates();
        throw;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error: ") + ShownText(error));
        dataset.cancelUpdates();
    }
    return false;
}

void FillLookupCombo(ClientRemoteData &data, Tx60LookupCombo &combo, const QString &sql, const QString &idField,
                     const QString &nameEField, const QString &nameAField)
{
    FillDropList(data, combo, sql, idField, nameEField, nameAField);
}

void FillFixedDropList(ClientRemoteData &data, Tx11FixedDropList &list, const QString &sql, const QString &idField,
                       const QString &nameEField, const QString &nameAField)
{
    FillDropList(data, list, sql, idField, nameEField, nameAField);
}

void FillDbFixedDropList(ClientRemoteData &data, Tx11dbFixedDropList &list, const QString &sql, const QString &idField,
                         const QString &nameEField, const QString &nameAField)
{
    FillDropList(data, list, sql, idField, nameEField, nameAField);
}

