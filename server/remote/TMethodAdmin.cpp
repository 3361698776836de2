/*
 * Carries the remote methods that a client session calls: lookups and raw statements on the shared
 * connection, named providers that hold a client's query and its result pages, the server's clock,
 * and thin wrappers over the order, book, stock and document services. Most wrappers run their
 * work through answer, which turns any std::exception into the method's failure value and keeps
 * its text and code in ErrorMsg and ErrorCode for the client to read afterwards. Others let
 * exceptions pass or swallow them. Names and criteria sent by the client go through
 * DecodeLetterPairs or DecodeUrlLetterPairs before use. Provider changes go through
 * changeProvider, which puts the item back if the change or the state accounting throws.
 */
#include "server/remote/TMethodAdmin.h"

#include "foundation/common/SettingIds.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/DbValues.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/providers/ProviderResolver.h"
#include "server/providers/ProviderSql.h"
#include "server/remote/RemoteError.h"

#include <cmath>
#include <limits>

namespace {

DateTime ToDateTime(const QDateTime &moment)
{
    return ComposeDateTime(moment.date(), moment.time());
}

// The next key as the method answers it: numeric keys come as a double, character keys as
// their text, which must then hold a whole number.
int KeyAsInteger(const QVariant &key)
{
    // A missing key, an invalid QVariant, reads as 0, and callers that need a key treat that as
    // failure.
    if (!key.isValid())
        return 0;
    if (key.typeId() == QMetaType::Double) {
        // Rounded to the nearest whole number and then range-checked, so 41.6 gives 42 while 3e10
        // or NaN is refused rather than overflowing the cast.
        const double value = std::round(key.toDouble());
        if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw AppError(InBothLanguages(QStringLiteral("The next key %1 is out of the range of an integer."),
                                           QStringLiteral("المفتاح التالي %1 خارج نطاق العدد الصحيح."))
                               .arg(key.toDouble()));
        return static_cast<int>(value);
    }
    bool ok = false;
    // Surrounding spaces are allowed: " 17 " gives 17, while "17.5" or "abc" is refused.
    const int value = key.toString().trimmed().toInt(&ok);
    if (!ok)
        throw AppError(InBothLanguages(QStringLiteral("The next key \"%1\" is not an integer."),
                                       QStringLiteral("المفتاح التالي \"%1\" ليس عدداً صحيحاً."))
                           .arg(key.toString()));
    return value;
}

Money MoneyFromValue(const QVariant &value)
{
    // Integer values convert exactly and doubles through fromDouble; any other type, such as text,
    // is read back from its DbValueText form.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return Money::fromInteger(value.toLongLong());
    case QMetaType::Double:
        return Money::fromDouble(value.toDouble());
    default:
        return Money::fromString(DbValueText(value));
    }
}

} // namespace

// A single clock reading fills both values, so the date and the time describe the same moment.
void ReadServerClock(const ServerClock &clock, int &date, int &time)
{
    const DateTime now = ToDateTime(clock());
    time = TimeToIntTime(now);
    date = DateToIntDate(now);
}

// The stock service shares the clock, so a document saved without a date gets the same today that
// GetServerDateAndTime reports.
TMethodAdmin::TMethodAdmin(Tx11AdoConnection &connection, Clock clock)
    : Conn(connection),
      m_clock(std::move(clock)),
      m_orders(connection, m_clock),
      m_books(connection),
      m_stock(connection, m_clock),
      m_documents(connection, Provs)
{
}

void TMethodAdmin::keep(const std::exception &failure)
{
    // A RemoteError carries its own code as well as its text. Any other failure changes only
    // ErrorMsg, so ErrorCode keeps whatever value it held before.
    if (const auto *coded = dynamic_cast<const RemoteError *>(&failure)) {
        ErrorMsg = SentText(*coded);
        ErrorCode = coded->code();
        return;
    }
    ErrorMsg = SentText(failure);
}

