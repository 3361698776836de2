/*
 * A fixed-size calendar dialog that picks one day in the Gregorian or the Hijri calendar.
 * CurrentDate and IsHijri are set by the caller; before the dialog opens they are made a real day,
 * and CurrentDate holds the answer once Ok closes it. Each change of date goes through the same
 * order: CurrentDate is set, refreshDateShown splits it into m_year, m_month and m_day and fills
 * the edits, and BuildMonth lays out the month grid from those fields and marks the chosen day.
 * Clicks, the arrows, the calendar type buttons and typing in the edits all lead there, and the
 * edits' keys and the day buttons' double clicks pass through eventFilter.
 */
#include "foundation/controls/FormCalendar.h"

#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11GroupBox.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/controls/Tx11RadioButton.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The years accepted in each calendar, bounds included; acceptsYear checks against them.
constexpr int FirstHijriYear = 1334;
constexpr int LastHijriYear = 1482;
constexpr int FirstGregorianYear = 1911;
constexpr int LastGregorianYear = 2049;

// A day cell; the chosen day wears a red frame of two pixels.
class DayButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // Repaints at once so the frame appears or goes without waiting for another change.
    void setMarked(bool marked)
    {
        m_marked = marked;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        if (!m_marked)
            return;
        QPainter painter(this);
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is drawn one pixel inside the edge, so the two-pixel pen stays within the
        // button.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool m_marked = false;
};

// The weekday row of a Gregorian day: Saturday 1, Sunday 2 ... Friday 7.
int weekdayRow(int gregorianIntDate)
{
    const int weekday = DayOfWeek(IntDateToDate(gregorianIntDate)); // Sunday 1 to Saturday 7
    // Saturday (7) becomes 7 % 7 + 1 = 1, Sunday (1) becomes 2, and Friday (6) becomes 7.
    return weekday % 7 + 1;
}

// The number an edit holds; an empty edit, like any other text that is no integer, fails.
int editNumber(const QLineEdit *edit)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // Both the day edits and the Ok button rely on this throw to refuse a non-numeric part before
    // anything is changed.
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()));
    return value;
}

Tx11Label *weekdayLabel(QWidget *parent, int row, const char *arabic, const char *english)
{
    auto *label = new Tx11Label(parent);
    label->setObjectName(QStringLiteral("LD%1").arg(row));
    label->setTransparent(true);
    label->setCaption_a(QString::fromUtf8(arabic));
    label->setCaption_e(QString::fromUtf8(english));
    return label;
}

QLineEdit *digitEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    // A four-digit year edit is 52 pixels wide and a two-digit edit 32.
    edit->setFixedWidth(maxLength * 10 + 12);
    edit->setAlignment(Qt::AlignCenter);
    // Pasted text is held to digits as typed text is.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*$")), edit));
    return edit;
}

QToolButton *arrowButton(QWidget *parent, const QString &name, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // Holding the button down repeats the step.
    button->setAutoRepeat(true);
    // Without focus the arrows leave the keyboard focus in the edit being typed.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(17, 11);
    return button;
}

} // namespace

// Qt::Tool makes the dialog a tool window; the Tx11Form runs FormBeforeOpen before each opening.
TTFormCalendar::TTFormCalendar(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FormCalendar"));
    Fx = new Tx11Form(this);
    Fx->setOptions(FoAutoCenter | FoAutoFree);
    Fx->setCaption_a(QStringLiteral(" التقويم"));
    Fx->setCaption_e(QStringLiteral("Calendar"));
    Fx->setBeforeOpen([this](QObject *, bool &) { FormBeforeOpen(); });
    buildForm();
}

