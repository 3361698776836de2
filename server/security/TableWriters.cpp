#include "server/security/TableWriters.h"

#include "foundation/vocabulary/ScreenKeys.h"

namespace {

QStringList Screens(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list.append(QString::fromLatin1(key));
    return list;
}

// A reference list whose screen adds, edits and deletes its rows.
TableWriters List(const char *table, const char *screen)
{
    const QStringList screens = Screens({screen});
    return {table, screens, screens, screens};
}

} // namespace

const QList<TableWriters> &ClientTableWriters()
{
    static const QList<TableWriters> table{
        // An order and its rows (Orders, Work_Order, LabTest_Details, Order_details,
        // Order_History, TechHistory) have no row: the server's saves and steps write them, each
        // checking what its screen checks.

        // Reference data, each list on its own screen.
        List("Units", ScreenKeys::Units_List),
        List("WorkTypes", ScreenKeys::WorkTypes_List),
        List("LabTestTypes", ScreenKeys::LabTestTypes_List),
        List("AbutmentTypes", ScreenKeys::AbutmentTypes_List),
        List("ImplantsSys", ScreenKeys::ImplantSys_List),
        List("InternalColors", ScreenKeys::InternalColors_List),
        List("CeramicColors", ScreenKeys::CeramicColors_List),
        List("PrepareColors", ScreenKeys::PrepareColors_List),
        List("GumColors", ScreenKeys::GumColors_List),
        List("CorrespondRelations", ScreenKeys::CorrespondRelation_List),
        List("PrimaryMaterials", ScreenKeys::PrimaryMaterials_List),
        List("Centers", ScreenKeys::Centers_List),
        List("Doctors", ScreenKeys::Doctors_List),
        List("Drivers", ScreenKeys::Drivers_List),
        List("ContactPoints", ScreenKeys::ContactPoints_List),
        List("SaddleRelations", ScreenKeys::ContactPoints_List),
        List("LabProcs", ScreenKeys::LabProcs_List),
        List("LabUsers", ScreenKeys::LabProcs_List),
        List("Teeth", ScreenKeys::Teeth_List),
        List("Dental_Status", ScreenKeys::TeethDescription_List),
        List("Materials", ScreenKeys::MaterialProcs_List),
        List("MaterialProcs", ScreenKeys::MaterialProcs_List),
        List("MComposition", ScreenKeys::MaterialProcs_List),
        List("WorkPrices", ScreenKeys::MaterialProcs_List),

        // Settings: every user's setup data inserts the rows it misses at login; the general
        // and the barcode-label settings edit them. Which rows, ClientSettings.h decides.
        {"Settings", {EveryUser}, Screens({ScreenKeys::Settings_General, ScreenKeys::Bar_code_options}), {}},

        {"secUsers", {}, {}, {}, true},
        {"secUsersList", {}, {}, {}, true},
    };
    return table;
}

const TableWriters *WritersOf(const QString &table)
{
    for (const TableWriters &row : ClientTableWriters()) {
        if (table.compare(QLatin1String(row.table), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}
