#pragma once

#include "platform/core/Money.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/FieldType.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class DataSet;
class Field;

// Data fields hold a column of the packet; calculated fields are filled by the dataset's
// calculation event; lookup fields show a column of another dataset found by key.
enum class FieldKind { Data, Calculated, Lookup };

// A lookup field shows the result field of the row of the lookup dataset whose lookup key
// fields equal this dataset's key fields ("A;B" names several, in pairs).
struct LookupDefinition
{
    QPointer<DataSet> lookupDataSet;
    QString keyFields;
    QString lookupKeyFields;
    QString resultField;
};

struct FieldEvents
{
    // Before a new value (already in the field's canonical form) is stored; throw to refuse it.
    std::function<void(Field &, const QVariant &newValue)> onValidate;
    // After a value was stored.
    std::function<void(Field &)> onChange;
    // Receives the field's own text and may change it; displayText is false for editing.
    std::function<void(const Field &, QString &text, bool displayText)> onGetText;
    // Takes over how a typed text reaches the field.
    std::function<void(Field &, const QString &text)> onSetText;
};

// One column of a dataset, reading and writing the value of the dataset's current row.
// Values are held in the canonical form of the field's type (see FieldType.h). Writes need the
// dataset in edit or insert state and go through the field's checks and events; refusals
// throw AppError.
class Field
{
public:
    Field(const QString &fieldName, FieldType type, int size = 0);
    virtual ~Field();
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    const QString &fieldName() const { return m_fieldName; }
    FieldType dataType() const { return m_type; }
    FieldKind fieldKind() const { return m_kind; }
    DataSet *dataSet() const { return m_dataSet; }
    // Position in the dataset's field list; -1 while the field belongs to none.
    int index() const { return m_index; }

    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isKey() const { return m_key; }
    void setKey(bool key) { m_key = key; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // The field name until set; names the field in messages and column titles.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // In characters.
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    // Numbers to the right, everything else to the left (mirrored right-to-left).
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Patterns of FormatFloat for numeric fields: the display format for shown text, the edit
    // format for edited text. Other field types ignore them.
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    const QString &editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    const LookupDefinition &lookupDefinition() const { return m_lookup; }

    // A data field that is not read-only, of a dataset that can be modified.
    bool canModify() const;

    bool isNull() const;
    // The stored value in canonical form; null when the dataset has no current row.
    QVariant value() const;
    // The value as it was read from the provider or last applied; null for a new row.
    QVariant oldValue() const;

    virtual QVariant asVariant() const;
    virtual qint64 asLargeInt() const;
    virtual int asInteger() const;
    virtual double asFloat() const;
    virtual Money asMoney() const;
    virtual bool asBoolean() const;
    virtual QString asString() const;
    virtual QDateTime asDateTime() const;
    virtual QByteArray asBytes() const;

    virtual void setAsVariant(const QVariant &value);
    virtual void setAsInteger(qint64 value);
    virtual void setAsFloat(double value);
    virtual void setAsMoney(Money value);
    virtual void setAsBoolean(bool value);
    virtual void setAsString(const QString &value);
    virtual void setAsDateTime(const QDateTime &value);
    virtual void setAsBytes(const QByteArray &value);
    void clear();

    // The text shown in labels and grids, and the text an edit starts from.
    QString displayText() const;
    QString text() const;
    // What the user typed; onSetText when set, else the field's own reading of the text.
    void setText(const QString &text);

    // Whether an edit may accept the character for this field.
    virtual bool isValidChar(QChar c) const;

    // Asks the control that shows this field to take the focus.
    void focusControl();

    FieldEvents events;

protected:
    virtual QString getText(bool displayText) const;
    virtual void applyText(const QString &text);
    // The one write path: the dataset's checks, onValidate, the store, onChange.
    void storeValue(const QVariant &canonical);
    // Converts to the field's type first; a value that does not convert is refused.
    void storeConverted(const QVariant &value);
    [[noreturn]] void accessError(const char *typeName) const;
    [[noreturn]] void invalidText(const QString &text, const char *kindOfValue) const;

private:
    friend class DataSet;
    friend class DataSetFields;

    QString m_fieldName;
    FieldType m_type;
    FieldKind m_kind = FieldKind::Data;
    int m_size = 0;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_key = false;
    bool m_visible = true;
    QString m_displayLabel;
    int m_displayWidth = 0;
    Qt::Alignment m_alignment;
    QString m_displayFormat;
    QString m_editFormat;
    LookupDefinition m_lookup;
    DataSet *m_dataSet = nullptr;
    int m_index = -1;
};

// Integer, SmallInt and LargeInt fields, with the range of their type.
class IntegerField : public Field
{
public:
    explicit IntegerField(const QString &fieldName, FieldType type = FieldType::Integer);

    qint64 minValue() const;
    qint64 maxValue() const;

    void setAsVariant(const QVariant &value) override;
    void setAsInteger(qint64 value) override;
    void setAsFloat(double value) override;
    void setAsString(const QString &value) override;
    bool isValidChar(QChar c) const override;

protected:
    QString getText(bool displayText) const override;
};

class SmallIntField : public IntegerField
{
public:
    explicit SmallIntField(const QString &fieldName) : IntegerField(fieldName, FieldType::SmallInt) {}
};

class LargeIntField : public IntegerField
{
public:
    explicit LargeIntField(const QString &fieldName) : IntegerField(fieldName, FieldType::LargeInt) {}
};

class FloatField : public Field
{
public:
    explicit FloatField(const QString &fieldName) : Field(fieldName, FieldType::Float) {}

    void setAsString(const QString &value) override;
    bool isValidChar(QChar c) const override;

protected:
    QString getText(bool displayText) const override;
};

// Exact money with four decimals; never goes through binary floating point on its own.
class MoneyField : public Field
{
public:
    explicit MoneyField(const QString &fieldName) : Field(fieldName, FieldType::Money) {}

    void setAsString(const QString &value) override;
    bool isValidChar(QChar c) const override;

protected:
    QString getText(bool displayText) const override;
};

// Text of at most size characters (size 0: any length). An empty text stores null.
class StringField : public Field
{
public:
    explicit StringField(const QString &fieldName, int size = 0, FieldType type = FieldType::String);

    void setAsString(const QString &value) override;
};

class MemoField : public StringField
{
public:
    explicit MemoField(const QString &fieldName) : StringField(fieldName, 0, FieldType::Memo) {}
};

// Shows "True" and "False"; a text is read by its leading letters in any case ("t", "FAL").
class BooleanField : public Field
{
public:
    explicit BooleanField(const QString &fieldName) : Field(fieldName, FieldType::Boolean) {}

    void setAsString(const QString &value) override;
};

// A wall-clock date and time without a zone, shown as "yyyy-MM-dd HH:mm:ss" (the date alone
// at midnight).
class DateTimeField : public Field
{
public:
    explicit DateTimeField(const QString &fieldName) : Field(fieldName, FieldType::DateTime) {}

    void setAsString(const QString &value) override;
};

class BlobField : public Field
{
public:
    explicit BlobField(const QString &fieldName) : Field(fieldName, FieldType::Blob) {}

protected:
    QString getText(bool displayText) const override;
};

// The field class for a packet column: what a dataset creates when no field was declared.
std::unique_ptr<Field> CreateField(const FieldDef &def);
