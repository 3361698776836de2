#pragma once

#include "foundation/utils/DateTime.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/RemoteErrors.h"
#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/remote/RemoteSession.h"
#include "server/providers/ProviderList.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

class Tx11AdoConnection;

namespace db {
class Connection;
}

// A voucher as a client saves it. Collect vouchers (type 0) and deposits (3) carry their amount
// in Credits, outlays (1) and draws (4) in Debits; pay methods 0 cash, 1 cheque, 2 card.
struct VoucherEntry {
    int Voucher_type = 0;
    int Voucher_id = 0;
    int Voucher_date = 0;
    int Voucher_time = 0;
    int Center_id = 0;
    int Order_id = 0;
    Money Debits;
    Money Credits;
    int Pay_method = 0;
    QString Check_id;
    int Check_date = 0;
    QString Check_bank;
    int Card_type = 0;
    QString Remarks;
};

// A stock document as a client saves it: type 1 (in) or 2 (out), id 0 for a new one, the date
// yyyymmdd (0: none) and its lines, each a primary material with its quantity. A line takes the
// material's own unit.
struct StockLine {
    int PMaterial_id = 0;
    Money Qty;
};
struct StockDocument {
    int Trans_type = 0;
    int Trans_ID = 0;
    int Trans_date = 0;
    QString Remarks;
    QList<StockLine> Lines;
};

// One step of an order as a screen stamped it: its Order_details type (1 registered, 2 driver
// called, 3 received at the laboratory, 4 received from the driver) and the server's time hhmm
// and date yyyymmdd taken when it was recorded (0 and 0 for a step recorded without a stamp).
struct OrderStepStamp {
    int TransType = 0;
    int Trans_time = 0;
    int Trans_date = 0;
};

// A reception screen's save: the order (0: a new one, numbered by the server), the choices on
// the screen and the steps it holds: the registration stamp and every step marked so far.
struct ReceptionEntry {
    int Order_id = 0;
    bool ReturnOrder = false;
    int Center_id = 0;
    int Doctor_id = 0;
    QString Received_id;
    int ReturnType_id = 0;
    int Driver_id = 0;
    QList<OrderStepStamp> Steps;
};

// The patient work order's save: the order's patient columns and the lab tests it asks for,
// all at one time and date.
struct PatientEntry {
    int Order_id = 0;
    QString Patient_name_a;
    QString Patient_name_e;
    QString Patient_Phone;
    int Gender_id = 0;
    int Patient_Age = 0;
    int Delivery_date = 0;
    bool Is_ApplicableTest = false;
    int Applicable_date = 0;
    bool Is_ColorTest = false;
    int ColorTest_date = 0;
    bool Is_labTest = false;
    QList<int> LabTestTypes;
    int Test_time = 0;
    int Test_date = 0;
};

// The preparation work order's save: a tooth's Work_Order values by column (Tooth_id 0: none,
// the order's entries alone) and the order's entries; empty remarks keep the order's.
struct PreparationEntry {
    int Order_id = 0;
    int Tooth_id = 0;
    QList<std::pair<QString, int>> ToothValues;
    QString ToothRemarks;
    int Dental_StatusId = 0;
    double GumCount = 0;
    double ShoulderCount = 0;
    double GoldWeight = 0;
    QString EmaxType;
    QString Remarks;
};

