#pragma once

#include "tests/day/AccountsDesk.h"
#include "tests/day/DayOrders.h"

#include <QString>

#include <utility>

class Workstation;

// The day's story, one part per role, each through the steps of its desk. The single desk plays
// the parts one after another; in the three-desk run each desk plays its own part at the same
// time and its steps wait for the orders the other desks hand on.

// How reception hands an order's job order on to the laboratory in the three-desk run: the order
// shows at Quality Control while reception still writes its teeth, so reception marks the order
// in a folder that the desks share once it has closed the job order, and the laboratory takes the
// job order only after that mark. Without a folder, one desk plays the parts in turn and nothing
// waits.
class JobOrderHandOver
{
public:
    JobOrderHandOver() = default;
    explicit JobOrderHandOver(QString folder) : m_folder(std::move(folder)) {}

    // Reception has closed the order's job order; throws std::runtime_error when the mark cannot
    // be made.
    void handOn(const DayOrder &order) const;
    // Waits until reception has closed the order's job order; throws std::runtime_error when it
    // never does within the day's patience.
    void waitFor(const DayOrder &order) const;

private:
    QString markOf(const DayOrder &order) const;

    QString m_folder;
};

// Reem (logged in): the four orders from the two centres, received and written tooth by tooth,
// each handed on once its job order is closed.
void ReceiveTheDaysOrders(Workstation &desk, const JobOrderHandOver &handOver = {});

// The technicians, Tariq logged in first: the stages and their approvals, with Fatima's bridge
// held, Khalid's order denied and Sara's model sent back once; Tariq and Omar log in by turns.
// Each job order is taken once reception has handed it on.
void WorkTheDaysStages(Workstation &desk, const JobOrderHandOver &handOver = {});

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
