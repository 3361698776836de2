#pragma once

#include <QString>

// The set-up of a server run without a display: what the set-up window does on a desktop,
// done from the command line on the embedded defaults.

// When no database is set up: creates Data/Lab.db beside the program with the first accounts
// (the administrator "Admin" in the group of administrators; the password is typed without
// echo at a terminal, or else the first line of standard input), names it in the ini file's
// section "Connection" and sets the default ports (DefaultPort) where none are set. Changes
// nothing when a database is set up already. Answers the exit code: 0 done, 1 failed (logged;
// an existing Data/Lab.db is never replaced).
int RunHeadlessSetUp();