template <class Result, class Work>
Result TMethodAdmin::answer(Result failed, Clears clears, Work work)
{
    // Nothing keeps both the old message and the old code; Message clears only the text; Both
    // clears both, so a successful call of that kind leaves no earlier error for the client to
    // read.
    if (clears != Clears::Nothing)
        ErrorMsg.clear();
    if (clears == Clears::Both)
        ErrorCode = 0;
    try {
        // Only std::exception is caught; the failure value is returned in place of the work's
        // result, for example false or 0.
        return work();
    } catch (const std::exception &failure) {
        keep(failure);
        return failed;
    }
}

void TMethodAdmin::failUnlessRead(bool ok) const
{
    // A failed read while disconnected throws nothing, so the caller then returns whatever value
    // the connection gave.
    if (!ok && Conn.Connected())
        throw AppError(Conn.ErrorMessage());
}

int TMethodAdmin::Get_Next_ID(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    // Any exception from GetNextID or from KeyAsInteger reaches the caller, since this method does
    // not go through answer.
    return KeyAsInteger(Conn.GetNextID(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                       DecodeLetterPairs(Criteria), db::Origin::Client));
}

QString TMethodAdmin::DLookup(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    bool ok = false;
    const QVariant value = Conn.DLookup(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                        DecodeUrlLetterPairs(Criteria), db::Origin::Client, &ok);
    failUnlessRead(ok);
    return DbValueText(value);
}

QString TMethodAdmin::DMax(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    bool ok = false;
    const QVariant value = Conn.DMax(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                     DecodeUrlLetterPairs(Criteria), db::Origin::Client, &ok);
    failUnlessRead(ok);
    return DbValueText(value);
}

int TMethodAdmin::DCount(const QString &TableName, const QString &Criteria)
{
    bool ok = false;
    const int count = Conn.DCount(DecodeLetterPairs(TableName), DecodeUrlLetterPairs(Criteria), db::Origin::Client, &ok);
    failUnlessRead(ok);
    return count;
}

Money TMethodAdmin::DSum(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    bool ok = false;
    const QVariant sum = Conn.DSum(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                   DecodeUrlLetterPairs(Criteria), db::Origin::Client, &ok);
    failUnlessRead(ok);
    return MoneyFromValue(sum);
}

bool TMethodAdmin::Exec(const QString &Ps)
{
    const QString sql = DecodeUrlLetterPairs(Ps);
    // Exec does not clear ErrorMsg first, so after a failure while disconnected the message left
    // over from an earlier call remains.
    if (Conn.Exec(sql, db::Origin::Client))
        return true;
    if (Conn.Connected())
        keep(AppError(Conn.ErrorMessage()));
    return false;
}

int TMethodAdmin::InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                                   const QString &Statement)
{
    // Failures return 0 and add to the kept message without clearing the previous one, because
    // Clears::Nothing is passed.
    return answer(0, Clears::Nothing, [&] {
        const QString sql = DecodeUrlLetterPairs(Statement);
        // The test is only that the trimmed text begins with insert in any letter case; an empty
        // statement is refused as well.
        if (!sql.trimmed().startsWith(QStringLiteral("insert"), Qt::CaseInsensitive))
            throw AppError(InBothLanguages(QStringLiteral("Only an INSERT statement can take the next key: %1"),
                                           QStringLiteral("لا تأخذ المفتاح التالي إلا عبارة INSERT: %1"))
                               .arg(sql));
        const auto connection = Conn.connection();
        db::Transaction transaction(*connection);
        // The key is taken after the transaction has opened, and the insert is committed with that
        // key or nothing is committed.
        const int key = KeyAsInteger(Conn.GetNextID(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                                    DecodeUrlLetterPairs(Criteria), db::Origin::Client));
        if (key <= 0)
            throw AppError(InBothLanguages(QStringLiteral("No next key of %1 could be taken."),
                                           QStringLiteral("تعذر أخذ المفتاح التالي لـ %1."))
                               .arg(DecodeLetterPairs(FieldName)));
        // The client's text with the one value the server binds: the policy of a client's values.
        db::Statement insert = connection->prepare(sql, db::Origin::ClientValues);
        // The key is bound at ?1 only after this count is checked, so a statement with no
        // parameter or with two is refused before it runs.
        if (insert.parameterCount() != 1)
            throw AppError(InBothLanguages(QStringLiteral("The statement must hold exactly one parameter, ?1, for the "
                                                          "key: %1"),
                                           QStringLiteral("يجب أن تحمل العبارة معاملاً واحداً بالضبط، ?1، للمفتاح: %1"))
                               .arg(sql));
        insert.bind(1, key);
        insert.run();
        transaction.commit();
        return key;
    });
}

