/*
 * Builds the title and body of the notice shown when the daily check has found the database
 * damaged, in Arabic or in English. The body puts the time of the finding and the engine's
 * findings into a fixed text that holds the steps to restore the last backup. The Arabic body
 * wraps every value it inserts in a first-strong isolate, so that an English phrase or a date
 * keeps its own order inside the right-to-left sentence.
 */
#include "foundation/common/DatabaseDamageNotice.h"

QString DatabaseDamageTitle(bool arabic)
{
    return arabic ? QStringLiteral("قاعدة البيانات تالفة") : QStringLiteral("The database is damaged");
}

namespace {

// A text of either direction kept whole inside a paragraph of the other (first-strong isolate):
// a date or the engine's English words in an Arabic sentence.
QString Isolated(const QString &text)
{
    // U+2068 opens the isolate and U+2069 closes it. Without the closing mark, the isolation would
    // run on to the end of the paragraph.
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace

QString DatabaseDamageNotice(bool arabic, const QString &foundWhen, const QString &findings)
{
    // The Arabic text has a third placeholder for the guide's English section title, isolated like
    // the other two. A single arg call with several values fills %1 to %3 in one pass, so a "%2"
    // inside findings stays as plain text.
    if (arabic)
        return QStringLiteral("قاعدة البيانات لا تجتاز فحصها: وجدها الفحص اليومي تالفة في %1، ولن تُعمل أي "
                              "نسخة احتياطية ما دامت تالفة. ما وجده الفحص: %2\n\n"
                              "لاستعادة آخر نسخة احتياطية كما يقول دليل المستخدم (%3): أوقف برامج المستخدمين، وعلى جهاز الخادم افتح \"استعادة قاعدة البيانات\" من "
                              "قائمة أيقونته، واضغط \"عرض\" واختر أحدث نسخة ثم اضغط \"موافق\" وأجب بنعم. يستبدل الخادم "
                              "قاعدة البيانات ثم يتوقف؛ شغّله من جديد. ما حُفظ بعد تلك النسخة لا يكون فيها.")
            .arg(Isolated(foundWhen), Isolated(findings),
                 Isolated(QStringLiteral("\"Restoring after the database is damaged\"")));
    // The English sentence shares the direction of its values, so they go in without isolates.
    return QStringLiteral("The database fails its check: the daily check found it damaged on %1, and no backup is made "
                          "while it stays so. The check found: %2\n\n"
                          "To restore the last backup, as the user's guide says (\"Restoring after the database is "
                          "damaged\"): stop the clients; at the server open Restore Database from its tray menu, "
                          "press List, choose the latest set and press Ok, then answer Yes. The server replaces the "
                          "database and ends; start it again. Work saved after that set is not in it.")
        .arg(foundWhen, findings);
}
