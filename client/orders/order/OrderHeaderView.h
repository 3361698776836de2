#pragma once

#include "client/orders/order/OrderHeader.h"

#include <QWidget>

class QLabel;
class Tx11Label;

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
    // The delivery date's caption, for a screen that names the date otherwise.
    Tx11Label *lDeliveryDateCaption;
};
