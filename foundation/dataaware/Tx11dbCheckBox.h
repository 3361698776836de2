#pragma once

#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/dataaware/CheckBoxValues.h"
#include "platform/dataset/DataLink.h"

// The check box of a field of the current row, read and written by the rule of
// CheckBoxValues (ValueChecked and ValueUnchecked). A click toggles only when the row can be
// edited; the box writes the field when it is left or when the dataset posts. A write the
// field refuses brings the focus back and says why.
class Tx11dbCheckBox : public Tx11CheckBox
{
    Q_OBJECT

public:
    explicit Tx11dbCheckBox(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }
    bool Readonly() const { return m_link.isReadOnly(); }
    void setReadonly(bool readOnly) { m_link.setReadOnly(readOnly); }

    const QString &ValueChecked() const { return m_values.checked; }
    void setValueChecked(const QString &values);
    const QString &ValueUnchecked() const { return m_values.unchecked; }
    void setValueUnchecked(const QString &values);

protected:
    void Click() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();

    FieldDataLink m_link;
    CheckBoxValues m_values;
};
