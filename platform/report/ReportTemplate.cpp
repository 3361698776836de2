/*
 * Maps band and barcode kinds to their names and back, finds objects by name, and checks a
 * design's bands into a BandPlan. PlanBands walks the bands once. Single bands go to their slots,
 * and group headers wait for the next master data band, which takes them as its group levels.
 * Group footers directly after a master are matched to those headers, innermost first. Any band
 * out of place throws AppError with a label naming the band.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/core/Errors.h"

namespace {

struct KindName {
    BandKind kind;
    const char *name;
};
// These tables hold the names; lookups scan them in both directions.
const KindName BandNames[] = {
    {BandKind::ReportTitle, "reportTitle"}, {BandKind::PageHeader, "pageHeader"},
    {BandKind::GroupHeader, "groupHeader"}, {BandKind::MasterData, "masterData"},
    {BandKind::GroupFooter, "groupFooter"}, {BandKind::PageFooter, "pageFooter"},
    {BandKind::Summary, "summary"},
};

struct BarcodeName {
    BarcodeKind kind;
    const char *name;
};
const BarcodeName BarcodeNames[] = {
    {BarcodeKind::Code39, "code39"}, {BarcodeKind::Code93, "code93"},         {BarcodeKind::Code128, "code128"},
    {BarcodeKind::Interleaved2of5, "itf"}, {BarcodeKind::Codabar, "codabar"}, {BarcodeKind::Qr, "qr"},
    {BarcodeKind::DataMatrix, "datamatrix"}, {BarcodeKind::Pdf417, "pdf417"},
};

[[noreturn]] void designError(const QString &text)
{
    throw AppError(text);
}

QString bandLabel(const ReportBand &band)
{
    const QString kind = QString::fromLatin1(BandKindName(band.kind));
    // An unnamed band is labelled by its kind alone; a named one becomes, for example, groupHeader
    // 'X'.
    return band.name.isEmpty() ? kind : QStringLiteral("%1 '%2'").arg(kind, band.name);
}

void setOnce(const ReportBand *&slot, const ReportBand &band)
{
    // A second band of a kind that may appear only once throws.
    if (slot)
        designError(QStringLiteral("The report has more than one %1 band.").arg(QLatin1String(BandKindName(band.kind))));
    slot = &band;
}

} // namespace

ReportObject *ReportTemplate::findObject(const QString &name)
{
    // Names are compared without case, and the first match in band order wins; null when none
    // matches.
    for (ReportBand &band : bands)
        for (ReportObject &object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
    return nullptr;
}

BandPlan PlanBands(const ReportTemplate &design)
{
    const PageSettings &page = design.page;
    // Rejects non-positive page sizes, negative margins, and margins that leave no printable width
    // or height.
    if (page.width <= 0 || page.height <= 0 || page.leftMargin < 0 || page.topMargin < 0 || page.rightMargin < 0
        || page.bottomMargin < 0 || page.printableWidth() <= 0 || page.printableHeight() <= 0)
        designError(QStringLiteral("The page has no room between its margins."));

    BandPlan plan;
    std::vector<const ReportBand *> pendingHeaders;
    // Any band other than a group footer clears footersFollow, so footers must come directly after
    // their master or after another footer.
    int footersFollow = -1; // the master whose group footers may still follow
    int footersTaken = 0;
    for (const ReportBand &band : design.bands) {
        if (band.height < 0)
            designError(QStringLiteral("The %1 band has a negative height.").arg(bandLabel(band)));
        if (band.kind != BandKind::GroupFooter)
            footersFollow = -1;
        switch (band.kind) {
        case BandKind::ReportTitle: setOnce(plan.reportTitle, band); break;
        case BandKind::PageHeader: setOnce(plan.pageHeader, band); break;
        case BandKind::PageFooter: setOnce(plan.pageFooter, band); break;
        case BandKind::Summary: setOnce(plan.summary, band); break;
        case BandKind::GroupHeader: pendingHeaders.push_back(&band); break;
        case BandKind::MasterData: {
            if (band.dataSet.isEmpty())
                designError(QStringLiteral("The %1 band names no dataset.").arg(bandLabel(band)));
            MasterPlan master;
            master.master = &band;
            // The headers collected before this master become its levels, outermost first. Each
            // footer slot stays null until a footer fills it.
            master.groupHeaders = std::move(pendingHeaders);
            master.groupFooters.assign(master.groupHeaders.size(), nullptr);
            pendingHeaders.clear();
            plan.masters.push_back(std::move(master));
            footersFollow = int(plan.masters.size()) - 1;
            footersTaken = 0;
            break;
        }
        case BandKind::GroupFooter: {
            if (footersFollow < 0)
                designError(QStringLiteral("The %1 band does not follow a master data band.").arg(bandLabel(band)));
            MasterPlan &master = plan.masters[footersFollow];
            const int levels = int(master.groupHeaders.size());
            if (footersTaken >= levels)
                designError(QStringLiteral("The %1 band has no group header.").arg(bandLabel(band)));
            // Footers fill slots from the innermost level outward. With headers A and B, the first
            // footer after the master goes to slot 1 (B), the second to slot 0 (A), and a third
            // throws.
            master.groupFooters[levels - 1 - footersTaken++] = &band;
            break;
        }
        }
        // Headers may only be followed by more headers or a master, which empties this list. Any
        // other band after a header throws.
        if (band.kind != BandKind::GroupHeader && !pendingHeaders.empty())
            designError(QStringLiteral("The %1 band is not followed by a master data band.").arg(bandLabel(*pendingHeaders.front())));
    }
    // Headers left at the end have no master after them.
    if (!pendingHeaders.empty())
        designError(QStringLiteral("The %1 band is not followed by a master data band.").arg(bandLabel(*pendingHeaders.front())));
    return plan;
}

const char *BandKindName(BandKind kind)
{
    for (const KindName &entry : BandNames)
        if (entry.kind == kind)
            return entry.name;
    // An unknown kind gives an empty name.
    return "";
}

const char *BarcodeKindName(BarcodeKind kind)
{
    for (const BarcodeName &entry : BarcodeNames)
        if (entry.kind == kind)
            return entry.name;
    return "";
}

std::optional<BandKind> BandKindFromName(const QString &name)
{
    for (const KindName &entry : BandNames)
        if (name == QLatin1String(entry.name))
            return entry.kind;
    return std::nullopt;
}

std::optional<BarcodeKind> BarcodeKindFromName(const QString &name)
{
    for (const BarcodeName &entry : BarcodeNames)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    return std::nullopt;
}

bool IsTwoDimensional(BarcodeKind kind)
{
    // Only QR, Data Matrix and PDF417 count as two-dimensional.
    return kind == BarcodeKind::Qr || kind == BarcodeKind::DataMatrix || kind == BarcodeKind::Pdf417;
}
