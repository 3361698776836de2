#pragma once

// The codes an order moves through (Orders.Order_StatusId), the marks that hold it and the
// types of its dated steps (Order_Details.TransType, in the same number space). They are stored
// in the database and travel in remote calls: never renumber one.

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
} // namespace OrderStatus

// Orders.HoldedType_id of an order with Is_Holded set.
namespace HoldedType {
inline constexpr int None = 0;
inline constexpr int ForDelivery = 1; // held at approval, waits for delivery
inline constexpr int Delivered = 2;   // held and delivered
inline constexpr int ForApproval = 3; // hold cancelled at the lab stage, waits for approval
} // namespace HoldedType

// Order_Details.TransType of an order's dated steps.
namespace TransType {
inline constexpr int Registered = 1;
inline constexpr int DriverCalled = 2;
inline constexpr int ReceivedInLab = 3;
inline constexpr int ReceivedFromDriver = 4;
inline constexpr int DeliveryDriverCalled = 22; // Driver2_id
inline constexpr int Delivered = 25;            // Driver2_id
} // namespace TransType