// A refusal that a method which answers through ErrorMessage also names by ErrorMessageCode.
class CodedRefusal : public AppError
{
public:
    CodedRefusal(int code, const QString &text) : AppError(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// The session's generic table methods, server time and error texts. Text arguments arrive
// in their wire forms and each method decodes its own: L (letter pairs), UL (ANSI text,
// URL-encoded, then letter pairs) or P (plain). Table, field and criteria texts come from
// the client and run under the client policy of the database.
class TMethodAdmin : public RemoteObject
{
public:
    using Clock = std::function<QDateTime()>;

    explicit TMethodAdmin(Tx11AdoConnection &connection, Clock clock = [] { return QDateTime::currentDateTime(); });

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
    // first failing one, whose text becomes ErrorMessage.
    bool Exec(const QString &Ps);
    // (L, L, UL, UL): in one immediate transaction, takes the next key of the field over the rows
    // matching the criteria (as Get_Next_ID; blank criteria: the whole table) and runs the one
    // INSERT statement with that key bound to ?1. Answers the key, or 0 after a failure, whose
    // text becomes ErrorMessage; nothing is written then. Both texts run under the client policy.
    int InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                         const QString &Statement);
    // (L, UL): false when the delete fails; the failure text is not kept.
    bool DeleteRecord(const QString &TableName, const QString &Criteria);

    // The session's providers. Each answers true on success and false after a failure, whose
    // text becomes ErrorMessage.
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
    // the number of pages.
    int GetProviderPages(const QString &pProviderName, const PacketPageSink &sink);
    // (P): writes the changes to the provider's table. A refused change also becomes ErrorMessage
    // and ErrorMessageCode.
    ApplyResult ApplyProviderUpdates(const QString &pProviderName, const Delta &delta, int maxErrors);

    // A call refused for want of a right: its text becomes ErrorMessage, and ErrorMessageCode
    // NoPermissionErrorCode.
    void RefuseCall(const QString &text)
    {
        ErrorMsg = text;
        ErrorCode = NoPermissionErrorCode;
    }

    QString ErrorMessage() const { return ErrorMsg; }
    int ErrorMessageCode() const { return ErrorCode; }
    QString GetVersion() const { return QString::fromLatin1(ProgramVersion); }

    // One reading of the server's clock: the date yyyymmdd and the time hhmm (hhmmss for the S form).
    void GetServerDateAndTime(int &ADate, int &ATime) const;
    void GetServerDateAndTimeS(int &ADate, int &ATime) const;
    // The database lives on this machine, so its clock is the server's.
    DateTime GetCurrentSQLServerDateTime() const;

    // Order workflow (OrderWorkflow.cpp). Statuses below 6 are reception and job-order approval,
    // even codes the production stages, 22 to 25 delivery. The writers bind every value and run
    // their next key and write in one immediate transaction; a refused write throws.
    int GetNextOrderStatus(int OrderID);
    int GetPrevOrderStatus(int OrderID);
    void InsertOrderHistory(int OrderID, int StatusID, const QString &Remarks, int PUserID);
    // (P, P, UL, P, P, P): moves an order that is still at FromStatus. In one immediate
    // transaction it checks the order's status, runs the ';'-separated statements under the
    // client policy and, for a HistoryStatus above 0, appends the history row as
    // InsertOrderHistory does. False after a refusal, with nothing changed and the reason in
    // ErrorMessage; ErrorMessageCode is OrderMovedErrorCode when the order was elsewhere.
    bool MoveOrder(int OrderID, int FromStatus, const QString &Statements, int HistoryStatus, const QString &Remarks,
                   int PUserID);
    // Deletes the order with every row that belongs to it (its teeth, steps, history, lab tests
    // and technicians' history) in one immediate transaction, all or nothing. Refused, with the
    // reason in ErrorMessage and nothing changed, for a missing order (OrderMissingErrorCode) and
    // while the order has vouchers that are not deleted (OrderHasVouchersErrorCode): they are
    // taken back in the cash book first. Its deleted vouchers stay there as the cash book's record.
    bool DeleteOrder(int OrderID, int PUserID);
    // The screens' saves of an order (OrderSaves.cpp), each in one immediate transaction, all or
    // nothing; false (0) after a refusal, with the reason in ErrorMessage and nothing changed.
    // Reception: a new order is inserted at status 1 under the next number with its registration
    // step; a stored one is left alone once received from the driver, else its centre, doctor
    // and received number are updated; then the reception at the laboratory (or else the driver
    // call) and the reception from the driver, each with its step row (the return order's
    // laboratory reception has none), its status and, for a new order's screen, its history row.
    // Answers the order's number.
    int SaveReception(const ReceptionEntry &Entry, int PUserID);
    // Writes the patient's columns, keeps the order's lab tests of the listed types (none unless
    // Is_labTest) stamped with the test's time and date, and deletes its others.
    bool SavePatientWorkOrder(const PatientEntry &Entry, int PUserID);
    // Writes the order's entries; with a tooth also its Work_Order row (a new row stamped with the
    // user), and sends the order to its approval: status 5 with its history row.
    bool SavePreparation(const PreparationEntry &Entry, int PUserID);
    void InsertOrderDetail(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id, int PUserID);
    void InsertOrderDetail2(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id, int PUserID);
    void InsertLabTestDetail(int LabTestType, int Order_id, int Test_time, int Test_date, int PUserID);
    // 0 and 0 when the order never had a transition of that type.
    void GetTransDateTime(int OrderID, int TransType, int &TransTime, int &TransDate);

    // Order costs and tooth data (OrderCosts.cpp); read only. A NULL where an integer is read throws.
    Money CalcMaterialsCosts(int OrderID);
    Money CalcEarlyDeliveryCost(int OrderID);
    Money CalcLabTestCosts(int OrderID);
    bool ExistToothDisLocated(int OrderID);
    void GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB);
    void GetToothColors(int OrderID, int ToothID, std::array<int, 9> &colors);

