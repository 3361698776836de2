#pragma once

#include "client/orders/PrepareWorkOrderRules.h"

class QLabel;
class QLayout;
class QWidget;
class Tx11Edit;

// The header that the work-order screens show above their chart: the order, centre, doctor and
// patient with their phones, and the delivery date.
struct OrderHeaderLabels {
    QLabel *lOrderID = nullptr;
    QLabel *lCentername = nullptr;
    QLabel *lCenterPhone = nullptr;
    QLabel *lDoctorname = nullptr;
    QLabel *lDoctorPhone = nullptr;
    QLabel *lNursePhone = nullptr;
    QLabel *lPatientName = nullptr;
    QLabel *lPatPhone = nullptr;
    QLabel *lPatAge = nullptr;
    QLabel *lDeliveryDate = nullptr;
};
// Makes the labels with their captions in a grid.
QWidget *BuildOrderHeader(QWidget *parent, OrderHeaderLabels &labels);
void ShowOrderHeader(const OrderHeaderLabels &labels, const PrepareOrderHeader &header);

// The order-level entries beside the chart: the gum, shoulder and gold counts and the Emax type.
struct OrderEntryBoxes {
    Tx11Edit *xGumCount = nullptr;
    Tx11Edit *xShCount = nullptr;
    Tx11Edit *xGoldWeight = nullptr;
    Tx11Edit *xEmaxType = nullptr;
};
// Makes the boxes (the counts take digits only) and lays them out with their captions, each
// caption above its box or beside it.
QLayout *BuildOrderEntryBoxes(QWidget *parent, OrderEntryBoxes &boxes, bool captionsAbove);

// Shows the screen as a child of the main window in a dialog's frame: a title and the close
// box, no buttons to shrink or grow it.
void ShowDialogScreen(QWidget *screen);

// A read-only value label of that name.
QLabel *ValueLabel(QWidget *parent, const char *name);
// An edit of an order-level entry; a count box takes digits only.
Tx11Edit *OrderEntryBox(QWidget *parent, const char *name, bool digitsOnly);
