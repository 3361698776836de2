#include "client/core/admin/Group_Details.h"

#include "client/core/ClientSession.h"
#include "client/core/admin/AdminForms.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int NewGroupFeatures = 4095;

} // namespace

TGroupDetails::TGroupDetails(int groupId, QWidget *parent)
    : TModalForm(parent), m_groupId(groupId), m_stored(groupId != 0), m_dbGr(std::make_unique<DataSet>())
{
    setObjectName(QStringLiteral("GroupDetails"));
    setWindowFlag(Qt::FramelessWindowHint);
    Fx = new Tx11Form(this);
    Fx->setObjectName(QStringLiteral("Fx"));
    Fx->setOptions(FoAutoCenter | FoSavePosition);
    Fx->setCaption_a(QStringLiteral("بيانات مجموعة"));
    Fx->setCaption_e(QStringLiteral("Group  details"));
    Fx->BiStrings().SetItems({{1, QStringLiteral("اسم المجموعة موجود مسبقا"), QStringLiteral("Group name already Exist")},
                              {2, QStringLiteral("اسم المجموعة غير صحيح"), QStringLiteral("Invalid group name")}});

    m_dsGr.setDataSet(m_dbGr.get());
    m_flags = new AdminFlags(this, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GradientCaptionPanel(this, QStringLiteral("بيانات مجموعة"), QStringLiteral("Group  details")));

    m_namePanel = new QWidget(this);
    auto *nameRow = new QHBoxLayout(m_namePanel);
    auto *nameLabel = new Tx11Label(m_namePanel);
    nameLabel->setCaption_a(QStringLiteral("اسم المجموعة :"));
    nameLabel->setCaption_e(QStringLiteral("Group name:"));
    xUser_name = new Tx11dbEdit(m_namePanel);
    xUser_name->setObjectName(QStringLiteral("xUser_name"));
    xUser_name->setDataSource(&m_dsGr);
    xUser_name->setDataField(QStringLiteral("User_name"));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(xUser_name, 1);
    layout->addWidget(m_namePanel);

    m_adminPanel = new QGroupBox(QStringLiteral("Administration"), this);
    auto *adminColumn = new QVBoxLayout(m_adminPanel);
    for (Tx11dbCheckBox *box : m_flags->flagBoxes()) {
        box->setParent(m_adminPanel);
        adminColumn->addWidget(box);
    }
    layout->addWidget(m_adminPanel);

    btnSave = new Tx11dbSpeedButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setCaption_a(QStringLiteral("موافق"));
    btnSave->setCaption_e(QStringLiteral("OK"));
    btnSave->setHotKey(13);
    btnSave->setEnabledWhen(txEditing);
    btnCancel = new Tx11dbSpeedButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setCaption_a(QStringLiteral("الغاء"));
    btnCancel->setCaption_e(QStringLiteral("Cancel"));
    btnCancel->setHotKey(27);
    btnCancel->setEnabledWhen(txAllways);
    layout->addLayout(DialogButtonRow({btnSave, btnCancel}));
    bindButtons(&m_dsGr);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TGroupDetails::btnSaveClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, &TGroupDetails::btnCancelClick);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });

    DataSetEvents &events = m_dbGr->events;
    events.afterScroll = [this](DataSet &) { LoadAdminFlags(); };
    events.onNewRecord = [](DataSet &set) {
        set.fieldByName(QStringLiteral("User_id"))
            .setAsVariant(RemoteGetNextID(CurrentSession().data(), QStringLiteral("secUsers"), QStringLiteral("User_ID"), QString()));
    };
    events.beforeEdit = [](DataSet &) {
        if (!HasPermission(QStringLiteral("Group_Details"), QStringLiteral("Edit")))
            ShowErrorAbort(NoPermissionText());
    };
    events.beforePost = [this](DataSet &) { BeforePost(); };
    events.afterPost = [this](DataSet &) { AfterPost(); };

    resize(380, 340);
    Fx->setBeforeOpen([this](QObject *, bool &) { FormBeforeOpen(); });
    Fx->Loaded();
}

