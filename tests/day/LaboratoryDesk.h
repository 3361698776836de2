#pragma once

#include "tests/day/DayOrders.h"
#include "tests/day/Workstation.h"

#include <QString>

// The laboratory's steps. A technician works the stage of an order assigned to him (the stage's
// list on the labs bar, the lab work order, Request Approval); at Quality Control a technician
// approves an order on to its next stage and hands it to a technician of that stage, holds it,
// denies it or sends it back to the stage it came from. Each step waits until the order shows in
// its list. The desk must be logged in as the technician who acts.

enum class LabStage { Model, CadCam, Wax, Metal, Ceramic1 };

// Ends the stage: the order waits at Quality Control for that stage's approval.
void FinishStage(Workstation &desk, LabStage stage, const DayOrder &order, const QString &message);
// Approves the order on to its next stage (or to delivery) and assigns it to the technician; the
// picture of the approval work order is taken under that name.
void ApproveOrder(Workstation &desk, const DayOrder &order, int technicianId, const QString &message,
                  const QString &shot = QStringLiteral("21-approval-work-order"));
void HoldOrder(Workstation &desk, const DayOrder &order);
void DenyOrder(Workstation &desk, const DayOrder &order, const QString &reason);
// Sends the order back to the stage whose work waits for approval, which does it again.
void SendBack(Workstation &desk, const DayOrder &order, const QString &message);
