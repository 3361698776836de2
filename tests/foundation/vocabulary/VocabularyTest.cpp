#include "client/app/ScreenTable.h"
#include "foundation/vocabulary/RemoteErrors.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "server/security/TableWriters.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

QSet<QString> ScreenTableKeys()
{
    QSet<QString> keys;
    for (const ScreenEntry &entry : ScreenTable()) {
        if (*entry.key)
            keys.insert(QString::fromLatin1(entry.key));
    }
    return keys;
}

// Every screen whose rights the server checks a client's write against, with where it is named.
QList<std::pair<QString, QString>> ServerRightsScreens()
{
    QList<std::pair<QString, QString>> named;
    for (const TableWriters &writers : ClientTableWriters()) {
        for (const QStringList *screens : {&writers.add, &writers.edit, &writers.remove}) {
            for (const QString &screen : *screens) {
                if (screen != EveryUser)
                    named.append({screen, QStringLiteral("the writers of %1").arg(writers.table)});
            }
        }
    }
    return named;
}

} // namespace

TEST(Vocabulary, TheScreenTableRegistersEveryScreenKeyAndNoOther)
{
    QSet<QString> vocabulary;
    for (const char *key : ScreenKeys::All)
        vocabulary.insert(QString::fromLatin1(key));
    const QSet<QString> table = ScreenTableKeys();
    EXPECT_EQ(QSet<QString>(vocabulary).subtract(table), QSet<QString>()) << "keys no screen registers";
    EXPECT_EQ(QSet<QString>(table).subtract(vocabulary), QSet<QString>()) << "screens without a named key";
}

TEST(Vocabulary, EveryScreenThatTheServersRightsNameIsInTheClientsScreenTable)
{
    const QSet<QString> table = ScreenTableKeys();
    const auto named = ServerRightsScreens();
    ASSERT_FALSE(named.isEmpty());
    for (const auto &[screen, where] : named)
        EXPECT_TRUE(table.contains(screen)) << screen.toStdString() << ", named by " << where.toStdString();
}

// The codes travel in remote replies: a renumbered one tells a client of another build another reason.
TEST(Vocabulary, RemoteErrorCodesKeepTheirNumbers)
{
    const std::pair<int, int> codes[] = {
        {OrderMovedErrorCode, 9001},
        {OrderMissingErrorCode, 9002},
        {OrderHasVouchersErrorCode, 9003},
        {NoPermissionErrorCode, 9004},
        {OrderMoveNoRightErrorCode, 9004},
        {OrderMoveNotAStepErrorCode, 9005},
        {OrderMoveOutsideOrderErrorCode, 9006},
        {CashBelowZeroCode, 9007},
        {CashBelowZeroLaterCode, 9008},
    };
    for (const auto &[code, number] : codes)
        EXPECT_EQ(code, number);
}
