/*
 * Implements the screens' text box. In a numeric box, a key filter and a validator keep the text
 * to integer, decimal or amount syntax, and leaving the box is refused while its text is no
 * number. An amount box switches between its display and typed forms as the focus enters and
 * leaves within the window. The typed getters and setters convert through the program's format
 * helpers: text that cannot be read gives 0, and a date that cannot be written gives the error
 * text.
 */
#include "foundation/controls/Tx11Edit.h"

#include "foundation/controls/EditColors.h"
#include "foundation/controls/FixedSizes.h"
#include "foundation/controls/FormFocus.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/ProgramFormats.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/NumberFormat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString ErrorText = QStringLiteral("#Error#");

bool isDigit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

// Holds the whole text to what typing through the filter can give, so that pasted or dropped
// text that the filter would refuse is refused as well. A text that the code set outside that
// form (a number with an exponent, "#Error#") stays free to edit until it fits again.
class DataEntryValidator : public QValidator
{
public:
    DataEntryValidator(std::function<bool(const QString &)> syntax, QLineEdit *edit)
        : QValidator(edit), m_syntax(std::move(syntax)), m_fits(m_syntax(edit->text()))
    {
        // m_fits says whether the present text fits the syntax. It is recomputed on every text
        // change, a setText from code included.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_fits = m_syntax(text); });
    }

    State validate(QString &input, int &) const override
    {
        // An input that fits is Acceptable. One that does not fit is Invalid while the present
        // text fits, so an edit cannot leave the syntax. It is Intermediate while the present text
        // already fails, so a box showing "#Error#" stays editable.
        return m_syntax(input) ? Acceptable : m_fits ? Invalid : Intermediate;
    }

private:
    std::function<bool(const QString &)> m_syntax;
    bool m_fits;
};

// The amount of a text in the form it is typed in, or in the form every amount is shown in.
std::optional<Money> AmountOfText(const QString &text, const AmountFormat &format)
{
    const QString trimmed = text.trimmed();
    try {
        // The text must also hold a digit, so a text without any digit never reads as an amount.
        if (IsAmountInTyping(trimmed, format) && std::any_of(trimmed.cbegin(), trimmed.cend(), isDigit))
            return Money::fromString(trimmed);
        // Second try in the shown form: commas are removed, and the amount is kept only if its
        // display text gives back exactly the trimmed text. Commas are therefore accepted only
        // where the display form puts them.
        QString ungrouped = trimmed;
        ungrouped.remove(u',');
        if (IsAmountInTyping(ungrouped, format) && std::any_of(ungrouped.cbegin(), ungrouped.cend(), isDigit)) {
            const Money shown = Money::fromString(ungrouped);
            if (MoneyDisplayText(shown) == trimmed)
                return shown;
        }
    } catch (const AppError &) {
    }
    return std::nullopt;
}

std::function<bool(const QString &)> EntrySyntax(TxDataEntry entry, const AmountFormat &amount)
{
    if (entry == DeAmount)
        return [amount](const QString &text) { return IsAmountInTyping(text, amount); };
    // Integer: an optional minus, then digits. Decimal: the same plus one optional point with
    // digits after it. Both patterns match the empty text and a lone "-", and "-12." passes the
    // decimal one.
    QRegularExpression pattern(entry == DeInteger ? QStringLiteral("^-?[0-9]*$")
                                                  : QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
    return [pattern](const QString &text) { return pattern.match(text).hasMatch(); };
}

} // namespace

Tx11Edit::Tx11Edit(QWidget *parent) : QLineEdit(parent)
{
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    setColor(m_colorEnabled);
    ApplyFixedSize(this, m_fixedSize);
}

void Tx11Edit::setFixedSize(int step)
{
    m_fixedSize = step;
    ApplyFixedSize(this, step);
}

void Tx11Edit::setDataEntry(TxDataEntry entry)
{
    m_dataEntry = entry;
    // The old validator belongs to this box and is deleted before a new one is set; DeAnything
    // leaves none.
    delete validator();
    // The amount format is copied into the syntax now, so a later setAmountFormat does not reach
    // this validator.
    setValidator(entry == DeAnything ? nullptr : new DataEntryValidator(EntrySyntax(entry, m_amountFormat), this));
}

WinColor::Value Tx11Edit::color() const
{
    return EditBaseColor(*this);
}

void Tx11Edit::setColor(WinColor::Value color)
{
    SetEditBaseColor(*this, color);
}

bool Tx11Edit::IsEmpty() const
{
    return IsBlank(text());
}

int Tx11Edit::AsInteger() const
{
    return IsEmpty() ? 0 : StrToIntZero(text());
}

