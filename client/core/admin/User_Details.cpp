#include "client/core/admin/User_Details.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/admin/AdminForms.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int MaxPasswordLength = 64;
const QString RightFields[] = {QStringLiteral("CanOperate"), QStringLiteral("CanAdd"), QStringLiteral("CanEdit"),
                               QStringLiteral("CanDelete")};

Tx11Label *addCaption(QGridLayout *grid, int row, const QString &arabic, const QString &english)
{
    auto *label = new Tx11Label;
    label->setCaption_a(arabic);
    label->setCaption_e(english);
    grid->addWidget(label, row, 0);
    return label;
}

QLineEdit *passwordBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(MaxPasswordLength);
    return box;
}

Tx11dbSpeedButton *toolButton(QWidget *form, const QString &name, const QString &arabic, const QString &english)
{
    auto *button = new Tx11dbSpeedButton(form);
    button->setObjectName(name);
    button->setCaption_a(arabic);
    button->setCaption_e(english);
    return button;
}

} // namespace

TUserDetails::TUserDetails(int userId, int groupId, int features, QWidget *parent)
    : TModalForm(parent),
      m_userId(userId),
      m_groupId(groupId),
      m_features(features),
      m_stored(userId != 0),
      m_dbUser(std::make_unique<DataSet>()),
      m_dsUser(m_dbUser.get()),
      m_dsScrPerm(&m_dbScrPerm)
{
    setObjectName(QStringLiteral("UserDetails"));
    setWindowFlag(Qt::FramelessWindowHint);
    Fx = new Tx11Form(this);
    Fx->setObjectName(QStringLiteral("Fx"));
    Fx->setOptions(FoAutoCenter | FoSavePosition);
    Fx->setCaption_a(QStringLiteral("بيانات مستخدم"));
    Fx->setCaption_e(QStringLiteral("User  details"));
    Fx->BiStrings().SetItems({{1, QStringLiteral("يوجد اختلاف فى كلمة السر"), QStringLiteral("Password not the same")},
                              {2, QStringLiteral("لا يوجد كلمة سر"), QStringLiteral("Password is empty")},
                              {3, QStringLiteral("اسم المستخدم غير صحيح"), QStringLiteral("Invalid user name")},
                              {4, QStringLiteral("اسم المستخدم موجود مسبقا"), QStringLiteral("User name already exist")},
                              {5, QStringLiteral("تم حفظ الحساب ولم يتم حفظ صلاحياته"),
                               QStringLiteral("The account was saved, but its rights were not")}});

    m_flags = new AdminFlags(this, true);
    createScreenRights();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GradientCaptionPanel(this, QStringLiteral("بيانات مستخدم"), QStringLiteral("User  details")));

    m_accountPanel = new QWidget(this);
    buildAccountPanel(m_accountPanel);
    layout->addWidget(m_accountPanel);

    m_adminPanel = new QGroupBox(BiDiText(QStringLiteral("صلاحيات الادارة"), QStringLiteral("Administration Permissions")), this);
    auto *adminGrid = new QGridLayout(m_adminPanel);
    for (int i = 0; i < m_flags->flagBoxes().size(); ++i)
        adminGrid->addWidget(m_flags->flagBoxes()[i], i / 3, i % 3);
    layout->addWidget(m_adminPanel);

    auto *screensTitle = new Tx11Label(this);
    screensTitle->setCaption_a(QStringLiteral("صلاحيات الشاشات"));
    screensTitle->setCaption_e(QStringLiteral("Screens Permissions"));
    layout->addWidget(screensTitle);
    auto *allRow = new QHBoxLayout;
    for (int i = 0; i < m_flags->allBoxes().size(); ++i) {
        Tx11dbCheckBox *box = m_flags->allBoxes()[i];
        const QString right = RightFields[i];
        ConnectGuarded(box, &Tx11CheckBox::clicked, this, [this, box, right] { SetAllRights(box->dataField(), right); });
        allRow->addWidget(box);
    }
    layout->addLayout(allRow);

    buildGrid();
    layout->addWidget(G, 1);

    Btn_OK = toolButton(this, QStringLiteral("Btn_OK"), QStringLiteral("موافق"), QStringLiteral("OK"));
    Btn_OK->setDataSource(&m_dsUser);
    Btn_OK->setEnabledWhen(txBrowsingNotEmpty);
    btnSave = toolButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"));
    btnSave->setEnabledWhen(txEditing);
    btnCancel = toolButton(this, QStringLiteral("btnCancel"), QStringLiteral("الغاء"), QStringLiteral("Cancel"));
    btnCancel->setHotKey(27);
    btnCancel->setEnabledWhen(txAllways);
    layout->addLayout(DialogButtonRow({Btn_OK, btnSave, btnCancel}));
    bindButtons(&m_dsUser);

    ConnectGuarded(Btn_OK, &QToolButton::clicked, this, &TUserDetails::btnSaveClick);
    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TUserDetails::btnSaveClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, &TUserDetails::btnCancelClick);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });

    DataSetEvents &events = m_dbUser->events;
    events.afterOpen = [](DataSet &set) {
        // The date as yyyy-mm-dd; no date shows nothing.
        set.fieldByName(QStringLiteral("Expire_date")).events.onGetText = [](const Field &field, QString &text, bool display) {
            const int date = field.asInteger();
            if (!display)
                return;
            text = date > 0 ? QStringLiteral("%1-%2-%3")
                                  .arg(date / 10000)
                                  .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
                                  .arg(date % 100, 2, 10, QLatin1Char('0'))
                            : QString();
        };
    };
    events.afterScroll = [this](DataSet &) { AfterScroll(); };
    events.onNewRecord = [](DataSet &set) {
        set.fieldByName(QStringLiteral("User_id"))
            .setAsVariant(RemoteGetNextID(CurrentSession().data(), QStringLiteral("secUsers"), QStringLiteral("User_ID"), QString()));
    };
    events.beforePost = [this](DataSet &) { BeforePost(); };
    events.afterPost = [this](DataSet &) { AfterPost(); };

    resize(640, 720);
    Fx->setBeforeOpen([this](QObject *, bool &) { FormBeforeOpen(); });
    Fx->Loaded();
}

