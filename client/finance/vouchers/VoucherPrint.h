#pragma once

#include "client/finance/vouchers/VoucherDesign.h"
#include "client/orders/prints/OrderPrints.h"

#include <memory>

class DataSet;

// The print of a voucher, from the design's report: the voucher's row with its centre, card and
// user as "db", the template chosen by its pay method, the amount in words (_Words) and the long
// date (_VoucherDate) in the interface language.
class TVoucherReport : public TOrderReport
{
    Q_OBJECT

public:
    explicit TVoucherReport(const VoucherDesign &design, QWidget *parent = nullptr);
    ~TVoucherReport() override;

    // Reads the voucher, loads its template and previews it; false when nothing was shown.
    bool ShowVoucher(int voucherId);

    DataSet &db() const { return *m_db; }

private:
    const VoucherDesign &m_design;
    std::unique_ptr<DataSet> m_db;
};

// Previews the voucher's print when the user has the report's "Open" right.
void PrintVoucher(const VoucherDesign &design, int voucherId);
