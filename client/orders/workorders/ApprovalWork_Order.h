#pragma once

#include "client/core/ScreenBase.h"
#include "client/orders/workorders/ApprovalWorkOrderRules.h"
#include "client/orders/workorders/OrderHeaderView.h"

#include <memory>

class DataSet;
class DataSource;
struct OrderMoveStep;
class QLabel;
class QPlainTextEdit;
class QWidget;
class TPatientPhotosPage;
class TeethChartPanel;
class Tx11Edit;
class Tx11FixedDropList;
class Tx11PageControl;
class Tx11SpeedButton;
class Tx11TabSheet;
class Tx60DBGrid;

// The approval work order (screen key ApprovalWork_Order): one order waiting for approval after
// a laboratory stage, with its header, lab tests, status history and teeth chart. The approver
// passes it on to a technician of the next stage's section, holds it, denies it or sends it back,
// each only while the order is still at the status the window loaded.
class TApprovalWorkOrder : public TScreenForm
{
    Q_OBJECT

public:
    explicit TApprovalWorkOrder(int orderId, QWidget *parent = nullptr);
    ~TApprovalWorkOrder() override;

    TeethChartPanel *chart() const { return m_chart; }
    const ApprovalOrderState &loaded() const { return m_state; }
    DataSet &history() const { return *m_history; }

    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnPrint;
    Tx11SpeedButton *btnApproval;
    Tx11SpeedButton *btnHolded;
    Tx11SpeedButton *btnDenied;
    Tx11SpeedButton *btnPrevStatus;
    Tx11SpeedButton *btnClose;

    OrderHeaderView *header;
    Tx11Edit *xGumCount;
    Tx11Edit *xShCount;
    Tx11Edit *xGoldWeight;
    Tx11Edit *xEmaxType;
    QPlainTextEdit *MMsg;
    QWidget *PLabTest;
    QLabel *lApplicableDate;
    QLabel *lColordate;
    QLabel *ImgToothDescription;
    QLabel *lDentalStatus;
    QLabel *lDrApprovalFrom;
    QLabel *lDrApprovalTo;
    Tx11FixedDropList *xToUser_id;
    Tx60DBGrid *G1;
    Tx11PageControl *Pages;
    Tx11TabSheet *Page_1;
    Tx11TabSheet *Page_2;
    Tx11TabSheet *Page_3;
    Tx11TabSheet *Page_4;
    Tx11TabSheet *Page_5;
    TPatientPhotosPage *photos;
    QPlainTextEdit *xRemarks;
    QPlainTextEdit *xDeniedReason;

    void Approve();
    void Hold();
    void Deny();
    void SendBack();
    void SaveTooth();
    // Reads the order, its history and its teeth again.
    void Reload();

protected:
    void FormBeforeOpen() override;

private:
    QWidget *buildMessage();
    QWidget *buildLabTests();
    QWidget *buildApprovalPanel();
    QWidget *buildHistory();
    void buildPages();
    void loadOrder();
    void showButtons();
    ApprovalEntries typedEntries() const;
    int chosenTechnician() const;
    // Moves the order from the loaded status; true when it moved. A move that found the order
    // elsewhere tells the user and reloads the window.
    bool move(const OrderMoveStep &step);
    void toothLoaded(int tooth);

    int m_orderId;
    ApprovalOrderState m_state;
    int m_dentalStatus = 0;
    TeethChartPanel *m_chart;
    std::unique_ptr<DataSet> m_history;
    DataSource *m_historySource;
};

// Opens a new approval work order of the order as a child of the main window when the user may
// open the screen; every call opens another window.
void OpenApprovalWorkOrder(int orderId);
