#pragma once

#include "foundation/controls/Tx11Label.h"
#include "platform/dataset/DataLink.h"

// A label that shows a field of the current row: the Arabic field in right-to-left and the
// English one otherwise, switching with the form's language (Name_a and Name_e of a row).
class Tx11dbText : public Tx11CustomLabel
{
    Q_OBJECT

public:
    explicit Tx11dbText(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    const QString &DataField_a() const { return m_dataFieldA; }
    void setDataField_a(const QString &name);
    const QString &DataField_e() const { return m_dataFieldE; }
    void setDataField_e(const QString &name);

    Field *field() const { return m_link.field(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    bool isArabic() const { return layoutDirection() == Qt::RightToLeft; }

    FieldDataLink m_link;
    QString m_dataFieldA;
    QString m_dataFieldE;
};