// Splits the decoded text into separate statements, each with a default origin.
QList<db::StatementText> TMethodAdmin::StatementsOf(const QString &Ps)
{
    QList<db::StatementText> texts;
    for (const QString &statement : SqlStatements(DecodeUrlLetterPairs(Ps)))
        texts.append({statement});
    return texts;
}

QList<db::StatementText> TMethodAdmin::InsertWithNextIDTexts(const QString &TableName, const QString &FieldName,
                                                             const QString &Criteria, const QString &Statement)
{
    // Two texts: the MAX query for the key, with its answer read by position, then the client's
    // insert marked as carrying client values.
    return {{Tx11AdoConnection::MaxSql(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                       DecodeUrlLetterPairs(Criteria)),
             db::Origin::Client, db::Answer::ByPosition},
            {DecodeUrlLetterPairs(Statement), db::Origin::ClientValues}};
}

QString TMethodAdmin::DeleteRecordText(const QString &TableName, const QString &Criteria)
{
    // The decoded criteria are placed after where as they stand; an empty criteria yields a
    // statement that ends in where.
    return QStringLiteral("Delete From ") + DecodeLetterPairs(TableName) + QStringLiteral(" where ")
        + DecodeUrlLetterPairs(Criteria);
}

bool TMethodAdmin::DeleteRecord(const QString &TableName, const QString &Criteria)
{
    const QString sql = DeleteRecordText(TableName, Criteria);
    // Every failure becomes false; nothing is kept in ErrorMsg, so the client gets no reason.
    try {
        Conn.connection()->prepare(sql, db::Origin::Client).run();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

qint64 TMethodAdmin::stateBytes() const
{
    // The file list is counted by its capacity rather than its size, so memory reserved but not
    // yet filled is charged too.
    return Provs.heldBytes() + qint64(m_documents.fileList().capacity() * sizeof(TFileList));
}

void TMethodAdmin::holdState(qint64 more)
{
    // The bytes are charged to the session's logged-in user, or to user 0 when there is no session
    // or no login. A refusal from hold throws into the caller.
    m_state.hold(stateBytes() + more, m_session ? m_session->loggedInUser().value_or(0) : 0);
}

template <class Change>
Tx11ProviderItem &TMethodAdmin::changeProvider(int index, const QString &name, Change change)
{
    // An index below zero adds a new item under the name, and a non-negative one edits the
    // existing item.
    Tx11ProviderItem &item = index < 0 ? Provs.Add(name) : Provs.Items(index);
    // A full copy, so that a failed change can be rolled back field by field.
    const Tx11ProviderItem before = item;
    try {
        change(item);
        // Accounting runs after the change, so that a change that grows the item is charged, and
        // an over-limit result undoes the change as well.
        holdState();
    } catch (...) {
        // A new item is removed again; RemoveLast assumes that Add appended it at the end.
        if (index < 0)
            Provs.RemoveLast();
        else
            item = before;
        throw;
    }
    return item;
}

bool TMethodAdmin::SetProviderSQLEncr(const QString &pProviderName, const QString &pSQL, const QString &CRI)
{
    return answer(false, Clears::Message, [&] {
        const QString name = DecodeLetterPairs(pProviderName);
        QString sql = DecodeUrlLetterPairs(pSQL);
        // An empty CRI leaves the SQL unchanged; otherwise its like patterns are turned into SQL
        // and appended as criteria.
        if (!CRI.isEmpty())
            sql = AppendCriteria(sql, LikePatternsToSql(DecodeUrlLetterPairs(CRI)));
        // IndexOf gives a negative index for an unknown name, so this method creates a provider
        // when none is found, unlike the methods below.
        changeProvider(Provs.IndexOf(name), name, [&](Tx11ProviderItem &item) { item.SetCommandText(sql); });
        return true;
    });
}

bool TMethodAdmin::SetProviderSQL(const QString &pProviderName, const QString &pSQL, const QString &pParams)
{
    return answer(false, Clears::Message, [&] {
        // This method looks the name up exactly as sent, without decoding, and requires that the
        // provider already exists.
        const int index = Provs.IndexOf(pProviderName);
        if (index < 0) {
            WriteTraceLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(CallerText(pProviderName)));
            throw AppError(ProviderNotFoundText(pProviderName));
        }
        Tx11ProviderItem &item = changeProvider(index, pProviderName, [&](Tx11ProviderItem &changed) {
            changed.SetCommandText(pSQL);
            if (!pParams.isEmpty())
                changed.SetParamValues(pParams);
        });
        // Pages are opened outside changeProvider, so if opening throws, the new text and params
        // stay on the item while answer reports the failure.
        if (!pParams.isEmpty())
            item.OpenPages(*Conn.connection(), {});
        return true;
    });
}

bool TMethodAdmin::SetProviderParams(const QString &pProviderName, const QString &pParams)
{
    return answer(false, Clears::Message, [&] {
        const int index = Provs.IndexOf(pProviderName);
        if (index < 0) {
            WriteTraceLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(CallerText(pProviderName)));
            throw AppError(ProviderNotFoundText(pProviderName));
        }
        // The new params are always applied and the pages opened again with an empty sink, even
        // when pParams is empty.
        changeProvider(index, pProviderName, [&](Tx11ProviderItem &item) {
            item.SetParamValues(pParams);
        }).OpenPages(*Conn.connection(), {});
        return true;
    });
}

