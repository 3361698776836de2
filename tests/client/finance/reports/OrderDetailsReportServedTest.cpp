/*
 * Drives the order-details report screen end to end on the served finance fixture. It seeds orders
 * dated relative to today, opens the screen, presses Ok, and checks the rows of the screen's data
 * set and the text of the PDF and workbook exports. Each pass of the main test sets the layout
 * direction before opening the screen, so the same data is printed in English and in Arabic.
 * Preview handling and export come from FinanceReports, which deletes the previews after each
 * test.
 */
#include "client/finance/reports/Rep_404.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx60LookupCombo.h"
#include "foundation/utils/IntDates.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/reports/FinanceReportsFixture.h"

#include <QDate>

namespace {

int DaysFromToday(int days)
{
    // Turns an offset from today into the integer date the tables store, so the seeded rows fall
    // on today and yesterday whatever day the test runs.
    return DateToIntDate(DateToDateTime(QDate::currentDate().addDays(days)));
}

// Orders registered today, 701 of Al Noor at the model stage with two teeth (11 of E.max as a full
// crown, 21 of P.F.M /Ni as a veneer) and 702 of Al Shifa closed with one (31 of P.F.M /Ni as a
// full crown), and 703 registered yesterday with one tooth of wax.
class OrderDetailsReportServed : public FinanceReports
{
protected:
    void SetUp() override
    {
        FinanceReports::SetUp();
        // Doctor 51 must exist for the orders below, which all refer to it.
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (51, 'د. سمير', 'Dr Samir', 1)");
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Received_id, Patient_name_a,"
             " Patient_name_e) VALUES (701, 1, 51, 6, 'R-701', 'هدى', 'Huda'), (702, 2, 51, 25, 'R-702', 'علي',"
             " 'Ali'),"
             " (703, 1, 51, 1, '', 'سارة', 'Sara')");
        // ?1 is bound to today and ?2 to yesterday. Order 703 is registered yesterday, so the
        // screen's default range leaves it out.
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date) VALUES"
             " (1, 1, 701, 900, ?1), (1, 2, 702, 1000, ?1), (1, 3, 703, 1100, ?2)",
             {DaysFromToday(0), DaysFromToday(-1)});
        // Order 703's tooth 41 is the one whose material the printed text must not show.
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES"
             " (701, 21, 3, 2), (701, 11, 7, 4), (702, 31, 3, 4), (703, 41, 1, 1)");
    }

    TRep404 *open()
    {
        // The screen is looked up after opening and may be null, which is why callers assert on
        // it.
        OpenOrderDetailsReport();
        return openedScreen<TRep404>();
    }

    // "order:tooth" per line of the report's rows.
    static QStringList teeth(TRep404 &dialog)
    {
        QStringList lines;
        DataSet &db = dialog.db();
        // Reads from the first row until eof. The isActive check means a data set that was never
        // opened yields an empty list instead of being read.
        for (db.first(); db.isActive() && !db.eof(); db.next())
            lines << QStringLiteral("%1:%2")
                         .arg(db.fieldByName(QStringLiteral("Order_id")).asInteger())
                         .arg(db.fieldByName(QStringLiteral("Tooth_id")).asInteger());
        return lines;
    }
};

struct Language {
    Qt::LayoutDirection direction;
    const char *name;
    // Order numbers and tooth numbers are added separately in the test, since digits print alike
    // in both languages.
    QStringList printed; // the listing of today's teeth
    // It is the same text in both records, because the workbook holds this material's name
    // unchanged in Arabic.
    QString material3;   // P.F.M /Ni in the language, as the workbook holds it
    QString veneer;
};

const Language English{Qt::LeftToRight,
                       "en",
                       {"Orders Details List", "Order 701", "Al Noor Center", "Al Shifa Clinics", "Dr Samir", "Huda",
                        "R-701", "Model order", "E.max", "Full crown", "P.F.M /Ni", "Veneer", "Number of teeth : 3",
                        "Page 1 of 1"},
                       "P.F.M /Ni",
                       "Veneer"};
const Language Arabic{Qt::RightToLeft,
                      "ar",
                      {"أوامر العمل تفصيلي", "مركز النور", "عيادات الشفاء", "هدى", "ايماكس كامل", "تاج كامل",
                       "وجه خزفي مع التحضير", "عدد الأسنان"},
                      "P.F.M /Ni",
                      "وجه خزفي مع التحضير"};

TEST_F(OrderDetailsReportServed, OneLinePerToothPrintsAndExportsInBothLanguages)
{
    for (const Language &language : {English, Arabic}) {
        SCOPED_TRACE(language.name);
        // Set before open() so that the screen and the report it prints are built in this
        // direction.
        QGuiApplication::setLayoutDirection(language.direction);
        TRep404 *dialog = open();
        ASSERT_NE(dialog, nullptr);
        ReportPreview *preview = ok(dialog->btnOk);
        ASSERT_NE(preview, nullptr);
        // Only today's orders are listed. Order 701's teeth come out in tooth order (11 before 21)
        // even though 21 was inserted first.
        EXPECT_EQ(teeth(*dialog), QStringList({"701:11", "701:21", "702:31"})) << "today's orders, tooth by tooth";
        const QString text = pdfText(*preview, QStringLiteral("404-%1.pdf").arg(QLatin1String(language.name)));
        for (const QString &part : language.printed + QStringList{"701", "702", "11", "21", "31"})
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        // Order 703's number, patient and material must all be absent, since it was registered
        // yesterday.
        for (const char *absent : {"703", "Sara", "سارة", "Wax", "شمع"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;

        // The material keeps its own teeth: order 701 stays with tooth 21 alone.
        dialog->xMaterials->setData(QStringLiteral("3"));
        // Pressing Ok again builds a new preview with the material filter.
        preview = ok(dialog->btnOk);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(teeth(*dialog), QStringList({"701:21", "702:31"}));
        const QStringList rows =
            workbookRows(*preview, QStringLiteral("404-%1.xlsx").arg(QLatin1String(language.name)));
        // A row matches only when every part equals a whole cell. "21" therefore has to be a cell
        // of its own, not part of another number.
        const auto has = [&](const QStringList &parts) {
            return std::any_of(rows.cbegin(), rows.cend(), [&](const QString &row) {
                const QStringList cells = row.split(QLatin1Char('|'));
                return std::all_of(parts.cbegin(), parts.cend(),
                                   [&](const QString &part) { return cells.contains(part); });
            });
        };
        EXPECT_TRUE(has({"21", language.material3, language.veneer})) << rows.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(has({"31", language.material3}));
        // Tooth 11 is of material 7, so no row may carry it once material 3 is chosen.
        EXPECT_FALSE(has({"11"})) << "tooth 11 is of another material";
        // Removing the subwindow lets the next language's pass open the screen anew in its own
        // direction.
        delete main.area->subWindowList().first();
    }
}

TEST_F(OrderDetailsReportServed, WritesScreenshotsInBothLanguages)
{
    // The open() lambda lets the helper reopen the screen for each language it captures.
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("Rep_404"), [this] { return open(); });
}

} // namespace
