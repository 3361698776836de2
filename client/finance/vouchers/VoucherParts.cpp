/*
 * Implements the voucher screen's shared parts. VoucherEditor owns a DataSet and the DataSource on
 * it. Load reads the row through the design's provider, or appends a blank one for number 0. Save
 * posts the edited row; Store, run from the dataset's before-post, sends the VoucherRowOf snapshot
 * to the server and keeps the number it returns, and Save then reloads by that number. VoucherRows
 * lays captions and controls into a three-column grid, and AddVoucherButtons wires the bar's
 * buttons to the editor.
 */
#include "client/finance/vouchers/VoucherParts.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/finance/vouchers/VoucherPrint.h"
#include "client/finance/vouchers/VoucherRules.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/IntDateTimeFields.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace {

// Height of every row and caption, so rows line up whatever height each control keeps for itself.
constexpr int RowHeight = 23;

// A bar button bound to the editor's data source, so enabledWhen ties it to the dataset's state.
Tx11dbSpeedButton *BarButton(QWidget *parent, DataSource *source, const char *name, const char *arabic,
                             const char *english, TxEnabledWhenType enabledWhen, TShortCut hotKey)
{
    Tx11dbSpeedButton *button = DataSpeedButton(parent, QLatin1String(name), QString::fromUtf8(arabic),
                                                QString::fromUtf8(english), enabledWhen, hotKey);
    button->setDataSource(source);
    return button;
}

} // namespace

// Numbers below 0 become 0, so 0 alone marks a new voucher for Load, Save and Print. m_db is
// declared before m_ds, so the set exists when the source is built on it.
VoucherEditor::VoucherEditor(const VoucherDesign &design, int voucherId)
    : m_design(design),
      m_voucherId(std::max(voucherId, 0)),
      m_db(std::make_unique<DataSet>()),
      m_ds(m_db.get())
{
    // A typed date needs a field that takes the date's separators.
    if (design.typedDate)
        m_db->createField<Tx11DateField>(QStringLiteral("Voucher_date"));
}

void VoucherEditor::Load()
{
    // Read-only is lifted before the open so a reload (after a save, or of a deleted voucher) can
    // be filled; the last line sets it again from the fetched row.
    m_db->setReadOnly(false);
    OpenRemoteDataSet(CurrentSession().data(), m_db, m_design.provider,
                      VoucherSql(m_design.type, m_voucherId));
    // An inactive set means the open failed and its error was already shown, so the abort is
    // silent.
    if (!m_db->isActive())
        throw SilentAbort();
    // Number 0 gets a blank row for the user to fill; a stored number that fetches no row raises
    // an error naming that number.
    if (m_voucherId == 0)
        m_db->append();
    else if (m_db->isEmpty())
        throw AppError(VoucherMissingText(m_voucherId));
    m_db->setReadOnly(VoucherIsReadOnly(*m_db));
}

void VoucherEditor::Store()
{
    m_savedNumber = RemoteSaveVoucher(CurrentSession().data(), VoucherRowOf(m_design, m_voucherId, *m_db));
    // The server showed why; nothing was stored and the voucher stays in edit.
    if (m_savedNumber == 0)
        throw SilentAbort();
}

void VoucherEditor::Save()
{
    // Nothing is in edit, so there is nothing to post; the row is not reloaded either.
    if (!m_db->isEditing())
        return;
    // The post runs the before-post that calls Store; if Store throws, the exception leaves Save
    // here and m_voucherId keeps its old value.
    m_db->post();
    // The stored row, as the server numbered and keeps it.
    m_voucherId = m_savedNumber;
    Load();
}

void VoucherEditor::Cancel()
{
    if (m_db->isEditing())
        m_db->cancel();
}

void VoucherEditor::Print() const
{
    // A new voucher not saved yet has no stored row to print.
    if (m_voucherId > 0)
        PrintVoucher(m_design, m_voucherId);
}

void VoucherEditor::PickDateInto(const QString &fieldName)
{
    // A deleted (read-only) voucher keeps its dates.
    if (m_db->isReadOnly())
        return;
    Field &field = m_db->fieldByName(fieldName);
    int date = 0;
    // The shown date (0 when empty) is turned into the setup calendar, Hijri when setup says so,
    // for the picker, and the pick is turned back into a Gregorian integer date.
    if (m_design.datePick == DatePick::SetupCalendarFromShownDate) {
        const int shown = field.isNull() ? 0 : field.asInteger();
        date = GregorianDate(PickDateValue(SetupData()->UseHijriDate, IntDateToSetupCalendar(shown)));
    } else {
        // The picker starts at the server's date or today's; a cancelled pick gives 0.
        date = m_design.datePick == DatePick::GregorianFromServerDate ? ServerDate() : TodayIntDate();
        if (!PickDate(date, false))
            date = 0;
    }
    // A cancelled or empty pick leaves the field and the row's state untouched; only a real date
    // puts the row into edit.
    if (date <= 0)
        return;
    if (!m_db->isEditing())
        m_db->edit();
    field.setAsInteger(date);
}

