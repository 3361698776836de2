#pragma once

struct sqlite3;

// Registers the scalar functions that report and list SQL call on integer dates and times:
// DayName, DateDayName, DateDayNo, IntToDateStr, sp_IntToTimeStr and sp_MinIndexToTimeStr.
// They are deterministic and free of side effects. Throws AppError when SQLite refuses one.
void registerLabFunctions(sqlite3 *db);
