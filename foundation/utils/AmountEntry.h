#pragma once

#include <QChar>
#include <QString>

#include <optional>

// How an amount is typed into its box. The books keep amounts with four decimals, so a box takes
// digits (the Arabic-Indic ones too), one decimal separator ("." or the Arabic "٫") and up to
// four decimals; the box holds the amount in the form Money::fromString reads. A key the amount
// does not take is refused with a hint that says what the box takes, never dropped without a
// word: a dropped separator would turn 300.50 into 30050.

struct AmountFormat {
    int wholeDigits = 10;     // the books' largest amount has ten
    bool signedAmount = true; // a "-" or "+" may start the amount
};

// The books' decimals.
inline constexpr int AmountDecimals = 4;

// Whether the text is an amount as the box holds it while it is typed (it may lack its digits yet).
bool IsAmountInTyping(const QString &text, const AmountFormat &format = {});

// The character the box holds for a typed one: an ASCII digit, "." or a sign; null when the
// character has no place in an amount (a letter, a thousands separator, "," and the like).
QChar AmountCharacter(QChar typed);

// The box's text once the typed character replaces the selection (or goes in at the cursor);
// nothing when the amount would not take it.
std::optional<QString> TypedAmount(const QString &text, int cursor, int selectionStart, int selectionLength,
                                   QChar typed, const AmountFormat &format = {});

// What an amount's box takes, in the interface's language.
QString AmountTypingHint();
