/*
 * The user editor dialog: it builds the account panel, the administration flag boxes, the "all"
 * boxes and the screen-rights grid, and binds them to the account row (m_dbUser) and a local
 * rights dataset (m_dbScrPerm). FormBeforeOpen opens the account row from the server and reads the
 * group's and, for an existing user, the user's permission strings into m_permissions, which fill
 * the grid. For userId 0 it appends a row seeded with the group, the features and no expiry. A
 * changed right puts the account into edit so Save is enabled. Posting the account runs
 * BeforePost's checks, then AfterPost sends the flags, rights and any new password.
 */
#include "client/core/admin/User_Details.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/core/admin/AccountRules.h"
#include "client/core/admin/AdminForms.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Both password boxes stop taking characters past this length.
constexpr int MaxPasswordLength = 64;
// Fixed widths (FixedSizes.h) that show a whole name and a whole e-mail address.
constexpr int NameBoxSize = 2;
constexpr int EmailBoxSize = 3;

// The boxes are not bound to the dataset: BeforePost reads their text, and the password is never
// written into the account row.
QLineEdit *passwordBox(QWidget *panel, const QString &name)
{
    auto *box = new QLineEdit(panel);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(MaxPasswordLength);
    return box;
}

} // namespace

// m_stored is true only for an existing user (userId not 0); AfterPost uses it to choose between
// updating the account and storing a new one.
TUserDetails::TUserDetails(int userId, int groupId, int features, QWidget *parent)
    : TModalScreen({QStringLiteral("UserDetails"), QStringLiteral("بيانات مستخدم"), QStringLiteral("User  details"),
                    FoAutoCenter | FoSavePosition},
                   parent),
      m_userId(userId),
      m_groupId(groupId),
      m_features(features),
      m_stored(userId != 0),
      m_dbUser(std::make_unique<DataSet>()),
      m_dsUser(m_dbUser.get()),
      m_dsScrPerm(&m_dbScrPerm)
{
    // Text 5 is the one AfterPost throws when the row was saved but UpdateAccountInfo failed.
    Fx->BiStrings().SetItems(
        {{1, QStringLiteral("Password not the same"), QStringLiteral("يوجد اختلاف فى كلمة السر")},
         {2, QStringLiteral("Password is empty"), QStringLiteral("لا يوجد كلمة سر")},
         {3, QStringLiteral("Invalid user name"), QStringLiteral("اسم المستخدم غير صحيح")},
         {4, QStringLiteral("User name already exist"), QStringLiteral("اسم المستخدم موجود مسبقا")},
         {5, QStringLiteral("The account was saved, but its rights were not"),
          QStringLiteral("تم حفظ الحساب ولم يتم حفظ صلاحياته")}});

    m_flags = new AdminFlags(this, true);
    m_dbScrPerm.setObjectName(QStringLiteral("dbScrPerm"));
    CreateScreenRightsFields(m_dbScrPerm);
    // Every edit of a rights row, such as a grid toggle, first runs RequireEditPermissions.
    m_dbScrPerm.events.beforeEdit = [](DataSet &) { RequireEditPermissions(); };

    QWidget *accountPanel = buildAccountPanel();
    Column()->addWidget(accountPanel);

    auto *adminPanel =
        new QGroupBox(BiDiText(QStringLiteral("Administration Permissions"), QStringLiteral("صلاحيات الادارة")), this);
    auto *adminGrid = new QGridLayout(adminPanel);
    // Three boxes to a row: box i goes to row i / 3, column i % 3, so the fifth box (i = 4) sits
    // at row 1, column 1.
    for (int i = 0; i < m_flags->flagBoxes().size(); ++i)
        adminGrid->addWidget(m_flags->flagBoxes()[i], i / 3, i % 3);
    Column()->addWidget(adminPanel);

    Column()->addWidget(ControlCaption(this, QStringLiteral("صلاحيات الشاشات"), QStringLiteral("Screens Permissions")));
    auto *allRow = new QHBoxLayout;
    // The "all" boxes and ScreenRightColumns() are paired by index, so both lists must keep the
    // same order; a click copies box i's field into column i of every grid row.
    for (int i = 0; i < m_flags->allBoxes().size(); ++i) {
        Tx11dbCheckBox *box = m_flags->allBoxes()[i];
        const QString right = ScreenRightColumns()[i];
        ConnectGuarded(box, &Tx11CheckBox::clicked, this, [this, box, right] { SetAllRights(box->dataField(), right); });
        allRow->addWidget(box);
    }
    Column()->addLayout(allRow);

    buildGrid();
    Column()->addWidget(G, 1);

    Btn_OK = DataSpeedButton(this, QStringLiteral("Btn_OK"), QStringLiteral("موافق"), QStringLiteral("OK"), txBrowsingNotEmpty);
    Btn_OK->setDataSource(&m_dsUser);
    btnSave = DataSpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"), txEditing);
    btnCancel =
        DataSpeedButton(this, QStringLiteral("btnCancel"), QStringLiteral("الغاء"), QStringLiteral("Cancel"), txAllways, 27);
    Column()->addLayout(DialogButtonRow({Btn_OK, btnSave, btnCancel}));
    m_buttons = new ButtonsFollowFocus(this, {btnSave, btnCancel});
    m_buttons->addPart(accountPanel, &m_dsUser);
    m_buttons->addPart(adminPanel, &m_flags->source());
    for (Tx11dbCheckBox *box : m_flags->allBoxes())
        m_buttons->addPart(box, &m_flags->source());
    // A right is posted as soon as it is toggled; what is left to save is the account's.
    m_buttons->addPart(G, &m_dsUser);
    m_buttons->bind(&m_dsUser);

    ConnectGuarded(Btn_OK, &QToolButton::clicked, this, &TUserDetails::btnSaveClick);
    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TUserDetails::btnSaveClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, &TUserDetails::btnCancelClick);

    DataSetEvents &events = m_dbUser->events;
    // The expiry date is kept as an integer and shown as a date.
    events.afterOpen = [](DataSet &set) {
        ShowAsDate(set.fieldByName(QStringLiteral("Expire_date")));
        // The controls read the row as the dataset opened, before this event: show it again.
        set.disableControls();
        set.enableControls();
    };
    events.afterScroll = [this](DataSet &) { AfterScroll(); };
    // append() in FormBeforeOpen fires this first, so the new row has its id before Parent_id,
    // Features and Expires are set.
    events.onNewRecord = [](DataSet &set) { SetNewAccountId(set, CurrentSession().lookups()); };
    // When BeforePost refuses, the post does not happen and AfterPost does not run.
    events.beforePost = [this](DataSet &) { BeforePost(); };
    events.afterPost = [this](DataSet &) { AfterPost(); };

    resize(640, 720);
}

