/*
 * Builds one order-list screen from an OrderListDesign: a read-only grid of the design's columns,
 * a filter panel and a button bar, all bound to one remote dataset that the form owns. The
 * constructor declares the calculated fields and then adds the grid, the filters and the buttons
 * to the form's column, top to bottom. FormBeforeOpen, Search, ClearAll and Refresh all read the
 * rows through BuildList, which turns the typed filters into SQL. Opening an order goes through a
 * watcher that refreshes the list when the opened screen closes. ShowOrderList is the entry point:
 * it checks the Open right and raises a list that is already open rather than making a second one.
 */
#include "client/orders/lists/OrderListForm.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListParts.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/FixedSizes.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>

namespace {

// The grid's row marks, scroll bar and the form's margins around the columns.
constexpr int GridFrame = 64;
// Hot key of the returned-orders Open Order button.
constexpr TShortCut CtrlDelete = ShortCutFlag::Ctrl + VirtualKey::Delete;

// Registered lists show and filter on the order date, and all other lists on the received date.
// declareFields, calculateRow and buildFilters all ask here, so the field names, the labels and
// the filter stay in step.
bool IsRegisteredList(const OrderListDesign &design)
{
    return design.query == OrderListQuery::Registered;
}

// A date box as wide as the filter edits, with its picker button beside it.
QWidget *DateRow(QWidget *parent, QLineEdit *box, QWidget *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ApplyFixedSize(box, 1);
    layout->addWidget(box);
    layout->addWidget(button);
    // The stretch keeps the box and its button together at the start of the row instead of
    // spreading them across it.
    layout->addStretch(1);
    return row;
}

Tx11Edit *FilterEdit(const QString &name)
{
    auto *edit = new Tx11Edit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

// m_source is given m_db.get(), so m_db must already be made. The DataSource and the
// RefreshOnClose watcher are children of the form and go with it, while the dataset is held by the
// unique_ptr.
TOrderListForm::TOrderListForm(const OrderListDesign &design, QWidget *parent)
    : TScreenForm({.name = design.formName,
                   .captionA = design.captionA,
                   .captionE = design.captionE,
                   .options = FoAutoCenter | FoSavePosition | FoAutoFree,
                   .captionColor = design.titleColor},
                  parent),
      m_design(design),
      m_db(std::make_unique<DataSet>()),
      m_source(new DataSource(m_db.get(), this)),
      m_openedScreens(new RefreshOnClose(this, [this] { Refresh(); }))
{
    // Registers the English and Arabic texts of the two messages under their keys.
    Fx->BiStrings().SetItems({
        {OrderNumberMessage, QStringLiteral("The order number is not a number."),
         QStringLiteral("رقم الطلب غير صحيح.")},
        {NoOrderRightMessage, QStringLiteral("No permission to open this order"),
         QStringLiteral("ليس لديك صلاحية فتح الطلب")},
    });
    // A form colour of 0 keeps the window's own colour. Otherwise the background must be
    // auto-filled, or the palette's Window colour is not painted.
    if (m_design.formColor != 0) {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, WinColor::toQColor(m_design.formColor));
        setPalette(colours);
        setAutoFillBackground(true);
    }
    // The calculated fields are declared before the grid binds its columns to the source. The
    // three builders add to the column in the order grid, filters, toolbar.
    declareFields();
    buildGrid();
    buildFilters();
    buildButtons();
}

TOrderListForm::~TOrderListForm() = default;

// The width is the sum of the column widths plus the frame, and the height is fixed. For example,
// columns of 80, 120 and 200 give 400 + 64 = 464 by 460.
QSize TOrderListForm::sizeHint() const
{
    int width = 0;
    for (const OrderListColumn &column : m_design.columns)
        width += column.width;
    return {width + GridFrame, 460};
}

void TOrderListForm::declareFields()
{
    const bool registered = IsRegisteredList(m_design);
    // The date texts are 10 characters, enough for a day/month/year text with slashes.
    m_db->createCalculatedField<StringField>(registered ? QStringLiteral("sOrderDate") : QStringLiteral("sReceivedDate"), 10);
    m_db->createCalculatedField<StringField>(QStringLiteral("sDeliveryDate"), 10);
    if (m_design.nextStatus) {
        m_db->createCalculatedField<StringField>(QStringLiteral("ToOrderStatusA"), 80);
        m_db->createCalculatedField<StringField>(QStringLiteral("ToOrderStatusE"), 80);
    }
    // Once per row as it is read, never while painting.
    m_db->events.onCalcFields = [this](DataSet &row) { calculateRow(row); };
    // Checks the Delete right of the list's screen key before any row is deleted.
    m_db->events.beforeDelete = [this](DataSet &) { RequireScreenRight(m_design.screenKey, QStringLiteral("Delete")); };
}

// Fills the calculated fields of one row from its integer fields. For the approval list, it asks
// the server for each row's next status and caches that status's two names in m_statusNames. So 50
// rows that all go to the same status make 50 server calls but only one name lookup.
void TOrderListForm::calculateRow(DataSet &row)
{
    // Reads any integer field, including Order_id as well as the dates.
    const auto date = [&row](const QString &name) { return row.fieldByName(name).asInteger(); };
    if (IsRegisteredList(m_design)) {
        row.fieldByName(QStringLiteral("sOrderDate")).setAsString(IntDateToText(date(QStringLiteral("Orderdate"))));
    } else {
        // A received list's text combines the received date and the lab-received date through
        // ReceivedDateText.
        row.fieldByName(QStringLiteral("sReceivedDate"))
            .setAsString(ReceivedDateText(date(QStringLiteral("Receiveddate")), date(QStringLiteral("ReceivedLabdate"))));
    }
    row.fieldByName(QStringLiteral("sDeliveryDate")).setAsString(IntDateToText(date(QStringLiteral("Deliverydate"))));
    if (m_design.nextStatus) {
        const int next = CurrentSession().methodAdmin().GetNextOrderStatus(date(QStringLiteral("Order_id")));
        auto names = m_statusNames.find(next);
        if (names == m_statusNames.end())
            names = m_statusNames.insert(next, StatusNames(CurrentSession().lookups(), next));
        // The cached value is the pair of the status's Arabic and English names.
        const auto &[nameA, nameE] = *names;
        row.fieldByName(QStringLiteral("ToOrderStatusA")).setAsString(nameA);
        row.fieldByName(QStringLiteral("ToOrderStatusE")).setAsString(nameE);
    }
}

void TOrderListForm::buildGrid()
{
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    G->setColor(m_design.gridColor);
    G->setDefaultRowHeight(20);
    G->setOptions(dgTitles | dgColLines | dgRowLines | dgTabs | dgAlwaysShowSelection | dgRowSelect);
    G->setReadOnly(true);
    int index = 0;
    for (const OrderListColumn &item : m_design.columns) {
        TxColumn *column = AddGridColumn(G, {item.fieldA, item.fieldE, item.captionA, item.captionE, item.width});
        // The title colours alternate by column: columns 0, 2, 4 take the first colour and columns
        // 1, 3 take the second.
        column->Title().setColor(m_design.titleColors[index++ % 2]);
    }
    if (m_design.dueDateColors) {
        // The painted row is the dataset's row; the server's date was read with the rows. On the
        // dark due colours (red, green, blue) the text turns white to stay readable.
        G->setOnCellColor([this](QObject *, int, WinColor::Value &font, WinColor::Value &cell) {
            // The incoming colour is kept so that a change by DueDateColor can be detected. Rows
            // it leaves alone keep their font colour.
            const WinColor::Value gridColor = cell;
            DueDateColor(m_db->fieldByName(QStringLiteral("Deliverydate")).asInteger(), m_serverDate, cell);
            if (cell != gridColor)
                font = ReadableFontColor(cell, font);
        });
    }
    G->setOnDblClick([this](QObject *) { OpenCurrentOrder(); });
    G->setDataSource(m_source);
    G->loaded();
    Column()->addWidget(G, 1);
}

// Two equally stretched field panels sit side by side. The first date filter always fills
// ReceivedDate, whose names and labels switch between order date and received date by the list's
// query. The status drop list exists only on lists with a status filter, and xOrderStatus stays
// unset otherwise.
void TOrderListForm::buildFilters()
{
    PSearch = new QWidget(this);
    PSearch->setObjectName(QStringLiteral("PSearch"));
    auto *columns = new QHBoxLayout(PSearch);
    auto *left = new FieldPanel(PSearch);
    auto *right = new FieldPanel(PSearch);
    columns->addWidget(left, 1);
    columns->addWidget(right, 1);

    const bool registered = IsRegisteredList(m_design);
    OrderID = left->add(QStringLiteral("رقم الطلب"), QStringLiteral("Order no."), FilterEdit(QStringLiteral("OrderID")));
    CenterName =
        left->add(QStringLiteral("اسم المركز"), QStringLiteral("Center name"), FilterEdit(QStringLiteral("CenterName")));
    PatientName =
        left->add(QStringLiteral("اسم المريض"), QStringLiteral("Patient name"), FilterEdit(QStringLiteral("PatientName")));
    addDateFilter(left, ReceivedDate, registered ? QStringLiteral("OrderDate") : QStringLiteral("ReceivedDate"),
                  registered ? QStringLiteral("btnOrderDate") : QStringLiteral("btnReceivedDate"));
    left->addRow(registered ? QStringLiteral("تاريخ البلاغ") : QStringLiteral("تاريخ الإستلام"),
                 registered ? QStringLiteral("Order Date") : QStringLiteral("Received Date"),
                 DateRow(left, ReceivedDate.box, ReceivedDate.button));

    ReceiveID =
        right->add(QStringLiteral("رقم الإستلام"), QStringLiteral("Receive no."), FilterEdit(QStringLiteral("ReceiveID")));
    DoctorName =
        right->add(QStringLiteral("اسم الطبيب"), QStringLiteral("Doctor name"), FilterEdit(QStringLiteral("DoctorName")));
    addDateFilter(right, DeliveryDate, QStringLiteral("DeliveryDate"), QStringLiteral("btnDeliveryDate"));
    right->addRow(QStringLiteral("تاريخ التسليم"), QStringLiteral("Delivery Date"),
                  DateRow(right, DeliveryDate.box, DeliveryDate.button));
    if (m_design.statusFilter) {
        // A typed text counts only when it is an item's text.
        xOrderStatus = new Tx11FixedDropList;
        xOrderStatus->setObjectName(QStringLiteral("xOrderStatus"));
        xOrderStatus->setFixedSize(2);
        right->add(QStringLiteral("حالة الطلب"), QStringLiteral("Order status"), xOrderStatus);
    }
    Column()->addWidget(PSearch);
}

// filter is one of the form's own date members, so the lambda's reference lives as long as the
// form. filter.date is always held as a Gregorian integer date, and the box shows it in the setup
// calendar.
void TOrderListForm::addDateFilter(QWidget *parent, DateBoxField &filter, const QString &boxName, const QString &buttonName)
{
    filter.box = DateBox(parent, boxName);
    filter.button = SpeedButton(parent, buttonName, QStringLiteral("..."), QStringLiteral("..."));
    // The picker opens on the date shown, else on today; a cancelled pick changes nothing. The
    // list is not built again: the date counts at the next Search or Refresh.
    ConnectGuarded(filter.button, &QToolButton::clicked, this, [&filter] {
        // An empty box passes 0, so the picker opens on today. Otherwise the stored Gregorian date
        // is converted to the calendar the picker uses, Hijri when UseHijriDate is set.
        const int shown = filter.box->text().isEmpty() ? 0 : IntDateToSetupCalendar(filter.date);
        const int picked = PickDateValue(SetupData()->UseHijriDate, shown);
        if (picked <= 0)
            return;
        // The pick is converted back to Gregorian for storage, then shown again in the setup
        // calendar with slashes.
        filter.date = GregorianDate(picked);
        filter.box->setText(IntDateToSlashText(IntDateToSetupCalendar(filter.date)));
    });
}

// Builds the button bar. When the bar is shown, Clear All and Refresh get no hot key (0), and the
// bar's clicks are used instead. On the returned-orders list, Open Order and New Order are enabled
// by the current row's status through ReturnedOrderButtonsFor, and are evaluated again after every
// scroll.
void TOrderListForm::buildButtons()
{
    Toolbar = new QWidget(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    auto *bar = new QHBoxLayout(Toolbar);
    const bool shown = m_design.toolbarShown;
    if (m_design.newOrderButtons) {
        btnOpenOrder = DataSpeedButton(Toolbar, QStringLiteral("btnOpenOrder"), QStringLiteral("فتح الطلب"),
                                       QStringLiteral("Open Order"), txBrowsingNotEmpty, CtrlDelete);
        btnNewOrder = DataSpeedButton(Toolbar, QStringLiteral("btnNewOrder"), QStringLiteral("طلب جديد"),
                                      QStringLiteral("New Order"), txBrowsing, VirtualKey::F4);
        btnOpenOrder->setCondition([this] { return ReturnedOrderButtonsFor(currentStatus()).openOrder; });
        btnNewOrder->setCondition([this] { return ReturnedOrderButtonsFor(currentStatus()).newOrder; });
        m_db->events.afterScroll = [this](DataSet &) {
            btnOpenOrder->evaluate();
            btnNewOrder->evaluate();
        };
        ConnectGuarded(btnOpenOrder, &QToolButton::clicked, this, [this] {
            openOrderIn(m_design.buttonsOpen, currentOrderId());
        });
        ConnectGuarded(btnNewOrder, &QToolButton::clicked, this, [this] {
            // Order id 0 makes the target screen start a new order.
            openOrderIn(m_design.buttonsOpen, 0);
        });
        bar->addWidget(btnOpenOrder);
        bar->addWidget(btnNewOrder);
    }
    // On the returned-orders list VirtualKey::F3 runs Search and VirtualKey::F4 belongs to New Order.
    btnSearch = SpeedButton(Toolbar, QStringLiteral("btnSearch"), QStringLiteral("بحث"), QStringLiteral("Search"),
                            VirtualKey::F3);
    btnClearAll = SpeedButton(Toolbar, QStringLiteral("btnClearAll"), QStringLiteral("إخلاء"),
                              QStringLiteral("clear Filters"), shown ? 0 : VirtualKey::F4);
    btnRefresh = DataSpeedButton(Toolbar, QStringLiteral("btnRefresh"), QStringLiteral("تحديث"),
                                 QStringLiteral("Refresh"), txBrowsing, shown ? 0 : VirtualKey::F6);
    btnClose = DataSpeedButton(Toolbar, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"), txBrowsing,
                               VirtualKey::Escape);
    // The open and new buttons exist only on the returned-orders list, hence the null check.
    for (Tx11dbSpeedButton *button : {btnOpenOrder, btnNewOrder, btnRefresh, btnClose}) {
        if (button)
            button->setDataSource(m_source);
    }
    bar->addWidget(btnSearch);
    bar->addWidget(btnClearAll);
    bar->addWidget(btnRefresh);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    ConnectGuarded(btnSearch, &QToolButton::clicked, this, &TOrderListForm::Search);
    ConnectGuarded(btnClearAll, &QToolButton::clicked, this, &TOrderListForm::ClearAll);
    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, &TOrderListForm::Refresh);
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });
    Column()->addWidget(Toolbar);
    Toolbar->setVisible(shown);
}

