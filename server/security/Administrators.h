#pragma once

namespace db {
class Connection;
}

// The accounts that can edit permissions and log in: users (Parent_id above 0) with the
// edit-permissions right (Features bit 4) and a stored password hash. A change of accounts may
// never take their number from some to none, whoever sends it.
int CountAdministrators(db::Connection &connection);

// Throws AppError when a change took the number of administrators from before to none.
void KeepAnAdministrator(int before, int after);
