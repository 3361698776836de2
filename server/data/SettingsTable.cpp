/*
 * Backs the shared settings routines with the Settings table of the server's database. findValue
 * reads the value of the one row keyed by id, user and department, and writeRow inserts or updates
 * that row in a single upsert.
 */
#include "server/data/SettingsTable.h"

#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"

std::optional<QVariant> SettingsTable::findValue(int id, int user, int department)
{
    db::Statement statement = m_connection.connection()->prepare(
        QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?1 AND User_ID = ?2 AND Dept_ID = ?3"));
    statement.bind({id, user, department});
    if (!statement.next())
        return std::nullopt;
    return statement.value(0);
}

// On conflict the value is always replaced, but the name is replaced only when the stored one is
// NULL or empty, so a row keeps a name it has.
void SettingsTable::writeRow(int id, const QString &name, const QString &value, int department, int user)
{
    // One statement, so two programs creating the same row at once cannot collide.
    m_connection.connection()->execute(
        QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
                       "VALUES (?1, ?2, ?3, ?4, ?5) "
                       "ON CONFLICT (Setting_id, Dept_ID, User_ID) DO UPDATE SET "
                       "Setting_name = CASE WHEN ifnull(Setting_name, '') = '' THEN excluded.Setting_name "
                       "ELSE Setting_name END, Setting_value = excluded.Setting_value"),
        {id, name, value, department, user});
}
