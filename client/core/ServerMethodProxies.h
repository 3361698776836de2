#pragma once

#include "foundation/vocabulary/OrderSteps.h"
#include "foundation/vocabulary/RemoteMethods.h"
#include "platform/core/Money.h"
#include "platform/remote/RemoteConnection.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <type_traits>

// The client's bindings of the server's remote methods: one proxy class per server class, one
// method per server method with its parameters. Each calls its method by the declaration that
// the server registers it by (foundation/vocabulary/RemoteMethods.h): the number and kinds of its
// arguments are checked where it is compiled, and each text goes in its method's form (L, UL or
// plain), so callers give plain texts. Out and var parameters come back through references. A
// failure of the connection or an error raised by the server method reaches the caller as an
// exception (AppError, or SilentAbort for the server's silent abort). The server says its
// refusals in both languages; those of a session that has not logged in or of an account method
// that needs a right reach the caller in the application's language alone.

// Ends an operation that found the connection to the server gone, after the session's loss
// listener has been told (ClientSession). The client tells the user in that one place, so the
// loss travels as a silent abort past every handler that would show an error of its own.
class ServerConnectionLost : public SilentAbort
{};

// The text of a server error as the caller shows it: the line of the application's language for
// those two refusals (NotLoggedInRefusal and NoPermissionRefusal of SharedRefusals.h, known by
// their whole text), every other text as the server sent it.
QString ServerErrorText(const QString &serverText);

// The text in the form of an argument; AppError for a character that the form cannot carry.
QString WireText(WireForm form, const QString &text);

// An argument's value in its form: an int, a bool, Money, QByteArray, or a QString for a text.
template <WireForm Form, class T>
RemoteValue WireArgument(const T &value)
{
    if constexpr (Form == WireForm::Integer) {
        static_assert(std::is_same_v<T, int>, "an integer argument takes an int");
        return RemoteValue::integer(value);
    } else if constexpr (Form == WireForm::Boolean) {
        static_assert(std::is_same_v<T, bool>, "a Boolean argument takes a bool");
        return RemoteValue::boolean(value);
    } else if constexpr (Form == WireForm::Money) {
        static_assert(std::is_same_v<T, Money>, "a money argument takes Money");
        return RemoteValue::money(value.toString());
    } else if constexpr (Form == WireForm::Bytes) {
        static_assert(std::is_same_v<T, QByteArray>, "a bytes argument takes a QByteArray");
        return RemoteValue::bytes(value);
    } else {
        static_assert(std::is_same_v<T, QString>, "a text argument takes a QString");
        return RemoteValue::text(WireText(Form, value));
    }
}

template <WireForm... Forms, class... Args>
QList<RemoteValue> WireArguments(const RemoteMethod<Forms...> &, const Args &...args)
{
    static_assert(sizeof...(Forms) == sizeof...(Args), "a call carries every argument that its method declares");
    return {WireArgument<Forms>(args)...};
}

// What both proxies share: the connection, the calls by declaration and the typed reading of an
// answer.
class ServerMethodsClient
{
public:
    explicit ServerMethodsClient(RemoteConnection &connection);

protected:
    template <const auto &Method, class... Args>
    RemoteResult call(const Args &...args) const
    {
        return callWithData<Method>({}, args...);
    }
    // Binary data that the method sends before its answer reaches onData, piece by piece.
    template <const auto &Method, class... Args>
    RemoteResult callWithData(const RemoteDataCallback &onData, const Args &...args) const
    {
        static_assert(IsServedMethod(Method), "the method is declared in AllRemoteMethods");
        return send(Method, WireArguments(Method, args...), onData);
    }
    // A step or save of an order: the order and the state that its window loaded, then the
    // step's values.
    template <const auto &Method, class... Values>
    RemoteResult callStep(int order, const OrderSteps::OrderState &loaded, const Values &...values) const
    {
        return call<Method>(order, loaded.status, loaded.prevStatus, loaded.held, loaded.holdType, loaded.denied,
                            values...);
    }
    // The out or var parameter at a position of the answer; AppError when the server left it out.
    static const RemoteValue &out(const RemoteResult &result, int index, const RemoteMethodSignature &method);

