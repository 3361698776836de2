#include "tests/day/DeskRoles.h"

#include "tests/day/DeskWatch.h"
#include "tests/day/Workstation.h"
#include "tests/support/ModalBoxes.h"

#include <stdexcept>

void LookThroughLists(Workstation &desk, const QStringList &barEntries)
{
    QStringList boxes;
    ModalAnswer refuse([&boxes](QWidget *box) { boxes << BoxMessage(box); });
    for (const QString &entry : barEntries) {
        const qsizetype screensBefore = desk.area()->subWindowList().size();
        desk.click(entry);
        const QList<QMdiSubWindow *> screens = desk.area()->subWindowList(QMdiArea::CreationOrder);
        if (screens.size() == screensBefore)
            throw std::runtime_error(entry.toStdString() + " opened no screen");
        RefreshScreen(screens.last()->widget());
    }
    desk.closeScreens();
    if (!boxes.isEmpty())
        throw std::runtime_error("unexpected boxes: " + boxes.join(QStringLiteral(" / ")).toStdString());
}

// Each role's part looks through its lists without writing; the day's steps of the role take
// the place of these functions, and its orders and vouchers join the entry.
const QList<DeskRole> &DeskRoles()
{
    static const QList<DeskRole> roles{
        {"reception",
         "Reem",
         [](Workstation &desk) {
             LookThroughLists(desk, {QStringLiteral("mActions"), QStringLiteral("btnJobOrders"),
                                     QStringLiteral("btnSearchOrders")});
         },
         {}},
        {"laboratory",
         "Tariq",
         [](Workstation &desk) {
             LookThroughLists(desk, {QStringLiteral("btnModelOrders"), QStringLiteral("btnJobOrder"),
                                     QStringLiteral("btnHoldedOrders")});
         },
         {}},
        {"accounts",
         "Huda",
         [](Workstation &desk) {
             LookThroughLists(desk, {QStringLiteral("btnDeliveryOrders"), QStringLiteral("nCashBook"),
                                     QStringLiteral("nCustomers")});
         },
         {}},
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
