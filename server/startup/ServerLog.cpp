/*
 * Sends the server's own lines both to the log file and to standard error, and runs steps whose
 * exceptions become one such line.
 */
#include "server/startup/ServerLog.h"

#include "foundation/utils/Log.h"

#include <cstdio>
#include <exception>

void ServerLogLine(const QString &text)
{
    WriteLogLine(text);
    std::fprintf(stderr, "%s\n", LogLineText(text).toLocal8Bit().constData());
}

void RunLoggedStep(const char *what, const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &error) {
        // Only std::exception is caught here; anything else thrown passes on to the caller.
        ServerLogLine(QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(what), QString::fromUtf8(error.what())));
    }
}
