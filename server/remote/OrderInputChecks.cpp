/*
 * Checks the values a client sends for an order before anything is written, throwing a
 * two-language AppError through RefuseOrderInput at the first failure. The number, time and
 * step-stamp checks compare values with fixed ranges. The reference checks look up a row by key in
 * the table that a ReferenceTable names. The accessors return function-local statics that are
 * built once on first use. ToothValueColumns maps each Work_Order column that a tooth save may
 * write to the table its value must name, or to none for the three 0/1 marks. writeTooth uses it
 * both to check values and to decide which column names may enter its SQL.
 */
#include "server/remote/OrderInputChecks.h"

#include "foundation/common/MoneyBounds.h"
#include "foundation/utils/IntDates.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

namespace {

QString Capitalised(const QString &text)
{
    // Only the first character is raised, so "the centre" becomes "The centre" at the start of a
    // sentence. An empty name is returned as it is rather than reading at(0).
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

} // namespace

void RefuseOrderInput(const QString &english, const QString &arabic)
{
    // InBothLanguages joins the two texts. Because this throws, a caller never continues after a
    // refusal, which is why it is declared [[noreturn]].
    throw AppError(InBothLanguages(english, arabic));
}

void RequireWholeNumber(const OrderInputName &name, qint64 value, qint64 low, qint64 high)
{
    if (value >= low && value <= high)
        return;
    // Each arg fills the lowest-numbered placeholder still left, so %1 to %4 receive the name,
    // low, high and value in that order. The Arabic text uses the name unchanged.
    RefuseOrderInput(QStringLiteral("%1 takes whole numbers from %2 to %3; %4 is not one.")
                         .arg(Capitalised(name.english))
                         .arg(low)
                         .arg(high)
                         .arg(value),
                     QStringLiteral("%1 يأخذ الأعداد الصحيحة من %2 إلى %3، وليس %4 منها.")
                         .arg(name.arabic)
                         .arg(low)
                         .arg(high)
                         .arg(value));
}

void RequireTimeOfDay(const OrderInputName &name, qint64 hhmm)
{
    if (IsTimeOfDay(hhmm))
        return;
    RefuseOrderInput(
        QStringLiteral("%1 is a time of day hhmm from 0000 to 2359; %2 is not one.")
            .arg(Capitalised(name.english))
            .arg(hhmm),
        QStringLiteral("%1 وقت من اليوم بالصيغة hhmm من 0000 إلى 2359، وليس %2 منها.").arg(name.arabic).arg(hhmm));
}

void RequireStepStamp(int transType, qint64 hhmm, qint64 yyyymmdd)
{
    // Both checks name the step by its number, so a bad stamp on step 3 reads "the time of step
    // 3". The step's date is always required.
    RequireTimeOfDay({QStringLiteral("the time of step %1").arg(transType),
                      QStringLiteral("وقت الخطوة %1").arg(transType)},
                     hhmm);
    RequireDate({QStringLiteral("the date of step %1").arg(transType),
                 QStringLiteral("تاريخ الخطوة %1").arg(transType)},
                yyyymmdd, DateNeed::Required);
}

void RequireReferenceRow(db::Connection &connection, const ReferenceTable &reference, qint64 id, RowNeed need)
{
    // An optional reference left at 0 passes without a query. A required 0 falls through to the
    // "must be chosen" refusal.
    if (id == 0 && need == RowNeed::Optional)
        return;
    // The lookup runs only for a non-zero id. The table and key come from the ReferenceTable, the
    // id is bound, and an invalid scalar result is read as no matching row.
    const bool exists = id != 0
                        && connection
                               .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1")
                                           .arg(QLatin1String(reference.table), QLatin1String(reference.key)),
                                       {id})
                               .isValid();
    if (exists)
        return;
    // RefuseOrderInput never returns, so the "does not exist" refusal below is reached only for a
    // non-zero id that has no row.
    if (id == 0)
        RefuseOrderInput(QStringLiteral("%1 must be chosen.").arg(Capitalised(reference.name.english)),
                         QStringLiteral("يجب اختيار %1.").arg(reference.name.arabic));
    RefuseOrderInput(QStringLiteral("%1 %2 does not exist.").arg(Capitalised(reference.name.english)).arg(id),
                     QStringLiteral("%1 %2 غير موجود.").arg(reference.name.arabic).arg(id));
}

const ReferenceTable &CentreReference()
{
    // This is built once on the first call and shared by reference. Its table and key are the
    // lookup table and that table's key column.
    static const ReferenceTable reference{"Centers",
                                          "Center_id",
                                          {QStringLiteral("the centre"), QStringLiteral("المركز")}};
    return reference;
}

const ReferenceTable &DoctorReference()
{
    static const ReferenceTable reference{"Doctors",
                                          "Doctor_id",
                                          {QStringLiteral("the doctor"), QStringLiteral("الطبيب")}};
    return reference;
}

const ReferenceTable &DriverReference()
{
    static const ReferenceTable reference{"Drivers",
                                          "Driver_id",
                                          {QStringLiteral("the driver"), QStringLiteral("السائق")}};
    return reference;
}

const ReferenceTable &GenderReference()
{
    static const ReferenceTable reference{"Genders",
                                          "Gender_id",
                                          {QStringLiteral("the gender"), QStringLiteral("الجنس")}};
    return reference;
}

