/*
 * Derives the program's folder, reports folder, ini path, name and log path from one program file
 * and keeps them under a read-write lock. Each getter copies the whole set under a read lock. If
 * nothing has set the paths yet, a getter first runs InitProgramPaths with the running executable.
 */
#include "foundation/utils/ProgramPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QReadWriteLock>

namespace {

struct Paths {
    QString folder;
    QString reports;
    QString ini;
    QString name;
    QString log;
};

QReadWriteLock lock;
Paths paths;
bool initialised = false;

// For "/usr/local/bin/calc" this gives "/usr/local/bin/", "/usr/local/bin/Reports/", "calc",
// "/usr/local/bin/calc.ini" and "/usr/local/bin/calc.LOG".
Paths derive(const QString &programFile)
{
    const QFileInfo info(programFile);
    Paths result;
    result.folder = info.absolutePath() + QLatin1Char('/');
    result.reports = result.folder + QStringLiteral("Reports/");
    result.name = info.completeBaseName();
    const QString base = result.folder + result.name;
    result.ini = base + QStringLiteral(".ini");
    result.log = base + QStringLiteral(".LOG");
    return result;
}

Paths current()
{
    {
        QReadLocker reader(&lock);
        if (initialised)
            return paths;
    }
    // The read lock was released first because InitProgramPaths takes the write lock, which this
    // thread cannot get while it still holds a read lock.
    InitProgramPaths(QCoreApplication::applicationFilePath());
    QReadLocker reader(&lock);
    return paths;
}

} // namespace

void InitProgramPaths(const QString &programFile)
{
    QWriteLocker writer(&lock);
    paths = derive(programFile);
    initialised = true;
}

QString ProgramFolder() { return current().folder; }
QString ReportsFolder() { return current().reports; }
QString IniFileName() { return current().ini; }
QString ProgramName() { return current().name; }
QString LogFileName() { return current().log; }