void TUserDetails::buildAccountPanel(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    const auto boundEdit = [&](const QString &name, const QString &field) {
        auto *edit = new Tx11dbEdit(panel);
        edit->setObjectName(name);
        edit->setDataSource(&m_dsUser);
        edit->setDataField(field);
        return edit;
    };
    addCaption(grid, 0, QStringLiteral("اسم المستخدم :"), QStringLiteral("User name:"));
    xUser_name = boundEdit(QStringLiteral("xUser_name"), QStringLiteral("User_name"));
    grid->addWidget(xUser_name, 0, 1);
    addCaption(grid, 1, QStringLiteral("المجموعة :"), QStringLiteral("Group :"));
    lbgroupName = new Tx11Label(panel);
    lbgroupName->setObjectName(QStringLiteral("lbgroupName"));
    grid->addWidget(lbgroupName, 1, 1);
    addCaption(grid, 2, QStringLiteral("كلمة السر :"), QStringLiteral("Password :"));
    xUser_pass = passwordBox(QStringLiteral("xUser_pass"));
    grid->addWidget(xUser_pass, 2, 1);
    addCaption(grid, 3, QStringLiteral("تأكيد :"), QStringLiteral("Confirm :"));
    xpass = passwordBox(QStringLiteral("xpass"));
    grid->addWidget(xpass, 3, 1);
    addCaption(grid, 4, QStringLiteral("رقم التليفون :"), QStringLiteral("Phone :"));
    xPhone = boundEdit(QStringLiteral("xPhone"), QStringLiteral("Phone"));
    grid->addWidget(xPhone, 4, 1);
    addCaption(grid, 5, QStringLiteral("الايميل :"), QStringLiteral("Email :"));
    xEmail = boundEdit(QStringLiteral("xEmail"), QStringLiteral("Email"));
    grid->addWidget(xEmail, 5, 1);
    addCaption(grid, 6, QStringLiteral("له مده :"), QStringLiteral("Account Expire :"));
    xUserExpires = new Tx11CheckBox(panel);
    xUserExpires->setObjectName(QStringLiteral("xUserExpires"));
    grid->addWidget(xUserExpires, 6, 1);
    addCaption(grid, 7, QStringLiteral("تاريخ الانتهاء :"), QStringLiteral("Expire Date:"));
    xExpire_date = new Tx11dbEditButton(panel);
    xExpire_date->setObjectName(QStringLiteral("xExpire_date"));
    xExpire_date->setDataSource(&m_dsUser);
    xExpire_date->setDataField(QStringLiteral("Expire_date"));
    xExpire_date->setReadonly(true);
    xExpire_date->setEnabled(false);
    grid->addWidget(xExpire_date, 7, 1);

    ConnectGuarded(xUserExpires, &Tx11CheckBox::clicked, this, &TUserDetails::toggleExpires);
    ConnectGuarded(xExpire_date, &Tx11dbEditButton::buttonClicked, this, &TUserDetails::pickExpireDate);
}

