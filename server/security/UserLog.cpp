/*
 * Writes one secLog row per call, moving its time of day forward a second at a time until an
 * insert is not ignored.
 */
#include "server/security/UserLog.h"

#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "server/data/Tx11AdoConnection.h"

namespace {

constexpr int RemarksLength = 100;
// How many seconds on a row may move when the account's rows already hold its second.
constexpr int MaxShift = 60;

} // namespace

void WriteUserLog(Tx11AdoConnection &Connection, int UserID, int Operation, const QString &Remarks, const QDateTime &at)
{
    const int date = DateToIntDate(ComposeDateTime(at.date(), at.time()));
    try {
        const auto connection = Connection.connection();
        QTime time = at.time();
        // The loop stops after 61 tries, or when adding a second wraps past midnight and time
        // falls below the moment's. For example, from 23:59:30 the tries end at 23:59:59. The date
        // stays the moment's in every try.
        for (int shift = 0; shift <= MaxShift && time >= at.time(); ++shift, time = time.addSecs(1)) {
            connection->execute(QStringLiteral("INSERT OR IGNORE INTO secLog (Log_date, Log_time, User_id, Sec_ID, OP_Remarks) "
                                               "VALUES (?1, ?2, ?3, ?4, substr(?5, 1, %1))")
                                    .arg(RemarksLength),
                                {date, TimeToInt(ComposeDateTime(at.date(), time)), UserID, Operation, Remarks});
            // changes() is 0 when OR IGNORE skipped the insert because that second was taken, so
            // the next second is tried.
            if (connection->changes() > 0)
                return;
        }
        WriteLogLine(QStringLiteral("The user log row of account %1 was not written: no free second near %2.")
                         .arg(UserID)
                         .arg(at.toString(Qt::ISODate)));
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("The user log row of account %1 was not written: %2")
                         .arg(UserID)
                         .arg(QString::fromUtf8(error.what())));
    }
}
