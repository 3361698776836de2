#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DayHandOver;
class Workstation;

// One desk of the three-desk day: the role, the user at the desk, that user's part of the day
// over a logged-in Workstation, handing orders on through the hand-over the desks share
// (throws std::runtime_error when a step fails), and what the part leaves stored: the orders it
// receives (by patient name) and the vouchers its user writes.
struct DeskRole {
    const char *role;
    const char *user;
    std::function<void(Workstation &, const DayHandOver &)> work;
    QStringList patientsReceived;
    int vouchersWritten = 0;
};

// reception, laboratory (the technicians' stages and approvals) and accounts.
const QList<DeskRole> &DeskRoles();
// Throws std::invalid_argument for a role not in the table.
const DeskRole &DeskRoleNamed(const QString &role);
