/*
 * Drives the client's screens the way a user does, through named controls, and fails the day with
 * a std::runtime_error at the first step that goes differently. Each user action runs inside
 * AnswerDuring. It builds a BoxScript from the expected BoxAnswer list, runs the action and
 * processes events. It then fails if a box of the wrong kind opened, if more boxes opened than
 * expected, or if an expected box never opened. Press, Type, Choose, Tick, ClickTooth and ShowPage
 * look up a control with ControlOf, check where shown that it is offered, and act through QTest
 * mouse and key events. The list helpers read the order grid's model as text, press F6 until a
 * patient shows, and open a row with a click and then a double click.
 */
#include "tests/day/DeskControls.h"

#include "client/orders/chart/TeethChartView.h"
#include "client/orders/lists/OrderListForm.h"
#include "foundation/controls/LookupComboBase.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormMsg.h"
#include "tests/client/app/BoxScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QThread>

#include <memory>
#include <stdexcept>

namespace {

bool Offers(QWidget *box, const char *button)
{
    // A button counts only when it exists and is visible, since a message box may hold buttons it
    // does not show.
    const auto *found = box->findChild<QAbstractButton *>(QLatin1String(button));
    return found && found->isVisible();
}

// The library's error box carries the error title in either language.
bool IsErrorBox(QWidget *box)
{
    return box->windowTitle() == QLatin1String("Error") || box->windowTitle() == QStringLiteral("خطأ");
}

// The script step of an answer; a box of another kind than expected is closed unanswered and its
// text kept as the failure.
BoxScript::Step StepOf(const BoxAnswer &answer, const std::shared_ptr<QString> &failure)
{
    // The answer is captured by copy, and the failure text is shared by every step of one
    // AnswerDuring call, so that call can report it afterwards.
    return [answer, failure](QWidget *window) {
        const bool message = qobject_cast<TT11FormMsg *>(window) != nullptr;
        const char *button = nullptr;
        // A Dialog answer fills any window that is not a TT11FormMsg; a message box expected as a
        // dialog falls through to the failure below.
        if (answer.kind == BoxAnswer::Kind::Dialog && !message) {
            answer.fill(window);
            return;
        }
        if (answer.kind == BoxAnswer::Kind::Yes && message && Offers(window, "btnYes"))
            button = "btnYes";
        else if (answer.kind == BoxAnswer::Kind::Ok && message && Offers(window, "btnOk") && !IsErrorBox(window))
            button = "btnOk";
        if (button) {
            window->findChild<QAbstractButton *>(QLatin1String(button))->click();
            return;
        }
        // Only the first wrong box is recorded; later ones are still closed.
        if (failure->isEmpty())
            *failure = QStringLiteral("a box of another kind than expected: ") + BoxScript::describe(window);
        // Rejecting closes the box so that the action can return and the failure can be reported.
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
    };
}

// Key by key; a letter beyond ASCII (Arabic) comes as the keyboard of its language sends it, a key
// event that carries the letter as its text.
void TypeKeys(QWidget *control, const QString &text)
{
    for (const QChar letter : text) {
        // ASCII letters go through QTest::keyClick, which takes a char; other letters need
        // synthesized press and release events.
        if (letter.unicode() < 128) {
            QTest::keyClick(control, char(letter.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(letter));
        QApplication::sendEvent(control, &release);
    }
}

QAbstractButton *OfferedButton(QWidget *screen, const QString &name)
{
    auto *button = ControlOf<QAbstractButton>(screen, name);
    // DeskFailure throws, so only a visible, enabled button is returned.
    if (!button->isVisible() || !button->isEnabled())
        DeskFailure(QStringLiteral("%1 does not offer %2").arg(screen->objectName(), name));
    return button;
}

} // namespace

void DeskFailure(const QString &what)
{
    // Always throws; callers rely on it never returning.
    throw std::runtime_error(what.toStdString());
}

void AnswerDuring(const QString &what, const std::function<void()> &action, QList<BoxAnswer> answers)
{
    // Shared because BoxScript holds copies of the steps, and the text they write must be visible
    // here after the action.
    const auto failure = std::make_shared<QString>();
    QList<BoxScript::Step> steps;
    for (const BoxAnswer &answer : answers)
        steps << StepOf(answer, failure);
    BoxScript boxes(steps);
    action();
    // Lets boxes queued by the action open before they are counted.
    QApplication::processEvents();
    // For example, with two answers and three boxes seen, the message names seen().at(2), the
    // first unexpected box.
    if (boxes.seen().size() > answers.size())
        *failure = QStringLiteral("a box that the step did not expect: ") + boxes.seen().at(answers.size());
    else if (failure->isEmpty() && boxes.stepsLeft() > 0)
        *failure = QStringLiteral("an expected box did not open");
    if (!failure->isEmpty())
        DeskFailure(what + QStringLiteral(": ") + *failure);
}

void Press(QWidget *screen, const QString &button, QList<BoxAnswer> answers)
{
    QAbstractButton *pressed = OfferedButton(screen, button);
    AnswerDuring(button, [pressed] { QTest::mouseClick(pressed, Qt::LeftButton); }, std::move(answers));
}

void Type(QWidget *screen, const QString &edit, const QString &text)
{
    QWidget *control = ControlOf<QWidget>(screen, edit);
    // Clearing first makes the typed text replace any text already there.
    if (auto *line = qobject_cast<QLineEdit *>(control))
        line->clear();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->clear();
    else
        DeskFailure(edit + QStringLiteral(" takes no text"));
    // No answers are given, so any box opened while typing fails the step.
    AnswerDuring(edit, [control, &text] { TypeKeys(control, text); });
}

void Choose(QWidget *screen, const QString &list, int id)
{
    auto *combo = ControlOf<LookupComboBase>(screen, list);
    // Values holds the ids as strings; indexOf gives -1 for an id the list lacks.
    const int index = int(combo->Values().indexOf(QString::number(id)));
    if (index < 0 || !combo->isEnabled())
        DeskFailure(QStringLiteral("%1 does not offer the item %2").arg(list).arg(id));
    AnswerDuring(list, [combo, index] {
        combo->setCurrentIndex(index);
        // QComboBox emits activated only on user interaction, so it is emitted here to make the
        // screen react as it would to a choice.
        emit combo->activated(index);
    });
}

void Tick(QWidget *screen, const QString &box)
{
    auto *check = ControlOf<Tx11CheckBox>(screen, box);
    if (!check->isEnabled())
        DeskFailure(box + QStringLiteral(" is not offered"));
    // Clicking the centre of boxRect lands on the box itself rather than on its caption.
    AnswerDuring(box, [check] { QTest::mouseClick(check, Qt::LeftButton, {}, check->boxRect().center()); });
}

void ClickTooth(QWidget *screen, int tooth)
{
    auto *chart = ControlOf<TeethChartView>(screen, QStringLiteral("TeethChart"));
    AnswerDuring(QStringLiteral("tooth %1").arg(tooth),
                 [chart, tooth] { QTest::mouseClick(chart, Qt::LeftButton, {}, chart->buttonRect(tooth).center()); });
}

void ShootOnce(const Workstation &desk, const QString &name)
{
    // Static for the whole test run, so each picture is taken once per name and language.
    static QSet<QString> shot;
    const QString key = name + (desk.language() == Workstation::Language::Arabic ? QStringLiteral("-ar") : QString());
    if (shot.contains(key) || !desk.takesPicture(name))
        return;
    shot.insert(key);
    desk.shoot(name);
}

void ShowPage(QWidget *screen, const QString &page)
{
    auto *sheet = ControlOf<Tx11TabSheet>(screen, page);
    Tx11PageControl *pages = nullptr;
    // The sheet's page control may be any ancestor, not only its parent.
    for (QObject *parent = sheet->parent(); parent && !pages; parent = parent->parent())
        pages = qobject_cast<Tx11PageControl *>(parent);
    QTabBar *tabs = pages ? pages->findChild<QTabBar *>() : nullptr;
    // Clicks tab after tab until the page control shows the sheet; each click may open a box, so
    // each runs under AnswerDuring.
    for (int tab = 0; tabs && tab < tabs->count() && pages->ActivePage() != sheet; ++tab)
        AnswerDuring(page, [tabs, tab] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center()); });
    if (!pages || pages->ActivePage() != sheet)
        DeskFailure(QStringLiteral("the page %1 could not be shown").arg(page));
}

