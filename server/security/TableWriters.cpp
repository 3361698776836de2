#include "server/security/TableWriters.h"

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
        // Orders and their rows. Their history, vouchers and the moves between the laboratory's
        // stages are written by the server's methods.
        {"Orders",
         Screens({"New_Order", "ReturnNew_Order"}),
         Screens({"New_Order", "ReturnNew_Order", "PatientWork_Order", "PrepareWork_Order", "LabWork_Order",
                  "ApprovalWork_Order", "Delivery_Order", "Voucher_Collect"}),
         {}},
        {"Order_details",
         Screens({"New_Order", "ReturnNew_Order", "Delivery_Order"}),
         Screens({"New_Order", "ReturnNew_Order", "Delivery_Order"}),
         {}},
        {"Work_Order", Screens({"PrepareWork_Order"}),
         Screens({"PrepareWork_Order", "LabWork_Order", "ApprovalWork_Order"}), Screens({"PrepareWork_Order"})},
        {"LabTest_Details", Screens({"PatientWork_Order"}), Screens({"PatientWork_Order"}),
         Screens({"PatientWork_Order"})},
        {"TechHistory", Screens({"ApprovalWork_Order"}), {}, {}},

        // Reference data, each list on its own screen.
        List("Units", "Units_List"),
        List("WorkTypes", "WorkTypes_List"),
        List("LabTestTypes", "LabTestTypes_List"),
        List("AbutmentTypes", "AbutmentTypes_List"),
        List("ImplantsSys", "ImplantSys_List"),
        List("InternalColors", "InternalColors_List"),
        List("CeramicColors", "CeramicColors_List"),
        List("PrepareColors", "PrepareColors_List"),
        List("GumColors", "GumColors_List"),
        List("CorrespondRelations", "CorrespondRelation_List"),
        List("PrimaryMaterials", "PrimaryMaterials_List"),
        List("Centers", "Centers_List"),
        List("Doctors", "Doctors_List"),
        List("Drivers", "Drivers_List"),
        List("ContactPoints", "ContactPoints_List"),
        List("SaddleRelations", "ContactPoints_List"),
        List("LabProcs", "LabProcs_List"),
        List("LabUsers", "LabProcs_List"),
        List("Teeth", "Teeth_List"),
        List("Dental_Status", "TeethDescription_List"),
        List("Materials", "MaterialProcs_List"),
        List("MaterialProcs", "MaterialProcs_List"),
        List("MComposition", "MaterialProcs_List"),
        List("WorkPrices", "MaterialProcs_List"),

        // Settings: every user's setup data inserts the rows it misses at login; the general
        // and the barcode-label settings edit them.
        {"Settings", {EveryUser}, Screens({"Settings_General", "Bar_code_options"}), {}},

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
