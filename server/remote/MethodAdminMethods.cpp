#include "platform/remote/RemoteDispatcher.h"
#include "server/remote/ServerMethods.h"
#include "server/remote/TMethodAdmin.h"

#include <QJsonDocument>

namespace {

const QString ClassName = QStringLiteral("TMethodAdmin");

TMethodAdmin &Admin(RemoteCallContext &call)
{
    return call.object<TMethodAdmin>();
}

} // namespace

void AddMethodAdminMethods(ServerMethodTable &table)
{
    Tx11AdoConnection &connection = table.connection();
    table.addClass(ClassName, [&connection](RemoteSession &) { return std::make_unique<TMethodAdmin>(connection); });

    table.addMethod(ClassName, QStringLiteral("Get_Next_ID"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).Get_Next_ID(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(ClassName, QStringLiteral("DLookup"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DLookup(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(ClassName, QStringLiteral("DMax"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DMax(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(ClassName, QStringLiteral("DCount"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).DCount(call.textArg(0), call.textArg(1))));
    });
    table.addMethod(ClassName, QStringLiteral("DSum"), 3, [](RemoteCallContext &call) {
        call.setResult(
            RemoteValue::money(Admin(call).DSum(call.textArg(0), call.textArg(1), call.textArg(2)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("Exec"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).Exec(call.textArg(0))));
    });
    table.addMethod(ClassName, QStringLiteral("DeleteRecord"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).DeleteRecord(call.textArg(0), call.textArg(1))));
    });
    table.addMethod(ClassName, QStringLiteral("SetProviderSQLEncr"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).SetProviderSQLEncr(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(ClassName, QStringLiteral("SetProviderSQL"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).SetProviderSQL(call.textArg(0), call.textArg(1), call.textArg(2))));
    });
    table.addMethod(ClassName, QStringLiteral("SetProviderParams"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).SetProviderParams(call.textArg(0), call.textArg(1))));
    });
    table.addMethod(ClassName, QStringLiteral("RefreshProvider"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).RefreshProvider(call.textArg(0))));
    });
    table.addMethod(ClassName, QStringLiteral("CloseProvider"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).CloseProvider(call.textArg(0))));
    });
    table.addMethod(ClassName, QStringLiteral("GetProviderData"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(QString::fromUtf8(Admin(call).GetProviderData(call.textArg(0)).toJson())));
    });
    table.addMethod(ClassName, QStringLiteral("ApplyProviderUpdates"), 3, [](RemoteCallContext &call) {
        const Delta delta = Delta::fromJson(call.textArg(1).toUtf8());
        const ApplyResult result = Admin(call).ApplyProviderUpdates(call.textArg(0), delta, call.intArg(2),
                                                                    call.session().loggedInUser().value_or(0));
        call.setResult(RemoteValue::text(QString::fromUtf8(QJsonDocument(result.toJsonObject()).toJson(QJsonDocument::Compact))));
    });
    table.addMethod(ClassName, QStringLiteral("ErrorMessage"), 0, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).ErrorMessage()));
    });
    table.addMethod(ClassName, QStringLiteral("ErrorMessageCode"), 0, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).ErrorMessageCode()));
    });
    table.addMethod(ClassName, QStringLiteral("GetVersion"), 0, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).GetVersion()));
    });
    table.addMethod(ClassName, QStringLiteral("GetServerDateAndTime"), 0, [](RemoteCallContext &call) {
        int date = 0;
        int time = 0;
        Admin(call).GetServerDateAndTime(date, time);
        call.addOut(RemoteValue::integer(date));
        call.addOut(RemoteValue::integer(time));
    });
    table.addMethod(ClassName, QStringLiteral("GetServerDateAndTimeS"), 0, [](RemoteCallContext &call) {
        int date = 0;
        int time = 0;
        Admin(call).GetServerDateAndTimeS(date, time);
        call.addOut(RemoteValue::integer(date));
        call.addOut(RemoteValue::integer(time));
    });
    table.addMethod(ClassName, QStringLiteral("GetCurrentSQLServerDateTime"), 0, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::real(Admin(call).GetCurrentSQLServerDateTime()));
    });
}
