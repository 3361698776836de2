/*
 * Declares every remote method of the server once, as a constexpr value whose type carries the
 * wire form of each argument, and turns those types into one common signature for tables and
 * checks. Each RemoteMethod specialization holds its forms in a static array, and converting a
 * declaration to RemoteMethodSignature points a span at that array beside the class and method
 * names. AllRemoteMethods collects those signatures. IsServedMethod runs only at compile time; it
 * finds an entry by class and method name, then compares its forms. OrderStepMethod puts the same
 * six leading forms in front of each order step's own values.
 */
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

// The server's remote methods as both programs know them, each declared once: its class, its
// name and the forms of its in and var parameters, in order. The server registers every method
// from its declaration with the need and handler of its own (ServerMethodTable), so the number
// of arguments that a call must carry follows from it; the client's proxies call through the
// same declarations, which hold the number and kinds of their arguments where they are compiled
// and encode each text in its form. A test holds docs/remote-protocol.md's table of methods to
// the server's registrations, forms included.

// How one argument travels (docs/remote-protocol.md, "Values" and "Text encodings inside
// strings"): an integer (ids, yyyymmdd dates, hhmm times, counts), a Boolean, money, bytes, or a
// text in the form that the method decodes.
enum class WireForm : unsigned char {
    // IsServedMethod compares enumerators as values, so two signatures agree only when every
    // position names the same enumerator. The namespaces below name them unqualified through using
    // enum, so renaming an enumerator means renaming it in each declaration that uses it.
    Integer,
    Boolean,
    Money,
    Bytes,
    L,  // letter pairs
    UL, // ANSI text, URL-encoded, then letter pairs
    P,  // plain
};

// A method whatever its forms, as the server's table and the tests hold it.
struct RemoteMethodSignature {
    // Compared with methodName by content through std::string_view, never by address, so a
    // signature built from another copy of the same text still matches.
    const char *className;
    const char *methodName;
    // Views the static forms array of the declaration it came from, which lives for the whole
    // program, so the signature may be kept in tables. It is empty for a method with no
    // parameters, such as GetVersion.
    std::span<const WireForm> arguments;
};

// One method's declaration. Its forms are part of its type, so that a call is checked where it is
// compiled.
template <WireForm... Forms>
struct RemoteMethod {
    // One array per distinct list of forms, shared by every declaration with that list: DLookup,
    // DMax and DSum all use RemoteMethod<L, L, UL>, so they share one three-element array. Being
    // static constexpr it is implicitly inline, so each translation unit sees the same object.
    static constexpr std::array<WireForm, sizeof...(Forms)> forms{Forms...};

    // Neither name is owned. Each declaration here passes a string literal or its namespace's
    // Class, both of static storage, and the signature then points at that storage as well.
    const char *className;
    const char *methodName;

    // Implicit, so a declaration can stand wherever a RemoteMethodSignature is expected, as in
    // AllRemoteMethods or a call of IsServedMethod. Being constexpr, the conversion can happen at
    // compile time, and it copies only the two pointers and the span.
    constexpr operator RemoteMethodSignature() const { return {className, methodName, forms}; }
};

// A step or save of an order: the order, the state that its window loaded it in (status,
// previous status, held, hold type, denied), then the step's values.
template <WireForm... Values>
using OrderStepMethod = RemoteMethod<WireForm::Integer, WireForm::Integer, WireForm::Integer, WireForm::Boolean,
                                     WireForm::Integer, WireForm::Boolean, Values...>;

