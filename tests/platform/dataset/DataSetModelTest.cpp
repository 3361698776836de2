/*
 * Tests DataSetModel, the item model that shows a DataSet through a DataSource in a QTableView.
 * The fixture loads 200 generated orders, gives Amount a display format and Name_e a label, then
 * wires dataset, source, model and view in that order and shows the view. The tests check three
 * things. Cells show the fields' text. Inserts, cancels, deletes, filters and close reach the
 * model as row signals and counts. setData on a cell moves the dataset to that row and edits it,
 * sending refusals to the error handler.
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Row i gets Order_id i, i*2500 Money units, Qty i%7, null Remarks and Done true for even i. By
// the cells below, 10000 units make one, so row 150 shows 37.50.
DataPacket ManyOrders(int count)
{
    DataPacket packet = OrdersPacket();
    packet.rows.clear();
    for (int i = 1; i <= count; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("order %1").arg(i), QVariant::fromValue(Money::fromUnits(i * 2500)),
                            qlonglong(i % 7), QVariant(), i % 2 == 0});
    return packet;
}

class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orders.setData(ManyOrders(200));
        orders.fieldByName("Amount").setDisplayFormat("#,##0.00");
        orders.fieldByName("Name_e").setDisplayLabel("Name");
        model.setDataSource(&source);
        view.setModel(&model);
        view.resize(500, 300);
        view.show();
    }

    QString cell(int row, int column) { return model.index(row, column).data().toString(); }

    // Members are built in this order: source needs orders, and SetUp wires model and view to
    // them.
    DataSet orders;
    DataSource source{&orders};
    DataSetModel model;
    QTableView view;
};

TEST_F(DataSetModelTest, AViewShowsTheRowsAsTheFieldsShowThem)
{
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(cell(149, 1), "order 150");
    EXPECT_EQ(cell(149, 2), "37.50");
    // EditRole gives the text without the display format: row 1 holds 2500 units, '0.25'.
    EXPECT_EQ(model.index(0, 2).data(Qt::EditRole).toString(), "0.25");
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);

    view.scrollTo(model.index(180, 0));
    EXPECT_FALSE(view.grab().isNull());
    EXPECT_GT(view.rowAt(view.viewport()->height() / 2), 150) << "the view scrolled down the rows";
    // Scrolling and painting read rows without moving the dataset's current record.
    EXPECT_EQ(orders.recNo(), 1) << "painting rows does not move the dataset";

    // Column names match fields regardless of case.
    model.setColumns({"name_e", "Qty"});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.fieldAt(1), &orders.fieldByName("Qty"));

    model.setColumns({"Name_e", "NoSuchField", "Qty"});
    // A name with no field keeps its column, shows an empty cell, is not editable and uses the
    // name as its header.
    ASSERT_EQ(model.columnCount(), 3) << "a missing field keeps its column";
    EXPECT_EQ(model.fieldAt(1), nullptr);
    EXPECT_EQ(model.fieldAt(2), &orders.fieldByName("Qty"));
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(model.flags(model.index(0, 1)) & Qt::ItemIsEditable, Qt::NoItemFlags);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NoSuchField");
}

TEST_F(DataSetModelTest, InsertsDeletesAndFiltersReachTheView)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);

    orders.setRecNo(3);
    // recNo counts from 1 and model rows from 0, so recNo 3 emits currentRowChanged(2).
    EXPECT_EQ(current.takeLast().value(0).toInt(), 2);
    orders.insert();
    ASSERT_EQ(inserted.size(), 1);
    // The insert goes before recNo 3, so it appears at model row 2.
    EXPECT_EQ(inserted[0].value(1).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 201);
    orders.fieldByName("Order_id").setAsInteger(1000);
    EXPECT_EQ(cell(2, 0), "1000") << "the row shows what is typed into it";
    orders.cancel();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model.rowCount(), 200);
    EXPECT_EQ(cell(2, 0), "3");

    orders.deleteRecord();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(model.rowCount(), 199);

    orders.setFilter([](DataSet &d) { return d.fieldByName("Done").asBoolean(); });
    orders.setFiltered(true);
    // Done is true for even ids, so 100 of the 200 rows pass, and the first shown is Order_id 2.
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(cell(0, 0), "2");
    orders.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DataSetModelTest, EditingACellEditsTheDatasetAndRefusalsGoToTheHandler)
{
    QStringList errors;
    model.setErrorHandler([&](const std::exception &e) { errors << QString::fromUtf8(e.what()); });
    EXPECT_TRUE(model.flags(model.index(4, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(4, 1), "renamed"));
    // Model row 4 is recNo 5. setData moves there and puts the set into Edit.
    EXPECT_EQ(orders.recNo(), 5);
    EXPECT_EQ(orders.state(), DataSetState::Edit);
    EXPECT_EQ(cell(4, 1), "renamed");

    EXPECT_FALSE(model.setData(model.index(4, 3), "many"));
    // A refused text makes setData return false and passes the exception to the handler.
    EXPECT_EQ(errors, QStringList({"'many' is not a valid integer value for field 'Qty'"}));

    orders.post();
    orders.setRecNo(3);
    orders.insert(); // left untouched, it is dropped when the edit moves to another row
    EXPECT_TRUE(model.setData(model.index(5, 1), "sixth row"));
    // During the insert at recNo 3, model row 5 shows Order_id 5. Moving there drops the untouched
    // insert, and the edit lands on that order.
    EXPECT_EQ(orders.fieldByName("Order_id").asInteger(), 5) << "the row that was shown at that place";
    orders.cancel();

    // A read-only set makes every cell uneditable and setData fail.
    orders.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(4, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(4, 1), "again"));
}

} // namespace
