#pragma once

class QCoreApplication;

// The server's run from start to end, once the program paths are set: reads the ports, starts both transports, opens the
// database and serves until SIGTERM or SIGINT, then stops cleanly. Answers the exit code:
// 0 after a clean stop, 1 when start-up failed (the log says why).
int RunServer(QCoreApplication &app);
