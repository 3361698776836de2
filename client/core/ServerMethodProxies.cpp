/*
 * Forwards each proxy method to the server method of the same name over one shared
 * RemoteConnection and turns the answer into the caller's C++ types. A proxy method picks its
 * declaration from MethodAdminCalls or UserSecurityCalls and calls the header's call, callStep or
 * callWithData template. That template turns the arguments into RemoteValues by their declared
 * forms and hands them to send, the one place that reaches the connection. The proxy then reads
 * the returned value from result.result and any out or var parameters through out(), in their
 * declared order. Errors raised on the way are rewritten by ServerErrorText before they reach the
 * caller.
 */
#include "client/core/ServerMethodProxies.h"

#include "foundation/common/SharedRefusals.h"
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"

QString WireText(WireForm form, const QString &text)
{
    // Only the L and UL forms change the text. Every other form, plain text included, returns it
    // unchanged.
    switch (form) {
    case WireForm::L:
        return EncodeLetterPairs(text);
    case WireForm::UL:
        return EncodeUrlLetterPairs(text);
    default:
        return text;
    }
}

// A text is replaced only when it equals a refusal's two-language text exactly. A server text that
// contains the refusal with anything added, even whitespace, passes through as sent.
QString ServerErrorText(const QString &serverText)
{
    // Both refusals are built anew on each call, and the first whose text matches decides the
    // result.
    for (const SharedRefusal &refusal : {NotLoggedInRefusal(), NoPermissionRefusal()}) {
        if (serverText == refusal.inBothLanguages())
            return refusal.shown();
    }
    return serverText;
}

// Only a reference is kept, so the connection must outlive this client and every proxy built on
// it.
ServerMethodsClient::ServerMethodsClient(RemoteConnection &connection) : m_connection(connection)
{
}

// Every call from the derived proxies passes through here, so this is the single point where
// connection and server errors get their shown text.
RemoteResult ServerMethodsClient::send(const RemoteMethodSignature &method, const QList<RemoteValue> &args,
                                       const RemoteDataCallback &onData) const
{
    try {
        // The class and method names come from the declaration as Latin-1 byte strings and go out
        // as QStrings. The empty braces leave the fourth parameter of the connection's call at its
        // default, and onData is forwarded untouched.
        return m_connection.call(QString::fromLatin1(method.className), QString::fromLatin1(method.methodName), args,
                                 {}, onData);
    } catch (const AppError &error) {
        // Compares the rewritten text with the original to tell whether one of the two refusals
        // matched.
        const QString text = ServerErrorText(error.message());
        // A match throws a new plain AppError carrying the shown text, so any type derived from
        // AppError is lost in that case.
        if (text != error.message())
            throw AppError(text);
        // No match rethrows the caught object itself, keeping its dynamic type, e.g. a SilentAbort
        // subclass if it derives from AppError. Exceptions not derived from AppError never enter
        // this handler.
        throw;
    }
}

// The index counts from 0 while the message counts from 1. For example, asking for index 1 of an
// answer holding one out value throws "...lacks its parameter 2.". The returned reference points
// into result, so callers convert it at once.
const RemoteValue &ServerMethodsClient::out(const RemoteResult &result, int index, const RemoteMethodSignature &method)
{
    if (index >= result.out.size())
        throw AppError(QStringLiteral("The server's answer to %1 lacks its parameter %2.")
                           .arg(QString::fromLatin1(method.methodName))
                           .arg(index + 1));
    return result.out.at(index);
}

// Reads money through its text form, the counterpart of WireArgument, which sends Money as
// value.toString().
Money ServerMethodsClient::toMoney(const RemoteValue &value)
{
    return Money::fromString(value.toMoneyText());
}

TMethodAdminClient::TMethodAdminClient(RemoteConnection &connection) : ServerMethodsClient(connection)
{
}

// The declaration fixes the number, order and form of the arguments. A call with a wrong count or
// a wrong C++ type fails to compile, while two ints in swapped positions do not.
int TMethodAdminClient::Get_Next_ID(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    return call<MethodAdminCalls::Get_Next_ID>(TableName, FieldName, Criteria).result.toInt();
}

QString TMethodAdminClient::DLookup(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    return call<MethodAdminCalls::DLookup>(TableName, FieldName, Criteria).result.toText();
}

int TMethodAdminClient::DCount(const QString &TableName, const QString &Criteria)
{
    return call<MethodAdminCalls::DCount>(TableName, Criteria).result.toInt();
}

