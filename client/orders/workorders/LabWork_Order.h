#pragma once

#include "client/orders/workorders/WorkOrderScreen.h"

class QPlainTextEdit;

// The lab-stage work order (screen key LabWork_Order): what a technician of a lab stage sees of
// an order, read only: its header, the doctor's remarks and counts, and the written teeth with
// their entries. The technician may write remarks for the chosen tooth and a message for the
// order's history, and ends the stage with Request Approval; a held order offers Cancel Holded
// instead, which hands it over to approval. Both act only while the order is still in the
// state the screen loaded; the request only by the order's assignee.
class TLabWorkOrder : public TWorkOrderScreen
{
    Q_OBJECT

public:
    explicit TLabWorkOrder(int orderId, QWidget *parent = nullptr);

    const OrderSteps::OrderState &loaded() const { return m_loaded; }

    Tx11SpeedButton *btnApproval;
    Tx11SpeedButton *btnCancelHolded;

    QLabel *lDentalStatus;
    QPlainTextEdit *xRemarks;
    QPlainTextEdit *xToothRemarks;
    QPlainTextEdit *MMsg;

    // Ends the stage: the order moves to the status that waits for the stage's approval, with
    // the tooth's remarks and a history row carrying the message; then the screen closes.
    void RequestApproval();
    // Hands the held order over to approval; the screen stays open.
    void CancelHolded();

private:
    void loadOrder() override;
    QWidget *buildSidePanel();
    // True when no typed technician remarks would be lost, or the user agrees to lose them.
    bool mayLeave() const;

    OrderSteps::OrderState m_loaded;
};

// Opens a lab-stage work order of the order as a child of the main window when the user may open
// it; several may be open at once.
void OpenLabWorkOrder(int orderId);
