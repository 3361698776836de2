/*
 * Writes a prepared report out in one of several formats. ExportReport dispatches on the format:
 * the picture formats return one file per page, and every other format returns the single name
 * given. PDF and picture output go through ExportFile, which fails or commits the file as a whole.
 * Pages are painted by PaintReportPage for PDF and rendered by RenderReportPage for pictures.
 */
#include "platform/report/ReportExport.h"

#include "platform/core/Errors.h"
#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// This is the PDF device's units per inch. Pages are painted at 1200 / 25.4, about 47.24 units per
// millimetre, so a 210 mm wide page spans about 9921 units.
constexpr int PdfDotsPerInch = 1200;

QPageSize PageSizeOf(const PreparedPage &page)
{
    // ExactMatch keeps the page's own millimetre size instead of snapping it to the nearest
    // standard paper size.
    return QPageSize(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace

const std::vector<ExportFormatInfo> &ExportFormats()
{
    static const std::vector<ExportFormatInfo> formats = {
        {ExportFormat::Pdf, "pdf", "PDF document", "مستند PDF"},
        {ExportFormat::Png, "png", "PNG picture", "صورة PNG"},
        {ExportFormat::Jpeg, "jpg", "JPEG picture", "صورة JPEG"},
        {ExportFormat::Bmp, "bmp", "BMP picture", "صورة BMP"},
        {ExportFormat::Html, "html", "Web page", "صفحة ويب"},
        {ExportFormat::Csv, "csv", "CSV table", "جدول CSV"},
        {ExportFormat::Text, "txt", "Plain text", "نص عادي"},
        {ExportFormat::Odt, "odt", "OpenDocument text", "مستند نصي OpenDocument"},
        {ExportFormat::Xlsx, "xlsx", "Excel workbook", "مصنف Excel"},
    };
    return formats;
}

const ExportFormatInfo &ExportFormatOf(ExportFormat format)
{
    for (const ExportFormatInfo &info : ExportFormats())
        if (info.format == format)
            return info;
    // A format not in the list falls back to the first entry, PDF.
    return ExportFormats().front();
}

QStringList ExportReport(const PreparedReport &report, ExportFormat format, const QString &fileName)
{
    // Picture formats return their per-page file list directly. The other formats break out to
    // answer the single file name.
    switch (format) {
    case ExportFormat::Pdf: ExportPdf(report, fileName); break;
    case ExportFormat::Png: return ExportPageImages(report, fileName, "PNG");
    case ExportFormat::Jpeg: return ExportPageImages(report, fileName, "JPEG");
    case ExportFormat::Bmp: return ExportPageImages(report, fileName, "BMP");
    case ExportFormat::Html: ExportHtml(report, fileName); break;
    case ExportFormat::Csv: ExportCsv(report, fileName); break;
    case ExportFormat::Text: ExportText(report, fileName); break;
    case ExportFormat::Odt: ExportOdt(report, fileName); break;
    case ExportFormat::Xlsx: ExportXlsx(report, fileName); break;
    }
    return {fileName};
}

void ExportPdf(const PreparedReport &report, const QString &fileName)
{
    ExportFile file(fileName);
    {
        // The writer and painter live in this inner block, so both are gone before the file is
        // committed.
        QPdfWriter writer(file.device());
        writer.setResolution(PdfDotsPerInch);
        writer.setCreator(QStringLiteral("Dravenor"));
        writer.setTitle(report.title);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The first page's size must be set before painter.begin(), which opens the first page.
        // Each later page sets its size just before newPage().
        if (!report.pages.empty())
            writer.setPageSize(PageSizeOf(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            file.fail(QStringLiteral("the PDF could not be started."));
        for (size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageSize(PageSizeOf(report.pages[i]));
                writer.newPage();
            }
            // Every page is painted at the top-left corner at dots per millimetre, because the
            // page margins were set to zero.
            PaintReportPage(painter, report.pages[i], QPointF(0, 0), PdfDotsPerInch / 25.4);
        }
        if (!painter.end())
            file.fail(QStringLiteral("the PDF could not be finished."));
    }
    file.commit();
}

QStringList ExportPageImages(const PreparedReport &report, const QString &fileName, const char *imageFormat,
                             double dotsPerInch)
{
    const QFileInfo info(fileName);
    // Example: "out/report.png" gives the suffix ".png" and the stem "out/report". A name with no
    // extension gives an empty suffix, and the stem is then the whole name.
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = fileName.left(fileName.size() - suffix.size());
    QStringList written;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        // A three-page report writes "out/report_1.png" to "out/report_3.png", while a single page
        // keeps the given name. A report with no pages writes nothing and answers an empty list.
        const QString pageFile = report.pages.size() == 1 ? fileName : QStringLiteral("%1_%2%3").arg(stem).arg(i + 1).arg(suffix);
        ExportFile file(pageFile);
        QImageWriter writer(file.device(), imageFormat);
        // Each page is rendered to an image at the given resolution (300 by default). A failed
        // write is reported through the file, which keeps it from replacing an existing file.
        if (!writer.write(RenderReportPage(report.pages[i], dotsPerInch)))
            file.fail(writer.errorString());
        file.commit();
        written << pageFile;
    }
    return written;
}
