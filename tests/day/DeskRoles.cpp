#include "tests/day/DeskRoles.h"

#include "tests/day/DayOrders.h"
#include "tests/day/DaySchedule.h"
#include "tests/day/DeskWatch.h"
#include "tests/day/Workstation.h"

#include <stdexcept>

// Each desk plays its role's part of the day; the laboratory's desk also logs Omar in by turns.
// The accounts' statements go to the desk's screenshot folder beside its box log.
const QList<DeskRole> &DeskRoles()
{
    static const QList<DeskRole> roles{
        {"reception", "Reem",
         [](Workstation &desk, const DayHandOver &handOver) { ReceiveTheDaysOrders(desk, handOver); },
         DayOrderPatients()},
        {"laboratory",
         "Tariq",
         [](Workstation &desk, const DayHandOver &handOver) { WorkTheDaysStages(desk, handOver); },
         {}},
        {"accounts",
         "Huda",
         [](Workstation &desk, const DayHandOver &handOver) {
             CloseTheDaysAccounts(desk, qEnvironmentVariable("DRAVENOR_DAY_SHOTS"), handOver);
         },
         {},
         5},
    };
    return roles;
}

const DeskRole &DeskRoleNamed(const QString &role)
{
    for (const DeskRole &entry : DeskRoles()) {
        if (QLatin1String(entry.role) == role)
            return entry;
    }
    throw std::invalid_argument("no desk of the role " + role.toStdString());
}