    // Monthly ledgers (Ledgers.cpp). A posting adds the movement to its month's row, carries it
    // into every later row and, for a centre, copies the latest closing balance to Centers, all
    // in one transaction (a savepoint inside the caller's); false after a failure, which is
    // logged and leaves nothing changed.
    bool UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits);
    bool UpdateCashLedger(int Voucher_date, Money Debits, Money Credits);
    // Debits minus credits now (year and month 0) or at the end of the month; 0 after a failure
    // or when only one of year and month is given.
    Money CustBalance(int Center_id, int Year_id, int Month_id);
    QString CustBalanceStr(int Center_id, int Year_id, int Month_id);
    // The closing balance of the cash box's latest month; 0 for an empty ledger.
    Money CashAmount();
    void RecalcustLedger();

    // Cash (Cash.cpp): the vouchers paid in cash and not deleted; collect vouchers (type 0) and
    // deposits (3) bring their credits in, outlays (1) and draws (4) take their debits out.
    // A user id of 0 or below reads the whole box. A failing read throws.
    Money UserCashAmount(int vUser_ID, int ADate);
    Money PreviousCashAmount(int ADate, int vUser_ID);
    // The cash of every other user's vouchers of the day; 0 for no user.
    Money DayCashAmountForOthers(int vUser_ID, int ADate);
    // Whether replacing the voucher's old value at the old date (0 for a new voucher) by the new
    // value at the new date (0 for a deletion) keeps the cash at or above zero on that day and
    // every later one. A refusal answers false, or throws its text when AllowRaiseError is set.
    bool ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate, Money OldValue,
                            int VoucherType, bool AllowRaiseError);
    // Marks the voucher deleted after checking the cash and reversing its postings in both
    // ledgers, all in one transaction. False for an invalid key, a voucher already deleted or a
    // refused posting (nothing changed then); throws for a missing voucher and a cash refusal,
    // which ErrorMessageCode then names as SaveVoucher's does.
    bool DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm);
    // Stores a voucher (Voucher_id 0: a new one, numbered within its type and belonging to the
    // acting user) in one transaction: the cash check of the voucher's user from the stored
    // amount to the new one, the stored row's postings taken back, the row written, the new
    // postings booked and, for a collect or outlay voucher, the paid total of its order
    // (Orders.Credits) rewritten from the order's cash vouchers. Answers the voucher's number, or
    // 0 with the reason in ErrorMessage and nothing changed; a refusal of the cash check is also
    // named by ErrorMessageCode (CashBelowZeroCode, CashBelowZeroLaterCode).
    int SaveVoucher(const VoucherEntry &Voucher, int PUserID);

    // Stock documents (StockDocuments.cpp). Both write in one immediate transaction and refuse,
    // with the reason in ErrorMessage and nothing changed, a change that takes the stock of a
    // touched material below zero (where it was not already lower).
    // Stores the header and replaces its lines (numbered from 1); a new document is numbered
    // within its type and belongs to the acting user. A document without a date (0) is dated
    // today by the server's clock, so that the period reports count it. Answers the document's
    // number, or 0.
    int SaveStockDocument(const StockDocument &Document, int PUserID);
    // Deletes the document with its lines; false after a refusal or for a missing document.
    bool DeleteStockDocument(int Trans_type, int Trans_ID);

    // Document store (DocumentStore.cpp). Stored files carry names of 32 hexadecimal digits in
    // the storage folder (Settings row 2); no other name reaches the file system.
    using DocumentProgress = std::function<void(int)>;
    // The stored name of the uploaded bytes; empty on failure, with the text in ErrorMessage.
    // Uploads are bounded per file and per user's uploads that no row names yet
    // (DocumentClaims.h).
    QString DocCheckIn(const QByteArray &pFileData, const DocumentProgress &pCallBack);
    // (L): the same, only with the pass phrase of the server's ini.
    QString DocCheckIn_2(const QString &pTableName, const QByteArray &pFileData, const DocumentProgress &pCallBack);
    // (UL, UL, UL, P): as DocCopyOutForPreview_2 when a row of the table (a table's name,
    // nothing else) that matches the criteria names the document in the field.
    std::optional<QByteArray> DocCopyOutForPreview(int pUser_ID, const QString &pTableName, const QString &pFieldName,
                                                   const QString &FCRI, const QString &CheckPath, int &FIndex);
    // (P): the stored file's bytes and its entry in the download list; none for an empty,
    // foreign or missing name.
    std::optional<QByteArray> DocCopyOutForPreview_2(int pUser_ID, const QString &CheckPath, int &FIndex);
    // (UL, UL, UL, UL): deletes the matching rows of the table (a table's name, nothing else),
    // then the stored files that they name in the field and no remaining row of any table names,
    // and reads the provider's open datasets again. False, deleting no file, when the rows stay
    // or lack the field.
    bool DocDelete(const QString &pTableName, const QString &pFieldName, const QString &FCRI, const QString &ProvName);
    // Clears an entry of the download list; false with an error text for an index outside it.
    bool FreeFileList(int Index);

    struct TFileList {
        bool FileN = false;
        int User_Id = -1;
        int Doc_Id = 0;
    };
    const std::vector<TFileList> &fileList() const { return FList; }

