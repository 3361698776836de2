/*
 * Builds a DbError from the engine's English text and result code, giving it an Arabic line as
 * well. fromEngine keeps a text that already holds both languages as it is. For a constraint
 * failure it first looks for the twin given by SetTriggerTextTwins, and otherwise it uses
 * ArabicReason. The twins live in one process-wide map under a mutex, replaced whole.
 */
#include "platform/db/DbError.h"

#include "platform/core/BothLanguages.h"

#include <QMutex>

#include <sqlite3.h>

namespace db {

namespace {

// The mutex guards the map because SetTriggerTextTwins replaces it whole while lookups may run on
// other threads.
struct TriggerTexts {
    QMutex mutex;
    QHash<QString, QString> twins;
};

TriggerTexts &Triggers()
{
    // A function-local static, so it is built on first use, and its initialization is thread-safe
    // under C++11.
    static TriggerTexts texts;
    return texts;
}

QString TriggerTextTwin(const QString &english)
{
    TriggerTexts &texts = Triggers();
    const QMutexLocker lock(&texts.mutex);
    // value() gives an empty string for a text without a twin, which fromEngine takes as no twin.
    return texts.twins.value(english);
}

// What the engine's result code means, in Arabic; the engine's own words follow where they name
// what failed (a constraint, a table, a column).
QString ArabicReason(int code, const QString &engineText)
{
    // Masks off the extended bits, so SQLITE_CONSTRAINT_UNIQUE (2067) & 0xff gives 19,
    // SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("قاعدة البيانات أو القرص ممتلئ");
    case SQLITE_IOERR:
        return QStringLiteral("تعذرت القراءة من القرص أو الكتابة عليه");
    case SQLITE_BUSY:
        return QStringLiteral("قاعدة البيانات مشغولة");
    case SQLITE_LOCKED:
        return QStringLiteral("جدول من قاعدة البيانات مقفل");
    case SQLITE_NOMEM:
        return QStringLiteral("نفدت ذاكرة الخادم");
    case SQLITE_READONLY:
        return QStringLiteral("قاعدة البيانات للقراءة فقط");
    case SQLITE_INTERRUPT:
        return QStringLiteral("أُوقفت العبارة");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("ملف قاعدة البيانات تالف");
    case SQLITE_CANTOPEN:
        return QStringLiteral("تعذر فتح ملف قاعدة البيانات");
    case SQLITE_TOOBIG:
        return QStringLiteral("القيمة أكبر مما تحمله قاعدة البيانات");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("تخالف القيمة أحد قيود قاعدة البيانات: %1").arg(engineText);
    case SQLITE_MISMATCH:
        return QStringLiteral("نوع القيمة لا يوافق العمود: %1").arg(engineText);
    case SQLITE_AUTH:
        return QStringLiteral("العبارة غير مسموح بها: %1").arg(engineText);
    default:
        return QStringLiteral("رفضت قاعدة البيانات العبارة: %1").arg(engineText);
    }
}

} // namespace

void SetTriggerTextTwins(QHash<QString, QString> twins)
{
    TriggerTexts &texts = Triggers();
    const QMutexLocker lock(&texts.mutex);
    texts.twins = std::move(twins);
}

DbError DbError::fromEngine(const QString &engineText, int code)
{
    if (HoldsBothLanguages(engineText))
        return DbError(engineText, code);
    // Only constraint failures are looked up, since a trigger's RAISE(ABORT, ...) fails with
    // SQLITE_CONSTRAINT.
    if ((code & 0xff) == SQLITE_CONSTRAINT) {
        const QString twin = TriggerTextTwin(engineText);
        if (!twin.isEmpty())
            return DbError(engineText, twin, code);
    }
    return DbError(engineText, ArabicReason(code, engineText), code);
}

} // namespace db
