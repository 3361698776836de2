#include "bench/support/BusyMachine.h"

#include "platform/core/Errors.h"

#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void Spin()
{
    for (;;)
        asm volatile("");
}

} // namespace

BusyMachine::BusyMachine(int processes)
{
    if (processes <= 0)
        return;
    const pid_t leader = fork();
    if (leader < 0)
        throw AppError(QStringLiteral("The busy processes could not be started."));
    if (leader == 0) {
        // Only calls that are safe after fork in a threaded program. The spinning processes are
        // one program of their own to the scheduler, in a session of their own, as other work
        // on a busy machine is: not threads of the bench's session, nor of the server's.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setsid();
        for (int i = 1; i < processes; ++i) {
            if (fork() == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                Spin();
            }
        }
        Spin();
    }
    m_leader = leader;
    m_processes = processes;
}

BusyMachine::~BusyMachine()
{
    if (m_leader <= 0)
        return;
    // The others go with their leader (their parent-death signal).
    kill(m_leader, SIGKILL);
    waitpid(m_leader, nullptr, 0);
}

int BusyMachine::TakeOption(QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--busy")) {
            arguments.removeAt(i);
            return qMax(1, QThread::idealThreadCount() - 1);
        }
        if (argument.startsWith(QLatin1String("--busy="))) {
            const int processes = qMax(0, argument.mid(7).toInt());
            arguments.removeAt(i);
            return processes;
        }
    }
    return 0;
}