namespace {

QString ShownRows(TOrderListForm *list)
{
    // Reads the grid through QTableView's model and turns each row into cells joined by " | ",
    // with rows joined by "; ".
    const QAbstractItemModel *model = list->G->QTableView::model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->data(model->index(row, column)).toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows.join(QStringLiteral("; "));
}

} // namespace

QModelIndex ListedRow(TOrderListForm *list, const QString &text)
{
    const QAbstractItemModel *model = list->G->QTableView::model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            // Returns the first cell in row-major order whose trimmed text equals the patient
            // exactly; an invalid index means no row matched.
            if (model->data(cell).toString().trimmed() == text)
                return cell;
        }
    }
    return {};
}

QModelIndex WaitUntilListed(TOrderListForm *list, const QString &patient)
{
    // Waits up to 60 s, pressing F6 each round so the list reads the orders afresh.
    const QDeadlineTimer deadline(60000);
    for (;;) {
        AnswerDuring(QStringLiteral("refresh"), [list] {
            QWidget *focus = list->focusWidget();
            // F6 goes to the focused child when there is one, otherwise to the list.
            QTest::keyClick(focus ? focus : list, Qt::Key_F6);
        });
        if (const QModelIndex row = ListedRow(list, patient); row.isValid())
            return row;
        if (deadline.hasExpired())
            DeskFailure(QStringLiteral("%1 never listed the order of %2; it shows: %3")
                            .arg(list->objectName(), patient, ShownRows(list)));
        // Pauses 200 ms between refreshes.
        QThread::msleep(200);
    }
}

void OpenListedOrder(TOrderListForm *list, const QModelIndex &row)
{
    // A user's click first brings the window to the front, where the grid can take the focus.
    QApplication::setActiveWindow(list->window());
    // Scrolling first keeps visualRect inside the viewport, where the clicks land.
    list->G->scrollTo(row);
    const QRect cell = list->G->visualRect(row);
    // A double click presses the button first, which chooses the row; QTest's double click on a
    // widget sends the double click alone.
    AnswerDuring(QStringLiteral("open the order"), [list, cell] {
        QTest::mouseClick(list->G->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->G->viewport(), Qt::LeftButton, {}, cell.center());
    });
}
