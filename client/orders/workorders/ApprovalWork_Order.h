#pragma once

#include "client/orders/workorders/ApprovalWorkOrderRules.h"
#include "client/orders/workorders/WorkOrderScreen.h"

#include <memory>

class DataSource;
class TPatientPhotosPage;
class Tx11FixedDropList;
class Tx60DBGrid;

// The approval work order (screen key ApprovalWork_Order): one order waiting for approval after
// a laboratory stage, with its header, lab tests, status history and teeth chart. The approver
// passes it on to a technician of the next stage's section, holds it, denies it or sends it back,
// each only while the order is still in the state the window loaded.
class TApprovalWorkOrder : public TWorkOrderScreen
{
    Q_OBJECT

public:
    explicit TApprovalWorkOrder(int orderId, QWidget *parent = nullptr);
    ~TApprovalWorkOrder() override;

    const ApprovalOrderState &loaded() const { return m_state; }
    DataSet &history() const { return *m_history; }

    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnApproval;
    Tx11SpeedButton *btnHolded;
    Tx11SpeedButton *btnDenied;
    Tx11SpeedButton *btnPrevStatus;

    QPlainTextEdit *MMsg;
    QWidget *PLabTest;
    QLabel *lApplicableDate;
    QLabel *lColordate;
    QLabel *lDentalStatus;
    QLabel *lDrApprovalFrom;
    QLabel *lDrApprovalTo;
    Tx11FixedDropList *xToUser_id;
    Tx60DBGrid *G1;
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

private:
    void loadOrder() override;
    QWidget *buildMessage();
    QWidget *buildLabTests();
    QWidget *buildApprovalPanel();
    QWidget *buildHistory();
    void buildPages();
    void showButtons();
    ApprovalEntries typedEntries() const;
    int chosenTechnician() const;
    ApprovalOrderState m_state;
    std::unique_ptr<DataSet> m_history;
    DataSource *m_historySource;
};

// Opens a new approval work order of the order as a child of the main window when the user may
// open the screen; every call opens another window.
void OpenApprovalWorkOrder(int orderId);
