#pragma once

class StartUpWindows;
class TDM;

// Opens the database that the ini file's section "Connection" names: "Host" "local" and
// "Data source" the database file (a relative path is taken from the program's folder), after
// its version record has been brought up to date. The file is never created here. When no
// database is set up ("Host" is "***") the set-up window opens at once; when the database
// cannot be opened, or is no database of this system, the error is logged and shown and then
// the set-up window opens; when its disk lacks the room to bring it up to date, that is shown
// and nothing opens (DatabaseRoomError). Answers true when dm.Conn is open for the run.
bool ConnectDatabase(TDM &dm, StartUpWindows &windows);
