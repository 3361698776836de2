#pragma once

#include "foundation/dataaware/CheckBoxValues.h"
#include "platform/dataset/DataLink.h"

// What a data-aware control publishes about its binding to one field of the current row of
// its data source. The control gives the link its callbacks and shows the field.
class FieldBinding
{
public:
    virtual ~FieldBinding() = default;

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }

    // The control never writes to its field while set.
    bool Readonly() const { return m_link.isReadOnly(); }
    void setReadonly(bool readOnly)
    {
        m_link.setReadOnly(readOnly);
        showField();
    }

protected:
    // Shows the field's value again.
    virtual void showField() = 0;

    FieldDataLink m_link;
};

// The binding of a check box, with the texts that stand for checked and unchecked in a field
// that is not Boolean (";" separates several).
class CheckBoxBinding : public FieldBinding
{
public:
    const QString &ValueChecked() const { return m_values.checked; }
    void setValueChecked(const QString &values)
    {
        m_values.checked = values;
        showField();
    }
    const QString &ValueUnchecked() const { return m_values.unchecked; }
    void setValueUnchecked(const QString &values)
    {
        m_values.unchecked = values;
        showField();
    }

protected:
    CheckBoxValues m_values;
};
