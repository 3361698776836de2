#include "platform/remote/RemoteValue.h"

#include <QJsonObject>
#include <QVariant>
#include <cmath>
#include <limits>

namespace {

const QString MoneyKey = QStringLiteral("money");
const QString BytesKey = QStringLiteral("bytes");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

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

bool IsMoneyText(const QString &text)
{
    qsizetype pos = 0;
    if (pos < text.size() && text[pos] == QLatin1Char('-'))
        ++pos;
    const qsizetype point = text.indexOf(QLatin1Char('.'), pos);
    if (point <= pos || text.size() - point - 1 != 4)
        return false;
    qint64 tenThousandths = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
        if (i == point)
            continue;
        if (!isDigit(text[i]))
            return false;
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

RemoteValue RemoteValue::real(double value)
{
    if (!std::isfinite(value))
        throw AppError(QStringLiteral("A double value must be a finite number."));
    return RemoteValue(Storage(std::in_place_type<double>, value));
}

RemoteValue RemoteValue::text(QString value)
{
    return RemoteValue(Storage(std::in_place_type<QString>, std::move(value)));
}

RemoteValue RemoteValue::money(QString decimalText)
{
    if (!IsMoneyText(decimalText))
        throw AppError(QStringLiteral("\"%1\" is not an amount with exactly four decimals.").arg(decimalText));
    return RemoteValue(Storage(std::in_place_type<MoneyText>, MoneyText{std::move(decimalText)}));
}

RemoteValue RemoteValue::bytes(QByteArray value)
{
    return RemoteValue(Storage(std::in_place_type<QByteArray>, std::move(value)));
}

void RemoteValue::throwKindMismatch(Kind expected) const
{
    throw AppError(QStringLiteral("Expected %1 but found %2.").arg(RemoteKindName(expected), RemoteKindName(kind())));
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
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("The integer %1 is outside the 32-bit range.").arg(value));
    return static_cast<int>(value);
}

double RemoteValue::toDouble() const
{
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

QJsonValue RemoteValue::toJson() const
{
    switch (kind()) {
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Boolean:
        return std::get<bool>(m_value);
    case Kind::Integer:
        return std::get<qint64>(m_value);
    case Kind::Double:
        return std::get<double>(m_value);
    case Kind::Text:
        return std::get<QString>(m_value);
    case Kind::Money:
        return QJsonObject{{MoneyKey, std::get<MoneyText>(m_value).text}};
    case Kind::Bytes:
        return QJsonObject{{BytesKey, QString::fromLatin1(std::get<QByteArray>(m_value).toBase64())}};
    }
    return {};
}

RemoteValue RemoteValue::fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Null:
        return {};
    case QJsonValue::Bool:
        return boolean(json.toBool());
    case QJsonValue::Double: {
        // Qt's parser keeps every integral number that fits 64 bits as an integer.
        const QVariant number = json.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return integer(number.toLongLong());
        return real(json.toDouble());
    }
    case QJsonValue::String:
        return text(json.toString());
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        if (object.size() == 1) {
            const QJsonValue inner = object.begin().value();
            if (object.contains(MoneyKey)) {
                if (!inner.isString() || !IsMoneyText(inner.toString()))
                    throw RemoteProtocolError(
                        QStringLiteral("A money value must be a text with exactly four decimals."));
                return money(inner.toString());
            }
            if (object.contains(BytesKey)) {
                // Characters beyond ASCII become bytes that Base64 does not use, so they fail too.
                const auto decoded = QByteArray::fromBase64Encoding(inner.toString().toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                if (!inner.isString() || !decoded)
                    throw RemoteProtocolError(QStringLiteral("A bytes value must be a Base64 text."));
                return bytes(decoded.decoded);
            }
        }
        throw RemoteProtocolError(QStringLiteral("An object value must be {\"money\": text} or {\"bytes\": text}."));
    }
    case QJsonValue::Array:
        throw RemoteProtocolError(QStringLiteral("An array is not a value."));
    case QJsonValue::Undefined:
        break;
    }
    throw RemoteProtocolError(QStringLiteral("A value is missing."));
}
