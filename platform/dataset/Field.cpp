/*
 * Field reads and writes one column of its dataset's active row, converting between types. The as*
 * getters fetch value() through the dataset and convert from the field's own type; a null value
 * gives 0, empty or false. When a type has no conversion or a text will not parse, they throw
 * AppError through accessError or invalidText. The setters pass through storeConverted, which
 * turns the input into the field's canonical type, and storeValue, which checks writability, runs
 * onValidate, writes through the dataset and then runs onChange. Subclasses per type narrow input
 * by range, length, accepted characters and text forms, and format text; CreateField picks the
 * subclass from a FieldDef.
 */
#include "platform/dataset/Field.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/NumberFormat.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Halves away from zero; AppError when the result leaves the 64-bit range.
qint64 roundToInteger(double value, const QString &fieldName)
{
    // std::round halves away from zero: 2.5 gives 3 and -2.5 gives -3. The bound is 2^63 tested
    // with >=, because 2^63 is exactly representable as a double but lies one past qint64's
    // maximum. NaN and infinities fail isfinite.
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9223372036854775808.0)
        throw AppError(QStringLiteral("%1 is not a valid value for field '%2'.").arg(FloatToText(value), fieldName));
    return qint64(rounded);
}

qint64 roundMoney(Money value)
{
    // Integer division truncates toward zero, so rest carries the sign of the amount, and halves
    // round away from zero. For units of 2·Scale + Scale/2 the result is 3; the negative mirror
    // gives -3.
    const qint64 whole = value.units() / Money::Scale;
    const qint64 rest = value.units() % Money::Scale;
    if (rest >= Money::Scale / 2)
        return whole + 1;
    if (rest <= -Money::Scale / 2)
        return whole - 1;
    return whole;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

Field::Field(const QString &fieldName, FieldType type, int size) : m_fieldName(fieldName), m_type(type), m_size(size)
{
}

Field::~Field() = default;

int Field::displayWidth() const
{
    // An explicit width wins. Otherwise strings use their size (20 when unsized), booleans 5,
    // date-times 19 (the length of yyyy-MM-dd HH:mm:ss), and every other type 10.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_type) {
    case FieldType::String:
        return m_size > 0 ? m_size : 20;
    case FieldType::Boolean:
        return 5;
    case FieldType::DateTime:
        return 19;
    default:
        return 10;
    }
}

Qt::Alignment Field::alignment() const
{
    // A set alignment wins. Otherwise numeric types align right and the rest left, all centred
    // vertically.
    if (m_alignment)
        return m_alignment;
    return (IsNumericFieldType(m_type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

bool Field::canModify() const
{
    // Only data fields can be modified, so calculated and lookup fields never can; a field without
    // a dataset cannot either.
    return m_kind == FieldKind::Data && !m_readOnly && m_dataSet && m_dataSet->canModify();
}

bool Field::isNull() const
{
    // A field without a dataset reads as null.
    return !m_dataSet || m_dataSet->fieldIsNull(*this);
}

QVariant Field::value() const
{
    return m_dataSet ? m_dataSet->fieldValue(*this) : QVariant();
}

QVariant Field::oldValue() const
{
    return m_dataSet ? m_dataSet->fieldOldValue(*this) : QVariant();
}

QVariant Field::asVariant() const
{
    return value();
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        // Integer types read directly. Float rounds half away from zero and throws past the 64-bit
        // range, and Money rounds halves away from zero.
        return v.toLongLong();
    case FieldType::Float:
        return roundToInteger(v.toDouble(), displayLabel());
    case FieldType::Money:
        return roundMoney(v.value<Money>());
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        // Text is trimmed first, so " 42 " reads as 42. Anything that is not a whole number, such
        // as "4.2", throws.
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            invalidText(v.toString(), "integer");
        return n;
    }
    default:
        // Boolean, DateTime and Blob fields have no integer reading.
        accessError("Integer");
    }
}

int Field::asInteger() const
{
    const qint64 n = asLargeInt();
    // The range checked here is int's, so a LargeInt holding 3000000000 reads fine through
    // asLargeInt but throws here.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                           .arg(n)
                           .arg(displayLabel())
                           .arg(std::numeric_limits<int>::min())
                           .arg(std::numeric_limits<int>::max()));
    return int(n);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Money:
        return v.value<Money>().toDouble();
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        // The C locale parses with '.' as the decimal point whatever the user's locale; a
        // non-finite result is refused.
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (!ok || !std::isfinite(d))
            invalidText(v.toString(), "floating point");
        return d;
    }
    default:
        accessError("Float");
    }
}

