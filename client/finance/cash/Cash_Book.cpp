/*
 * Shows one day's cash vouchers of one user, or of all users, in a read-only grid, with the day's
 * totals beneath it and a button bar beside it. FormBeforeOpen starts on the signed-in user and
 * the server's date. Every change of day or user, each edit and deletion, and each reactivation of
 * its MDI window goes through LoadDay, which reopens the list, sums it, and refreshes the totals
 * and the Delete button. Deleted vouchers stay listed in grey but add nothing to the totals.
 */
#include "client/finance/cash/Cash_Book.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/dataaware/Tx11dbText.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString ScreenKey = ScreenKeys::Cash_Book;
const QString Provider = QStringLiteral("Rep406Master");

// The keys of the numeric keypad's plus and minus.
constexpr TShortCut KeypadPlus = 107;
constexpr TShortCut KeypadMinus = 109;
constexpr TShortCut CtrlU = ShortCutFlag::Ctrl + 'U';
// The grey of a deleted voucher's row ($00BBGGRR).
constexpr WinColor::Value DeletedColor = 0x808080;

// A framed value box for the totals row, at least 100 px wide.
Tx11Label *ValueLabel(QWidget *parent, const QString &name)
{
    auto *label = new Tx11Label(parent);
    label->setObjectName(name);
    label->setRectangle(true);
    // Right in English, left in Arabic: the label mirrors its designed alignment.
    label->setAlignment(taRightJustify);
    label->setMinimumWidth(100);
    return label;
}

// A text bound to the same field in both languages, showing that field for the grid's current row.
Tx11dbText *RowText(QWidget *parent, const QString &name, DataSource *source, const QString &field)
{
    auto *text = new Tx11dbText(parent);
    text->setObjectName(name);
    text->setDataSource(source);
    text->setDataField_a(field);
    text->setDataField_e(field);
    return text;
}

} // namespace

