#pragma once

#include "platform/dataset/DataLink.h"

#include <QPlainTextEdit>

// The multi-line editor of a text field of the current row (a centre's address), with a
// vertical scroll bar and lines wrapped at its width. It shows the field and follows it as
// the dataset scrolls or changes. Typing or pasting puts the dataset into edit state first (a
// refusal of the dataset or a read-only field, dataset or memo refuses the key); Enter starts
// a new line, Tab moves on, Esc shows the field's value again. The text is written to the
// field when the memo is left (a refused value keeps the focus here and shows why) or when
// the dataset posts. Its lines run right-to-left when its form does.
class Tx11dbMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Tx11dbMemo(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    Field *field() const { return m_link.field(); }

    // The memo never writes to its field while set.
    bool Readonly() const { return m_link.isReadOnly(); }
    void setReadonly(bool readOnly) { m_link.setReadOnly(readOnly); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showField();
    // Puts text in without counting it as typed.
    void putText(const QString &text, int cursor);
    bool startEditing();
    void typed();
    void writeField();
    void followDirection();

    FieldDataLink m_link;
    bool m_putting = false;
};
