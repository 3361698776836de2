/*
 * Shows the group editor: a dataset with one secUsers row behind the name box, and an AdminFlags
 * row whose boxes show the group's Features. Opening reads the row by id, or appends a new row for
 * id 0. Save packs the boxes into Features and posts, and the dataset's events do the rest:
 * beforePost checks the name, and afterPost stores the row, then asks the server to pass the flags
 * down to the group's users. m_stored picks the store path: UpdateAccountInfo for a new group,
 * applyUpdates for a stored one.
 */
#include "client/core/admin/Group_Details.h"

#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/core/admin/AccountRules.h"
#include "client/core/admin/AdminForms.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/dataaware/Tx11dbCheckBox.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int NewGroupFeatures = 4095;
// Wide enough for a whole name of a group.
constexpr int NameBoxSize = 2;

} // namespace

TGroupDetails::TGroupDetails(int groupId, QWidget *parent)
    : TModalScreen({QStringLiteral("GroupDetails"), QStringLiteral("بيانات مجموعة"), QStringLiteral("Group  details"),
                    FoAutoCenter | FoSavePosition},
                   parent),
      m_groupId(groupId),
      m_stored(groupId != 0),
      m_dbGr(std::make_unique<DataSet>())
{
    // Messages 1 and 2 are the answers of GroupPostRefusal, which beforePost passes to
    // AbortOnRefusal.
    Fx->BiStrings().SetItems(
        {{1, QStringLiteral("Group name already Exist"), QStringLiteral("اسم المجموعة موجود مسبقا")},
         {2, QStringLiteral("Invalid group name"), QStringLiteral("اسم المجموعة غير صحيح")}});

    m_dsGr.setDataSet(m_dbGr.get());
    m_flags = new AdminFlags(this, false);

    auto *namePanel = new QWidget(this);
    auto *nameRow = new QHBoxLayout(namePanel);
    auto *nameLabel = ControlCaption(namePanel, QStringLiteral("اسم المجموعة :"), QStringLiteral("Group name:"));
    xUser_name = DataEdit(namePanel, QStringLiteral("xUser_name"), &m_dsGr, QStringLiteral("User_name"));
    xUser_name->setFixedSize(NameBoxSize);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(xUser_name, 1);
    Column()->addWidget(namePanel);

    auto *adminPanel = new QGroupBox(BiDiText(QStringLiteral("Administration"), QStringLiteral("الإدارة")), this);
    auto *adminColumn = new QVBoxLayout(adminPanel);
    // The flag boxes that AdminFlags made on the form are moved into the Administration panel.
    for (Tx11dbCheckBox *box : m_flags->flagBoxes()) {
        box->setParent(adminPanel);
        adminColumn->addWidget(box);
    }
    Column()->addWidget(adminPanel);

    btnSave = DataSpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("موافق"), QStringLiteral("OK"), txEditing, 13);
    btnCancel =
        DataSpeedButton(this, QStringLiteral("btnCancel"), QStringLiteral("الغاء"), QStringLiteral("Cancel"), txAllways, 27);
    Column()->addLayout(DialogButtonRow({btnSave, btnCancel}));
    m_buttons = new ButtonsFollowFocus(this, {btnSave, btnCancel});
    m_buttons->addPart(namePanel, &m_dsGr);
    m_buttons->addPart(adminPanel, &m_flags->source());
    m_buttons->bind(&m_dsGr);

    ConnectGuarded(btnSave, &QToolButton::clicked, this, &TGroupDetails::btnSaveClick);
    ConnectGuarded(btnCancel, &QToolButton::clicked, this, &TGroupDetails::btnCancelClick);

    DataSetEvents &events = m_dbGr->events;
    // Each move onto a row reloads the flags row from it, so the boxes follow the group that was
    // read.
    events.afterScroll = [this](DataSet &set) { m_flags->LoadFrom(set); };
    events.onNewRecord = [](DataSet &set) { SetNewAccountId(set, CurrentSession().lookups()); };
    // Editing the group row needs the screen's "Edit" right, on top of the edit-permissions check
    // that the flags row makes.
    events.beforeEdit = [](DataSet &) { RequireScreenRight(ScreenKeys::Group_Details, QStringLiteral("Edit")); };
    events.beforePost = [this](DataSet &set) { AbortOnRefusal(GroupPostRefusal(set, NameIsFreeOnServer())); };
    events.afterPost = [this](DataSet &) { AfterPost(); };

    resize(380, 340);
}

void TGroupDetails::FormBeforeOpen()
{
    OpenRemoteDataSet(CurrentSession().data(), m_dbGr, QStringLiteral("SecUser1"), AccountSql(m_groupId));
    // Only id 0 appends a new row; an existing group, or a set that did not open, gets none.
    if (m_groupId != 0 || !m_dbGr->isActive())
        return;
    m_dbGr->append();
    // Features is set before LoadFrom, so the boxes start from the new group's value.
    m_dbGr->fieldByName(QStringLiteral("Features")).setAsInteger(NewGroupFeatures);
    m_flags->LoadFrom(*m_dbGr);
    xUser_name->setFocus();
}

void TGroupDetails::AfterPost()
{
    const int groupId = m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger();
    const bool group = IsGroupRow(*m_dbGr);
    if (m_stored) {
        // A stored group sends its change through applyUpdates, then rereads the row.
        m_dbGr->applyUpdates(0);
        m_dbGr->refresh();
    } else {
        // The provider still reads the rows of id 0: the stored row stays as posted.
        TzSecUserInfo account = m_flags->flags();
        account.User_id = groupId;
        account.User_name = m_dbGr->fieldByName(QStringLiteral("User_name")).asString();
        QString accountText;
        QString screensText;
        // No screen rights are passed for a group, so the screens text is made from an empty list.
        EncodeUserPermissions(account, {}, accountText, screensText);
        StoreNewAccount(*m_dbGr, accountText, screensText);
        // From here on, a later post in the same dialog takes the applyUpdates path.
        m_stored = true;
    }
    // Only a group row with a positive id is passed to the server to hand its flags down.
    if (!group || groupId <= 0)
        return;
    TUserSecurityClient &security = CurrentSession().userSecurity();
    // The group is saved either way; its users did not get the flags.
    if (!security.OverrideChildrenPremissions(groupId, 0))
        ShowError(security.ErrorMessage());
}

void TGroupDetails::btnSaveClick()
{
    RequireEditPermissions();
    if (!m_dbGr->isActive() || m_dbGr->isEmpty())
        return;
    // The id is read from the row, so after a save GroupId answers the key that onNewRecord gave a
    // new group.
    m_groupId = m_dbGr->fieldByName(QStringLiteral("User_id")).asInteger();
    // Features must hold the boxes' flags before the post, since the post starts the store in
    // afterPost.
    m_flags->StoreInto(*m_dbGr);
    m_dbGr->post();
    // accept runs only after post returns, so a name refused in beforePost keeps the dialog open.
    accept();
}

void TGroupDetails::btnCancelClick()
{
    // A pending insert or edit is dropped, so nothing is posted on the way out.
    if (m_dbGr->isEditing())
        m_dbGr->cancel();
    reject();
}

bool EditGroup(int groupId)
{
    if (!HasPermission(ScreenKeys::Group_Details, QStringLiteral("Open")))
        return false;
    TGroupDetails dialog(groupId, QApplication::activeWindow());
    return ShowModalDialog(dialog) == mrOk;
}
