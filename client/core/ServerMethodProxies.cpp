#include "client/core/ServerMethodProxies.h"

#include "foundation/common/SharedRefusals.h"
#include "platform/core/Errors.h"

namespace {

RemoteValue integer(int value)
{
    return RemoteValue::integer(value);
}

RemoteValue boolean(bool value)
{
    return RemoteValue::boolean(value);
}

RemoteValue text(const QString &value)
{
    return RemoteValue::text(value);
}

// A step or save of an order: the order, the state that its window loaded (status, previous
// status, held, hold type, denied), then the step's values.
QList<RemoteValue> StepArguments(int order, const OrderSteps::OrderState &loaded, const QList<RemoteValue> &values)
{
    QList<RemoteValue> arguments{integer(order),         integer(loaded.status), integer(loaded.prevStatus),
                                 boolean(loaded.held),   integer(loaded.holdType), boolean(loaded.denied)};
    arguments.append(values);
    return arguments;
}

} // namespace

QString ServerErrorText(const QString &serverText)
{
    for (const SharedRefusal &refusal : {NotLoggedInRefusal(), NoPermissionRefusal()}) {
        if (serverText == refusal.inBothLanguages())
            return refusal.shown();
    }
    return serverText;
}

ServerMethodsClient::ServerMethodsClient(RemoteConnection &connection, QString className)
    : m_connection(connection), m_className(std::move(className))
{}

RemoteResult ServerMethodsClient::call(const char *method, const QList<RemoteValue> &args,
                                       const RemoteDataCallback &onData) const
{
    try {
        return m_connection.call(m_className, QString::fromLatin1(method), args, {}, onData);
    } catch (const AppError &error) {
        const QString text = ServerErrorText(error.message());
        if (text != error.message())
            throw AppError(text);
        throw;
    }
}

const RemoteValue &ServerMethodsClient::out(const RemoteResult &result, int index, const char *method)
{
    if (index >= result.out.size())
        throw AppError(QStringLiteral("The server's answer to %1 lacks its parameter %2.")
                           .arg(QString::fromLatin1(method))
                           .arg(index + 1));
    return result.out.at(index);
}

RemoteValue ServerMethodsClient::money(Money amount)
{
    return RemoteValue::money(amount.toString());
}

Money ServerMethodsClient::toMoney(const RemoteValue &value)
{
    return Money::fromString(value.toMoneyText());
}

TMethodAdminClient::TMethodAdminClient(RemoteConnection &connection)
    : ServerMethodsClient(connection, QStringLiteral("TMethodAdmin"))
{}

int TMethodAdminClient::Get_Next_ID(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    return call("Get_Next_ID", {text(TableName), text(FieldName), text(Criteria)}).result.toInt();
}

QString TMethodAdminClient::DLookup(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    return call("DLookup", {text(TableName), text(FieldName), text(Criteria)}).result.toText();
}

int TMethodAdminClient::DCount(const QString &TableName, const QString &Criteria)
{
    return call("DCount", {text(TableName), text(Criteria)}).result.toInt();
}

Money TMethodAdminClient::DSum(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    return toMoney(call("DSum", {text(TableName), text(FieldName), text(Criteria)}).result);
}

bool TMethodAdminClient::Exec(const QString &Ps)
{
    return call("Exec", {text(Ps)}).result.toBool();
}

int TMethodAdminClient::InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                                         const QString &Statement)
{
    return call("InsertWithNextID", {text(TableName), text(FieldName), text(Criteria), text(Statement)}).result.toInt();
}

QString TMethodAdminClient::ErrorMessage()
{
    return call("ErrorMessage").result.toText();
}

int TMethodAdminClient::ErrorMessageCode()
{
    return call("ErrorMessageCode").result.toInt();
}

QString TMethodAdminClient::GetVersion()
{
    return call("GetVersion").result.toText();
}

bool TMethodAdminClient::SetProviderSQLEncr(const QString &pProviderName, const QString &pSQL, const QString &CRI)
{
    return call("SetProviderSQLEncr", {text(pProviderName), text(pSQL), text(CRI)}).result.toBool();
}

bool TMethodAdminClient::RefreshProvider(const QString &pProviderName)
{
    return call("RefreshProvider", {text(pProviderName)}).result.toBool();
}

int TMethodAdminClient::GetProviderPages(const QString &pProviderName, const RemoteDataCallback &onPage)
{
    return call("GetProviderPages", {text(pProviderName)}, onPage).result.toInt();
}