Money Field::asMoney() const
{
    const QVariant v = value();
    if (!v.isValid())
        return Money();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return Money::fromInteger(v.toLongLong());
    case FieldType::Float:
        return Money::fromDouble(v.toDouble());
    case FieldType::Money:
        return v.value<Money>();
    case FieldType::String:
    case FieldType::Memo:
        // A parse failure is rethrown with this field's message. invalidText always throws, so
        // control never falls through into the default branch.
        try {
            return Money::fromString(v.toString());
        } catch (const AppError &) {
            invalidText(v.toString(), "money");
        }
    default:
        accessError("Money");
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    if (m_type == FieldType::Boolean)
        return v.toBool();
    // Integer types read true when non-zero. Float and Money fall through to the access error.
    if (IsIntegerFieldType(m_type))
        return v.toLongLong() != 0;
    if (IsTextFieldType(m_type)) {
        try {
            // Text is parsed with ConvertFieldValue, the same conversion the setters use, so
            // stored and read text agree.
            return ConvertFieldValue(FieldType::Boolean, v).toBool();
        } catch (const AppError &) {
            invalidText(v.toString(), "boolean");
        }
    }
    accessError("Boolean");
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return FloatToText(v.toDouble());
    case FieldType::Money:
        return MoneyToText(v.value<Money>());
    case FieldType::String:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Boolean:
        // Booleans read as True or False, which BooleanField::setAsString accepts back.
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly midnight prints as the date alone in yyyy-MM-dd;
        // DateTimeField::setAsString reads that form back as midnight.
        return dt.time() == QTime(0, 0) ? dt.toString(DateFormat) : dt.toString(DateTimeFormat);
    }
    // Blob has no string reading; getText returns empty for a blob before ever calling this.
    case FieldType::Blob:
        break;
    }
    accessError("String");
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QDateTime();
    if (m_type == FieldType::DateTime)
        return v.toDateTime();
    if (IsTextFieldType(m_type)) {
        try {
            return ConvertFieldValue(FieldType::DateTime, v).toDateTime();
        } catch (const AppError &) {
            invalidText(v.toString(), "date and time");
        }
    }
    accessError("DateTime");
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    // Only Blob fields can be read as bytes; a null blob gives an empty array.
    if (m_type != FieldType::Blob)
        accessError("Bytes");
    return v.toByteArray();
}

void Field::setAsVariant(const QVariant &value)
{
    storeConverted(value);
}

void Field::setAsInteger(qint64 value)
{
    storeConverted(QVariant(qlonglong(value)));
}

void Field::setAsFloat(double value)
{
    storeConverted(QVariant(value));
}

void Field::setAsMoney(Money value)
{
    storeConverted(QVariant::fromValue(value));
}

void Field::setAsBoolean(bool value)
{
    storeConverted(QVariant(value));
}

void Field::setAsString(const QString &value)
{
    // Empty text stores null, so this path never stores an empty string as distinct from null.
    storeConverted(value.isEmpty() ? QVariant() : QVariant(value));
}

void Field::setAsDateTime(const QDateTime &value)
{
    // An invalid date-time stores null.
    storeConverted(value.isValid() ? QVariant(value) : QVariant());
}

void Field::setAsBytes(const QByteArray &value)
{
    storeConverted(QVariant(value));
}

void Field::clear()
{
    storeValue(QVariant());
}

void Field::focusControl()
{
    if (m_dataSet)
        m_dataSet->notify(DataEventKind::FocusControl, this);
}

QString Field::displayText() const
{
    // The handler gets the formatted text by reference and may replace it; the flag tells it
    // whether display or edit text is wanted.
    QString text = getText(true);
    if (events.onGetText)
        events.onGetText(*this, text, true);
    return text;
}

QString Field::text() const
{
    QString text = getText(false);
    if (events.onGetText)
        events.onGetText(*this, text, false);
    return text;
}

void Field::setText(const QString &text)
{
    // A set onSetText handler takes over entirely. applyText, and with it the type's own parsing,
    // runs only when no handler is set.
    if (events.onSetText)
        events.onSetText(*this, text);
    else
        applyText(text);
}

