#pragma once

#include "platform/dataset/DataLink.h"

#include <QTreeWidget>
#include <optional>

class Tx11dbTreeView;

// Builds the tree when the dataset opens, selects the node of the row the dataset moves to,
// and gives a row's node its new text when an edit of the row starts or ends.
class Tx11dbTreeDataLink : public DataLink
{
public:
    explicit Tx11dbTreeDataLink(Tx11dbTreeView &tree) : m_tree(tree) {}

    // The columns of the row's id, its parent row's id (0 for a top-level row) and its text in
    // each language.
    QString NodeId;
    QString ParentId;
    QString NodeTextA;
    QString NodeTextE;

    bool isBuilding() const { return m_building; }

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void editingChanged() override;

private:
    struct NodeRecord
    {
        qint64 parentId = 0;
        qint64 nodeId = 0;
        QString nodeText;
    };

    void build();
    QList<NodeRecord> readRecords() const;
    void followCurrentRow();
    const QString &textColumn() const;
    // The current row's id, when the dataset has a current row.
    std::optional<qint64> currentId() const;

    Tx11dbTreeView &m_tree;
    bool m_building = false;
};

// The rows of a dataset as a tree: each row is a node under the node of its parent row, with
// the Arabic or the English text column by the tree's direction. Selecting a node moves the
// dataset to its row. The tree is built when the dataset opens and holds every row whose
// chain of parents reaches a top-level row, whatever order the rows come in; a row whose
// parent is missing gets no node. Rows added or deleted later show after the next opening.
class Tx11dbTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit Tx11dbTreeView(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    const QString &Node_id() const { return m_link.NodeId; }
    void setNode_id(const QString &column) { m_link.NodeId = column; }
    const QString &Parent_id() const { return m_link.ParentId; }
    void setParent_id(const QString &column) { m_link.ParentId = column; }
    const QString &NodeText_a() const { return m_link.NodeTextA; }
    void setNodeText_a(const QString &column) { m_link.NodeTextA = column; }
    const QString &NodeText_e() const { return m_link.NodeTextE; }
    void setNodeText_e(const QString &column) { m_link.NodeTextE = column; }
    // Node texts built from the dataset start with the row's id and ": ".
    bool ShowKey() const { return m_showKey; }
    void setShowKey(bool show) { m_showKey = show; }

    // Selects the first node, in the tree's order, of the row with that id; false when none.
    bool SelectNodeByData(qint64 id);
    QTreeWidgetItem *findNode(qint64 id) const;
    static qint64 nodeData(const QTreeWidgetItem *node);

private:
    friend class Tx11dbTreeDataLink;

    // Selects the node without moving the dataset.
    void followRow(QTreeWidgetItem *node);
    void locateRow(QTreeWidgetItem *node);

    Tx11dbTreeDataLink m_link;
    bool m_showKey = false;
    bool m_following = false;
};
