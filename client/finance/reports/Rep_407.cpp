/*
 * Builds and runs a centre's statement over a period. The dialog takes a centre and two dates. Ok
 * reads the centre's orders through the report key and its movements through a provider of their
 * own, then builds the printed lines on the client from the movements and the period. The template
 * reads the orders as "db" and the built lines as "st", with the centre's name and the two dates
 * as variables.
 */
#include "client/finance/reports/Rep_407.h"

#include "client/core/CentreAccount.h"
#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/HotKeyForm.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/finance/reports/OrdersReportDialog.h"
#include "client/masterdata/lists/ListParts.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QVBoxLayout>

namespace {

const QString ReportKey = ScreenKeys::Rep_407;
const QString ReportForm = QStringLiteral("Rep407");
// The provider of the centre's movements; the orders go through ReportKey.
const QString MovementsProvider = QStringLiteral("Rep_407_Movements");

} // namespace

TRep407::TRep407(QWidget *parent)
    : TScreenForm({ReportForm, QStringLiteral("كشف حساب عميل"), QStringLiteral("Customer orders list"),
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_db(std::make_unique<DataSet>()),
      m_lines(std::make_unique<DataSet>())
{
    // Texts for the three statement refusal numbers, in English and Arabic.
    Fx->BiStrings().SetItems({
        {StatementMessage::InvalidCenter, QStringLiteral("Invalid center name."),
         QStringLiteral("اسم العميل غير صحيح.")},
        {StatementMessage::InvalidDate, QStringLiteral("Invalid Date."), QStringLiteral("التاريخ غير صحيح.")},
        {StatementMessage::PeriodReversed, QStringLiteral("The period starts after it ends."),
         QStringLiteral("تاريخ البداية بعد تاريخ النهاية.")},
    });
    SendKeysToMainMenu(*Fx);

    auto *fields = new FieldPanel(this);
    xCenter_id = fields->add(QStringLiteral("اسم المركز"), QStringLiteral("Center name"), new Tx11FixedDropList);
    xCenter_id->setObjectName(QStringLiteral("xCenter_id"));
    xCenter_id->setFixedSize(2);
    FromDate = fields->add(QStringLiteral("من تاريخ  :"), QStringLiteral("From date  :"),
                           ReportDateEdit(QStringLiteral("FromDate")));
    ToDate = fields->add(QStringLiteral("الى  :"), QStringLiteral("To  :"), ReportDateEdit(QStringLiteral("ToDate")));
    Column()->addWidget(fields);

    const ReportDialogButtons buttons =
        FinishReportDialog(this, Column(), {FromDate, ToDate}, [this] { btnOkClick(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;

    // The order rows get the two printed dates and Dues, all filled in dbCalcFields. The lines get
    // the statement's own fields plus sLineDate, which is printed from Line_date.
    AddOrderDateTexts(*m_db);
    m_db->createCalculatedField<MoneyField>(QStringLiteral("Dues"));
    m_db->events.onCalcFields = [this](DataSet &order) { dbCalcFields(order); };
    CreateStatementLineFields(*m_lines);
    m_lines->createCalculatedField<StringField>(QStringLiteral("sLineDate"), 15);
    m_lines->events.onCalcFields = [](DataSet &line) { ShowDateAsText(line, "sLineDate", "Line_date"); };
    RepX.setDataSet(QStringLiteral("db"), m_db.get());
    RepX.setDataSet(QStringLiteral("st"), m_lines.get());

    FillFixedDropList(CurrentSession().data(), *xCenter_id,
                      CodeNamesSql(QStringLiteral("Centers"), QStringLiteral("Center_Id")),
                      QStringLiteral("Center_Id"), QStringLiteral("Name_e"), QStringLiteral("Name_a"));
}

TRep407::~TRep407() = default;

void TRep407::FormBeforeOpen()
{
    xCenter_id->setData(QString());
    const int today = ServerDate();
    // The period starts on the first of the server's current month and ends today. For example,
    // today 20240315 gives year 20240315 / 10000 = 2024, month 3 and day 1.
    FromDate->setText(IntDateToSlashText(MakeIntDate(today / 10000, IntDateMonth(today), 1)));
    ToDate->setText(IntDateToSlashText(today));
}

StatementFilters TRep407::filters() const
{
    StatementFilters typed;
    bool number = false;
    // The centre is set only when the list's data reads as a whole number. With nothing chosen it
    // stays empty for StatementRefusal to judge.
    const int centre = xCenter_id->Data().toInt(&number);
    if (number)
        typed.centre = centre;
    typed.fromDate = FromDate->text();
    typed.toDate = ToDate->text();
    return typed;
}

void TRep407::btnOkClick()
{
    if (!HasPermission(ReportKey, QStringLiteral("Open")))
        return;
    const StatementFilters typed = filters();
    AbortOnRefusal(StatementRefusal(typed));
    bool found = true;
    // The language is read once. It picks the template and, when it is 1, the Arabic centre name.
    const int language = ReportLanguage();
    if (!LoadReport(RepX, QStringLiteral("407"), {}, found, language))
        return;
    // Both queries take the same period, so the orders and the movements cover the same days.
    const StatementPeriod period = StatementPeriodOf(typed);
    ClientRemoteData &data = CurrentSession().data();
    OpenRemoteDataSet(data, m_db, ReportKey, CustomerOrdersSql(*typed.centre, period));
    OpenRemoteDataSet(data, m_movements, MovementsProvider, CustomerMovementsSql(*typed.centre, period));
    // A refused query has shown its error; a statement without its rows would mislead.
    if (!m_db->isActive() || !m_movements->isActive())
        return;
    // The printed lines are built here from the movements and the period, not read from a query.
    // The movements set itself reaches no template.
    FillStatementLines(*m_lines, BuildCustomerStatement(StatementMovementsOf(*m_movements), period));
    const QString centreName = CentreName(CurrentSession().lookups(), *typed.centre, language == 1);
    RepX.setVariable(QStringLiteral("_CenterName"), centreName);
    RepX.setVariable(QStringLiteral("_FromDate"), typed.fromDate.trimmed());
    RepX.setVariable(QStringLiteral("_ToDate"), typed.toDate.trimmed());
    PrepareAndPreviewReport(RepX, window());
}

void TRep407::dbCalcFields(DataSet &order)
{
    // Dues is the cost left unpaid. For example, Total_Cost 150 with Credits 100 gives 50, and a
    // row credited beyond its cost gives a negative due.
    ShowOrderDates(order, "Statementdate");
    order.fieldByName(QStringLiteral("Dues"))
        .setAsMoney(order.fieldByName(QStringLiteral("Total_Cost")).asMoney()
                    - order.fieldByName(QStringLiteral("Credits")).asMoney());
}

void OpenCustomerStatement()
{
    // An open statement is brought forward rather than a second one being made.
    if (!HasPermission(ReportKey, QStringLiteral("Open")) || ActivateFormIfOpen(ReportForm))
        return;
    ShowScreen(new TRep407);
}
