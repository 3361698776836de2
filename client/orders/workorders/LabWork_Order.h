#pragma once

#include "client/core/ScreenBase.h"

class OrderHeaderView;
struct OrderMoveStep;
class QLabel;
class QPlainTextEdit;
class TeethChartPanel;
class Tx11Edit;
class Tx11PageControl;
class Tx11SpeedButton;
class Tx11TabSheet;

// The lab-stage work order (screen key LabWork_Order): what a technician of a lab stage sees of
// an order, read only: its header, the doctor's remarks and counts, and the written teeth with
// their entries. The technician may write remarks for the chosen tooth and a message for the
// order's history, and ends the stage with Request Approval; a held order offers Cancel Holded
// instead, which hands it over to approval. Both act only while the order is still at the
// status the screen loaded.
class TLabWorkOrder : public TScreenForm
{
    Q_OBJECT

public:
    explicit TLabWorkOrder(int orderId, QWidget *parent = nullptr);

    TeethChartPanel *chart() const { return m_chart; }
    int loadedStatus() const { return m_loadedStatus; }

    Tx11SpeedButton *btnApproval;
    Tx11SpeedButton *btnCancelHolded;
    Tx11SpeedButton *btnPrint;
    Tx11SpeedButton *btnClose;

    OrderHeaderView *header;
    QLabel *lDentalStatus;
    QLabel *ImgToothDescription;
    QPlainTextEdit *xRemarks;
    QPlainTextEdit *xToothRemarks;
    Tx11Edit *xGumCount;
    Tx11Edit *xShCount;
    Tx11Edit *xGoldWeight;
    Tx11Edit *xEmaxType;
    QPlainTextEdit *MMsg;
    Tx11PageControl *Pages;
    Tx11TabSheet *Page_1;

    // Ends the stage: the order moves to the status that waits for the stage's approval, with
    // the tooth's remarks and a history row carrying the message; then the screen closes.
    void RequestApproval();
    // Hands the held order over to approval; the screen stays open.
    void CancelHolded();

protected:
    void FormBeforeOpen() override;

private:
    QWidget *buildSidePanel();
    void showToothPage(int tooth);
    // Tells the user that the order moved on since it was loaded and shows it as it stands.
    bool move(const OrderMoveStep &step);

    int m_orderId;
    int m_loadedStatus = 0;
    int m_dentalStatus = 0;
    TeethChartPanel *m_chart;
};

// Opens a lab-stage work order of the order as a child of the main window when the user may open
// it; several may be open at once.
void OpenLabWorkOrder(int orderId);
