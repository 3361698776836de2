#include "server/startup/TDM.h"

#include "platform/db/DbError.h"
#include "server/providers/SpillBudget.h"
#include "server/schema/LabFunctions.h"
#include "server/schema/TriggerTexts.h"
#include "server/startup/ServerLog.h"

TDM::TDM()
{
    db::SetTriggerTextTwins(TriggerTextTwins());
    Conn.factory().addConnectionHook(registerLabFunctions);
    Conn.factory().checkpointInBackground();
    // Each write finds the reserve of the database's disk free of slow readers' pages: the
    // moment before it writes is when its room is needed, whatever took the disk's space meanwhile.
    Conn.factory().beforeEveryWrite([] {
        if (const int told = SpillBudget::server().keepDatabaseReserve())
            ServerLogLine(QStringLiteral("The free space of the database's disk fell under its reserve of %1 MiB: the "
                                         "rows that waited on it for %2 slow connections were dropped and their calls "
                                         "failed.")
                              .arg(SpillBudget::server().bounds().databaseReserveBytes / SpillBudget::MiB)
                              .arg(told));
    });
}
