/*
 * Drives the accounts clerk's screens as a person would, for the day tests. Each public step opens
 * a screen through the workstation, clicks and types into its controls by object name, and reads
 * back what the screens show. Any click that may open a modal window runs inside WithModals, which
 * answers those windows in order from a list of steps and fails on an extra or missing one. Each
 * failure throws std::runtime_error naming the missing control, screen or window, so a step stops
 * at the first thing that is not as expected. Prints go to PDF files through PrintsToPdf, which
 * sets a shared printer setup for as long as it lives.
 */
#include "tests/day/AccountsDesk.h"

#include "client/core/HotKeyForm.h"
#include "client/core/LauncherForm.h"
#include "client/finance/cash/Cash_Book.h"
#include "client/finance/dues/Customers_List.h"
#include "client/finance/dues/Pay_DeliveredOrders_Dues.h"
#include "client/finance/reports/Rep_407.h"
#include "client/finance/vouchers/VoucherForm.h"
#include "client/orders/delivery/Delivery_Order.h"
#include "client/orders/lists/OrderListForm.h"
#include "foundation/controls/LookupComboBase.h"
#include "foundation/controls/Tx11Label.h"
#include "platform/report/ReportPreview.h"
#include "tests/day/Workstation.h"
#include "tests/support/ModalBoxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTableView>
#include <QTest>

#include <exception>
#include <stdexcept>