Money TMethodAdminClient::DSum(const QString &TableName, const QString &FieldName, const QString &Criteria)
{
    // Money answers go through toMoney rather than a numeric conversion, so the amount is parsed
    // from the server's text.
    return toMoney(call<MethodAdminCalls::DSum>(TableName, FieldName, Criteria).result);
}

bool TMethodAdminClient::Exec(const QString &Ps)
{
    // The statement travels in whatever text form the Exec declaration gives, so callers pass it
    // plain.
    return call<MethodAdminCalls::Exec>(Ps).result.toBool();
}

int TMethodAdminClient::InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                                         const QString &Statement)
{
    return call<MethodAdminCalls::InsertWithNextID>(TableName, FieldName, Criteria, Statement).result.toInt();
}

QString TMethodAdminClient::ErrorMessage()
{
    return call<MethodAdminCalls::ErrorMessage>().result.toText();
}

int TMethodAdminClient::ErrorMessageCode()
{
    return call<MethodAdminCalls::ErrorMessageCode>().result.toInt();
}

QString TMethodAdminClient::GetVersion()
{
    return call<MethodAdminCalls::GetVersion>().result.toText();
}

bool TMethodAdminClient::SetProviderSQLEncr(const QString &pProviderName, const QString &pSQL, const QString &CRI)
{
    return call<MethodAdminCalls::SetProviderSQLEncr>(pProviderName, pSQL, CRI).result.toBool();
}

bool TMethodAdminClient::RefreshProvider(const QString &pProviderName)
{
    return call<MethodAdminCalls::RefreshProvider>(pProviderName).result.toBool();
}

int TMethodAdminClient::GetProviderPages(const QString &pProviderName, const RemoteDataCallback &onPage)
{
    // onPage runs for each page before this call returns, and the returned int is the page count
    // taken from the final answer.
    return callWithData<MethodAdminCalls::GetProviderPages>(onPage, pProviderName).result.toInt();
}

QString TMethodAdminClient::ApplyProviderUpdates(const QString &pProviderName, const QString &Delta, int MaxErrors)
{
    return call<MethodAdminCalls::ApplyProviderUpdates>(pProviderName, Delta, MaxErrors).result.toText();
}

void TMethodAdminClient::GetServerDateAndTime(int &ADate, int &ATime)
{
    // Both values come from one answer, date at out index 0 and time at index 1. They therefore
    // belong to the same reading of the clock, not two separate calls.
    const RemoteResult result = call<MethodAdminCalls::GetServerDateAndTime>();
    ADate = out(result, 0, MethodAdminCalls::GetServerDateAndTime).toInt();
    ATime = out(result, 1, MethodAdminCalls::GetServerDateAndTime).toInt();
}

int TMethodAdminClient::GetNextOrderStatus(int OrderID)
{
    return call<MethodAdminCalls::GetNextOrderStatus>(OrderID).result.toInt();
}

int TMethodAdminClient::GetPrevOrderStatus(int OrderID)
{
    return call<MethodAdminCalls::GetPrevOrderStatus>(OrderID).result.toInt();
}

Money TMethodAdminClient::CalcMaterialsCosts(int OrderID)
{
    return toMoney(call<MethodAdminCalls::CalcMaterialsCosts>(OrderID).result);
}

Money TMethodAdminClient::CalcEarlyDeliveryCost(int OrderID)
{
    return toMoney(call<MethodAdminCalls::CalcEarlyDeliveryCost>(OrderID).result);
}

Money TMethodAdminClient::CalcLabTestCosts(int OrderID)
{
    return toMoney(call<MethodAdminCalls::CalcLabTestCosts>(OrderID).result);
}

void TMethodAdminClient::GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB)
{
    const RemoteResult result = call<MethodAdminCalls::GetToothPositions>(ToothID);
    // The pointer array maps out positions 0 to 3 onto TR, TL, TT and TB in that order. If the
    // answer is short, the positions before the missing one have already been written when out
    // throws.
    int *positions[] = {&TR, &TL, &TT, &TB};
    for (int i = 0; i < 4; ++i)
        *positions[i] = out(result, i, MethodAdminCalls::GetToothPositions).toInt();
}

void TMethodAdminClient::GetToothColors(int OrderID, int ToothID, std::array<int, 9> &Colors)
{
    const RemoteResult result = call<MethodAdminCalls::GetToothColors>(OrderID, ToothID);
    // Reads out positions 0 to 8 into the nine entries. A short answer throws partway, leaving the
    // earlier entries set and the rest as the caller had them.
    for (int i = 0; i < int(Colors.size()); ++i)
        Colors[i] = out(result, i, MethodAdminCalls::GetToothColors).toInt();
}

