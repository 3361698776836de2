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
// names: each upload is bounded, and so are one user's uploads that no row names yet. An upload
// counts from its admission on, while its file is being written, so that uploads at once cannot
// pass the bound together. Safe from any thread.
class DocumentUploads
{
public:
    static constexpr int MaxUnclaimedFiles = 64;
    static constexpr qint64 MaxUnclaimedBytes = 256 * 1024 * 1024;
    static constexpr std::chrono::hours UnclaimedLife{24};

    // An admitted upload's place in its user's bound: it keeps counting once stored, and is
    // given back when the admission ends without it.
    class Admission
    {
    public:
        Admission(Admission &&other) noexcept;
        Admission &operator=(Admission &&) = delete;
        Admission(const Admission &) = delete;
        Admission &operator=(const Admission &) = delete;
        ~Admission();

        // The file is written whole: from now on it counts while it exists and no row names it.
        void stored();

    private:
        friend class DocumentUploads;
        Admission(DocumentUploads &uploads, int user, QString name);

        DocumentUploads *m_uploads;
        int m_user;
        QString m_name;
    };

    static DocumentUploads &instance();

    // Counts the upload of the name and size in the user's bound, or throws the refusal when the
    // user's uploads of the last day that are being written, or still exist in the folder with
    // no row naming them, leave no room for it.
    Admission admit(int user, const QString &name, qint64 bytes, const QString &folder, const QSet<QString> &named);

private:
    struct Upload {
        QString name;
        qint64 bytes = 0;
        QDateTime at;
        // Admitted and not yet stored: its file may not exist yet.
        bool writing = true;
    };
    void end(int user, const QString &name, bool stored);

    std::mutex m_mutex;
    QHash<int, QList<Upload>> m_uploads;
};
