#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QToolButton;
class Tx11Form;
class Tx11Panel;
class Tx11SpeedButton;

// The modal date picker: one month as a grid of day buttons (a column per week, a row per
// weekday from Saturday) in the Gregorian or the Hijri calendar, arrows that step by month
// and by year, and edits for typing day, month and year. The opener sets IsHijri and
// CurrentDate, runs exec() and after OK reads CurrentDate, an integer date of the calendar
// shown, always a real day; a start that is none starts at today. The form discards itself
// after it closes.
class TTFormCalendar : public QDialog
{
    Q_OBJECT

public:
    explicit TTFormCalendar(QWidget *parent = nullptr);

    bool IsHijri = false;
    int CurrentDate = 0;

    // The day button of a week column (1 to 6) and a weekday row (1 Saturday to 7 Friday).
    QToolButton *dayButton(int column, int row) const;
    // The day button that marks the chosen day; none before the month is built.
    QToolButton *markedButton() const;

    // The arrows: a step that would leave the years the year edit accepts does nothing.
    void StepMonth(int months);
    void StepYear(int years);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void FormBeforeOpen();
    void refreshDateShown();
    void BuildMonth();
    void dayClicked(QToolButton *button);
    void calendarChosen(int id);
    void dayEdited();
    void monthEdited();
    void yearEdited();
    void btnOkClick();
    bool acceptsYear(int year) const;
    void markDay(QToolButton *button);

    Tx11Form *Fx;
    QToolButton *m_days[6][7] = {};
    QToolButton *m_marked = nullptr;
    QButtonGroup *G;
    QLineEdit *edtYear;
    QLineEdit *edtMonth;
    QLineEdit *edtDay;
    Tx11Panel *ToolBar;
    Tx11SpeedButton *btnOk;
    Tx11SpeedButton *btnCancel;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};