// The status list is filled with both languages' names before the first read. The list opens
// unfiltered with the search panel hidden, and Search brings the panel up.
void TOrderListForm::FormBeforeOpen()
{
    if (xOrderStatus) {
        const QString statuses =
            CodeNamesSql(QStringLiteral("Orders_Status"), QStringLiteral("Order_StatusId"));
        FillFixedDropList(CurrentSession().data(), *xOrderStatus, statuses, QStringLiteral("Order_StatusId"),
                          QStringLiteral("Name_e"), QStringLiteral("Name_a"));
    }
    ClearFilters();
    BuildList();
    PSearch->hide();
}

// Shows the panel and reads the list with the filters as they stand. The first press, with nothing
// typed yet, reads the unfiltered list again.
void TOrderListForm::Search()
{
    PSearch->show();
    BuildList();
}

void TOrderListForm::ClearAll()
{
    ClearFilters();
    BuildList();
    PSearch->hide();
}

// The current order stays current when it is still listed, so that a refresh, the user's or
// the one after an order moved, does not lose the user's place.
void TOrderListForm::Refresh()
{
    // If the list was empty, orderId is 0 and there is nothing to locate. If the order has left
    // the list, locate finds nothing.
    const int orderId = currentOrderId();
    BuildList();
    if (orderId != 0 && m_db->isActive())
        m_db->locate(QStringLiteral("Order_id"), orderId);
}