QWidget *TUserDetails::buildAccountPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    // Captions go in column 0, their controls in column 1 of the same row.
    const auto addRow = [&](int row, const QString &arabic, const QString &english, QWidget *control) {
        grid->addWidget(ControlCaption(panel, arabic, english), row, 0);
        grid->addWidget(control, row, 1);
    };
    const auto edit = [&](const QString &name, const QString &field) { return DataEdit(panel, name, &m_dsUser, field); };
    xUser_name = edit(QStringLiteral("xUser_name"), QStringLiteral("User_name"));
    xUser_name->setFixedSize(NameBoxSize);
    addRow(0, QStringLiteral("اسم المستخدم :"), QStringLiteral("User name:"), xUser_name);
    lbgroupName = new Tx11Label(panel);
    lbgroupName->setObjectName(QStringLiteral("lbgroupName"));
    addRow(1, QStringLiteral("المجموعة :"), QStringLiteral("Group :"), lbgroupName);
    xUser_pass = passwordBox(panel, QStringLiteral("xUser_pass"));
    addRow(2, QStringLiteral("كلمة السر :"), QStringLiteral("Password :"), xUser_pass);
    xpass = passwordBox(panel, QStringLiteral("xpass"));
    addRow(3, QStringLiteral("تأكيد :"), QStringLiteral("Confirm :"), xpass);
    xPhone = edit(QStringLiteral("xPhone"), QStringLiteral("Phone"));
    addRow(4, QStringLiteral("رقم التليفون :"), QStringLiteral("Phone :"), xPhone);
    xEmail = edit(QStringLiteral("xEmail"), QStringLiteral("Email"));
    xEmail->setFixedSize(EmailBoxSize);
    addRow(5, QStringLiteral("الايميل :"), QStringLiteral("Email :"), xEmail);
    xUserExpires = new Tx11CheckBox(panel);
    xUserExpires->setObjectName(QStringLiteral("xUserExpires"));
    addRow(6, QStringLiteral("له مده :"), QStringLiteral("Account Expire :"), xUserExpires);
    // The date cannot be typed: only the button's picker sets it, and the box is enabled only
    // while Expires is 1 (AfterScroll, toggleExpires).
    xExpire_date = new Tx11dbEditButton(panel);
    xExpire_date->setObjectName(QStringLiteral("xExpire_date"));
    xExpire_date->setDataSource(&m_dsUser);
    xExpire_date->setDataField(QStringLiteral("Expire_date"));
    xExpire_date->setReadonly(true);
    xExpire_date->setEnabled(false);
    addRow(7, QStringLiteral("تاريخ الانتهاء :"), QStringLiteral("Expire Date:"), xExpire_date);

    // xUserExpires is not bound; its state is copied to and from the Expires field by hand.
    ConnectGuarded(xUserExpires, &Tx11CheckBox::clicked, this, &TUserDetails::toggleExpires);
    ConnectGuarded(xExpire_date, &Tx11dbEditButton::buttonClicked, this, &TUserDetails::pickExpireDate);
    return panel;
}

