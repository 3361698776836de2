#pragma once

#include "foundation/controls/AmountTyping.h"
#include "foundation/utils/DateTime.h"
#include "foundation/utils/WinColor.h"
#include "platform/core/Money.h"

#include <QLineEdit>

// DeAmount: an amount of money as the books keep it (AmountTyping.h).
enum TxDataEntry { DeAnything, DeInteger, DeFloat, DeAmount };

// The plain text box of the screens: an optional filter for whole or decimal numbers with a
// check when the box is left, fixed widths in steps and a fixed height, colours for the
// enabled and the disabled state, Enter and Up/Down as moves between the form's controls, and
// typed access to the value.
class Tx11Edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit Tx11Edit(QWidget *parent = nullptr);

    int FixedSize() const { return m_fixedSize; }
    // 1 to 6 fix the width to 101, 205, 309, 413, 517 or 621 pixels; any other step frees it.
    void setFixedSize(int step);
    using QLineEdit::setFixedSize;
    // The colours take effect at the next change of the enabled state.
    WinColor::Value ColorEnabled() const { return m_colorEnabled; }
    void setColorEnabled(WinColor::Value color) { m_colorEnabled = color; }
    WinColor::Value ColorDisabled() const { return m_colorDisabled; }
    void setColorDisabled(WinColor::Value color) { m_colorDisabled = color; }
    TxDataEntry DataEntry() const { return m_dataEntry; }
    void setDataEntry(TxDataEntry entry);
    // What an amount's box takes; set before setDataEntry(DeAmount).
    const AmountFormat &amountFormat() const { return m_amountFormat; }
    void setAmountFormat(const AmountFormat &format) { m_amountFormat = format; }

    // The background colour shown now.
    WinColor::Value color() const;
    void setColor(WinColor::Value color);

    // The typed getters answer 0 for an empty text and for one that does not convert; the
    // setters write "#Error#" for a value that has no text.
    bool IsEmpty() const;
    int AsInteger() const;
    void setAsInteger(int value);
    double AsFloat() const;
    void setAsFloat(double value);
    // An amount's box (DeAmount) shows its amount as every amount is shown (MoneyDisplayText)
    // while it is not typed in, and as it is typed (MoneyToText) once the focus enters it. A
    // text that is no amount in either form, and an empty one, read as 0.
    Money AsMoney() const;
    void setAsMoney(Money value);
    // Setting 0 empties the text.
    DateTime AsDate() const;
    void setAsDate(DateTime value);
    DateTime AsDateTime() const;
    void setAsDateTime(DateTime value);

signals:
    // The focus came from, or went to, another control of the same window.
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool acceptsTyped(QChar character) const;
    bool holdsNumber() const;
    // An amount's box changes between its shown and its typed form.
    void showAmountTyped(bool typed);
    void writeDate(DateTime value, QString (*format)(DateTime));

    int m_fixedSize = 1;
    WinColor::Value m_colorEnabled = 0xFFFFFF;
    WinColor::Value m_colorDisabled = 0xF0F0F0;
    TxDataEntry m_dataEntry = DeAnything;
    AmountFormat m_amountFormat;
};