const ReferenceTable &ReturnTypeReference()
{
    static const ReferenceTable reference{"ReturnTypes",
                                          "ReturnType_id",
                                          {QStringLiteral("the return type"), QStringLiteral("نوع الاستعادة")}};
    return reference;
}

const ReferenceTable &LabTestTypeReference()
{
    static const ReferenceTable reference{"LabTestTypes",
                                          "LabTestType_id",
                                          {QStringLiteral("the lab test type"), QStringLiteral("نوع تجربة المختبر")}};
    return reference;
}

const QHash<QString, std::optional<ReferenceTable>> &ToothValueColumns()
{
    // The immediately invoked lambda fills the hash once, and every later call returns the same
    // object.
    static const QHash<QString, std::optional<ReferenceTable>> columns = [] {
        const auto named = [](const char *table, const char *key, const char *english, const char *arabic) {
            return std::optional<ReferenceTable>(
                ReferenceTable{table, key, {QString::fromUtf8(english), QString::fromUtf8(arabic)}});
        };
        // Keys are Work_Order column names, while each ReferenceTable key is a column of the
        // referenced table and may differ: PrepareColor_id is checked against
        // PrepareColors.PrepColor_id, and Work_Type against WorkTypes.WorkType_id. std::nullopt
        // marks a column with no table, whose value writeTooth checks as 0 or 1.
        QHash<QString, std::optional<ReferenceTable>> references{
            {QStringLiteral("CeramicColor_id"), named("CeramicColors", "CeramicColor_id", "the shade", "لون الخزف")},
            {QStringLiteral("PrepareColor_id"),
             named("PrepareColors", "PrepColor_id", "the die shade", "اللون المحضر")},
            {QStringLiteral("ContactPoint_id"),
             named("ContactPoints", "ContactPoint_id", "the contact point", "نقطة التماس")},
            {QStringLiteral("CorresRelation_id"),
             named("CorrespondRelations", "CorresRelation_id", "the contact key point", "العلاقة مع المقابل")},
            {QStringLiteral("SaddleRelation_id"),
             named("SaddleRelations", "SaddleRelation_id", "the contact with the saddle", "العلاقة مع السرج")},
            {QStringLiteral("GumColor_id"), named("GumColors", "GumColor_id", "the gum colour", "لون اللثة")},
            {QStringLiteral("ImplantSys_id"),
             named("ImplantsSys", "ImplantSys_id", "the implant system", "نظام الزراعة")},
            {QStringLiteral("CerShoulder_id"),
             named("CeramicShoulder", "CerShoulder_id", "the ceramic shoulder", "الكتف الخزفي")},
            {QStringLiteral("Work_Type"), named("WorkTypes", "WorkType_id", "the job type", "نوع العمل")},
            {QStringLiteral("AbutmentType_id"),
             named("AbutmentTypes", "AbutmentType_id", "the abutment type", "نوع الدعامة")},
            {QStringLiteral("Material_id"), named("Materials", "Material_id", "the material", "مادة العمل")},
            {QStringLiteral("Is_DisLocated"), std::nullopt},
            {QStringLiteral("Is_Implant"), std::nullopt},
            {QStringLiteral("Is_ImplantReady"), std::nullopt}};
        // Color_1 to Color_9 all check InternalColors.Color_id and are named by their zone.
        // Together with the fourteen entries above, this gives 23 entries.
        for (int zone = 1; zone <= 9; ++zone)
            references.insert(QStringLiteral("Color_%1").arg(zone),
                              ReferenceTable{"InternalColors",
                                             "Color_id",
                                             {QStringLiteral("the colour of zone %1").arg(zone),
                                              QStringLiteral("لون المنطقة %1").arg(zone)}});
        return references;
    }();
    return columns;
}

void RequireCentre(db::Connection &connection, qint64 id, RowNeed need)
{
    // These wrappers fix the table, so a caller passes only the id and whether 0 is allowed.
    RequireReferenceRow(connection, CentreReference(), id, need);
}

void RequireDoctor(db::Connection &connection, qint64 id, RowNeed need)
{
    RequireReferenceRow(connection, DoctorReference(), id, need);
}

void RequireDriver(db::Connection &connection, qint64 id, RowNeed need)
{
    RequireReferenceRow(connection, DriverReference(), id, need);
}

void RefuseOrderCount(const QString &column, const QString &shown)
{
    // QString::arg with three strings fills %1, %2 and %3 in a single pass, so a shown text that
    // itself contains "%1" is not substituted again.
    RefuseOrderInput(QStringLiteral("Orders.%1 takes amounts from 0 to %2 with at most four decimals, not %3.")
                         .arg(column, LargestAmount.toString(), shown),
                     QStringLiteral("يقبل Orders.%1 المبالغ من 0 إلى %2 بأربعة أرقام عشرية على الأكثر، وليس %3.")
                         .arg(column, LargestAmount.toString(), shown));
}

void RequireOrderCount(Money amount, const QString &column)
{
    // A refused amount is shown in Money's own text form, through the same refusal that a
    // non-numeric count uses.
    if (!IsEnteredAmount(amount, true))
        RefuseOrderCount(column, amount.toString());
}
