#pragma once

#include "client/finance/stock/StockRules.h"
#include "platform/report/Report.h"

#include <memory>

class DataSet;

// The stock reports: the current stock (405) and the materials received (400) or issued (401)
// over a period, each filled without a window.
enum class StockReportKind { CurrentStock, In, Out };

class StockReport
{
public:
    explicit StockReport(StockReportKind kind);
    ~StockReport();

    // Loads the template in the language (1 Arabic, 2 English), reads the rows of the filters
    // (the period reports' filters must pass StockReportRefusal; the current stock has none) and
    // sets the period's variables; the caller prepares the report. False, after the failure was shown, when the
    // template did not load or the rows could not be read.
    bool fill(const StockReportFilters &filters, int language);

    Report &report() { return m_report; }
    DataSet &rows() const { return *m_rows; }

private:
    void calcRow(DataSet &row) const;

    StockReportKind m_kind;
    Report m_report;
    std::unique_ptr<DataSet> m_rows;
};
