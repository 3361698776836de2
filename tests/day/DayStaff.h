#pragma once

#include <QList>
#include <QString>

// The laboratory's people as the administrator set them up before the day: a group per role and
// its users, all with the same password. A user without screen rows may use every screen.
struct StaffMember {
    int userId;
    int groupId;
    const char *name;
    const char *role;
};

struct StaffGroup {
    int groupId;
    const char *name; // as the administrator typed it, both languages in one
};

namespace DayStaff {
inline const QString Password = QStringLiteral("Lab day 2026!");

inline const QList<StaffGroup> &Groups()
{
    static const QList<StaffGroup> groups{
        {10, "Reception الاستقبال"},
        {20, "Laboratory المعمل"},
        {30, "Accounts الحسابات"},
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
} // namespace DayStaff
