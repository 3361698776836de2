#pragma once

#include "foundation/utils/DateTime.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "foundation/vocabulary/Version.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteSession.h"
#include "server/providers/ProviderList.h"
#include "server/remote/BooksService.h"
#include "server/remote/DocumentService.h"
#include "server/remote/OrderService.h"
#include "server/remote/RemoteError.h"
#include "server/remote/SessionStateBudget.h"
#include "server/remote/StockService.h"
#include "server/security/MethodNeed.h"

#include <QString>

#include <array>
#include <exception>
#include <optional>
#include <vector>

class Tx11AdoConnection;

// The session's remote face: the generic table methods, the providers, the server's time and
// the session's error text, and each area's methods handed to its service (OrderService,
// BooksService, StockService, DocumentService), which throws. Text arguments arrive in their
// wire forms and each method decodes its own: L (letter pairs), UL (ANSI text, URL-encoded,
// then letter pairs) or P (plain). Table, field and criteria texts come from the client and
// run under the client policy of the database.
//
// A method either lets a failure travel to the client as the call's error, or answers a failure
// value (false, 0, an empty text, none) and keeps the failure in ErrorMsg (and, for a
// RemoteError, its code in ErrorCode), which ErrorMessage and ErrorMessageCode answer. Some
// methods first empty the error, as each says.
class TMethodAdmin : public RemoteObject, public RefusalKeeper
{
public:
    using Clock = ServerClock;
    using DocumentProgress = DocumentService::Progress;
    using TFileList = DocumentService::TFileList;

    explicit TMethodAdmin(Tx11AdoConnection &connection, Clock clock = [] { return QDateTime::currentDateTime(); });

    // The session whose user the state of this instance counts for (SessionStateBudget): its
    // providers and its list of documents handed out. Without one it counts for no user (0).
    void setSession(const RemoteSession &session) { m_session = &session; }

