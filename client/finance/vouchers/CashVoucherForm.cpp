/*
 * Runs the cash deposit and draw windows. The constructor lays out a fixed panel of rows and the
 * shared voucher buttons, then hooks the dataset's events: inserts and edits ask rights, a new
 * record gets its defaults, a post is checked and stored, and a cancel closes or reloads. Every
 * load goes through LoadVoucher, after which ShowVoucher fills what the bound edits cannot show.
 * ShowTime and TimeEdited keep the picker and the integer Voucher_time in step. OpenCashVoucher
 * places the window in the main window and calls Reactivated each time its frame becomes active.
 */
#include "client/finance/vouchers/CashVoucherForm.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/finance/cash/CashBookRules.h"
#include "client/finance/vouchers/VoucherParts.h"
#include "client/finance/vouchers/VoucherPrint.h"
#include "client/finance/vouchers/VoucherRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/TimePicker.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/LegacyBase.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTime>
#include <QTimeEdit>

namespace {

constexpr TShortCut KeyCtrlD = ShortCutFlag::Ctrl | 'D';

// Packs a time into one integer as hhmm with seconds dropped: 14:35 gives 1435.
int TimeToIntTime(QTime time)
{
    return time.hour() * 100 + time.minute();
}

// Unpacks hhmm: 1435 gives 14:35. The modulos keep a stray value in range, so 2575 gives 01:15
// instead of an invalid time.
QTime IntTimeToTime(int time)
{
    return QTime(time / 100 % 24, time % 100 % 60);
}

} // namespace

