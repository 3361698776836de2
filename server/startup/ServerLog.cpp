#include "server/startup/ServerLog.h"

#include "foundation/utils/Log.h"

#include <cstdio>

void ServerLogLine(const QString &text)
{
    WriteLogLine(text);
    std::fprintf(stderr, "%s\n", LogLineText(text).toLocal8Bit().constData());
}
