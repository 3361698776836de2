#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <mutex>

namespace db {
class Connection;
}

// Which stored documents the rows of the database name, and what may be stored that no row
// names yet. A stored file belongs to the rows that name it, in whatever table and column
// (Settings rows excepted, which name no document): it
// is deleted only when none names it any longer, and one that no row named for a day (an
// upload never used, a row deleted past the document methods) is swept away.

// 32 upper-case hexadecimal digits: a new GUID's bytes in the order the GUID record keeps them.
QString NewDocumentFileName();
// Whether the text is a stored document name (32 characters 0-9/A-F).
bool IsDocumentFileName(const QString &name);

// The table named by the text, as the schema spells it, quoted for a statement; throws unless
// the text is the name of a table and nothing else (no sub-query, no join).
QString DocumentTable(db::Connection &connection, const QString &text);

// Every stored name that a row holds in a column that can hold one.
QSet<QString> NamedDocuments(db::Connection &connection);
// Whether a row of any table holds the stored name.
bool IsDocumentNamed(db::Connection &connection, const QString &name);

// Removes the stored files of the folder that are older than the time and no row names.
void SweepUnnamedDocuments(const QString &folder, const QSet<QString> &named, const QDateTime &olderThan);

// The uploads of the last day, per user, so that no user fills the disk with files that no row
// names: each upload is bounded, and so are one user's uploads that no row names yet. Safe from
// any thread.
class DocumentUploads
{
public:
    static constexpr int MaxUnclaimedFiles = 64;
    static constexpr qint64 MaxUnclaimedBytes = 256 * 1024 * 1024;
    static constexpr std::chrono::hours UnclaimedLife{24};

    static DocumentUploads &instance();

    // Throws the refusal when the user's uploads of the last day that still exist in the
    // folder and no row names leave no room for one more of the size.
    void admit(int user, qint64 bytes, const QString &folder, const QSet<QString> &named);
    void record(int user, const QString &name, qint64 bytes);

private:
    struct Upload {
        QString name;
        qint64 bytes = 0;
        QDateTime at;
    };
    std::mutex m_mutex;
    QHash<int, QList<Upload>> m_uploads;
};