bool TMethodAdminClient::SaveApprovalEntries(int OrderID, const OrderSteps::OrderState &Loaded, Money GumCount,
                                             Money ShoulderCount, Money GoldWeight, const QString &EmaxType,
                                             const QString &Remarks, int Tooth_id, const QString &ToothValues,
                                             const QString &ToothRemarks, int PUserID)
{
    // callStep puts OrderID first, then the loaded state's status, prevStatus, held, holdType and
    // denied, then the nine values here, giving 15 arguments. That total must match the
    // SaveApprovalEntries declaration or the build fails.
    return callStep<MethodAdminCalls::SaveApprovalEntries>(OrderID, Loaded, GumCount, ShoulderCount, GoldWeight,
                                                           EmaxType, Remarks, Tooth_id, ToothValues, ToothRemarks,
                                                           PUserID)
        .result.toBool();
}

bool TMethodAdminClient::ApproveOrder(int OrderID, const OrderSteps::OrderState &Loaded, int NextStatus, int ToUser_id,
                                      Money GumCount, Money ShoulderCount, Money GoldWeight, const QString &EmaxType,
                                      const QString &Remarks, const QString &Message, int PUserID)
{
    // As with SaveApprovalEntries, the six order and state arguments come first. Then NextStatus
    // through PUserID follow, nine values in the declared order.
    return callStep<MethodAdminCalls::ApproveOrder>(OrderID, Loaded, NextStatus, ToUser_id, GumCount, ShoulderCount,
                                                    GoldWeight, EmaxType, Remarks, Message, PUserID)
        .result.toBool();
}

bool TMethodAdminClient::HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    // With no values after Loaded, the call carries only the order and its five loaded state
    // fields.
    return callStep<MethodAdminCalls::HoldOrderForDelivery>(OrderID, Loaded).result.toBool();
}

bool TMethodAdminClient::DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID)
{
    return callStep<MethodAdminCalls::DenyOrder>(OrderID, Loaded, Reason, PUserID).result.toBool();
}

bool TMethodAdminClient::SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message,
                                       int PUserID)
{
    return callStep<MethodAdminCalls::SendOrderBack>(OrderID, Loaded, Message, PUserID).result.toBool();
}

bool TMethodAdminClient::SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const QString &TeethRemarks)
{
    return callStep<MethodAdminCalls::SaveTeethRemarks>(OrderID, Loaded, TeethRemarks).result.toBool();
}

bool TMethodAdminClient::RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded,
                                              const QString &TeethRemarks, const QString &Message, int PUserID)
{
    return callStep<MethodAdminCalls::RequestStageApproval>(OrderID, Loaded, TeethRemarks, Message, PUserID)
        .result.toBool();
}

bool TMethodAdminClient::HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return callStep<MethodAdminCalls::HandHeldOrderToApproval>(OrderID, Loaded).result.toBool();
}

bool TMethodAdminClient::SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return callStep<MethodAdminCalls::SaveDelivery>(OrderID, Loaded).result.toBool();
}

bool TMethodAdminClient::CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id,
                                            int PUserID)
{
    return callStep<MethodAdminCalls::CallDeliveryDriver>(OrderID, Loaded, Driver_id, PUserID).result.toBool();
}

bool TMethodAdminClient::DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID)
{
    return callStep<MethodAdminCalls::DeliverOrder>(OrderID, Loaded, Driver_id, PUserID).result.toBool();
}

bool TMethodAdminClient::MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded)
{
    return callStep<MethodAdminCalls::MarkHeldOrderDelivered>(OrderID, Loaded).result.toBool();
}

bool TMethodAdminClient::SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID)
{
    return callStep<MethodAdminCalls::SendDeliveryBack>(OrderID, Loaded, PUserID).result.toBool();
}

bool TMethodAdminClient::AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id)
{
    return callStep<MethodAdminCalls::AttachOrderVoucher>(OrderID, Loaded, Voucher_id).result.toBool();
}

bool TMethodAdminClient::DeleteOrder(int OrderID, int PUserID)
{
    // Uses call, not callStep, so no loaded state goes with the deletion, only the order and the
    // user.
    return call<MethodAdminCalls::DeleteOrder>(OrderID, PUserID).result.toBool();
}

int TMethodAdminClient::SaveReception(int Order_id, bool ReturnOrder, int Center_id, int Doctor_id,
                                      const QString &Received_id, int ReturnType_id, int Driver_id,
                                      const QString &Steps, int PUserID)
{
    // The returned int comes straight from result.result. Steps is sent as one text, so the list
    // joining described in the header must be done by the caller.
    return call<MethodAdminCalls::SaveReception>(Order_id, ReturnOrder, Center_id, Doctor_id, Received_id,
                                                 ReturnType_id, Driver_id, Steps, PUserID)
        .result.toInt();
}

