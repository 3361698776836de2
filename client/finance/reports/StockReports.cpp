/*
 * Fills the stock reports without a window: DesignOf maps each report kind to its template, the
 * rows' name in that template and the remote provider. The constructor adds one calculated field
 * per kind and registers the rows under the template's data-set name. fill then loads the
 * template, reads the rows and sets the period variables, and calcRow computes the calculated
 * field as each row is read.
 */
#include "client/finance/reports/StockReports.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "foundation/common/ReportLoading.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {

struct ReportDesign {
    const char *templateName;
    const char *dataSetName; // the rows' name in the template
    const char *provider;
};

// Only CurrentStock and In are matched; Out and any other value fall through to the 401 design.
ReportDesign DesignOf(StockReportKind kind)
{
    switch (kind) {
    case StockReportKind::CurrentStock:
        return {"405", "db", "Current_Stock"};
    case StockReportKind::In:
        return {"400", "db1", "Stock_IN_Report"};
    case StockReportKind::Out:
        break;
    }
    return {"401", "db", "Stock_Out_Report"};
}

} // namespace

StockReport::StockReport(StockReportKind kind) : m_kind(kind), m_rows(std::make_unique<DataSet>())
{
    // The current stock gets a money column for the balance; the period reports get a text column
    // holding the transaction date as slash text.
    if (m_kind == StockReportKind::CurrentStock)
        m_rows->createCalculatedField<MoneyField>(QStringLiteral("currentStock"));
    else
        m_rows->createCalculatedField<StringField>(QStringLiteral("sTransDate"), 15);
    m_rows->events.onCalcFields = [this](DataSet &row) { calcRow(row); };
    // The rows are registered under the name the template's bands use, "db" or "db1", so the
    // template finds them.
    m_report.setDataSet(QString::fromLatin1(DesignOf(m_kind).dataSetName), m_rows.get());
}

StockReport::~StockReport() = default;

bool StockReport::fill(const StockReportFilters &filters, int language)
{
    const ReportDesign design = DesignOf(m_kind);
    bool found = true;
    // The template is loaded before any query, so a missing template returns false without reading
    // rows.
    if (!LoadReport(m_report, QString::fromLatin1(design.templateName), {}, found, language))
        return false;
    const QString sql = m_kind == StockReportKind::CurrentStock
                            ? CurrentStockSql()
                            : StockReportSql(m_kind == StockReportKind::In ? StockKind::In : StockKind::Out, filters);
    OpenRemoteDataSet(CurrentSession().data(), m_rows, QString::fromLatin1(design.provider), sql);
    if (!m_rows->isActive())
        return false;
    // Only the period reports carry the _FromDate and _ToDate variables, trimmed of surrounding
    // spaces.
    if (m_kind != StockReportKind::CurrentStock) {
        m_report.setVariable(QStringLiteral("_FromDate"), filters.fromDate.trimmed());
        m_report.setVariable(QStringLiteral("_ToDate"), filters.toDate.trimmed());
    }
    return true;
}

void StockReport::calcRow(DataSet &row) const
{
    if (m_kind == StockReportKind::CurrentStock) {
        // The balance is the summed quantity in less the summed quantity out, e.g. 120 in and 45
        // out gives 75.
        row.fieldByName(QStringLiteral("currentStock"))
            .setAsMoney(row.fieldByName(QStringLiteral("TotalQty_In")).asMoney()
                        - row.fieldByName(QStringLiteral("TotalQty_Out")).asMoney());
        return;
    }
    // A null or non-positive date leaves sTransDate empty instead of formatting it.
    const Field &date = row.fieldByName(QStringLiteral("Trans_date"));
    row.fieldByName(QStringLiteral("sTransDate"))
        .setAsString(date.isNull() || date.asInteger() <= 0 ? QString() : IntDateToSlashText(date.asInteger()));
}