QString TMethodAdminClient::ApplyProviderUpdates(const QString &pProviderName, const QString &Delta, int MaxErrors)
{
    return call("ApplyProviderUpdates", {text(pProviderName), text(Delta), integer(MaxErrors)}).result.toText();
}

void TMethodAdminClient::GetServerDateAndTime(int &ADate, int &ATime)
{
    const RemoteResult result = call("GetServerDateAndTime");
    ADate = out(result, 0, "GetServerDateAndTime").toInt();
    ATime = out(result, 1, "GetServerDateAndTime").toInt();
}

int TMethodAdminClient::GetNextOrderStatus(int OrderID)
{
    return call("GetNextOrderStatus", {integer(OrderID)}).result.toInt();
}

int TMethodAdminClient::GetPrevOrderStatus(int OrderID)
{
    return call("GetPrevOrderStatus", {integer(OrderID)}).result.toInt();
}

Money TMethodAdminClient::CalcMaterialsCosts(int OrderID)
{
    return toMoney(call("CalcMaterialsCosts", {integer(OrderID)}).result);
}

Money TMethodAdminClient::CalcEarlyDeliveryCost(int OrderID)
{
    return toMoney(call("CalcEarlyDeliveryCost", {integer(OrderID)}).result);
}

Money TMethodAdminClient::CalcLabTestCosts(int OrderID)
{
    return toMoney(call("CalcLabTestCosts", {integer(OrderID)}).result);
}

void TMethodAdminClient::GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB)
{
    const RemoteResult result = call("GetToothPositions", {integer(ToothID)});
    int *positions[] = {&TR, &TL, &TT, &TB};
    for (int i = 0; i < 4; ++i)
        *positions[i] = out(result, i, "GetToothPositions").toInt();
}

void TMethodAdminClient::GetToothColors(int OrderID, int ToothID, std::array<int, 9> &Colors)
{
    const RemoteResult result = call("GetToothColors", {integer(OrderID), integer(ToothID)});
    for (int i = 0; i < int(Colors.size()); ++i)
        Colors[i] = out(result, i, "GetToothColors").toInt();
}

