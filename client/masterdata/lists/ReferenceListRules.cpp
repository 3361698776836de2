/*
 * Holds the checks a reference list runs through ScreenLookups: the key a new row gets, and the
 * refusal a post meets for blank or duplicate names or an empty code. It also decides whether
 * another table refers to a key, which bars deleting it, and whether a detail row repeats a key
 * under its link. Each check builds SQL criteria text and asks ScreenLookups to count or look up
 * rows. A refusal carries a message number and where the focus goes; an empty one lets the action
 * go on.
 */
#include "client/masterdata/lists/ReferenceListRules.h"

#include "client/core/ScreenLookups.h"
#include "foundation/utils/SqlText.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {

QString KeyText(const Field &key)
{
    return QString::number(key.asLargeInt());
}

// Blank names: both refused; one filled from the other.
ListRefusal NamePairRefusal(DataSet &rows, const ListDesign &design)
{
    Field &nameA = rows.fieldByName(design.nameA);
    Field &nameE = rows.fieldByName(design.nameE);
    const bool blankA = IsFieldBlank(nameA);
    const bool blankE = IsFieldBlank(nameE);
    if (blankA && blankE)
        return {design.messages.blank, ListFocus::NameA};
    if (blankA)
        nameA.setAsString(nameE.asString());
    else if (blankE)
        nameE.setAsString(nameA.asString());
    return {};
}

ListRefusal DuplicateRefusal(const DataSet &rows, const ListDesign &design, ScreenLookups &lookups)
{
    if (ListNameTaken(rows, design, design.nameA, lookups))
        return {design.messages.duplicateA, ListFocus::NameA};
    if (ListNameTaken(rows, design, design.nameE, lookups))
        return {design.messages.duplicateE, ListFocus::NameE};
    return {};
}

} // namespace

QVariant NextListKey(const ListDesign &design, ScreenLookups &lookups)
{
    return lookups.GetNextID(design.table, design.keyField, {});
}

ListRefusal ListPostRefusal(DataSet &rows, const ListDesign &design, ScreenLookups &lookups)
{
    // For an inserted row of a design with refetchKey, the key is fetched again at post time,
    // replacing whatever the key field held.
    if (rows.state() == DataSetState::Insert && design.refetchKey)
        rows.fieldByName(design.keyField).setAsVariant(NextListKey(design, lookups));
    switch (design.postCheck) {
    case PostCheck::NamePair:
        // The duplicates are looked for once a blank name holds the other one, so that a name
        // typed in one language only is checked in both columns.
        if (const ListRefusal refusal = NamePairRefusal(rows, design))
            return refusal;
        return DuplicateRefusal(rows, design, lookups);
    case PostCheck::NamePairWithoutDuplicates:
        return NamePairRefusal(rows, design);
    case PostCheck::Code:
        // Only an empty code is refused; the code field stands in nameA.
        if (rows.fieldByName(design.nameA).asString().isEmpty())
            return {design.messages.blank, ListFocus::NameA};
        return {};
    case PostCheck::None:
        return {};
    }
    return {};
}

QString ListUsageCriteria(const ListUsage &usage, qint64 key)
{
    QStringList conditions;
    for (const QString &column : usage.columns)
        conditions.append(column + QLatin1Char('=') + QString::number(key));
    return conditions.join(QStringLiteral(" Or "));
}

bool IsListKeyInUse(const ListDesign &design, const QVariant &key, ScreenLookups &lookups)
{
    // An invalid or null key counts as not in use, and no query is made.
    if (!key.isValid() || key.isNull())
        return false;
    for (const ListUsage &usage : design.usedBy) {
        // Stops at the first usage table that counts a referring row.
        if (lookups.DCount(usage.table, ListUsageCriteria(usage, key.toLongLong())) > 0)
            return true;
    }
    return false;
}

bool ListRowDeletable(const DataSet &rows, const ListDesign &design, ScreenLookups &lookups)
{
    // A closed set, a row being edited or an empty set cannot delete, without asking the server.
    if (!rows.isActive() || rows.isEditing() || rows.isEmpty())
        return false;
    return !IsListKeyInUse(design, rows.fieldByName(design.keyField).value(), lookups);
}

ListRefusal ListDeleteRefusal(const DataSet &rows, const ListDesign &design, ScreenLookups &lookups)
{
    if (IsListKeyInUse(design, rows.fieldByName(design.keyField).value(), lookups))
        return {design.messages.inUse, ListFocus::List};
    return {};
}

bool ListNameTaken(const DataSet &rows, const ListDesign &design, const QString &nameField, ScreenLookups &lookups)
{
    const QString name = rows.fieldByName(nameField).asString();
    // Counts the other rows with the same name: key 3 and Name_a gives "Unit_id <>3 And Name_a = "
    // followed by the quoted name.
    const QString others = design.keyField + QStringLiteral(" <>") + KeyText(rows.fieldByName(design.keyField))
        + QStringLiteral(" And ") + nameField + QStringLiteral(" = ") + QuotedSqlText(name);
    if (lookups.DCount(design.table, others) <= 0)
        return false;
    // The server's match is compared again here with the one row DLookup returns, trimmed when the
    // design says so.
    const QString stored = lookups.DLookup(design.table, nameField, others).toString();
    return design.trimmedNames ? stored.trimmed() == name.trimmed() : stored == name;
}

bool DetailKeyTaken(const DataSet &row, const QString &table, const QString &linkField, const QString &keyField,
                    ScreenLookups &lookups)
{
    const auto keyOf = [&row](const QString &field) {
        const Field &value = row.fieldByName(field);
        return value.isNull() ? 0 : value.asLargeInt();
    };
    const qint64 key = keyOf(keyField);
    // A zero or null key is never a duplicate.
    if (key == 0)
        return false;
    QString criteria =
        QStringLiteral("(%1 = %2) And (%3 = %4)").arg(linkField).arg(keyOf(linkField)).arg(keyField).arg(key);
    const QVariant stored = row.fieldByName(keyField).oldValue();
    // While an existing row is edited its stored key is excluded: link 4, key 9, old key 9 gives
    // "(L = 4) And (K = 9) And (K <> 9)", which counts nothing.
    if (row.state() == DataSetState::Edit && stored.isValid() && !stored.isNull())
        criteria += QStringLiteral(" And (%1 <> %2)").arg(keyField).arg(stored.toLongLong());
    return lookups.DCount(table, criteria) > 0;
}