void TUserDetails::buildGrid()
{
    G = new Tx60DBGrid(this);
    G->setObjectName(QStringLiteral("G"));
    AddGridColumns(G, {{QStringLiteral("FormNameA"), QStringLiteral("FormNameE"), QStringLiteral("اسم الشاشة "), QStringLiteral("Screen Name"), 270},
                       {QStringLiteral("CanOperate"), QStringLiteral("CanOperate"), QStringLiteral("تشغيل"), QStringLiteral("Operate"), 58},
                       {QStringLiteral("CanAdd"), QStringLiteral("CanAdd"), QStringLiteral("اضافة"), QStringLiteral("Add"), 54},
                       {QStringLiteral("CanEdit"), QStringLiteral("CanEdit"), QStringLiteral("تعديل"), QStringLiteral("Edit"), 57},
                       {QStringLiteral("CanDelete"), QStringLiteral("CanDelete"), QStringLiteral("حذف "), QStringLiteral("Delete"), 62}});
    // Read-only, so rights change only by double-click or space, both through ToggleSelectedRight,
    // which posts each change at once and puts the account into edit.
    G->setReadOnly(true);
    G->setDataSource(&m_dsScrPerm);
    G->setOnDblClick([this](QObject *) { ToggleSelectedRight(); });
    G->setOnKeyDown([this](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key != ' ')
            return;
        // The space is swallowed even when nothing gets toggled, so the grid never acts on it.
        key = 0;
        if (G->SelectedIndex() > 0)
            ToggleSelectedRight();
    });
    G->loaded();
}

void TUserDetails::FormBeforeOpen()
{
    // An account that fails to open leaves the dialog empty: no group name, no rights and no new
    // row.
    OpenRemoteDataSet(CurrentSession().data(), m_dbUser, QStringLiteral("SecUser1"), AccountSql(m_userId));
    if (!m_dbUser->isActive())
        return;
    // readAccount also replaces m_permissions with the group's screen rights; a new user keeps
    // them, so it starts with its group's rights.
    const QString groupName = readAccount(m_groupId).User_name;
    lbgroupName->setCaption_a(groupName);
    lbgroupName->setCaption_e(groupName);
    if (m_userId != 0) {
        // Only the side effect is wanted: m_permissions becomes this user's rights, replacing the
        // group's.
        readAccount(m_userId);
        FillScreenGrid();
        return;
    }
    m_dbUser->append();
    m_dbUser->fieldByName(QStringLiteral("Parent_id")).setAsInteger(m_groupId);
    m_dbUser->fieldByName(QStringLiteral("Features")).setAsInteger(m_features);
    m_dbUser->fieldByName(QStringLiteral("Expires")).setAsInteger(0);
    // The flag boxes show the Features passed in for the new row.
    m_flags->LoadFrom(*m_dbUser);
    FillScreenGrid();
    xUser_name->setFocus();
    m_buttons->bind(&m_dsUser);
}

