#include "platform/core/Errors.h"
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

// An argument that names the acting user must be the user logged in on the session.
int ActingUser(RemoteCallContext &call, int index)
{
    const int userId = call.intArg(index);
    if (call.session().loggedInUser() != userId)
        throw AppError(QStringLiteral("The user %1 is not the user of this session.").arg(userId));
    return userId;
}

void AddOrderWorkflowMethods(ServerMethodTable &table)
{
    table.addMethod(ClassName, QStringLiteral("GetNextOrderStatus"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).GetNextOrderStatus(call.intArg(0))));
    });
    table.addMethod(ClassName, QStringLiteral("GetPrevOrderStatus"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(Admin(call).GetPrevOrderStatus(call.intArg(0))));
    });
    table.addMethod(ClassName, QStringLiteral("InsertOrderHistory"), 4, [](RemoteCallContext &call) {
        Admin(call).InsertOrderHistory(call.intArg(0), call.intArg(1), call.textArg(2), ActingUser(call, 3));
    });
    table.addMethod(ClassName, QStringLiteral("MoveOrder"), 6, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).MoveOrder(call.intArg(0), call.intArg(1), call.textArg(2),
                                                                  call.intArg(3), call.textArg(4), ActingUser(call, 5))));
    });
    table.addMethod(ClassName, QStringLiteral("DeleteOrder"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).DeleteOrder(call.intArg(0), ActingUser(call, 1))));
    });
    table.addMethod(ClassName, QStringLiteral("InsertOrderDetail"), 6, [](RemoteCallContext &call) {
        Admin(call).InsertOrderDetail(call.intArg(0), call.intArg(1), call.intArg(2), call.intArg(3), call.intArg(4),
                                      ActingUser(call, 5));
    });
    table.addMethod(ClassName, QStringLiteral("InsertOrderDetail2"), 6, [](RemoteCallContext &call) {
        Admin(call).InsertOrderDetail2(call.intArg(0), call.intArg(1), call.intArg(2), call.intArg(3), call.intArg(4),
                                       ActingUser(call, 5));
    });
    table.addMethod(ClassName, QStringLiteral("InsertLabTestDetail"), 5, [](RemoteCallContext &call) {
        Admin(call).InsertLabTestDetail(call.intArg(0), call.intArg(1), call.intArg(2), call.intArg(3),
                                        ActingUser(call, 4));
    });
    table.addMethod(ClassName, QStringLiteral("GetTransDateTime"), 2, [](RemoteCallContext &call) {
        int time = 0;
        int date = 0;
        Admin(call).GetTransDateTime(call.intArg(0), call.intArg(1), time, date);
        call.addOut(RemoteValue::integer(time));
        call.addOut(RemoteValue::integer(date));
    });
}

void AddOrderCostMethods(ServerMethodTable &table)
{
    table.addMethod(ClassName, QStringLiteral("CalcMaterialsCosts"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CalcMaterialsCosts(call.intArg(0)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("CalcEarlyDeliveryCost"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CalcEarlyDeliveryCost(call.intArg(0)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("CalcLabTestCosts"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CalcLabTestCosts(call.intArg(0)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("ExistToothDisLocated"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).ExistToothDisLocated(call.intArg(0))));
    });
    table.addMethod(ClassName, QStringLiteral("GetToothPositions"), 1, [](RemoteCallContext &call) {
        int tr = 0, tl = 0, tt = 0, tb = 0;
        Admin(call).GetToothPositions(call.intArg(0), tr, tl, tt, tb);
        for (const int value : {tr, tl, tt, tb})
            call.addOut(RemoteValue::integer(value));
    });
    table.addMethod(ClassName, QStringLiteral("GetToothColors"), 2, [](RemoteCallContext &call) {
        std::array<int, 9> colors{};
        Admin(call).GetToothColors(call.intArg(0), call.intArg(1), colors);
        for (const int value : colors)
            call.addOut(RemoteValue::integer(value));
    });
}

void AddLedgerMethods(ServerMethodTable &table)
{
    table.addMethod(ClassName, QStringLiteral("UpdateCustLedger"), 4, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).UpdateCustLedger(
            call.intArg(0), call.intArg(1), Money::fromString(call.moneyArg(2)), Money::fromString(call.moneyArg(3)))));
    });
    table.addMethod(ClassName, QStringLiteral("UpdateCashLedger"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).UpdateCashLedger(
            call.intArg(0), Money::fromString(call.moneyArg(1)), Money::fromString(call.moneyArg(2)))));
    });
    table.addMethod(ClassName, QStringLiteral("CustBalance"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(
            Admin(call).CustBalance(call.intArg(0), call.intArg(1), call.intArg(2)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("CustBalanceStr"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).CustBalanceStr(call.intArg(0), call.intArg(1), call.intArg(2))));
    });
    table.addMethod(ClassName, QStringLiteral("CashAmount"), 0, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).CashAmount().toString()));
    });
    table.addMethod(ClassName, QStringLiteral("RecalcustLedger"), 0,
                    [](RemoteCallContext &call) { Admin(call).RecalcustLedger(); });
}

