#pragma once

namespace db {
class Connection;
}

// Registers the scalar functions that report and list SQL call on integer dates and times:
// DayName, DateDayName, DateDayNo, IntToDateStr, sp_IntToTimeStr and sp_MinIndexToTimeStr.
// They are deterministic and free of side effects; fit to be a connection hook of the factory.
// Throws AppError when SQLite refuses one.
void registerLabFunctions(db::Connection &connection);