void Tx11Edit::setAsInteger(int value)
{
    setText(QString::number(value));
}

double Tx11Edit::AsFloat() const
{
    return IsEmpty() ? 0 : TextToFloat(text()).value_or(0);
}

void Tx11Edit::setAsFloat(double value)
{
    setText(FormatGeneralFloat(value));
}

Money Tx11Edit::AsMoney() const
{
    return AmountOfText(text(), m_amountFormat).value_or(Money());
}

void Tx11Edit::setAsMoney(Money value)
{
    // A focused box gets the typed form so that editing goes on in it; any other box gets the
    // display form.
    setText(hasFocus() ? MoneyToText(value) : MoneyDisplayText(value));
}

void Tx11Edit::showAmountTyped(bool typed)
{
    if (m_dataEntry != DeAmount)
        return;
    const std::optional<Money> amount = AmountOfText(text(), m_amountFormat);
    // A text that is no amount in either form is left as it is.
    if (amount)
        setText(typed ? MoneyToText(*amount) : MoneyDisplayText(*amount));
}

DateTime Tx11Edit::AsDate() const
{
    return IsEmpty() ? 0 : TextToDay(text()).value_or(0);
}

void Tx11Edit::setAsDate(DateTime value)
{
    writeDate(value, DateToText);
}

DateTime Tx11Edit::AsDateTime() const
{
    return IsEmpty() ? 0 : TextToDateTime(text()).value_or(0);
}

void Tx11Edit::setAsDateTime(DateTime value)
{
    writeDate(value, DateTimeToText);
}

void Tx11Edit::writeDate(DateTime value, QString (*format)(DateTime))
{
    // 0 stands for no date and empties the box.
    if (value == 0) {
        clear();
        return;
    }
    try {
        setText(format(value));
    } catch (const AppError &) {
        setText(ErrorText);
    }
}

bool Tx11Edit::acceptsTyped(QChar character) const
{
    if (isDigit(character))
        return true;
    // A minus is taken only into an empty text, and a point only in a decimal box that has none
    // yet.
    if (character == u'-')
        return text().isEmpty();
    return m_dataEntry == DeFloat && character == u'.' && !text().contains(u'.');
}

// Whether the text reads as the number its filter asks for; an integer must fit the 32 bits
// that AsInteger reads.
bool Tx11Edit::holdsNumber() const
{
    const QString number = TrimText(text());
    switch (m_dataEntry) {
    case DeAnything:
        break;
    case DeInteger:
        return number.isEmpty() || TextToInt(text()).has_value();
    case DeFloat:
        return number.isEmpty() || TextToFloat(text()).has_value();
    case DeAmount:
        return number.isEmpty() || AmountOfText(number, m_amountFormat).has_value();
    }
    return true;
}

void Tx11Edit::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        if (HandleEditMovementKey(this, event))
            return;
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const QString typed = event->text();
        // Only a single character that is not a control code and has no Ctrl or Alt counts as
        // typed. Shortcuts and control keys are not filtered.
        const bool character = typed.size() == 1 && typed[0].category() != QChar::Other_Control
                               && !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
        // An amount box offers the key to TypeAmountKey first; a key it takes ends here.
        if (m_dataEntry == DeAmount && TypeAmountKey(this, event, m_amountFormat, [] { return true; }))
            return;
        if (m_dataEntry != DeAnything && character && !acceptsTyped(typed[0])) {
            // A refused character beeps and is swallowed.
            QApplication::beep();
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
}

// The typed form replaces the shown one before the base class selects the text.
void Tx11Edit::focusInEvent(QFocusEvent *event)
{
    // Only a move within the window converts the text and fires entered(); coming back from
    // another window leaves the text as it is.
    const bool entering = IsMoveWithinForm(event);
    if (entering)
        Guarded([&] { showAmountTyped(true); });
    QLineEdit::focusInEvent(event);
    if (entering)
        Guarded([&] { emit entered(); });
}

void Tx11Edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The check runs only when the focus goes to another control of the same window, not when the
    // window itself loses it.
    if (!IsMoveWithinForm(event))
        return;
    Guarded([&] {
        // A text that is no number refuses the exit with the message in both languages; a number
        // lets an amount box return to its display form.
        if (!holdsNumber())
            RefuseExit(this, BiDiText(QStringLiteral("Incorrect number."), QStringLiteral("الرقم غير صحيح.")));
        else
            showAmountTyped(false);
        emit exited();
    });
}

void Tx11Edit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    FollowEnabledState(*this, *event, m_colorEnabled, m_colorDisabled);
}