void TUserDetails::createScreenRights()
{
    m_dbScrPerm.setObjectName(QStringLiteral("dbScrPerm"));
    m_dbScrPerm.createField<IntegerField>(QStringLiteral("User_id"));
    m_dbScrPerm.createField<IntegerField>(QStringLiteral("Perm_group"));
    m_dbScrPerm.createField<StringField>(QStringLiteral("Sec_name"), 50);
    m_dbScrPerm.createField<IntegerField>(QStringLiteral("Features"));
    for (const QString &name : {QStringLiteral("CanAdd"), QStringLiteral("CanDelete"), QStringLiteral("CanEdit"), QStringLiteral("CanOperate")}) {
        auto *right = m_dbScrPerm.createField<BooleanField>(name);
        right->events.onGetText = [](const Field &field, QString &text, bool) {
            text = field.asBoolean() ? QStringLiteral("√") : QStringLiteral("X");
        };
    }
    m_dbScrPerm.createField<StringField>(QStringLiteral("FormNameA"), 250);
    m_dbScrPerm.createField<StringField>(QStringLiteral("FormNameE"), 250);
    m_dbScrPerm.events.beforeEdit = [](DataSet &) {
        if (!CurrentUser().secUser.CanEditPerm)
            ShowErrorAbort(NoPremissionText());
    };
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
    G->setReadOnly(true);
    G->setDataSource(&m_dsScrPerm);
    G->setOnDblClick([this](QObject *) { ToggleSelectedRight(); });
    G->setOnKeyDown([this](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key != ' ')
            return;
        key = 0;
        if (G->SelectedIndex() > 0)
            ToggleSelectedRight();
    });
    G->loaded();
}

void TUserDetails::bindButtons(DataSource *source)
{
    btnSave->setDataSource(source);
    btnCancel->setDataSource(source);
}

void TUserDetails::focusMoved(QWidget *now)
{
    if (!now)
        return;
    if (m_accountPanel->isAncestorOf(now))
        bindButtons(&m_dsUser);
    else if (m_adminPanel->isAncestorOf(now) || m_flags->allBoxes().contains(now))
        bindButtons(&m_flags->source());
    else if (now == G || G->isAncestorOf(now))
        bindButtons(&m_dsScrPerm);
}

void TUserDetails::FormBeforeOpen()
{
    setLayoutDirection(QApplication::layoutDirection());
    ClientSession &session = CurrentSession();
    OpenRemoteDataSet(session.data(), m_dbUser, QStringLiteral("SecUser1"),
                      AccountSql(QStringLiteral("User_ID=") + QString::number(m_userId)));
    if (!m_dbUser->isActive())
        return;
    const QString groupName = readAccount(m_groupId).User_name;
    lbgroupName->setCaption_a(groupName);
    lbgroupName->setCaption_e(groupName);
    if (m_userId != 0) {
        readAccount(m_userId);
        FillScreenGrid();
        return;
    }
    m_dbUser->append();
    m_dbUser->fieldByName(QStringLiteral("Parent_id")).setAsInteger(m_groupId);
    m_dbUser->fieldByName(QStringLiteral("Features")).setAsInteger(m_features);
    m_dbUser->fieldByName(QStringLiteral("Expires")).setAsInteger(0);
    LoadAdminFlags();
    FillScreenGrid();
    xUser_name->setFocus();
    bindButtons(&m_dsUser);
}

TzSecUserInfo TUserDetails::readAccount(int userId)
{
    QString accountText;
    QString screensText;
    CurrentSession().userSecurity().GetUserInfo(userId, accountText, screensText);
    return ParsePermissionStrings(DecodeUrlLetterPairs(accountText), DecodeUrlLetterPairs(screensText));
}

TzSecUserInfo TUserDetails::ParsePermissionStrings(const QString &accountText, const QString &screensText)
{
    m_permissions = ReadScreensText(screensText);
    for (TzSecUsersFormPreviliges &entry : m_permissions) {
        entry.ScreenNameA = ScreenTitle(entry.ScreenKey);
        entry.ScreenNameE = entry.ScreenNameA;
    }
    return ReadAccountText(accountText);
}

void TUserDetails::AfterScroll()
{
    const bool expires = m_dbUser->fieldByName(QStringLiteral("Expires")).asInteger() == 1;
    xUserExpires->setChecked(expires);
    xExpire_date->setEnabled(expires);
    LoadAdminFlags();
    FillScreenGrid();
}

