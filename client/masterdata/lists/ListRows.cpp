/*
 * ListRows owns a list's data set and data source and binds the list's rules to the set's events.
 * Rights are checked before insert, edit and delete. A new row takes the next key. Posting and
 * deletion are screened by the design's refusals, and each post or delete is sent to the server.
 * The delete button's condition is worked out again after opening, sending, scrolling and
 * cancelling. Screens call setFocusTargets and setDeleteButton, then open.
 */
#include "client/masterdata/lists/ListRows.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenBase.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"

ListRows::ListRows(ScreenBase &screen, ListDesign design)
    : m_screen(screen), m_design(std::move(design)), m_rows(std::make_unique<DataSet>())
{
    // The source shows the rows that this object owns.
    m_source.setDataSet(m_rows.get());
    // The Close button closes the form that owns the source; the source leaves the form's
    // children when the rows die with the form.
    m_source.setParent(m_screen.Fx->parent());
    // Each message of the design is registered with the form under its number, so refusals and
    // questions can look it up.
    for (const ListMessage &message : std::as_const(m_design.messageTexts))
        m_screen.Fx->BiStrings().Add(message.number, message.english, message.arabic, RaAbort);
    bindEvents();
}

ListRows::~ListRows() = default;

void ListRows::setFocusTargets(QWidget *list, QWidget *nameA, QWidget *nameE)
{
    m_listControl = list;
    m_nameAControl = nameA;
    m_nameEControl = nameE;
}

void ListRows::setDeleteButton(Tx11dbSpeedButton *button)
{
    m_deleteButton = button;
    // The button reads the flag that updateDeleteButton keeps, so the flag must be updated before
    // evaluate runs.
    button->setCondition([this] { return m_rowDeletable; });
    updateDeleteButton();
}

void ListRows::open()
{
    // The rows are read from the design's provider with its sql; the delete state then follows the
    // new current row.
    OpenRemoteDataSet(CurrentSession().data(), m_rows, m_design.providerName, m_design.sql);
    updateDeleteButton();
}

bool ListRows::mayOpen() const
{
    return HasPermission(m_design.screenKey, QStringLiteral("Open"));
}

void ListRows::refuse(const ListRefusal &refusal) const
{
    // The message is shown, the post or delete is aborted, and the focus goes to the control the
    // refusal names; a null target comes back for ListFocus::None.
    ShowErrorAbort(m_screen.Fx->GetBiString(refusal.message), FocusTarget(focusTarget(refusal.focus)));
}

void ListRows::requireRight(const QString &action) const
{
    RequireScreenRight(m_design.screenKey, action);
}

bool ListRows::send()
{
    const bool sent = RefreshRemoteDataSet(CurrentSession().data(), *m_rows, m_design.providerName);
    updateDeleteButton();
    return sent;
}

void ListRows::bindEvents()
{
    DataSetEvents &events = m_rows->events;
    // Without the Add right the insert is stopped before the row exists.
    events.beforeInsert = [this](DataSet &) { requireRight(QStringLiteral("Add")); };
    events.beforeEdit = [this](DataSet &) { requireRight(QStringLiteral("Edit")); };
    // The next key is fetched for each new row from the design and the lookups.
    events.onNewRecord = [this](DataSet &rows) {
        rows.fieldByName(m_design.keyField).setAsVariant(NextListKey(m_design, CurrentSession().lookups()));
    };
    // A refusal of zero passes; any other refusal stops the post with its message.
    events.beforePost = [this](DataSet &rows) {
        if (const ListRefusal refusal = ListPostRefusal(rows, m_design, CurrentSession().lookups()))
            refuse(refusal);
    };
    // Every post is sent to the server at once.
    events.afterPost = [this](DataSet &) { send(); };
    events.beforeDelete = [this](DataSet &rows) {
        requireRight(QStringLiteral("Delete"));
        if (const ListRefusal refusal = ListDeleteRefusal(rows, m_design, CurrentSession().lookups()))
            refuse(refusal);
        // The question is asked only after the right and the refusals have passed; a "no" aborts
        // without a message.
        if (m_design.messages.confirmDelete != 0 && !Sure(m_screen.Fx->GetBiString(m_design.messages.confirmDelete)))
            throw SilentAbort();
    };
    // Every deletion is sent to the server at once.
    events.afterDelete = [this](DataSet &) { send(); };
    events.afterScroll = [this](DataSet &) { updateDeleteButton(); };
    events.afterCancel = [this](DataSet &) { updateDeleteButton(); };
}

void ListRows::updateDeleteButton()
{
    if (!m_deleteButton)
        return;
    // A design with no usedBy tables can always delete; otherwise the current row must pass the
    // in-use test.
    m_rowDeletable = m_design.usedBy.isEmpty() || ListRowDeletable(*m_rows, m_design, CurrentSession().lookups());
    m_deleteButton->evaluate();
}

// A refusal aimed at a name falls back to the list when that name's control was not given.
QWidget *ListRows::focusTarget(ListFocus focus) const
{
    switch (focus) {
    case ListFocus::List:
        return m_listControl;
    case ListFocus::NameA:
        return m_nameAControl ? m_nameAControl : m_listControl;
    case ListFocus::NameE:
        return m_nameEControl ? m_nameEControl : m_listControl;
    case ListFocus::None:
        break;
    }
    return nullptr;
}
