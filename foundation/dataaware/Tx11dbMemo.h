#pragma once

#include "foundation/dataaware/FieldBinding.h"

#include <QPlainTextEdit>

// The multi-line editor of a text field of the current row (a centre's address), with a
// vertical scroll bar and lines wrapped at its width. It shows the field and follows it as
// the dataset scrolls or changes. Typing or pasting puts the dataset into edit state first (a
// refusal of the dataset or a read-only field, dataset or memo refuses the key); Enter starts
// a new line, Tab moves on, Esc shows the field's value again. The text is written to the
// field when the memo is left (a refused value keeps the focus here and shows why) or when
// the dataset posts. It takes no longer text than the server stores: a string field's size,
// LongestMemoText for a memo. Its lines run right-to-left when its form does.
class Tx11dbMemo : public QPlainTextEdit, public FieldBinding
{
    Q_OBJECT

public:
    explicit Tx11dbMemo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showField() override;

private:
    // Puts text in without counting it as typed.
    void putText(const QString &text, int cursor);
    bool startEditing();
    void typed();
    void writeField();
    int longest() const;
    void keepWithinLongest();
    void followDirection();

    bool m_putting = false;
};
