#include "server/schema/StoredBounds.h"

#include "foundation/common/MoneyBounds.h"
#include "foundation/vocabulary/TextBounds.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/data/NextNumber.h"

#include <QSet>
#include <QStringList>

namespace {

// The money columns that keep sums; every other REAL column holds an amount that is entered.
const QSet<QString> &KeptTotals()
{
    static const QSet<QString> columns = {
        QStringLiteral("cust_ledger.*"),   QStringLiteral("cash_ledger.*"),  QStringLiteral("centers.debits"),
        QStringLiteral("centers.credits"), QStringLiteral("orders.credits"),
    };
    return columns;
}

// The money columns that the books read: they take no NULL, which no sum or check could count.
const QSet<QString> &BookColumns()
{
    static const QSet<QString> columns = {
        QStringLiteral("cust_ledger.*"),   QStringLiteral("cash_ledger.*"),      QStringLiteral("centers.debits"),
        QStringLiteral("centers.credits"), QStringLiteral("orders.credits"),     QStringLiteral("orders.total_cost"),
        QStringLiteral("vouchers.debits"), QStringLiteral("vouchers.credits"),
    };
    return columns;
}

bool Lists(const QSet<QString> &columns, const QString &table, const QString &column)
{
    const QString lower = table.toLower();
    return columns.contains(lower + QStringLiteral(".*")) || columns.contains(lower + u'.' + column.toLower());
}

bool KeepsTotal(const QString &table, const QString &column)
{
    return Lists(KeptTotals(), table, column);
}

// One check of a column: the condition its new value must meet and the refusal's text.
struct ColumnCheck {
    QString column;
    QString condition;
    QString refusal;
};

QString Whole(Money amount)
{
    return QString::number(amount.units() / Money::Scale);
}

ColumnCheck MoneyCheck(const QString &table, const QString &column)
{
    const QString value = QStringLiteral("NEW.\"%1\"").arg(column);
    const bool total = KeepsTotal(table, column);
    const QString low = total ? u'-' + Whole(LargestTotal) : QStringLiteral("0");
    const QString high = Whole(total ? LargestTotal : LargestAmount);
    const QString amount = QStringLiteral("typeof(%1) IN ('integer', 'real') AND %1 BETWEEN %2 AND %3 "
                                          "AND %1 = round(%1, 4)")
                               .arg(value, low, high);
    return {column,
            Lists(BookColumns(), table, column) ? amount : QStringLiteral("%1 IS NULL OR (%2)").arg(value, amount),
            QStringLiteral("%1.%2 takes amounts from %3 to %4 with at most four decimals.")
                .arg(table, column, low, high)};
}

ColumnCheck NumberCheck(const QString &table, const QString &column, const IntegerRange &range)
{
    return {column, QStringLiteral("NEW.\"%1\" BETWEEN %2 AND %3").arg(column).arg(range.low).arg(range.high),
            QStringLiteral("%1.%2 holds numbers from %3 to %4.").arg(table, column).arg(range.low).arg(range.high)};
}

// The refusal's text: the English one and, on the next line, the Arabic one.
QString Refusal(const QString &english, const QString &arabic)
{
    return english + u'\n' + arabic;
}

// A text, or a blob, longer than what a person can type into the column is refused before it
// takes the disk: a client could otherwise store a megabyte in each row it may add.
ColumnCheck TextLengthCheck(const QString &table, const QString &column, int longest)
{
    const QString length = QStringLiteral("length(NEW.\"%1\") <= %2").arg(column).arg(longest);
    if (longest == LongestNumberText)
        return {column, QStringLiteral("typeof(NEW.\"%1\") IN ('integer', 'real') OR %2").arg(column, length),
                Refusal(QStringLiteral("%1.%2 holds numbers; a text of more than %3 characters is none.")
                            .arg(table, column)
                            .arg(longest),
                        QStringLiteral("الحقل %1.%2 يحفظ أرقاماً، والنص الذي يزيد عدد حروفه على %3 ليس رقماً.")
                            .arg(table, column)
                            .arg(longest))};
    return {column, length,
            Refusal(QStringLiteral("%1.%2 takes a text of at most %3 characters.").arg(table, column).arg(longest),
                    QStringLiteral("يقبل الحقل %1.%2 نصاً عدد حروفه %3 على الأكثر.").arg(table, column).arg(longest))};
}

// A Text column, which declares no length of its own (a VarChar(n) has its n in the table's
// CHECK).
bool IsMemo(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    return type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB"));
}

QList<ColumnCheck> ChecksOf(db::Connection &connection, const QString &table)
{
    QList<ColumnCheck> checks;
    db::Statement columns(connection, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid"));
    columns.bind(1, table);
    while (columns.next()) {
        const QString column = columns.toText(0);
        const QString type = columns.toText(1).trimmed();
        const std::optional<IntegerRange> range = DeclaredIntegerRange(type);
        if (type.compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0)
            checks.append(MoneyCheck(table, column));
        else if (columns.toInt64(2) > 0 && range)
            checks.append(NumberCheck(table, column, *range));
        else if (range)
            checks.append(TextLengthCheck(table, column, LongestNumberText));
        else if (IsMemo(type))
            checks.append(TextLengthCheck(table, column, LongestMemoText));
    }
    return checks;
}

// SELECT CASE WHEN NOT (a) THEN RAISE(...) WHEN NOT (b) THEN RAISE(...) END: the first broken
// check refuses the row. A condition that is NULL (a NULL key) refuses nothing here.
QString TriggerText(const QString &name, const QString &event, const QString &table, const QList<ColumnCheck> &checks)
{
    QString body;
    for (const ColumnCheck &check : checks) {
        QString refusal = check.refusal;
        body += QStringLiteral("\n        WHEN NOT (%1) THEN RAISE(ABORT, '%2')")
                    .arg(check.condition, refusal.replace(u'\'', QStringLiteral("''")));
    }
    return QStringLiteral("CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\"\nBEGIN\n    SELECT CASE%4\n    END;\nEND")
        .arg(name, event, table, body);
}

// Creates the trigger, or replaces one of that name with another text.
void Install(db::Connection &connection, const QString &name, const QString &text)
{
    const QVariant present =
        connection.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?1"), {name});
    if (present.toString() == text)
        return;
    if (present.isValid())
        connection.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    connection.execute(text);
}

} // namespace

void InstallStoredBounds(db::Connection &connection)
{
    QStringList tables;
    db::Statement names(connection, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                   "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
    while (names.next())
        tables.append(names.toText(0));
    for (const QString &table : tables) {
        const QList<ColumnCheck> checks = ChecksOf(connection, table);
        if (checks.isEmpty())
            continue;
        QStringList columns;
        for (const ColumnCheck &check : checks)
            columns.append(QStringLiteral("\"%1\"").arg(check.column));
        const QString insert = table + QStringLiteral("_Bounds_Insert");
        const QString update = table + QStringLiteral("_Bounds_Update");
        Install(connection, insert, TriggerText(insert, QStringLiteral("INSERT"), table, checks));
        Install(connection, update,
                TriggerText(update, QStringLiteral("UPDATE OF ") + columns.join(QStringLiteral(", ")), table, checks));
    }
}
