/*
 * Tests the tree view that builds its nodes from a dataset by linking each row's id to its parent
 * id. treeRows builds packets of id, parent and a name in each language, and shape flattens the
 * built tree back into one compact string per case. The fixture names the id, parent and two name
 * fields, then attaches the tree through a data source. From then on, setData, close, edits and
 * moves on the dataset show in the tree, and selecting a node moves the dataset.
 */
#include "foundation/dataaware/Tx11dbTreeView.h"

#include "tests/foundation/dataaware/DataAwareFixtures.h"
#include "tests/support/QtPrinters.h"

#include <utility>

namespace {

// Groups and users as the security screen shows them: rows of id, parent id and a name in
// each language.
DataPacket treeRows(const QList<std::pair<int, int>> &idAndParent)
{
    DataPacket packet;
    packet.fields = {{"User_ID", FieldType::Integer}, {"Parent_id", FieldType::Integer},
                     {"Name_a", FieldType::String, 40}, {"Name_e", FieldType::String, 40}};
    // Each name is the id behind a prefix that differs per language, so a node's text shows which
    // side the tree used.
    for (const auto &[id, parent] : idAndParent)
        packet.rows.append({qlonglong(id), qlonglong(parent), QStringLiteral("م%1").arg(id), QStringLiteral("n%1").arg(id)});
    return packet;
}

// "1(2 3) 4": each node's id, its children in parentheses.
QString shape(const QTreeWidgetItem *parent)
{
    QStringList nodes;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *node = parent->child(i);
        // nodeData returns the id the node was built from.
        QString text = QString::number(Tx11dbTreeView::nodeData(node));
        if (node->childCount() > 0)
            text += u'(' + shape(node) + u')';
        nodes.append(text);
    }
    return nodes.join(u' ');
}

class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.setNode_id("User_ID");
        tree.setParent_id("Parent_id");
        tree.setNodeText_a("Name_a");
        tree.setNodeText_e("Name_e");
        tree.setDataSource(&source);
    }

    QString treeShape() const { return shape(tree.invisibleRootItem()); }

    DataSet users;
    DataSource source{&users};
    Tx11dbTreeView tree;
};

TEST_F(TreeViewTest, EveryRowWhoseParentsReachTheTopGetsItsNodeWhateverTheOrder)
{
    const struct {
        QList<std::pair<int, int>> rows;
        const char *shape;
    } cases[] = {
        {{{1, 0}, {2, 1}, {3, 1}}, "1(2 3)"},
        {{{5, 3}, {3, 0}, {7, 0}}, "3(5) 7"},
        {{{5, 3}, {3, 0}}, "3(5)"},
        {{{4, 3}, {3, 2}, {2, 1}, {1, 0}}, "1(2(3(4)))"},
        {{{6, 2}, {5, 1}, {2, 0}, {1, 0}, {7, 2}}, "2(6 7) 1(5)"},
        {{{1, 0}, {9, 8}}, "1"},
        {{{1, 2}, {2, 1}, {3, 0}}, "3"},
    };
    // Children may come before their parents: in case 2, row 5 comes first and still ends under 3.
    // Top-level order follows the rows, as in "2(6 7) 1(5)". A row whose parent chain ends at a
    // missing id (9 under 8), or loops (1 and 2 naming each other), gets no node.
    for (const auto &c : cases) {
        users.setData(treeRows(c.rows));
        EXPECT_EQ(treeShape(), c.shape);
        // Building the tree must not leave the dataset moved off its first row.
        EXPECT_EQ(users.recNo(), 1) << "the dataset stays on its row";
    }
}

TEST_F(TreeViewTest, EmptyOrClosedDatasetLeavesTheTreeEmpty)
{
    users.setData(treeRows({{1, 0}}));
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    // Closing removes every node, and an empty packet builds none.
    users.close();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    users.setData(treeRows({}));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(TreeViewTest, NodeTextsFollowTheTreesLanguageAndTheKeyPrefixGoesAfterAnEdit)
{
    // With the key shown, a node reads as the id, a colon and the name, taken from the English
    // side while the tree is left-to-right.
    tree.setShowKey(true);
    users.setData(treeRows({{12, 0}}));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "12: n12");

    // The tree is turned right-to-left and the data is loaded again, and the node now takes the
    // Arabic name.
    tree.setLayoutDirection(Qt::RightToLeft);
    users.setData(treeRows({{12, 0}}));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "12: م12");

    // Posting an edit redraws the node from the new name without the key prefix, although showKey
    // is still set.
    users.edit();
    users.fieldByName("Name_a").setAsString("المدير");
    users.post();
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "المدير");
}

TEST_F(TreeViewTest, SelectionAndDatasetFollowEachOther)
{
    users.setData(treeRows({{1, 0}, {2, 1}, {3, 1}, {9, 8}}));
    // Loading selects the node of the dataset's current row, id 1.
    EXPECT_EQ(tree.currentItem(), tree.findNode(1));

    // Selecting a node by its id moves the dataset to that row.
    ASSERT_TRUE(tree.SelectNodeByData(3));
    EXPECT_EQ(users.fieldByName("User_ID").asInteger(), 3);

    users.first();
    EXPECT_EQ(tree.currentItem(), tree.findNode(1));
    users.setRecNo(2);
    EXPECT_EQ(tree.currentItem(), tree.findNode(2));

    // Row 9 has no node, so moving to it keeps node 2 selected, and selecting by 9 fails.
    users.last();
    EXPECT_EQ(users.fieldByName("User_ID").asInteger(), 9);
    EXPECT_EQ(tree.currentItem(), tree.findNode(2)) << "a row without a node leaves the selection";
    EXPECT_FALSE(tree.SelectNodeByData(9));
}

} // namespace
