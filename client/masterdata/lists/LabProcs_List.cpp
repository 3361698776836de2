/*
 * Builds the departments' screen. An editable departments grid sits beside its side bar, and below
 * them a read-only grid of the current department's users sits with a detail bar and a user drop
 * list. The departments' rows carry the list's own rules. The users' rows follow the current
 * department. Steps chained onto the departments' events post pending user rows before a
 * department changes, reload the users on each scroll and remove a deleted department's users.
 * FormBeforeOpen fills the user choices before it opens the departments.
 */
#include "client/masterdata/lists/LabProcs_List.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/masterdata/lists/LabProcRules.h"
#include "client/masterdata/lists/ListScreen.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/dataset/Field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int MaxHeight = 459;

} // namespace

TLabProcsList::TLabProcsList(QWidget *parent)
    : TScreenForm(ListScreenDesign(LabProcsListDesign()), parent), m_departments(*this, LabProcsListDesign()),
      m_users(m_departments, QStringLiteral("LabUsers"), QStringLiteral("Lab_id"), LabUsersSql)
{
    auto *body = new QHBoxLayout;
    Column()->addLayout(body, 1);
    auto *lists = new QVBoxLayout;
    body->addLayout(lists, 1);
    bar = ListButtonBar(this, m_departments.source(), ButtonBar::Toolbar);
    body->addWidget(bar.bar);

    G = ListGrid(this, m_departments.source(), m_departments.design().columns, true);
    G->setObjectName(QStringLiteral("G"));
    lists->addWidget(G, 3);

    auto *users = new QHBoxLayout;
    lists->addLayout(users, 2);
    // The name is a calculated field, so the grid shows a name while the table holds only User_id.
    m_users.rows().createCalculatedField<StringField>(QStringLiteral("UserName"), 50);
    G2 = ListGrid(this, m_users.source(),
                  {{QStringLiteral("UserName"), QStringLiteral("UserName"), QStringLiteral("اسم المستخدم"),
                    QStringLiteral("User Name"), 220}},
                  false);
    G2->setObjectName(QStringLiteral("G2"));
    users->addWidget(G2, 1);
    auto *userEdit = new QVBoxLayout;
    users->addLayout(userEdit);
    usersBar = ListButtonBar(this, m_users.source(), ButtonBar::Detail);
    userEdit->addWidget(usersBar.bar);
    auto *userPanel = new FieldPanel(this);
    xUser_id = userPanel->add(QStringLiteral("اسم المستخدم"), QStringLiteral("User Name"), new Tx11dbFixedDropList(this));
    xUser_id->setObjectName(QStringLiteral("xUser_id"));
    xUser_id->setFixedSize(2);
    xUser_id->setDataSource(m_users.source());
    userEdit->addWidget(userPanel);
    userEdit->addStretch();
    m_users.setFocusTarget(xUser_id);
    // A null or zero User_id shows a blank name without a lookup; any other id looks up User_name
    // in SecUsers.
    m_users.rows().events.onCalcFields = [](DataSet &rows) {
        const Field &user = rows.fieldByName(QStringLiteral("User_id"));
        const qint64 userId = user.isNull() ? 0 : user.asLargeInt();
        const QString name = userId == 0
            ? QString()
            : CurrentSession().lookups().DLookup(QStringLiteral("SecUsers"), QStringLiteral("User_name"),
                                                 LabUserNameCriteria(userId)).toString();
        rows.fieldByName(QStringLiteral("UserName")).setAsString(name);
    };

    // Chained after the detail rows' own beforePost: a user the department already holds is
    // refused with message 12, with the focus on the drop list.
    m_users.rows().events.beforePost = InTurn(m_users.rows().events.beforePost, [this](DataSet &rows) {
        if (DetailKeyTaken(rows, QStringLiteral("LabUsers"), QStringLiteral("Lab_id"), QStringLiteral("User_id"),
                           CurrentSession().lookups()))
            AbortOnRefusal(DuplicateLabUserMessage, xUser_id);
    });

    // Only the grid is given as a focus target, so refusals aimed at a name fall back to it.
    m_departments.setFocusTargets(G);
    // The delete button then follows the in-use test of the current row.
    m_departments.setDeleteButton(bar.btnDel);
    bindDepartments();
    setMaximumHeight(MaxHeight);
}

// Chains the screen's own steps onto the events ListRows already bound in its constructor.
void TLabProcsList::bindDepartments()
{
    DataSetEvents &events = m_departments.rows().events;
    // An unsaved user row is posted before a department is inserted or edited.
    const auto postUsers = [this](DataSet &) { DetailRows::PostPending({&m_users}); };
    events.beforeInsert = InTurn(events.beforeInsert, postUsers);
    events.beforeEdit = InTurn(events.beforeEdit, postUsers);
    // Departments 1 to 8 are refused with message 2, with the focus on the grid.
    events.beforePost = InTurn(events.beforePost, [this](DataSet &rows) {
        if (const int refusal = LabProcSaveRefusal(rows))
            m_departments.refuse({refusal, ListFocus::List});
    });
    // After a department is posted, the users follow the department that is now current.
    events.afterPost = InTurn(events.afterPost, [this](DataSet &) { m_users.followList(); });
    // Given to InTurn in this order: the right and seeded-id check, then the list's own delete
    // handler, then the server deletion of the users.
    events.beforeDelete = InTurn(
        [this](DataSet &rows) {
            m_departments.requireRight(QStringLiteral("Delete"));
            if (const int refusal = LabProcDeleteRefusal(rows))
                m_departments.refuse({refusal});
        },
        InTurn(events.beforeDelete, [this](DataSet &rows) {
            // The key of the row being deleted names the users to remove: Proc_id 14 gives the
            // LabUsers delete for Lab_id=14.
            m_users.deleteOnServer(LabUsersDeleteSql(rows.fieldByName(m_departments.design().keyField).asLargeInt()));
        }));
    // Each scroll reloads the users of the new current department.
    events.afterScroll = InTurn(events.afterScroll, [this](DataSet &) { m_users.load(); });
}

QSize TLabProcsList::sizeHint() const
{
    return {780, MaxHeight};
}

void TLabProcsList::FormBeforeOpen()
{
    // The choices are filled from SecUsers first; only then is the drop list bound to User_id.
    FillDbFixedDropList(CurrentSession().data(), *xUser_id, LabUserChoicesSql(), QStringLiteral("User_id"),
                        QStringLiteral("User_name"), QStringLiteral("User_name"));
    xUser_id->setDataField(QStringLiteral("User_id"));
    m_departments.open();
}

void TLabProcsList::ReloadAfterLogin()
{
    // Both row sets are checked, so an unsaved user row also keeps the departments from being read
    // again.
    if (!HoldsEntries(db()) && !HoldsEntries(db1()))
        m_departments.open();
}

void OpenLabProcsList()
{
    // Without the Open right no window is made.
    if (!HasPermission(LabProcsListDesign().screenKey, QStringLiteral("Open")))
        return;
    ShowScreen(new TLabProcsList);
}
