#pragma once

#include "foundation/controls/Tx60CheckBox.h"
#include "foundation/dataaware/CheckBoxValues.h"
#include "platform/dataset/DataLink.h"

// The second generation's check box of a field of the current row (the drivers' "Active"
// flag), read and written by the rule of CheckBoxValues. It follows its field as the dataset
// scrolls or changes. A click or Space toggles it only when the row can be edited: the
// dataset goes into edit state and the field is written at once. A value the field refuses
// is shown in the error box and the box shows the field again.
class Tx60DBCheckBox : public Tx60CustomCheckBox
{
    Q_OBJECT

public:
    explicit Tx60DBCheckBox(QWidget *parent = nullptr);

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
    void nextCheckState() override;

private:
    void showField();

    FieldDataLink m_link;
    CheckBoxValues m_values;
};
