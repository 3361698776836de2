#include "foundation/dataaware/Tx11dbCheckBox.h"

#include "foundation/controls/FormFocus.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QFocusEvent>
#include <algorithm>

namespace {

QString firstValue(const QString &values)
{
    return values.section(QLatin1Char(';'), 0, 0);
}

} // namespace

Tx11dbCheckBox::Tx11dbCheckBox(QWidget *parent) : Tx11CheckBox(parent)
{
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
    m_link.onFocusControl = [this] { MoveFocusTo(this); };
}

void Tx11dbCheckBox::setValueChecked(const QString &values)
{
    m_valueChecked = values;
    showField();
}

void Tx11dbCheckBox::setValueUnchecked(const QString &values)
{
    m_valueUnchecked = values;
    showField();
}

// A text that is no ValueChecked text leaves the box unchecked, ValueUnchecked or not.
void Tx11dbCheckBox::showField()
{
    const Field *shown = field();
    bool checked = false;
    if (shown && shown->dataType() == FieldType::Boolean) {
        checked = !shown->isNull() && shown->asBoolean();
    } else if (shown) {
        const QString text = shown->asString();
        const QStringList values = m_valueChecked.split(QLatin1Char(';'));
        checked = std::any_of(values.begin(), values.end(), [&](const QString &value) {
            return value.compare(text, Qt::CaseInsensitive) == 0;
        });
    }
    setChecked(checked);
}

void Tx11dbCheckBox::writeField()
{
    Field *target = field();
    if (!target)
        return;
    if (target->dataType() == FieldType::Boolean)
        target->setAsBoolean(Checked());
    else
        target->setAsString(firstValue(Checked() ? m_valueChecked : m_valueUnchecked));
}

void Tx11dbCheckBox::Click()
{
    if (!m_link.edit())
        return;
    Tx11CheckBox::Click();
    m_link.setModified();
}

void Tx11dbCheckBox::focusOutEvent(QFocusEvent *event)
{
    Tx11CheckBox::focusOutEvent(event);
    if (!IsMoveWithinForm(event))
        return;
    Guarded([this] {
        try {
            m_link.updateOwnData();
        } catch (const AppError &error) {
            RefuseExit(this, error.message());
        } catch (const SilentAbort &) {
            RefuseExit(this, QString());
        }
    });
}
