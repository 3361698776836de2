#pragma once

#include "tests/day/AccountsDesk.h"

#include <QString>

class Workstation;

// The day's story, one part per role, each through the steps of its desk. The single desk plays
// the parts one after another; in the three-desk run each desk plays its own part at the same
// time and its steps wait for the orders the other desks hand on.

// Reem (logged in): the four orders from the two centres, received and written tooth by tooth.
void ReceiveTheDaysOrders(Workstation &desk);

// The technicians, Tariq logged in first: the stages and their approvals, with Fatima's bridge
// held, Khalid's order denied and Sara's model sent back once; Tariq and Omar log in by turns.
void WorkTheDaysStages(Workstation &desk);

// Huda (logged in): the opening deposit, Ahmed's and Sara's deliveries with their payments,
// Sara's excess paid back, the cash book closed and both centres' statements exported as PDF
// files into the folder.
struct DaysAccounts {
    AccountsDesk::Delivered ahmed;
    AccountsDesk::Delivered sara;
    AccountsDesk::PaidBack paidBack;
    AccountsDesk::ClosedDay cashBook;
    int deposit = 0;
};
DaysAccounts CloseTheDaysAccounts(Workstation &desk, const QString &folder);

// The people of the day and their drivers and centres as the screens show them.
namespace DayNames {
inline const AccountsDesk::ShownName Salem{QStringLiteral("Salem Alotaibi"), QStringLiteral("سالم العتيبي")};
inline const AccountsDesk::ShownName Fahad{QStringLiteral("Fahad Alshehri"), QStringLiteral("فهد الشهري")};
inline const AccountsDesk::ShownName AlNoor{QStringLiteral("Al Noor Dental Centre"),
                                            QStringLiteral("مركز النور لطب الأسنان")};
inline const AccountsDesk::ShownName AlShifa{QStringLiteral("Al Shifa Clinics"), QStringLiteral("عيادات الشفاء")};
} // namespace DayNames
