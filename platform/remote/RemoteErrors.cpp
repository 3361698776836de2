/*
 * Turns a RemoteErrorId and its details into an AppError with an English and an Arabic text, and
 * gives Arabic reasons for common system error numbers. The constant table pairs each id with its
 * two patterns. RemoteError splits the details into one list per language and fills each pattern
 * from its own list.
 */
#include "platform/remote/RemoteErrors.h"

#include <QStringList>
#include <cerrno>

namespace {

struct RemoteErrorText
{
    RemoteErrorId id;
    const char *arabic;
    const char *english;
};

// RemoteError looks this up by a linear scan; an id missing here falls to its fallback.
constexpr RemoteErrorText Texts[] = {
    {RemoteErrorId::ConnectFailed, "تعذر الاتصال بالخادم %1: %2", "Could not connect to %1: %2"},
    {RemoteErrorId::WaitFailed, "تعذر انتظار الاتصال: %1", "Waiting on the connection failed: %1"},
    {RemoteErrorId::SendFailed, "تعذر الإرسال إلى الخادم: %1", "Sending on the connection failed: %1"},
    {RemoteErrorId::ReceiveFailed, "تعذر الاستلام من الخادم: %1", "Receiving on the connection failed: %1"},
    {RemoteErrorId::NoAnswer, "لم يرد الخادم خلال %1 مللي ثانية.", "The server did not answer within %1 ms."},
    {RemoteErrorId::ServerClosed, "أغلق الخادم الاتصال.", "The server closed the connection."},
    {RemoteErrorId::BrokenAnswer, "رد الخادم غير سليم: %1", "The server's answer is broken: %1"},
    {RemoteErrorId::HttpFailed, "فشل طلب HTTP إلى %1: %2", "The HTTP request to %1 failed: %2"},
    {RemoteErrorId::HttpStatus, "رد الخادم برمز HTTP %1.", "The server answered with HTTP status %1."},
    {RemoteErrorId::SessionEnded, "انتهت الجلسة مع الخادم.", "The session has ended."},
    {RemoteErrorId::NotConnected, "لا يوجد اتصال بالخادم.", "There is no connection to the server."},
    {RemoteErrorId::FrameTooLarge, "رسالة من %1 بايت أكبر من أن ترسل في إطار واحد.",
     "A message of %1 bytes is too large for one frame."},
    {RemoteErrorId::FrameOverLimit, "إطار من %1 بايت يتجاوز الحد الأقصى وهو %2 بايت.",
     "A frame of %1 bytes exceeds the limit of %2 bytes."},
};

// The details replace %1 and %2 in one pass, so that a detail holding "%2" stays as it is.
QString filledIn(const char *text, const QStringList &details)
{
    const QString pattern = QString::fromUtf8(text);
    // Only the first two details are used; with none, the pattern is returned as written, %1
    // included.
    switch (details.size()) {
    case 0:
        return pattern;
    case 1:
        return pattern.arg(details.at(0));
    default:
        return pattern.arg(details.at(0), details.at(1));
    }
}

} // namespace

// For example, RemoteError(NoAnswer, {120000}) turns the number into "120000" in both lists and
// gives "The server did not answer within 120000 ms."
AppError RemoteError(RemoteErrorId id, std::initializer_list<RemoteErrorDetail> details)
{
    QStringList english;
    QStringList arabic;
    for (const RemoteErrorDetail &detail : details) {
        english.append(detail.english);
        arabic.append(detail.arabic);
    }
    for (const RemoteErrorText &text : Texts) {
        if (text.id == id)
            return AppError(filledIn(text.english, english), filledIn(text.arabic, arabic));
    }
    // An id without a table entry yields only the English details joined by spaces, through
    // AppError's one-text constructor.
    return AppError(english.join(QLatin1Char(' ')));
}

QString ArabicSystemReason(int error)
{
    switch (error) {
    // Related numbers share a text: host unreachable and host down, network unreachable and down,
    // connection reset and aborted.
    case ECONNREFUSED:
        return QStringLiteral("رفض الجهاز الاتصال، فلا يعمل الخادم على هذا المنفذ");
    case ETIMEDOUT:
        return QStringLiteral("انتهت مهلة الاتصال");
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return QStringLiteral("لا يمكن الوصول إلى الجهاز");
    case ENETUNREACH:
    case ENETDOWN:
        return QStringLiteral("لا يمكن الوصول إلى الشبكة");
    case ECONNRESET:
    case ECONNABORTED:
        return QStringLiteral("قطع الخادم الاتصال");
    case EPIPE:
        return QStringLiteral("انقطع الاتصال");
    default:
        return QString();
    }
}
