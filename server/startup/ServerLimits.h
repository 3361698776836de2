#pragma once

struct RemoteServerOptions;

// Reads the section "Limits" of the server's ini file into the options; a key that is missing
// or no positive integer keeps the built-in value:
//   "Connections"            connections served at once on each transport
//   "ConnectionsPerAddress"  of those, from one network address
//   "Sessions"               logged-in HTTP sessions
//   "AnonymousIdleTimeout"   ms a TCP connection may wait before login without a call
//   "SessionTimeout"         ms a logged-in session (TCP or HTTP) may wait without a call
//   "MessageTimeout"         ms a frame or request may take, plus a second for every 64 KiB
void ReadServerLimits(RemoteServerOptions &options);

// Reads the bounds of the disk space that the pages waiting for slow readers take
// (server/providers/SpillBudget.h) from the same section, in MiB, into the server's budget:
//   "PagesOnDiskMiB"          in all
//   "PagesOnDiskPerUserMiB"   for the calls of one user
//   "DatabaseDiskReserveMiB"  the free space of the database's disk that they never take, when
//                             the temporary folder lies on it, nor uploaded documents, when the
//                             documents' folder does
void ReadSpillLimits();

// Reads the bounds of time of a client statement and of a call's write turn from the same section:
//   "StatementTimeout"        ms a client statement may run (db::clientpolicy)
//   "WriteTurnTimeout"        ms a call that writes in a batch may hold the write turn
void ReadStatementLimits();