void TUserDetails::FillScreenGrid()
{
    if (!m_dbUser->isActive() || m_dbUser->isEmpty())
        return;
    // Screens registered since the rights were stored are allowed until someone restricts them.
    for (const TScreen_List &screen : ScreenList()) {
        const bool listed = std::any_of(m_permissions.cbegin(), m_permissions.cend(),
                                        [&](const TzSecUsersFormPreviliges &entry) { return entry.ScreenKey == screen.Key; });
        if (!listed)
            m_permissions.append({screen.Key, screen.ScreenNameA, screen.ScreenNameE, true, true, true, true});
    }
    const int userId = m_dbUser->fieldByName(QStringLiteral("User_id")).asInteger();
    const int features = m_dbUser->fieldByName(QStringLiteral("Features")).asInteger();
    m_dbScrPerm.close();
    m_dbScrPerm.open();
    m_dbScrPerm.disableControls();
    for (const TzSecUsersFormPreviliges &entry : m_permissions) {
        m_dbScrPerm.append();
        m_dbScrPerm.fieldByName(QStringLiteral("User_id")).setAsInteger(userId);
        m_dbScrPerm.fieldByName(QStringLiteral("Perm_group")).setAsInteger(features);
        m_dbScrPerm.fieldByName(QStringLiteral("Sec_name")).setAsString(entry.ScreenKey);
        m_dbScrPerm.fieldByName(QStringLiteral("FormNameA")).setAsString(entry.ScreenNameA);
        m_dbScrPerm.fieldByName(QStringLiteral("FormNameE")).setAsString(entry.ScreenNameE);
        m_dbScrPerm.fieldByName(QStringLiteral("CanOperate")).setAsBoolean(entry.CanOperate);
        m_dbScrPerm.fieldByName(QStringLiteral("CanAdd")).setAsBoolean(entry.CanAdd);
        m_dbScrPerm.fieldByName(QStringLiteral("CanEdit")).setAsBoolean(entry.CanEdit);
        m_dbScrPerm.fieldByName(QStringLiteral("CanDelete")).setAsBoolean(entry.CanDel);
        m_dbScrPerm.post();
    }
    m_dbScrPerm.first();
    m_dbScrPerm.enableControls();
}

void TUserDetails::LoadAdminFlags()
{
    if (!m_dbUser->isActive() || m_dbUser->isEmpty())
        return;
    m_flags->Load(m_dbUser->fieldByName(QStringLiteral("User_id")).asInteger(),
                  m_dbUser->fieldByName(QStringLiteral("Features")).asInteger());
}

void TUserDetails::StoreAdminFlags()
{
    if (!m_dbUser->isActive() || m_dbUser->isEmpty())
        return;
    const TzSecUserInfo packed = m_flags->Store();
    if (!m_dbUser->isEditing())
        m_dbUser->edit();
    Field &features = m_dbUser->fieldByName(QStringLiteral("Features"));
    features.setAsInteger(MergeAdminFlags(features.asInteger(), packed));
    m_dbUser->post();
}

void TUserDetails::BeforePost()
{
    const Field &name = m_dbUser->fieldByName(QStringLiteral("User_name"));
    if (name.isNull() || IsBlank(name.asString()))
        ShowErrorAbort(Fx->GetBiString(3));
    const QString password = xUser_pass->text();
    const bool unchanged = m_stored && password.isEmpty() && xpass->text().isEmpty();
    if (!unchanged) {
        if (password.isEmpty())
            ShowErrorAbort(Fx->GetBiString(2));
        if (password != xpass->text())
            ShowErrorAbort(Fx->GetBiString(1));
    }
    if (!CurrentSession().userSecurity().IsUserNameValid(m_dbUser->fieldByName(QStringLiteral("User_id")).asInteger(),
                                                         name.asString()))
        ShowErrorAbort(Fx->GetBiString(4));
    // A character that the wire cannot carry is refused here, before anything is stored.
    m_newPassword = unchanged ? QString() : EncodeUrlLetterPairs(password);
}

