/*
 * Client-side wrappers over the session's TMethodAdminClient and RemoteDataProvider.
 * ClientRemoteData remembers the SQL each named server provider last accepted, so restoreProviders
 * can send it again. A dataset opens by first giving its provider SQL and then opening on that
 * provider's rows. The lookups pass straight through to the server and catch nothing. The saves
 * and deletions flatten their rows with JoinListArgument and make one server call each; on failure
 * they show the server's text, or for order moves and cash checks a reason chosen by
 * ErrorMessageCode. The drop-list fills all read through one shared provider.
 */
#include "client/core/RemoteData.h"

#include "client/core/OrderChanges.h"
#include "client/core/OrderStatusNames.h"
#include "foundation/common/CashRefusals.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/ListArguments.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteConnection.h"

#include <QApplication>

namespace {

// The lists of every fill routine share one provider.
const QString ListsProvider = QStringLiteral("ProvNameQ12sd");

// Because every fill shares ListsProvider, each fill replaces that provider's SQL. The control is
// cleared before the check, so a failed query leaves it empty. A row with id 3 and name X becomes
// the item "3: X" with the value "3". Setting the data to "-1" leaves nothing chosen.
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

// The SQL is remembered only after the server accepts it, so restoreProviders replays only
// accepted SQL. A second call for the same name replaces the stored entry.
void ClientRemoteData::setProviderSql(const QString &providerName, const QString &sql)
{
    if (!m_admin.SetProviderSQLEncr(providerName, sql, QString()))
        throw AppError(m_admin.ErrorMessage());
    m_providerSql.insert(providerName, sql);
}

void ClientRemoteData::restoreProviders()
{
    // The loop walks a copy because each setProviderSql call writes back into m_providerSql. The
    // first refusal throws AppError and skips the providers after it.
    const QHash<QString, QString> providers = m_providerSql;
    for (auto provider = providers.cbegin(); provider != providers.cend(); ++provider)
        setProviderSql(provider.key(), provider.value());
}

QVariant RemoteDLookup(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria)
{
    return data.admin().DLookup(table, field, criteria);
}

QVariant RemoteGetNextID(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria)
{
    return data.admin().Get_Next_ID(table, field, criteria);
}

// The not-a-step case inserts the trimmed name of the status the caller read, in the interface's
// language. A code outside these three gives an empty text, and callers fall back to the server's
// own message.
QString OrderMoveRefusalText(ScreenLookups &lookups, int code, int fromStatus)
{
    switch (code) {
    case OrderMovedErrorCode:
        return BiDiText(QStringLiteral("Another user has moved the order; it is shown again."),
                        QStringLiteral("تم تغيير حالة الطلب من مستخدم آخر، وسيتم عرض الطلب من جديد."));
    case OrderMoveNotAStepErrorCode:
        return BiDiText(QStringLiteral("The order is at the status \"%1\", from which this step cannot be taken."),
                        QStringLiteral("الطلب في حالة \"%1\"، ولا يمكن تنفيذ هذه الخطوة منها."))
            .arg(StoredStatusName(lookups, fromStatus, InterfaceIsArabic()).trimmed());
    case OrderMoveNoRightErrorCode:
        return NoPermissionRefusal().shown();
    default:
        return {};
    }
}

namespace {

// How a call that moves or saves an order ended, its refusal shown.
OrderMove MoveOutcome(ClientRemoteData &data, bool done, int fromStatus)
{
    // Success announces the change through OrderChanges. On a refusal, a RemoteLookups over the
    // same connection lets the refusal text name fromStatus. Only OrderMovedErrorCode yields
    // Elsewhere; every other code, including unknown ones, yields Refused after its text is shown.
    if (done) {
        OrderChanges::announce();
        return OrderMove::Done;
    }
    const int code = data.admin().ErrorMessageCode();
    RemoteLookups lookups(data);
    const QString refusal = OrderMoveRefusalText(lookups, code, fromStatus);
    ShowError(refusal.isEmpty() ? data.admin().ErrorMessage() : refusal);
    return code == OrderMovedErrorCode ? OrderMove::Elsewhere : OrderMove::Refused;
}

} // namespace

OrderMove RemoteOrderStep(ClientRemoteData &data, int fromStatus, const OrderStepCall &step)
{
    // The step receives the session's admin and the current user's id; whatever bool it answers
    // decides the outcome.
    return MoveOutcome(data, step(data.admin(), CurrentUser().User_id), fromStatus);
}

namespace {

// Shows the server's error text only on failure and passes the flag through unchanged, so callers
// can return it directly.
bool ShownUnless(ClientRemoteData &data, bool done)
{
    if (!done)
        ShowError(data.admin().ErrorMessage());
    return done;
}

} // namespace

int RemoteSaveReception(ClientRemoteData &data, const ReceptionRow &reception)
{
    QList<QStringList> steps;
    for (const OrderStepRow &step : reception.steps)
        steps.append({QString::number(step.transType), QString::number(step.time), QString::number(step.date)});
    const int orderId = data.admin().SaveReception(reception.orderId, reception.returnOrder, reception.centre,
                                                   reception.doctor, reception.receivedId, reception.returnType,
                                                   reception.driver, JoinListArgument(steps), CurrentUser().User_id);
    // A nonzero order number is success; the number, or 0, goes back to the caller either way.
    ShownUnless(data, orderId != 0);
    return orderId;
}

bool RemoteSavePatientWorkOrder(ClientRemoteData &data, const PatientWorkOrderRow &row)
{
    QList<QStringList> types;
    for (const int type : row.labTestTypes)
        types.append({QString::number(type)});
    const PatientOrder &patient = row.patient;
    return ShownUnless(data, data.admin().SavePatientWorkOrder(row.orderId, patient.nameA, patient.nameE, patient.phone,
                                                               patient.genderId, patient.age, patient.deliveryDate,
                                                               patient.applicableTest, patient.applicableDate,
                                                               patient.colorTest, patient.colorDate, patient.labTest,
                                                               JoinListArgument(types), row.testTime, row.testDate,
                                                               CurrentUser().User_id));
}

// Each pair becomes a two-item list of the column name and its number in decimal; for example, a
// column with the value 3 becomes that column's name and "3".
QString ToothValuesText(const ToothSave &tooth)
{
    QList<QStringList> values;
    for (const auto &[column, value] : tooth.values)
        values.append({column, QString::number(value)});
    return JoinListArgument(values);
}

OrderMove RemoteSavePreparation(ClientRemoteData &data, const PreparationRow &row)
{
    const bool saved = data.admin().SavePreparation(row.orderId, row.loaded, row.tooth.tooth, ToothValuesText(row.tooth),
                                                    row.tooth.remarks, row.dentalStatus, row.gumCount,
                                                    row.shoulderCount, row.goldWeight, row.emaxType, row.remarks,
                                                    CurrentUser().User_id);
    // The status the window loaded is the one a refusal names, and the one MoveOutcome reports.
    return MoveOutcome(data, saved, row.loaded.status);
}

bool RemoteSavePatientPhoto(ClientRemoteData &data, int orderId, int photo, const QString &name)
{
    return ShownUnless(data, data.admin().SavePatientPhoto(orderId, photo, name, CurrentUser().User_id));
}

// Missing and HasVouchers return without showing anything, leaving their wording to the caller;
// only the other codes show the server's text.
OrderDeletion RemoteDeleteOrder(ClientRemoteData &data, int orderId)
{
    if (data.admin().DeleteOrder(orderId, CurrentUser().User_id)) {
        OrderChanges::announce();
        return OrderDeletion::Done;
    }
    switch (data.admin().ErrorMessageCode()) {
    case OrderMissingErrorCode:
        return OrderDeletion::Missing;
    case OrderHasVouchersErrorCode:
        return OrderDeletion::HasVouchers;
    default:
        ShowError(data.admin().ErrorMessage());
        return OrderDeletion::Refused;
    }
}

namespace {

// The failure of a voucher's save or deletion, in both languages as the server words it; the cash
// check's refusal, which the server names by a code, in the interface's language. Nothing is
// shown when no failure was kept.
void ShowVoucherFailure(ClientRemoteData &data)
{
    // An empty CashRefusalText means the code is not a cash-check refusal, so the server's message
    // is used. When that is empty too, nothing is shown.
    const QString cashRefusal = CashRefusalText(data.admin().ErrorMessageCode());
    const QString text = cashRefusal.isEmpty() ? data.admin().ErrorMessage() : cashRefusal;
    if (!text.isEmpty())
        ShowError(text);
}

} // namespace

int RemoteSaveVoucher(ClientRemoteData &data, const VoucherRow &voucher)
{
    const int id =
        data.admin().SaveVoucher(voucher.type, voucher.id, voucher.date, voucher.time, voucher.centre, voucher.order,
                                 voucher.debits, voucher.credits, voucher.payMethod, voucher.checkId, voucher.checkDate,
                                 voucher.checkBank, voucher.cardType, voucher.remarks, CurrentUser().User_id);
    if (id == 0)
        ShowVoucherFailure(data);
    return id;
}

bool RemoteDeleteVoucher(ClientRemoteData &data, int type, int id)
{
    const bool deleted = data.admin().DeleteVoucher(type, id, false);
    if (!deleted)
        ShowVoucherFailure(data);
    return deleted;
}

int RemoteSaveStockDocument(ClientRemoteData &data, int type, int id, int date, const QString &remarks,
                            const QList<StockLineRow> &lines)
{
    // The lines travel as "material:quantity" items.
    QList<QStringList> items;
    for (const StockLineRow &line : lines)
        items.append({QString::number(line.material), line.quantity.toString()});
    const int saved =
        data.admin().SaveStockDocument(type, id, date, remarks, JoinListArgument(items), CurrentUser().User_id);
    if (saved == 0)
        ShowError(data.admin().ErrorMessage());
    return saved;
}

bool RemoteDeleteStockDocument(ClientRemoteData &data, int type, int id)
{
    const bool deleted = data.admin().DeleteStockDocument(type, id);
    if (!deleted)
        ShowError(data.admin().ErrorMessage());
    return deleted;
}

int RemoteDCount(ClientRemoteData &data, const QString &table, const QString &criteria)
{
    return data.admin().DCount(table, criteria);
}

Money RemoteDSum(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria)
{
    return data.admin().DSum(table, field, criteria);
}

bool RemoteExec(ClientRemoteData &data, const QString &statements)
{
    const bool done = data.admin().Exec(statements);
    if (!done)
        ShowError(data.admin().ErrorMessage());
    return done;
}

// Each of these lookups forwards to the free routine with the ClientRemoteData this object was
// built on.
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

// The dataset is closed before its provider changes. The server gets, and the client remembers,
// the SQL before the open, so the open reads the new query. A refused SQL throws before the open
// and leaves the dataset closed.
void OpenRemoteDataSetOrThrow(ClientRemoteData &data, std::unique_ptr<DataSet> &dataset, const QString &providerName,
                              const QString &sql)
{
    if (!dataset)
        dataset = std::make_unique<DataSet>();
    dataset->close();
    dataset->setProvider(&data.provider());
    dataset->setProviderName(providerName);
    data.setProviderSql(providerName, sql);
    dataset->open();
}

// SilentAbort passes on unchanged. Any other std::exception is shown with the "Error: " prefix,
// and the dataset stays closed because every failing step comes after the close.
void OpenRemoteDataSet(ClientRemoteData &data, std::unique_ptr<DataSet> &dataset, const QString &providerName,
                       const QString &sql, const QString &)
{
    try {
        OpenRemoteDataSetOrThrow(data, dataset, providerName, sql);
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Error: ") + ShownText(error));
    }
}

// Pending changes are applied before the server re-reads the provider, so the fresh rows include
// them.
bool RefreshRemoteDataSet(ClientRemoteData &data, DataSet &dataset, const QString &providerName)
{
    try {
        dataset.applyUpdates(0);
        if (!data.admin().RefreshProvider(providerName))
            throw AppError(data.admin().ErrorMessage());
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

// The three fills differ only in the control's type; each goes through FillDropList on its
// LookupComboBase.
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

