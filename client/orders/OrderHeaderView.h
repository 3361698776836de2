#pragma once

#include "client/orders/PrepareWorkOrderRules.h"

#include <QWidget>

class QLabel;
class Tx11Edit;

// The header of a work-order screen: the order's number and delivery date, the centre, the
// doctor and the patient with their phones, each value selectable beside its caption.
class OrderHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit OrderHeaderView(QWidget *parent = nullptr);

    void showHeader(const PrepareOrderHeader &header);

    QLabel *lOrderID;
    QLabel *lCentername;
    QLabel *lCenterPhone;
    QLabel *lDoctorname;
    QLabel *lDoctorPhone;
    QLabel *lNursePhone;
    QLabel *lPatientName;
    QLabel *lPatPhone;
    QLabel *lPatAge;
    QLabel *lDeliveryDate;
};

// A read-only value label of that name, selectable beside its caption.
QLabel *ValueLabel(QWidget *parent, const char *name);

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
