/*
 * Reads and writes a check box's state from a Boolean field or from the field's text.
 */
#include "foundation/dataaware/CheckBoxValues.h"

#include "platform/dataset/Field.h"

#include <QStringList>
#include <algorithm>

bool CheckBoxValues::isChecked(const Field *field) const
{
    if (!field)
        return false;
    if (field->dataType() == FieldType::Boolean)
        return !field->isNull() && field->asBoolean();
    const QString text = field->asString();
    // Empty parts are kept, so a trailing ";" makes an empty field text read checked.
    const QStringList values = checked.split(QLatin1Char(';'));
    return std::any_of(values.begin(), values.end(),
                       [&](const QString &value) { return value.compare(text, Qt::CaseInsensitive) == 0; });
}

void CheckBoxValues::write(Field &field, bool state) const
{
    if (field.dataType() == FieldType::Boolean)
        field.setAsBoolean(state);
    else
        field.setAsString((state ? checked : unchecked).section(QLatin1Char(';'), 0, 0));
}
