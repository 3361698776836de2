#pragma once

#include "client/core/ListSql.h"
#include "client/core/PatientOrder.h"
#include "client/core/RemoteDataProvider.h"
#include "client/core/ScreenLookups.h"
#include "client/core/ServerMethodProxies.h"
#include "platform/core/Money.h"
#include "platform/dataset/DataSet.h"
#include "platform/remote/RemoteValue.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class LookupComboBase;
class RemoteConnection;
class Tx11FixedDropList;
class Tx11dbFixedDropList;
class Tx60LookupCombo;

// The session's connection and the provider of its remote datasets, shared by the routines below.
class ClientRemoteData
{
public:
    explicit ClientRemoteData(RemoteConnection &connection)
        : m_connection(connection), m_admin(connection), m_provider(m_admin)
    {
    }

    RemoteConnection &connection() const { return m_connection; }
    RemoteDataProvider &provider() { return m_provider; }
    // The session's TMethodAdmin; errors of the server reach the caller as exceptions.
    TMethodAdminClient &admin() { return m_admin; }

    // Gives the server's provider of that name the SQL, creating the provider when missing;
    // AppError with the server's text when it refuses.
    void setProviderSql(const QString &providerName, const QString &sql);
    // On a new server session after a lost connection: gives every provider the SQL it last
    // had, so that datasets opened before can send their changes and be read again.
    void restoreProviders();

private:
    RemoteConnection &m_connection;
    TMethodAdminClient m_admin;
    RemoteDataProvider m_provider;
    QHash<QString, QString> m_providerSql;
};

// Single values from the server; nothing is caught. The criteria is the inside of a WHERE
// clause; the server adds the word.
QVariant RemoteDLookup(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria);
// The criteria travels as letter pairs only: give it ASCII text.
QVariant RemoteGetNextID(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria);
// How a move of an order ended.
enum class OrderMove {
    Done,
    Elsewhere, // the order had left the status the caller read; nothing changed
    Refused,   // the server's error text was shown; nothing changed
};
// A refused move's reason, by the server's ErrorMessageCode, in the staff's words and the
// interface's language (for OrderMovedErrorCode, on every screen, that another user has moved the
// order and it is shown again); empty for a code that names no such reason.
QString OrderMoveRefusalText(ScreenLookups &lookups, int code, int fromStatus);
// Sends one step of an order's screen (a call of the proxy that answers whether it was taken),
// with the current user as the acting one: one call and one transaction on the server, taken
// only while the order is still in the state its window loaded. A refusal's text is shown,
// that of an order moved meanwhile too (Elsewhere: the window shows the order again).
using OrderStepCall = std::function<bool(TMethodAdminClient &admin, int userId)>;
OrderMove RemoteOrderStep(ClientRemoteData &data, int fromStatus, const OrderStepCall &step);
// The screens' saves of an order. Each is one call and one transaction on the server, which
// holds their rules; it answers the order's number (reception) or true, else 0 or false after
// showing the server's error text (nothing written then). The current user acts.
// A step of an order as the screen stamped it: its Order_details type, time hhmm, date yyyymmdd.
struct OrderStepRow {
    int transType = 0;
    int time = 0;
    int date = 0;
};
// A reception: the order (0: a new one, numbered by the server), its choices (received number as
// stored) and the registration stamp with every step marked on the screen.
struct ReceptionRow {
    int orderId = 0;
    bool returnOrder = false;
    int centre = 0;
    int doctor = 0;
    QString receivedId;
    int returnType = 0;
    int driver = 0;
    QList<OrderStepRow> steps;
};
int RemoteSaveReception(ClientRemoteData &data, const ReceptionRow &reception);
// The patient work order: the order's patient columns and the lab test types it keeps (all at
// one time hhmm and date yyyymmdd; the order's other lab tests go).
struct PatientWorkOrderRow {
    int orderId = 0;
    PatientOrder patient;
    QList<int> labTestTypes;
    int testTime = 0;
    int testDate = 0;
};
bool RemoteSavePatientWorkOrder(ClientRemoteData &data, const PatientWorkOrderRow &row);
// A tooth as the work orders save it (tooth 0: none): its Work_Order numbers by column and its
// remarks.
struct ToothSave {
    int tooth = 0;
    QList<std::pair<QString, int>> values;
    QString remarks;
};
// The tooth's values as the saves send them.
QString ToothValuesText(const ToothSave &tooth);
// The preparation work order: a tooth and the order's entries (empty remarks keep the order's),
// from the state the window loaded. With a tooth the order goes to its approval (status 5, with
// its history row). It ends as a step does (RemoteOrderStep), its refusal shown.
struct PreparationRow {
    int orderId = 0;
    OrderSteps::OrderState loaded;
    ToothSave tooth;
    int dentalStatus = 0;
    Money gumCount, shoulderCount, goldWeight;
    QString emaxType;
    QString remarks;
};
OrderMove RemoteSavePreparation(ClientRemoteData &data, const PreparationRow &row);
// Patient photo 1 to 3 of the order: the name it stores (empty: none).
bool RemoteSavePatientPhoto(ClientRemoteData &data, int orderId, int photo, const QString &name);
// How a deletion of an order ended; nothing changed unless it is Done.
enum class OrderDeletion {
    Done,
    Missing,     // no such order (any more)
    HasVouchers, // the order has vouchers that are not deleted
    Refused,     // the server's error text was shown
};
// Deletes the order with every row of its own in one step on the server, as the current user.
OrderDeletion RemoteDeleteOrder(ClientRemoteData &data, int orderId);
// A voucher as the voucher screens save it: collect vouchers (type 0) and deposits (3) carry their
// amount in credits, outlays (1) and draws (4) in debits; pay methods 0 cash, 1 cheque, 2 card.
struct VoucherRow {
    int type = 0;
    int id = 0; // 0: a new voucher
    int date = 0;
    int time = 0;
    int centre = 0;
    int order = 0;
    Money debits, credits;
    int payMethod = 0;
    QString checkId;
    int checkDate = 0;
    QString checkBank;
    int cardType = 0;
    QString remarks;
};
// Stores the voucher, takes back the stored row's ledger postings, books the new ones and rewrites
// the order's paid total (Orders.Credits, from the order's cash vouchers of types 0 and 1) in one
// step on the server, after the cash check of the voucher's user on its day and every later day.
// A new voucher is numbered within its type and belongs to the current user. Answers the voucher's
// number, or 0 after showing the server's error text, a refusal of the cash check in the interface's
// language (nothing changed then).
int RemoteSaveVoucher(ClientRemoteData &data, const VoucherRow &voucher);
// Marks the voucher deleted, its postings taken back from the ledgers, in one step on the server
// (the client has asked the user first). False when nothing was deleted: a voucher deleted
// already, or a failure whose text is shown, a refusal of the cash check in the interface's
// language.
bool RemoteDeleteVoucher(ClientRemoteData &data, int type, int id);
// A stock document's line: a primary material and its quantity; the server gives it the
// material's unit.
struct StockLineRow {
    int material = 0;
    Money quantity;
};
// Stores a stock document (type 1 in, 2 out; id 0 a new one, numbered within its type and
// belonging to the current user) and replaces its lines, in one step on the server that refuses
// a change taking a material's stock below zero. Answers the document's number, or 0 after
// showing the server's error text (nothing changed then).
int RemoteSaveStockDocument(ClientRemoteData &data, int type, int id, int date, const QString &remarks,
                            const QList<StockLineRow> &lines);
