/*
 * Previews a voucher through the design's report. The constructor gives the report's dataset a
 * calculated text of the voucher's time and a printed form of the cheque date. ShowVoucher opens
 * the voucher's print row, builds the amount in words and the long voucher date as report
 * variables, then loads the template the pay method selects and previews it. PrintVoucher checks
 * the report's Open right first.
 */
#include "client/finance/vouchers/VoucherPrint.h"

#include "client/finance/vouchers/VoucherRules.h"
#include "client/orders/prints/OrderPrintData.h"
#include "foundation/common/AmountInWords.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {

constexpr int TimeTextSize = 12;

QString FormName(const VoucherDesign &design)
{
    // Example: report number 7 gives the form name "Rep7".
    return QStringLiteral("Rep") + QString::number(design.reportNumber);
}

} // namespace

TVoucherReport::TVoucherReport(const VoucherDesign &design, QWidget *parent)
    : TOrderReport(FormName(design), QString::number(design.reportNumber), parent),
      m_design(design),
      m_db(std::make_unique<DataSet>())
{
    // The calculated field is made before any open, so every open carries it.
    m_db->createCalculatedField<StringField>(design.printTimeField, TimeTextSize);
    m_db->events.onCalcFields = [this](DataSet &voucher) {
        const Field &time = voucher.fieldByName(QStringLiteral("Voucher_time"));
        // Filled row by row; a null time prints as empty text.
        voucher.fieldByName(m_design.printTimeField)
            .setAsString(time.isNull() ? QString() : TimeToText(time.asInteger()));
    };
    m_db->events.afterOpen = [](DataSet &voucher) {
        // Attached once the set is open and its fields exist; a null cheque date is printed as
        // date 0.
        voucher.fieldByName(QStringLiteral("Check_date")).events.onGetText =
            [](const Field &date, QString &text, bool) { text = PrintedDate(date.isNull() ? 0 : date.asInteger()); };
    };
    frxReport.setDataSet(QStringLiteral("db"), m_db.get());
}

TVoucherReport::~TVoucherReport() = default;

bool TVoucherReport::ShowVoucher(int voucherId)
{
    OpenOrderRows(m_db, VoucherPrintSql(m_design, voucherId));
    // A failed open returns false with no message of its own; an open that finds no row reports
    // the missing voucher.
    if (!m_db->isActive())
        return false;
    if (m_db->isEmpty()) {
        ShowError(VoucherMissingText(voucherId));
        return false;
    }
    const Money amount = m_db->fieldByName(m_design.amountField()).asMoney();
    const Field &payMethod = m_db->fieldByName(QStringLiteral("Pay_method"));
    // "ONLY" and the amount in words, each given in English and Arabic through BiDiText.
    const QString words = BiDiText(QStringLiteral("ONLY"), QStringLiteral("فقط")) + QLatin1Char(' ')
                          + BiDiText(AmountInWordsEn(amount), AmountInWordsAr(amount));
    const TReportVariables variables{{QStringLiteral("_Words"), QStringLiteral("_VoucherDate")},
                                     {words, IntDateToLongText(
                                                 m_db->fieldByName(QStringLiteral("Voucher_date")).asInteger())}};
    // A null pay method picks the cash template.
    if (!LoadTemplate(VoucherTemplate(m_design, payMethod.isNull() ? PayMethod::Cash : payMethod.asInteger()),
                      variables))
        return false;
    return Preview();
}

void PrintVoucher(const VoucherDesign &design, int voucherId)
{
    // Without the right, nothing is opened or shown.
    if (!HasPermission(design.reportKey(), QStringLiteral("Open")))
        return;
    TVoucherReport form(design);
    form.ShowVoucher(voucherId);
}
