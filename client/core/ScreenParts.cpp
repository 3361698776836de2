/*
 * Builds the controls that screens share: bilingual buttons, tab pages, data edits, grid columns
 * and date boxes. It also sizes amount columns and boxes for the widest amounts in
 * WidestEnteredAmounts, and keeps a grid's last column filling the view. ButtonsFollowFocus
 * listens to the application's focus changes and rebinds its data buttons to the data source of
 * the first registered part that holds the focused widget. RefreshOnClose takes a snapshot of the
 * MDI area's windows around an opener, watches the screen that the opener showed, and queues one
 * refresh of the list when that screen is destroyed or an order moves.
 */
#include "client/core/ScreenParts.h"

#include "client/core/ClientDates.h"
#include "client/core/OrderChanges.h"
#include "foundation/common/MoneyBounds.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/DateTime.h"
#include "foundation/utils/IntDates.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Shared by both kinds of speed button: sets the bilingual name and captions, then the hot key.
template <class Button>
Button *NamedButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english, TShortCut hotKey)
{
    auto *button = BilingualControl<Button>(parent, name, arabic, english);
    button->setHotKey(hotKey);
    return button;
}

// The last column takes what the others leave of the view.
void FillViewWithLastColumn(TxCustomDBGrid *grid)
{
    // A column never gets too narrow to grip its title's edge.
    constexpr int Narrowest = 20;
    // A grid with no columns is left as it is.
    const int count = grid->Columns().Count();
    if (count == 0)
        return;
    // Example: a 600-pixel view with columns of 100 and 150 before the last gives the last one
    // 350; if the others take 590, the leftover 10 is raised to 20.
    int rest = grid->viewport()->width();
    for (int i = 0; i + 1 < count; ++i)
        rest -= grid->Columns()[i]->Width();
    grid->Columns()[count - 1]->setWidth(std::max(rest, Narrowest));
}

// Sizes the last column to the rest of the view whenever the view changes its size.
class LastColumnStretch : public QObject
{
public:
    // Parented to the grid, so the filter is deleted with the grid.
    explicit LastColumnStretch(TxCustomDBGrid *grid) : QObject(grid), m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            stretch();
        // Returning false lets the resize event still reach the viewport.
        return false;
    }

private:
    void stretch() { FillViewWithLastColumn(m_grid); }

    TxCustomDBGrid *m_grid;
};

} // namespace

Tx11SpeedButton *SpeedButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                             TShortCut hotKey)
{
    return NamedButton<Tx11SpeedButton>(parent, name, arabic, english, hotKey);
}

Tx11dbSpeedButton *DataSpeedButton(QWidget *parent, const QString &name, const QString &arabic, const QString &english,
                                   TxEnabledWhenType enabledWhen, TShortCut hotKey)
{
    auto *button = NamedButton<Tx11dbSpeedButton>(parent, name, arabic, english, hotKey);
    // The enabledWhen rule is applied to the dataset of whatever data source is bound to the
    // button later.
    button->setEnabledWhen(enabledWhen);
    return button;
}

Tx11TabSheet *TabPage(Tx11PageControl *pages, const char *name, const QString &arabic, const QString &english)
{
    auto *page = new Tx11TabSheet(pages);
    page->setObjectName(QLatin1String(name));
    page->setCaption_a(arabic);
    page->setCaption_e(english);
    return page;
}

Tx11dbEdit *DataEdit(QWidget *parent, const QString &name, DataSource *source, const QString &field)
{
    auto *edit = new Tx11dbEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(source);
    edit->setDataField(field);
    return edit;
}

TxColumn *AddGridColumn(TxCustomDBGrid *grid, const GridColumn &item)
{
    // The grid creates the new column; its field and caption are then set for each language, and
    // finally its width.
    TxColumn *column = grid->Columns().Add();
    column->BiDiField().setFieldName_a(item.fieldA);
    column->BiDiField().setFieldName_e(item.fieldE);
    column->Title().setCaption_a(item.captionA);
    column->Title().setCaption_e(item.captionE);
    column->setWidth(item.width);
    return column;
}

void AddGridColumns(TxCustomDBGrid *grid, std::initializer_list<GridColumn> columns)
{
    for (const GridColumn &item : columns)
        AddGridColumn(grid, item);
}