// One declaration a line, the long ones broken before the name.
// clang-format off
namespace MethodAdminCalls {
using enum WireForm;
// Every declaration below passes this pointer, so all of them share one class name; a method moved
// to the other class must take that namespace's Class instead.
inline constexpr const char *Class = "TMethodAdmin";
inline constexpr RemoteMethod<> GetVersion{Class, "GetVersion"};
inline constexpr RemoteMethod<> ErrorMessage{Class, "ErrorMessage"};
inline constexpr RemoteMethod<> ErrorMessageCode{Class, "ErrorMessageCode"};
inline constexpr RemoteMethod<L, L, L> Get_Next_ID{Class, "Get_Next_ID"};
inline constexpr RemoteMethod<L, L, UL> DLookup{Class, "DLookup"};
inline constexpr RemoteMethod<L, L, UL> DMax{Class, "DMax"};
inline constexpr RemoteMethod<L, UL> DCount{Class, "DCount"};
inline constexpr RemoteMethod<L, L, UL> DSum{Class, "DSum"};
inline constexpr RemoteMethod<UL> Exec{Class, "Exec"};
inline constexpr RemoteMethod<L, L, UL, UL> InsertWithNextID{Class, "InsertWithNextID"};
inline constexpr RemoteMethod<L, UL> DeleteRecord{Class, "DeleteRecord"};
inline constexpr RemoteMethod<L, UL, UL> SetProviderSQLEncr{Class, "SetProviderSQLEncr"};
inline constexpr RemoteMethod<P, P, P> SetProviderSQL{Class, "SetProviderSQL"};
inline constexpr RemoteMethod<P, P> SetProviderParams{Class, "SetProviderParams"};
inline constexpr RemoteMethod<L> RefreshProvider{Class, "RefreshProvider"};
inline constexpr RemoteMethod<P> CloseProvider{Class, "CloseProvider"};
inline constexpr RemoteMethod<P> GetProviderData{Class, "GetProviderData"};
inline constexpr RemoteMethod<P> GetProviderPages{Class, "GetProviderPages"};
inline constexpr RemoteMethod<P, P, Integer> ApplyProviderUpdates{Class, "ApplyProviderUpdates"};
inline constexpr RemoteMethod<> GetServerDateAndTime{Class, "GetServerDateAndTime"};
inline constexpr RemoteMethod<> GetServerDateAndTimeS{Class, "GetServerDateAndTimeS"};
inline constexpr RemoteMethod<> GetCurrentSQLServerDateTime{Class, "GetCurrentSQLServerDateTime"};
inline constexpr RemoteMethod<Integer> GetNextOrderStatus{Class, "GetNextOrderStatus"};
inline constexpr RemoteMethod<Integer> GetPrevOrderStatus{Class, "GetPrevOrderStatus"};
// Shares RemoteMethod<Integer, Integer, P, Integer>, and so one forms array, with SavePatientPhoto
// below.
inline constexpr RemoteMethod<Integer, Integer, P, Integer> InsertOrderHistory{Class, "InsertOrderHistory"};
inline constexpr RemoteMethod<Integer, Integer> DeleteOrder{Class, "DeleteOrder"};
// Nine forms written out in full, because its list does not begin with the six leading forms of
// OrderStepMethod (its second form is Boolean, not Integer).
inline constexpr RemoteMethod<Integer, Boolean, Integer, Integer, P, Integer, Integer, P, Integer>
    SaveReception{Class, "SaveReception"};
inline constexpr RemoteMethod<Integer, P, P, P, Integer, Integer, Integer, Boolean, Integer, Boolean, Integer, Boolean,
                              P, Integer, Integer, Integer>
    SavePatientWorkOrder{Class, "SavePatientWorkOrder"};
// Sixteen forms in all: the six of OrderStepMethod (Integer, Integer, Integer, Boolean, Integer,
// Boolean), followed by these ten. A call must therefore carry Integer, P, P, Integer, three
// Money, P, P and Integer after the order's state.
inline constexpr OrderStepMethod<Integer, P, P, Integer, Money, Money, Money, P, P, Integer>
    SavePreparation{Class, "SavePreparation"};
inline constexpr RemoteMethod<Integer, Integer, P, Integer> SavePatientPhoto{Class, "SavePatientPhoto"};
inline constexpr OrderStepMethod<Money, Money, Money, P, P, Integer, P, P, Integer>
    SaveApprovalEntries{Class, "SaveApprovalEntries"};
inline constexpr OrderStepMethod<Integer, Integer, Money, Money, Money, P, P, P, Integer>
    ApproveOrder{Class, "ApproveOrder"};
// OrderStepMethod with no values, so a call carries exactly the six leading forms: the order and
// the five state values it was loaded with.
inline constexpr OrderStepMethod<> HoldOrderForDelivery{Class, "HoldOrderForDelivery"};
inline constexpr OrderStepMethod<P, Integer> DenyOrder{Class, "DenyOrder"};
inline constexpr OrderStepMethod<P, Integer> SendOrderBack{Class, "SendOrderBack"};
inline constexpr OrderStepMethod<P> SaveTeethRemarks{Class, "SaveTeethRemarks"};
inline constexpr OrderStepMethod<P, P, Integer> RequestStageApproval{Class, "RequestStageApproval"};
inline constexpr OrderStepMethod<> HandHeldOrderToApproval{Class, "HandHeldOrderToApproval"};
inline constexpr OrderStepMethod<> SaveDelivery{Class, "SaveDelivery"};
// CallDeliveryDriver and DeliverOrder have the same type, and so the same eight-form array; only
// their method names keep their entries apart.
inline constexpr OrderStepMethod<Integer, Integer> CallDeliveryDriver{Class, "CallDeliveryDriver"};
inline constexpr OrderStepMethod<Integer, Integer> DeliverOrder{Class, "DeliverOrder"};
inline constexpr OrderStepMethod<> MarkHeldOrderDelivered{Class, "MarkHeldOrderDelivered"};
inline constexpr OrderStepMethod<Integer> SendDeliveryBack{Class, "SendDeliveryBack"};
inline constexpr OrderStepMethod<Integer> AttachOrderVoucher{Class, "AttachOrderVoucher"};
inline constexpr RemoteMethod<Integer, Integer, Integer, Integer, Integer, Integer>
    InsertOrderDetail{Class, "InsertOrderDetail"};
// Has the same six Integer forms as InsertOrderDetail and shares its array; the lookup tells the
// two apart by method name alone.
inline constexpr RemoteMethod<Integer, Integer, Integer, Integer, Integer, Integer>
    InsertOrderDetail2{Class, "InsertOrderDetail2"};
inline constexpr RemoteMethod<Integer, Integer, Integer, Integer, Integer>
    InsertLabTestDetail{Class, "InsertLabTestDetail"};
inline constexpr RemoteMethod<Integer, Integer> GetTransDateTime{Class, "GetTransDateTime"};
inline constexpr RemoteMethod<Integer> CalcMaterialsCosts{Class, "CalcMaterialsCosts"};
inline constexpr RemoteMethod<Integer> CalcEarlyDeliveryCost{Class, "CalcEarlyDeliveryCost"};
inline constexpr RemoteMethod<Integer> CalcLabTestCosts{Class, "CalcLabTestCosts"};
inline constexpr RemoteMethod<Integer> ExistToothDisLocated{Class, "ExistToothDisLocated"};
inline constexpr RemoteMethod<Integer> GetToothPositions{Class, "GetToothPositions"};
inline constexpr RemoteMethod<Integer, Integer> GetToothColors{Class, "GetToothColors"};
inline constexpr RemoteMethod<Integer, Integer, Money, Money> UpdateCustLedger{Class, "UpdateCustLedger"};
inline constexpr RemoteMethod<Integer, Money, Money> UpdateCashLedger{Class, "UpdateCashLedger"};
inline constexpr RemoteMethod<Integer, Integer, Integer> CustBalance{Class, "CustBalance"};
inline constexpr RemoteMethod<Integer, Integer, Integer> CustBalanceStr{Class, "CustBalanceStr"};
inline constexpr RemoteMethod<> CashAmount{Class, "CashAmount"};
inline constexpr RemoteMethod<> RecalcustLedger{Class, "RecalcustLedger"};
inline constexpr RemoteMethod<Integer, Integer> UserCashAmount{Class, "UserCashAmount"};
inline constexpr RemoteMethod<Integer, Integer> PreviousCashAmount{Class, "PreviousCashAmount"};
inline constexpr RemoteMethod<Integer, Integer> DayCashAmountForOthers{Class, "DayCashAmountForOthers"};
inline constexpr RemoteMethod<Integer, Integer, Money, Integer, Money, Integer, Boolean>
    ValidateCashLedger{Class, "ValidateCashLedger"};
inline constexpr RemoteMethod<Integer, Integer, Boolean> DeleteVoucher{Class, "DeleteVoucher"};
inline constexpr RemoteMethod<Integer, Integer, Integer, Integer, Integer, Integer, Money, Money, Integer, P, Integer,
                              P, Integer, P, Integer>
    SaveVoucher{Class, "SaveVoucher"};
inline constexpr RemoteMethod<Integer, Integer, Integer, P, P, Integer> SaveStockDocument{Class, "SaveStockDocument"};
inline constexpr RemoteMethod<Integer, Integer> DeleteStockDocument{Class, "DeleteStockDocument"};
inline constexpr RemoteMethod<Integer, P, P, P, Bytes, P> DocCheckIn{Class, "DocCheckIn"};
// A separate method from DocCheckIn, found by its own name, with three forms instead of six.
inline constexpr RemoteMethod<Integer, L, Bytes> DocCheckIn_2{Class, "DocCheckIn_2"};
inline constexpr RemoteMethod<Integer, UL, UL, UL, P> DocCopyOutForPreview{Class, "DocCopyOutForPreview"};
inline constexpr RemoteMethod<Integer, P> DocCopyOutForPreview_2{Class, "DocCopyOutForPreview_2"};
inline constexpr RemoteMethod<Integer, UL, UL, UL, Bytes, UL> DocDelete{Class, "DocDelete"};
inline constexpr RemoteMethod<Integer> FreeFileList{Class, "FreeFileList"};
} // namespace MethodAdminCalls