TzSecUserInfo TUserDetails::readAccount(int userId)
{
    QString accountText;
    QString screensText;
    CurrentSession().userSecurity().GetUserInfo(userId, accountText, screensText);
    // Both strings arrive encoded in URL letter pairs and are decoded before parsing.
    return ParsePermissionStrings(DecodeUrlLetterPairs(accountText), DecodeUrlLetterPairs(screensText));
}

TzSecUserInfo TUserDetails::ParsePermissionStrings(const QString &accountText, const QString &screensText)
{
    m_permissions = ReadScreensText(screensText);
    for (TzSecUsersFormPreviliges &entry : m_permissions) {
        // The Arabic and English name columns get the same title.
        entry.ScreenNameA = ScreenTitle(entry.ScreenKey);
        entry.ScreenNameE = entry.ScreenNameA;
    }
    return ReadAccountText(accountText);
}

void TUserDetails::AfterScroll()
{
    // Only the value 1 means the account expires; any other value shows as not expiring.
    const bool expires = m_dbUser->fieldByName(QStringLiteral("Expires")).asInteger() == 1;
    xUserExpires->setChecked(expires);
    xExpire_date->setEnabled(expires);
    m_flags->LoadFrom(*m_dbUser);
    FillScreenGrid();
}

void TUserDetails::FillScreenGrid()
{
    // With no account row there is no User_id or Features to fill from, and the grid is left as it
    // was.
    if (!m_dbUser->isActive() || m_dbUser->isEmpty())
        return;
    AddUnlistedScreens(m_permissions, ScreenList());
    FillScreenRights(m_dbScrPerm, m_permissions, m_dbUser->fieldByName(QStringLiteral("User_id")).asInteger(),
                     m_dbUser->fieldByName(QStringLiteral("Features")).asInteger());
}

void TUserDetails::BeforePost()
{
    const QString password = xUser_pass->text();
    // Passes whether the account is stored, both typed texts and the server check for a free name;
    // a refusal stops the post.
    AbortOnRefusal(UserPostRefusal(*m_dbUser, m_stored, password, xpass->text(), NameIsFreeOnServer()));
    // An empty m_newPassword means the stored password stays and AfterPost sends none.
    m_newPassword = KeepsStoredPassword(m_stored, password, xpass->text()) ? QString() : password;
    // A character that the wire cannot carry is refused here, before anything is stored.
    WireText(UserSecurityCalls::SetUserPassword.forms[1], m_newPassword);
}

void TUserDetails::AfterPost()
{
    TUserSecurityClient &security = CurrentSession().userSecurity();
    const int userId = m_dbUser->fieldByName(QStringLiteral("User_id")).asInteger();
    // Rights are read back from the grid dataset, where each toggle was already posted.
    m_permissions = ReadScreenRights(m_dbScrPerm);

    // The flags come from the boxes; the id and the name are taken from the posted row.
    TzSecUserInfo account = m_flags->flags();
    account.User_id = userId;
    account.User_name = m_dbUser->fieldByName(QStringLiteral("User_name")).asString();
    QString accountText;
    QString screensText;
    EncodeUserPermissions(account, m_permissions, accountText, screensText);

    if (m_stored) {
        m_dbUser->applyUpdates(0);
        // The row stays saved; the dialog stays open so that the rights can be sent again.
        if (!security.UpdateAccountInfo(userId, accountText, screensText))
            throw AppError(Fx->GetBiString(5));
    } else {
        StoreNewAccount(*m_dbUser, accountText, screensText);
        // A second save in the same dialog then updates this account instead of storing it again.
        m_stored = true;
    }
    // The password is sent last, once the account exists on the server with its User_id, and
    // cleared so a later save does not send it again.
    if (!m_newPassword.isEmpty()) {
        security.SetUserPassword(userId, m_newPassword);
        m_newPassword.clear();
        xUser_pass->clear();
        xpass->clear();
    }
}

