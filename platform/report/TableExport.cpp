/*
 * Writes a prepared report as CSV, plain text or an XLSX spreadsheet. Each format starts from the
 * cell table BuildReportTable makes of the report's pages. Each ends by handing the bytes to an
 * ExportFile and committing it. CSV and text are built whole in memory and written as UTF-8. The
 * spreadsheet is written by libxlsxwriter into a temporary folder, and its bytes are then copied
 * through an ExportFile.
 */
#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/report/ExportFile.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportTable.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>

namespace {

// Where a text begins on a line of plain text: one character per this many millimetres.
constexpr double MillimetresPerCharacter = 2.0;
// The width of a spreadsheet column, in characters of its default font, per millimetre.
constexpr double CharactersPerMillimetre = 0.5;
// A spreadsheet takes at most this many page breaks.
constexpr size_t MostPageBreaks = 1023;

QString CsvField(const QString &text)
{
    // Quotes only fields that hold the separator, a quote or a line break, doubling inner quotes:
    // say "hi" becomes "say ""hi""".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString OneLine(QString text)
{
    // CRLF is replaced first, so that it becomes one space rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

double NumberOf(const QVariant &number)
{
    if (number.metaType() == QMetaType::fromType<Money>())
        return number.value<Money>().toDouble();
    return number.toDouble();
}

struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

} // namespace

void ExportCsv(const PreparedReport &report, const QString &fileName)
{
    const ReportTable table = BuildReportTable(report);
    // A byte order mark opens the file; fields are separated by semicolons, and lines end with
    // CRLF.
    QString csv = QString(QChar(0xFEFF));
    for (const std::vector<TableRow> &rows : table.pages)
        for (const TableRow &row : rows) {
            // Every row has columnCount fields, empty where no cell sits, so columns line up
            // across rows.
            QStringList fields(table.columnCount);
            for (const TableCell &cell : row)
                fields[cell.column] = CsvField(cell.text);
            csv += fields.join(u';') + QStringLiteral("\r\n");
        }
    ExportFile file(fileName);
    file.write(csv.toUtf8());
    file.commit();
}

void ExportText(const PreparedReport &report, const QString &fileName)
{
    const ReportTable table = BuildReportTable(report);
    QString text;
    for (size_t page = 0; page < table.pages.size(); ++page) {
        if (page > 0)
            text += u'\f';
        for (const TableRow &row : table.pages[page]) {
            QString line;
            for (const TableCell &cell : row) {
                // A cell at 30 mm wants column 15; if the line already holds 20 characters, the
                // cell starts at 21, so cells stay at least one space apart.
                const qsizetype wanted = qsizetype(std::lround(cell.position / MillimetresPerCharacter));
                const qsizetype at = std::max(wanted, line.isEmpty() ? 0 : line.size() + 1);
                line += QString(at - line.size(), u' ') + OneLine(cell.text);
            }
            // Trailing spaces are cut and rows with nothing left are skipped; a form feed
            // separates pages.
            while (line.endsWith(u' '))
                line.chop(1);
            if (!line.isEmpty())
                text += line + u'\n';
        }
    }
    ExportFile file(fileName);
    file.write(text.toUtf8());
    file.commit();
}

void ExportXlsx(const PreparedReport &report, const QString &fileName)
{
    const ReportTable table = BuildReportTable(report);
    // The library writes a file by name: write it aside, then put it in place whole.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw AppError(QStringLiteral("The spreadsheet could not be made: %1").arg(folder.errorString()));
    const QString workFile = folder.filePath(QStringLiteral("report.xlsx"));
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(QFile::encodeName(workFile).constData()));
        if (!workbook)
            throw AppError(QStringLiteral("The spreadsheet could not be made."));
        lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), "Report");
        if (report.rightToLeft)
            worksheet_right_to_left(sheet);
        for (int column = 0; column < table.columnCount; ++column)
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), table.columnWidths[size_t(column)] * CharactersPerMillimetre,
                                 nullptr);

        QHash<QString, lxw_format *> numberFormats;
        // One format is made per distinct pattern on first use and kept in the workbook; an empty
        // pattern writes with the default format.
        const auto numberFormat = [&](const QString &pattern) -> lxw_format * {
            if (pattern.isEmpty())
                return nullptr;
            lxw_format *&format = numberFormats[pattern];
            if (!format) {
                format = workbook_add_format(workbook.get());
                format_set_num_format(format, pattern.toUtf8().constData());
            }
            return format;
        };

        std::vector<lxw_row_t> pageBreaks;
        lxw_row_t row = 0;
        lxw_error error = LXW_NO_ERROR;
        for (const std::vector<TableRow> &rows : table.pages) {
            // A break goes before each page but the first, up to MostPageBreaks; later page
            // boundaries get none.
            if (row > 0 && pageBreaks.size() < MostPageBreaks)
                pageBreaks.push_back(row);
            for (const TableRow &cells : rows) {
                for (const TableCell &cell : cells) {
                    const lxw_col_t column = lxw_col_t(cell.column);
                    const lxw_error written =
                        cell.number.isValid()
                            ? worksheet_write_number(sheet, row, column, NumberOf(cell.number), numberFormat(cell.numberFormat))
                            : worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), nullptr);
                    // Writing carries on past a failure, and only the first error is kept, to be
                    // thrown once every cell has been tried.
                    if (error == LXW_NO_ERROR)
                        error = written;
                }
                ++row;
            }
        }
        if (!pageBreaks.empty()) {
            // libxlsxwriter reads the break list up to a terminating zero.
            pageBreaks.push_back(0);
            worksheet_set_h_pagebreaks(sheet, pageBreaks.data());
        }
        // Throwing here lets the unique_ptr close the workbook during unwinding.
        if (error != LXW_NO_ERROR)
            throw AppError(QStringLiteral("The spreadsheet could not be made: %1").arg(QString::fromUtf8(lxw_strerror(error))));
        // release() hands the workbook over so the deleter does not close it a second time; the
        // close result is checked because the file is written at that point.
        const lxw_error closed = workbook_close(workbook.release());
        if (closed != LXW_NO_ERROR)
            throw AppError(QStringLiteral("The spreadsheet could not be made: %1").arg(QString::fromUtf8(lxw_strerror(closed))));
    }
    // The temporary folder, and the file in it, go away when folder leaves scope at the end of the
    // function.
    QFile made(workFile);
    if (!made.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The spreadsheet could not be made: %1").arg(made.errorString()));
    ExportFile file(fileName);
    file.write(made.readAll());
    file.commit();
}