namespace AccountsDesk {

namespace {

// How long a step waits for an order another desk is still bringing.
constexpr int ListDeadlineMs = 60000;

// Throws rather than asserting, so a failure inside a modal answer can be caught by WithModals and
// rethrown once the window has closed. [[noreturn]] lets it end a function that returns a value,
// as in OpenPreview.
[[noreturn]] void Fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

template <class Control = QWidget>
Control *Find(const QObject *parent, const QString &name)
{
    // findChild searches the whole child tree by default, so a name must be unique under the
    // parent for the first match to be the one meant.
    auto *found = parent->findChild<Control *>(name);
    if (!found)
        Fail(QStringLiteral("%1 has no control %2").arg(parent->objectName(), name));
    return found;
}

void Click(const QObject *parent, const QString &name)
{
    auto *button = Find<QAbstractButton>(parent, name);
    // A disabled button is refused because clicking it does nothing, and the step would otherwise
    // fail later, far from the cause.
    if (!button->isEnabled())
        Fail(QStringLiteral("%1 of %2 is disabled").arg(name, parent->objectName()));
    // A list's Refresh sits on a hidden bar that its hot key drives: a click reaches it all the same.
    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click();
    // Lets the slots and queued events started by the click run before the caller reads the
    // screen.
    QApplication::processEvents();
}

void Type(const QObject *parent, const QString &name, const QString &text)
{
    auto *edit = Find<QLineEdit>(parent, name);
    // Select-all followed by Delete clears whatever the screen had filled in. keyClicks then sends
    // each character as a key event, so the edit's key handlers see typed input.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QString LabelText(const QObject *parent, const QString &name)
{
    // A Tx11CustomLabel of that name wins and gives its caption. Otherwise a plain QLabel is
    // required, and Find fails when there is neither.
    if (auto *label = parent->findChild<Tx11CustomLabel *>(name))
        return label->caption();
    return Find<QLabel>(parent, name)->text();
}

// An amount as the screens show it, typed as a person types it: without the thousands
// separators ("1,350.25" is 1350.25).
QString AmountAsTyped(const QString &shown)
{
    QString typed;
    for (const QChar c : shown) {
        // digitValue maps any Unicode decimal digit, so digits in another script become ASCII.
        // Grouping separators and all other marks are dropped, and only '.' is kept: "2,100.00"
        // gives "2100.00".
        if (c.isDigit())
            typed += QChar(u'0' + c.digitValue());
        else if (c == u'.')
            typed += c;
    }
    return typed;
}

// One modal window the step expects, answered by a script of clicks and typing.
using ModalStep = std::function<void(QWidget *modal)>;

// Runs the action with the modal windows it opens answered in turn by the steps. A window
// beyond them fails the step with the text it showed, after it was closed.
void WithModals(const QString &step, const std::function<void()> &action, QList<ModalStep> steps)
{
    // unexpected gathers the windows beyond the steps. failure keeps an exception thrown by a step
    // so it can be rethrown once the answering has stopped.
    QStringList unexpected;
    std::exception_ptr failure;
    {
        // The inner block bounds this ModalAnswer, so it stops answering before the checks below
        // run.
        ModalAnswer answer([&](QWidget *modal) {
            if (steps.isEmpty()) {
                unexpected << modal->windowTitle() + QStringLiteral(": ") + BoxMessage(modal);
                return;
            }
            try {
                // takeFirst consumes the steps in order, so whatever remains afterwards stands for
                // windows that never opened.
                steps.takeFirst()(modal);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        action();
        // Runs queued events while the answer is still installed, so windows opened late by the
        // action are answered too.
        QApplication::processEvents();
    }
    // A step's own error is reported first, then unexpected windows, then missing ones.
    if (failure)
        std::rethrow_exception(failure);
    if (!unexpected.isEmpty())
        Fail(step + QStringLiteral(": unexpected ") + unexpected.join(QStringLiteral("; ")));
    if (!steps.isEmpty())
        Fail(step + QStringLiteral(": a window it waited for did not open"));
}

ModalStep Answer(const char *button)
{
    // The button is found by object name inside the box, and Click fails if it is absent or
    // disabled.
    return [button](QWidget *box) { Click(box, QLatin1String(button)); };
}

// A voucher dialog: the amount typed (or the offered one kept), Save, the picture, Close; its
// number and the amount it saved are read before it closes.
ModalStep SaveVoucher(const Workstation &desk, const QString &amount, const QString &shot, int *number,
                      QString *saved = nullptr)
{
    // desk is captured by reference and the results are written through the pointers, so the
    // workstation and the targets must outlive the step, as done does in DeliverOrder. An empty
    // amount keeps the one the dialog offers. The number is read after Save, and the amount before
    // Close.
    return [&desk, amount, shot, number, saved](QWidget *dialog) {
        if (!amount.isEmpty())
            Type(dialog, QStringLiteral("xAmount"), amount);
        if (!shot.isEmpty())
            desk.shootDialog(shot, dialog);
        Click(dialog, QStringLiteral("btnSave"));
        *number = LabelText(dialog, QStringLiteral("xVoucher_id")).toInt();
        if (saved)
            *saved = Find<QLineEdit>(dialog, QStringLiteral("xAmount"))->text();
        Click(dialog, QStringLiteral("btnClose"));
    };
}

QString Shot(int number, const char *what)
{
    // Numbers picture names, so 45 and "delivery-order" give "45-delivery-order". Zero or less
    // gives an empty name, which ShootIf skips, so a first shot of 0 takes no pictures, including
    // the first - 1 one.
    return number > 0 ? QStringLiteral("%1-%2").arg(number).arg(QLatin1String(what)) : QString();
}

void ShootIf(const Workstation &desk, const QString &name)
{
    if (!name.isEmpty())
        desk.shoot(name);
}

// The newest open screen of class Screen, of that form name where one is given.
template <class Screen>
Screen *Opened(const Workstation &desk, const char *what, const QString &formName = QString())
{
    // Several screens may share one class, and the form name tells them apart.
    Screen *screen = formName.isEmpty() ? desk.screen<Screen>() : desk.screen<Screen>(formName);
    if (!screen)
        Fail(QStringLiteral("the %1 did not open").arg(QLatin1String(what)));
    return screen;
}

// The newest voucher window, which must be the screen of the key.
TVoucherForm *OpenedVoucher(const Workstation &desk, const char *key, const char *what)
{
    auto *voucher = desk.screen<TVoucherForm>();
    // The same voucher class serves the deposit and the draw, so the open key tells which one
    // opened.
    if (!voucher || voucher->design().openKey() != QLatin1String(key))
        Fail(QStringLiteral("the %1 did not open").arg(QLatin1String(what)));
    return voucher;
}

// The row of the grid that shows the text in one of its cells; -1 for none.
int RowShowing(const QTableView *grid, const QString &text)
{
    // The first row with a matching cell in any column wins, so an earlier row that shows the text
    // elsewhere is picked instead.
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString().trimmed() == text)
                return row;
    return -1;
}

QPoint CellCentre(const QTableView *grid, int row)
{
    // The centre of column 0 lies inside the row, so a click there selects the whole row.
    return grid->visualRect(grid->model()->index(row, 0)).center();
}

// Refreshes the list with its button until a row shows the text, up to the deadline.
int WaitForRow(QWidget *list, const QString &refresh, const QString &text)
{
    auto *grid = Find<QTableView>(list, QStringLiteral("G"));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // The check comes before any refresh, so a row already shown returns at once. Otherwise
        // each round waits 200 ms and refreshes with no modal windows expected.
        const int row = RowShowing(grid, text);
        if (row >= 0)
            return row;
        if (waited.elapsed() > ListDeadlineMs)
            Fail(QStringLiteral("%1 does not list %2").arg(list->objectName(), text));
        QTest::qWait(200);
        WithModals(QStringLiteral("refreshing ") + list->objectName(), [&] { Click(list, refresh); }, {});
    }
}

// Chooses the item that shows the name; a list may show each item's number before it ("2: name").
void ChooseItem(LookupComboBase *list, const QString &name)
{
    QStringList offered;
    for (int index = 0; index < list->count(); ++index) {
        const QString shown = list->itemText(index).trimmed();
        // Matches either the bare name or a numbered form such as "2: Fahad Alshehri" through the
        // ": " suffix.
        if (shown == name || shown.endsWith(QStringLiteral(": ") + name)) {
            list->setFocus();
            list->setCurrentIndex(index);
            // setCurrentIndex alone does not emit activated, which Qt sends only for a user's
            // choice, so it is emitted by hand for the screen's handlers.
            emit list->activated(index);
            return;
        }
        offered << shown;
    }
    Fail(QStringLiteral("%1 does not offer %2 (it offers: %3)")
             .arg(list->objectName(), name, offered.join(QStringLiteral(", "))));
}

CashBookFigures FiguresOf(const TCashBook *book)
{
    // Brace order previous, credits, debits, current must follow the member order of
    // CashBookFigures.
    return {LabelText(book, QStringLiteral("PrevBalance")), LabelText(book, QStringLiteral("SumCredits")),
            LabelText(book, QStringLiteral("SumDebits")), LabelText(book, QStringLiteral("CurrCash"))};
}

TCashBook *OpenCashBook(Workstation &desk)
{
    desk.click(QStringLiteral("nCashBook"));
    return Opened<TCashBook>(desk, "cash book");
}

// Sends the next print without a dialog to the PDF file, until it goes out of scope.
class PrintsToPdf
{
public:
    explicit PrintsToPdf(const QString &pdf)
    {
        // pdf is captured by value, so the setup stays valid after the caller's string is gone.
        DirectPrinterSetup() = [pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
    }
    // Clearing the shared setup lets later prints behave normally. Copying is deleted so that only
    // one object clears it.
    ~PrintsToPdf() { DirectPrinterSetup() = nullptr; }
    PrintsToPdf(const PrintsToPdf &) = delete;
    PrintsToPdf &operator=(const PrintsToPdf &) = delete;
};

ReportPreview *OpenPreview()
{
    // Returns the first visible top-level preview.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *preview = qobject_cast<ReportPreview *>(window); preview && preview->isVisible())
            return preview;
    Fail(QStringLiteral("no report preview opened"));
}

} // namespace

QString ShownName::in(const Workstation &desk) const
{
    return desk.language() == Workstation::Language::Arabic ? arabic : english;
}

int DepositCash(Workstation &desk, const QString &amount, const QString &remarks)
{
    TCashBook *book = OpenCashBook(desk);
    // The deposit opens as a screen, not a modal, so it is found afterwards with OpenedVoucher.
    WithModals(QStringLiteral("the deposit"), [&] { Click(book, QStringLiteral("BtnDeposit")); }, {});
    auto *deposit = OpenedVoucher(desk, "Cash_Deposit", "cash deposit");
    Type(deposit, QStringLiteral("xAmount"), amount);
    Type(deposit, QStringLiteral("xRemarks"), remarks);
    desk.shoot(QStringLiteral("40-cash-deposit"));
    WithModals(QStringLiteral("saving the deposit"), [&] { Click(deposit, QStringLiteral("btnSave")); }, {});
    // The voucher number is read after saving. The test expects 1 for the day's first deposit.
    const int number = LabelText(deposit, QStringLiteral("xVoucher_id")).toInt();
    Click(deposit, QStringLiteral("btnClose"));
    Click(book, QStringLiteral("btnClose"));
    return number;
}

Delivered DeliverOrder(Workstation &desk, const Delivery &delivery)
{
    const int first = delivery.firstShot;
    desk.click(QStringLiteral("btnDeliveryOrders"));
    auto *list = Opened<TOrderListForm>(desk, "delivery orders list", DeliveryOrdersListDesign().formName);
    auto *grid = Find<QTableView>(list, QStringLiteral("G"));
    const int row = WaitForRow(list, QStringLiteral("btnRefresh"), delivery.patient.in(desk));
    // A single click selects the row before the double click below opens it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row));
    ShootIf(desk, Shot(first - 1, "delivery-orders"));
    WithModals(QStringLiteral("opening the order"),
               [&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row)); }, {});
    auto *order = Opened<TDeliveryOrder>(desk, "delivery order");

    Delivered done;
    done.orderId = LabelText(order, QStringLiteral("lOrderID")).toInt();
    // The driver is chosen before btnDriverCalled is clicked. The total is read after that and
    // before the payment.
    ChooseItem(Find<LookupComboBase>(order, QStringLiteral("xDriver2_id")), delivery.driver.in(desk));
    WithModals(QStringLiteral("calling the driver"), [&] { Click(order, QStringLiteral("btnDriverCalled")); }, {});
    done.total = LabelText(order, QStringLiteral("lTotalCost"));
    ShootIf(desk, Shot(first, "delivery-order"));
    // With an empty paid, the offered cost is kept (1200 for Ahmed), while Sara's 500 is typed
    // over her 400.
    WithModals(QStringLiteral("the payment"), [&] { Click(order, QStringLiteral("btnPayment")); },
               {SaveVoucher(desk, delivery.paid, Shot(first > 0 ? first + 2 : 0, "collect-voucher"),
                            &done.collectVoucher)});
    // The delivery asks for a confirmation, which is answered with Yes.
    WithModals(QStringLiteral("the delivery"), [&] { Click(order, QStringLiteral("btnOrderDelivered")); },
               {Answer("btnYes")});
    ShootIf(desk, Shot(first > 0 ? first + 3 : 0, "order-delivered"));
    {
        // The printer setup lives only around the print, so it ends before the order closes. The
        // test expects two pages.
        const PrintsToPdf printer(delivery.printedPdf);
        WithModals(QStringLiteral("the print"), [&] { Click(order, QStringLiteral("btnPrint")); }, {});
    }
    Click(order, QStringLiteral("btnClose"));
    desk.closeScreens();
    return done;
}

PaidBack PayBackExcess(Workstation &desk, int orderId, int shot)
{
    desk.click(QStringLiteral("nCustomers"));
    auto *launcher = Opened<TLauncherForm>(desk, "customers list", CustomersListDesign().screen.name);
    WithModals(QStringLiteral("the dues"), [&] { Click(launcher, QStringLiteral("btnCustDues")); }, {});
    auto *dues = Opened<TPayingDeliveredOrdersDues>(desk, "customers dues");
    // The order number is typed first, so that btnFind in WaitForRow searches for it.
    Type(dues, QStringLiteral("xOrderID"), QString::number(orderId));
    const int row = WaitForRow(dues, QStringLiteral("btnFind"), QString::number(orderId));
    auto *grid = Find<QTableView>(dues, QStringLiteral("G"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, row));
    ShootIf(desk, Shot(shot - 1, "customers-dues"));
    PaidBack paid;
    // The offered amount is kept and read back: for Sara, 500 paid against 400 gives 100.
    WithModals(QStringLiteral("paying the dues"), [&] { Click(dues, QStringLiteral("btnPayDues")); },
               {SaveVoucher(desk, {}, Shot(shot, "outlay-voucher"), &paid.voucherId, &paid.amount)});
    desk.closeScreens();
    return paid;
}

ClosedDay CloseCashBook(Workstation &desk, int shot)
{
    TCashBook *book = OpenCashBook(desk);
    ClosedDay day;
    // The figures are read once before the draw and again after its voucher closes.
    day.beforeDraw = FiguresOf(book);
    ShootIf(desk, Shot(shot, "cash-book"));
    WithModals(QStringLiteral("the draw"), [&] { Click(book, QStringLiteral("BtnDraw")); }, {});
    auto *draw = OpenedVoucher(desk, "Cash_Draw", "cash draw");
    // The current cash shown, such as "2,100", is typed as "2100", which draws the cash down to
    // zero.
    Type(draw, QStringLiteral("xAmount"), AmountAsTyped(LabelText(draw, QStringLiteral("xCurCashAmount"))));
    ShootIf(desk, Shot(shot > 0 ? shot + 2 : 0, "cash-draw"));
    WithModals(QStringLiteral("saving the draw"), [&] { Click(draw, QStringLiteral("btnSave")); }, {});
    day.drawVoucher = LabelText(draw, QStringLiteral("xVoucher_id")).toInt();
    // Closing the draw is wrapped in WithModals as well, so any window it raises is caught as
    // unexpected.
    WithModals(QStringLiteral("closing the draw"), [&] { Click(draw, QStringLiteral("btnClose")); }, {});
    day.afterDraw = FiguresOf(book);
    ShootIf(desk, Shot(shot > 0 ? shot + 3 : 0, "cash-book-closed"));
    desk.closeScreens();
    return day;
}

void PrintCentreStatement(Workstation &desk, const ShownName &centre, const QString &pdf, int shot)
{
    desk.click(QStringLiteral("nCustomers"));
    auto *launcher = Opened<TLauncherForm>(desk, "customers list", CustomersListDesign().screen.name);
    WithModals(QStringLiteral("the statement"), [&] { Click(launcher, QStringLiteral("btnCustInvoice")); }, {});
    auto *statement = Opened<TRep407>(desk, "centre statement");
    ChooseItem(Find<LookupComboBase>(statement, QStringLiteral("xCenter_id")), centre.in(desk));
    // The day: the period starts on the day it ends, the day the dialog offers as today.
    Type(statement, QStringLiteral("FromDate"), Find<QLineEdit>(statement, QStringLiteral("ToDate"))->text());
    ShootIf(desk, Shot(shot, "centre-statement"));
    WithModals(QStringLiteral("the statement's Ok"), [&] { Click(statement, QStringLiteral("btnOk")); }, {});
    ReportPreview *preview = OpenPreview();
    // The preview picture is taken only for a positive number, as with the other shots.
    if (shot > 0)
        desk.shootDialog(Shot(shot + 1, "centre-statement-preview"), preview);
    auto *exportPdf = Find<QAction>(preview, QStringLiteral("export_pdf"));
    // The export must ask for a file name through a QFileDialog. The path is typed into its
    // fileNameEdit, and Return accepts it.
    WithModals(QStringLiteral("the export"), [&] { exportPdf->trigger(); }, {[&pdf](QWidget *dialog) {
                   if (!qobject_cast<QFileDialog *>(dialog))
                       Fail(QStringLiteral("the export asked no file name"));
                   Type(dialog, QStringLiteral("fileNameEdit"), pdf);
                   QTest::keyClick(Find(dialog, QStringLiteral("fileNameEdit")), Qt::Key_Return);
               }});
    Find<QAction>(preview, QStringLiteral("close"))->trigger();
    // Deleting the closed preview keeps a later OpenPreview from finding this one.
    delete preview;
    desk.closeScreens();
}

} // namespace AccountsDesk
