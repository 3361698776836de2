/*
 * Builds a ReportTable from the text items of a prepared report in three passes. The first
 * collects every non-blank text with its top and its position along the reading direction. The
 * second sorts all positions of the whole report into shared column starts. The third, page by
 * page, groups texts into rows by their tops, orders each row by position and merges texts that
 * land in the same column into one cell.
 */
#include "platform/report/ReportTable.h"

#include <algorithm>

namespace {

// The same 1 mm tolerance groups both rows and columns.
constexpr double Tolerance = 1.0; // millimetres
// No column is reported narrower than 5 mm, even when two starts lie closer.
constexpr double NarrowestColumn = 5.0;

struct PlacedText {
    double top;
    double position;
    const TextItem *item;
};

double ReadingPosition(const TextItem &item, const PreparedPage &page, bool rightToLeft)
{
    // Right to left, the position is measured from the page's right edge to the text's right edge,
    // so the rightmost text comes first. On a 210 mm page, a text ending at 200 mm is at position
    // 10.
    return rightToLeft ? page.size.width() - item.rect.right() : item.rect.left();
}

} // namespace

ReportTable BuildReportTable(const PreparedReport &report)
{
    std::vector<std::vector<PlacedText>> pages;
    std::vector<double> positions;
    for (const PreparedPage &page : report.pages) {
        std::vector<PlacedText> texts;
        for (const PageItem &item : page.items)
            if (const auto *text = std::get_if<TextItem>(&item); text && !text->text.trimmed().isEmpty()) {
                texts.push_back({text->rect.top(), ReadingPosition(*text, page, report.rightToLeft), text});
                positions.push_back(texts.back().position);
            }
        pages.push_back(std::move(texts));
    }

    // Columns: positions within the tolerance of a column's first position join it.
    std::sort(positions.begin(), positions.end());
    std::vector<double> starts;
    // Each position is compared with the current column's start, not the previous position.
    // Positions 0, 0.8 and 1.6 therefore give starts 0 and 1.6.
    for (const double position : positions)
        if (starts.empty() || position - starts.back() > Tolerance)
            starts.push_back(position);
    const auto columnOf = [&starts](double position) {
        // The last start not above the position. Every collected position is at least the first
        // start, so no collected text gets -1.
        return int(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
    };

    ReportTable table;
    table.columnCount = int(starts.size());
    // Widths use the first page's width. The last column runs to that edge; for starts 10 and 12,
    // the first column's width is max(5, 2) = 5.
    const double pageWidth = report.pages.empty() ? 0 : report.pages.front().size.width();
    for (size_t i = 0; i < starts.size(); ++i) {
        const double end = i + 1 < starts.size() ? starts[i + 1] : pageWidth;
        table.columnWidths.push_back(std::max(NarrowestColumn, end - starts[i]));
    }

    for (std::vector<PlacedText> &texts : pages) {
        // A stable sort keeps the page's item order for texts with equal tops.
        std::stable_sort(texts.begin(), texts.end(), [](const PlacedText &a, const PlacedText &b) { return a.top < b.top; });
        std::vector<TableRow> rows;
        double rowTop = 0;
        for (const PlacedText &text : texts) {
            // A row's top is its first text's top; later texts join while within 1 mm of that top,
            // not of the previous text.
            if (rows.empty() || text.top - rowTop > Tolerance) {
                rows.emplace_back();
                rowTop = text.top;
            }
            rows.back().push_back({columnOf(text.position), text.item->text, text.item->number, text.item->numberFormat,
                                   text.position});
        }
        for (TableRow &row : rows) {
            // Cells go in reading order. Texts in the same column are joined with a space, and the
            // number is cleared, since the joined text is no longer a single number.
            std::stable_sort(row.begin(), row.end(), [](const TableCell &a, const TableCell &b) { return a.position < b.position; });
            // Two texts in one column share its cell.
            TableRow merged;
            for (TableCell &cell : row) {
                if (!merged.empty() && merged.back().column == cell.column) {
                    merged.back().text += u' ' + cell.text;
                    merged.back().number = QVariant();
                } else {
                    merged.push_back(std::move(cell));
                }
            }
            row = std::move(merged);
        }
        table.pages.push_back(std::move(rows));
    }
    return table;
}
