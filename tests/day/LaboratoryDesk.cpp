/*
 * Drives the laboratory's stage and Quality Control screens from a logged-in Workstation. Each
 * step opens the order from its list with OpenFromList, using the list's button, the list form's
 * name and the patient's name in the desk's language, and sometimes a screenshot name. It then
 * fills the work order and presses a button, answering the confirmation boxes yes and then ok. The
 * hold, deny and send-back steps press Close afterwards, and screenshots are taken along the way.
 * The Quality Control steps share OpenAtQualityControl, which opens a TApprovalWorkOrder from the
 * job order list.
 */
#include "tests/day/LaboratoryDesk.h"

#include "client/orders/lists/OrderListForm.h"
#include "client/orders/workorders/ApprovalWork_Order.h"
#include "client/orders/workorders/LabWork_Order.h"
#include "tests/day/DeskControls.h"

namespace {

// Maps each stage to its button on the labs bar and its list form. Wax and Ceramic1 pass no
// screenshot name, so only Model, CadCam and Metal add a picture of their list.
TLabWorkOrder *OpenStageOrder(Workstation &desk, LabStage stage, const QString &patient)
{
    switch (stage) {
    case LabStage::Model:
        return OpenFromList<TLabWorkOrder>(desk, QStringLiteral("btnModelOrders"), ModelOrdersListDesign().formName,
                                           patient, QStringLiteral("22-model-orders"));
    case LabStage::CadCam:
        return OpenFromList<TLabWorkOrder>(desk, QStringLiteral("btnCADCAMOrders"), CADCAMOrdersListDesign().formName,
                                           patient, QStringLiteral("24-cadcam-orders"));
    case LabStage::Wax:
        return OpenFromList<TLabWorkOrder>(desk, QStringLiteral("btnWaxing1Orders"), WaxOrdersListDesign().formName,
                                           patient);
    case LabStage::Metal:
        return OpenFromList<TLabWorkOrder>(desk, QStringLiteral("btnMetalOrders"), MetalOrdersListDesign().formName,
                                           patient, QStringLiteral("25-metal-orders"));
    case LabStage::Ceramic1:
        return OpenFromList<TLabWorkOrder>(desk, QStringLiteral("btnCeramicOrders"),
                                           Ceramic1OrdersListDesign().formName, patient);
    }
    // Reached only for a value outside the five stages.
    DeskFailure(QStringLiteral("no such stage"));
}

TApprovalWorkOrder *OpenAtQualityControl(Workstation &desk, const DayOrder &order)
{
    // Every Quality Control step opens the order through the job order button, whatever stage it
    // comes from.
    return OpenFromList<TApprovalWorkOrder>(desk, QStringLiteral("btnJobOrder"), ApprovalOrdersListDesign().formName,
                                            order.patient(desk.language()), QStringLiteral("20-quality-control"));
}

} // namespace

void FinishStage(Workstation &desk, LabStage stage, const DayOrder &order, const QString &message)
{
    // The patient's name is looked up in the desk's language, because the list shows the name in
    // that language.
    TLabWorkOrder *work = OpenStageOrder(desk, stage, order.patient(desk.language()));
    // The technician looks at the order's first tooth.
    ClickTooth(work, order.teeth.first().tooth);
    Type(work, QStringLiteral("MMsg"), message);
    desk.shoot(QStringLiteral("23-lab-work-order"));
    // The two boxes are answered in order: yes to the confirmation, then ok to the box that
    // follows.
    Press(work, QStringLiteral("btnApproval"), {BoxAnswer::yes(), BoxAnswer::ok()});
}

void ApproveOrder(Workstation &desk, const DayOrder &order, int technicianId, const QString &message,
                  const QString &shot)
{
    TApprovalWorkOrder *approval = OpenAtQualityControl(desk, order);
    // The chosen technician is the one the approved order is handed to for the next stage.
    Choose(approval, QStringLiteral("xToUser_id"), technicianId);
    Type(approval, QStringLiteral("MMsg"), message);
    // The picture is taken after the form is filled and before approval, so it shows the chosen
    // technician and message.
    desk.shoot(shot);
    Press(approval, QStringLiteral("btnApproval"), {BoxAnswer::yes(), BoxAnswer::ok()});
}

void HoldOrder(Workstation &desk, const DayOrder &order)
{
    TApprovalWorkOrder *approval = OpenAtQualityControl(desk, order);
    // After holding, the picture is taken on the still-open approval order, which is then closed
    // by hand.
    Press(approval, QStringLiteral("btnHolded"), {BoxAnswer::yes(), BoxAnswer::ok()});
    desk.shoot(QStringLiteral("26-order-held"));
    Press(approval, QStringLiteral("btnClose"));
}

void DenyOrder(Workstation &desk, const DayOrder &order, const QString &reason)
{
    TApprovalWorkOrder *approval = OpenAtQualityControl(desk, order);
    // The reason field is on Page_4, so that page is shown before typing into it.
    ShowPage(approval, QStringLiteral("Page_4"));
    Type(approval, QStringLiteral("xDeniedReason"), reason);
    Press(approval, QStringLiteral("btnDenied"), {BoxAnswer::yes(), BoxAnswer::ok()});
    desk.shoot(QStringLiteral("27-order-denied"));
    Press(approval, QStringLiteral("btnClose"));
}

void SendBack(Workstation &desk, const DayOrder &order, const QString &message)
{
    TApprovalWorkOrder *approval = OpenAtQualityControl(desk, order);
    Type(approval, QStringLiteral("MMsg"), message);
    // btnPrevStatus returns the order to the stage it came from, with the message typed above.
    Press(approval, QStringLiteral("btnPrevStatus"), {BoxAnswer::yes(), BoxAnswer::ok()});
    desk.shoot(QStringLiteral("28-order-sent-back"));
    Press(approval, QStringLiteral("btnClose"));
}