// m_db points into m_editor; this works because the header declares m_editor before m_db, so the
// editor is built first.
TCashVoucherForm::TCashVoucherForm(const VoucherDesign &design, int voucherId, QWidget *parent)
    : TScreenForm({design.formName, design.captionA, design.captionE, FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_design(design),
      m_editor(design, voucherId),
      m_db(&m_editor.db())
{
    for (const VoucherText &text : design.messages)
        Fx->BiStrings().Add(text.id, text.arabic, text.english, RaNothing);

    Column()->addWidget(buildDataPanel());
    const VoucherButtons buttons = AddVoucherButtons(this, Column(), m_editor, [this] { ShowVoucher(); });
    btnSave = buttons.save;
    btnCancel = buttons.cancel;
    btnPrint = buttons.print;
    btnClose = buttons.close;
    // Fixed at once, so that the main window's frame takes the window's size when it is shown.
    Column()->setSizeConstraint(QLayout::SetFixedSize);
    Column()->activate();

    DataSetEvents &events = m_db->events;
    // Attached on each open: the date is shown as a date, and a later change of the date refreshes
    // the cash for the new day.
    events.afterOpen = [this](DataSet &set) {
        ShowAsDate(set.fieldByName(QStringLiteral("Voucher_date")));
        set.fieldByName(QStringLiteral("Voucher_date")).events.onChange = [this](Field &) { ShowCurrentCash(); };
        set.disableControls();
        set.enableControls();
    };
    events.beforeInsert = [this](DataSet &) { RequireScreenRight(m_design.openKey, QStringLiteral("Add")); };
    events.beforeEdit = [this](DataSet &) { RequireScreenRight(m_design.openKey, QStringLiteral("Edit")); };
    events.onNewRecord = [this](DataSet &) { NewVoucherDefaults(); };
    events.beforePost = [this](DataSet &) { BeforePost(); };
    events.afterCancel = [this](DataSet &) {
        // A new voucher (id still 0) has no stored row to return to, so cancelling it closes the
        // window; a stored one is read again.
        if (m_editor.voucherId() == 0)
            close();
        else
            LoadVoucher();
    };
}

TCashVoucherForm::~TCashVoucherForm() = default;

QWidget *TCashVoucherForm::buildDataPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("xPanel1"));
    // The cash balance beside the amount stays at the leading edge of its column.
    VoucherRows rows(panel, Qt::AlignLeading | Qt::AlignVCenter);

    xVoucher_id = ValueLabel(panel, "xVoucher_id");
    xDeletedStatus = ValueLabel(panel, "xDeletedStatus");
    xDeletedStatus->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    rows.add(QStringLiteral("رقم السند :"), QStringLiteral("Voucher no.:"), xVoucher_id, xDeletedStatus);

    xVoucher_date = VoucherDateEdit(panel, m_editor, "xVoucher_date", QStringLiteral("Voucher_date"));
    xVoucher_date->setHotKey(KeyCtrlD);
    rows.add(QStringLiteral("التاريخ :"), QStringLiteral("Date :"), xVoucher_date);

    zVoucherTime = new TimePicker(panel);
    zVoucherTime->setObjectName(QStringLiteral("zVoucherTime"));
    // Hours before minutes in both languages.
    zVoucherTime->setLayoutDirection(Qt::LeftToRight);
    zVoucherTime->setDisplayFormat(SetupData()->TimeAM_PM ? QStringLiteral("hh:mm AP") : QStringLiteral("HH:mm"));
    // Every change of the picker reaches TimeEdited, including those ShowTime makes; m_showingTime
    // tells them apart.
    ConnectGuarded(zVoucherTime, &QTimeEdit::timeChanged, this, [this] { TimeEdited(); });
    auto *time = new QWidget(panel);
    auto *timeRow = new QHBoxLayout(time);
    timeRow->setContentsMargins(0, 0, 0, 0);
    timeRow->addWidget(zVoucherTime);
    rows.add(QStringLiteral("الوقت :"), QStringLiteral("Time :"), time);

    xAmount = DataEdit(panel, QStringLiteral("xAmount"), m_editor.source(), m_design.amountField());
    TypeWholeUnits(xAmount);
    xCurCashAmount = ValueLabel(panel, "xCurCashAmount");
    auto *cash = new QWidget(panel);
    auto *cashRow = new QHBoxLayout(cash);
    cashRow->setContentsMargins(0, 0, 0, 0);
    cashRow->addWidget(FieldLabel(cash, QStringLiteral("الرصيد :"), QStringLiteral("Cash :")));
    cashRow->addWidget(xCurCashAmount);
    rows.add(QStringLiteral("المبلغ :"), QStringLiteral("Amount :"), xAmount, cash);

    xRemarks = DataEdit(panel, QStringLiteral("xRemarks"), m_editor.source(), QStringLiteral("Remarks"));
    xRemarks->setFixedSize(3);
    rows.add(QStringLiteral("بيـــان :"), QStringLiteral("Remarks :"), xRemarks);
    return panel;
}

void TCashVoucherForm::FormBeforeOpen()
{
    LoadVoucher();
}

void TCashVoucherForm::LoadVoucher()
{
    m_editor.Load();
    ShowVoucher();
}

void TCashVoucherForm::ShowVoucher()
{
    // A read-only set is shown as deleted, and its date and time are locked.
    const bool readOnly = m_db->isReadOnly();
    xDeletedStatus->setText(readOnly ? Fx->GetBiString(VoucherMessage::Deleted) : QString());
    xVoucher_date->setEnabled(!readOnly);
    zVoucherTime->setEnabled(!readOnly);
    xVoucher_id->setText(QString::number(VoucherInt(*m_db, "Voucher_id")));
    ShowTime();
    ShowCurrentCash();
}

// Runs from onNewRecord on the row just added. The date and time come from the server, so the
// voucher follows the server's clock rather than the workstation's.
void TCashVoucherForm::NewVoucherDefaults()
{
    int date = 0;
    int time = 0;
    CurrentSession().methodAdmin().GetServerDateAndTime(date, time);
    const auto set = [this](const char *name, const QVariant &value) {
        m_db->fieldByName(QLatin1String(name)).setAsVariant(value);
    };
    set("Voucher_type", m_design.type);
    set("Order_id", 0);
    // A hint: the server numbers the voucher when it stores it.
    set("Voucher_id", NextVoucherId(CurrentSession().lookups(), m_design.type));
    set("Voucher_date", date);
    set("Voucher_time", time);
    m_db->fieldByName(QStringLiteral("Debits")).setAsMoney({});
    m_db->fieldByName(QStringLiteral("Credits")).setAsMoney({});
    set("Pay_method", PayMethod::Cash);
    set("User_id", CurrentUser().User_id);
    set("Deleted", false);
}