// The user ids of these methods choose whose cash is read: they are not the acting user.
void AddCashMethods(ServerMethodTable &table)
{
    table.addMethod(ClassName, QStringLiteral("UserCashAmount"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).UserCashAmount(call.intArg(0), call.intArg(1)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("PreviousCashAmount"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::money(Admin(call).PreviousCashAmount(call.intArg(0), call.intArg(1)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("DayCashAmountForOthers"), 2, [](RemoteCallContext &call) {
        call.setResult(
            RemoteValue::money(Admin(call).DayCashAmountForOthers(call.intArg(0), call.intArg(1)).toString()));
    });
    table.addMethod(ClassName, QStringLiteral("ValidateCashLedger"), 7, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).ValidateCashLedger(
            call.intArg(0), call.intArg(1), Money::fromString(call.moneyArg(2)), call.intArg(3),
            Money::fromString(call.moneyArg(4)), call.intArg(5), call.boolArg(6))));
    });
    table.addMethod(ClassName, QStringLiteral("DeleteVoucher"), 3, [](RemoteCallContext &call) {
        call.setResult(
            RemoteValue::boolean(Admin(call).DeleteVoucher(call.intArg(0), call.intArg(1), call.boolArg(2))));
    });
    // (P x 14, acting user): the voucher's columns in the order of VoucherEntry.
    table.addMethod(ClassName, QStringLiteral("SaveVoucher"), 15, [](RemoteCallContext &call) {
        VoucherEntry voucher;
        voucher.Voucher_type = call.intArg(0);
        voucher.Voucher_id = call.intArg(1);
        voucher.Voucher_date = call.intArg(2);
        voucher.Voucher_time = call.intArg(3);
        voucher.Center_id = call.intArg(4);
        voucher.Order_id = call.intArg(5);
        voucher.Debits = Money::fromString(call.moneyArg(6));
        voucher.Credits = Money::fromString(call.moneyArg(7));
        voucher.Pay_method = call.intArg(8);
        voucher.Check_id = call.textArg(9);
        voucher.Check_date = call.intArg(10);
        voucher.Check_bank = call.textArg(11);
        voucher.Card_type = call.intArg(12);
        voucher.Remarks = call.textArg(13);
        call.setResult(RemoteValue::integer(Admin(call).SaveVoucher(voucher, ActingUser(call, 14))));
    });
}

// Stock lines travel as "material:quantity" pairs joined by ";" (empty: no lines).
QList<StockLine> StockLinesFromText(const QString &text)
{
    QList<StockLine> lines;
    if (text.isEmpty())
        return lines;
    for (const QString &pair : text.split(u';')) {
        const QStringList parts = pair.split(u':');
        bool isNumber = false;
        const int material = parts.size() == 2 ? parts.at(0).toInt(&isNumber) : 0;
        if (!isNumber)
            throw AppError(QStringLiteral("The stock line \"%1\" is not a material and a quantity.").arg(pair));
        lines.append({material, Money::fromString(parts.at(1))});
    }
    return lines;
}

