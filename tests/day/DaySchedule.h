#pragma once

#include "tests/day/AccountsDesk.h"
#include "tests/day/DayOrders.h"

#include <QString>

#include <utility>

class Workstation;

// The day's story, one part per role, each through the steps of its desk. The single desk plays
// the parts one after another; in the three-desk run each desk plays its own part at the same
// time and its steps wait for the orders the other desks hand on.

// How one desk hands an order on to the next in the three-desk run. An order shows at Quality
// Control while reception still writes its teeth, and in the delivery list only once the
// laboratory's last approval is stored, however long the laboratory took: so the desk that has
// done its part marks the order in a folder that the desks share, and the next desk takes the
// order only after that mark. Without a folder, one desk plays the parts in turn and nothing waits.
class DayHandOver
{
public:
    enum class Step {
        JobOrderClosed,   // reception to the laboratory
        ReadyForDelivery, // the laboratory to accounts
    };

    DayHandOver() = default;
    explicit DayHandOver(QString folder) : m_folder(std::move(folder)) {}

    // The desk has done the step for the order; throws std::runtime_error when the mark cannot be
    // made.
    void handOn(const DayOrder &order, Step step) const;
    // Waits until another desk has done the step for the order; throws std::runtime_error when it
    // never does within the day's patience.
    void waitFor(const DayOrder &order, Step step) const;

private:
    QString markOf(const DayOrder &order, Step step) const;

    QString m_folder;
};

// Reem (logged in): the four orders from the two centres, received and written tooth by tooth,
// each handed on once its job order is closed.
void ReceiveTheDaysOrders(Workstation &desk, const DayHandOver &handOver = {});

// The technicians, Tariq logged in first: the stages and their approvals, with Fatima's bridge
// held, Khalid's order denied and Sara's model sent back once; Tariq and Omar log in by turns.
// Each job order is taken once reception has handed it on, and each order is handed on to
// accounts once it is ready for delivery.
void WorkTheDaysStages(Workstation &desk, const DayHandOver &handOver = {});

// Huda (logged in): the opening deposit, Ahmed's and Sara's deliveries with their payments,
// Sara's excess paid back, the cash book closed and both centres' statements exported as PDF
// files into the folder. Each order is delivered once the laboratory has handed it on.
struct DaysAccounts {
    AccountsDesk::Delivered ahmed;
    AccountsDesk::Delivered sara;
    AccountsDesk::PaidBack paidBack;
    AccountsDesk::ClosedDay cashBook;
    int deposit = 0;
};
DaysAccounts CloseTheDaysAccounts(Workstation &desk, const QString &folder, const DayHandOver &handOver = {});

// The people of the day and their drivers and centres as the screens show them.
namespace DayNames {
inline const AccountsDesk::ShownName Salem{QStringLiteral("Salem Alotaibi"), QStringLiteral("سالم العتيبي")};
inline const AccountsDesk::ShownName Fahad{QStringLiteral("Fahad Alshehri"), QStringLiteral("فهد الشهري")};
inline const AccountsDesk::ShownName AlNoor{QStringLiteral("Al Noor Dental Centre"),
                                            QStringLiteral("مركز النور لطب الأسنان")};
inline const AccountsDesk::ShownName AlShifa{QStringLiteral("Al Shifa Clinics"), QStringLiteral("عيادات الشفاء")};
} // namespace DayNames