void TUserDetails::btnSaveClick()
{
    // Checked first, so without the right nothing is posted and the dialog stays open.
    RequireEditPermissions();
    if (!m_dbUser->isActive() || m_dbUser->isEmpty())
        return;
    // Puts the name as typed into the field, even if the edit box has not handed it over yet.
    if (m_dbUser->isEditing())
        m_dbUser->fieldByName(QStringLiteral("User_name")).setAsString(xUser_name->text());
    // A rights row still in edit is posted before the account, so AfterPost reads it.
    if (m_dbScrPerm.isEditing())
        m_dbScrPerm.post();
    // When StoreInto returns false the account is not posted, yet the dialog still ends with OK.
    if (m_flags->StoreInto(*m_dbUser))
        m_dbUser->post();
    accept();
}

void TUserDetails::btnCancelClick()
{
    // Drops the account's unposted edits; rights already posted stay only in the local dataset,
    // since nothing was sent.
    if (m_dbUser->isEditing())
        m_dbUser->cancel();
    reject();
}

void TUserDetails::ToggleSelectedRight()
{
    const Field *right = G->SelectedField();
    // Only Boolean columns toggle, so the screen-name column and an empty grid do nothing; for
    // example CanAdd false becomes true.
    if (!right || right->dataType() != FieldType::Boolean || m_dbScrPerm.isEmpty())
        return;
    const QString name = right->fieldName();
    m_dbScrPerm.edit();
    Field &field = m_dbScrPerm.fieldByName(name);
    field.setAsBoolean(!field.asBoolean());
    m_dbScrPerm.post();
    RightsChanged();
}

void TUserDetails::SetAllRights(const QString &allField, const QString &rightField)
{
    DataSet &flagsRow = m_flags->dataSet();
    // Writes the clicked box's state into its field before that field is read.
    if (flagsRow.isEditing())
        flagsRow.updateRecord();
    SetRightOfEveryScreen(m_dbScrPerm, rightField, flagsRow.fieldByName(allField).asBoolean());
    RightsChanged();
}

void TUserDetails::RightsChanged()
{
    // Only a shown account not yet in edit is put into edit; in any other state this does nothing.
    if (m_dbUser->isActive() && !m_dbUser->isEmpty() && !m_dbUser->isEditing())
        m_dbUser->edit();
}

void TUserDetails::toggleExpires()
{
    if (!m_dbUser->isEditing())
        m_dbUser->edit();
    Field &expires = m_dbUser->fieldByName(QStringLiteral("Expires"));
    // Any value other than 0 counts as set: 0 becomes 1 and the date box is enabled; 1 becomes 0
    // and the box is disabled, while the stored date is kept.
    const bool now = expires.asInteger() == 0;
    expires.setAsInteger(now ? 1 : 0);
    xUserExpires->setChecked(now);
    xExpire_date->setEnabled(now);
}

void TUserDetails::pickExpireDate()
{
    // A cancelled picker leaves the row as it was, without putting it into edit.
    int date = 0;
    if (!PickDate(date, false))
        return;
    if (!m_dbUser->isEditing())
        m_dbUser->edit();
    m_dbUser->fieldByName(QStringLiteral("Expire_date")).setAsInteger(date);
}

bool EditUser(int userId, int groupId, int features)
{
    if (!HasPermission(ScreenKeys::User_Details, QStringLiteral("Open")))
        return false;
    // The dialog's parent is the window active at the call.
    TUserDetails dialog(userId, groupId, features, QApplication::activeWindow());
    return ShowModalDialog(dialog) == mrOk;
}
