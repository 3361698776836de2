#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace WireJson {
class Value;
class Writer;
} // namespace WireJson

// A message that breaks the wire protocol: a malformed frame, JSON text or field. The
// receiver cannot trust the rest of the stream, so a TCP peer is disconnected after it.
class RemoteProtocolError : public AppError
{
public:
    using AppError::AppError;
};

// One typed value of a remote call: an argument, a result or an out parameter.
// Money stays the decimal text of the wire ("-12.3450") at this layer; callers turn it into
// their money type. Every value is encodable: doubles are finite and money texts are valid.
class RemoteValue
{
public:
    enum class Kind { Null, Boolean, Integer, Double, Text, Money, Bytes };

    RemoteValue() = default;
    static RemoteValue boolean(bool value);
    static RemoteValue integer(qint64 value);
    static RemoteValue real(double value); // throws AppError unless finite
    static RemoteValue text(QString value);
    static RemoteValue money(QString decimalText); // throws AppError unless IsMoneyText
    static RemoteValue bytes(QByteArray value);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Strict readers: each throws AppError when the value is of another kind. JSON does not
    // keep integers and doubles apart, so toDouble also reads an integer.
    bool toBool() const;
    qint64 toInteger() const;
    int toInt() const; // also refuses an integer outside the 32-bit range
    double toDouble() const;
    QString toText() const;
    QString toMoneyText() const;
    QByteArray toBytes() const;

    // The wire form, and its strict reverse (RemoteProtocolError for anything malformed).
    void writeJson(WireJson::Writer &writer) const;
    static RemoteValue readJson(const WireJson::Value &json);

    friend bool operator==(const RemoteValue &, const RemoteValue &) = default;

private:
    struct MoneyText
    {
        QString text;
        friend bool operator==(const MoneyText &, const MoneyText &) = default;
    };
    // The alternatives stand in the order of Kind, so that kind() is the index.
    using Storage = std::variant<std::monostate, bool, qint64, double, QString, MoneyText, QByteArray>;

    explicit RemoteValue(Storage value) : m_value(std::move(value)) {}
    [[noreturn]] void throwKindMismatch(Kind expected) const;

    Storage m_value;
};

// "a number", "text", ... for messages that say what a value is, in English and in Arabic.
QString RemoteKindName(RemoteValue::Kind kind);
QString RemoteKindNameArabic(RemoteValue::Kind kind);

// An optional minus sign, one or more digits, a point and exactly four digits, within the
// range of a 64-bit count of ten-thousandths.
bool IsMoneyText(const QString &text);