bool TMethodAdminClient::SavePatientWorkOrder(int Order_id, const QString &Patient_name_a,
                                              const QString &Patient_name_e, const QString &Patient_Phone,
                                              int Gender_id, int Patient_Age, int Delivery_date, bool Is_ApplicableTest,
                                              int Applicable_date, bool Is_ColorTest, int ColorTest_date,
                                              bool Is_labTest, const QString &LabTestTypes, int Test_time,
                                              int Test_date, int PUserID)
{
    // Sent with call, so unlike the workflow steps, this save carries no loaded order state.
    return call<MethodAdminCalls::SavePatientWorkOrder>(Order_id, Patient_name_a, Patient_name_e, Patient_Phone,
                                                        Gender_id, Patient_Age, Delivery_date, Is_ApplicableTest,
                                                        Applicable_date, Is_ColorTest, ColorTest_date, Is_labTest,
                                                        LabTestTypes, Test_time, Test_date, PUserID)
        .result.toBool();
}

bool TMethodAdminClient::SavePreparation(int Order_id, const OrderSteps::OrderState &Loaded, int Tooth_id,
                                         const QString &ToothValues, const QString &ToothRemarks, int Dental_StatusId,
                                         Money GumCount, Money ShoulderCount, Money GoldWeight,
                                         const QString &EmaxType, const QString &Remarks, int PUserID)
{
    // Uses callStep, so Loaded's five fields sit between Order_id and Tooth_id on the wire.
    return callStep<MethodAdminCalls::SavePreparation>(Order_id, Loaded, Tooth_id, ToothValues, ToothRemarks,
                                                       Dental_StatusId, GumCount, ShoulderCount, GoldWeight, EmaxType,
                                                       Remarks, PUserID)
        .result.toBool();
}

bool TMethodAdminClient::SavePatientPhoto(int Order_id, int Photo, const QString &Name, int PUserID)
{
    return call<MethodAdminCalls::SavePatientPhoto>(Order_id, Photo, Name, PUserID).result.toBool();
}

bool TMethodAdminClient::UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits)
{
    // Debits and Credits go out as Money text, and Trans_date as a plain int.
    return call<MethodAdminCalls::UpdateCustLedger>(Center_id, Trans_date, Debits, Credits).result.toBool();
}

Money TMethodAdminClient::UserCashAmount(int vUser_ID, int ADate)
{
    // Sends the user before the date, the reverse of PreviousCashAmount below. Both are ints, so
    // only the declarations keep the two orders apart.
    return toMoney(call<MethodAdminCalls::UserCashAmount>(vUser_ID, ADate).result);
}

Money TMethodAdminClient::PreviousCashAmount(int ADate, int vUser_ID)
{
    // Date first, then user, as this method's declaration lists them.
    return toMoney(call<MethodAdminCalls::PreviousCashAmount>(ADate, vUser_ID).result);
}

bool TMethodAdminClient::ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate,
                                            Money OldValue, int VoucherType, bool AllowRaiseError)
{
    // All seven arguments go out in declared order. The two dates and the voucher type are ints
    // and the two values are Money, so the compiler catches a Money given as an int.
    return call<MethodAdminCalls::ValidateCashLedger>(UserID, NewVoucherDate, NewValue, OldVoucherDate, OldValue,
                                                      VoucherType, AllowRaiseError)
        .result.toBool();
}

bool TMethodAdminClient::UpdateCashLedger(int Voucher_date, Money Debits, Money Credits)
{
    return call<MethodAdminCalls::UpdateCashLedger>(Voucher_date, Debits, Credits).result.toBool();
}

bool TMethodAdminClient::DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm)
{
    return call<MethodAdminCalls::DeleteVoucher>(Voucher_type, Voucher_id, vConfirm).result.toBool();
}

int TMethodAdminClient::SaveVoucher(int Voucher_type, int Voucher_id, int Voucher_date, int Voucher_time, int Center_id,
                                    int Order_id, Money Debits, Money Credits, int Pay_method, const QString &Check_id,
                                    int Check_date, const QString &Check_bank, int Card_type, const QString &Remarks,
                                    int PUserID)
{
    // The fifteen arguments mix int, Money and text forms in the declaration's order, and the
    // returned int is read from result.result.
    return call<MethodAdminCalls::SaveVoucher>(Voucher_type, Voucher_id, Voucher_date, Voucher_time, Center_id,
                                               Order_id, Debits, Credits, Pay_method, Check_id, Check_date, Check_bank,
                                               Card_type, Remarks, PUserID)
        .result.toInt();
}