namespace UserSecurityCalls {
using enum WireForm;
inline constexpr const char *Class = "TUserSecurity";
// Same method name and forms as MethodAdminCalls::ErrorMessage. The two are separate entries in
// AllRemoteMethods, and only Class distinguishes them.
inline constexpr RemoteMethod<> ErrorMessage{Class, "ErrorMessage"};
// Both texts travel in the UL form, unlike IsAccountValid's plain ones.
inline constexpr RemoteMethod<UL, UL> Login_User{Class, "Login_User"};
inline constexpr RemoteMethod<P, P> IsAccountValid{Class, "IsAccountValid"};
inline constexpr RemoteMethod<Integer, P> IsUserNameValid{Class, "IsUserNameValid"};
inline constexpr RemoteMethod<P> GetAccountInfo{Class, "GetAccountInfo"};
inline constexpr RemoteMethod<Integer> GetUserInfo{Class, "GetUserInfo"};
inline constexpr RemoteMethod<Integer, UL, UL> UpdateAccountInfo{Class, "UpdateAccountInfo"};
inline constexpr RemoteMethod<Integer, Boolean> CanDeleteUser{Class, "CanDeleteUser"};
inline constexpr RemoteMethod<Integer, Integer, Integer> CLearUserLog{Class, "CLearUserLog"};
inline constexpr RemoteMethod<Integer, Integer> GetUserMainPerm{Class, "GetUserMainPerm"};
inline constexpr RemoteMethod<Integer, Integer> CopyUserPermitions{Class, "CopyUserPermitions"};
inline constexpr RemoteMethod<Integer, Integer> OverrideChildrenPremissions{Class, "OverrideChildrenPremissions"};
inline constexpr RemoteMethod<Integer, UL> SetUserPassword{Class, "SetUserPassword"};
inline constexpr RemoteMethod<> DatabaseDamage{Class, "DatabaseDamage"};
} // namespace UserSecurityCalls
// clang-format on