private:
    QString storeDocument(const QByteArray &data, const DocumentProgress &progress);
    std::optional<QByteArray> openStoredDocument(int userId, const QString &name, int &index);

    // The next history row of the order, stamped with the server's date and time, inside the
    // caller's transaction.
    void appendOrderHistory(db::Connection &connection, int OrderID, int StatusID, const QString &Remarks, int PUserID);
    // Inserts the order's row of the step, or rewrites the one it has, inside the caller's
    // transaction.
    void saveOrderDetail(db::Connection &connection, const QString &driverColumn, int TransType, int Order_id,
                         int Trans_time, int Trans_date, int Driver_id, int PUserID);
    // Runs the save in one immediate transaction: false after a failure, with its text in
    // ErrorMsg and nothing changed.
    template <class Save>
    bool saveWhole(Save save);
    void writeOrderDetail(const QString &driverColumn, int TransType, int Order_id, int Trans_time, int Trans_date,
                          int Driver_id, int PUserID);
    // Throws the connection's failure text when a lookup did not reach the data.
    void failUnlessRead(bool ok) const;
    // Runs a provider-control step: true, or false with the failure's text in ErrorMsg.
    template <class Step>
    bool controlProvider(Step step);

    Tx11AdoConnection &Conn;
    Clock m_clock;
    QString ErrorMsg;
    int ErrorCode = 0;
    Tx11ProviderList Provs;
    std::vector<TFileList> FList;
};

// The largest upload the document store accepts.
inline constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;

// Removes the stored documents that no row has named for a day.
void SweepStoredDocuments(Tx11AdoConnection &connection);

// 32 upper-case hexadecimal digits: a new GUID's bytes in the order the GUID record keeps them.
QString NewDocumentFileName();
// Whether the text is a stored document name (32 characters 0-9/A-F).
bool IsDocumentFileName(const QString &name);
// Writes the stream to a new file in blocks of 16384 bytes, reporting each block's count after
// the first and a final 0. False after a failure, which is logged; the partial file is removed.
bool CopyStreamToFile(QIODevice &Stream, const QString &FileName, const std::function<void(int)> &Callback);

// The database's version record (Settings row 1, ProgramVersion when missing); empty on any failure.
void ReadDatabaseVersion(Tx11AdoConnection &connection, QString &Version);

// The amount's magnitude as number text with "Debitor" (positive) or "Creditor" (negative),
// in Arabic when the application reads right-to-left; empty for 0.
QString BalanceLabel(Money Amount);

class ServerMethodTable;

// Offers TMethodAdmin and its methods; each session gets its own instance.
void AddMethodAdminMethods(ServerMethodTable &table);