int TMethodAdminClient::SaveStockDocument(int Trans_type, int Trans_ID, int Trans_date, const QString &Remarks,
                                          const QString &Lines, int PUserID)
{
    // Lines is sent as a single text, joined by the caller.
    return call<MethodAdminCalls::SaveStockDocument>(Trans_type, Trans_ID, Trans_date, Remarks, Lines, PUserID)
        .result.toInt();
}

bool TMethodAdminClient::DeleteStockDocument(int Trans_type, int Trans_ID)
{
    // Both arguments are ints, so only their order identifies the document.
    return call<MethodAdminCalls::DeleteStockDocument>(Trans_type, Trans_ID).result.toBool();
}

TUserSecurityClient::TUserSecurityClient(RemoteConnection &connection) : ServerMethodsClient(connection)
{
}

QString TUserSecurityClient::ErrorMessage()
{
    // Asks the user-security server class, separate from TMethodAdminClient::ErrorMessage on the
    // other proxy.
    return call<UserSecurityCalls::ErrorMessage>().result.toText();
}

bool TUserSecurityClient::IsUserNameValid(int pUser_Id, const QString &pUserName)
{
    return call<UserSecurityCalls::IsUserNameValid>(pUser_Id, pUserName).result.toBool();
}

void TUserSecurityClient::GetAccountInfo(const QString &pUserName, QString &UserGrPerm, QString &UserScrPerm)
{
    // The group permissions come from out index 0 and the screen permissions from index 1. If the
    // second is missing, UserGrPerm is already overwritten when the error is thrown.
    const RemoteResult result = call<UserSecurityCalls::GetAccountInfo>(pUserName);
    UserGrPerm = out(result, 0, UserSecurityCalls::GetAccountInfo).toText();
    UserScrPerm = out(result, 1, UserSecurityCalls::GetAccountInfo).toText();
}

void TUserSecurityClient::GetUserInfo(int pUserID, QString &UserGrPerm, QString &UserScrPerm)
{
    // Same layout as GetAccountInfo, selected by user id instead of name.
    const RemoteResult result = call<UserSecurityCalls::GetUserInfo>(pUserID);
    UserGrPerm = out(result, 0, UserSecurityCalls::GetUserInfo).toText();
    UserScrPerm = out(result, 1, UserSecurityCalls::GetUserInfo).toText();
}

bool TUserSecurityClient::UpdateAccountInfo(int pUser_Id, const QString &pUserPrvillage, const QString &UserScrPerm)
{
    return call<UserSecurityCalls::UpdateAccountInfo>(pUser_Id, pUserPrvillage, UserScrPerm).result.toBool();
}

bool TUserSecurityClient::CanDeleteUser(int User_Id, bool IsRoot)
{
    return call<UserSecurityCalls::CanDeleteUser>(User_Id, IsRoot).result.toBool();
}

bool TUserSecurityClient::CLearUserLog(int pUser_Id, int pDateStart, int pDateEnd)
{
    // The start and end dates are plain ints in declared order.
    return call<UserSecurityCalls::CLearUserLog>(pUser_Id, pDateStart, pDateEnd).result.toBool();
}

bool TUserSecurityClient::Login_User(const QString &pUserName, const QString &pPassword)
{
    // The password is passed plain, and its wire form comes from the Login_User declaration.
    return call<UserSecurityCalls::Login_User>(pUserName, pPassword).result.toBool();
}

bool TUserSecurityClient::OverrideChildrenPremissions(int pParent_Id, int pFeatures)
{
    return call<UserSecurityCalls::OverrideChildrenPremissions>(pParent_Id, pFeatures).result.toBool();
}

bool TUserSecurityClient::SetUserPassword(int pUser_Id, const QString &pPassword)
{
    // Passed plain; the UL encoding noted in the header is applied by WireText through the
    // declaration.
    return call<UserSecurityCalls::SetUserPassword>(pUser_Id, pPassword).result.toBool();
}

QString TUserSecurityClient::DatabaseDamage(int &FoundDate)
{
    // The out value is read before the returned text. A missing out throws, leaving FoundDate
    // unchanged and discarding the text.
    const RemoteResult result = call<UserSecurityCalls::DatabaseDamage>();
    FoundDate = out(result, 0, UserSecurityCalls::DatabaseDamage).toInt();
    return result.result.toText();
}