bool TMethodAdmin::RefreshProvider(const QString &pProviderName)
{
    return answer(false, Clears::Message, [&] {
        // The name is decoded here, unlike in the methods around it.
        Provs.Refresh(*Conn.connection(), DecodeLetterPairs(pProviderName));
        return true;
    });
}

bool TMethodAdmin::CloseProvider(const QString &pProviderName)
{
    return answer(false, Clears::Message, [&] {
        const int index = Provs.IndexOf(pProviderName);
        if (index < 0) {
            WriteLogLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(CallerText(pProviderName)));
            throw AppError(ProviderNotFoundText(pProviderName));
        }
        // Closing does not go through changeProvider, so no state is held or released here.
        Provs.Items(index).Close();
        return true;
    });
}

DataPacket TMethodAdmin::GetProviderData(const QString &pProviderName)
{
    // Not wrapped in answer, so a missing provider or a failed open throws to the caller.
    return Provs.Find(pProviderName).Open(*Conn.connection());
}

int TMethodAdmin::GetProviderPages(const QString &pProviderName, const PacketPageSink &sink, int user)
{
    db::Connection &connection = *Conn.connection();
    // Opening claims a share of the server's spill budget for this user and this database path
    // before the pages are produced.
    return Provs.Find(pProviderName)
        .OpenPages(connection, sink, SpillBudget::Claim(SpillBudget::server(), user, connection.path()));
}

ApplyResult TMethodAdmin::ApplyProviderUpdates(const QString &pProviderName, const Delta &delta, int maxErrors)
{
    const Tx11ProviderItem &item = Provs.Find(pProviderName);
    const ApplyResult result = ResolveDelta(*Conn.connection(), item.CommandText(), delta, maxErrors);
    // Every error is kept in turn, so ErrorMsg and ErrorCode end holding the last one, and each
    // error is also logged with its code.
    for (const UpdateError &error : result.errors) {
        keep(RemoteError(error.code, error.message));
        WriteLogLine(QStringLiteral("Update Error:%1:%2").arg(error.code).arg(CallerText(error.message)));
    }
    return result;
}

void TMethodAdmin::GetServerDateAndTime(int &ADate, int &ATime) const
{
    ReadServerClock(m_clock, ADate, ATime);
}

