#include "server/startup/ServerLog.h"

#include "foundation/utils/Log.h"

#include <QDateTime>

#include <cstdio>

void ServerLogLine(const QString &text)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + text;
    WriteLogLine(line);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
