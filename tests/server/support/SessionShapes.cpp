/*
 * Builds the oversized requests with which tests push the server's memory bounds: query texts of
 * an exact length, SetProviderSQLEncr calls with huge names or statements, a session filled with
 * providers of the longest allowed statement, and a recursive query of many empty rows. Each
 * helper drives an AdminClient and counts refusals instead of failing.
 */
#include "tests/server/support/SessionShapes.h"

#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/db/ClientPolicy.h"

namespace SessionShapes {

// The padding lies inside an SQL comment, so every text reads the one row n. For tag 7 the head
// "SELECT 7 AS n --" has 16 characters, so a length of 20 adds four x's; longer tags get less
// padding for the same total.
QString QueryOfLength(qsizetype characters, int tag)
{
    const QString head = QStringLiteral("SELECT %1 AS n --").arg(tag);
    return head + QString(characters - head.size(), QLatin1Char('x'));
}

int SendLongTexts(AdminClient &client, int names, int statements, QString *otherError)
{
    // Answers true only when the call throws an AppError whose message names the bound. A call
    // that succeeds counts as not refused, and only the first other error is kept, and only when a
    // place for it was given.
    const auto refused = [&](const QString &name, const QString &statement) {
        try {
            client.call(QStringLiteral("SetProviderSQLEncr"),
                        {RemoteValue::text(name), RemoteValue::text(statement), RemoteValue::text({})});
        } catch (const AppError &error) {
            const bool refused = error.message().contains(QStringLiteral("the most it takes"));
            if (!refused && otherError && otherError->isEmpty())
                *otherError = error.message();
            return refused;
        }
        return false;
    };
    int count = 0;
    // Encoded once and reused, so the 14,000,000-character text is not built again for each call.
    const QString longName = EncodeLetterPairs(QString(14000000, 'a'));
    const QString shortStatement = EncodeUrlLetterPairs(QStringLiteral("SELECT 1"));
    for (int name = 0; name < names; ++name)
        count += refused(longName, shortStatement);
    const QString shortName = EncodeLetterPairs(QStringLiteral("Texts"));
    for (int statement = 0; statement < statements; ++statement)
        count += refused(shortName, EncodeUrlLetterPairs(QueryOfLength(3000000, statement)));
    return count;
}

int FillSession(AdminClient &client, QString &refusal)
{
    constexpr qsizetype Longest = db::clientpolicy::StatementTextCharacters;
    int kept = 0;
    // Stops at the first call that answers false, taking its message as the refusal, or after 1000
    // kept providers.
    for (; kept < 1000; ++kept) {
        if (!client
                 .call(QStringLiteral("SetProviderSQLEncr"),
                       {RemoteValue::text(EncodeLetterPairs(QStringLiteral("P%1").arg(kept))),
                        RemoteValue::text(EncodeUrlLetterPairs(QueryOfLength(Longest, kept))), RemoteValue::text({})})
                 .toBool()) {
            refusal = client.errorMessage();
            break;
        }
    }
    // Each tag makes a distinct text, so all 64 are new statements run through provider P0; the
    // pages are thrown away.
    for (int text = 0; text < 64; ++text)
        client.readPages(QStringLiteral("P0"), QueryOfLength(Longest, text), [](QByteArray) {});
    return kept;
}

QString EmptyRows(int rows)
{
    // The recursive part counts n from 1 up to rows, and each row selects an empty text. For rows
    // 3 it gives three rows, and rows of 1 or less still give the anchor's one row.
    return QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) SELECT '' AS e "
                          "FROM c")
        .arg(rows);
}

} // namespace SessionShapes
