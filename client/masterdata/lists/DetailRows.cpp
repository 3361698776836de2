/*
 * Keeps a detail data set in step with the current row of a master list. It reads the rows for the
 * master's key, writes that key into new rows, checks the master's rights, posts pending master
 * and sibling rows before a change, and sends each post or deletion to the server at once.
 * m_loadedKey records which key the rows belong to, which lets followList and beforeChange tell
 * when the master has moved.
 */
#include "client/masterdata/lists/DetailRows.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenLookups.h"
#include "client/masterdata/lists/ListRows.h"
#include "platform/core/Errors.h"

namespace {

// The list's current key; 0 without a current row.
qint64 CurrentKey(const ListRows &master)
{
    const DataSet &rows = master.rows();
    // An inactive or empty master gives 0, and so does a null key; load takes 0 to mean no row.
    if (!rows.isActive() || rows.isEmpty())
        return 0;
    const Field &key = rows.fieldByName(master.design().keyField);
    return key.isNull() ? 0 : key.asLargeInt();
}

} // namespace

DetailRows::DetailRows(ListRows &master, QString providerName, QString linkField, SqlOfKey sql)
    : m_master(master), m_providerName(std::move(providerName)), m_linkField(std::move(linkField)),
      m_sql(std::move(sql)), m_rows(std::make_unique<DataSet>())
{
    m_source.setDataSet(m_rows.get());
    bindEvents();
}

DetailRows::~DetailRows() = default;

void DetailRows::load()
{
    // The key is recorded even when it is 0, so followList reads the rows once the list gets a
    // current row.
    m_loadedKey = CurrentKey(m_master);
    if (m_loadedKey == 0) {
        m_rows->close();
        return;
    }
    OpenRemoteDataSet(CurrentSession().data(), m_rows, m_providerName, m_sql(m_loadedKey));
}

void DetailRows::followList()
{
    if (CurrentKey(m_master) != m_loadedKey)
        load();
}

void DetailRows::deleteOnServer(const QString &statement)
{
    // The rows are read again whether or not the delete worked, so they show the server's state;
    // the abort afterwards stops the caller's further steps.
    const bool deleted = RemoteExec(CurrentSession().data(), statement);
    load();
    if (!deleted)
        Abort();
}

void DetailRows::PostPending(const QList<DetailRows *> &details)
{
    for (DetailRows *detail : details) {
        if (detail->rows().isEditing())
            detail->rows().post();
    }
}

void DetailRows::bindEvents()
{
    DataSetEvents &events = m_rows->events;
    events.onNewRecord = [this](DataSet &rows) {
        // The key is read when the row is made, after beforeChange has checked it against
        // m_loadedKey.
        rows.fieldByName(m_linkField).setAsInteger(CurrentKey(m_master));
    };
    events.beforeInsert = [this](DataSet &) {
        m_master.requireRight(QStringLiteral("Add"));
        // The focus moves before beforeChange, which may still abort the insert.
        if (m_focusTarget)
            m_focusTarget->setFocus();
        beforeChange();
    };
    events.beforeEdit = [this](DataSet &) {
        m_master.requireRight(QStringLiteral("Edit"));
        beforeChange();
    };
    events.beforeDelete = [this](DataSet &) { m_master.requireRight(QStringLiteral("Delete")); };
    events.afterPost = [this](DataSet &) { send(); };
    events.afterDelete = [this](DataSet &) { send(); };
}

void DetailRows::beforeChange()
{
    if (m_master.rows().isEmpty())
        Abort();
    // Posting the master first puts a new master row on the server before its first detail row is
    // sent.
    if (m_master.rows().isEditing())
        m_master.rows().post();
    PostPending(m_siblings);
    // The list's row was sent under another key, or its send failed and it is gone.
    if (CurrentKey(m_master) != m_loadedKey) {
        // Reading the rows under the new key and then aborting keeps the change off rows that
        // belong to another master row.
        load();
        Abort();
    }
}

void DetailRows::send()
{
    RefreshRemoteDataSet(CurrentSession().data(), *m_rows, m_providerName);
}
