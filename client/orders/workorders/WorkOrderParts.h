#pragma once

#include <QPixmap>
#include <QString>

#include <memory>

class DataSet;
class QLabel;
class QPlainTextEdit;
class QWidget;
class TeethChartPanel;
class Tx11Edit;
class Tx11PageControl;
class Tx11TabSheet;

// The parts that the work-order screens share beside their header: the order's row, the
// order-level boxes, the teeth alignment and the first pages.

// The order-level boxes of a work-order screen, each with its caption: the gum and shoulder
// counts and the gold weight, which take digits only, and the Emax type.
struct OrderEntryBox
{
    Tx11Edit *box;
    QWidget *caption;
};
struct OrderEntryBoxes
{
    OrderEntryBox gumCount;
    OrderEntryBox shoulderCount;
    OrderEntryBox goldWeight;
    OrderEntryBox emaxType;
};
OrderEntryBoxes MakeOrderEntryBoxes(QWidget *parent);

// The order's row, read on the provider with the query: a silent abort when it could not be read
// (the error was shown), an error naming the order when it has no row.
std::unique_ptr<DataSet> OpenWorkOrderRow(const QString &provider, const QString &sql, int orderId);

// The picture of a teeth alignment; none for 0 or a missing picture.
QPixmap DentalStatusPixmap(int dentalStatusId);
// The order's teeth alignment: its name in the language beside its picture.
void ShowDentalStatus(QLabel *name, QLabel *picture, int dentalStatusId);

// The first pages of a work order: the chosen tooth's entries, the doctor's remarks of the
// order and the technician's remarks of the tooth, with the tooth page active.
struct WorkOrderPages {
    Tx11PageControl *pages;
    Tx11TabSheet *tooth;
    Tx11TabSheet *doctorRemarks;
    Tx11TabSheet *techRemarks;
    QPlainTextEdit *xRemarks;
};
WorkOrderPages MakeWorkOrderPages(QWidget *parent, TeethChartPanel *chart, const QString &techRemarksCaptionE);