void TCashVoucherForm::ShowCurrentCash()
{
    // A row with no date yet (0) asks for the cash up to the server's today; the cash is read for
    // the voucher's own User_id.
    int date = VoucherInt(*m_db, "Voucher_date");
    if (date == 0) {
        int time = 0;
        CurrentSession().methodAdmin().GetServerDateAndTime(date, time);
    }
    const Money cash = CurrentSession().methodAdmin().UserCashAmount(VoucherInt(*m_db, "User_id"), date);
    xCurCashAmount->setText(CashAmountText(cash));
    // The cash text's width can change the window's size, so the frame is fitted after each new
    // text.
    FitFrame();
}

void TCashVoucherForm::FitFrame()
{
    // Only a window shown inside a QMdiSubWindow has a frame to fit; any other parent returns
    // here.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame)
        return;
    // A text's new size reaches this window's fixed size through posted layout requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    frame->adjustSize();
}

void TCashVoucherForm::ShowTime()
{
    // The flag is raised around setTime so that the timeChanged it fires is not written back as an
    // edit.
    m_showingTime = true;
    zVoucherTime->setTime(IntTimeToTime(VoucherInt(*m_db, "Voucher_time")));
    m_showingTime = false;
}

void TCashVoucherForm::TimeEdited()
{
    // Nothing is written while ShowTime sets the picker, or for a read-only voucher. A browsed row
    // is first put in edit, which runs beforeEdit, and then the time is stored as hhmm.
    if (m_showingTime || m_db->isReadOnly())
        return;
    if (!m_db->isEditing())
        m_db->edit();
    m_db->fieldByName(QStringLiteral("Voucher_time")).setAsInteger(TimeToIntTime(zVoucherTime->time()));
}

void TCashVoucherForm::BeforePost()
{
    // AbortOnRefusal stops the post when VoucherSaveRefusal gives a refusal, before any amount is
    // changed.
    AbortOnRefusal(VoucherSaveRefusal(m_design, *m_db));
    // For a draw, the typed amount and the user's cash on the voucher's date, read again at save
    // time, go to DrawnAmount, whose result is stored.
    if (m_design.drawsShownBalance) {
        Field &amount = m_db->fieldByName(m_design.amountField());
        const Money cash = CurrentSession().methodAdmin().UserCashAmount(VoucherInt(*m_db, "User_id"),
                                                                          VoucherInt(*m_db, "Voucher_date"));
        amount.setAsMoney(DrawnAmount(m_design, amount.asMoney(), cash));
    }
    m_editor.Store();
}

void TCashVoucherForm::Reactivated()
{
    // A closed dataset has nothing to refresh. While editing, only the cash is read again, so
    // typed values stay; while browsing, the voucher is reloaded to show what other screens
    // stored.
    if (!m_db->isActive())
        return;
    if (m_db->isEditing())
        ShowCurrentCash();
    else
        LoadVoucher();
}

void OpenCashVoucher(const VoucherDesign &design, const std::function<TCashVoucherForm *()> &make)
{
    // Both checks come before make, so no window is built without the right or when one of this
    // design is already open.
    if (!HasPermission(design.openKey, QStringLiteral("Open")))
        return;
    if (ActivateFormIfOpen(design.formName))
        return;
    TCashVoucherForm *screen = make();
    ShowScreen(screen);
    // A dialog's frame: a title and the close box, no buttons to shrink or grow it.
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (!frame)
        return;
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint);
    // The screen is the connection's context, so the connection ends with the window; only a
    // change into the active state calls Reactivated.
    QObject::connect(frame, &QMdiSubWindow::windowStateChanged, screen,
                     [screen](Qt::WindowStates before, Qt::WindowStates now) {
                         if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                             Guarded([screen] { screen->Reactivated(); });
                     });
}