bool TMethodAdminClient::SaveApprovalEntries(int OrderID, const OrderSteps::OrderState &Loaded, Money GumCount,
                                             Money ShoulderCount, Money GoldWeight, const QString &EmaxType,
                                             const QString &Remarks, int Tooth_id, const QString &ToothValues,
                                             const QString &ToothRemarks, int PUserID)
{
    return call("SaveApprovalEntries",
                StepArguments(OrderID, Loaded,
                              {money(GumCount), money(ShoulderCount), money(GoldWeight), text(EmaxType), text(Remarks),
                               integer(Tooth_id), text(ToothValues), text(ToothRemarks), integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::ApproveOrder(int OrderID, const OrderSteps::OrderState &Loaded, int NextStatus, int ToUser_id, Money GumCount,
                                      Money ShoulderCount, Money GoldWeight, const QString &EmaxType,
                                      const QString &Remarks, const QString &Message, int PUserID)
{
    return call("ApproveOrder", StepArguments(OrderID, Loaded, {integer(NextStatus), integer(ToUser_id),
                                 money(GumCount), money(ShoulderCount), money(GoldWeight), text(EmaxType),
                                 text(Remarks), text(Message), integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return call("HoldOrderForDelivery", StepArguments(OrderID, Loaded, {})).result.toBool();
}

bool TMethodAdminClient::DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID)
{
    return call("DenyOrder", StepArguments(OrderID, Loaded, {text(Reason), integer(PUserID)})).result.toBool();
}

bool TMethodAdminClient::SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message, int PUserID)
{
    return call("SendOrderBack", StepArguments(OrderID, Loaded, {text(Message), integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const QString &TeethRemarks)
{
    return call("SaveTeethRemarks", StepArguments(OrderID, Loaded, {text(TeethRemarks)})).result.toBool();
}

bool TMethodAdminClient::RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded, const QString &TeethRemarks,
                                              const QString &Message, int PUserID)
{
    return call("RequestStageApproval",
                StepArguments(OrderID, Loaded, {text(TeethRemarks), text(Message), integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return call("HandHeldOrderToApproval", StepArguments(OrderID, Loaded, {})).result.toBool();
}

bool TMethodAdminClient::SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return call("SaveDelivery", StepArguments(OrderID, Loaded, {})).result.toBool();
}

bool TMethodAdminClient::CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    return call("CallDeliveryDriver", StepArguments(OrderID, Loaded, {integer(Driver_id), integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    return call("DeliverOrder", StepArguments(OrderID, Loaded, {integer(Driver_id), integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return call("MarkHeldOrderDelivered", StepArguments(OrderID, Loaded, {})).result.toBool();
}

bool TMethodAdminClient::SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID)
{
    return call("SendDeliveryBack", StepArguments(OrderID, Loaded, {integer(PUserID)})).result.toBool();
}

bool TMethodAdminClient::AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id)
{
    return call("AttachOrderVoucher", StepArguments(OrderID, Loaded, {integer(Voucher_id)})).result.toBool();
}

bool TMethodAdminClient::DeleteOrder(int OrderID, int PUserID)
{
    return call("DeleteOrder", {integer(OrderID), integer(PUserID)}).result.toBool();
}

int TMethodAdminClient::SaveReception(int Order_id, bool ReturnOrder, int Center_id, int Doctor_id,
                                      const QString &Received_id, int ReturnType_id, int Driver_id,
                                      const QString &Steps, int PUserID)
{
    return call("SaveReception",
                {integer(Order_id), boolean(ReturnOrder), integer(Center_id), integer(Doctor_id), text(Received_id),
                 integer(ReturnType_id), integer(Driver_id), text(Steps), integer(PUserID)})
        .result.toInt();
}

bool TMethodAdminClient::SavePatientWorkOrder(int Order_id, const QString &Patient_name_a,
                                              const QString &Patient_name_e, const QString &Patient_Phone,
                                              int Gender_id, int Patient_Age, int Delivery_date, bool Is_ApplicableTest,
                                              int Applicable_date, bool Is_ColorTest, int ColorTest_date,
                                              bool Is_labTest, const QString &LabTestTypes, int Test_time,
                                              int Test_date, int PUserID)
{
    return call("SavePatientWorkOrder",
                {integer(Order_id), text(Patient_name_a), text(Patient_name_e), text(Patient_Phone), integer(Gender_id),
                 integer(Patient_Age), integer(Delivery_date), boolean(Is_ApplicableTest), integer(Applicable_date),
                 boolean(Is_ColorTest), integer(ColorTest_date), boolean(Is_labTest), text(LabTestTypes),
                 integer(Test_time), integer(Test_date), integer(PUserID)})
        .result.toBool();
}

bool TMethodAdminClient::SavePreparation(int Order_id, const OrderSteps::OrderState &Loaded, int Tooth_id,
                                         const QString &ToothValues, const QString &ToothRemarks, int Dental_StatusId,
                                         Money GumCount, Money ShoulderCount, Money GoldWeight,
                                         const QString &EmaxType, const QString &Remarks, int PUserID)
{
    return call("SavePreparation",
                StepArguments(Order_id, Loaded,
                              {integer(Tooth_id), text(ToothValues), text(ToothRemarks), integer(Dental_StatusId),
                               money(GumCount), money(ShoulderCount), money(GoldWeight), text(EmaxType), text(Remarks),
                               integer(PUserID)}))
        .result.toBool();
}

bool TMethodAdminClient::SavePatientPhoto(int Order_id, int Photo, const QString &Name, int PUserID)
{
    return call("SavePatientPhoto", {integer(Order_id), integer(Photo), text(Name), integer(PUserID)}).result.toBool();
}

bool TMethodAdminClient::UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits)
{
    return call("UpdateCustLedger", {integer(Center_id), integer(Trans_date), money(Debits), money(Credits)})
        .result.toBool();
}

Money TMethodAdminClient::UserCashAmount(int vUser_ID, int ADate)
{
    return toMoney(call("UserCashAmount", {integer(vUser_ID), integer(ADate)}).result);
}

Money TMethodAdminClient::PreviousCashAmount(int ADate, int vUser_ID)
{
    return toMoney(call("PreviousCashAmount", {integer(ADate), integer(vUser_ID)}).result);
}

bool TMethodAdminClient::ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate,
                                            Money OldValue, int VoucherType, bool AllowRaiseError)
{
    return call("ValidateCashLedger", {integer(UserID), integer(NewVoucherDate), money(NewValue),
                                       integer(OldVoucherDate), money(OldValue), integer(VoucherType),
                                       boolean(AllowRaiseError)})
        .result.toBool();
}

bool TMethodAdminClient::UpdateCashLedger(int Voucher_date, Money Debits, Money Credits)
{
    return call("UpdateCashLedger", {integer(Voucher_date), money(Debits), money(Credits)}).result.toBool();
}

bool TMethodAdminClient::DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm)
{
    return call("DeleteVoucher", {integer(Voucher_type), integer(Voucher_id), boolean(vConfirm)}).result.toBool();
}

int TMethodAdminClient::SaveVoucher(int Voucher_type, int Voucher_id, int Voucher_date, int Voucher_time, int Center_id,
                                    int Order_id, Money Debits, Money Credits, int Pay_method, const QString &Check_id,
                                    int Check_date, const QString &Check_bank, int Card_type, const QString &Remarks,
                                    int PUserID)
{
    return call("SaveVoucher", {integer(Voucher_type), integer(Voucher_id), integer(Voucher_date),
                                integer(Voucher_time), integer(Center_id), integer(Order_id), money(Debits),
                                money(Credits), integer(Pay_method), text(Check_id), integer(Check_date),
                                text(Check_bank), integer(Card_type), text(Remarks), integer(PUserID)})
        .result.toInt();
}

int TMethodAdminClient::SaveStockDocument(int Trans_type, int Trans_ID, int Trans_date, const QString &Remarks,
                                          const QString &Lines, int PUserID)
{
    return call("SaveStockDocument", {integer(Trans_type), integer(Trans_ID), integer(Trans_date), text(Remarks),
                                      text(Lines), integer(PUserID)})
        .result.toInt();
}

bool TMethodAdminClient::DeleteStockDocument(int Trans_type, int Trans_ID)
{
    return call("DeleteStockDocument", {integer(Trans_type), integer(Trans_ID)}).result.toBool();
}

TUserSecurityClient::TUserSecurityClient(RemoteConnection &connection)
    : ServerMethodsClient(connection, QStringLiteral("TUserSecurity"))
{}

QString TUserSecurityClient::ErrorMessage()
{
    return call("ErrorMessage").result.toText();
}

bool TUserSecurityClient::IsUserNameValid(int pUser_Id, const QString &pUserName)
{
    return call("IsUserNameValid", {integer(pUser_Id), text(pUserName)}).result.toBool();
}

void TUserSecurityClient::GetAccountInfo(const QString &pUserName, QString &UserGrPerm, QString &UserScrPerm)
{
    const RemoteResult result = call("GetAccountInfo", {text(pUserName)});
    UserGrPerm = out(result, 0, "GetAccountInfo").toText();
    UserScrPerm = out(result, 1, "GetAccountInfo").toText();
}

void TUserSecurityClient::GetUserInfo(int pUserID, QString &UserGrPerm, QString &UserScrPerm)
{
    const RemoteResult result = call("GetUserInfo", {integer(pUserID)});
    UserGrPerm = out(result, 0, "GetUserInfo").toText();
    UserScrPerm = out(result, 1, "GetUserInfo").toText();
}

bool TUserSecurityClient::UpdateAccountInfo(int pUser_Id, const QString &pUserPrvillage, const QString &UserScrPerm)
{
    return call("UpdateAccountInfo", {integer(pUser_Id), text(pUserPrvillage), text(UserScrPerm)}).result.toBool();
}

bool TUserSecurityClient::CanDeleteUser(int User_Id, bool IsRoot)
{
    return call("CanDeleteUser", {integer(User_Id), boolean(IsRoot)}).result.toBool();
}

bool TUserSecurityClient::CLearUserLog(int pUser_Id, int pDateStart, int pDateEnd)
{
    return call("CLearUserLog", {integer(pUser_Id), integer(pDateStart), integer(pDateEnd)}).result.toBool();
}

bool TUserSecurityClient::Login_User(const QString &pUserName, const QString &pPassword)
{
    return call("Login_User", {text(pUserName), text(pPassword)}).result.toBool();
}

bool TUserSecurityClient::OverrideChildrenPremissions(int pParent_Id, int pFeatures)
{
    return call("OverrideChildrenPremissions", {integer(pParent_Id), integer(pFeatures)}).result.toBool();
}

bool TUserSecurityClient::SetUserPassword(int pUser_Id, const QString &pPassword)
{
    return call("SetUserPassword", {integer(pUser_Id), text(pPassword)}).result.toBool();
}

QString TUserSecurityClient::DatabaseDamage(int &FoundDate)
{
    const RemoteResult result = call("DatabaseDamage", {});
    FoundDate = out(result, 0, "DatabaseDamage").toInt();
    return result.result.toText();
}