void TOrderListForm::OpenCurrentOrder()
{
    // This returns quietly when there are no rows or when the design opens no screen for this
    // status. A refused order stops at AbortOnRefusal before anything opens.
    if (!m_db->isActive() || m_db->isEmpty() || OrderListOpens(m_design, currentStatus()).isEmpty())
        return;
    const int orderId = currentOrderId();
    AbortOnRefusal(OpenOrderRefusal(m_design, orderId, CurrentUser().User_id, CurrentSession().lookups()));
    openOrderIn(OrderListOpens(m_design, currentStatus()), orderId);
}

// The list is read again when the screen that the opener opens closes.
void TOrderListForm::openOrderIn(const QString &screenKey, int orderId)
{
    // A set m_openOrder takes the id itself, and screenKey is then unused.
    if (m_openOrder)
        openWatched([this, orderId] { m_openOrder(orderId); });
    else
        openWatched([screenKey, orderId] { OpenRecordIn(screenKey, orderId); });
}

void TOrderListForm::openWatched(const std::function<void()> &opener)
{
    m_openedScreens->open(opener);
}

// Only the boxes are cleared, and the dates stay in ReceivedDate.date and DeliveryDate.date.
// filters() counts a date only when its box has text, so a cleared date is ignored.
void TOrderListForm::ClearFilters()
{
    for (QLineEdit *edit : {OrderID, ReceivedDate.box, ReceiveID, DeliveryDate.box, CenterName, PatientName, DoctorName})
        edit->clear();
    if (xOrderStatus)
        xOrderStatus->setData(QString());
}

