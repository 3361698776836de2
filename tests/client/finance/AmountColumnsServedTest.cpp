#include "client/finance/cash/Cash_Book.h"
#include "client/finance/dues/Pay_DeliveredOrders_Dues.h"
#include "client/finance/stock/StockDocument.h"
#include "client/masterdata/lists/MaterialProcs_List.h"
#include "client/masterdata/lists/ReferenceListDesigns.h"
#include "client/masterdata/lists/ReferenceListForm.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/finance/FinanceServedFixture.h"
#include "tests/support/QtPrinters.h"

#include <functional>

// Every money column of the screens' grids, at the largest amounts the books take, in both
// languages: each shows its amount whole, never a part of it that reads as another amount.
namespace {

// The largest amount, the largest with every decimal, and one with two decimals.
const QStringList LargestAmounts = {QStringLiteral("1000000000"), QStringLiteral("999999999.9999"),
                                    QStringLiteral("999999999.99")};

// Rows that hold each of the largest amounts in every money column: cash deposits and draws of
// one day, delivered orders' dues, stock documents' quantities, lab tests', abutments' and a
// material's work costs.
class AmountColumnsServed : public FinanceServed
{
protected:
    void SetUp() override
    {
        FinanceServed::SetUp();
        // The cash is there before it is drawn.
        for (const QString &amount : LargestAmounts)
            save(3, CashDay, amount.toLatin1().constData());
        for (const QString &amount : LargestAmounts)
            save(4, CashDay, amount.toLatin1().constData());
        exec("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'غرام', 'Gram')");
        exec("INSERT INTO PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) VALUES (5, 'زركون', 'Zircon', 1)");
        // The lists hold these rows only; the work prices are those of the first material.
        for (const char *table : {"LabTestTypes", "AbutmentTypes", "WorkPrices"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        for (int kind : {1, 2})
            exec("INSERT INTO Stock_a (Trans_type, Trans_ID, Trans_date, User_id) VALUES (?1, 1, ?2, 1)",
                 {kind, CashDay});
        for (int i = 0; i < LargestAmounts.size(); ++i) {
            const double amount = Money::fromString(LargestAmounts[i]).toDouble();
            addOrder(701 + i, 1, 25, LargestAmounts[i].toLatin1().constData());
            exec("INSERT INTO Stock_b (Trans_type, Trans_ID, Row_id, PMaterial_id, Unit_id, Qty_in, Qty_out)"
                 " VALUES (1, 1, ?1, 5, 1, ?2, 0), (2, 1, ?1, 5, 1, 0, ?2)",
                 {i + 1, amount});
            const QVariantList row{i + 1, QStringLiteral("نوع %1").arg(i + 1), QStringLiteral("Type %1").arg(i + 1),
                                   amount};
            exec("INSERT INTO LabTestTypes (LabTestType_id, Name_a, Name_e, Cost) VALUES (?1, ?2, ?3, ?4)", row);
            exec("INSERT INTO AbutmentTypes (AbutmentType_id, Name_a, Name_e, Cost) VALUES (?1, ?2, ?3, ?4)", row);
            exec("INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES (1, ?1, ?2)", {i + 1, amount});
        }
    }

    // The amounts that the grid shows in the column of that field, each read back as an amount
    // (with its thousands separators dropped), or as what it shows where it reads as none.
    static QStringList shownAmounts(Tx60DBGrid &grid, const QString &fieldName)
    {
        int column = -1;
        for (int i = 0; i < grid.Columns().Count(); ++i) {
            if (grid.Columns()[i]->FieldName() == fieldName)
                column = i;
        }
        EXPECT_GE(column, 0) << fieldName.toStdString();
        DataSet *rows = grid.dataSet();
        if (column < 0 || !rows)
            return {};
        QStringList amounts;
        for (int row = 0; row < rows->recordCount(); ++row) {
            {
                const DataSet::RowScope scope(*rows, row);
                if (rows->fieldByName(fieldName).asMoney() == Money())
                    continue;
            }
            const QString shown = grid.shownCellLines(row, column).join(QLatin1Char('|'));
            try {
                amounts << Money::fromString(QString(shown).remove(QLatin1Char(','))).toString();
            } catch (const AppError &) {
                amounts << QStringLiteral("shown as ") + shown;
            }
        }
        amounts.sort();
        return amounts;
    }

    template <class Screen>
    Screen *open(void (*opener)())
    {
        opener();
        return openedScreen<Screen>();
    }

    static constexpr int CashDay = 20240301;
};

// The amounts as Money writes them, in order.
QStringList Written(const QStringList &amounts)
{
    QStringList written;
    for (const QString &amount : amounts)
        written << Money::fromString(amount).toString();
    written.sort();
    return written;
}

} // namespace

TEST_F(AmountColumnsServed, EveryMoneyColumnShowsTheLargestAmountsWholeInBothLanguages)
{
    const auto cashBook = [this]() -> Tx60DBGrid * {
        TCashBook *book = open<TCashBook>(OpenCashBook);
        book->ShowDay(CashDay);
        return book->G;
    };
    const auto referenceList = [this](const ListDesign &design) -> Tx60DBGrid * {
        OpenReferenceList(design);
        return openedScreen<TReferenceListForm>()->G;
    };
    const struct {
        const char *name;
        const char *field;
        std::function<Tx60DBGrid *()> open;
    } columns[] = {
        {"cash book, credits", "Credits", cashBook},
        {"cash book, debits", "Debits", cashBook},
        {"delivered orders' dues", "Dues",
         [this] { return open<TPayingDeliveredOrdersDues>(OpenPayDeliveredOrdersDues)->G; }},
        {"stock in, quantities", "Qty_in", [this] { return open<TStockDocument>(OpenStockIn)->G2; }},
        {"stock out, quantities", "Qty_out", [this] { return open<TStockDocument>(OpenStockOut)->G2; }},
        {"lab test types, costs", "Cost", [&] { return referenceList(LabTestTypesListDesign()); }},
        {"abutment types, costs", "Cost", [&] { return referenceList(AbutmentTypesListDesign()); }},
        {"a material's work prices", "Cost",
         [this] {
             TMaterialProcsList *materials = open<TMaterialProcsList>(OpenMaterialProcsList);
             materials->Pages->setActivePage(materials->Page_4);
             return materials->G4;
         }},
    };
    for (const auto &column : columns) {
        SCOPED_TRACE(column.name);
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
            QGuiApplication::setLayoutDirection(direction);
            Tx60DBGrid *grid = column.open();
            ASSERT_NE(grid, nullptr);
            QApplication::processEvents();
            EXPECT_EQ(shownAmounts(*grid, QString::fromLatin1(column.field)), Written(LargestAmounts));
            for (QMdiSubWindow *frame : main.area->subWindowList())
                delete frame;
        }
    }
}
