/*
 * Sets up the day's laboratory for a test. It opens the server's database, runs laboratory.sql
 * into it and, when staffing is Seeded, inserts the groups, the members and each member's screen
 * rows. It closes that connection, switches backups on and starts the server. stored and
 * storedRows open a new connection on the same database path for each call, so they read what the
 * running server has written. ScreenRights builds a member's screen rows from the registered
 * screen list.
 */
#include "tests/day/Laboratory.h"

#include "client/app/ScreenTable.h"
#include "client/core/admin/AccountRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/security/PasswordHash.h"
#include "tests/day/DayBackup.h"
#include "tests/day/DayStaff.h"
#include "tests/server/support/QuickPasswordHashes.h"

#include <QFile>

#include <stdexcept>

namespace {

// The whole file is read as UTF-8 and run as one script; a file that cannot be opened throws with
// its path instead of seeding nothing.
void runScript(db::Connection &database, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("the laboratory's data is missing: " + path.toStdString());
    database.executeScript(QString::fromUtf8(file.readAll()));
}

// A row per registered screen, numbered in the order the user editor lists and stores them.
void addScreenRights(db::Connection &database, const StaffMember &member)
{
    // Pre-incremented, so the first screen gets Sec_ID 1, the second 2, and so on.
    int secId = 0;
    for (const TzSecUsersFormPreviliges &screen : DayStaff::ScreenRights(DayStaff::GroupOf(member).screens))
        database.execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) "
                                        "VALUES (?1, ?2, ?3, ?4)"),
                         {member.userId, ++secId, screen.ScreenKey, ScreenRightsToFeatures(screen)});
}

void addStaff(db::Connection &database)
{
    // Groups are secUsers rows with Parent_id 0, no password and Features 0; members point to
    // their group through Parent_id.
    for (const StaffGroup &group : DayStaff::Groups())
        database.execute(QStringLiteral(
                             "INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (?1, 0, ?2, 0)"),
                         {group.groupId, QString::fromUtf8(group.name)});
    const QuickPasswordHashes quick;
    // Every member shares DayStaff::Password, so it is hashed once and the same hash is stored for
    // all of them.
    const QString hash = HashPassword(DayStaff::Password);
    for (const StaffMember &member : DayStaff::Members())
        database.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                        "VALUES (?1, ?2, ?3, ?4, 0)"),
                         {member.userId, member.groupId, QString::fromUtf8(member.name), hash});
    // Screen rows are written only after every account row exists.
    for (const StaffMember &member : DayStaff::Members())
        addScreenRights(database, member);
}

} // namespace

QList<TzSecUsersFormPreviliges> DayStaff::ScreenRights(const QStringList &roleScreens)
{
    // Screens are registered before ScreenList is read, so the list holds them all.
    RegisterAllScreens();
    QList<TzSecUsersFormPreviliges> rights;
    AddUnlistedScreens(rights, ScreenList());
    // Each screen gets a row, and all four rights follow one flag. For a role listing two screens,
    // those two rows get every right and every other row gets none.
    for (TzSecUsersFormPreviliges &screen : rights) {
        const bool granted = roleScreens.contains(screen.ScreenKey);
        screen.CanOperate = screen.CanAdd = screen.CanEdit = screen.CanDel = granted;
    }
    return rights;
}

DayLaboratory::DayLaboratory(Staffing staffing)
{
    {
        // The seeding connection lives in this inner scope, so it is closed before backups are
        // switched on and the server starts.
        db::Connection database(databasePath());
        runScript(database, QStringLiteral(DRAVENOR_DAY_DATA "/laboratory.sql"));
        if (staffing == Staffing::Seeded)
            addStaff(database);
    }
    SwitchOnBackups(*this);
    // A server that fails to start throws with its error output, so a test never runs against a
    // dead server.
    if (!m_server.start())
        throw std::runtime_error("the server did not start: " + m_server.errorOutput().toStdString());
}

DayLaboratory::~DayLaboratory()
{
    m_server.stop();
}

QVariant DayLaboratory::stored(const QString &sql, const QVariantList &values) const
{
    // A connection opened for this one query; the result is whatever scalar returns for the first
    // row.
    return db::Connection(databasePath()).scalar(sql, values);
}

QStringList DayLaboratory::storedRows(const QString &sql, const QVariantList &values) const
{
    db::Connection database(databasePath());
    db::Statement query(database, sql);
    // Placeholders are 1-based: values[0] binds ?1, values[1] binds ?2.
    for (int i = 0; i < values.size(); ++i)
        query.bind(i + 1, values.at(i));
    QStringList rows;
    while (query.next()) {
        QStringList columns;
        for (int column = 0; column < query.columnCount(); ++column)
            columns << query.value(column).toString();
        // A row holding "Reem" and 0 becomes "Reem | 0".
        rows << columns.join(QStringLiteral(" | "));
    }
    return rows;
}