    static Money toMoney(const RemoteValue &value);

private:
    RemoteResult send(const RemoteMethodSignature &method, const QList<RemoteValue> &args,
                      const RemoteDataCallback &onData) const;

    RemoteConnection &m_connection;
};

// TMethodAdmin: table functions, statements, providers, the server's clock, the order workflow
// and the orders' saves, costs, teeth, ledgers, cash, vouchers and stock documents.
class TMethodAdminClient : public ServerMethodsClient
{
public:
    explicit TMethodAdminClient(RemoteConnection &connection);

    int Get_Next_ID(const QString &TableName, const QString &FieldName, const QString &Criteria);
    QString DLookup(const QString &TableName, const QString &FieldName, const QString &Criteria);
    int DCount(const QString &TableName, const QString &Criteria);
    Money DSum(const QString &TableName, const QString &FieldName, const QString &Criteria);
    bool Exec(const QString &Ps);
    int InsertWithNextID(const QString &TableName, const QString &FieldName, const QString &Criteria,
                         const QString &Statement);
    QString ErrorMessage();
    int ErrorMessageCode();
    QString GetVersion();
    bool SetProviderSQLEncr(const QString &pProviderName, const QString &pSQL, const QString &CRI);
    bool RefreshProvider(const QString &pProviderName);
    // The provider's rows as binary pages of its data packet, each handed to onPage as it
    // arrives; answers the number of pages the server sent.
    int GetProviderPages(const QString &pProviderName, const RemoteDataCallback &onPage);
    // Delta and the answer are JSON texts (the delta, the apply result); a negative MaxErrors
    // allows any number of failed changes.
    QString ApplyProviderUpdates(const QString &pProviderName, const QString &Delta, int MaxErrors);
    // ADate yyyymmdd, ATime hhmm, from one reading of the server's clock.
    void GetServerDateAndTime(int &ADate, int &ATime);
    int GetNextOrderStatus(int OrderID);
    int GetPrevOrderStatus(int OrderID);
    Money CalcMaterialsCosts(int OrderID);
    Money CalcEarlyDeliveryCost(int OrderID);
    Money CalcLabTestCosts(int OrderID);
    // The neighbours of a tooth, as out parameters.
    void GetToothPositions(int ToothID, int &TR, int &TL, int &TT, int &TB);
    // The nine shade colours C1 to C9 of an order's tooth, as out parameters.
    void GetToothColors(int OrderID, int ToothID, std::array<int, 9> &Colors);
    // The steps of the approval, laboratory-stage and delivery work orders, each from the state
    // that its window loaded; false when refused (ErrorMessageCode tells why). The teeth's
    // remarks as "tooth:remarks" joined by ";", the remarks percent-encoded (UTF-8).
    // The approval's save of a tooth (0: none) with the order's entries; the tooth's values as
    // SavePreparation sends them.
    bool SaveApprovalEntries(int OrderID, const OrderSteps::OrderState &Loaded, Money GumCount, Money ShoulderCount,
                             Money GoldWeight, const QString &EmaxType, const QString &Remarks, int Tooth_id,
                             const QString &ToothValues, const QString &ToothRemarks, int PUserID);
    bool ApproveOrder(int OrderID, const OrderSteps::OrderState &Loaded, int NextStatus, int ToUser_id, Money GumCount, Money ShoulderCount,
                      Money GoldWeight, const QString &EmaxType, const QString &Remarks, const QString &Message,
                      int PUserID);
    bool HoldOrderForDelivery(int OrderID, const OrderSteps::OrderState &Loaded);
    bool DenyOrder(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Reason, int PUserID);
    bool SendOrderBack(int OrderID, const OrderSteps::OrderState &Loaded, const QString &Message, int PUserID);
    bool SaveTeethRemarks(int OrderID, const OrderSteps::OrderState &Loaded, const QString &TeethRemarks);
    bool RequestStageApproval(int OrderID, const OrderSteps::OrderState &Loaded, const QString &TeethRemarks, const QString &Message,
                              int PUserID);
    bool HandHeldOrderToApproval(int OrderID, const OrderSteps::OrderState &Loaded);
    bool SaveDelivery(int OrderID, const OrderSteps::OrderState &Loaded);
    bool CallDeliveryDriver(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID);
    bool DeliverOrder(int OrderID, const OrderSteps::OrderState &Loaded, int Driver_id, int PUserID);
    bool MarkHeldOrderDelivered(int OrderID, const OrderSteps::OrderState &Loaded);
    bool SendDeliveryBack(int OrderID, const OrderSteps::OrderState &Loaded, int PUserID);
    bool AttachOrderVoucher(int OrderID, const OrderSteps::OrderState &Loaded, int Voucher_id);
    bool DeleteOrder(int OrderID, int PUserID);
    // Lists travel as their items joined by ";", an item's fields by ":": the steps as
    // "type:time:date", the lab test types as numbers, the tooth values as "column:value".
    int SaveReception(int Order_id, bool ReturnOrder, int Center_id, int Doctor_id, const QString &Received_id,
                      int ReturnType_id, int Driver_id, const QString &Steps, int PUserID);
    bool SavePatientWorkOrder(int Order_id, const QString &Patient_name_a, const QString &Patient_name_e,
                              const QString &Patient_Phone, int Gender_id, int Patient_Age, int Delivery_date,
                              bool Is_ApplicableTest, int Applicable_date, bool Is_ColorTest, int ColorTest_date,
                              bool Is_labTest, const QString &LabTestTypes, int Test_time, int Test_date, int PUserID);
    // The tooth's values as "column:value" joined by ";"; from the state that the window loaded.
    bool SavePreparation(int Order_id, const OrderSteps::OrderState &Loaded, int Tooth_id, const QString &ToothValues,
                         const QString &ToothRemarks, int Dental_StatusId, Money GumCount, Money ShoulderCount,
                         Money GoldWeight, const QString &EmaxType, const QString &Remarks, int PUserID);
    bool SavePatientPhoto(int Order_id, int Photo, const QString &Name, int PUserID);
    bool UpdateCustLedger(int Center_id, int Trans_date, Money Debits, Money Credits);
    Money UserCashAmount(int vUser_ID, int ADate);
    Money PreviousCashAmount(int ADate, int vUser_ID);
    bool ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate, Money OldValue,
                            int VoucherType, bool AllowRaiseError);
    bool UpdateCashLedger(int Voucher_date, Money Debits, Money Credits);
    bool DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm);
    int SaveVoucher(int Voucher_type, int Voucher_id, int Voucher_date, int Voucher_time, int Center_id, int Order_id,
                    Money Debits, Money Credits, int Pay_method, const QString &Check_id, int Check_date,
                    const QString &Check_bank, int Card_type, const QString &Remarks, int PUserID);
    // The lines as "material:quantity" pairs joined by ";".
    int SaveStockDocument(int Trans_type, int Trans_ID, int Trans_date, const QString &Remarks, const QString &Lines,
                          int PUserID);
    bool DeleteStockDocument(int Trans_type, int Trans_ID);
};

// TUserSecurity: login, the permission texts of accounts, account updates and checks, the
// user log and passwords.
class TUserSecurityClient : public ServerMethodsClient
{
public:
    explicit TUserSecurityClient(RemoteConnection &connection);

    QString ErrorMessage();
    bool IsUserNameValid(int pUser_Id, const QString &pUserName);
    void GetAccountInfo(const QString &pUserName, QString &UserGrPerm, QString &UserScrPerm);
    void GetUserInfo(int pUserID, QString &UserGrPerm, QString &UserScrPerm);
    bool UpdateAccountInfo(int pUser_Id, const QString &pUserPrvillage, const QString &UserScrPerm);
    bool CanDeleteUser(int User_Id, bool IsRoot);
    bool CLearUserLog(int pUser_Id, int pDateStart, int pDateEnd);
    bool Login_User(const QString &pUserName, const QString &pPassword);
    bool OverrideChildrenPremissions(int pParent_Id, int pFeatures);
    // The password in the UL form; the server stores only its hash.
    bool SetUserPassword(int pUser_Id, const QString &pPassword);
    // What the server's daily check found wrong with the database, for an administrator; empty
    // when nothing. FoundDate: the day it was found (yyyymmdd).
    QString DatabaseDamage(int &FoundDate);
};