void TMethodAdmin::GetServerDateAndTimeS(int &ADate, int &ATime) const
{
    // The same as GetServerDateAndTime except that the time is converted with TimeToInt rather
    // than TimeToIntTime; the date is converted the same way.
    const DateTime now = ToDateTime(m_clock());
    ATime = TimeToInt(now);
    ADate = DateToIntDate(now);
}

DateTime TMethodAdmin::GetCurrentSQLServerDateTime() const
{
    return ToDateTime(m_clock());
}

bool TMethodAdmin::SaveApprovalEntries(const ApprovalEntry &Entry, const OrderSteps::OrderState &Loaded, const ToothEntry &Tooth,
                                       int PUserID)
{
    // Each order step below follows one pattern: both error fields are cleared, the order service
    // does the work, and any exception turns into false with its reason kept.
    return answer(false, Clears::Both, [&] {
        m_orders.SaveApprovalEntries(Entry, Loaded, Tooth, PUserID);
        return true;
    });
}

bool TMethodAdmin::ApproveOrder(const ApprovalStep &Step, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.ApproveOrder(Step, PUserID);
        return true;
    });
}

bool TMethodAdmin::HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return answer(false, Clears::Both, [&] {
        m_orders.HoldOrderForDelivery(OrderID, Loaded);
        return true;
    });
}

bool TMethodAdmin::DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.DenyOrder(OrderID, Loaded, Reason, PUserID);
        return true;
    });
}

bool TMethodAdmin::SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SendOrderBack(OrderID, Loaded, Message, PUserID);
        return true;
    });
}

bool TMethodAdmin::SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SaveTeethRemarks(OrderID, Loaded, Remarks);
        return true;
    });
}

bool TMethodAdmin::RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks,
                                        const QString &Message, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.RequestStageApproval(OrderID, Loaded, Remarks, Message, PUserID);
        return true;
    });
}

bool TMethodAdmin::HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return answer(false, Clears::Both, [&] {
        m_orders.HandHeldOrderToApproval(OrderID, Loaded);
        return true;
    });
}

bool TMethodAdmin::SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SaveDelivery(OrderID, Loaded);
        return true;
    });
}

bool TMethodAdmin::CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.CallDeliveryDriver(OrderID, Loaded, Driver_id, PUserID);
        return true;
    });
}

bool TMethodAdmin::DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.DeliverOrder(OrderID, Loaded, Driver_id, PUserID);
        return true;
    });
}

bool TMethodAdmin::MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return answer(false, Clears::Both, [&] {
        m_orders.MarkHeldOrderDelivered(OrderID, Loaded);
        return true;
    });
}

bool TMethodAdmin::SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SendDeliveryBack(OrderID, Loaded, PUserID);
        return true;
    });
}

bool TMethodAdmin::AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id)
{
    return answer(false, Clears::Both, [&] {
        m_orders.AttachOrderVoucher(OrderID, Loaded, Voucher_id);
        return true;
    });
}

bool TMethodAdmin::DeleteOrder(int OrderID, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.DeleteOrder(OrderID, PUserID);
        return true;
    });
}

int TMethodAdmin::SaveReception(const ReceptionEntry &Entry, int PUserID)
{
    // A failure answers 0 in place of the reception's number.
    return answer(0, Clears::Both, [&] { return m_orders.SaveReception(Entry, PUserID); });
}

bool TMethodAdmin::SavePatientWorkOrder(const PatientEntry &Entry, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SavePatientWorkOrder(Entry, PUserID);
        return true;
    });
}

bool TMethodAdmin::SavePreparation(const PreparationEntry &Entry, const OrderSteps::OrderState &Loaded, int PUserID)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SavePreparation(Entry, Loaded, PUserID);
        return true;
    });
}

bool TMethodAdmin::SavePatientPhoto(int OrderID, int Photo, const QString &Name)
{
    return answer(false, Clears::Both, [&] {
        m_orders.SavePatientPhoto(OrderID, Photo, Name);
        return true;
    });
}

