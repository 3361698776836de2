#pragma once

#include "foundation/controls/ShortCut.h"
#include "foundation/dataaware/FieldBinding.h"
#include "foundation/utils/WinColor.h"

#include <QLineEdit>

class Tx11BitBtn;

// The edit of a field of the current row. It shows the field's display text, or its edit
// text while it has the focus; typing puts the dataset into edit state first (a refusal of
// the dataset or a read-only field or dataset refuses the key), characters the field does not
// take are refused, and the text is written to the field when the edit is left (a refused
// value keeps the focus here and shows why) or when the dataset posts. Esc shows the field's
// value again. Enter, Up and Down move between the form's controls. A money field takes what
// an amount's box takes (AmountTyping.h), refusing other keys with a hint. A decimal or money field
// switches the keyboard to English while the edit has the focus. Fixed widths, a height of
// 21 pixels and the colours of the enabled and the disabled state as the plain edits have.
class Tx11dbEdit : public QLineEdit, public FieldBinding
{
    Q_OBJECT

public:
    explicit Tx11dbEdit(QWidget *parent = nullptr);

    int FixedSize() const { return m_fixedSize; }
    // 1 to 6 fix the width to 101, 205, 309, 413, 517 or 621 pixels; any other step frees it.
    void setFixedSize(int step);
    using QLineEdit::setFixedSize;
    // The colours take effect at the next change of the enabled state.
    WinColor::Value ColorEnabled() const { return m_colorEnabled; }
    void setColorEnabled(WinColor::Value color) { m_colorEnabled = color; }
    WinColor::Value ColorDisabled() const { return m_colorDisabled; }
    void setColorDisabled(WinColor::Value color) { m_colorDisabled = color; }
    // The background colour shown now.
    WinColor::Value color() const;

protected:
    // As display or edit text.
    void showField() override;

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The dataset edits the row when this edit may write its field.
    bool startEditing();
    void typed();
    void writeField();
    bool takesAmount() const;
    bool takesEnglishKeyboard() const;

    bool m_focused = false;
    int m_fixedSize = 1;
    WinColor::Value m_colorEnabled = 0xFFFFFF;
    WinColor::Value m_colorDisabled = 0xF0F0F0;
};

// A data edit with a small "..." button at its trailing edge, which clicks by its hot key
// from anywhere on the form too.
class Tx11dbEditButton : public Tx11dbEdit
{
    Q_OBJECT

public:
    explicit Tx11dbEditButton(QWidget *parent = nullptr);

    Tx11BitBtn *button() const { return m_button; }
    TShortCut HotKey() const;
    void setHotKey(TShortCut key);

signals:
    // The button was clicked while the edit is enabled (_OnButtonClick).
    void buttonClicked(Tx11dbEditButton *sender);

protected:
    // Fires buttonClicked, then gives the edit the focus.
    virtual void ButtonClick();

    // The text starts at the leading edge, the button's side being the trailing one.
    void showField() override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Tx11BitBtn *m_button;
};