    // (L, L, L): the largest key plus one; 1 on an empty table. Throws for a missing table or
    // column and for a key that is no integer.
    int Get_Next_ID(const QString &TableName, const QString &FieldName, const QString &Criteria);
    // (L, L, UL): the first value as text; "0" for no row or NULL. A failing statement throws.
    QString DLookup(const QString &TableName, const QString &FieldName, const QString &Criteria);
    QString DMax(const QString &TableName, const QString &FieldName, const QString &Criteria);
    // (L, UL)
    int DCount(const QString &TableName, const QString &Criteria);
    // (L, L, UL): rounded to four decimals; 0 for no rows.
    Money DSum(const QString &TableName, const QString &FieldName, const QString &Criteria);
    // (UL): the statements separated by ';', in turn and without a transaction. False after the
    // first failing one, whose text is kept.
    bool Exec(const QString &Ps);
    // (L, L, UL, UL): in one immediate transaction, takes the next key of the field over the rows
    // matching the criteria (as Get_Next_ID; blank criteria: the whole table) and runs the one
    // INSERT statement with that key bound to ?1. Answers the key, or 0 after a failure, which is
    // kept; nothing is written then. Both texts run under the client policy.
    int InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                         const QString &Statement);
    // (L, UL): false when the delete fails; the failure text is not kept.
    bool DeleteRecord(const QString &TableName, const QString &Criteria);
    // The statements that Exec (UL), InsertWithNextID and DeleteRecord run from
    // their client's texts, read from the arguments as they travel.
    static QList<db::StatementText> StatementsOf(const QString &Ps);
    static QList<db::StatementText> InsertWithNextIDTexts(const QString &TableName, const QString &FieldName,
                                                          const QString &Criteria, const QString &Statement);
    static QString DeleteRecordText(const QString &TableName, const QString &Criteria);

    // The session's providers. Each empties the error text, then answers true on success and
    // false after a failure, which is kept. A change that would take the session's state past a
    // bound of SessionStateBudget is such a failure, and leaves the providers as they were.
    // (L, UL, UL): creates the provider when missing and sets its SQL with the criteria added.
    bool SetProviderSQLEncr(const QString &pProviderName, const QString &pSQL, const QString &CRI);
    // (P, P, P): an existing provider's SQL and, when given, its ';'-separated parameter values.
    bool SetProviderSQL(const QString &pProviderName, const QString &pSQL, const QString &pParams);
    // (P, P)
    bool SetProviderParams(const QString &pProviderName, const QString &pParams);
    // (L): reads the open providers of that name again.
    bool RefreshProvider(const QString &pProviderName);
    // (P)
    bool CloseProvider(const QString &pProviderName);

    // (P): opens the provider and answers its rows. Throws for an unknown provider or failing SQL.
    DataPacket GetProviderData(const QString &pProviderName);
    // (P): the same rows as binary pages, each handed to the sink as soon as it is full; answers
    // the number of pages. The pages that wait for a slow client on disk count against the
    // server's SpillBudget, for the user (the session's).
    int GetProviderPages(const QString &pProviderName, const PacketPageSink &sink, int user = 0);
    // (P): writes the changes to the provider's table. A refused change is also kept with its code.
    ApplyResult ApplyProviderUpdates(const QString &pProviderName, const Delta &delta, int maxErrors);

    // A call refused for want of a right: kept with NoPermissionErrorCode.
    void RefuseCall(const QString &text) override { keep(RemoteError(NoPermissionErrorCode, text)); }

    QString ErrorMessage() const { return ErrorMsg; }
    int ErrorMessageCode() const { return ErrorCode; }
    QString GetVersion() const { return QString::fromLatin1(ProgramVersion); }

    // One reading of the server's clock: the date yyyymmdd and the time hhmm (hhmmss for the S form).
    void GetServerDateAndTime(int &ADate, int &ATime) const;
    void GetServerDateAndTimeS(int &ADate, int &ATime) const;
    // The database lives on this machine, so its clock is the server's.
    DateTime GetCurrentSQLServerDateTime() const;

    // Orders (OrderService). The writers that answer a failure value empty the error first;
    // DeleteOrder's refusals carry
    // OrderMissingErrorCode and OrderHasVouchersErrorCode. The others throw.
    int GetNextOrderStatus(int OrderID) { return m_orders.GetNextOrderStatus(OrderID); }
    int GetPrevOrderStatus(int OrderID) { return m_orders.GetPrevOrderStatus(OrderID); }
    void InsertOrderHistory(int OrderID, int StatusID, const QString &Remarks, int PUserID)
    {
        m_orders.InsertOrderHistory(OrderID, StatusID, Remarks, PUserID);
    }
    // The steps of the approval, laboratory-stage and delivery work orders (OrderService.h):
    // true when taken, else false with the refusal kept (OrderMovedErrorCode for an order that
    // has left the state its window loaded, a move rule's code for a step that its screen does
    // not take from the order's state).
    bool SaveApprovalEntries(const ApprovalEntry &Entry, const OrderSteps::OrderState &Loaded, const ToothEntry &Tooth,
                             int PUserID);
    bool ApproveOrder(const ApprovalStep &Step, int PUserID);
    bool HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded);
    bool DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID);
    bool SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message, int PUserID);
    bool SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks);
    bool RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks, const QString &Message,
                              int PUserID);
    bool HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded);
    bool SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded);
    bool CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID);
    bool DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID);
    bool MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded);
    bool SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID);
    bool AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id);
    bool DeleteOrder(int OrderID, int PUserID);
    // Answers the order's number, or 0.
    int SaveReception(const ReceptionEntry &Entry, int PUserID);
    bool SavePatientWorkOrder(const PatientEntry &Entry, int PUserID);
    bool SavePreparation(const PreparationEntry &Entry, const OrderSteps::OrderState &Loaded, int PUserID);
    bool SavePatientPhoto(int OrderID, int Photo, const QString &Name);
    void InsertOrderDetail(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id, int PUserID)
    {
        m_orders.InsertOrderDetail(TransType, Order_id, Trans_time, Trans_date, Driver_id, PUserID);
    }
    void InsertOrderDetail2(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id, int PUserID)
    {
        m_orders.InsertOrderDetail2(TransType, Order_id, Trans_time, Trans_date, Driver_id, PUserID);
    }
    void InsertLabTestDetail(int LabTestType, int Order_id, int Test_time, int Test_date, int PUserID)
    {
        m_orders.InsertLabTestDetail(LabTestType, Order_id, Test_time, Test_date, PUserID);
    }
    void GetTransDateTime(int OrderID, int TransType, int &TransTime, int &TransDate)
    {
        m_orders.GetTransDateTime(OrderID, TransType, TransTime, TransDate);
    }
    Money CalcMaterialsCosts(int OrderID) { return m_orders.CalcMaterialsCosts(OrderID); }
    Money CalcEarlyDeliveryCost(int OrderID) { return m_orders.CalcEarlyDeliveryCost(OrderID); }
    Money CalcLabTestCosts(int OrderID) { return m_orders.CalcLabTestCosts(OrderID); }
    bool ExistToothDisLocated(int OrderID) { return m_orders.ExistToothDisLocated(OrderID); }
    void GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB)
    {
        m_orders.GetToothPositions(ToothID, TR, TL, TT, TB);
    }
    void GetToothColors(int OrderID, int ToothID, std::array<int, 9> &colors)
    {
        m_orders.GetToothColors(OrderID, ToothID, colors);
    }

    // The books (BooksService). The writers empty the error first and answer false (SaveVoucher
    // 0) after a failure, which is kept, a cash refusal with its code. DeleteVoucher also answers
    // false, with no failure kept, for an invalid key and a voucher deleted already. A failing
    // read travels as the call's error.
    bool UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits);
    bool UpdateCashLedger(int Voucher_date, Money Debits, Money Credits);
    Money CustBalance(int Center_id, int Year_id, int Month_id)
    {
        return m_books.CustBalance(Center_id, Year_id, Month_id);
    }
    QString CustBalanceStr(int Center_id, int Year_id, int Month_id)
    {
        return m_books.CustBalanceStr(Center_id, Year_id, Month_id);
    }
    Money CashAmount() { return m_books.CashAmount(); }
    void RecalcustLedger() { m_books.RecalcustLedger(); }
    Money UserCashAmount(int vUser_ID, int ADate) { return m_books.UserCashAmount(vUser_ID, ADate); }
    Money PreviousCashAmount(int ADate, int vUser_ID) { return m_books.PreviousCashAmount(ADate, vUser_ID); }
    Money DayCashAmountForOthers(int vUser_ID, int ADate) { return m_books.DayCashAmountForOthers(vUser_ID, ADate); }
    bool ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate, Money OldValue,
                            int VoucherType, bool AllowRaiseError)
    {
        return m_books.ValidateCashLedger(UserID, NewVoucherDate, NewValue, OldVoucherDate, OldValue, VoucherType,
                                          AllowRaiseError);
    }
    bool DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm);
    // Answers the voucher's number, or 0.
    int SaveVoucher(const VoucherEntry &Voucher, int PUserID);

    // Stock documents (StockService); both empty the error first. Answers the document's
    // number, or 0.
    int SaveStockDocument(const StockDocument &Document, int PUserID);
    bool DeleteStockDocument(int Trans_type, int Trans_ID);

    // The document store (DocumentService): an empty text, none or false after a failure, which
    // is kept. A document handed out takes an entry of the session's list, counted in its state.
    QString DocCheckIn(const QByteArray &pFileData, const DocumentProgress &pCallBack);
    QString DocCheckIn_2(const QString &pTableName, const QByteArray &pFileData, const DocumentProgress &pCallBack);
    std::optional<QByteArray> DocCopyOutForPreview(int pUser_ID, const QString &pTableName, const QString &pFieldName,
                                                   const QString &FCRI, const QString &CheckPath, int &FIndex);
    std::optional<QByteArray> DocCopyOutForPreview_2(int pUser_ID, const QString &CheckPath, int &FIndex);
    bool DocDelete(const QString &pTableName, const QString &pFieldName, const QString &FCRI, const QString &ProvName);
    bool FreeFileList(int Index);
    const std::vector<TFileList> &fileList() const { return m_documents.fileList(); }

