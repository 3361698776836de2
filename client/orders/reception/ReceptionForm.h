#pragma once

#include "client/core/ScreenBase.h"
#include "client/orders/reception/ReceptionRules.h"

#include <QList>

#include <functional>
#include <memory>
#include <utility>

class DataSet;
class QLabel;
class QLineEdit;
class Tx11FixedDropList;
class Tx11SpeedButton;

// The reception of an order, new or returned: its centre, doctor, driver and received number,
// and the stamps of its reception steps. A new order is inserted at the first save with the
// next free number, which the screen then keeps; a step writes its Order_details row, its status
// and (by the design) its history row, and the first refused statement ends the chain.
class TReceptionForm : public TScreenForm
{
    Q_OBJECT

public:
    int OrderId() const { return m_order.orderId; }

    Tx11SpeedButton *btnSave;
    Tx11SpeedButton *btnPrint;
    Tx11SpeedButton *btnPatientworkOrder;
    Tx11SpeedButton *btnClose;
    QWidget *P2;
    Tx11SpeedButton *btnOrderReceived;
    Tx11SpeedButton *btnLabReceived;
    Tx11SpeedButton *btnDriverCalled;
    QWidget *PCenter;
    Tx11FixedDropList *xCenter_id;
    Tx11SpeedButton *btnNewCenter;
    QWidget *POrderDetails;
    Tx11FixedDropList *xDoctor_id;
    Tx11SpeedButton *btnNewDoctor;
    Tx11FixedDropList *xDriver_id;
    Tx11SpeedButton *btnNewDriver;
    Tx11FixedDropList *xReturnType_id = nullptr;
    QLineEdit *xReceivedID;
    QLabel *lOrderID;
    QLabel *lOrderTime;
    QLabel *lOrder_date;
    QLabel *lCenterAddress;
    QLabel *lCenterPhone;
    QLabel *lDrPhone;
    QLabel *lNursePhone;
    QLabel *lDriverPhone;
    QLabel *lCallTime;
    QLabel *lCallDate;
    QLabel *lReceivedTime;
    QLabel *lReceiveDate;

protected:
    TReceptionForm(const ReceptionDesign &design, int orderId, QWidget *parent);
    ~TReceptionForm() override;
    // However the screen is closed (its Close, the frame's close box, closing every screen), an
    // order never saved is left only when the user agrees.
    void closeEvent(QCloseEvent *event) override;

private:
    void FormBeforeOpen() override;
    QWidget *buildButtons();
    QWidget *buildCenter();
    QWidget *buildDetails();
    void fillLists();
    void loadNewOrder();
    void loadExistingOrder();
    void applyOpenState(const ReceptionOpenState &state);

    // A drop list of the screen's parties (centre, doctor, driver), the query that fills it and
    // the labels that show its chosen row's columns.
    struct Party
    {
        Tx11FixedDropList *list = nullptr;
        QString table;
        QString idField;
        QString listSql;
        QList<std::pair<QLabel *, QString>> shown;
    };
    static void fillParty(const Party &party);
    static void showParty(const Party &party, int id);
    static void chooseParty(const Party &party, int id);
    // Shows the user's choice and answers its id.
    static int partyChosen(const Party &party);
    // Fills the list again after the pick dialog and chooses what it picked.
    static void pickParty(const Party &party, const std::function<void(int &id)> &pick);
    void centerChosen();
    void doctorChosen();
    void newCenter();
    void newDoctor();
    void newDriver();

    ReceptionChoice choice() const;
    ServerStamp serverStamp() const;
    static void showStamp(const ServerStamp &stamp, QLabel *time, QLabel *date);
    void stepButton(ReceptionButton button);
    bool save();

    const ReceptionDesign &m_design;
    Party m_center;
    Party m_doctor;
    Party m_driver;
    ReceptionOrder m_order;
    std::unique_ptr<DataSet> m_db1;
};
