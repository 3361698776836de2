#include "server/startup/LogRoom.h"

#include "foundation/utils/Log.h"
#include "platform/core/DiskSpace.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/providers/SpillBudget.h"

#include <QFileInfo>

LogOutOfDatabaseReserve::LogOutOfDatabaseReserve(Tx11AdoConnection &connection)
{
    // The database's file is read at every line: a restore or the set-up may open another.
    SetLogRoomCheck([&connection](int file, qint64 bytes) {
        const QString database = connection.factory().path();
        return database.isEmpty() || !LiesOnDiskOf(file, QFileInfo(database).absolutePath())
               || FreeDiskBytes(file) - bytes >= SpillBudget::server().bounds().databaseReserveBytes;
    });
}

LogOutOfDatabaseReserve::~LogOutOfDatabaseReserve()
{
    SetLogRoomCheck({});
}
