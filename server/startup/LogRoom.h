#pragma once

class Tx11AdoConnection;

// While it lives, the server's log never takes the free space that the database's disk keeps for
// the users' saves (DatabaseDiskReserveMiB) when the log lies on that disk: a line that would is
// dropped, and the next line written tells how many were.
class LogOutOfDatabaseReserve
{
public:
    explicit LogOutOfDatabaseReserve(Tx11AdoConnection &connection);
    ~LogOutOfDatabaseReserve();
    LogOutOfDatabaseReserve(const LogOutOfDatabaseReserve &) = delete;
    LogOutOfDatabaseReserve &operator=(const LogOutOfDatabaseReserve &) = delete;
};