void FitAmountColumn(TxColumn *column)
{
    // Right alignment is set for both languages, so decimals line up under each other whichever
    // language is shown.
    column->BiDiField().setAlign_a(taRightJustify);
    column->BiDiField().setAlign_e(taRightJustify);
    int width = column->Width();
    // The column only grows: each of the widest amounts is measured as the grid would draw its
    // display text, and the largest of these and the current width is kept.
    for (const Money amount : WidestEnteredAmounts)
        width = std::max(width, column->Grid()->cellWidthFor(column, MoneyDisplayText(amount)));
    column->setWidth(width);
}

void FitBoxToAmounts(QLineEdit *box, QString (*shown)(Money))
{
    // The box writes its text inside the style's contents rectangle less its text margins, two
    // pixels in from each side, and keeps one more for the cursor.
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = box->rect();
    // A box without a frame counts no frame width.
    frame.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    const QMargins margins = box->textMargins();
    // The room around the text is the box width minus the style's contents width, plus the text
    // margins, 2 pixels on each side and 1 for the cursor. For example, a 100-pixel box with 94
    // pixels of contents and no margins gives 6 + 4 + 1 = 11.
    const int beside = box->width() - box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box).width()
                       + margins.left() + margins.right() + 2 * 2 + 1;
    int width = box->minimumWidth();
    for (const Money amount : WidestEnteredAmounts)
        width = std::max(width, box->fontMetrics().horizontalAdvance(shown(amount)) + beside);
    // Equal minimum and maximum widths mark a fixed-width box, which keeps a fixed width; any
    // other box only has its minimum raised.
    if (box->minimumWidth() == box->maximumWidth())
        box->setFixedWidth(width);
    else
        box->setMinimumWidth(width);
}

void StretchLastGridColumn(TxCustomDBGrid *grid)
{
    // The helper needs no handle: the grid owns it as its parent.
    new LastColumnStretch(grid);
}

void FitGridColumnToValues(TxCustomDBGrid *grid, int column)
{
    TxColumn *fitted = grid->Columns()[column];
    const Field *field = fitted->field();
    const DataSet *rows = grid->dataSet();
    // With no field, no dataset or an inactive dataset, nothing is measured and the widths stay as
    // they are.
    if (!field || !rows || !rows->isActive())
        return;
    int width = fitted->Width();
    for (int row = 0; row < rows->recordCount(); ++row) {
        // Each row's display text is read under a scope on that row, so the field reports that
        // row's value.
        const DataSet::RowScope scope(*rows, row);
        width = std::max(width, grid->cellWidthFor(fitted, field->displayText()));
    }
    fitted->setWidth(width);
    // After the fitted column grows, the last column is sized again to take what is left of the
    // view.
    FillViewWithLastColumn(grid);
}

QLineEdit *DateBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // Wide enough for a whole date in either order, whatever the layout would give it.
    const QFontMetrics metrics = box->fontMetrics();
    // The width allows for the digits and slashes, two average characters and 8 pixels. For
    // example, a 70-pixel sample with 7-pixel characters gives 70 + 14 + 8 = 92.
    box->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00/00/0000")) + 2 * metrics.averageCharWidth() + 8);
    return box;
}

int TodayIntDate()
{
    return DateToIntDate(DateToDateTime(QDate::currentDate()));
}

QString DateBoxText(int date)
{
    // Both 0 and values that are not dates give empty text.
    if (!IsValidIntDate(date))
        return {};
    int year = 0;
    int month = 0;
    int day = 0;
    // The date is converted to the setup's calendar before it is split, so the year, month and day
    // shown are in that calendar.
    SplitIntDate(IntDateToSetupCalendar(date), year, month, day);
    const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // Month and day are padded to two digits (3 becomes "03"); the year is written as it is. Right
    // to left puts the year first, otherwise the day comes first.
    return QGuiApplication::layoutDirection() == Qt::RightToLeft
        ? QStringLiteral("%1/%2/%3").arg(year).arg(twoDigits(month), twoDigits(day))
        : QStringLiteral("%1/%2/%3").arg(twoDigits(day), twoDigits(month)).arg(year);
}