// Every method that the server serves.
inline constexpr RemoteMethodSignature AllRemoteMethods[] = {
    MethodAdminCalls::GetVersion,
    MethodAdminCalls::ErrorMessage,
    MethodAdminCalls::ErrorMessageCode,
    MethodAdminCalls::Get_Next_ID,
    MethodAdminCalls::DLookup,
    MethodAdminCalls::DMax,
    MethodAdminCalls::DCount,
    MethodAdminCalls::DSum,
    MethodAdminCalls::Exec,
    MethodAdminCalls::InsertWithNextID,
    MethodAdminCalls::DeleteRecord,
    MethodAdminCalls::SetProviderSQLEncr,
    MethodAdminCalls::SetProviderSQL,
    MethodAdminCalls::SetProviderParams,
    MethodAdminCalls::RefreshProvider,
    MethodAdminCalls::CloseProvider,
    MethodAdminCalls::GetProviderData,
    MethodAdminCalls::GetProviderPages,
    MethodAdminCalls::ApplyProviderUpdates,
    MethodAdminCalls::GetServerDateAndTime,
    MethodAdminCalls::GetServerDateAndTimeS,
    MethodAdminCalls::GetCurrentSQLServerDateTime,
    MethodAdminCalls::GetNextOrderStatus,
    MethodAdminCalls::GetPrevOrderStatus,
    MethodAdminCalls::InsertOrderHistory,
    MethodAdminCalls::DeleteOrder,
    MethodAdminCalls::SaveReception,
    MethodAdminCalls::SavePatientWorkOrder,
    MethodAdminCalls::SavePreparation,
    MethodAdminCalls::SavePatientPhoto,
    MethodAdminCalls::SaveApprovalEntries,
    MethodAdminCalls::ApproveOrder,
    MethodAdminCalls::HoldOrderForDelivery,
    MethodAdminCalls::DenyOrder,
    MethodAdminCalls::SendOrderBack,
    MethodAdminCalls::SaveTeethRemarks,
    MethodAdminCalls::RequestStageApproval,
    MethodAdminCalls::HandHeldOrderToApproval,
    MethodAdminCalls::SaveDelivery,
    MethodAdminCalls::CallDeliveryDriver,
    MethodAdminCalls::DeliverOrder,
    MethodAdminCalls::MarkHeldOrderDelivered,
    MethodAdminCalls::SendDeliveryBack,
    MethodAdminCalls::AttachOrderVoucher,
    MethodAdminCalls::InsertOrderDetail,
    MethodAdminCalls::InsertOrderDetail2,
    MethodAdminCalls::InsertLabTestDetail,
    MethodAdminCalls::GetTransDateTime,
    MethodAdminCalls::CalcMaterialsCosts,
    MethodAdminCalls::CalcEarlyDeliveryCost,
    MethodAdminCalls::CalcLabTestCosts,
    MethodAdminCalls::ExistToothDisLocated,
    MethodAdminCalls::GetToothPositions,
    MethodAdminCalls::GetToothColors,
    MethodAdminCalls::UpdateCustLedger,
    MethodAdminCalls::UpdateCashLedger,
    MethodAdminCalls::CustBalance,
    MethodAdminCalls::CustBalanceStr,
    MethodAdminCalls::CashAmount,
    MethodAdminCalls::RecalcustLedger,
    MethodAdminCalls::UserCashAmount,
    MethodAdminCalls::PreviousCashAmount,
    MethodAdminCalls::DayCashAmountForOthers,
    MethodAdminCalls::ValidateCashLedger,
    MethodAdminCalls::DeleteVoucher,
    MethodAdminCalls::SaveVoucher,
    MethodAdminCalls::SaveStockDocument,
    MethodAdminCalls::DeleteStockDocument,
    MethodAdminCalls::DocCheckIn,
    MethodAdminCalls::DocCheckIn_2,
    MethodAdminCalls::DocCopyOutForPreview,
    MethodAdminCalls::DocCopyOutForPreview_2,
    MethodAdminCalls::DocDelete,
    MethodAdminCalls::FreeFileList,
    UserSecurityCalls::ErrorMessage,
    UserSecurityCalls::Login_User,
    UserSecurityCalls::IsAccountValid,
    UserSecurityCalls::IsUserNameValid,
    UserSecurityCalls::GetAccountInfo,
    UserSecurityCalls::GetUserInfo,
    UserSecurityCalls::UpdateAccountInfo,
    UserSecurityCalls::CanDeleteUser,
    UserSecurityCalls::CLearUserLog,
    UserSecurityCalls::GetUserMainPerm,
    UserSecurityCalls::CopyUserPermitions,
    UserSecurityCalls::OverrideChildrenPremissions,
    UserSecurityCalls::SetUserPassword,
    UserSecurityCalls::DatabaseDamage,
};

// Whether the method is one of AllRemoteMethods, with the same forms.
consteval bool IsServedMethod(const RemoteMethodSignature &method)
{
    // A linear scan in table order, run only during compilation because the function is consteval.
    // The first entry whose class and method names both match decides the result.
    for (const RemoteMethodSignature &served : AllRemoteMethods) {
        // Once both names match, the forms decide and the scan stops. A served method declared
        // with other forms, for example a RemoteMethod<L, L> named DLookup in TMethodAdmin, yields
        // false rather than the search going on.
        if (std::string_view(served.className) == method.className
            && std::string_view(served.methodName) == method.methodName)
            return std::ranges::equal(served.arguments, method.arguments);
    }
    // Reached when no entry has this class and method name. Because the result is a constant, it
    // can be tested in static_assert, so an unknown method fails the build there.
    return false;
}
