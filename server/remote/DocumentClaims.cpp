/*
 * Finds which stored document names the database's rows hold, and bounds the uploads that no row
 * names yet. NameColumns reads every user table's columns that can hold a 32-character name from
 * the schema; NamedDocuments and IsDocumentNamed search those columns ignoring case, and the sweep
 * removes old files of the stored-name form that the named set lacks. DocumentUploads is one
 * mutex-guarded ledger per user: admit prunes and counts the user's entries before adding one, and
 * the returned Admission either marks it stored or, when destroyed first, removes it through end.
 */
#include "server/remote/DocumentClaims.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/CallerText.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

// Doubles any embedded quote, so a"b becomes "a""b", keeping the name one identifier in the
// statements built from it.
QString Quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A column whose declared type can hold a stored name of 32 characters.
bool CanHoldName(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    // An empty declared type or a TEXT/CLOB type has no length, so it can hold any name.
    if (type.isEmpty() || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB")))
        return true;
    // INTEGER, REAL, BLOB and any other type without CHAR cannot.
    if (!type.contains(QLatin1String("CHAR")))
        return false;
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch match = length.match(type);
    // The first parenthesised number is the length: VARCHAR(20) is skipped, while VARCHAR(40) and
    // a CHAR with no length are kept.
    return !match.hasMatch() || match.captured(1).toInt() >= 32;
}

struct Column {
    QString table;
    QString name;
};

QList<Column> NameColumns(db::Connection &connection)
{
    // The schema is read on each call, so a table added later is searched too.
    QList<Column> columns;
    // Settings rows name no document: every user may add some (the setup data's missing rows),
    // and a name kept there would lift that user's bound on uploads that no row names.
    db::Statement statement(
        connection,
        QStringLiteral("SELECT t.name, c.name, c.type FROM sqlite_schema AS t, pragma_table_info(t.name) AS c "
                       "WHERE t.type = 'table' AND substr(t.name, 1, 7) <> 'sqlite_' AND t.name <> 'Settings' "
                       "COLLATE NOCASE ORDER BY t.name, c.cid"));
    while (statement.next()) {
        if (CanHoldName(statement.toText(2)))
            columns.append({statement.toText(0), statement.toText(1)});
    }
    return columns;
}

} // namespace

QString NewDocumentFileName()
{
    QByteArray bytes = QUuid::createUuid().toRfc4122();
    // The GUID record keeps its first three groups with the low byte first.
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    // The 16 bytes give 32 upper-case hexadecimal digits, the only form IsDocumentFileName
    // accepts.
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool IsDocumentFileName(const QString &name)
{
    if (name.size() != 32)
        return false;
    // Lower-case digits are refused, so the searches below compare names in upper case.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

QString DocumentTable(db::Connection &connection, const QString &text)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A text that is not one plain identifier never reaches the lookup, so a sub-query or join
    // gets an empty name and the refusal; the lookup ignores case and returns the schema's
    // spelling.
    const QString name = identifier.match(text).hasMatch()
                             ? connection
                                   .scalar(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                                          "name = ?1 COLLATE NOCASE AND substr(name, 1, 7) <> 'sqlite_'"),
                                           {text})
                                   .toString()
                             : QString();
    if (name.isEmpty())
        throw AppError(InBothLanguages(QStringLiteral("\"%1\" is not the name of a table."),
                                       QStringLiteral("\"%1\" ليس اسم جدول."))
                           .arg(CallerText(text)));
    return Quoted(name);
}

QSet<QString> NamedDocuments(db::Connection &connection)
{
    QSet<QString> names;
    for (const Column &column : NameColumns(connection)) {
        // upper() and the length test let a name stored in lower case count as named; each column
        // costs one scan of its table.
        db::Statement values(connection, QStringLiteral("SELECT DISTINCT upper(%1) FROM %2 WHERE length(%1) = 32")
                                             .arg(Quoted(column.name), Quoted(column.table)));
        while (values.next()) {
            const QString name = values.toText(0);
            if (IsDocumentFileName(name))
                names.insert(name);
        }
    }
    return names;
}