void ShowAsDate(Field &field)
{
    // Replaces the field's text handler, so every control, grid and report that asks the field for
    // its text gets the date form.
    field.events.onGetText = [](const Field &shown, QString &text, bool) { text = DateBoxText(shown.asInteger()); };
}

ButtonsFollowFocus::ButtonsFollowFocus(QWidget *form, QList<Tx11dbSpeedButton *> buttons)
    : QObject(form)
{
    // The buttons are stored as weak pointers, so later binds skip any button that has been
    // destroyed.
    for (Tx11dbSpeedButton *button : buttons)
        m_buttons.append(button);
    // Listens to focus changes anywhere in the application and acts only on the widget that now
    // has focus.
    ConnectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

void ButtonsFollowFocus::addPart(QWidget *part, DataSource *source)
{
    // Order matters: parts are tried in the order they were added, so add nested parts before the
    // parts that contain them.
    m_parts.append({part, source});
}

void ButtonsFollowFocus::bind(DataSource *source)
{
    for (const QPointer<Tx11dbSpeedButton> &button : m_buttons) {
        if (button)
            button->setDataSource(source);
    }
}

void ButtonsFollowFocus::focusMoved(const QWidget *now)
{
    // When focus leaves the application the new widget is null, and the buttons keep their current
    // binding.
    if (!now)
        return;
    for (const auto &[part, source] : m_parts) {
        // isAncestorOf also matches the part itself, but stops at a window boundary, so a part
        // never matches a focused widget in another window.
        if (part && part->isAncestorOf(now)) {
            bind(source);
            return;
        }
    }
}

RefreshOnClose::RefreshOnClose(QWidget *list, std::function<void()> refresh)
    : QObject(list), m_refresh(std::move(refresh)), m_list(list)
{
    setObjectName(QStringLiteral("RefreshOnClose"));
    connect(&OrderChanges::instance(), &OrderChanges::orderMoved, this, &RefreshOnClose::refreshSoon);
}

void RefreshOnClose::open(const std::function<void()> &opener)
{
    QMdiArea *area = ScreensArea();
    // Snapshot of the windows before the opener runs; without an MDI area the opener still runs
    // but nothing is watched.
    const QList<QMdiSubWindow *> before = area ? area->subWindowList() : QList<QMdiSubWindow *>();
    opener();
    if (!area)
        return;
    QMdiSubWindow *opened = nullptr;
    // If several windows are new, the last one in the list is the one watched.
    for (QMdiSubWindow *window : area->subWindowList()) {
        if (!before.contains(window))
            opened = window;
    }
    // When the opener only brought an existing screen to the front, no window is new and the
    // active window is watched instead.
    if (!opened)
        opened = area->activeSubWindow();
    // The list's own window is never watched, since its closing would refresh a list that is being
    // destroyed.
    if (opened && opened->widget() != m_list)
        watch(opened);
}

// The list is read once the closed screen is gone, not while it is being destroyed.
void RefreshOnClose::watch(QMdiSubWindow *window)
{
    // A window opened again is connected only once, so it triggers one refresh when it closes.
    if (m_watched.contains(window))
        return;
    m_watched.insert(window);
    // The destroyed signal fires while the window is being torn down, so the refresh is only
    // queued here.
    connect(window, &QObject::destroyed, this, [this, window] {
        m_watched.remove(window);
        refreshSoon();
    });
}

void RefreshOnClose::refreshSoon()
{
    // Any number of closes and order moves before the event loop runs lead to one refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before the refresh runs, so a refresh can queue the next one.
            m_refreshPending = false;
            // A failing refresh is handled by the guard instead of escaping into the event loop.
            Guarded(m_refresh);
        },
        Qt::QueuedConnection);
}

QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A plain label aligns by its text's own direction: a number, a time or a Latin name would
    // stand at the far side of an Arabic form, beside the next caption. The value keeps to the
    // side of its own caption, the start of the interface's direction.
    const Qt::Alignment start = QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    // AlignAbsolute stops Qt from mirroring Left and Right in a right-to-left layout, so the
    // chosen side is the one that is used.
    label->setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}

bool InterfaceIsArabic()
{
    return QGuiApplication::isRightToLeft();
}
