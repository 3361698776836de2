#pragma once

#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/DataSetFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

// Dental centres with an Arabic and an English name, an exact amount, a count, a visit date
// and notes.
inline DataPacket CentersPacket(int rows = 4)
{
    DataPacket packet;
    packet.fields = {
        {"Center_id", FieldType::Integer, 0, true, false, true},
        {"CenterNameA", FieldType::String, 30, false, false, false},
        {"CenterNameE", FieldType::String, 30, false, false, false},
        {"Amount", FieldType::Money, 0, false, false, false},
        {"Qty", FieldType::Integer, 0, false, false, false},
        {"Visit", FieldType::DateTime, 0, false, false, false},
        {"Notes", FieldType::Memo, 0, false, false, false},
    };
    for (int i = 1; i <= rows; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("مركز %1").arg(i), QStringLiteral("Center %1").arg(i),
                            QVariant::fromValue(Money::fromUnits(i * 12345)), qlonglong(i * 10),
                            QDateTime(QDate(2024, 1, i), QTime()), QVariant()});
    return packet;
}

// A shown and active form named UserLog holding a grid named G over the centres, opened from an
// in-memory provider. The grid shows the key, the name in the form's language and the amount.
template <typename Grid>
class GridFixture : public ::testing::Test
{
protected:
    explicit GridFixture(int rows = 4) : provider(CentersPacket(rows))
    {
        form.setObjectName(QStringLiteral("UserLog"));
        form.resize(500, 300);
        grid = new Grid(&form);
        grid->setObjectName(QStringLiteral("G"));
        grid->setGeometry(0, 0, 500, 250);
        centers.setProvider(&provider);
        centers.setProviderName(QStringLiteral("Centers"));
    }

    TxColumn *addColumn(const QString &fieldA, const QString &fieldE, const QString &captionA = {},
                        const QString &captionE = {})
    {
        TxColumn *column = grid->Columns().Add();
        column->BiDiField().setFieldName_a(fieldA);
        column->BiDiField().setFieldName_e(fieldE);
        if (!captionA.isEmpty())
            column->Title().setCaption_a(captionA);
        if (!captionE.isEmpty())
            column->Title().setCaption_e(captionE);
        return column;
    }

    void addStandardColumns()
    {
        addColumn("Center_id", "Center_id", QStringLiteral("الرقم"), "No");
        addColumn("CenterNameA", "CenterNameE", QStringLiteral("المركز"), "Center");
        addColumn("Amount", "Amount", QStringLiteral("المبلغ"), "Amount");
    }

    // Opens the dataset, binds the grid and shows the form with the grid focused.
    void open()
    {
        centers.open();
        grid->setDataSource(&source);
        show();
    }

    void show()
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        QApplication::processEvents();
    }

    // Presses a key on the widget that has the focus, as the user would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, key, modifiers);
    }

    void type(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClick(target, c.toLatin1());
        }
    }

    // What the cell of that row and column shows.
    QString cell(int row, int column)
    {
        const DataSet::RowScope scope(centers, row);
        return grid->cellText(grid->Columns()[column]);
    }

    QString title(int column) { return grid->Columns()[column]->Title().Caption(); }

    // The colour painted at the middle of a cell, away from its text.
    QColor cellColor(int row, int column)
    {
        const QImage image = grid->viewport()->grab().toImage();
        const QRect rect = grid->visualRect(grid->model().index(row, column));
        return image.pixelColor(rect.right() - 3, rect.bottom() - 3);
    }

    QWidget form;
    Grid *grid = nullptr;
    MemoryProvider provider;
    DataSet centers;
    DataSource source{&centers};
};
