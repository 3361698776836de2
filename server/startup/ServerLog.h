#pragma once

#include <QString>

#include <functional>

// A line of the server's own about its run: stamped with the date and time, written to the
// log file beside the program and to standard error, so that a server started from a shell
// or a service manager says why it stopped. Safe from any thread.
void ServerLogLine(const QString &text);

// Runs one step of the server's own work. A failure of the step is logged ("<what> failed: ...")
// and goes no further: what follows it is the caller's to decide.
void RunLoggedStep(const char *what, const std::function<void()> &step);
