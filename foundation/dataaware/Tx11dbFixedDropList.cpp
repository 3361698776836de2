#include "foundation/dataaware/Tx11dbFixedDropList.h"

#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QScopedValueRollback>

namespace {

// The values a Boolean choice may carry: "0", "-1" (any other number is True), "True" and
// "False" in any letter case.
bool choiceToBoolean(const QString &value)
{
    bool number = false;
    const int n = value.toInt(&number);
    if (number)
        return n != 0;
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw AppError(QStringLiteral("'%1' is not a valid boolean value").arg(value));
}

} // namespace

Tx11dbFixedDropList::Tx11dbFixedDropList(QWidget *parent) : Tx11FixedDropList(parent)
{
    setLimitToList(true);
    m_link.onDataChange = [this] { showField(); };
    m_link.onFocusControl = [this] { MoveFocusTo(this); };
    ConnectGuarded(this, &LookupComboBase::changed, this, [this] { writeChoice(); });
}

void Tx11dbFixedDropList::showField()
{
    const Field *shown = field();
    if (m_writing || !shown)
        return;
    if (shown->dataType() == FieldType::Boolean)
        setData(!shown->isNull() && shown->asBoolean() ? QStringLiteral("-1") : QStringLiteral("0"));
    else
        setData(shown->asString());
}

// A text that names no item (typing under way) empties the field; a choice the row does not
// take goes back to the field's value.
void Tx11dbFixedDropList::writeChoice()
{
    Field *target = field();
    if (!target)
        return;
    bool written = false;
    {
        const QScopedValueRollback writing(m_writing, true);
        Guarded([&] {
            if (!m_link.edit())
                return;
            const QString choice = Data();
            if (choice.isEmpty())
                target->clear();
            else if (target->dataType() == FieldType::Boolean)
                target->setAsBoolean(choiceToBoolean(choice));
            else
                target->setAsString(choice);
            written = true;
        });
    }
    if (!written)
        showField();
}
