#include "bench/support/BusyMachine.h"

#include "platform/core/Errors.h"

#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

BusyMachine::BusyMachine(int processes)
{
    for (int i = 0; i < processes; ++i) {
        const pid_t child = fork();
        if (child < 0)
            throw AppError(QStringLiteral("The busy processes could not be started."));
        if (child == 0) {
            // Only calls that are safe after fork in a threaded program.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;)
                asm volatile("");
        }
        m_children.push_back(child);
    }
}

BusyMachine::~BusyMachine()
{
    for (const pid_t child : m_children)
        kill(child, SIGKILL);
    for (const pid_t child : m_children)
        waitpid(child, nullptr, 0);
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