void TTFormCalendar::buildForm()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xEB)); // 15465215
    setPalette(colors);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto *month = new QGridLayout;
    month->setSpacing(0);
    const char *const weekdays[7][2] = {{"السبت", "Saturday"},   {"الأحد", "Sunday"},    {"الإثنين", "Monday"},
                                        {"الثلاثاء", "Tuesday"}, {"الأربعاء", "Wednesday"}, {"الخميس", "Thursday"},
                                        {"الجمعة", "Friday"}};
    // Column 0 of the grid holds the weekday labels, in weekdayRow's order from Saturday to
    // Friday.
    for (int row = 1; row <= 7; ++row)
        month->addWidget(weekdayLabel(this, row, weekdays[row - 1][0], weekdays[row - 1][1]), row - 1, 0);
    for (int column = 1; column <= 6; ++column) {
        for (int row = 1; row <= 7; ++row) {
            auto *button = new DayButton(this);
            // Names run W followed by column and row, for example W34. eventFilter knows day
            // buttons only by their leading W.
            button->setObjectName(QStringLiteral("W%1%2").arg(column).arg(row));
            button->setFixedSize(25, 25);
            button->setCursor(Qt::PointingHandCursor);
            button->setFocusPolicy(Qt::NoFocus);
            button->installEventFilter(this);
            ConnectGuarded(button, &QToolButton::clicked, this, [this, button] { dayClicked(button); });
            // m_days is indexed from zero by column and then row, while the grid's day columns
            // start at 1.
            m_days[column - 1][row - 1] = button;
            month->addWidget(button, row - 1, column);
        }
    }

    auto *calendarType = new Tx11GroupBox(this);
    calendarType->setObjectName(QStringLiteral("G"));
    calendarType->setCaption_a(QStringLiteral(" نوع التقويم "));
    calendarType->setCaption_e(QStringLiteral(" Calendar type "));
    auto *types = new QHBoxLayout(calendarType);
    G = new QButtonGroup(this);
    const char *const typeNames[2][2] = {{"ميلادي", "Gregorian"}, {"هجري", "Hijri"}};
    for (int id = 0; id < 2; ++id) {
        auto *radio = new Tx11RadioButton(calendarType);
        radio->setCaption_a(QString::fromUtf8(typeNames[id][0]));
        radio->setCaption_e(QString::fromUtf8(typeNames[id][1]));
        // The ids are 0 for Gregorian and 1 for Hijri; calendarChosen and FormBeforeOpen both rely
        // on that.
        G->addButton(radio, id);
        types->addWidget(radio);
    }
    ConnectGuarded(G, &QButtonGroup::idClicked, this, &TTFormCalendar::calendarChosen);

    edtYear = digitEdit(this, "edtYear", 4);
    edtMonth = digitEdit(this, "edtMonth", 2);
    edtDay = digitEdit(this, "edtDay", 2);
    for (QLineEdit *edit : {edtYear, edtMonth, edtDay})
        edit->installEventFilter(this);
    // textEdited fires only when the user edits the text, so the setText resets in these slots
    // never call them again.
    ConnectGuarded(edtDay, &QLineEdit::textEdited, this, &TTFormCalendar::dayEdited);
    ConnectGuarded(edtMonth, &QLineEdit::textEdited, this, &TTFormCalendar::monthEdited);
    ConnectGuarded(edtYear, &QLineEdit::textEdited, this, &TTFormCalendar::yearEdited);

    auto *parts = new QHBoxLayout;
    const struct {
        const char *name;
        QLineEdit *edit;
        std::function<void(int)> step;
    } arrows[] = {{"udYear", edtYear, [this](int years) { StepYear(years); }},
                  {"udMonth", edtMonth, [this](int months) { StepMonth(months); }}};
    for (const auto &arrow : arrows) {
        auto *upDown = new QVBoxLayout;
        upDown->setSpacing(0);
        for (const int step : {1, -1}) {
            auto *button = arrowButton(this, QString::fromLatin1(arrow.name) + (step > 0 ? "Up" : "Down"),
                                       step > 0 ? Qt::UpArrow : Qt::DownArrow);
            // The step function is copied into the lambda, because the arrows array is gone once
            // buildForm returns.
            ConnectGuarded(button, &QToolButton::clicked, this, [step, move = arrow.step] { move(step); });
            upDown->addWidget(button);
        }
        parts->addWidget(arrow.edit);
        parts->addLayout(upDown);
    }
    parts->addWidget(edtDay);
    parts->addStretch();

    ToolBar = new Tx11Panel(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    // Click focus lets dayClicked move the keyboard focus here, away from the edits.
    ToolBar->setFocusPolicy(Qt::ClickFocus);
    ToolBar->setFixedHeight(30);
    btnOk = new Tx11SpeedButton(ToolBar);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setCaption_a(QStringLiteral("موافق"));
    btnOk->setCaption_e(QStringLiteral("OK"));
    btnOk->setHint_a(QStringLiteral("[Enter]"));
    btnOk->setHint_e(QStringLiteral("[Enter]"));
    btnOk->setHotKey(VirtualKey::Return);
    btnCancel = new Tx11SpeedButton(ToolBar);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setCaption_a(QStringLiteral("إلغاء"));
    btnCancel->setCaption_e(QStringLiteral("Cancel"));
    btnCancel->setHint_a(QStringLiteral("[Esc]"));
    btnCancel->setHint_e(QStringLiteral("[Esc]"));
    btnCancel->setHotKey(VirtualKey::Escape);
    auto *bar = new QHBoxLayout(ToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(btnOk);
    bar->addStretch();
    bar->addWidget(btnCancel);
    ConnectGuarded(btnOk, &QToolButton::clicked, this, &TTFormCalendar::btnOkClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, [this] { done(mrCancel); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(month);
    layout->addWidget(calendarType);
    layout->addLayout(parts);
    layout->addWidget(ToolBar);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QToolButton *TTFormCalendar::dayButton(int column, int row) const
{
    // Takes a column from 1 to 6 and a row from 1 to 7.
    return m_days[column - 1][row - 1];
}

QToolButton *TTFormCalendar::markedButton() const
{
    return m_marked;
}

// A start that is no real day of the calendar shown (no date given) starts at today.
void TTFormCalendar::FormBeforeOpen()
{
    // A date that is valid but belongs to the other calendar also counts as no real day.
    const bool realDay = IsValidIntDate(CurrentDate) && IsHijriIntDate(CurrentDate) == IsHijri;
    if (!realDay) {
        const int today = DateToIntDate(DateToDateTime(QDate::currentDate()));
        CurrentDate = IsHijri ? ConvertIntDateCalendar(today) : today;
    }
    // setChecked emits no idClicked, so opening never runs calendarChosen's conversion.
    G->button(IsHijri ? 1 : 0)->setChecked(true);
    refreshDateShown();
    BuildMonth();
}

// The fields, the three edits and the tool bar's captions from CurrentDate.
void TTFormCalendar::refreshDateShown()
{
    SplitIntDate(CurrentDate, m_year, m_month, m_day);
    edtYear->setText(QString::number(m_year));
    edtMonth->setText(QString::number(m_month));
    edtDay->setText(QString::number(m_day));
    const QString text = IntDateToText(CurrentDate);
    ToolBar->setCaption_a(text);
    ToolBar->setCaption_e(text);
}

void TTFormCalendar::BuildMonth()
{
    const int firstOfMonth = MakeIntDate(m_year, m_month, 1);
    // weekdayRow takes a Gregorian date, so a Hijri first of the month is converted before its
    // weekday is found.
    const int firstRow = weekdayRow(IsHijri ? ConvertIntDateCalendar(firstOfMonth) : firstOfMonth);
    const int days = DaysInIntDateMonth(CurrentDate);
    // If the first of the month is a Monday, its row is 3 and firstCell is 2. Day 1 then sits in
    // column 0, row 2, and day 31 in cell 32, which is column 4, row 4. The 42 cells are 6 columns
    // of 7 rows.
    const int firstCell = firstRow - 1; // cells count down the columns: column * 7 + row
    for (int cell = 0; cell < 42; ++cell) {
        QToolButton *button = m_days[cell / 7][cell % 7];
        const int day = cell - firstCell + 1;
        const bool inMonth = day >= 1 && day <= days;
        button->setEnabled(inMonth);
        // Cells outside the month are disabled, flat and blank.
        button->setAutoRaise(!inMonth);
        button->setText(inMonth ? QString::number(day) : QString());
    }
    const QString chosen = QString::number(m_day);
    for (int cell = 0; cell < 42; ++cell) {
        // The first button whose text is the chosen day is marked, and the search stops there.
        if (m_days[cell / 7][cell % 7]->text() == chosen) {
            markDay(m_days[cell / 7][cell % 7]);
            return;
        }
    }
}

void TTFormCalendar::markDay(QToolButton *button)
{
    if (m_marked)
        static_cast<DayButton *>(m_marked)->setMarked(false);
    m_marked = button;
    // Every button in m_days is a DayButton, which makes these casts hold.
    static_cast<DayButton *>(button)->setMarked(true);
}

void TTFormCalendar::dayClicked(QToolButton *button)
{
    // Only enabled buttons, which hold a day of the month, can be clicked, so their text is always
    // a day number.
    CurrentDate = MakeIntDate(m_year, m_month, button->text().toInt());
    refreshDateShown();
    ToolBar->setFocus(Qt::OtherFocusReason);
    BuildMonth();
}

void TTFormCalendar::calendarChosen(int id)
{
    const bool hijri = id == 1;
    // Clicking the button of the calendar already shown changes nothing.
    if (hijri == IsHijri)
        return;
    // The date is converted and split while IsHijri still names the old calendar. IsHijri changes
    // only before BuildMonth redraws the grid.
    CurrentDate = ConvertIntDateCalendar(CurrentDate);
    refreshDateShown();
    IsHijri = hijri;
    BuildMonth();
}

bool TTFormCalendar::acceptsYear(int year) const
{
    return IsHijri ? year >= FirstHijriYear && year <= LastHijriYear
                   : year >= FirstGregorianYear && year <= LastGregorianYear;
}

void TTFormCalendar::StepMonth(int months)
{
    const int date = IncIntDateMonth(CurrentDate, months);
    // The year is read as the date divided by 10000. A step that lands outside the accepted years
    // is dropped, leaving the date as it was.
    if (!acceptsYear(date / 10000))
        return;
    CurrentDate = date;
    refreshDateShown();
    BuildMonth();
}

void TTFormCalendar::StepYear(int years)
{
    const int date = IncIntDateYear(CurrentDate, years);
    if (!acceptsYear(date / 10000))
        return;
    CurrentDate = date;
    refreshDateShown();
    BuildMonth();
}

void TTFormCalendar::dayEdited()
{
    // Nothing is checked until two digits are in. Then 00 or any day from 32 resets the edit to 1,
    // and any other day moves the focus on to the year.
    if (edtDay->text().size() <= 1)
        return;
    const int day = edtDay->text().toInt();
    if (day >= 32 || day <= 0)
        edtDay->setText(QStringLiteral("1"));
    else
        edtYear->setFocus(Qt::OtherFocusReason);
}

void TTFormCalendar::monthEdited()
{
    // After two digits, a month outside 1 to 12 goes back to the month shown and a valid one moves
    // the focus to the day.
    if (edtMonth->text().size() <= 1)
        return;
    const int month = edtMonth->text().toInt();
    if (month > 12 || month <= 0)
        edtMonth->setText(QString::number(m_month));
    else
        edtDay->setFocus(Qt::OtherFocusReason);
}

void TTFormCalendar::yearEdited()
{
    // Only a complete four-digit year is judged; one outside the calendar's range goes back to
    // m_year.
    if (edtYear->text().size() <= 3)
        return;
    if (!acceptsYear(edtYear->text().toInt()))
        edtYear->setText(QString::number(m_year));
    else
        edtMonth->setFocus(Qt::OtherFocusReason);
    // m_year is taken from the edit after any reset, so it always holds an accepted year.
    m_year = edtYear->text().toInt();
    CurrentDate = MakeIntDate(m_year, m_month, m_day);
}

// The typed parts under the edits' own rules, and the day within the month's length, so that
// the date returned is a real day of the calendar shown.
void TTFormCalendar::btnOkClick()
{
    int year = editNumber(edtYear);
    int month = editNumber(edtMonth);
    int day = editNumber(edtDay);
    if (!acceptsYear(year))
        year = m_year;
    if (month < 1 || month > 12)
        month = m_month;
    day = std::clamp(day, 1, DaysInIntDateMonth(MakeIntDate(year, month, 1)));
    m_year = year;
    m_month = month;
    m_day = day;
    CurrentDate = MakeIntDate(year, month, day);
    // done(mrOk) ends the dialog, and CurrentDate holds the chosen date.
    done(mrOk);
}

bool TTFormCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // A double click comes after the first click has already chosen the day, so Ok takes that day.
    // The event is consumed, and Ok runs inside the guard.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName().startsWith(QLatin1Char('W'))) {
        Guarded([this] { btnOkClick(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == edtYear || watched == edtMonth || watched == edtDay)) {
        // Every typed character but a digit is discarded, Backspace included; keys that type
        // nothing (arrows, Delete, Tab) keep their work.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        const bool character = typed.size() == 1 && typed[0].category() != QChar::Other_Control;
        const bool digit = character && typed[0] >= u'0' && typed[0] <= u'9';
        // Returning true swallows the key before the edit sees it.
        if (key->key() == Qt::Key_Backspace || (character && !digit))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
