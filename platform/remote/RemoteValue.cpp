/*
 * RemoteValue holds one of seven kinds in a variant. Its factories check what they are given, such
 * as finite doubles and money text with exactly four decimals, and its accessors check the kind
 * and throw an AppError in English and Arabic on a mismatch. writeJson maps null, Boolean, number
 * and text onto JSON scalars, and money and bytes onto one-key objects; readJson turns the same
 * shapes back into values and throws RemoteProtocolError for any other shape.
 */
#include "platform/remote/RemoteValue.h"

#include "platform/remote/WireJson.h"

#include <cmath>
#include <limits>

namespace {

// The keys of the one-key objects that carry money and bytes; writeJson and readJson must use the
// same ones.
constexpr QLatin1StringView MoneyKey("money");
constexpr QLatin1StringView BytesKey("bytes");

// ASCII digits only; QChar::isDigit would also take the decimal digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// English kind names for the mismatch messages; the return after the switch covers a value outside
// the enumerators.
QString RemoteKindName(RemoteValue::Kind kind)
{
    switch (kind) {
    case RemoteValue::Kind::Null:
        return QStringLiteral("null");
    case RemoteValue::Kind::Boolean:
        return QStringLiteral("a Boolean");
    case RemoteValue::Kind::Integer:
        return QStringLiteral("an integer");
    case RemoteValue::Kind::Double:
        return QStringLiteral("a double");
    case RemoteValue::Kind::Text:
        return QStringLiteral("text");
    case RemoteValue::Kind::Money:
        return QStringLiteral("money");
    case RemoteValue::Kind::Bytes:
        return QStringLiteral("bytes");
    }
    return QStringLiteral("unknown");
}

QString RemoteKindNameArabic(RemoteValue::Kind kind)
{
    switch (kind) {
    case RemoteValue::Kind::Null:
        return QStringLiteral("لا شيء");
    case RemoteValue::Kind::Boolean:
        return QStringLiteral("قيمة منطقية");
    case RemoteValue::Kind::Integer:
        return QStringLiteral("عدد صحيح");
    case RemoteValue::Kind::Double:
        return QStringLiteral("عدد عشري");
    case RemoteValue::Kind::Text:
        return QStringLiteral("نص");
    case RemoteValue::Kind::Money:
        return QStringLiteral("مبلغ");
    case RemoteValue::Kind::Bytes:
        return QStringLiteral("بايتات");
    }
    return QStringLiteral("غير معروف");
}

// Takes an optional leading minus, at least one digit before the point, and exactly four after it.
// Example: "-12.3400" gives pos 1, point 3 and 8-3-1 = 4 decimals, and the digits add up to 123400
// ten-thousandths. "1.2.34" passes the count of decimals but fails on the second point, which is
// not a digit.
bool IsMoneyText(const QString &text)
{
    qsizetype pos = 0;
    if (pos < text.size() && text[pos] == QLatin1Char('-'))
        ++pos;
    const qsizetype point = text.indexOf(QLatin1Char('.'), pos);
    // A missing point (-1) and a point with no digit before it both fail the first test.
    if (point <= pos || text.size() - point - 1 != 4)
        return false;
    qint64 tenThousandths = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
        if (i == point)
            continue;
        if (!isDigit(text[i]))
            return false;
        // The sum is kept only so that an amount past qint64's range in ten-thousandths is
        // refused; the sign is not applied, so it is the magnitude that is checked.
        if (__builtin_mul_overflow(tenThousandths, 10, &tenThousandths)
            || __builtin_add_overflow(tenThousandths, text[i].unicode() - '0', &tenThousandths))
            return false;
    }
    return true;
}

RemoteValue RemoteValue::boolean(bool value)
{
    return RemoteValue(Storage(std::in_place_type<bool>, value));
}

RemoteValue RemoteValue::integer(qint64 value)
{
    return RemoteValue(Storage(std::in_place_type<qint64>, value));
}

// JSON has no literal for NaN or infinity, so such a value could not be written.
RemoteValue RemoteValue::real(double value)
{
    if (!std::isfinite(value))
        throw AppError(QStringLiteral("A double value must be a finite number."),
                       QStringLiteral("يجب أن تكون القيمة العشرية عدداً محدوداً."));
    return RemoteValue(Storage(std::in_place_type<double>, value));
}

RemoteValue RemoteValue::text(QString value)
{
    return RemoteValue(Storage(std::in_place_type<QString>, std::move(value)));
}

RemoteValue RemoteValue::money(QString decimalText)
{
    if (!IsMoneyText(decimalText))
        throw AppError(QStringLiteral("\"%1\" is not an amount with exactly four decimals.").arg(decimalText),
                       QStringLiteral("\"%1\" ليس مبلغاً بأربعة أرقام عشرية بالضبط.").arg(decimalText));
    // The MoneyText wrapper keeps money apart from plain text in the variant, though both hold a
    // QString.
    return RemoteValue(Storage(std::in_place_type<MoneyText>, MoneyText{std::move(decimalText)}));
}

RemoteValue RemoteValue::bytes(QByteArray value)
{
    return RemoteValue(Storage(std::in_place_type<QByteArray>, std::move(value)));
}

