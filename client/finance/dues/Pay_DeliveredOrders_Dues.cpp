/*
 * Lists the delivered orders that still owe money or were overpaid, narrows them by centre name
 * and order number, and opens the voucher that settles the chosen row. FindCustomer checks the
 * filters, builds the query from the dues rules and opens the remote dataset. Each row read gets
 * its Dues computed, and each scroll re-evaluates the pay button. PayDues opens a collect or
 * outlay voucher for the current order and centre, then reads the list again. FormBeforeOpen
 * clears the filters and loads the list before the window shows.
 */
#include "client/finance/dues/Pay_DeliveredOrders_Dues.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/finance/dues/DuesRules.h"
#include "client/masterdata/lists/ListParts.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Used both for the permission check in the opener and as the key of the remote query.
const QString ScreenKey = ScreenKeys::Pay_DeliveredOrders_Dues;
// The opener also checks this name to refuse opening a second copy.
const QString FormName = QStringLiteral("PayingDeliveredOrdersDues");

Tx11Edit *FilterEdit(QWidget *parent, const QString &name)
{
    auto *edit = new Tx11Edit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TPayingDeliveredOrdersDues::TPayingDeliveredOrdersDues(QWidget *parent)
    : TScreenForm({FormName, QStringLiteral("سداد مستحقات العملاء"), QStringLiteral("Paying Dues For Delivered Orders"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_db(std::make_unique<DataSet>()),
      m_source(new DataSource(m_db.get(), this))
{
    // Registers the refusal text under the number that DuesFilterRefusal returns, in both
    // languages.
    Fx->BiStrings().SetItems({
        {DuesMessage::OrderNumber, QStringLiteral("The order number is not a number."),
         QStringLiteral("رقم الطلب غير صحيح.")},
    });
    // Created here, before any query opens the dataset, so that each row read carries it.
    m_db->createCalculatedField<MoneyField>(QStringLiteral("Dues"));
    // Once per row as it is read: the paid total came with the row.
    m_db->events.onCalcFields = [](DataSet &row) { row.fieldByName(QStringLiteral("Dues")).setAsMoney(OrderDues(row)); };
    // The button's condition depends on the current row's dues, so it is checked again whenever
    // the row changes.
    m_db->events.afterScroll = [this](DataSet &) { btnPayDues->evaluate(); };

    Column()->addWidget(buildFilters());
    buildGrid();
    btnPayDues = DataSpeedButton(this, QStringLiteral("btnPayDues"), QStringLiteral("دفع مستحقات"),
                                 QStringLiteral("Pay dues"), txBrowsingNotEmpty, VirtualKey::F11);
    btnPayDues->setDataSource(m_source);
    // On top of its data-state rule, the button needs a row whose dues differ from Money(). This
    // matches PayDues, which opens nothing for such a row.
    btnPayDues->setCondition([this] { return OrderDues(*m_db) != Money(); });
    auto *side = new QVBoxLayout;
    side->addWidget(btnPayDues);
    side->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(G, 1);
    middle->addLayout(side);
    Column()->addLayout(middle, 1);

    btnExit = SpeedButton(this, QStringLiteral("btnExit"), QStringLiteral("خروج"), QStringLiteral("Close"),
                          VirtualKey::Escape);
    Column()->addLayout(ToolButtonRow({}, {btnExit}));

    ConnectGuarded(btnFind, &QToolButton::clicked, this, [this] { FindCustomer(); });
    // Clearing the filters also reloads, so the list goes back to every order that owes.
    ConnectGuarded(btnEmpty, &QToolButton::clicked, this, [this] {
        EmptyFilters();
        FindCustomer();
    });
    ConnectGuarded(btnPayDues, &QToolButton::clicked, this, [this] { PayDues(); });
    ConnectGuarded(btnExit, &QToolButton::clicked, this, [this] { close(); });
}

TPayingDeliveredOrdersDues::~TPayingDeliveredOrdersDues() = default;

QSize TPayingDeliveredOrdersDues::sizeHint() const
{
    return {644, 385};
}

QWidget *TPayingDeliveredOrdersDues::buildFilters()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(panel);
    auto *fields = new FieldPanel(panel);
    xCentername = fields->add(QStringLiteral("اسم العميل"), QStringLiteral("Center Name"),
                              FilterEdit(fields, QStringLiteral("xCentername")));
    xOrderID = fields->add(QStringLiteral("رقم الطلب"), QStringLiteral("Order ID"),
                           FilterEdit(fields, QStringLiteral("xOrderID")));
    btnFind = SpeedButton(panel, QStringLiteral("btnFind"), QStringLiteral("بحث"), QStringLiteral("Find"), VirtualKey::F3);
    btnEmpty = SpeedButton(panel, QStringLiteral("btnEmpty"), QStringLiteral("إخلاء"), QStringLiteral("Clear"),
                           ShortCutFlag::Ctrl + 'R');
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnFind);
    buttons->addWidget(btnEmpty);
    row->addWidget(fields, 1);
    row->addLayout(buttons);
    return panel;
}

void TPayingDeliveredOrdersDues::buildGrid()
{
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    G->setDefaultRowHeight(20);
    G->setReadOnly(true);
    G->setOptions(G->options() | dgRowSelect | dgAlwaysShowSelection);
    // The order of these entries fixes the column indexes; Dues at index 2 is the column
    // FitAmountColumn sizes below.
    AddGridColumns(G, {
                          {"Name_a", "Name_e", "اسم العميل", "Center Name", 260},
                          {"Order_id", "Order_id", "رقم الطلب", "Order ID", 100},
                          {"Dues", "Dues", "المستحق", "Dues", 110},
                      });
    for (int i = 0; i < G->Columns().Count(); ++i) {
        G->Columns()[i]->BiDiField().setAlign_a(taCenter);
        G->Columns()[i]->BiDiField().setAlign_e(taCenter);
        G->Columns()[i]->Title().setAlignment(taCenter);
    }
    FitAmountColumn(G->Columns()[2]);
    // A double click acts like the pay button, but it bypasses the button's condition, so PayDues
    // does its own checks.
    G->setOnDblClick([this](QObject *) { PayDues(); });
    G->setDataSource(m_source);
    G->loaded();
}

void TPayingDeliveredOrdersDues::FormBeforeOpen()
{
    EmptyFilters();
    FindCustomer();
}

void TPayingDeliveredOrdersDues::EmptyFilters()
{
    xCentername->clear();
    xOrderID->clear();
}

void TPayingDeliveredOrdersDues::FindCustomer()
{
    const DuesFilters filters{xCentername->text(), xOrderID->text()};
    // A refused order number stops here, before the query is built, so no query is sent.
    AbortOnRefusal(DuesFilterRefusal(filters));
    OpenRemoteDataSet(CurrentSession().data(), m_db, ScreenKey,
                      DeliveredOrdersDuesSql(filters, layoutDirection() == Qt::RightToLeft));
}

void TPayingDeliveredOrdersDues::PayDues()
{
    // Guards a double click on a closed or empty list.
    if (!m_db->isActive() || m_db->isEmpty())
        return;
    // Read before the voucher opens, because FindCustomer afterwards replaces the rows.
    const int orderId = m_db->fieldByName(QStringLiteral("Order_id")).asInteger();
    const int centerId = m_db->fieldByName(QStringLiteral("Center_id")).asInteger();
    // Positive dues open a collect voucher and negative dues an outlay voucher. For example, a
    // cost of 150 with 200 paid gives -50, which opens an outlay voucher.
    switch (DuesVoucherFor(OrderDues(*m_db))) {
    case DuesVoucher::Collect:
        OpenOrderVoucher(ScreenKeys::Voucher_Collect, orderId, centerId, -1);
        break;
    case DuesVoucher::Outlay:
        OpenOrderVoucher(ScreenKeys::Voucher_Outlay, orderId, centerId, -1);
        break;
    case DuesVoucher::None:
        break;
    }
    // Reloads in every case, including when no voucher was opened.
    FindCustomer();
}

void OpenPayDeliveredOrdersDues()
{
    // Both refusals are silent. An already open copy is left as it is.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")) || AppHasComponent(FormName))
        return;
    ShowScreen(new TPayingDeliveredOrdersDues);
}
