#pragma once

#include <algorithm>
#include <iterator>

// The codes an order moves through (Orders.Order_StatusId), the marks that hold it, the types of
// its dated steps (Order_Details.TransType, in the same number space) and the laboratory's
// sections with the status each works at. They are stored in the database and travel in remote
// calls: never renumber one.

namespace OrderStatus {
inline constexpr int Uncomplete = -1;
inline constexpr int Import = 1;   // registered, driver not yet called
inline constexpr int Export = 2;   // driver called to fetch the order
inline constexpr int InLab = 3;    // received at the laboratory without the driver
inline constexpr int Received = 4; // received from the driver
inline constexpr int JobOrderApproved = 5;
inline constexpr int Model = 6;
inline constexpr int ModelApproved = 7;
inline constexpr int CadCam = 8;
inline constexpr int CadCamApproved = 9;
inline constexpr int Wax = 10;
inline constexpr int WaxApproved = 11;
inline constexpr int Metal = 12;
inline constexpr int MetalApproved = 13;
inline constexpr int Empress = 14;
inline constexpr int EmpressApproved = 15;
inline constexpr int Ceramist1 = 16;
inline constexpr int Ceramist1Approved = 17;
inline constexpr int Wax2 = 18;
inline constexpr int Wax2Approved = 19;
inline constexpr int Empress2 = 20;
inline constexpr int Empress2Approved = 21;
inline constexpr int Delivery = 22;
inline constexpr int Denied = 23;
inline constexpr int Holded = 24;
inline constexpr int Closed = 25;
inline constexpr int Ceramist2 = 26;
inline constexpr int Ceramist2Approved = 27;

// A code at which a laboratory department works on the order: 6 to 20 even, and 26.
inline constexpr bool IsLabStage(int code)
{
    return (code >= Model && code <= Empress2 && code % 2 == 0) || code == Ceramist2;
}

// The codes of an order at the reception: registered, its driver called, received (1 to 4).
inline constexpr int ReceptionCodes[] = {Import, Export, InLab, Received};
constexpr bool IsAtReception(int code)
{
    return std::ranges::find(ReceptionCodes, code) != std::end(ReceptionCodes);
}
// Received at the laboratory, by itself or from the driver (3 or 4): the reception is done.
inline constexpr int ReceivedCodes[] = {InLab, Received};
constexpr bool IsReceived(int code)
{
    return std::ranges::find(ReceivedCodes, code) != std::end(ReceivedCodes);
}

// The codes of an order with the delivery: ready for it, denied, held or delivered (22 to 25).
// Every code before them is the reception's or the laboratory's.
constexpr bool IsAtDelivery(int code)
{
    return code >= Delivery && code <= Closed;
}

// The codes of an order whose cost its centre owes: ready for delivery or delivered (22 or 25).
// A denied or held order owes nothing.
inline constexpr int BilledCodes[] = {Delivery, Closed};
} // namespace OrderStatus

// Orders.HoldedType_id of an order with Is_Holded set.
namespace HoldedType {
inline constexpr int None = 0;
inline constexpr int ForDelivery = 1; // held at approval, waits for delivery
inline constexpr int Delivered = 2;   // held and delivered
inline constexpr int ForApproval = 3; // hold cancelled at the lab stage, waits for approval
} // namespace HoldedType

// Order_Details.TransType of an order's dated steps. Each step of the reception moves the order
// to the status of its own number.
namespace TransType {
inline constexpr int Registered = OrderStatus::Import;
inline constexpr int DriverCalled = OrderStatus::Export;
inline constexpr int ReceivedInLab = OrderStatus::InLab;
inline constexpr int ReceivedFromDriver = OrderStatus::Received;
inline constexpr int DeliveryDriverCalled = 22; // Driver2_id
inline constexpr int Delivered = 25;            // Driver2_id

// The reception's steps in their order; a reception records each at most once.
inline constexpr int ReceptionSteps[] = {Registered, DriverCalled, ReceivedInLab, ReceivedFromDriver};
constexpr bool IsReceptionStep(int type)
{
    return std::ranges::find(ReceptionSteps, type) != std::end(ReceptionSteps);
}
// The steps that receive the order, at the laboratory or from the driver: those that reach the
// received statuses. Once one is recorded the order's details are locked.
inline constexpr const auto &ReceivedSteps = OrderStatus::ReceivedCodes;
constexpr bool IsReceivedStep(int type)
{
    return OrderStatus::IsReceived(type);
}

// An order holds one row of each of these and of no other type.
constexpr bool IsStep(int type)
{
    return IsReceptionStep(type) || type == DeliveryDriverCalled || type == Delivered;
}
} // namespace TransType

// The laboratory's sections (LabProcs.Proc_id): the departments that an order's materials pass
// through (MaterialProcs) and whose technicians (LabUsers) take the order at approval.
namespace LabSection {
inline constexpr int Model = 1;
inline constexpr int CadCam = 2;
inline constexpr int Wax = 3;
inline constexpr int Metal = 4;
inline constexpr int Empress = 5;
inline constexpr int Wax2 = 6;
inline constexpr int Empress2 = 7;
inline constexpr int Ceramist1 = 8;
inline constexpr int Ceramist2 = 9;
inline constexpr int Delivery = 10;
} // namespace LabSection

// Each section with the status at which it works on an order: a laboratory stage, or for the
// delivery section the status of an order ready for delivery.
struct SectionStage {
    int section;
    int status;
};
inline constexpr SectionStage SectionStages[] = {
    {LabSection::Model, OrderStatus::Model},
    {LabSection::CadCam, OrderStatus::CadCam},
    {LabSection::Wax, OrderStatus::Wax},
    {LabSection::Metal, OrderStatus::Metal},
    {LabSection::Empress, OrderStatus::Empress},
    {LabSection::Wax2, OrderStatus::Wax2},
    {LabSection::Empress2, OrderStatus::Empress2},
    {LabSection::Ceramist1, OrderStatus::Ceramist1},
    {LabSection::Ceramist2, OrderStatus::Ceramist2},
    {LabSection::Delivery, OrderStatus::Delivery},
};

// The status at which the section works on an order; 0 for no section.
constexpr int StageOfLabSection(int section)
{
    for (const SectionStage &pair : SectionStages) {
        if (pair.section == section)
            return pair.status;
    }
    return 0;
}

// The section that has an order at the status: a stage's own, the delivery section's from
// delivery to closed (22 to 25); 0 for a status that no section works at.
constexpr int LabSectionOf(int status)
{
    if (OrderStatus::IsAtDelivery(status))
        return LabSection::Delivery;
    for (const SectionStage &pair : SectionStages) {
        if (pair.status == status)
            return pair.section;
    }
    return 0;
}

// The teeth of the chart in FDI numbering: quadrant 1 to 4, position 1 to 8 (11 to 18, 21 to 28,
// 31 to 38, 41 to 48). An order's Work_Order rows name these teeth only, each once.
inline constexpr int ChartTeethCount = 32;
constexpr bool IsChartTooth(int tooth)
{
    const int quadrant = tooth / 10;
    const int position = tooth % 10;
    return tooth > 0 && quadrant >= 1 && quadrant <= 4 && position >= 1 && position <= 8;
}
