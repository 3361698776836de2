#pragma once

class QCoreApplication;
class StartUpWindows;

// The server's run from start to end, once the program paths are set: makes the data module,
// the container, the schedule and the main window, reads the ports (the port dialog asks for
// missing ones), opens both transports (a port that cannot be opened ends the run here, before
// the database), connects to the database (the set-up window when there is none; without a
// database the run ends), runs the schedule's tasks once and serves until the main window is
// shut down or SIGTERM or SIGINT arrive; then it stops cleanly. Answers the exit code: 0 after a
// clean stop, 1 when start-up ended the run (the log says why).
int RunServer(QCoreApplication &app, StartUpWindows &windows);

// A request to end the run: once made, start-up goes on to its end without serving, and every
// start-up window answers as cancelled without showing.
void RequestServerEnd();
bool IsServerEnding();
