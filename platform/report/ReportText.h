#pragma once

#include <QString>

#include <vector>

// A text of a report object cut into literal runs and the values in its brackets. Values are
// looked up by name when the report is laid out and inserted as they are: what a value holds
// is never read as a further bracket, so a quote or a bracket in a name prints as typed.

enum class TextPieceKind { Literal, Variable, Field, Sum, Count, PageNumber, TotalPages, LineNumber, Date, Time };

struct TextPiece {
    TextPieceKind kind = TextPieceKind::Literal;
    QString text;    // the literal text, or the variable's name
    QString dataSet; // Field, Sum, Count
    QString field;   // Field, Sum

    friend bool operator==(const TextPiece &, const TextPiece &) = default;
};

// Throws AppError naming the position of a bracket that is not closed or holds nothing known.
std::vector<TextPiece> ParseReportText(const QString &text);
