/*
 * Holds what the group and user editors share: the edit-permissions check, the server's name
 * check, the storing of a new account, and AdminFlags. AdminFlags keeps a one-row in-memory
 * DataSet whose boolean fields back the check boxes it creates. LoadFrom fills that row from an
 * account row's Features, the user ticks the boxes, and StoreInto packs them back into the
 * account's Features before the editor posts. The optional "all" boxes share the row, but they are
 * reset to false on each load and are never packed.
 */
#include "client/core/admin/AdminForms.h"

#include "client/core/ClientSession.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

namespace {

// This order is the order of the six boxes, of the values LoadFrom writes and of the flags that
// flags() packs, so all three must change together.
const char *const FlagFields[] = {"GGAdd", "GGDelete", "GAddUser", "GDeleteUser", "GEditPerm", "GViewUserLog"};

} // namespace

void RequireEditPermissions()
{
    if (!CurrentUser().secUser.CanEditPerm)
        ShowErrorAbort(EditPermissionsRefusal().shown());
}

AccountNameIsFree NameIsFreeOnServer()
{
    // The session is looked up each time a name is checked, not when the checker is made.
    return [](int userId, const QString &name) { return CurrentSession().userSecurity().IsUserNameValid(userId, name); };
}

void StoreNewAccount(DataSet &accounts, const QString &accountText, const QString &screensText)
{
    ClientSession &session = CurrentSession();
    const int userId = accounts.fieldByName(QStringLiteral("User_id")).asInteger();
    // The server call comes first. The other columns are sent only after it succeeds, and a failed
    // RemoteExec ends in Abort before the merge.
    if (!session.userSecurity().UpdateAccountInfo(userId, accountText, screensText))
        throw AppError(BiDiText(QStringLiteral("The account was not saved"), QStringLiteral("لم يتم حفظ الحساب")));
    if (!RemoteExec(session.data(), NewAccountColumnsSql(accounts)))
        Abort();
    // Folds the inserted row into the dataset's data so it is not sent again as a pending insert.
    accounts.mergeChangeLog();
}

// The source is bound to the in-memory set here, so every box made by addBox reads and writes
// m_flags.
AdminFlags::AdminFlags(QWidget *form, bool withAllBoxes) : QObject(form), m_source(&m_flags)
{
    m_flags.setObjectName(QStringLiteral("dbPermisions"));
    m_flags.createField<IntegerField>(QStringLiteral("User_id"));
    m_flags.createField<IntegerField>(QStringLiteral("Perm_group"));
    QStringList booleans;
    for (const char *name : FlagFields)
        booleans << QLatin1String(name);
    if (withAllBoxes)
        booleans << QStringLiteral("OperateAll") << QStringLiteral("AddAll") << QStringLiteral("EditAll")
                 << QStringLiteral("DeleteAll");
    for (const QString &name : booleans)
        m_flags.createField<BooleanField>(name);
    // Because the edit-permissions check runs in beforeEdit, a user without that right is refused
    // before the row goes into edit.
    m_flags.events.beforeEdit = [](DataSet &) { RequireEditPermissions(); };

    m_flagBoxes = {addBox(form, QStringLiteral("GGAdd"), QStringLiteral("اضافة / تعديل  مجموعة"), QStringLiteral("Add/edit group")),
                   addBox(form, QStringLiteral("GGDelete"), QStringLiteral("حذف مجموعة"), QStringLiteral("Delete group")),
                   addBox(form, QStringLiteral("GAddUser"), QStringLiteral("اضافة / تعديل مستخدم"), QStringLiteral("Add/edit user")),
                   addBox(form, QStringLiteral("GDeleteUser"), QStringLiteral("حذف مستخدم"), QStringLiteral("Delete user")),
                   addBox(form, QStringLiteral("GEditPerm"), QStringLiteral("تعديل الصلاحيات"), QStringLiteral("Edit permissions")),
                   addBox(form, QStringLiteral("GViewUserLog"), QStringLiteral("رؤية سجل مستخدم"), QStringLiteral("View user log"))};
    if (withAllBoxes)
        m_allBoxes = {addBox(form, QStringLiteral("OperateAll"), QStringLiteral("تشغيل الكل"), QStringLiteral("Operate All")),
                      addBox(form, QStringLiteral("AddAll"), QStringLiteral("أضافة الكل"), QStringLiteral("Add All")),
                      addBox(form, QStringLiteral("EditAll"), QStringLiteral("تعديل الكل"), QStringLiteral("Edit All")),
                      addBox(form, QStringLiteral("DeleteAll"), QStringLiteral("حذف الكل"), QStringLiteral("Delete All"))};
}

Tx11dbCheckBox *AdminFlags::addBox(QWidget *form, const QString &name, const QString &arabic, const QString &english)
{
    auto *box = new Tx11dbCheckBox(form);
    box->setObjectName(QStringLiteral("x") + name);
    box->setCaption_a(arabic);
    box->setCaption_e(english);
    box->setDataSource(&m_source);
    box->setDataField(name);
    return box;
}

void AdminFlags::LoadFrom(const DataSet &account)
{
    if (!account.isActive() || account.isEmpty())
        return;
    const int features = account.fieldByName(QStringLiteral("Features")).asInteger();
    // Reopening empties the set, so one row stands after the post.
    m_flags.close();
    m_flags.open();
    m_flags.append();
    m_flags.fieldByName(QStringLiteral("User_id")).setAsInteger(account.fieldByName(QStringLiteral("User_id")).asInteger());
    m_flags.fieldByName(QStringLiteral("Perm_group")).setAsInteger(features);
    TzSecUserInfo unpacked;
    FeaturesToFlags(features, unpacked);
    const bool values[] = {unpacked.secUser.CanAddGroup, unpacked.secUser.CanDelGroup, unpacked.secUser.CanAddUser,
                           unpacked.secUser.CanDelUser,  unpacked.secUser.CanEditPerm, unpacked.secUser.CanViewUserLog};
    for (int i = 0; i < 6; ++i)
        m_flags.fieldByName(QLatin1String(FlagFields[i])).setAsBoolean(values[i]);
    // The "all" boxes start unticked on every load, whatever the account holds.
    for (Tx11dbCheckBox *box : m_allBoxes)
        m_flags.fieldByName(box->dataField()).setAsBoolean(false);
    m_flags.post();
}

TzSecUserInfo AdminFlags::flags() const
{
    TzSecUserInfo user;
    // With no row, a default TzSecUserInfo is returned. Otherwise only secUser is filled, in
    // FlagFields order.
    if (!m_flags.isActive() || m_flags.isEmpty())
        return user;
    const auto flag = [this](int i) { return m_flags.fieldByName(QLatin1String(FlagFields[i])).asBoolean(); };
    user.secUser = {flag(0), flag(1), flag(2), flag(3), flag(4), flag(5)};
    return user;
}

bool AdminFlags::StoreInto(DataSet &account)
{
    if (!account.isActive() || account.isEmpty())
        return false;
    // The edit followed by updateRecord makes the bound boxes write what they show into the fields
    // before those are read.
    m_flags.edit();
    m_flags.updateRecord();
    const TzSecUserInfo packed = flags();
    m_flags.fieldByName(QStringLiteral("Perm_group")).setAsInteger(FlagsToFeatures(packed));
    m_flags.post();
    // The account is put into edit but not posted; the caller posts it, as
    // TGroupDetails::btnSaveClick does right after.
    if (!account.isEditing())
        account.edit();
    account.fieldByName(QStringLiteral("Features")).setAsInteger(FlagsToFeatures(packed));
    return true;
}
