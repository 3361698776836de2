/*
 * Builds a real database in a temporary folder for backup tests: program paths are rooted in the
 * folder, the whole schema plus the Probe table is created, the backup folder is made, and the
 * server connection opens with registerLabFunctions added as a connection hook beforehand. change
 * makes edits that differ from step to step. contents and contentsOf turn every table into sorted
 * text, so two databases compare equal only when their rows match. setOptions writes the four
 * backup option rows through the connection.
 */
#include "tests/server/maintenance/BackupFixture.h"

#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Statement.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/LabFunctions.h"

#include <QDir>

namespace {

void addProbeTable(db::Connection &connection)
{
    // Name uses the ARABIC_CI_AI collation and is indexed, so that index is ordered by that
    // collation; Data receives the random blobs written by change.
    connection.executeScript(QStringLiteral(
        "CREATE TABLE Probe (Id INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE ARABIC_CI_AI, Data BLOB);"
        "CREATE INDEX ProbeName ON Probe (Name);"));
}

} // namespace

BackupFixture::BackupFixture()
{
    // Program paths are rooted in the temporary folder before the database exists, so anything
    // placed beside the program file (such as the backup key the header mentions) lands inside the
    // fixture's folder.
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    createDatabase(databasePath(), addProbeTable);
    QDir().mkpath(backupPath());
    conn.factory().addConnectionHook(registerLabFunctions);
    conn.Open(databasePath());
}

void BackupFixture::setOptions(bool doBackup, const QString &path, int count, int lastDate)
{
    // Setting ids run 3 DoBackup, 4 BackupPath, 5 BackupLastDate, 6 BackupCount, so the last two
    // differ from the parameter order.
    conn.SaveSetting(3, QStringLiteral("DoBackup"), doBackup);
    conn.SaveSetting(4, QStringLiteral("BackupPath"), path);
    conn.SaveSetting(5, QStringLiteral("BackupLastDate"), lastDate);
    conn.SaveSetting(6, QStringLiteral("BackupCount"), count);
}

void BackupFixture::change(int step)
{
    auto connection = conn.connection();
    connection->execute(QStringLiteral("BEGIN"));
    // One transaction adds 40 rows of 1500 random bytes; for step 3 it then updates ids with Id %
    // 7 == 3 and deletes ids with Id % 11 == 3, so each step touches other rows.
    for (int row = 0; row < 40; ++row)
        connection->execute(QStringLiteral("INSERT INTO Probe (Name, Data) VALUES (?1, randomblob(1500))"),
                            {QStringLiteral("صنف %1-%2").arg(step).arg(row)});
    connection->execute(QStringLiteral("UPDATE Probe SET Name = Name || ' م' WHERE Id % 7 = ?1"), {step % 7});
    connection->execute(QStringLiteral("DELETE FROM Probe WHERE Id % 11 = ?1"), {step % 11});
    connection->execute(QStringLiteral("COMMIT"));
}

QString BackupFixture::contents()
{
    return contentsOf(*conn.connection());
}

QString BackupFixture::contentsOf(db::Connection &connection)
{
    QStringList tables;
    db::Statement names = connection.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    while (names.next())
        tables.append(names.toText(0));
    QString text;
    for (const QString &table : tables) {
        text += QStringLiteral("# %1\n").arg(table);
        // Brackets quote the table name taken from sqlite_master.
        db::Statement rows = connection.prepare(QStringLiteral("SELECT * FROM [%1]").arg(table));
        QStringList lines;
        while (rows.next()) {
            QString line;
            for (int column = 0; column < rows.columnCount(); ++column) {
                const QVariant value = rows.value(column);
                // Blobs become hex so they compare byte for byte; every value, the last included,
                // ends with '|'.
                line += value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                : value.toString();
                line += QLatin1Char('|');
            }
            lines.append(line);
        }
        // SELECT * has no ORDER BY, so lines are sorted as text to make the result independent of
        // storage order; "10|..." sorts before "2|...".
        lines.sort();
        text += lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return text;
}

// Creates a separate database at the given name inside that folder with the same schema and Probe
// table, and returns its path.
QString MakeOtherDatabase(const TempFolder &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    createDatabase(path, addProbeTable);
    return path;
}
