#pragma once

#include <QString>
#include <QStringList>

class DayLaboratory;
class Workstation;

// The administrator switches the server's daily backup on in the server's options window (its
// tray menu), into the server's BackUp folder, before the server starts for the day. With
// shots, the window is saved for the guide in that desk's language.
void SwitchOnBackups(const DayLaboratory &lab, const Workstation *shots = nullptr);

// Every row of every table of the database (the tables that sqlite_master names, by name): a
// "# name" line per table, then its rows sorted, their columns joined with "|".
QString TablesSnapshot(const QString &databasePath);

// The rows only in before ("- table: row") and only in after ("+ table: row"), a row stored n
// times counting n times; sorted so that the two lines of a changed row stand together.
QStringList SnapshotDifferences(const QString &before, const QString &after);

// The day's end as the laboratory lives it: the server stops for the night and its start the
// next morning makes the day's backup set; then the database is found damaged, the restore
// window of the server's tray menu restores the last set, and the server starts again. Throws
// std::runtime_error when a step fails or when any row of any table differs from the day's end.
// With shots, the restore window is saved for the guide in that desk's language.
void BackUpAndRestoreTheDay(DayLaboratory &lab, const Workstation *shots = nullptr);
