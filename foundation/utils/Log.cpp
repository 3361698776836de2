#include "foundation/utils/Log.h"

#include "foundation/utils/AnsiCodec.h"
#include "foundation/utils/ProgramPaths.h"

#include <QFile>
#include <QMutex>

namespace {

QMutex logMutex;
int traceDepth = 0;

// Caller holds logMutex.
void appendLine(const QString &line)
{
    QFile file(LogFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(AnsiCodec::fromUnicode(line) + "\r\n");
}

} // namespace

void TraceEnter(const QString &text)
{
    QMutexLocker locker(&logMutex);
    if (!text.isEmpty())
        appendLine(QString(traceDepth, QLatin1Char(' ')) + text);
    traceDepth += 4;
}

void TraceLeave()
{
    QMutexLocker locker(&logMutex);
    traceDepth = std::max(0, traceDepth - 4);
}

void WriteTraceLine(const QString &text)
{
    QMutexLocker locker(&logMutex);
    appendLine(QString(traceDepth, QLatin1Char(' ')) + text);
}

void WriteLogLine(const QString &line)
{
    QMutexLocker locker(&logMutex);
    appendLine(line);
}

int TraceDepth()
{
    QMutexLocker locker(&logMutex);
    return traceDepth;
}