bool Field::isValidChar(QChar c) const
{
    // Control characters below space are refused, except tab, line feed and carriage return.
    return c.unicode() >= 32 || c == u'\t' || c == u'\n' || c == u'\r';
}

QString Field::getText(bool) const
{
    if (m_type == FieldType::Blob)
        return QString();
    return asString();
}

void Field::applyText(const QString &text)
{
    setAsString(text);
}

void Field::storeValue(const QVariant &canonical)
{
    if (!m_dataSet)
        throw AppError(QStringLiteral("Field '%1' has no dataset.").arg(displayLabel()));
    // The order matters. Writability is checked before onValidate sees the value, an exception
    // from onValidate stops the write, and onChange runs only after the dataset has taken the
    // value.
    m_dataSet->checkFieldWritable(*this);
    if (events.onValidate)
        events.onValidate(*this, canonical);
    m_dataSet->writeFieldValue(*this, canonical);
    if (events.onChange)
        events.onChange(*this);
}

void Field::storeConverted(const QVariant &value)
{
    QVariant canonical;
    try {
        // Conversion errors are rethrown with the field's label in front.
        canonical = ConvertFieldValue(m_type, value);
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("Field '%1': %2").arg(displayLabel(), error.message()));
    }
    storeValue(canonical);
}

void Field::accessError(const char *typeName) const
{
    throw AppError(QStringLiteral("Cannot access field '%1' as type %2").arg(displayLabel(), QLatin1String(typeName)));
}

void Field::invalidText(const QString &text, const char *kindOfValue) const
{
    throw AppError(QStringLiteral("'%1' is not a valid %2 value for field '%3'").arg(text, QLatin1String(kindOfValue), displayLabel()));
}

IntegerField::IntegerField(const QString &fieldName, FieldType type) : Field(fieldName, type)
{
    Q_ASSERT(IsIntegerFieldType(type));
}

qint64 IntegerField::minValue() const
{
    switch (dataType()) {
    case FieldType::SmallInt:
        return std::numeric_limits<qint16>::min();
    case FieldType::Integer:
        return std::numeric_limits<qint32>::min();
    default:
        return std::numeric_limits<qint64>::min();
    }
}

qint64 IntegerField::maxValue() const
{
    switch (dataType()) {
    case FieldType::SmallInt:
        return std::numeric_limits<qint16>::max();
    case FieldType::Integer:
        return std::numeric_limits<qint32>::max();
    default:
        return std::numeric_limits<qint64>::max();
    }
}

void IntegerField::setAsVariant(const QVariant &value)
{
    // Null clears the field. A string is parsed as text, trimmed and range-checked; any other
    // value is first converted to LargeInt and then range-checked for this field's width.
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    if (value.typeId() == QMetaType::QString) {
        setAsString(value.toString());
        return;
    }
    qint64 n = 0;
    try {
        n = ConvertFieldValue(FieldType::LargeInt, value).toLongLong();
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("Field '%1': %2").arg(displayLabel(), error.message()));
    }
    setAsInteger(n);
}

void IntegerField::setAsInteger(qint64 value)
{
    // For a SmallInt, 40000 is above 32767 and throws, naming the range -32768 to 32767.
    if (value < minValue() || value > maxValue())
        throw AppError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                           .arg(value)
                           .arg(displayLabel())
                           .arg(minValue())
                           .arg(maxValue()));
    storeValue(QVariant(qlonglong(value)));
}

void IntegerField::setAsFloat(double value)
{
    // Rounding comes before the range check, so 2.5 stores 3, while 32767.6 in a SmallInt rounds
    // to 32768 and throws.
    setAsInteger(roundToInteger(value, displayLabel()));
}

void IntegerField::setAsString(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    bool ok = false;
    // Only a whole number in base 10 with an optional sign parses; "1e3" or "4.0" is refused as
    // invalid text.
    const qint64 n = trimmed.toLongLong(&ok);
    if (!ok)
        invalidText(value, "integer");
    setAsInteger(n);
}

bool IntegerField::isValidChar(QChar c) const
{
    return isDigit(c) || c == u'+' || c == u'-';
}

QString IntegerField::getText(bool displayText) const
{
    if (isNull())
        return QString();
    // Display text and edit text use separate formats; with neither set, the plain asString form
    // is used.
    const QString &format = displayText ? displayFormat() : editFormat();
    return format.isEmpty() ? asString() : FormatFloat(format, asLargeInt());
}

