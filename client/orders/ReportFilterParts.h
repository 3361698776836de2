#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class Tx11EditButton;
class Tx60LookupCombo;

// The controls of the reports' filter dialogs.

// A date box: typing takes digits, slashes and the blanks of the written form "d / m / yyyy".
Tx11EditButton *ReportDateEdit(const QString &name);
// Runs the action when the control is clicked with the left button (inside the guard).
void OnLeftClick(QWidget *control, std::function<void()> action);
// A lookup list that takes only its own items.
Tx60LookupCombo *ReportChoice(const QString &name);
// The id of the item chosen; none when nothing is.
std::optional<int> ChosenId(const Tx60LookupCombo *combo);
