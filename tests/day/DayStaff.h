#pragma once

#include "foundation/common/ScreenPermissions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The laboratory's people as the administrator set them up before the day: a group per role and
// its users, all with the same password. Each user holds a row for every screen: every right on
// the screens of the group's role, none on the others.
struct StaffMember {
    int userId;
    int groupId;
    const char *name;
    const char *role;
};

struct StaffGroup {
    int groupId;
    const char *name;    // as the administrator typed it, both languages in one
    QStringList screens; // the screen keys of the role
};

namespace DayStaff {
inline const QString Password = QStringLiteral("Lab day 2026!");

inline const QList<StaffGroup> &Groups()
{
    static const QList<StaffGroup> groups{
        {10,
         "Reception الاستقبال",
         {"New_Order", "Orders_List", "SearchOrders_List", "JobOrders_List", "PrepareWork_Order", "PatientWork_Order",
          "HoldedOrders_List", "Centers_List", "Doctors_List", "Drivers_List"}},
        {20,
         "Laboratory المعمل",
         {"ModelOrders_List", "WaxOrders_List", "MetalOrders_List", "ExpressOrders_List", "Ceramic1Orders_List",
          "Wax2Orders_List", "CADCAMOrders_List", "Empress2Orders_List", "LabWork_Order", "ApprovalOrders_List",
          "ApprovalWork_Order", "HoldedOrders_List", "SearchOrders_List"}},
        {30,
         "Accounts الحسابات",
         {"DeliveryOrders_List", "Delivery_Order", "Voucher_Collect", "Voucher_Outlay", "Cash_Deposit", "Cash_Draw",
          "Cash_Book", "Customers_List", "Pay_DeliveredOrders_Dues", "Reports_List"}},
    };
    return groups;
}

inline const QList<StaffMember> &Members()
{
    static const QList<StaffMember> members{
        {11, 10, "Reem", "reception"},
        {21, 20, "Tariq", "technician"},
        {22, 20, "Omar", "technician"},
        {31, 30, "Huda", "accounts"},
    };
    return members;
}

// Every registered screen once, in the order the user editor lists them: every right on the
// role's screens, none on the others.
QList<TzSecUsersFormPreviliges> ScreenRights(const QStringList &roleScreens);

inline const StaffGroup &GroupOf(const StaffMember &member)
{
    for (const StaffGroup &group : Groups()) {
        if (group.groupId == member.groupId)
            return group;
    }
    throw std::logic_error("a member without a group");
}

inline const StaffMember &Member(const QString &name)
{
    for (const StaffMember &member : Members()) {
        if (QLatin1String(member.name) == name)
            return member;
    }
    throw std::invalid_argument("no member named " + name.toStdString());
}
} // namespace DayStaff
