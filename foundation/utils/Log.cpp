#include "foundation/utils/Log.h"

#include "foundation/utils/AnsiCodec.h"
#include "foundation/utils/ProgramPaths.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <filesystem>

namespace {

QMutex logMutex;
int traceDepth = 0;
LogRoomCheck roomCheck;
// Lines of the log file dropped since the last one written: told in a line of their own before
// the next line written to that file.
qint64 droppedLines = 0;
QString droppedFrom;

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

bool openLog(QFile &file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, OwnerOnly))
        return false;
    if (checkedLog != file.fileName()) {
        checkedLog = file.fileName();
        if (file.permissions() & ~(OwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
            file.setPermissions(OwnerOnly);
    }
    return true;
}

// Moves a full log aside, in place of the older part, and opens a new one; a log that cannot be
// moved is emptied instead, so that its bound holds either way. Caller holds logMutex.
bool beginNewLog(QFile &file)
{
    file.close();
    std::error_code notMoved;
    const std::filesystem::path path(QFile::encodeName(file.fileName()).toStdString());
    std::filesystem::rename(path, std::filesystem::path(path).concat(".1"), notMoved);
    return openLog(file) && (!notMoved || file.resize(0));
}

// Caller holds logMutex.
bool appendBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!openLog(file))
        return false;
    if (file.size() > 0 && file.size() + bytes.size() > MaxLogFileBytes && !beginNewLog(file))
        return false;
    if (roomCheck && !roomCheck(file.handle(), bytes.size()))
        return false;
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size())
        return true;
    // No half line stays behind to run into the next one.
    file.resize(before);
    return false;
}

QByteArray fileLine(const QString &text)
{
    return AnsiCodec::fromUnicode(LogLineText(text)) + "\r\n";
}

// Caller holds logMutex.
void appendLine(const QString &text)
{
    const QString file = LogFileName();
    if (droppedFrom != file)
        droppedLines = 0;
    QByteArray bytes;
    if (droppedLines > 0)
        bytes = fileLine(QStringLiteral("%1 lines of the log were not written: its disk had no room for them, or "
                                        "the file could not be written.")
                             .arg(droppedLines));
    bytes += fileLine(text);
    if (appendBytes(file, bytes)) {
        droppedLines = 0;
    } else {
        ++droppedLines;
        droppedFrom = file;
    }
}

} // namespace

QString LogLineText(const QString &text)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss "));
    QString line = stamp + Shortened(text, MaxLogLineLength - stamp.size() - LengthNoteRoom);
    for (QChar &c : line) {
        if (BreaksLine(c))
            c = QLatin1Char('?');
    }
    return line;
}

void SetLogRoomCheck(LogRoomCheck check)
{
    QMutexLocker locker(&logMutex);
    roomCheck = std::move(check);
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
