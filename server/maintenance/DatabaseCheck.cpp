/*
 * Runs SQLite's integrity_check and condenses its answer into one line of findings, and runs that
 * check on the served file with a connection of its own. CheckServedDatabase opens the file
 * through the read-ahead VFS and fixes one read transaction. It calls DatabaseCheckFindings inside
 * that transaction, then logs the outcome and notes damage or soundness.
 */
#include "server/maintenance/DatabaseCheck.h"

#include "foundation/utils/Log.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/data/DatabaseDamage.h"
#include "server/maintenance/ReadAheadVfs.h"
#include "server/schema/LabFunctions.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>

#include <optional>

namespace {

constexpr int MostFindings = 5;

} // namespace

QString DatabaseCheckFindings(db::Connection &reader)
{
    QStringList findings;
    try {
        db::Statement statement = reader.prepare(QStringLiteral("PRAGMA integrity_check(%1)").arg(MostFindings));
        while (statement.next() && findings.size() < MostFindings) {
            for (const QString &line : statement.toText(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!line.startsWith(QLatin1String("*** in database ")))
                    findings.append(line.trimmed());
        }
    } catch (const db::DbError &error) {
        findings.append(error.message());
    }
    // A sound database answers one row, "ok". Anything else, a caught error's message included,
    // becomes the findings.
    if (findings == QStringList{QStringLiteral("ok")})
        return {};
    return findings.join(QStringLiteral("; "));
}

std::optional<bool> CheckServedDatabase(const QString &path, const QDateTime &now)
{
    QElapsedTimer timer;
    timer.start();
    QString findings;
    try {
        db::Connection reader(path, {.vfs = ReadAheadVfsName()});
        registerLabFunctions(reader);
        // The read transaction starts with the first read and holds until the connection ends.
        reader.execute(QStringLiteral("BEGIN"));
        // BEGIN alone reads nothing; this first read takes the snapshot that DatabaseCheckFindings
        // then checks.
        reader.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        findings = DatabaseCheckFindings(reader);
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("The daily check of the database %1 could not run: %2; it runs again at the next "
                                    "check.")
                         .arg(path, QString::fromUtf8(error.what())));
        // Nothing is noted here, so the caller can tell a check that could not run from one that
        // failed.
        return std::nullopt;
    }
    if (!findings.isEmpty()) {
        WriteLogLine(QStringLiteral("The daily check of the database %1 took %2 ms. The database fails its check: %3. "
                                    "Restore the last backup set as the user's guide says (\"Restoring after the "
                                    "database is damaged\").")
                         .arg(path)
                         .arg(timer.elapsed())
                         .arg(findings));
        NoteDatabaseDamage(findings, now);
        return false;
    }
    WriteLogLine(QStringLiteral("The daily check of the database %1 passed in %2 ms.").arg(path).arg(timer.elapsed()));
    NoteDatabaseSound(now.date());
    return true;
}
