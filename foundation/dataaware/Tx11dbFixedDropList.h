#pragma once

#include "foundation/controls/Tx11LookupCombo.h"
#include "platform/dataset/DataLink.h"

// The pick list of a field of the current row: it chooses the item whose value is the
// field's text ("-1" and "0" stand for True and False), and a choice of the user is written
// to the field at once when the row can be edited (a refused edit shows the field's value
// again); a text that names no item empties it. Only the items of the list can be chosen.
class Tx11dbFixedDropList : public Tx11FixedDropList
{
    Q_OBJECT

public:
    explicit Tx11dbFixedDropList(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }

private:
    void showField();
    void writeChoice();

    FieldDataLink m_link;
    bool m_writing = false;
};