Tx11dbEditButton *VoucherDateEdit(QWidget *panel, VoucherEditor &editor, const char *name, const QString &field,
                                  bool typed)
{
    auto *date = new Tx11dbEditButton(panel);
    date->setObjectName(QLatin1String(name));
    date->setDataSource(editor.source());
    date->setDataField(field);
    // When the date may not be typed, only the button can change it.
    date->setReadonly(!typed);
    FitEditButtonToDates(date);
    // The editor is captured by reference, so it must outlive the panel.
    ConnectGuarded(date, &Tx11dbEditButton::buttonClicked, panel, [&editor, field] { editor.PickDateInto(field); });
    return date;
}

VoucherRows::VoucherRows(QWidget *panel) : m_panel(panel), m_grid(new QGridLayout(panel))
{
    m_grid->setVerticalSpacing(4);
    // Only the last column stretches, so captions and controls keep their natural widths.
    m_grid->setColumnStretch(2, 1);
}

Tx11Label *VoucherRows::caption(const char *name, const QString &arabic, const QString &english) const
{
    Tx11Label *label = FieldLabel(m_panel, arabic, english);
    label->setObjectName(QLatin1String(name));
    label->setFixedHeight(RowHeight);
    return label;
}

void VoucherRows::add(Tx11Label *caption, QWidget *control, QWidget *beside)
{
    // The row, not the control, takes the height: the library's controls keep their own.
    m_grid->setRowMinimumHeight(m_row, RowHeight);
    // m_row counts the rows added; shareLastPlace reads it to find the last row.
    m_grid->addWidget(caption, m_row, 0);
    m_grid->addWidget(control, m_row, 1, Qt::AlignLeading | Qt::AlignVCenter);
    if (beside)
        m_grid->addWidget(beside, m_row, 2, Qt::AlignLeading | Qt::AlignVCenter);
    ++m_row;
}

void VoucherRows::add(const QString &arabic, const QString &english, QWidget *control, QWidget *beside)
{
    add(caption("", arabic, english), control, beside);
}

void VoucherRows::shareLastPlace(QWidget *control)
{
    // Same cell as the last row's control; the screen shows one of the two at a time.
    m_grid->addWidget(control, m_row - 1, 1, Qt::AlignLeading | Qt::AlignVCenter);
}

VoucherButtons AddVoucherButtons(QWidget *form, QBoxLayout *column, VoucherEditor &editor,
                                 const std::function<void()> &afterSave)
{
    DataSource *source = editor.source();
    // Cancel and Close share Escape, but Cancel is enabled only while editing and Close only while
    // browsing, so one answers at a time.
    const VoucherButtons buttons{
        BarButton(form, source, "btnSave", "تخزين", "Save", txEditing, VirtualKey::F2),
        BarButton(form, source, "btnCancel", "إهمال", "Cancel", txEditing, VirtualKey::Escape),
        BarButton(form, source, "btnPrint", "طباعة", "Print", txAllways, VirtualKey::F10),
        BarButton(form, source, "btnClose", "خروج", "Close", txBrowsing, VirtualKey::Escape)};
    column->addLayout(ToolButtonRow({buttons.save, buttons.cancel, buttons.print}, {buttons.close}));
    // A refused save throws out of Save, so afterSave is skipped; it still runs when Save returns
    // early with no row in edit.
    ConnectGuarded(buttons.save, &QToolButton::clicked, form, [&editor, afterSave] {
        editor.Save();
        afterSave();
    });
    ConnectGuarded(buttons.cancel, &QToolButton::clicked, form, [&editor] { editor.Cancel(); });
    ConnectGuarded(buttons.print, &QToolButton::clicked, form, [&editor] { editor.Print(); });
    // Closing goes through the form's close handling, which ends a dialog and a window
    // differently.
    ConnectGuarded(buttons.close, &QToolButton::clicked, form, &QWidget::close);
    return buttons;
}

VoucherRow VoucherRowOf(const VoucherDesign &design, int id, const DataSet &voucher)
{
    VoucherRow row;
    row.type = design.type;
    // Any number 0 or below is sent as 0, the server's mark for a new voucher.
    row.id = id > 0 ? id : 0;
    row.date = VoucherInt(voucher, "Voucher_date");
    row.time = VoucherInt(voucher, "Voucher_time");
    row.centre = VoucherInt(voucher, "Center_id");
    row.order = VoucherInt(voucher, "Order_id");
    row.debits = voucher.fieldByName(QStringLiteral("Debits")).asMoney();
    row.credits = voucher.fieldByName(QStringLiteral("Credits")).asMoney();
    row.payMethod = VoucherInt(voucher, "Pay_method");
    // Cheque id and bank are trimmed; remarks are sent as typed.
    row.checkId = voucher.fieldByName(QStringLiteral("Check_id")).asString().trimmed();
    row.checkDate = VoucherInt(voucher, "Check_date");
    row.checkBank = voucher.fieldByName(QStringLiteral("Check_bank")).asString().trimmed();
    row.cardType = VoucherInt(voucher, "Card_type");
    row.remarks = voucher.fieldByName(QStringLiteral("Remarks")).asString();
    return row;
}
