#pragma once

#include "client/core/HotKeyForm.h"
#include "client/orders/order/DeliveryCosts.h"
#include "foundation/common/ReportLoading.h"
#include "platform/core/Money.h"
#include "platform/report/Report.h"

#include <memory>

class DataSet;

// A report screen that prints one order: its report, loaded from the template of its number in
// the interface language, and the datasets the template reads. The screen lives only while its
// report is prepared and shown or printed; the preview it opens carries the screen's name, so
// that a second opening brings that preview to the front.
class TOrderReport : public THotKeyForm
{
    Q_OBJECT

public:
    Report frxReport;

protected:
    TOrderReport(const QString &formName, const QString &templateName, QWidget *parent);

    // Loads the template; false (after its error box) when it cannot be loaded.
    bool LoadTemplate();
    // Loads that template of the report with the variables.
    bool LoadTemplate(const QString &templateName, const TReportVariables &variables);
    // The order's rows through the screen's provider; a failing query shows its error and
    // leaves the dataset closed.
    void OpenOrderRows(std::unique_ptr<DataSet> &dataset, const QString &sql);
    // Prepares the report and shows it over the active window under the screen's name.
    bool Preview();

private:
    QString m_templateName;
};

// A report of one order as "db", with its calculated fields, and one row per written tooth
// with its entries' names as "db1".
class TOrderTeethReport : public TOrderReport
{
    Q_OBJECT

public:
    ~TOrderTeethReport() override;

    DataSet &db() const { return *m_db; }
    DataSet &db1() const { return *m_db1; }

protected:
    TOrderTeethReport(const QString &formName, const QString &templateName, QWidget *parent);

    // Reads the order's row with the query, then its teeth.
    void OpenOrderAndTeeth(const QString &orderSql, int orderId);

private:
    virtual void dbCalcFields(DataSet &order) = 0;

    std::unique_ptr<DataSet> m_db;
    std::unique_ptr<DataSet> m_db1;
};

// The job order (report 402).
class TRep402 : public TOrderTeethReport
{
    Q_OBJECT

public:
    explicit TRep402(QWidget *parent = nullptr);

    // Loads the template, reads the order and previews it; false when nothing was shown.
    bool ShowOrder(int orderId);

private:
    void dbCalcFields(DataSet &order) override;
};

// The order receipt (report 409): the order with its centre, doctor, patient and called driver
// as "db".
class TRep409 : public TOrderReport
{
    Q_OBJECT

public:
    explicit TRep409(QWidget *parent = nullptr);
    ~TRep409() override;

    // Loads the template and reads the order; then previews it, or without preview prints two
    // copies on the default printer without the print dialog. False when nothing was shown or
    // printed.
    bool ShowOrder(int orderId, bool preview);

    DataSet &db1() const { return *m_db1; }

private:
    void dbCalcFields(DataSet &receipt);

    std::unique_ptr<DataSet> m_db1;
};

// The delivery order (report 406): the order with its steps, delivery driver and money summary
// (MaterialCost, EarlyCost and LabTestCost from the server's cost methods, empty for a held or
// denied order, whose total the delivery does not compute; Dues the total less the paid amount).
class TRep406 : public TOrderTeethReport
{
    Q_OBJECT

public:
    explicit TRep406(QWidget *parent = nullptr);

    // Loads the template, reads the order and prints two copies on the default printer without
    // the print dialog. False when nothing was printed.
    bool PrintOrder(int orderId);

private:
    void dbCalcFields(DataSet &order) override;

    DeliveryCosts m_costs;
    bool m_costsComputed = false;
};

// Shows the order's job order; an open one is brought to the front instead.
void ShowJobOrderReport(int orderId);
// Shows the order's receipt (preview), or prints two copies of it at once; an open one is
// brought to the front instead.
void ShowOrderReceipt(int orderId, bool preview);
// Prints two copies of the order's delivery order at once; an open one is brought to the front
// instead.
void PrintDeliveryOrder(int orderId);
