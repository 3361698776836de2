#pragma once

#include "foundation/controls/Tx11CheckBox.h"
#include "platform/dataset/DataLink.h"

// The check box of a field of the current row. A Boolean field is checked when True; any
// other field when its text is one of the ValueChecked texts (";" separates several, letter
// case ignored). A click toggles only when the row can be edited; the box writes the field
// when it is left or when the dataset posts: True or False, or the first ValueChecked or
// ValueUnchecked text. A write the field refuses brings the focus back and says why.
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

    const QString &ValueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString &values);
    const QString &ValueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString &values);

protected:
    void Click() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void writeField();

    FieldDataLink m_link;
    QString m_valueChecked = QStringLiteral("True");
    QString m_valueUnchecked = QStringLiteral("False");
};