void RemoteValue::throwKindMismatch(Kind expected) const
{
    throw AppError(QStringLiteral("Expected %1 but found %2.").arg(RemoteKindName(expected), RemoteKindName(kind())),
                   QStringLiteral("المتوقع %1 والموجود %2.")
                       .arg(RemoteKindNameArabic(expected), RemoteKindNameArabic(kind())));
}

bool RemoteValue::toBool() const
{
    if (kind() != Kind::Boolean)
        throwKindMismatch(Kind::Boolean);
    return std::get<bool>(m_value);
}

qint64 RemoteValue::toInteger() const
{
    if (kind() != Kind::Integer)
        throwKindMismatch(Kind::Integer);
    return std::get<qint64>(m_value);
}

int RemoteValue::toInt() const
{
    const qint64 value = toInteger();
    // Example: 3000000000 is greater than 2147483647 and throws instead of wrapping.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("The integer %1 is outside the 32-bit range.").arg(value),
                       QStringLiteral("العدد الصحيح %1 خارج نطاق 32 بت.").arg(value));
    return static_cast<int>(value);
}

double RemoteValue::toDouble() const
{
    // An integer is also accepted where a double is asked for; one past 2^53 may lose precision.
    if (kind() == Kind::Integer)
        return static_cast<double>(std::get<qint64>(m_value));
    if (kind() != Kind::Double)
        throwKindMismatch(Kind::Double);
    return std::get<double>(m_value);
}

QString RemoteValue::toText() const
{
    if (kind() != Kind::Text)
        throwKindMismatch(Kind::Text);
    return std::get<QString>(m_value);
}

QString RemoteValue::toMoneyText() const
{
    if (kind() != Kind::Money)
        throwKindMismatch(Kind::Money);
    return std::get<MoneyText>(m_value).text;
}

QByteArray RemoteValue::toBytes() const
{
    if (kind() != Kind::Bytes)
        throwKindMismatch(Kind::Bytes);
    return std::get<QByteArray>(m_value);
}

void RemoteValue::writeJson(WireJson::Writer &writer) const
{
    switch (kind()) {
    case Kind::Null:
        writer.null();
        return;
    case Kind::Boolean:
        writer.boolean(std::get<bool>(m_value));
        return;
    case Kind::Integer:
        writer.integer(std::get<qint64>(m_value));
        return;
    case Kind::Double:
        writer.real(std::get<double>(m_value));
        return;
    case Kind::Text:
        writer.string(std::get<QString>(m_value));
        return;
    case Kind::Money:
        writer.beginObject();
        writer.key(MoneyKey);
        writer.string(std::get<MoneyText>(m_value).text);
        writer.endObject();
        return;
    case Kind::Bytes: {
        writer.beginObject();
        writer.key(BytesKey);
        const QByteArray base64 = std::get<QByteArray>(m_value).toBase64();
        // Base64 output is all ASCII, so it is written as Latin-1 text.
        writer.latin1(QLatin1StringView(base64));
        writer.endObject();
        return;
    }
    }
}

RemoteValue RemoteValue::readJson(const WireJson::Value &json)
{
    using Json = WireJson::Value::Kind;
    switch (json.kind()) {
    case Json::Null:
        return {};
    case Json::Boolean:
        return boolean(json.toBool());
    case Json::Number:
        // A number that WireJson counts as an integer stays one; any other goes through real(),
        // which throws AppError when it is not finite.
        if (json.isInteger())
            return integer(json.toInteger());
        return real(json.toDouble());
    case Json::String:
        return text(json.toString());
    case Json::Object: {
        // Only an object with exactly one key can be money or bytes; any other object falls
        // through to the error below.
        if (json.size() == 1) {
            const WireJson::Value inner = json.valueAt(0);
            if (json.keyAt(0).equals(MoneyKey)) {
                // Checked here, so that bad money text is reported as a protocol error instead of
                // the AppError from money().
                if (!inner.isString() || !IsMoneyText(inner.toString()))
                    throw RemoteProtocolError(QStringLiteral(
                                                  "A money value must be a text with exactly four decimals."),
                                              QStringLiteral("يجب أن تكون قيمة المبلغ نصاً بأربعة أرقام عشرية بالضبط."));
                return money(inner.toString());
            }
            if (json.keyAt(0).equals(BytesKey)) {
                // Characters beyond ASCII become bytes that Base64 does not use, so they fail too.
                const auto decoded = QByteArray::fromBase64Encoding(inner.toUtf8(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                // A value that is not a string and a string that is not valid Base64 give the same
                // protocol error.
                if (!inner.isString() || !decoded)
                    throw RemoteProtocolError(QStringLiteral("A bytes value must be a Base64 text."),
                                              QStringLiteral("يجب أن تكون قيمة البايتات نصاً بترميز Base64."));
                return bytes(decoded.decoded);
            }
        }
        throw RemoteProtocolError(QStringLiteral("An object value must be {\"money\": text} or {\"bytes\": text}."),
                                  QStringLiteral("يجب أن تكون قيمة الكائن {\"money\": text} أو {\"bytes\": text}."));
    }
    case Json::Array:
        throw RemoteProtocolError(QStringLiteral("An array is not a value."), QStringLiteral("المصفوفة ليست قيمة."));
    // An undefined value, one that is missing, breaks out to the error after the switch.
    case Json::Undefined:
        break;
    }
    throw RemoteProtocolError(QStringLiteral("A value is missing."), QStringLiteral("قيمة مفقودة."));
}
