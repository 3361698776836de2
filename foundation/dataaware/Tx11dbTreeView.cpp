/*
 * Keeps a tree widget and a dataset pointed at the same row, in both directions. The link builds
 * every node when the dataset becomes active, selects the current row's node on dataset changes
 * and retitles that node on editing changes, each inside Guarded. The view turns a new current
 * item into a locate on the dataset. m_following and the link's m_building keep the selections the
 * link makes itself from moving the dataset back.
 */
#include "foundation/dataaware/Tx11dbTreeView.h"

#include "foundation/uiutils/Guard.h"
#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QQueue>
#include <QScopedValueRollback>
#include <QSet>
#include <QTreeWidgetItemIterator>

void Tx11dbTreeDataLink::activeChanged()
{
    Guarded([this] { build(); });
}

void Tx11dbTreeDataLink::dataSetChanged()
{
    // Ignored while build runs, because build selects the current row's node itself at its end.
    if (!m_building)
        Guarded([this] { followCurrentRow(); });
}

void Tx11dbTreeDataLink::editingChanged()
{
    Guarded([this] {
        const std::optional<qint64> id = currentId();
        QTreeWidgetItem *node = id ? m_tree.findNode(*id) : nullptr;
        if (node)
            node->setText(0, dataSet()->fieldByName(textColumn()).asString());
    });
}

// Parents are placed before their children whatever order the rows come in: each node takes
// its children, in the dataset's order, once it stands in the tree. The dataset stays on its
// row, whose node is selected.
void Tx11dbTreeDataLink::build()
{
    m_tree.clear();
    DataSet *rows = dataSet();
    if (!isActive() || !rows || rows->isEmpty())
        return;
    // Stays raised until build returns, so locateRow ignores current-item changes made while nodes
    // are added and the current row is selected.
    const QScopedValueRollback building(m_building, true);
    const QList<NodeRecord> records = readRecords();
    QHash<qint64, QList<int>> children;
    // Row indexes grouped by parent id, in dataset order: rows (0, 5), (5, 7), (0, 2) as (parent,
    // id) give 0 → [0, 2] and 5 → [1].
    for (int i = 0; i < records.size(); ++i)
        children[records[i].parentId].append(i);

    // Breadth-first from the invisible root, which stands for id 0. An id enters filled when its
    // children are first queued, so a duplicated id, or one leading back to 0, is expanded once
    // and the loop ends. Rows whose parent ids are never reached stay out.
    QSet<qint64> filled{0};
    QQueue<std::pair<QTreeWidgetItem *, qint64>> waiting;
    waiting.enqueue({m_tree.invisibleRootItem(), 0});
    while (!waiting.isEmpty()) {
        const auto [parent, parentId] = waiting.dequeue();
        for (const int i : children.value(parentId)) {
            const NodeRecord &record = records[i];
            auto *node = new QTreeWidgetItem(parent);
            // With ShowKey, a row with id 12 and text "Cairo" reads "12: Cairo".
            const QString prefix = m_tree.ShowKey() ? QString::number(record.nodeId) + QStringLiteral(": ") : QString();
            node->setText(0, prefix + record.nodeText);
            node->setData(0, Qt::UserRole, record.nodeId);
            if (!filled.contains(record.nodeId)) {
                filled.insert(record.nodeId);
                waiting.enqueue({node, record.nodeId});
            }
        }
    }
    m_tree.expandAll();
    followCurrentRow();
}

// Read in place, so that the dataset neither moves nor tells its controls and events.
QList<Tx11dbTreeDataLink::NodeRecord> Tx11dbTreeDataLink::readRecords() const
{
    const DataSet &rows = *dataSet();
    const Field &parentField = rows.fieldByName(ParentId);
    const Field &idField = rows.fieldByName(NodeId);
    const Field &textField = rows.fieldByName(textColumn());
    QList<NodeRecord> records;
    records.reserve(rows.recordCount());
    for (int row = 0; row < rows.recordCount(); ++row) {
        const DataSet::RowScope scope(rows, row);
        records.append({parentField.asLargeInt(), idField.asLargeInt(), textField.asString()});
    }
    return records;
}

// A row without a node leaves the selection as it is.
void Tx11dbTreeDataLink::followCurrentRow()
{
    if (const std::optional<qint64> id = currentId()) {
        if (QTreeWidgetItem *node = m_tree.findNode(*id))
            m_tree.followRow(node);
    }
}

const QString &Tx11dbTreeDataLink::textColumn() const
{
    return m_tree.layoutDirection() == Qt::RightToLeft ? NodeTextA : NodeTextE;
}

std::optional<qint64> Tx11dbTreeDataLink::currentId() const
{
    const DataSet *rows = dataSet();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->fieldByName(NodeId).asLargeInt();
}

Tx11dbTreeView::Tx11dbTreeView(QWidget *parent) : QTreeWidget(parent), m_link(*this)
{
    setColumnCount(1);
    setHeaderHidden(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        Guarded([&] { locateRow(current); });
    });
}

bool Tx11dbTreeView::SelectNodeByData(qint64 id)
{
    QTreeWidgetItem *node = findNode(id);
    if (node)
        setCurrentItem(node);
    return node != nullptr;
}

QTreeWidgetItem *Tx11dbTreeView::findNode(qint64 id) const
{
    // Pre-order walk over every item, so the cost grows with the node count. The cast only
    // satisfies the iterator's non-const constructor.
    for (QTreeWidgetItemIterator it(const_cast<Tx11dbTreeView *>(this)); *it; ++it) {
        if (nodeData(*it) == id)
            return *it;
    }
    return nullptr;
}

qint64 Tx11dbTreeView::nodeData(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::UserRole).toLongLong();
}

void Tx11dbTreeView::followRow(QTreeWidgetItem *node)
{
    // m_following stays true until return, so the currentItemChanged raised here does not locate.
    const QScopedValueRollback following(m_following, true);
    setCurrentItem(node);
}

void Tx11dbTreeView::locateRow(QTreeWidgetItem *node)
{
    // Also skipped without a node, as when the tree loses its current item.
    if (m_following || m_link.isBuilding() || !m_link.isActive() || !node)
        return;
    m_link.dataSet()->locate(m_link.NodeId, nodeData(node));
}