void TGroupDetails::bindButtons(DataSource *source)
{
    btnSave->setDataSource(source);
    btnCancel->setDataSource(source);
}

void TGroupDetails::focusMoved(QWidget *now)
{
    if (!now)
        return;
    if (m_namePanel->isAncestorOf(now))
        bindButtons(&m_dsGr);
    else if (m_adminPanel->isAncestorOf(now))
        bindButtons(&m_flags->source());
}

void TGroupDetails::FormBeforeOpen()
{
    setLayoutDirection(QApplication::layoutDirection());
    OpenRemoteDataSet(CurrentSession().data(), m_dbGr, QStringLiteral("SecUser1"),
                      AccountSql(QStringLiteral("User_ID=") + QString::number(m_groupId)));
    if (m_groupId != 0 || !m_dbGr->isActive())
        return;
    m_dbGr->append();
    m_dbGr->fieldByName(QStringLiteral("Features")).setAsInteger(NewGroupFeatures);
    LoadAdminFlags();
    xUser_name->setFocus();
}

void TGroupDetails::LoadAdminFlags()
{
    if (!m_dbGr->isActive() || m_dbGr->isEmpty())
        return;
    m_flags->Load(m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger(),
                  m_dbGr->fieldByName(QStringLiteral("Features")).asInteger());
}

void TGroupDetails::StoreAdminFlags()
{
    if (!m_dbGr->isActive() || m_dbGr->isEmpty())
        return;
    const TzSecUserInfo packed = m_flags->Store();
    if (!m_dbGr->isEditing())
        m_dbGr->edit();
    Field &features = m_dbGr->fieldByName(QStringLiteral("Features"));
    features.setAsInteger(MergeAdminFlags(features.asInteger(), packed));
}

void TGroupDetails::BeforePost()
{
    const Field &name = m_dbGr->fieldByName(QStringLiteral("User_name"));
    if (name.isNull() || IsBlank(name.asString()))
        ShowErrorAbort(Fx->GetBiString(2));
    if (!CurrentSession().userSecurity().IsUserNameValid(m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger(),
                                                         name.asString()))
        ShowErrorAbort(Fx->GetBiString(1));
}

void TGroupDetails::AfterPost()
{
    const int groupId = m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger();
    const bool group = IsGroupRow(*m_dbGr);
    if (m_stored) {
        m_dbGr->applyUpdates(0);
        m_dbGr->refresh();
    } else {
        // The provider still reads the rows of id 0: the stored row stays as posted.
        TzSecUserInfo account = m_flags->flags();
        account.User_id = groupId;
        account.User_name = m_dbGr->fieldByName(QStringLiteral("User_name")).asString();
        QString accountText;
        QString screensText;
        EncodeUserPermissions(account, {}, accountText, screensText);
        StoreNewAccount(*m_dbGr, accountText, screensText);
        m_stored = true;
    }
    if (!group || groupId <= 0)
        return;
    TUserSecurityClient &security = CurrentSession().userSecurity();
    // The group is saved either way; its users did not get the flags.
    if (!security.OverrideChildrenPremissions(groupId, 0))
        ShowError(security.ErrorMessage());
}

void TGroupDetails::btnSaveClick()
{
    if (!CurrentUser().secUser.CanEditPerm)
        ShowErrorAbort(NoPremissionText());
    if (!m_dbGr->isActive() || m_dbGr->isEmpty())
        return;
    m_groupId = m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger();
    StoreAdminFlags();
    m_dbGr->post();
    accept();
}

void TGroupDetails::btnCancelClick()
{
    if (m_dbGr->isEditing())
        m_dbGr->cancel();
    reject();
}

bool EditGroup(int groupId)
{
    if (!HasPermission(QStringLiteral("Group_Details"), QStringLiteral("Open")))
        return false;
    TGroupDetails dialog(groupId, QApplication::activeWindow());
    return ShowModalDialog(dialog) == mrOk;
}
