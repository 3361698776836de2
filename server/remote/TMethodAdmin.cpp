#include "server/remote/TMethodAdmin.h"

#include "foundation/utils/Encodings.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "server/providers/ProviderResolver.h"
#include "server/providers/ProviderSql.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/DbValues.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/SessionWriteRules.h"

#include <cmath>
#include <limits>

namespace {

constexpr int VersionSettingId = 1;

DateTime ToDateTime(const QDateTime &moment)
{
    return ComposeDateTime(moment.date(), moment.time());
}

// The next key as the method answers it: numeric keys come as a double, character keys as
// their text, which must then hold a whole number.
int KeyAsInteger(const QVariant &key)
{
    if (!key.isValid())
        return 0;
    if (key.typeId() == QMetaType::Double) {
        const double value = std::round(key.toDouble());
        if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw AppError(QStringLiteral("The next key %1 is out of the range of an integer.").arg(key.toDouble()));
        return static_cast<int>(value);
    }
    bool ok = false;
    const int value = key.toString().trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("The next key \"%1\" is not an integer.").arg(key.toString()));
    return value;
}

Money MoneyFromValue(const QVariant &value)
{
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

TMethodAdmin::TMethodAdmin(Tx11AdoConnection &connection, Clock clock) : Conn(connection), m_clock(std::move(clock)) {}

void TMethodAdmin::failUnlessRead(bool ok) const
{
    if (!ok && Conn.Connected())
        throw AppError(Conn.ErrorMessage());
}

int TMethodAdmin::Get_Next_ID(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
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
    if (Conn.Exec(sql, db::Origin::Client))
        return true;
    if (Conn.Connected())
        ErrorMsg = Conn.ErrorMessage();
    return false;
}

int TMethodAdmin::InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                                   const QString &Statement)
{
    try {
        const QString sql = DecodeUrlLetterPairs(Statement);
        if (!sql.trimmed().startsWith(QStringLiteral("insert"), Qt::CaseInsensitive))
            throw AppError(QStringLiteral("Only an INSERT statement can take the next key: %1").arg(sql));
        const auto connection = Conn.connection();
        db::Transaction transaction(*connection);
        const int key = KeyAsInteger(Conn.GetNextID(DecodeLetterPairs(TableName), DecodeLetterPairs(FieldName),
                                                    DecodeUrlLetterPairs(Criteria), db::Origin::Client));
        if (key <= 0)
            throw AppError(QStringLiteral("No next key of %1 could be taken.").arg(DecodeLetterPairs(FieldName)));
        // The client's text with the one value the server binds: the policy of a client's values.
        db::Statement insert = connection->prepare(sql, db::Origin::ClientValues);
        if (insert.parameterCount() != 1)
            throw AppError(QStringLiteral("The statement must hold exactly one parameter, ?1, for the key: %1").arg(sql));
        insert.bind(1, key);
        SessionWriteRules *rules = SessionWriteRules::current();
        if (rules && DecodeLetterPairs(TableName).compare(QLatin1String("Orders"), Qt::CaseInsensitive) == 0
            && DecodeLetterPairs(FieldName).compare(QLatin1String("Order_id"), Qt::CaseInsensitive) == 0)
            rules->giveOrderNumber(key);
        insert.run();
        transaction.commit();
        return key;
    } catch (const std::exception &error) {
        ErrorMsg = QString::fromUtf8(error.what());
        return 0;
    }
}