TCashBook::TCashBook(QWidget *parent)
    : TScreenForm({QStringLiteral("CashBook"), QStringLiteral("  يومية الصندوق"), QStringLiteral("  Cash book"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_db(std::make_unique<DataSet>()),
      m_source(new DataSource(m_db.get(), this))
{
    // Each entry gives its English text before its Arabic one. GetBiString and AbortOnRefusal
    // below look these messages up by number.
    Fx->BiStrings().SetItems({
        {CashBookMessage::DeleteQuestion, DeleteVoucherQuestion().english, DeleteVoucherQuestion().arabic},
        {CashBookMessage::AllUsers, QStringLiteral("All users"), QStringLiteral("جميع المستخدمين")},
        {CashBookMessage::ReservationVoucher, QStringLiteral("Can't delete vouchers related to reservations."),
         QStringLiteral("لايمكن إلغاء سند متعلق بحجوزات.")},
    });
    setMinimumSize(640, 493);
    // Runs on every open, so each reloaded day gets the date display and the amount format that
    // leaves 0 blank.
    m_db->events.afterOpen = [](DataSet &day) {
        ShowAsDate(day.fieldByName(QStringLiteral("Voucher_date")));
        for (const QString &amount : {QStringLiteral("Credits"), QStringLiteral("Debits")})
            day.fieldByName(amount).setDisplayFormat(CashAmountFormat);
    };
    // The Delete button's condition reads the current row's Deleted flag, so it is evaluated again
    // at each move of the cursor.
    m_db->events.afterScroll = [this](DataSet &) { btnDel->evaluate(); };

    auto *top = new QHBoxLayout;
    DateName = new Tx11Label(this);
    DateName->setObjectName(QStringLiteral("DateName"));
    SelectedUser = new Tx11Label(this);
    SelectedUser->setObjectName(QStringLiteral("SelectedUser"));
    top->addWidget(DateName, 1);
    top->addWidget(SelectedUser);
    Column()->addLayout(top);

    // The grid and the toolbar must exist before sizeHint runs, because it reads both.
    buildGrid();
    auto *middle = new QHBoxLayout;
    middle->addWidget(G, 1);
    Toolbar = buildToolbar();
    middle->addWidget(Toolbar);
    Column()->addLayout(middle, 1);

    auto *row = new QHBoxLayout;
    UserName = RowText(this, QStringLiteral("UserName"), m_source, QStringLiteral("User_name"));
    xdbText1 = RowText(this, QStringLiteral("xdbText1"), m_source, QStringLiteral("Remarks"));
    row->addWidget(UserName);
    row->addWidget(xdbText1, 1);
    Column()->addLayout(row);
    Column()->addWidget(buildTotals());
}

TCashBook::~TCashBook() = default;

QSize TCashBook::sizeHint() const
{
    // Every column in sight beside the button bar: the columns with the row marks, the scroll bar
    // and the form's margins around them.
    constexpr int GridFrame = 64;
    // With the designed widths 80+90+60+170+80+80 = 560 and a toolbar of, say, 100 px, the width
    // is 64+100+560 = 724, above the 720 floor.
    int width = GridFrame + Toolbar->width();
    for (int i = 0; i < G->Columns().Count(); ++i)
        width += G->Columns()[i]->Width();
    return {std::max(720, width), 520};
}

void TCashBook::buildGrid()
{
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    // The grid is read-only with whole-row selection, so it only browses; changes go through the
    // voucher screens.
    G->setReadOnly(true);
    G->setOptions(G->options() | dgRowSelect | dgAlwaysShowSelection);
    AddGridColumns(G, {
                          {"Voucher_date", "Voucher_date", "التاريخ", "Date", 80},
                          {"VoucherTypeNameA", "VoucherTypeNameE", "نوع السند", "Type", 90},
                          {"Voucher_id", "Voucher_id", "رقم السند", "No.", 60},
                          {"name_a", "name_e", "اسم المركز", "Center", 170},
                          {"Credits", "Credits", "وارد", "Credits", 80},
                          {"Debits", "Debits", "منصرف", "Debits", 80},
                      });
    // Numbers to the right in English; the Arabic side keeps its own.
    G->Columns()[2]->BiDiField().setAlign_e(taRightJustify);
    // Columns 4 and 5 are Credits and Debits in the list above.
    for (int amount : {4, 5})
        FitAmountColumn(G->Columns()[amount]);
    // The painted row is the dataset's row.
    G->setOnCellColor([this](QObject *, int, WinColor::Value &font, WinColor::Value &) {
        // Only the font colour is set, so a deleted voucher's row shows grey.
        if (currentDeleted())
            font = DeletedColor;
    });
    G->setOnDblClick([this](QObject *) { EditVoucher(); });
    G->setOnKeyDown([this](QObject *, int &key, Qt::KeyboardModifiers shift) {
        // Only a plain Return opens the voucher; with Shift, Ctrl or Alt held, the grid handles
        // the key itself.
        if (key != VirtualKey::Return || (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return;
        // Clearing the key keeps the grid from also acting on it.
        key = 0;
        EditVoucher();
    });
    G->setDataSource(m_source);
    G->loaded();
}

QWidget *TCashBook::buildToolbar()
{
    auto *panel = new Tx11Panel(this);
    panel->setObjectName(QStringLiteral("Toolbar"));
    panel->setShowCaption(false);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    // Each data button takes the list as its source, so its enabled-when state follows the list:
    // Delete and Edit are off on an empty list.
    const auto button = [&](const char *name, const char *arabic, const char *english, TxEnabledWhenType when,
                            TShortCut key) {
        Tx11dbSpeedButton *made = DataSpeedButton(panel, QString::fromLatin1(name), QString::fromUtf8(arabic),
                                                  QString::fromUtf8(english), when, key);
        made->setDataSource(m_source);
        made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(made);
        return made;
    };
    // Created in this order, Deposit last of the three on Ctrl+U: the key goes to Deposit.
    btnUser = button("btnUser", "الموظف", "User", txBrowsing, CtrlU);
    btnDel = button("btnDel", "إلغاء", "Delete", txBrowsingNotEmpty, ShortCutFlag::Ctrl + VirtualKey::Delete);
    btnEdit = button("btnEdit", "تعديل", "Edit", txBrowsingNotEmpty, ShortCutFlag::Ctrl + 'E');
    btnDate = button("btnDate", "التاريخ", "Date", txBrowsing, ShortCutFlag::Ctrl + 'D');
    btnNext = button("btnNext", "التالي", "Next", txBrowsing, KeypadPlus);
    btnPrior = button("btnPrior", "السابق", "Prior", txBrowsing, KeypadMinus);
    BtnDraw = button("BtnDraw", "سحب", "Draw", txBrowsing, CtrlU);
    BtnDeposit = button("BtnDeposit", "إيداع", "Deposit", txBrowsing, CtrlU);
    // Together with txBrowsingNotEmpty, this keeps Delete off on a row that is already deleted.
    btnDel->setCondition([this] { return !currentDeleted(); });
    btnClose = SpeedButton(panel, QStringLiteral("btnClose"), QStringLiteral("خروج"), QStringLiteral("Close"),
                           VirtualKey::Escape);
    btnClose->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addStretch(1);
    layout->addWidget(btnClose);
    // The bar is as wide as its widest button needs.
    panel->setFixedWidth(layout->sizeHint().width());

    // PopUpUsers refills this menu each time the User button is clicked.
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    ConnectGuarded(btnUser, &QToolButton::clicked, this, [this] { PopUpUsers(); });
    ConnectGuarded(btnDel, &QToolButton::clicked, this, [this] { DeleteVoucher(); });
    ConnectGuarded(btnEdit, &QToolButton::clicked, this, [this] { EditVoucher(); });
    ConnectGuarded(btnDate, &QToolButton::clicked, this, [this] { PickDay(); });
    // StepDay leaves a day that is no date as it is, so the list then reloads unchanged.
    ConnectGuarded(btnNext, &QToolButton::clicked, this, [this] { ShowDay(StepDay(m_day, 1)); });
    ConnectGuarded(btnPrior, &QToolButton::clicked, this, [this] { ShowDay(StepDay(m_day, -1)); });
    // Opened with 0. The list does not reload here; it reloads when the cash book becomes active
    // again.
    ConnectGuarded(BtnDraw, &QToolButton::clicked, this, [] { OpenRecordIn(ScreenKeys::Cash_Draw, 0); });
    ConnectGuarded(BtnDeposit, &QToolButton::clicked, this, [] { OpenRecordIn(ScreenKeys::Cash_Deposit, 0); });
    ConnectGuarded(btnClose, &QToolButton::clicked, this, [this] { close(); });
    return panel;
}

// Previous balance + the day's credits - the day's debits = the current cash.
QWidget *TCashBook::buildTotals()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TotalsPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    PrevBalance = ValueLabel(panel, QStringLiteral("PrevBalance"));
    SumCredits = ValueLabel(panel, QStringLiteral("SumCredits"));
    SumDebits = ValueLabel(panel, QStringLiteral("SumDebits"));
    CurrCash = ValueLabel(panel, QStringLiteral("CurrCash"));
    const struct {
        Tx11Label *value;
        const char *arabic, *english, *sign;
    } sums[] = {
        {PrevBalance, "رصيد سابق", "Previous Balance", "+"},
        {SumCredits, "إيراد اليوم", "Current Credit", "-"},
        {SumDebits, "منصرف اليوم", "Current Debit", "="},
        {CurrCash, "الرصيد الحالي ", "Current Cash", nullptr},
    };
    // Captions go in row 0 and values in row 1 of the even columns 0, 2, 4 and 6. The sign labels
    // sit between them in columns 1, 3 and 5, which do not stretch.
    int column = 0;
    for (const auto &sum : sums) {
        grid->addWidget(ControlCaption(panel, QString::fromUtf8(sum.arabic), QString::fromUtf8(sum.english)), 0, column);
        grid->addWidget(sum.value, 1, column);
        grid->setColumnStretch(column, 1);
        if (sum.sign) {
            auto *sign = new Tx11Label(panel);
            sign->setObjectName(QStringLiteral("Sign%1").arg(column));
            sign->setCaption(QString::fromLatin1(sum.sign));
            grid->addWidget(sign, 1, column + 1);
        }
        column += 2;
    }
    return panel;
}

void TCashBook::FormBeforeOpen()
{
    // The list starts on the signed-in user by id, with the user's name looked up in secUsers.
    m_user = CurrentUser().User_id;
    SelectedUser->setCaption(RemoteDLookup(CurrentSession().data(), QStringLiteral("secUsers"),
                                           QStringLiteral("User_name"),
                                           KeyCriteria(QStringLiteral("User_id"), m_user))
                                 .toString());
    int time = 0;
    // The starting day is the server's date, not the local clock; the time is not used.
    CurrentSession().methodAdmin().GetServerDateAndTime(m_day, time);
    LoadDay();
    reloadOnActivation();
}

// Each activation shows what the voucher screens changed meanwhile.
void TCashBook::reloadOnActivation()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // Only one connection is ever made. A form whose parent is not an MDI sub-window is never
    // reloaded this way.
    if (m_watchingActivation || !frame)
        return;
    m_watchingActivation = true;
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // Only a change from inactive to active reloads the day; other state changes do not.
        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
            Guarded([this] { LoadDay(); });
    });
}

void TCashBook::LoadDay()
{
    OpenRemoteDataSet(CurrentSession().data(), m_db, Provider, CashBookSql(m_day, m_user));
    // The caption shows the new day even when the list fails to open.
    DateName->setCaption(QStringLiteral("  ") + IntDateToLongText(m_day));
    // If the list did not open, the totals and the Delete button stay as they were.
    if (!m_db->isActive())
        return;
    // The previous balance comes from the server for the same day and user; SumCashBook then adds
    // the rows that are not deleted.
    m_totals = SumCashBook(*m_db, CurrentSession().methodAdmin().PreviousCashAmount(m_day, m_user));
    showTotals();
    // Checked again for the row the reopened list starts on.
    btnDel->evaluate();
}

void TCashBook::showTotals()
{
    const CashBookTexts texts = CashBookTotalsText(m_totals);
    PrevBalance->setCaption(texts.previous);
    SumCredits->setCaption(texts.credits);
    SumDebits->setCaption(texts.debits);
    CurrCash->setCaption(texts.current);
}

void TCashBook::ShowDay(int day)
{
    m_day = day;
    LoadDay();
}

void TCashBook::ShowUser(int userId, const QString &userName)
{
    m_user = userId;
    // A user of 0 means every user and shows the All users text.
    SelectedUser->setCaption(userId > 0 ? userName : Fx->GetBiString(CashBookMessage::AllUsers));
    LoadDay();
}

bool TCashBook::currentDeleted() const
{
    // Returns false on a closed or empty list, where there is no row to read.
    return m_db->isActive() && !m_db->isEmpty() && m_db->fieldByName(QStringLiteral("Deleted")).asBoolean();
}

int TCashBook::currentInteger(const char *field) const
{
    return m_db->fieldByName(QLatin1String(field)).asInteger();
}

void TCashBook::EditVoucher()
{
    // Double-click and Return reach here without the button, so its enabled state is checked
    // first; on an empty list nothing happens.
    if (!btnEdit->isEnabled())
        return;
    const int type = currentInteger("Voucher_type");
    const QString key = VoucherScreenKey(type);
    // A type with no voucher screen, or no Edit right on that screen, does nothing and shows
    // nothing.
    if (key.isEmpty() || !HasPermission(key, QStringLiteral("Edit")))
        return;
    const int voucherId = currentInteger("Voucher_id");
    const int orderId = currentInteger("Order_id");
    const int centerId = currentInteger("Center_id");
    // Collect and outlay vouchers open with their order and centre; deposits and draws open by
    // their number alone.
    if (PaysForOrder(type))
        OpenOrderVoucher(key, orderId, centerId, voucherId);
    else
        OpenRecordIn(key, voucherId);
    // Reloads straight after the opener returns.
    LoadDay();
}

void TCashBook::DeleteVoucher()
{
    // Stops on an empty list or on a row already deleted, the two states that disable Delete.
    if (!btnDel->isEnabled())
        return;
    const int type = currentInteger("Voucher_type");
    const int voucherId = currentInteger("Voucher_id");
    // HasPermission serves as the right check for the row's voucher type.
    switch (VoucherDeletionOf(type, currentInteger("Order_id"), HasPermission)) {
    case VoucherDeletion::RefuseAsReservation:
        AbortOnRefusal(CashBookMessage::ReservationVoucher);
        return;
    case VoucherDeletion::Refuse:
        return;
    case VoucherDeletion::Ask:
        break;
    }
    // The type name in the current language goes into the question, together with the voucher
    // number.
    const QString typeName = BiDiText(m_db->fieldByName(QStringLiteral("VoucherTypeNameE")).asString(),
                                      m_db->fieldByName(QStringLiteral("VoucherTypeNameA")).asString());
    if (!Sure(DeleteVoucherQuestionText(Fx->GetBiString(CashBookMessage::DeleteQuestion), typeName, voucherId)))
        return;
    // The client has asked: the server is told not to.
    RemoteDeleteVoucher(CurrentSession().data(), type, voucherId);
    // The deleted voucher stays in the reloaded list, now grey, and drops out of the totals.
    LoadDay();
}

void TCashBook::PickDay()
{
    // The picker starts on the current row's date, or on today when the list is closed or empty.
    int day = m_db->isActive() && !m_db->isEmpty() ? currentInteger("Voucher_date") : TodayIntDate();
    // A cancelled pick, or a day of 0 or below, changes nothing.
    if (PickDate(day, false) && day > 0)
        ShowDay(day);
}

void TCashBook::PopUpUsers()
{
    std::unique_ptr<DataSet> users;
    // The users are fetched again on each popup.
    OpenRemoteDataSet(CurrentSession().data(), users, QStringLiteral("UsersList"), CashBookUsersSql());
    // Clearing first keeps earlier users' actions from piling up; the All users entry always comes
    // first.
    Menu->clear();
    const QString allUsers = Fx->GetBiString(CashBookMessage::AllUsers);
    ConnectGuarded(Menu->addAction(allUsers), &QAction::triggered, this, [this] { ShowUser(0, {}); });
    Menu->addSeparator();
    // When the users cannot be loaded, the menu holds only All users.
    if (users && users->isActive()) {
        for (users->first(); !users->eof(); users->next()) {
            const int userId = users->fieldByName(QStringLiteral("User_id")).asInteger();
            const QString name = users->fieldByName(QStringLiteral("User_name")).asString();
            ConnectGuarded(Menu->addAction(name), &QAction::triggered, this,
                           [this, userId, name] { ShowUser(userId, name); });
        }
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The menu opens just below the button, from its right edge in a right-to-left layout and from
    // its left edge otherwise.
    Menu->popup(btnUser->mapToGlobal(QPoint(rightToLeft ? btnUser->width() : 0, btnUser->height() + 1)));
}

void OpenCashBook()
{
    // Without the Open right, nothing opens and nothing is shown.
    if (!HasPermission(ScreenKey, QStringLiteral("Open")))
        return;
    // Only one cash book is open at a time; an open one is brought forward instead.
    if (ActivateFormIfOpen(QStringLiteral("CashBook")))
        return;
    ShowScreen(new TCashBook);
}
