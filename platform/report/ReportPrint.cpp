/*
 * Prints a prepared report through QPainter on a QPrinter. PrintSequence first turns the printer's
 * page range, copy count and collation into a list of 0-based page indexes. PrintReport then makes
 * the printer full-page with no margins, sizes each printed page exactly to its report page, opens
 * the painter, and paints each listed page at the printer's resolution. It throws AppError or
 * PrinterNotStarted when printing cannot go on.
 */
#include "platform/report/ReportPrint.h"

#include "platform/core/Errors.h"
#include "platform/report/PagePainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

QPageSize PageSizeOf(const PreparedPage &page)
{
    // ExactMatch keeps the page at its designed size instead of snapping it to a nearby standard
    // size.
    return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// The pages in the order they come out of the printer.
std::vector<int> PrintSequence(const PreparedReport &report, const QPrinter &printer)
{
    const int count = int(report.pages.size());
    int first = 1;
    int last = count;
    // fromPage and toPage are 1-based; a toPage of 0 means no end. Both are clamped to the report,
    // so a range of 3–9 on 5 pages prints 3–5.
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    if (first > last)
        throw AppError(QStringLiteral("The report has no pages to print in that range."));
    // A printer that makes copies itself gets one pass. Otherwise the copies are written out here.
    // For pages 1–2 and 2 copies, collated gives 0,1,0,1 and uncollated gives 0,0,1,1.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<int> sequence;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page)
                sequence.push_back(page - 1);
    } else {
        for (int page = first; page <= last; ++page)
            sequence.insert(sequence.end(), size_t(copies), page - 1);
    }
    return sequence;
}

} // namespace

PrinterNotStarted::PrinterNotStarted(const QString &printer)
    : AppError(printer.isEmpty() ? QStringLiteral("No printer is set up.")
                                 : QStringLiteral("The printer \"%1\" could not be started.").arg(printer)),
      m_printer(printer)
{
}

void PrintReport(const PreparedReport &report, QPrinter &printer)
{
    if (report.pages.empty())
        throw AppError(QStringLiteral("The report has no pages to print."));
    const std::vector<int> sequence = PrintSequence(report, printer);
    // With full page and zero margins, the painter's origin is the paper's corner, matching the
    // (0,0) passed to PaintReportPage.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page's size must be set before the painter begins. Later pages set theirs before
    // newPage, since pages may differ in size.
    printer.setPageSize(PageSizeOf(report.pages[size_t(sequence.front())]));
    // A native printer without a name is none: the system has no printer set up.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty())
        throw PrinterNotStarted(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrinterNotStarted(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                              : printer.printerName());
    // Printer dots per inch over 25.4; at 1200 dpi this is about 47.24 dots per millimetre.
    const double dotsPerMillimetre = printer.resolution() / 25.4;
    for (size_t i = 0; i < sequence.size(); ++i) {
        const PreparedPage &page = report.pages[size_t(sequence[i])];
        if (i > 0) {
            printer.setPageSize(PageSizeOf(page));
            if (!printer.newPage())
                throw AppError(QStringLiteral("The printer \"%1\" could not begin a new page.").arg(printer.printerName()));
        }
        PaintReportPage(painter, page, QPointF(0, 0), dotsPerMillimetre);
    }
    if (!painter.end())
        throw AppError(QStringLiteral("The printer \"%1\" could not finish the report.").arg(printer.printerName()));
}
