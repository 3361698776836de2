/*
 * Chooses the text bound (Sql, Changes or Line) for each argument of a remote call. The bound
 * comes from a fixed table of call name, argument index and bound. Any call or argument not in the
 * table gets Line.
 */
#include "server/remote/CallTextBounds.h"

#include <QHash>

namespace CallTextBounds {

const QList<WideArgument> &WideArguments()
{
    // Built once on first use. Argument indexes are 0-based. An index not listed for a call, such
    // as DCount's third argument, gets Line.
    static const QList<WideArgument> arguments = {
        {"TMethodAdmin.Get_Next_ID", 0, Sql},
        {"TMethodAdmin.Get_Next_ID", 1, Sql},
        {"TMethodAdmin.Get_Next_ID", 2, Sql},
        {"TMethodAdmin.DLookup", 0, Sql},
        {"TMethodAdmin.DLookup", 1, Sql},
        {"TMethodAdmin.DLookup", 2, Sql},
        {"TMethodAdmin.DMax", 0, Sql},
        {"TMethodAdmin.DMax", 1, Sql},
        {"TMethodAdmin.DMax", 2, Sql},
        {"TMethodAdmin.DCount", 0, Sql},
        {"TMethodAdmin.DCount", 1, Sql},
        {"TMethodAdmin.DSum", 0, Sql},
        {"TMethodAdmin.DSum", 1, Sql},
        {"TMethodAdmin.DSum", 2, Sql},
        {"TMethodAdmin.Exec", 0, Sql},
        {"TMethodAdmin.InsertWithNextID", 0, Sql},
        {"TMethodAdmin.InsertWithNextID", 1, Sql},
        {"TMethodAdmin.InsertWithNextID", 2, Sql},
        {"TMethodAdmin.InsertWithNextID", 3, Sql},
        {"TMethodAdmin.DeleteRecord", 0, Sql},
        {"TMethodAdmin.DeleteRecord", 1, Sql},
        {"TMethodAdmin.SetProviderSQLEncr", 1, Sql},
        {"TMethodAdmin.SetProviderSQLEncr", 2, Sql},
        {"TMethodAdmin.SetProviderSQL", 1, Sql},
        {"TMethodAdmin.SetProviderSQL", 2, Sql},
        {"TMethodAdmin.SetProviderParams", 1, Sql},
        {"TMethodAdmin.ApplyProviderUpdates", 1, Changes},
        {"TMethodAdmin.DocCopyOutForPreview", 1, Sql},
        {"TMethodAdmin.DocCopyOutForPreview", 2, Sql},
        {"TMethodAdmin.DocCopyOutForPreview", 3, Sql},
        {"TMethodAdmin.DocDelete", 1, Sql},
        {"TMethodAdmin.DocDelete", 2, Sql},
        {"TMethodAdmin.DocDelete", 3, Sql},
    };
    return arguments;
}

qsizetype Of(const QString &qualifiedName, int argument)
{
    // The table is regrouped once into a hash from call name to argument index to bound. The same
    // call and argument listed twice would keep the later bound.
    static const QHash<QString, QHash<int, qsizetype>> wide = [] {
        QHash<QString, QHash<int, qsizetype>> byCall;
        for (const WideArgument &wideArgument : WideArguments())
            byCall[QString::fromLatin1(wideArgument.call)].insert(wideArgument.argument, wideArgument.bound);
        return byCall;
    }();
    const auto call = wide.constFind(qualifiedName);
    // The name lookup is exact and case-sensitive. For example, Of("TMethodAdmin.Exec", 0) gives
    // Sql, and Of("TMethodAdmin.Exec", 1) gives Line.
    return call == wide.cend() ? Line : call->value(argument, Line);
}

} // namespace CallTextBounds
