/*
 * Checks, for each pair of a reference table and a table whose column points at it, that the
 * running server refuses to delete a reference row still in use and deletes it once nothing refers
 * to it. Rows are put straight into the served database through local(). Deletions go through the
 * administrator's session, once as a provider delta via RemoteDataProvider and once as SQL through
 * Exec. Each attempt is judged two ways: the English line of its failure text is compared with the
 * Uses entry, and the reference row is counted afterwards.
 */
#include "client/core/RemoteDataProvider.h"
#include "client/core/ServerMethodProxies.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "tests/client/core/ServedDataFixture.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

// Deleting a reference row that other rows use, through the paths a client has to the real
// program: a dataset's delta and the execute method.
namespace {

// The key of the reference row made for each case; the using row points at it until the test moves
// that pointer to Key + 1.
constexpr int Key = 901;
// In the other required columns: no seeded row has it.
constexpr int Filler = 900;

// One reference table, its key column, one table that uses it and the refusal text expected from
// both deletion paths; a reference with several users gets one entry per user, as Centers does.
struct Use {
    const char *table;
    const char *key;
    const char *user;
    // Each of these columns of the using table is tried in turn.
    const char *columns;
    // Compared after EnglishLineOf, so only the English line of the server's text has to match.
    const char *refusal;
};

const Use Uses[] = {
    {"Units", "Unit_id", "PrimaryMaterials", "Unit_id", "This unit is used by primary materials and cannot be deleted"},
    {"WorkTypes", "WorkType_id", "WorkPrices", "WorkType_id",
     "This work type is used by work prices and cannot be deleted"},
    {"LabTestTypes", "LabTestType_id", "LabTest_Details", "LabTestType_id",
     "This lab test type is used by the tests of orders and cannot be deleted"},
    {"AbutmentTypes", "AbutmentType_id", "Work_Order", "AbutmentType_id",
     "This abutment type is used by work orders and cannot be deleted"},
    {"ImplantsSys", "ImplantSys_id", "Work_Order", "ImplantSys_id",
     "This implant system is used by work orders and cannot be deleted"},
    {"InternalColors", "Color_id", "Work_Order",
     "Color_1 Color_2 Color_3 Color_4 Color_5 Color_6 Color_7 Color_8 Color_9",
     "This internal colour is used by work orders and cannot be deleted"},
    {"CeramicColors", "CeramicColor_id", "Work_Order", "CeramicColor_id",
     "This ceramic colour is used by work orders and cannot be deleted"},
    {"PrepareColors", "PrepColor_id", "Work_Order", "PrepareColor_id",
     "This preparation colour is used by work orders and cannot be deleted"},
    {"GumColors", "GumColor_id", "Work_Order", "GumColor_id",
     "This gum colour is used by work orders and cannot be deleted"},
    {"CorrespondRelations", "CorresRelation_id", "Work_Order", "CorresRelation_id",
     "This relation is used by work orders and cannot be deleted"},
    {"PrimaryMaterials", "PMaterial_id", "MComposition", "PMaterial_id",
     "This primary material is used by the compositions of materials and cannot be deleted"},
    {"PrimaryMaterials", "PMaterial_id", "Stock_b", "PMaterial_id",
     "This primary material is used by stock documents and cannot be deleted"},
    {"Materials", "Material_id", "Work_Order", "Material_id",
     "This material is used by work orders and cannot be deleted"},
    {"LabProcs", "Proc_id", "MaterialProcs", "FromProc_id ToProc_id",
     "This department is used by the routes of materials and cannot be deleted"},
    {"Teeth", "Tooth_id", "Work_Order", "Tooth_id", "This tooth is used by work orders and cannot be deleted"},
    {"ContactPoints", "ContactPoint_id", "Work_Order", "ContactPoint_id",
     "This contact point is used by work orders and cannot be deleted"},
    {"SaddleRelations", "SaddleRelation_id", "Work_Order", "SaddleRelation_id",
     "This saddle relation is used by work orders and cannot be deleted"},
    {"Dental_Status", "Dental_StatusId", "Orders", "Dental_StatusId",
     "This dental status is used by orders and cannot be deleted"},
    {"Centers", "Center_id", "Orders", "Center_id", "This centre is used by orders and cannot be deleted"},
    {"Centers", "Center_id", "Doctors", "Center_id", "This centre is used by doctors and cannot be deleted"},
    {"Centers", "Center_id", "Vouchers", "Center_id", "This centre is used by vouchers and cannot be deleted"},
    {"Doctors", "Doctor_id", "Orders", "Doctor_id", "This doctor is used by orders and cannot be deleted"},
    {"Drivers", "Driver_id", "Order_Details", "Driver_id Driver2_id",
     "This driver is used by the steps of orders and cannot be deleted"},
};

// Each test gets its own ServedData and an administrator session on it; the members depend on each
// other in declaration order, since session needs served, admin needs session and data needs
// admin.
class ReferenceUsageServed : public ::testing::Test
{
protected:
    // Inserts a row with the values given and something in every other required column.
    void insertRow(const QString &table, QVariantMap values)
    {
        QStringList columns;
        QVariantList row;
        db::Statement info = local().prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1) "
                                                            "WHERE \"notnull\" AND dflt_value IS NULL"));
        info.bind({table});
        // A column the caller did not give gets "x" if its declared type contains "Char",
        // otherwise Filler; inserting into Work_Order with only AbutmentType_id = 901 thus fills
        // every other required column too.
        while (info.next())
            if (!values.contains(info.toText(0)))
                values.insert(info.toText(0), info.toText(1).contains(QLatin1String("Char")) ? QVariant("x") : Filler);
        // QVariantMap iterates in key order, so columns and row stay paired position by position.
        for (auto value = values.begin(); value != values.end(); ++value) {
            columns << value.key();
            row << value.value();
        }
        // Table and column names are spliced into the text; only the values are bound, one ? per
        // column.
        local().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                        row);
    }

    // Counts rows of the reference table holding Key: 1 while it survives a delete, 0 once it is
    // gone.
    int rows(const Use &use)
    {
        return local()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?1").arg(use.table, use.key), {Key})
            .toInt();
    }

    // The first failure text of a delta that deletes the row, or "(none)".
    QString deleteThroughDelta(const Use &use)
    {
        // Registers a provider per reference table whose SQL selects the whole table, so the delta
        // below is applied to that table.
        const QString provider = QStringLiteral("Usage_%1").arg(use.table);
        admin.SetProviderSQLEncr(provider, QStringLiteral("Select * from %1").arg(use.table), QString());
        // A one-field definition naming just the key column, enough for a delete change to find
        // its row.
        const FieldDefs key = {{use.key, FieldType::SmallInt, 0, true, false, true}};
        const ApplyResult result =
            data.applyUpdates(provider, Delta{key, {{ChangeKind::Delete, {{use.key, qlonglong(Key)}}, {}, {}}}}, 0);
        // Only the first error is kept; an empty error list means the server applied the delete.
        return result.errors.isEmpty() ? QStringLiteral("(none)") : result.errors.first().message;
    }

    // The session's failure text of the statement that deletes the row, or "(none)".
    QString deleteThroughExec(const Use &use)
    {
        // Exec answers false when the statement fails, and the reason is then read from the same
        // session's ErrorMessage.
        if (admin.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(use.table, use.key).arg(Key)))
            return QStringLiteral("(none)");
        return admin.ErrorMessage();
    }

    // The database behind the served data, reached without the session, for arranging and checking
    // rows.
    db::Connection &local() { return *served.connection().connection(); }

    ServedData served;
    // Logs in as ServedData::AdminId so both delete paths run with the administrator's rights.
    std::unique_ptr<RemoteConnection> session = served.login(ServedData::AdminId);
    TMethodAdminClient admin{*session};
    RemoteDataProvider data{admin};
};

