#pragma once

#include <QString>

// Paths derived from the running program file, set once at start. Folders end with "/".
// On Linux the program file has no extension, so ".ini" and ".LOG" are appended to it.
void InitProgramPaths(const QString &programFile);

// Initialises from QCoreApplication::applicationFilePath() on first use when
// InitProgramPaths was not called.
QString ProgramFolder();
QString ReportsFolder();
QString IniFileName();
QString ProgramName();
QString LogFileName();
