#pragma once

#include "foundation/controls/DialogParts.h"
#include "foundation/controls/ShortCut.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "platform/core/Money.h"
#include "platform/dataset/NumberFormat.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class DataSource;
class Field;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QWidget;
class Tx11dbEdit;
class Tx11PageControl;
class Tx11TabSheet;
class TxColumn;
class TxCustomDBGrid;

// The controls that screens build alike, made in one place. Labels come from DialogParts.h:
// ControlCaption (a bilingual label, optionally focusing a control) and FieldLabel.

// A read-only value label of that name, selectable, its text at the side of its caption (the start
// of the interface's direction) whatever the text's own direction.
QLabel *ValueLabel(QWidget *parent, const char *name);

// Screens show the Arabic names of looked-up rows while the application runs right to left.
bool InterfaceIsArabic();

// A tool-bar button with its name, captions and hot key (0: none).
Tx11SpeedButton *SpeedButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                             TShortCut hotKey = 0);
// The same bound to data: enabled as enabledWhen says of the dataset of its data source.
Tx11dbSpeedButton *DataSpeedButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                                   TxEnabledWhenType enabledWhen, TShortCut hotKey = 0);

// A page of the page control with its name and captions.
Tx11TabSheet *TabPage(Tx11PageControl *pages, const char *name, const QString &arabic, const QString &english);
// An edit bound to the field of the data source.
Tx11dbEdit *DataEdit(QWidget *parent, const QString &name, DataSource *source, const QString &field);

// One column of a data grid: its field and caption in each language, and its width.
struct GridColumn
{
    QString fieldA;
    QString fieldE;
    QString captionA;
    QString captionE;
    int width = 0;
};
TxColumn *AddGridColumn(TxCustomDBGrid *grid, const GridColumn &column);
void AddGridColumns(TxCustomDBGrid *grid, std::initializer_list<GridColumn> columns);
// An amount column stands at the right of its cells in either language, so that the amounts'
// decimals stand under each other, and is wide enough for the largest amount the books take,
// as the grid writes it in the font of this desktop.
void FitAmountColumn(TxColumn *column);
// Widens an amount's box, of a fixed width or not, so that it shows the widest amounts the books
// take whole in its font, written as shown writes them: grouped as every amount is shown when the
// box is left (MoneyDisplayText), or as typed (MoneyToText) in a box that shows the typed form.
void FitBoxToAmounts(QLineEdit *box, QString (*shown)(Money) = MoneyDisplayText);
// Keeps the grid's last column as wide as its other columns leave of its view, so that the
// column of the longest texts shows as much of them as the grid's width allows.
void StretchLastGridColumn(TxCustomDBGrid *grid);
// Widens the column to the widest of its values in the grid's rows, as the grid writes them in the
// font of this desktop, so that none shows cut; the last column takes what is left of the view.
void FitGridColumnToValues(TxCustomDBGrid *grid, int column);

// The read-only box of a date, filled by the button beside it that runs the date picker.
QLineEdit *DateBox(QWidget *parent, const QString &name);
// A date box with its "..." button and the Gregorian date it shows (0: none).
struct DateBoxField
{
    QLineEdit *box = nullptr;
    Tx11SpeedButton *button = nullptr;
    int date = 0;
};
int TodayIntDate();
// A date yyyymmdd as the date boxes show it, in the setup's calendar: "yyyy/MM/dd" right to
// left, "dd/MM/yyyy" otherwise; nothing for 0 or a value that is no date.
QString DateBoxText(int date);
// Shows the integer field (yyyymmdd) as DateBoxText, in controls, grids and reports alike.
void ShowAsDate(Field &field);

// Binds data-action buttons to the data source of the part of the form that the focus enters,
// so that one Save and one Cancel serve several datasets. A part is a control or a panel with
// everything in it; the first part added that holds the focused control wins.
class ButtonsFollowFocus : public QObject
{
public:
    ButtonsFollowFocus(QWidget *form, QList<Tx11dbSpeedButton *> buttons);

    void addPart(QWidget *part, DataSource *source);
    void bind(DataSource *source);

private:
    void focusMoved(const QWidget *now);

    // Held weakly: the focus may move while the form is being destroyed.
    QList<QPointer<Tx11dbSpeedButton>> m_buttons;
    QList<std::pair<QPointer<QWidget>, DataSource *>> m_parts;
};

// Opens screens from a list and reads the list again when such a screen closes, so that the list
// shows what was done there, and whenever an order moves anywhere in the client (OrderChanges),
// so that an order entering or leaving the list shows without Refresh. A child of the list.
class RefreshOnClose : public QObject
{
public:
    RefreshOnClose(QWidget *list, std::function<void()> refresh);

    // Runs the opener; the screen that it shows in the main window, or brings to the front there,
    // is watched until it closes.
    void open(const std::function<void()> &opener);

private:
    void watch(QMdiSubWindow *window);
    // Reads the list once the event loop is back, once for any number of reasons meanwhile.
    void refreshSoon();

    std::function<void()> m_refresh;
    QWidget *m_list;
    QSet<QObject *> m_watched;
    bool m_refreshPending = false;
};
