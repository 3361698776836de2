#pragma once

#include "client/masterdata/lists/ReferenceListRules.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ListRows;
class ScreenLookups;

// The rows of a detail list under the current row of a reference list (a material's route, a
// department's users), with the list's rights in force:
// - the rows are read for the list's current key; without a current row they are closed
//   without a query;
// - a new row takes the list's key in its link field;
// - "Add", "Edit" and "Delete" of the list's screen key before a row is added, edited or
//   deleted; nothing is added or edited while the list is empty;
// - before a row is added or edited, the list's pending row and the other details' pending rows
//   are posted, so that a new list row exists on the server before its first detail row;
// - every posted row and every deletion goes to the server at once; a failed send shows the
//   server's error and brings the rows back.
// A form adds its own steps by wrapping the handlers in rows().events.
class DetailRows
{
public:
    using SqlOfKey = std::function<QString(qint64 key)>;

    DetailRows(ListRows &master, QString providerName, QString linkField, SqlOfKey sql);
    ~DetailRows();

    DetailRows(const DetailRows &) = delete;
    DetailRows &operator=(const DetailRows &) = delete;

    DataSet &rows() const { return *m_rows; }
    DataSource *source() { return &m_source; }
    const QString &providerName() const { return m_providerName; }

    // The control that takes the focus when a row is added.
    void setFocusTarget(QWidget *control) { m_focusTarget = control; }
    // The other details of the same list, whose pending rows are posted before a row of this one
    // is added or edited.
    void setSiblings(QList<DetailRows *> siblings) { m_siblings = std::move(siblings); }

    // Reads the rows of the list's current row.
    void load();
    // Reads them again when the list's current row has another key than the rows loaded (a new
    // row's key is fetched again when it is sent).
    void followList();

    // Runs the statement that deletes the rows of the list's current row on the server, then reads
    // the rows again; aborts silently when the server refuses, after showing its error.
    void deleteOnServer(const QString &statement);

    // Posts the pending rows of each detail.
    static void PostPending(const QList<DetailRows *> &details);

private:
    void bindEvents();
    void beforeChange();
    void send();

    ListRows &m_master;
    QString m_providerName;
    QString m_linkField;
    SqlOfKey m_sql;
    std::unique_ptr<DataSet> m_rows;
    DataSource m_source;
    QPointer<QWidget> m_focusTarget;
    QList<DetailRows *> m_siblings;
    qint64 m_loadedKey = 0;
};