void AddStockMethods(ServerMethodTable &table)
{
    // (P type, P id, P date, P remarks, P lines, acting user)
    table.addMethod(ClassName, QStringLiteral("SaveStockDocument"), 6, [](RemoteCallContext &call) {
        StockDocument document;
        document.Trans_type = call.intArg(0);
        document.Trans_ID = call.intArg(1);
        document.Trans_date = call.intArg(2);
        document.Remarks = call.textArg(3);
        document.Lines = StockLinesFromText(call.textArg(4));
        call.setResult(RemoteValue::integer(Admin(call).SaveStockDocument(document, ActingUser(call, 5))));
    });
    table.addMethod(ClassName, QStringLiteral("DeleteStockDocument"), 2, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).DeleteStockDocument(call.intArg(0), call.intArg(1))));
    });
}

// The upload's block counts reach the client as progress reports.
TMethodAdmin::DocumentProgress ProgressOf(RemoteCallContext &call)
{
    return [&call](int count) { call.sendProgress(RemoteValue::integer(count)); };
}

void AddDocumentStoreMethods(ServerMethodTable &table)
{
    // (pUser_ID, pTableName, pFieldName, FCRI, pFileData, ProvName); only the bytes are read.
    table.addMethod(ClassName, QStringLiteral("DocCheckIn"), 6, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DocCheckIn(call.bytesArg(4), ProgressOf(call))));
    });
    // (pUser_ID, pTableName, pFileData)
    table.addMethod(ClassName, QStringLiteral("DocCheckIn_2"), 3, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::text(Admin(call).DocCheckIn_2(call.textArg(1), call.bytesArg(2), ProgressOf(call))));
    });
    table.addMethod(ClassName, QStringLiteral("DocCopyOutForPreview_2"), 2, [](RemoteCallContext &call) {
        int index = -1;
        const std::optional<QByteArray> content =
            Admin(call).DocCopyOutForPreview_2(ActingUser(call, 0), call.textArg(1), index);
        call.setResult(content ? RemoteValue::bytes(*content) : RemoteValue());
        call.addOut(RemoteValue::integer(index));
    });
    // (pUser_ID, pTableName, pFieldName, FCRI, CheckPath)
    table.addMethod(ClassName, QStringLiteral("DocCopyOutForPreview"), 5, [](RemoteCallContext &call) {
        int index = -1;
        const std::optional<QByteArray> content = Admin(call).DocCopyOutForPreview(
            ActingUser(call, 0), call.textArg(1), call.textArg(2), call.textArg(3), call.textArg(4), index);
        call.setResult(content ? RemoteValue::bytes(*content) : RemoteValue());
        call.addOut(RemoteValue::integer(index));
    });
    // (pUser_ID, pTableName, pFieldName, FCRI, pFileData, ProvName)
    table.addMethod(ClassName, QStringLiteral("DocDelete"), 6, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).DocDelete(call.textArg(1), call.textArg(3), call.textArg(5))));
    });
    table.addMethod(ClassName, QStringLiteral("FreeFileList"), 1, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::boolean(Admin(call).FreeFileList(call.intArg(0))));
    });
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
    table.addMethod(ClassName, QStringLiteral("InsertWithNextID"), 4, [](RemoteCallContext &call) {
        call.setResult(RemoteValue::integer(
            Admin(call).InsertWithNextID(call.textArg(0), call.textArg(1), call.textArg(2), call.textArg(3))));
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
    table.addMethod(ClassName, QStringLiteral("GetProviderPages"), 1, [](RemoteCallContext &call) {
        const PacketPageSink send = [&call](QByteArrayView page) { call.sendData(page); };
        call.setResult(RemoteValue::integer(Admin(call).GetProviderPages(call.textArg(0), send)));
    });
    table.addMethod(ClassName, QStringLiteral("ApplyProviderUpdates"), 3, [](RemoteCallContext &call) {
        const Delta delta = Delta::fromJson(call.textArg(1).toUtf8());
        const ApplyResult result = Admin(call).ApplyProviderUpdates(call.textArg(0), delta, call.intArg(2));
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
    AddOrderWorkflowMethods(table);
    AddOrderCostMethods(table);
    AddLedgerMethods(table);
    AddCashMethods(table);
    AddDocumentStoreMethods(table);
    AddStockMethods(table);
}