void TUserDetails::AfterPost()
{
    TUserSecurityClient &security = CurrentSession().userSecurity();
    const int userId = m_dbUser->fieldByName(QStringLiteral("User_id")).asInteger();
    m_permissions.clear();
    const Bookmark place = m_dbScrPerm.bookmark();
    m_dbScrPerm.disableControls();
    for (m_dbScrPerm.first(); !m_dbScrPerm.eof(); m_dbScrPerm.next()) {
        const QString key = m_dbScrPerm.fieldByName(QStringLiteral("Sec_name")).asString();
        const QString title = ScreenTitle(key);
        m_permissions.append({key, title, title, m_dbScrPerm.fieldByName(QStringLiteral("CanOperate")).asBoolean(),
                              m_dbScrPerm.fieldByName(QStringLiteral("CanAdd")).asBoolean(),
                              m_dbScrPerm.fieldByName(QStringLiteral("CanEdit")).asBoolean(),
                              m_dbScrPerm.fieldByName(QStringLiteral("CanDelete")).asBoolean()});
    }
    if (m_dbScrPerm.bookmarkValid(place))
        m_dbScrPerm.gotoBookmark(place);
    m_dbScrPerm.enableControls();

    TzSecUserInfo account = m_flags->flags();
    account.User_id = userId;
    account.User_name = m_dbUser->fieldByName(QStringLiteral("User_name")).asString();
    QString accountText;
    QString screensText;
    EncodeUserPermissions(account, m_permissions, accountText, screensText);

    if (m_stored) {
        m_dbUser->applyUpdates(0);
        // The row stays saved; the dialog stays open so that the rights can be sent again.
        if (!security.UpdateAccountInfo(userId, EncodeUrlLetterPairs(accountText), EncodeUrlLetterPairs(screensText)))
            throw AppError(Fx->GetBiString(5));
    } else {
        StoreNewAccount(*m_dbUser, accountText, screensText);
        m_stored = true;
    }
    if (!m_newPassword.isEmpty()) {
        security.SetUserPassword(userId, m_newPassword);
        m_newPassword.clear();
        xUser_pass->clear();
        xpass->clear();
    }
}

void TUserDetails::btnSaveClick()
{
    if (!CurrentUser().secUser.CanEditPerm)
        ShowErrorAbort(NoPremissionText());
    if (!m_dbUser->isActive() || m_dbUser->isEmpty())
        return;
    if (m_dbUser->isEditing())
        m_dbUser->fieldByName(QStringLiteral("User_name")).setAsString(xUser_name->text());
    if (m_dbScrPerm.isEditing())
        m_dbScrPerm.post();
    StoreAdminFlags();
    accept();
}

void TUserDetails::btnCancelClick()
{
    if (m_dbUser->isEditing())
        m_dbUser->cancel();
    reject();
}

void TUserDetails::ToggleSelectedRight()
{
    const Field *right = G->SelectedField();
    if (!right || right->dataType() != FieldType::Boolean || m_dbScrPerm.isEmpty())
        return;
    const QString name = right->fieldName();
    m_dbScrPerm.edit();
    Field &field = m_dbScrPerm.fieldByName(name);
    field.setAsBoolean(!field.asBoolean());
    m_dbScrPerm.post();
}

void TUserDetails::SetAllRights(const QString &allField, const QString &rightField)
{
    DataSet &flagsRow = m_flags->dataSet();
    if (flagsRow.isEditing())
        flagsRow.updateRecord();
    const bool state = flagsRow.fieldByName(allField).asBoolean();
    m_dbScrPerm.disableControls();
    for (m_dbScrPerm.first(); !m_dbScrPerm.eof(); m_dbScrPerm.next()) {
        m_dbScrPerm.edit();
        m_dbScrPerm.fieldByName(rightField).setAsBoolean(state);
        m_dbScrPerm.post();
    }
    m_dbScrPerm.first();
    m_dbScrPerm.enableControls();
}

void TUserDetails::toggleExpires()
{
    if (!m_dbUser->isEditing())
        m_dbUser->edit();
    Field &expires = m_dbUser->fieldByName(QStringLiteral("Expires"));
    const bool now = expires.asInteger() == 0;
    expires.setAsInteger(now ? 1 : 0);
    xUserExpires->setChecked(now);
    xExpire_date->setEnabled(now);
}

void TUserDetails::pickExpireDate()
{
    int date = 0;
    if (!PickDate(date, false))
        return;
    if (!m_dbUser->isEditing())
        m_dbUser->edit();
    m_dbUser->fieldByName(QStringLiteral("Expire_date")).setAsInteger(date);
}

bool EditUser(int userId, int groupId, int features)
{
    if (!HasPermission(QStringLiteral("User_Details"), QStringLiteral("Open")))
        return false;
    TUserDetails dialog(userId, groupId, features, QApplication::activeWindow());
    return ShowModalDialog(dialog) == mrOk;
}
