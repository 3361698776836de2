/*
 * Builds the reception list: a read-only grid over one dataset filled by the reception list query.
 * Calculated columns show each order's call date, call time and elapsed period against the server
 * clock read at each refresh. New Order and Open Order go through RefreshOnClose, so the list is
 * read again when that reception screen closes; Return Order opens the return list by key. Refresh
 * runs before the screen opens and after login, and keeps the current order selected.
 */
#include "client/orders/reception/Orders_List.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/orders/reception/New_Order.h"
#include "client/orders/reception/ReceptionListRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QHBoxLayout>

namespace {

// Also the provider name of the list's query and the screen key of the delete right.
const QString ScreenKey = ScreenKeys::Orders_List;

// The grid's background and the alternating colours of its column titles ($00BBGGRR).
constexpr WinColor::Value GridColor = 14604755;
constexpr WinColor::Value TitleColors[] = {14405051, 13087126};
constexpr int DefaultColumnWidth = 64;
// The row marks, the scroll bar and the form's margins around the columns.
constexpr int GridFrame = 64;

// A bar of buttons: the leading ones from its start, the trailing ones at its end.
Tx11Panel *ButtonPanel(QWidget *parent, const QString &name, std::initializer_list<QWidget *> leading,
                       std::initializer_list<QWidget *> trailing = {})
{
    // The panel's height is fixed to its row's hint, so the grid placed between the two bars with
    // stretch 1 takes all spare height.
    auto *panel = new Tx11Panel(parent);
    panel->setObjectName(name);
    panel->setShowCaption(false);
    QHBoxLayout *row = ToolButtonRow(leading, trailing);
    row->setContentsMargins(4, 4, 4, 4);
    panel->setLayout(row);
    panel->setFixedHeight(row->sizeHint().height());
    return panel;
}

} // namespace