bool TMethodAdmin::DeleteRecord(const QString &TableName, const QString &Criteria)
{
    const QString sql = QStringLiteral("Delete From ") + DecodeLetterPairs(TableName) + QStringLiteral(" where ")
        + DecodeUrlLetterPairs(Criteria);
    try {
        Conn.connection()->prepare(sql, db::Origin::Client).run();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

template <class Step>
bool TMethodAdmin::controlProvider(Step step)
{
    ErrorMsg.clear();
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        ErrorMsg = QString::fromUtf8(error.what());
        return false;
    }
}

bool TMethodAdmin::SetProviderSQLEncr(const QString &pProviderName, const QString &pSQL, const QString &CRI)
{
    return controlProvider([&] {
        const QString name = DecodeLetterPairs(pProviderName);
        QString sql = DecodeUrlLetterPairs(pSQL);
        if (!CRI.isEmpty())
            sql = AppendCriteria(sql, LikePatternsToSql(DecodeUrlLetterPairs(CRI)));
        const int index = Provs.IndexOf(name);
        Tx11ProviderItem &item = index < 0 ? Provs.Add(name) : Provs.Items(index);
        item.SetCommandText(sql);
    });
}

bool TMethodAdmin::SetProviderSQL(const QString &pProviderName, const QString &pSQL, const QString &pParams)
{
    return controlProvider([&] {
        const int index = Provs.IndexOf(pProviderName);
        if (index < 0) {
            WriteTraceLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(pProviderName));
            throw AppError(QStringLiteral("Provider name (%1) not found.").arg(pProviderName));
        }
        Tx11ProviderItem &item = Provs.Items(index);
        item.SetCommandText(pSQL);
        if (!pParams.isEmpty())
            item.SetParams(*Conn.connection(), pParams);
    });
}

bool TMethodAdmin::SetProviderParams(const QString &pProviderName, const QString &pParams)
{
    return controlProvider([&] {
        const int index = Provs.IndexOf(pProviderName);
        if (index < 0) {
            WriteTraceLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(pProviderName));
            throw AppError(QStringLiteral("Provider name (%1) not found.").arg(pProviderName));
        }
        Provs.Items(index).SetParams(*Conn.connection(), pParams);
    });
}

bool TMethodAdmin::RefreshProvider(const QString &pProviderName)
{
    return controlProvider([&] { Provs.Refresh(*Conn.connection(), DecodeLetterPairs(pProviderName)); });
}

bool TMethodAdmin::CloseProvider(const QString &pProviderName)
{
    return controlProvider([&] {
        const int index = Provs.IndexOf(pProviderName);
        if (index < 0) {
            WriteLogLine(QStringLiteral("SetParams: Provider name (%1) not found.").arg(pProviderName));
            throw AppError(QStringLiteral("Provider name (%1) not found.").arg(pProviderName));
        }
        Provs.Items(index).Close();
    });
}

DataPacket TMethodAdmin::GetProviderData(const QString &pProviderName)
{
    return Provs.Find(pProviderName).Open(*Conn.connection());
}

int TMethodAdmin::GetProviderPages(const QString &pProviderName, const PacketPageSink &sink)
{
    return Provs.Find(pProviderName).OpenPages(*Conn.connection(), sink);
}

ApplyResult TMethodAdmin::ApplyProviderUpdates(const QString &pProviderName, const Delta &delta, int maxErrors)
{
    const Tx11ProviderItem &item = Provs.Find(pProviderName);
    const ApplyResult result = ResolveDelta(*Conn.connection(), item.CommandText(), delta, maxErrors);
    for (const UpdateError &error : result.errors) {
        ErrorMsg = error.message;
        ErrorCode = error.code;
        WriteLogLine(QStringLiteral("Update Error:%1:%2").arg(error.code).arg(error.message));
    }
    return result;
}

void TMethodAdmin::GetServerDateAndTime(int &ADate, int &ATime) const
{
    const DateTime now = ToDateTime(m_clock());
    ATime = TimeToIntTime(now);
    ADate = DateToIntDate(now);
}

void TMethodAdmin::GetServerDateAndTimeS(int &ADate, int &ATime) const
{
    const DateTime now = ToDateTime(m_clock());
    ATime = TimeToInt(now);
    ADate = DateToIntDate(now);
}

DateTime TMethodAdmin::GetCurrentSQLServerDateTime() const
{
    return ToDateTime(m_clock());
}

void ReadDatabaseVersion(Tx11AdoConnection &connection, QString &Version)
{
    try {
        Version = connection.ReadSetting(VersionSettingId, QString::fromLatin1(ProgramVersion)).toString();
    } catch (const std::exception &) {
        Version.clear();
    }
}
