#include "foundation/utils/Log.h"

#include "foundation/utils/AnsiCodec.h"
#include "foundation/utils/ProgramPaths.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

namespace {

QMutex logMutex;
int traceDepth = 0;

// A character that could end the line or start another one in the file or a terminal.
bool BreaksLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// The log names users, addresses and what failed: it is for the program's user only.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The log file whose permissions this run has checked: one that an earlier version created open
// to others is narrowed once.
QString checkedLog;

// Caller holds logMutex.
void appendLine(const QString &text)
{
    QFile file(LogFileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, OwnerOnly))
        return;
    if (checkedLog != file.fileName()) {
        checkedLog = file.fileName();
        if (file.permissions() & ~(OwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
            file.setPermissions(OwnerOnly);
    }
    file.write(AnsiCodec::fromUnicode(LogLineText(text)) + "\r\n");
}

} // namespace

QString LogLineText(const QString &text)
{
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + text;
    for (QChar &c : line) {
        if (BreaksLine(c))
            c = QLatin1Char('?');
    }
    return line;
}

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
