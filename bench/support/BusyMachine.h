#pragma once

#include <QStringList>

#include <sys/types.h>

// Processes that keep processors busy beside a bench, so that "a busy machine" is the same load
// each time it is measured: each spins on a processor of its own choosing until the bench ends
// (or dies, when the processes go with it). Together they are one program in a session of its
// own.
class BusyMachine
{
public:
    explicit BusyMachine(int processes);
    ~BusyMachine();
    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;

    int processes() const { return m_processes; }

    // Takes "--busy" (one process per processor but one) or "--busy=N" out of the arguments and
    // answers the number of processes; 0 without it.
    static int TakeOption(QStringList &arguments);

private:
    pid_t m_leader = -1;
    int m_processes = 0;
};
