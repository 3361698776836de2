#pragma once

#include "foundation/vocabulary/OrderSteps.h"
#include "platform/core/Money.h"
#include "server/remote/ServerClock.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <utility>

class Tx11AdoConnection;

namespace db {
class Connection;
}

// One step of an order as a screen stamped it: its Order_details type (1 registered, 2 driver
// called, 3 received at the laboratory, 4 received from the driver) and the server's time hhmm
// and date yyyymmdd taken when it was recorded (0 and 0 for a step recorded without a stamp).
struct OrderStepStamp {
    int TransType = 0;
    int Trans_time = 0;
    int Trans_date = 0;
};

// A reception screen's save: the order (0: a new one, numbered by the server), the choices on
// the screen and the steps it holds: the registration stamp and every step marked so far.
struct ReceptionEntry {
    int Order_id = 0;
    bool ReturnOrder = false;
    int Center_id = 0;
    int Doctor_id = 0;
    QString Received_id;
    int ReturnType_id = 0;
    int Driver_id = 0;
    QList<OrderStepStamp> Steps;
};

// The patient work order's save: the order's patient columns and the lab tests it asks for,
// all at one time and date.
struct PatientEntry {
    int Order_id = 0;
    QString Patient_name_a;
    QString Patient_name_e;
    QString Patient_Phone;
    int Gender_id = 0;
    int Patient_Age = 0;
    int Delivery_date = 0;
    bool Is_ApplicableTest = false;
    int Applicable_date = 0;
    bool Is_ColorTest = false;
    int ColorTest_date = 0;
    bool Is_labTest = false;
    QList<int> LabTestTypes;
    int Test_time = 0;
    int Test_date = 0;
};

// The order's entries beside the teeth chart, as the preparation and approval work orders write
// them: the counts and weight (amounts from 0 to LargestAmount with at most four decimals), the
// Emax type and the doctor's remarks (blank remarks keep the stored ones).
struct OrderEntries {
    Money GumCount;
    Money ShoulderCount;
    Money GoldWeight;
    QString EmaxType;
    QString Remarks;
};

// A tooth of the chart as a work order saves it: its Work_Order values by column (every value 0
// or a row of its list, the three marks 0 or 1) and its remarks. Tooth_id 0: no tooth.
struct ToothEntry {
    int Tooth_id = 0;
    QList<std::pair<QString, int>> Values;
    QString Remarks;
};

// The preparation work order's save: a tooth (or none, the order's entries alone), the teeth
// alignment and the order's entries.
struct PreparationEntry {
    int Order_id = 0;
    ToothEntry Tooth;
    int Dental_StatusId = 0;
    OrderEntries Entries;
};

// The order's entries that the approval work order writes.
struct ApprovalEntry {
    int Order_id = 0;
    OrderEntries Entries;
};

// The approval of an order to its next stage, from the status and towards the next stage that
// its window showed, to a technician of that stage's section, with the message of its history row.
struct ApprovalStep {
    ApprovalEntry Entries;
    OrderSteps::OrderState Loaded;
    int NextStatus = 0;
    int ToUser_id = 0;
    QString Message;
};

// The technician's remarks of the order's teeth, by tooth.
using TeethRemarks = QList<std::pair<int, QString>>;

// Orders: their workflow (OrderWorkflow.cpp), the screens' saves (OrderSaves.cpp) and their
// costs and tooth data (OrderCosts.cpp). Statuses below 6 are reception and job-order approval,
// even codes the production stages, 22 to 25 delivery. Every writer binds its values and runs
// its next key and write in one immediate transaction, all or nothing; a refusal or failure
// throws (RemoteError where the client tells the reason by its code).
class OrderService
{
public:
    OrderService(Tx11AdoConnection &connection, ServerClock clock);

    int GetNextOrderStatus(int OrderID);
    int GetPrevOrderStatus(int OrderID);
    // A history row of the status that the order is at, only when its history does not end with
    // a row of that status: the steps write one for every status they set, so the rows of an
    // order grow only as it moves.
    void InsertOrderHistory(int OrderID, int StatusID, const QString &Remarks, int PUserID);

