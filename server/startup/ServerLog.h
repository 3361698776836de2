#pragma once

#include <QString>

// A line of the server's own about its run: stamped with the date and time, written to the
// log file beside the program and to standard error, so that a server started from a shell
// or a service manager says why it stopped. Safe from any thread.
void ServerLogLine(const QString &text);