private:
    // What a method empties before it runs.
    enum class Clears { Nothing, Message, Both };

    // The one way a failure becomes the session's error: its text, and the code of a RemoteError.
    void keep(const std::exception &failure);
    // Runs a method's work that answers a failure value: the work's answer, or `failed` with the
    // failure kept.
    template <class Result, class Work>
    Result answer(Result failed, Clears clears, Work work);
    // Throws the connection's failure text when a lookup did not reach the data.
    void failUnlessRead(bool ok) const;
    // What the session keeps between its calls, and more bytes about to be kept.
    qint64 stateBytes() const;
    // Counts the state with more bytes about to be kept; throws the refusal of a bound.
    void holdState(qint64 more = 0);
    // Makes a change of the provider at the index, or of a new one of the name when the index is
    // -1, and keeps it only while the session's state stays within its bounds: else the provider
    // is as it was (a new one is not kept) and the failure is thrown.
    template <class Change>
    Tx11ProviderItem &changeProvider(int index, const QString &name, Change change);

    // Declared first, so that it goes last: its end gives the heaps' pages of the state back.
    SessionStateBudget::Account m_state;
    const RemoteSession *m_session = nullptr;
    Tx11AdoConnection &Conn;
    Clock m_clock;
    QString ErrorMsg;
    int ErrorCode = 0;
    Tx11ProviderList Provs;
    OrderService m_orders;
    BooksService m_books;
    StockService m_stock;
    DocumentService m_documents;
};

// The database's version record (Settings row 1, ProgramVersion when missing); empty on any failure.
void ReadDatabaseVersion(Tx11AdoConnection &connection, QString &Version);

class ServerMethodTable;

// Offers TMethodAdmin and its methods; each session gets its own instance.
void AddMethodAdminMethods(ServerMethodTable &table);
