/*
 * Builds the SQL text of shared lists, lookups and filter conditions by joining strings. Search
 * text goes in only through QuotedSqlText, while table, field and column names are joined in as
 * given. Codes from the vocabulary headers are written as comma lists for "in (...)" conditions,
 * and ClientAddCriteria chains conditions into one filter.
 */
#include "client/core/ListSql.h"

#include "foundation/utils/SqlText.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/VoucherTypes.h"

#include <QStringList>

QString PickListSql(const QString &tableName, const QString &nameField, const QString &searchText)
{
    // The trailing blank keeps "Order By" apart from the condition; the search branch ends with
    // one too.
    QString condition = QStringLiteral("1=1 ");
    if (!IsBlank(searchText))
        condition = QStringLiteral(" (") + nameField + QStringLiteral(" like ")
                    + QuotedSqlText(StrReplace(searchText, QStringLiteral("*"), QStringLiteral("%"), ReplaceFlag::All)
                                    + QStringLiteral("%"))
                    + QStringLiteral(") ");
    return QStringLiteral("Select * From ") + tableName + QStringLiteral(" Where ") + condition
           + QStringLiteral("Order By ") + nameField + QStringLiteral(";");
}

QString CodeNamesSql(const QString &table, const QString &keyField)
{
    return QStringLiteral("Select %2, Name_a, Name_e From %1 Order By %2;").arg(table, keyField);
}

QString KeyCriteria(const QString &keyField, qint64 key)
{
    return keyField + QStringLiteral(" = ") + QString::number(key);
}

QString SettingsSql()
{
    return QStringLiteral("Select * from Settings");
}

void ClientAddCriteria(const QString &condition, QString &filter, bool andOperator)
{
    if (condition.trimmed().isEmpty())
        return;
    // The first condition gets no operator; each later one is joined with And or Or and wrapped in
    // its own parentheses.
    if (!filter.trimmed().isEmpty())
        filter += andOperator ? QStringLiteral(" And ") : QStringLiteral(" Or ");
    filter += QLatin1Char('(') + condition + QLatin1Char(')');
}

QString IntDateRangeCondition(const QString &column, int from, int to)
{
    // Both dates above 0 give a Between; with only from (to 0) the result is "column >=from", and
    // with neither it is empty.
    if (from > 0 && to > 0)
        return column + QStringLiteral(" Between (%1) AND (%2)").arg(from).arg(to);
    if (from > 0)
        return column + QStringLiteral(" >=%1").arg(from);
    if (to > 0)
        return column + QStringLiteral(" <=%1").arg(to);
    return {};
}

QString SqlCodeList(std::span<const int> codes)
{
    QStringList texts;
    // Joined with commas and no blanks: {22, 25} gives "22,25"; no codes give an empty text.
    for (const int code : codes)
        texts << QString::number(code);
    return texts.join(QLatin1Char(','));
}

QString OrderPayingVoucherCondition(const QString &alias)
{
    // The alias is put straight before the column name, so it must carry its dot: "V." gives
    // "V.Voucher_type".
    return QStringLiteral("(%1Voucher_type in (%2))").arg(alias, SqlCodeList(VoucherType::PayingForOrder));
}

QString BilledOrderCondition(const QString &statusColumn)
{
    return QStringLiteral("(%1 in (%2))").arg(statusColumn, SqlCodeList(OrderStatus::BilledCodes));
}
