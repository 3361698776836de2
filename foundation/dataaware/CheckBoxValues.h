#pragma once

#include <QString>

class Field;

// How a data-aware check box reads and writes its field. A Boolean field is checked when
// True (null reads False); any other field when its text is one of the checked texts (";"
// separates several, letter case ignored), whatever the unchecked texts say. Writing gives a
// Boolean field the state, any other field the first checked or unchecked text.
struct CheckBoxValues
{
    QString checked = QStringLiteral("True");
    QString unchecked = QStringLiteral("False");

    // No field reads unchecked.
    bool isChecked(const Field *field) const;
    void write(Field &field, bool state) const;
};