OrderListFilters TOrderListForm::filters() const
{
    OrderListFilters typed;
    typed.orderId = OrderID->text();
    typed.receiveId = ReceiveID->text();
    typed.centerName = CenterName->text();
    typed.doctorName = DoctorName->text();
    typed.patientName = PatientName->text();
    typed.date = ReceivedDate.box->text().isEmpty() ? 0 : ReceivedDate.date;
    typed.deliveryDate = DeliveryDate.box->text().isEmpty() ? 0 : DeliveryDate.date;
    // The status is set only when one is chosen, so an empty drop list leaves the filter's
    // default.
    if (xOrderStatus && !xOrderStatus->Data().isEmpty())
        typed.status = xOrderStatus->Data().toInt();
    return typed;
}

// The typed filters are checked before any server call, and a refusal ends the build without
// touching the rows. The server date is read once per build, so every row is coloured against the
// same day. The language of the SQL follows the form's layout direction: right to left means
// Arabic. The screen key is passed to OpenRemoteDataSet as the provider's name.
void TOrderListForm::BuildList()
{
    const OrderListFilters typed = filters();
    AbortOnRefusal(OrderListFilterRefusal(typed));
    if (m_design.dueDateColors)
        m_serverDate = ServerDate();
    const bool arabic = layoutDirection() == Qt::RightToLeft;
    OpenRemoteDataSet(CurrentSession().data(), m_db, m_design.screenKey,
                      OrderListSql(m_design, typed, arabic, CurrentUser().User_id));
}