TOrdersList::TOrdersList(QWidget *parent)
    : TScreenForm({"OrdersList", QStringLiteral("استلام الطلبات"), QStringLiteral("Orders List"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_db1(std::make_unique<DataSet>()),
      m_source(new DataSource(m_db1.get(), this)),
      m_openedScreens(new RefreshOnClose(this, [this] { Refresh(); }))
{
    // The calculated fields are declared before Refresh ever opens the dataset.
    declareFields();
    m_db1->events.onCalcFields = [this](DataSet &row) { calcFields(row); };
    // No control deletes; a deletion would still need the screen's right.
    m_db1->events.beforeDelete = [](DataSet &) { RequireScreenRight(ScreenKey, QStringLiteral("Delete")); };

    btnNewOrder = DataSpeedButton(this, QStringLiteral("btnNewOrder"), QStringLiteral("طلب جديد"),
                                  QStringLiteral("New Order"), txBrowsing, VirtualKey::F4);
    btnReturnOrder = DataSpeedButton(this, QStringLiteral("btnReturnOrder"), QStringLiteral("طلب استعادة"),
                                     QStringLiteral("Return Order"), txBrowsing);
    btnOpenOrder = DataSpeedButton(this, QStringLiteral("btnOpenOrder"), QStringLiteral("فتح الطلب"),
                                   QStringLiteral("Open Order"), txBrowsingNotEmpty);
    for (Tx11dbSpeedButton *button : {btnNewOrder, btnReturnOrder, btnOpenOrder})
        button->setDataSource(m_source);
    btnRefresh = SpeedButton(this, QStringLiteral("btnRefresh"), QStringLiteral("تحديث"), QStringLiteral("Refresh"),
                             VirtualKey::F6);
    btnClose = SpeedButton(this, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    ConnectGuarded(btnRefresh, &QToolButton::clicked, this, [this] { Refresh(); });
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });
    // A new order goes through m_openedScreens with id 0, so closing its reception screen
    // refreshes this list too.
    ConnectGuarded(btnNewOrder, &QToolButton::clicked, this,
                   [this] { m_openedScreens->open([] { OpenNewOrder(0); }); });
    ConnectGuarded(btnOpenOrder, &QToolButton::clicked, this, [this] { OpenSelectedOrder(); });
    // The return list is opened untracked, so closing it does not refresh this list.
    ConnectGuarded(btnReturnOrder, &QToolButton::clicked, this, [] { OpenScreenByKey(ScreenKeys::ReturnOrders_List); });

    buildGrid();
    // A double-click does the same as Open Order, and is guarded like the buttons.
    G->setOnDblClick([this](QObject *) { Guarded([this] { OpenSelectedOrder(); }); });
    Column()->addWidget(ButtonPanel(this, QStringLiteral("TopPanel"), {btnNewOrder, btnReturnOrder}));
    Column()->addWidget(G, 1);
    Column()->addWidget(ButtonPanel(this, QStringLiteral("Toolbar"), {btnOpenOrder, btnRefresh}, {btnClose}));
}

TOrdersList::~TOrdersList() = default;

QSize TOrdersList::sizeHint() const
{
    // Width = GridFrame plus the column widths; with the widths built here: 64 + 64 + 161 + 153 +
    // 140 + 101 + 114 + 110 = 907. The height is always 460.
    int width = GridFrame;
    for (int i = 0; i < G->Columns().Count(); ++i)
        width += G->Columns()[i]->Width();
    return {width, 460};
}

int TOrdersList::SelectedOrderId() const
{
    // 0 stands for "no order", and OpenSelectedOrder and Refresh both skip on it.
    if (!m_db1->isActive() || m_db1->isEmpty())
        return 0;
    return m_db1->fieldByName(QStringLiteral("Order_id")).asInteger();
}

void TOrdersList::OpenSelectedOrder()
{
    if (const int orderId = SelectedOrderId())
        m_openedScreens->open([orderId] { OpenNewOrder(orderId); });
}

void TOrdersList::Refresh()
{
    // The current order is taken before the reopen moves the cursor.
    const int selected = SelectedOrderId();
    // The server clock is read before the query, so every row's period is measured against the
    // same moment.
    CurrentSession().methodAdmin().GetServerDateAndTime(m_nowDate, m_nowTime);
    OpenRemoteDataSet(CurrentSession().data(), m_db1, ScreenKey, ReceptionListSql());
    // Locate is tried only when the reopen left the dataset active and an order had been current.
    if (selected != 0 && m_db1->isActive())
        m_db1->locate(QStringLiteral("Order_id"), selected);
}

void TOrdersList::FormBeforeOpen()
{
    Refresh();
}

void TOrdersList::buildGrid()
{
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    G->setColor(GridColor);
    G->setReadOnly(true);
    // Row selection, shown always, keeps the current order visible while the grid lacks focus.
    G->setOptions(G->options() | dgIndicator | dgRowSelect | dgAlwaysShowSelection);
    // Each entry gives the field per language, the two titles and the width; the last three
    // columns are the calculated fields from declareFields.
    AddGridColumns(G, {
                          {"Order_id", "Order_id", "رقم الطلب", "Order ID", DefaultColumnWidth},
                          {"CenterNameA", "CenterNameE", "اسم المركز", "Center name", 161},
                          {"DriverNameA", "DriverNameE", "اسم السائق", "Driver name", 153},
                          {"DoctorNameA", "DoctorNameE", "اسم الطبيب", "Doctor name", 140},
                          {"sCallDate", "sCallDate", "تاريخ الإبلاغ", "Call date", 101},
                          {"sCall_Time", "sCall_Time", "وقت الإبلاغ", "Call time", 114},
                          {"sPeriod", "sPeriod", "المدة بالساعة", "Period (Hours)", 110},
                      });
    for (int i = 0; i < G->Columns().Count(); ++i)
        G->Columns()[i]->Title().setColor(TitleColors[i % 2]);
    G->setDataSource(m_source);
    G->loaded();
}

void TOrdersList::declareFields()
{
    m_db1->createCalculatedField<StringField>(QStringLiteral("sCallDate"), 10);
    // Wide enough for the twelve-hour form with its morning or evening mark.
    m_db1->createCalculatedField<StringField>(QStringLiteral("sCall_Time"), 12);
    m_db1->createCalculatedField<StringField>(QStringLiteral("sPeriod"), 10);
    // Period keeps the minutes as a number beside sPeriod's text.
    m_db1->createCalculatedField<IntegerField>(QStringLiteral("Period"));
}

// A row has a driver call when its driver-call step exists, at whatever hour it was stamped.
void TOrdersList::calcFields(DataSet &row)
{
    // A null CallType means no driver-call step came with the row. The period is then 0 and the
    // call time empty, while the date text is still written from Trans_date.
    const bool called = !row.fieldByName(QStringLiteral("CallType")).isNull();
    const int callDate = row.fieldByName(QStringLiteral("Trans_date")).asInteger();
    const int callTime = row.fieldByName(QStringLiteral("Trans_time")).asInteger();
    // Measured from the call's date and time to the server moment stored by the last refresh.
    const int period = called ? CallPeriodMinutes(callDate, callTime, m_nowDate, m_nowTime) : 0;
    row.fieldByName(QStringLiteral("sCallDate")).setAsString(IntDateToText(callDate));
    row.fieldByName(QStringLiteral("sCall_Time")).setAsString(called ? TimeToText(callTime) : QString());
    row.fieldByName(QStringLiteral("Period")).setAsInteger(period);
    row.fieldByName(QStringLiteral("sPeriod")).setAsString(PeriodText(period));
}

void OpenOrdersList()
{
    // The right is checked before looking for an open list, so a user without it cannot bring one
    // to the front either.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")))
        return;
    if (ActivateFormIfOpen(QStringLiteral("OrdersList")))
        return;
    ShowScreen(new TOrdersList);
}