// Deletes the document with its lines in one step; false after showing the server's refusal.
bool RemoteDeleteStockDocument(ClientRemoteData &data, int type, int id);
int RemoteDCount(ClientRemoteData &data, const QString &table, const QString &criteria);
Money RemoteDSum(ClientRemoteData &data, const QString &table, const QString &field, const QString &criteria);
// Runs the ';'-separated statements; on false shows the server's error text.
bool RemoteExec(ClientRemoteData &data, const QString &statements);

// The screen rules' lookups, answered by the server through the routines above.
class RemoteLookups : public ScreenLookups
{
public:
    explicit RemoteLookups(ClientRemoteData &data) : m_data(data) {}

    int DCount(const QString &table, const QString &criteria) override;
    QVariant DLookup(const QString &table, const QString &field, const QString &criteria) override;
    QVariant GetNextID(const QString &table, const QString &field, const QString &criteria) override;
    Money DSum(const QString &table, const QString &field, const QString &criteria) override;

private:
    ClientRemoteData &m_data;
};

// Gives the provider of that name the SQL and opens the dataset on its rows; a dataset is made
// for an empty pointer and then belongs to the caller. A failure shows "Error: " and its text
// and leaves the dataset closed. The criteria is not sent: callers put it into the SQL.
void OpenRemoteDataSet(ClientRemoteData &data, std::unique_ptr<DataSet> &dataset, const QString &providerName,
                       const QString &sql, const QString &criteria = {});
// The same open without a window: a failure throws, for programs that must end with it (the
// benches) rather than wait on a box.
void OpenRemoteDataSetOrThrow(ClientRemoteData &data, std::unique_ptr<DataSet> &dataset, const QString &providerName,
                              const QString &sql);
// Writes the dataset's pending changes (none may fail) and has the server read the provider
// again; true when it did. A failure shows "Error: " and its own text, throws away the pending
// changes and answers false.
bool RefreshRemoteDataSet(ClientRemoteData &data, DataSet &dataset, const QString &providerName);

// Fills the control with one item "id: name" per row of the query (the English name when the
// application runs left to right, else the Arabic one), with the ids as its values, and leaves
// nothing chosen. A failing query shows its error and leaves the control empty.
void FillLookupCombo(ClientRemoteData &data, Tx60LookupCombo &combo, const QString &sql, const QString &idField,
                     const QString &nameEField, const QString &nameAField);
void FillFixedDropList(ClientRemoteData &data, Tx11FixedDropList &list, const QString &sql, const QString &idField,
                       const QString &nameEField, const QString &nameAField);
void FillDbFixedDropList(ClientRemoteData &data, Tx11dbFixedDropList &list, const QString &sql, const QString &idField,
                         const QString &nameEField, const QString &nameAField);

