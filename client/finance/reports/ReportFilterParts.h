#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QVBoxLayout;
class QWidget;
class Tx11EditButton;
class Tx11SpeedButton;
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

// The foot of a report's filter dialog: Ok (Enter) and Cancel (Esc) at the foot of its column, Ok
// running the action and Cancel closing the dialog. A click on one of its date boxes or on the
// box's button runs the Gregorian date picker from today; the day picked goes into the box as
// "d / m / yyyy".
struct ReportDialogButtons {
    Tx11SpeedButton *ok;
    Tx11SpeedButton *cancel;
};
ReportDialogButtons FinishReportDialog(QWidget *dialog, QVBoxLayout *column,
                                       std::initializer_list<Tx11EditButton *> dateBoxes, std::function<void()> ok);