bool TMethodAdmin::UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits)
{
    return answer(false, Clears::Both, [&] {
        m_books.UpdateCustLedger(Center_id, Trans_date, Debits, Credits);
        return true;
    });
}

bool TMethodAdmin::UpdateCashLedger(int Voucher_date, Money Debits, Money Credits)
{
    return answer(false, Clears::Both, [&] {
        m_books.UpdateCashLedger(Voucher_date, Debits, Credits);
        return true;
    });
}

bool TMethodAdmin::DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm)
{
    // The result of the books service passes through, so false can mean either a failure or the
    // service's own refusal; only a failure fills ErrorMsg.
    return answer(false, Clears::Both, [&] { return m_books.DeleteVoucher(Voucher_type, Voucher_id, vConfirm); });
}

int TMethodAdmin::SaveVoucher(const VoucherEntry &Voucher, int PUserID)
{
    return answer(0, Clears::Both, [&] { return m_books.SaveVoucher(Voucher, PUserID); });
}

int TMethodAdmin::SaveStockDocument(const StockDocument &Document, int PUserID)
{
    // A failure answers 0; the document's number comes from StockService.
    return answer(0, Clears::Both, [&] { return m_stock.SaveStockDocument(Document, PUserID); });
}

bool TMethodAdmin::DeleteStockDocument(int Trans_type, int Trans_ID)
{
    return answer(false, Clears::Both, [&] {
        m_stock.DeleteStockDocument(Trans_type, Trans_ID);
        return true;
    });
}

QString TMethodAdmin::DocCheckIn(const QByteArray &pFileData, const DocumentProgress &pCallBack)
{
    // A failure answers an empty string and keeps any earlier error text, since nothing is
    // cleared.
    return answer(QString(), Clears::Nothing, [&] { return m_documents.DocCheckIn(pFileData, pCallBack); });
}

QString TMethodAdmin::DocCheckIn_2(const QString &pTableName, const QByteArray &pFileData,
                                   const DocumentProgress &pCallBack)
{
    return answer(QString(), Clears::Nothing,
                  [&] { return m_documents.DocCheckIn_2(pTableName, pFileData, pCallBack); });
}

std::optional<QByteArray> TMethodAdmin::DocCopyOutForPreview(int pUser_ID, const QString &pTableName,
                                                             const QString &pFieldName, const QString &FCRI,
                                                             const QString &CheckPath, int &FIndex)
{
    return answer(std::optional<QByteArray>(), Clears::Nothing, [&] {
        // Room for one more file list entry is claimed before the copy, so a refused claim stops
        // the call before any file is read and answers no data.
        holdState(sizeof(TFileList));
        return m_documents.DocCopyOutForPreview(pUser_ID, pTableName, pFieldName, FCRI, CheckPath, FIndex);
    });
}

std::optional<QByteArray> TMethodAdmin::DocCopyOutForPreview_2(int pUser_ID, const QString &CheckPath, int &FIndex)
{
    return answer(std::optional<QByteArray>(), Clears::Nothing, [&] {
        holdState(sizeof(TFileList));
        return m_documents.DocCopyOutForPreview_2(pUser_ID, CheckPath, FIndex);
    });
}

bool TMethodAdmin::DocDelete(const QString &pTableName, const QString &pFieldName, const QString &FCRI,
                             const QString &ProvName)
{
    return answer(false, Clears::Nothing, [&] {
        // A failure answers false; the message from any earlier call is not cleared first.
        m_documents.DocDelete(pTableName, pFieldName, FCRI, ProvName);
        return true;
    });
}

bool TMethodAdmin::FreeFileList(int Index)
{
    return answer(false, Clears::Nothing, [&] {
        // A failure answers false without clearing the earlier message.
        m_documents.FreeFileList(Index);
        return true;
    });
}

void ReadDatabaseVersion(Tx11AdoConnection &connection, QString &Version)
{
    try {
        // The program's own version is passed as the default value, and any exception leaves
        // Version empty rather than reaching the caller.
        Version = connection.ReadSetting(SettingId::Version, QString::fromLatin1(ProgramVersion)).toString();
    } catch (const std::exception &) {
        Version.clear();
    }
}