bool IsDocumentNamed(db::Connection &connection, const QString &name)
{
    for (const Column &column : NameColumns(connection)) {
        const QVariant found = connection.scalar(
            QStringLiteral("SELECT 1 FROM %2 WHERE upper(%1) = ?1 LIMIT 1").arg(Quoted(column.name), Quoted(column.table)),
            {name.toUpper()});
        if (found.isValid())
            return true;
    }
    return false;
}

void SweepUnnamedDocuments(const QString &folder, const QSet<QString> &named, const QDateTime &olderThan)
{
    // An empty path would make QDir list the working directory.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // A file is removed only when it has a stored name's form, is no link, is missing from the set
    // and was last modified before the cut-off.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        if (IsDocumentFileName(file.fileName()) && !named.contains(file.fileName())
            && file.lastModified() < olderThan)
            QFile::remove(file.absoluteFilePath());
    }
}

DocumentUploads &DocumentUploads::instance()
{
    // One ledger for the process, shared by every session; its initialisation runs once even under
    // several threads.
    static DocumentUploads uploads;
    return uploads;
}

DocumentUploads::Admission::Admission(DocumentUploads &uploads, int user, QString name)
    : m_uploads(&uploads), m_user(user), m_name(std::move(name))
{
}

// Taking the pointer leaves the moved-from admission inert, so only one end runs per upload.
DocumentUploads::Admission::Admission(Admission &&other) noexcept
    : m_uploads(std::exchange(other.m_uploads, nullptr)), m_user(other.m_user), m_name(std::move(other.m_name))
{
}

DocumentUploads::Admission::~Admission()
{
    // Still set only when stored never ran: end erases the entry, giving its room back.
    if (m_uploads)
        m_uploads->end(m_user, m_name, false);
}

void DocumentUploads::Admission::stored()
{
    // Clearing the pointer first keeps the destructor from ending the upload again.
    if (DocumentUploads *uploads = std::exchange(m_uploads, nullptr))
        uploads->end(m_user, m_name, true);
}

DocumentUploads::Admission DocumentUploads::admit(int user, const QString &name, qint64 bytes, const QString &folder,
                                                  const QSet<QString> &named)
{
    const std::lock_guard lock(m_mutex);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime dayAgo = now.addSecs(-std::chrono::seconds(UnclaimedLife).count());
    QList<Upload> &uploads = m_uploads[user];
    // An entry still being written always stays; a stored one leaves once a day old, named by a
    // row, or gone from the folder.
    uploads.removeIf([&](const Upload &upload) {
        return !upload.writing
               && (upload.at < dayAgo || named.contains(upload.name)
                   || !QFileInfo::exists(QDir(folder).filePath(upload.name)));
    });
    qint64 unclaimed = 0;
    for (const Upload &upload : std::as_const(uploads))
        unclaimed += upload.bytes;
    // With 64 entries kept the next upload is refused; with 200 MiB unclaimed a 60 MiB upload is
    // refused, as 260 MiB exceeds 256 MiB.
    if (uploads.size() >= MaxUnclaimedFiles || unclaimed + bytes > MaxUnclaimedBytes)
        throw AppError(
            InBothLanguages(QStringLiteral("%1 documents of %2 bytes that you uploaded today are named by no "
                                           "row yet; no more are taken until rows name them (at most %3 "
                                           "documents or %4 bytes)."),
                            QStringLiteral("لم يسمِّ أي سجل بعد %1 مستندات من %2 بايت رفعتها اليوم؛ ولا يُقبل "
                                           "المزيد حتى تسميها السجلات (%3 مستندات أو %4 بايت على الأكثر)."))
                .arg(uploads.size())
                .arg(unclaimed)
                .arg(MaxUnclaimedFiles)
                .arg(MaxUnclaimedBytes));
    // Added under the same lock as the count, so two admissions at once cannot both take the last
    // room.
    uploads.append({name, bytes, now});
    return Admission(*this, user, name);
}

void DocumentUploads::end(int user, const QString &name, bool stored)
{
    const std::lock_guard lock(m_mutex);
    QList<Upload> &uploads = m_uploads[user];
    const auto upload =
        std::find_if(uploads.begin(), uploads.end(), [&](const Upload &each) { return each.name == name; });
    // An entry already pruned is left alone.
    if (upload == uploads.end())
        return;
    if (stored)
        upload->writing = false;
    else
        uploads.erase(upload);
}