int TOrderListForm::currentOrderId() const
{
    // Returns 0 when there is no row. Refresh and the openers treat 0 as no order.
    if (!m_db->isActive() || m_db->isEmpty())
        return 0;
    return m_db->fieldByName(QStringLiteral("Order_id")).asInteger();
}

int TOrderListForm::currentStatus() const
{
    if (!m_db->isActive() || m_db->isEmpty())
        return 0;
    return m_db->fieldByName(QStringLiteral("Order_statusid")).asInteger();
}

// A design that shows refusals makes RequireScreenRight report a missing Open right. Any other
// design just returns quietly. An open window is found by the design's form name, so there is at
// most one list per form name. It may be the MDI frame or the form itself, so the frame is
// unwrapped before refreshing.
void ShowOrderList(const OrderListDesign &design, const std::function<TOrderListForm *()> &create)
{
    if (design.showsRefusal)
        RequireScreenRight(design.screenKey, QStringLiteral("Open"));
    if (!HasPermission(design.screenKey, QStringLiteral("Open")))
        return;
    QWidget *open = FindOpenForm(design.formName);
    if (!open) {
        ShowScreen(create());
        return;
    }
    ActivateFormIfOpen(design.formName);
    // An open list brought forward shows what other computers did meanwhile too.
    auto *frame = qobject_cast<QMdiSubWindow *>(open);
    if (auto *list = qobject_cast<TOrderListForm *>(frame ? frame->widget() : open))
        list->Refresh();
}

void OpenOrderList(const OrderListDesign &design)
{
    // The factory keeps a reference to design and is only called inside ShowOrderList.
    ShowOrderList(design, [&design] { return new TOrderListForm(design); });
}