TEST_F(ReferenceUsageServed, ARowInUseIsKeptWhicheverPathDeletesItAndGoesOnceNothingUsesIt)
{
    for (const Use &use : Uses) {
        // Splitting on spaces gives one pass per using column, so each column alone must block the
        // delete; InternalColors gets nine passes, Color_1 to Color_9.
        for (const QString &column : QString::fromLatin1(use.columns).split(QLatin1Char(' '))) {
            SCOPED_TRACE(QStringLiteral("%1 used by %2.%3").arg(use.table, use.user, column).toStdString());
            const QString refusal = QString::fromUtf8(use.refusal);
            // Each pass makes a new reference row and a new using row; the previous pass has
            // deleted both.
            insertRow(use.table, {{use.key, Key}});
            insertRow(use.user, {{column, Key}});

            // Both paths must refuse with the same text, and the row must still be there after
            // both attempts.
            EXPECT_EQ(EnglishLineOf(deleteThroughDelta(use)), refusal);
            EXPECT_EQ(EnglishLineOf(deleteThroughExec(use)), refusal);
            EXPECT_EQ(rows(use), 1);

            // Another key in the using column holds nothing.
            local().execute(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %2 = ?2").arg(use.user, column),
                            {Key + 1, Key});
            // With the using column now at Key + 1 the delta deletes the row.
            EXPECT_EQ(deleteThroughDelta(use), "(none)");
            EXPECT_EQ(rows(use), 0);
            // Made again so that Exec is tried on the same row, now unused.
            insertRow(use.table, {{use.key, Key}});
            EXPECT_EQ(deleteThroughExec(use), "(none)");
            EXPECT_EQ(rows(use), 0);
            // Removes the moved using row, since later passes insert into the same tables with the
            // same Key.
            local().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(use.user, column), {Key + 1});
        }
    }
}

} // namespace
