/*
 * Looks at the calling statement's bounds through the Connection set as the function's user data.
 */
#include "platform/db/FunctionBound.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

namespace db {

FunctionBound::FunctionBound(sqlite3_context *context)
    : m_context(context), m_connection(static_cast<Connection *>(sqlite3_user_data(context)))
{
}

bool FunctionBound::look()
{
    // The countdown restarts on every look, whatever it finds.
    m_untilLook = UnitsBetweenLooks;
    if (!m_connection || !m_connection->stepMustStop())
        return false;
    sqlite3_result_error_code(m_context, SQLITE_INTERRUPT);
    return true;
}

} // namespace db
