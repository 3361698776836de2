/*
 * Keeps settings in a sectioned text file of "key=value" lines and rereads the whole file on every
 * call. readLines turns the bytes into a list of lines, sectionOf and keyMatches classify each
 * line, and findSection finds the first matching header. A read scans from that header to the next
 * one. A write edits the same line list in memory, then replaces the file through QSaveFile while
 * FolderLock holds a flock on the folder. ReadIniValue and WriteIniValue do the same on the path
 * from IniFileName().
 */
#include "foundation/utils/IniFile.h"

#include "foundation/utils/AnsiCodec.h"
#include "platform/core/Errors.h"
#include "foundation/utils/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Trims blanks and control characters, as the profile functions do.
QString trimmed(QStringView text)
{
    // Every code unit up to 32 counts as blank, so tabs, carriage returns and NULs are stripped as
    // well as spaces.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin).toString();
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as no lines, so a read falls back to its default and a
    // write builds the file afresh.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = AnsiCodec::toUnicode(file.readAll());
    // Once CRLF is turned into LF, one split serves both line ends; the empty string that a final
    // line end leaves is dropped next.
    text.replace(LineEnd, QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[Name]" line, or a null string for any other line.
QString sectionOf(const QString &line)
{
    const QString text = trimmed(line);
    // The brackets are tested after trimming and the name inside is trimmed again, so "  [ Main ]
    // " yields "Main".
    if (text.size() >= 2 && text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        return trimmed(QStringView(text).mid(1, text.size() - 2));
    return {};
}

bool isSection(const QString &line)
{
    return !sectionOf(line).isNull();
}

bool keyMatches(const QString &line, const QString &key, QString *value = nullptr)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // No '=' (-1) or '=' as the first character (0) leaves no key, so such a line never matches.
    if (equals <= 0)
        return false;
    if (trimmed(QStringView(line).left(equals)).compare(trimmed(key), Qt::CaseInsensitive) != 0)
        return false;
    if (value) {
        QString text = trimmed(QStringView(line).mid(equals + 1));
        // One pair of matching outer quotes is removed, so 'abc' reads as abc, while a value
        // quoted on one side only keeps its quote.
        if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''))
            && text.back() == text.front())
            text = text.mid(1, text.size() - 2);
        *value = text;
    }
    return true;
}

// Index of the line "[section]" or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines[i]);
        if (!name.isNull() && name.compare(trimmed(section), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Holds an exclusive lock on the folder of the ini file while the file is replaced.
class FolderLock
{
public:
    // The folder is locked rather than the file because QSaveFile's commit puts a new file in
    // place of the old one, so a lock on the old file would not be seen by the next writer.
    // Closing the descriptor in the destructor drops the lock.
    explicit FolderLock(const QString &folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

} // namespace

QString IniText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses the shortest form with fifteen significant digits: 0.1 gives "0.1" and 1e20 gives
        // "1e+20".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QString IniFile::read(const QString &section, const QString &key, const QVariant &defaultValue) const
{
    const QStringList lines = readLines(m_path);
    const qsizetype start = findSection(lines, section);
    if (start >= 0) {
        // The scan stops at the next header, so a key of a later section is never taken for this
        // one; the first matching line wins.
        for (qsizetype i = start + 1; i < lines.size() && !isSection(lines[i]); ++i) {
            QString value;
            if (keyMatches(lines[i], key, &value))
                return value;
        }
    }
    return IniText(defaultValue);
}

void IniFile::write(const QString &section, const QString &key, const QVariant &value) const
{
    FolderLock lock(QFileInfo(m_path).absolutePath());

    QStringList lines = readLines(m_path);
    const qsizetype start = findSection(lines, section);
    if (start < 0) {
        // A new section is set off by a blank line unless the file is empty or already ends with
        // one: ["[A]", "x=1"] plus B.k=2 becomes ["[A]", "x=1", "", "[B]", "k=2"].
        if (!lines.isEmpty() && !trimmed(lines.last()).isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + trimmed(section) + QLatin1Char(']'));
        lines.append(trimmed(key) + QLatin1Char('=') + IniText(value));
    } else {
        qsizetype end = start + 1;
        while (end < lines.size() && !isSection(lines[end]))
            ++end;
        qsizetype found = -1;
        for (qsizetype i = start + 1; i < end && found < 0; ++i) {
            if (keyMatches(lines[i], key))
                found = i;
        }
        if (found >= 0) {
            // Keep the key as the file spells it.
            const QString &line = lines[found];
            lines[found] = trimmed(QStringView(line).left(line.indexOf(QLatin1Char('=')))) + QLatin1Char('=')
                + IniText(value);
        } else {
            // Backing over trailing blank lines puts the new key after the section's last nonblank
            // line and keeps the blank before the next header: ["[A]", "x=1", "", "[B]"] with
            // A.y=2 inserts at index 2.
            qsizetype insertAt = end;
            while (insertAt > start + 1 && trimmed(lines[insertAt - 1]).isEmpty())
                --insertAt;
            lines.insert(insertAt, trimmed(key) + QLatin1Char('=') + IniText(value));
        }
    }

    QSaveFile file(m_path);
    const QByteArray bytes = AnsiCodec::fromUnicode(lines.join(LineEnd) + LineEnd);
    // The path gets the new bytes only when commit succeeds; any failing step throws AppError
    // carrying QSaveFile's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot write the ini file %1: %2").arg(m_path, file.errorString()));
}

QVariant ReadIniValue(const QString &section, const QString &key, const QVariant &defaultValue)
{
    return IniFile(IniFileName()).read(section, key, defaultValue);
}

void WriteIniValue(const QString &section, const QString &key, const QVariant &value)
{
    IniFile(IniFileName()).write(section, key, value);
}
