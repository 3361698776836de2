#pragma once

#include <QPixmap>
#include <QString>

#include <memory>

class DataSet;
class QLabel;
class QWidget;
class Tx11Edit;

// The parts that the order screens share beside their header: the order's row, the order-level
// boxes and the teeth alignment.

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
