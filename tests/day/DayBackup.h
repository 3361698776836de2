#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DayLaboratory;
class QWidget;
class ServerProcess;
class Workstation;

// Where the server's own windows run in a test, as on the server's machine: the server program's
// path without ".ini" (its ini file names the database, its backup key file sits beside it) and
// the database the server serves. The server is stopped while its windows run here.
struct ServerSite {
    QString program;
    QString databasePath;
};
ServerSite SiteOf(const ServerProcess &server, const QString &databasePath);
ServerSite SiteOf(const DayLaboratory &lab);

// The administrator switches the server's daily backup on in the server's options window (its
// tray menu), into the folder, keeping a year of monthly files; shoot may save the window.
void SwitchOnBackups(const ServerSite &site, const QString &folder,
                     const std::function<void(QWidget *window)> &shoot = {});
// The same into the laboratory's BackUp folder, before the server starts for the day. With
// shots, the window is saved for the guide in that desk's language.
void SwitchOnBackups(const DayLaboratory &lab, const Workstation *shots = nullptr);

// In the restore window of the server's tray menu, lists the current month's sets of the folder
// (the one the window opens with when empty), chooses the last set and presses Ok, answering Yes
// to every question; shoot may save the window before Ok. Answers the texts of the boxes shown.
// Throws std::runtime_error when nothing was listed or the restore did not end the server.
QStringList RestoreTheMonthsLastSet(const ServerSite &site, const QString &folder,
                                    const std::function<void(QWidget *window)> &shoot = {});
// Saves the restore window of the server at the site in one language, the current month's sets
// of the folder listed and the last one chosen, as the day's picture of that name.
void ShootTheRestoreWindow(const ServerSite &site, const QString &folder, bool arabic, const QString &name);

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
