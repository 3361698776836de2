#pragma once

class TDM;

// Opens the database that the ini file's section "Connection" names: "Host" "local" and
// "Data source" the database file (a relative path is taken from the program's folder). The
// file is never created here. Answers false, after a log line saying why, when no database is
// set up ("Host" is "***"), the file is missing or cannot be opened, or it is no database of
// this system.
bool ConnectDatabase(TDM &dm);