void FloatField::setAsString(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    bool ok = false;
    // The C locale parses with '.' as the decimal point; infinities and NaN are refused even when
    // they parse.
    const double d = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(d))
        invalidText(value, "floating point");
    setAsFloat(d);
}

bool FloatField::isValidChar(QChar c) const
{
    return isDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

QString FloatField::getText(bool displayText) const
{
    if (isNull())
        return QString();
    const QString &format = displayText ? displayFormat() : editFormat();
    return format.isEmpty() ? asString() : FormatFloat(format, asFloat());
}

void MoneyField::setAsString(const QString &value)
{
    if (value.trimmed().isEmpty()) {
        clear();
        return;
    }
    Money amount;
    try {
        amount = Money::fromString(value);
    } catch (const AppError &) {
        // invalidText throws, so setAsMoney never sees a default Money after a failed parse.
        invalidText(value, "money");
    }
    setAsMoney(amount);
}

bool MoneyField::isValidChar(QChar c) const
{
    return isDigit(c) || c == u'+' || c == u'-' || c == u'.';
}

QString MoneyField::getText(bool displayText) const
{
    if (isNull())
        return QString();
    const QString &format = displayText ? displayFormat() : editFormat();
    if (!format.isEmpty())
        return FormatFloat(format, asMoney());
    // Without a format, display text goes through MoneyDisplayText and edit text uses the plain
    // form that setAsString parses back.
    return displayText ? MoneyDisplayText(asMoney()) : asString();
}

StringField::StringField(const QString &fieldName, int size, FieldType type) : Field(fieldName, type, size)
{
    Q_ASSERT(IsTextFieldType(type));
}

void StringField::setAsString(const QString &value)
{
    // A size of 0 or less means no limit. Length counts UTF-16 code units; with size 10, an
    // 11-unit text throws before anything is stored.
    if (size() > 0 && value.size() > size())
        throw AppError(QStringLiteral("The text for field '%1' is %2 characters long; at most %3 are allowed.")
                           .arg(displayLabel())
                           .arg(value.size())
                           .arg(size()));
    Field::setAsString(value);
}

void BooleanField::setAsString(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    // Any case-insensitive prefix of True or False is accepted, such as "t", "tru" or "F"; no
    // non-empty text is a prefix of both.
    if (QStringLiteral("True").startsWith(trimmed, Qt::CaseInsensitive))
        setAsBoolean(true);
    else if (QStringLiteral("False").startsWith(trimmed, Qt::CaseInsensitive))
        setAsBoolean(false);
    else
        invalidText(value, "boolean");
}

void DateTimeField::setAsString(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    // Three forms are tried in turn: yyyy-MM-dd HH:mm:ss, then a date alone taken as midnight,
    // then ISO with milliseconds.
    QDateTime dt = QDateTime::fromString(trimmed, DateTimeFormat);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(trimmed, DateFormat), QTime(0, 0));
    if (!dt.isValid())
        dt = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!dt.isValid())
        invalidText(value, "date and time");
    setAsDateTime(dt);
}

QString BlobField::getText(bool) const
{
    // The placeholder is returned whatever the value, including null.
    return QStringLiteral("(BLOB)");
}

std::unique_ptr<Field> CreateField(const FieldDef &def)
{
    std::unique_ptr<Field> field;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        field = std::make_unique<IntegerField>(def.name, def.type);
        break;
    case FieldType::Float:
        field = std::make_unique<FloatField>(def.name);
        break;
    case FieldType::Money:
        field = std::make_unique<MoneyField>(def.name);
        break;
    case FieldType::String:
        field = std::make_unique<StringField>(def.name, def.size);
        break;
    case FieldType::Memo:
        field = std::make_unique<MemoField>(def.name);
        break;
    case FieldType::Boolean:
        field = std::make_unique<BooleanField>(def.name);
        break;
    case FieldType::DateTime:
        field = std::make_unique<DateTimeField>(def.name);
        break;
    case FieldType::Blob:
        field = std::make_unique<BlobField>(def.name);
        break;
    }
    // Beyond name and type, only the required, read-only and key flags are taken from the
    // definition; the size is used for String fields alone.
    field->setRequired(def.required);
    field->setReadOnly(def.readOnly);
    field->setKey(def.key);
    return field;
}