    // The steps of the approval, laboratory-stage and delivery work orders (OrderStepMethods.cpp).
    // Each starts from the state that its window loaded (status, previous status, hold, hold type
    // and denial; else OrderMovedErrorCode, nothing written), takes the step only from the states that its screen
    // allows (OrderSteps.h, else OrderMoveNotAStepErrorCode), computes the status it reaches itself, and writes the
    // order, its rows and, where the status changes, its history row in one transaction. The stamps of steps and
    // technicians come from the server's clock.
    //
    // The approval work order: its save of a tooth with the order's entries (a tooth not written
    // yet takes its row alone, as the screen saves it; tooth 0 the entries alone), before the
    // order's delivery; the approval to the
    // next stage (GetNextOrderStatus, which must still be the one shown, else
    // OrderMovedErrorCode) with the entries, the technician and his row of the section; the hold
    // for delivery; the denial with its reason; the way back to GetPrevOrderStatus.
    void SaveApprovalEntries(const ApprovalEntry &Entry, const OrderSteps::OrderState &Loaded, const ToothEntry &Tooth,
                             int PUserID);
    void ApproveOrder(const ApprovalStep &Step, int PUserID);
    void HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded);
    void DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID);
    void SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message, int PUserID);
    // The laboratory-stage work order: the teeth's remarks alone and the request of the stage's
    // approval with them, both only by the order's assignee (as the stage lists open it), and a
    // held order handed over to approval (the held list opens it for every user).
    void SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks);
    void RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded, const TeethRemarks &Remarks, const QString &Message,
                              int PUserID);
    void HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded);
    // The delivery order. Its save writes the order's total (computed here; a held, denied or
    // delivered order keeps the stored one) and its paid total from its cash vouchers; the driver's call,
    // the delivery and the payment's voucher save it too. A call of the driver already called
    // keeps its stamp.
    void SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded);
    void CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID);
    void DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID);
    void MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded);
    void SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID);
    void AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id);
    // Deletes the order with every row that belongs to it (its teeth, steps, history, lab tests
    // and technicians' history). Refused for a missing order (OrderMissingErrorCode) and while
    // the order has vouchers that are not deleted (OrderHasVouchersErrorCode): they are taken
    // back in the cash book first. Its deleted vouchers stay there as the cash book's record.
    void DeleteOrder(int OrderID, int PUserID);
    // Reception, as its screens save it: a new order is inserted at status 1 under the next
    // number with its registration step; a stored one (statuses 1 to 4 only, and only a return
    // order by the return reception) is left alone once received from the driver, else its
    // centre, doctor and received number are updated (once received at the laboratory, its
    // centre alone, by the new order's screen). Then the reception at the laboratory (or else the
    // driver call) and the reception from the driver, each with its step row (the return order's
    // laboratory reception has none), its status and its history row. A step recorded before
    // keeps its row, stamp and user; a new one moves the order forward from status 1 or 2 only.
    // The centre, doctor, driver and return type must exist, the stamps be times and dates, and
    // the screen's own checks pass (OrderInputChecks.h). Answers the order's number.
    int SaveReception(const ReceptionEntry &Entry, int PUserID);
    // Before the order's delivery: writes the patient's columns (a name, an age of 0 to 999, a
    // gender of the list, the dates), keeps the order's lab tests of the listed types (none unless
    // Is_labTest; at most four, each an existing type) stamped with the test's time and date, and
    // deletes its others.
    void SavePatientWorkOrder(const PatientEntry &Entry, int PUserID);
    // Before the order's delivery and from the state its window loaded (else
    // OrderMovedErrorCode): writes the order's entries; with a tooth also its Work_Order
    // row (a new row stamped with the user; every value 0 or a row of its list), and sends the
    // order to its approval: status 5 with its history row (none when the order is at 5 already).
    void SavePreparation(const PreparationEntry &Entry, const OrderSteps::OrderState &Loaded, int PUserID);
    // Stores the name of patient photo 1 to 3 of the order: the screen's "<order id>.<extension>",
    // a stored document's name, or empty to remove it.
    void SavePatientPhoto(int OrderID, int Photo, const QString &Name);
    // An order's dated step and lab test, stamped with a time of day and a date, of an order that
    // exists and is not delivered (the rows count in its total), a driver that exists (0: none)
    // and a lab test type of the list.
    void InsertOrderDetail(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id, int PUserID);
    void InsertOrderDetail2(int TransType, int Order_id, int Trans_time, int Trans_date, int Driver_id, int PUserID);
    void InsertLabTestDetail(int LabTestType, int Order_id, int Test_time, int Test_date, int PUserID);
    // 0 and 0 when the order never had a transition of that type.
    void GetTransDateTime(int OrderID, int TransType, int &TransTime, int &TransDate);

    // Read only. A NULL where an integer is read throws.
    Money CalcMaterialsCosts(int OrderID);
    Money CalcEarlyDeliveryCost(int OrderID);
    Money CalcLabTestCosts(int OrderID);
    bool ExistToothDisLocated(int OrderID);
    void GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB);
    void GetToothColors(int OrderID, int ToothID, std::array<int, 9> &colors);

private:
    // The next history row of the order, stamped with the server's date and time, inside the
    // caller's transaction.
    void appendOrderHistory(db::Connection &connection, int OrderID, int StatusID, const QString &Remarks, int PUserID);
    // Inserts the order's row of the step, or rewrites the one it has, inside the caller's
    // transaction.
    void saveOrderDetail(db::Connection &connection, const QString &driverColumn, int TransType, int Order_id,
                         int Trans_time, int Trans_date, int Driver_id, int PUserID);
    void writeOrderDetail(const QString &driverColumn, int TransType, int Order_id, int Trans_time, int Trans_date,
                          int Driver_id, int PUserID);
    // The order's entries, checked, inside the caller's transaction.
    static void writeOrderEntries(db::Connection &connection, int OrderID, const OrderEntries &Entries);
    // The tooth's Work_Order row, checked: inserted stamped with the user, or its values
    // rewritten (a written tooth keeps the user who wrote it first). A tooth is one of the
    // chart's 32 and a row of Teeth. Answers whether the order had the tooth before.
    static bool writeTooth(db::Connection &connection, int OrderID, const ToothEntry &Tooth, int PUserID);
    // Refuses the save of a work order once the order is at delivery (22 to 25): from then on
    // its costs are taken.
    static void requireBeforeDelivery(db::Connection &connection, int OrderID, const QString &screenE,
                                      const QString &screenA);
    // Runs the save or step in one immediate transaction on the thread's connection.
    void saveWhole(const std::function<void(db::Connection &)> &save);
    // The delivery's save inside the caller's transaction.
    void saveDeliveryTotals(db::Connection &connection, int OrderID, const OrderSteps::OrderState &order);
    // Back to GetPrevOrderStatus (refused when there is none), kept as the previous status too,
    // with its history row.
    void moveBack(db::Connection &connection, int OrderID, int FromStatus, const QString &Message, int PUserID);

    Tx11AdoConnection &m_connection;
    ServerClock m_clock;
};
