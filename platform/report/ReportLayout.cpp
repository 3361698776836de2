/*
 * Turns a report design and its values into prepared pages of placed items. Layout.run() first
 * checks the master datasets and finds every SUM and COUNT the design uses. It then writes each
 * master band once per dataset row, with group headers and footers around changes of group key,
 * followed by the summary band and the last page's footer. A band that does not fit starts a new
 * page, which brings its own page header and footer. Texts that show page numbers are recorded and
 * filled in at the end, once the page count is known. Failures are thrown as AppError prefixed
 * with the band or object at fault. FormatReportValue turns single values into printed text.
 */
#include "platform/report/ReportLayout.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/report/Barcode.h"
#include "platform/report/ReportText.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>

#include <optional>
#include <unordered_map>

namespace {

// This is a tolerance in millimetres, so a band that fits exactly is not pushed to the next page
// by rounding.
constexpr double Epsilon = 1e-6;

// A sum or count over the rows of one dataset, exact for money and integers.
class Total
{
public:
    // The default type lets QHash build a Total on its own. COUNT totals use this Integer type.
    explicit Total(FieldType type = FieldType::Integer) : m_type(type) {}

    // Every row is counted, but a null field adds nothing to the sum. Rows with 5, null and 7 give
    // a count of 3 and a sum of 12. COUNT sources pass a null field and are only counted.
    void add(const Field *field)
    {
        ++m_count;
        if (!field || field->isNull())
            return;
        if (m_type == FieldType::Money)
            m_money += field->asMoney();
        else if (IsIntegerFieldType(m_type))
            m_integer += field->asLargeInt();
        else
            m_real += field->asFloat();
    }

    // The sum is returned as Money, qlonglong or double, following the field type, so IsNumber
    // recognises it as a number.
    QVariant sum() const
    {
        if (m_type == FieldType::Money)
            return QVariant::fromValue(m_money);
        if (IsIntegerFieldType(m_type))
            return qlonglong(m_integer);
        return m_real;
    }

    qint64 count() const { return m_count; }

private:
    FieldType m_type;
    Money m_money;
    qint64 m_integer = 0;
    double m_real = 0;
    qint64 m_count = 0;
};

// One SUM or COUNT that the design uses.
struct TotalSource {
    QString key;
    DataSet *dataSet = nullptr;
    Field *field = nullptr; // null for COUNT
};

// The dataset and field names are case-folded, so "Orders"/"Amount" and "orders"/"AMOUNT" share
// the key "sum:orders:amount" and one Total.
QString TotalKey(const TextPiece &piece)
{
    return (piece.kind == TextPieceKind::Sum ? QStringLiteral("sum:") : QStringLiteral("count:")) + piece.dataSet.toCaseFolded()
           + u':' + piece.field.toCaseFolded();
}

// Where a band is written: which master band's rows and, for group bands, which group.
struct Scope {
    const MasterPlan *master = nullptr;
    // A level of -1 selects the report-wide totals. A level of 0 or more selects the totals of
    // that group level of the master.
    int groupLevel = -1;
};

// A value of a text and, when it is a number, the number.
struct Evaluated {
    QString text;
    QVariant number;
    // This is set when a page number or page count appears. The text is then completed by
    // resolvePageNumbers.
    bool needsPageCount = false;
    std::vector<TextPiece> resolved; // with every value but the page numbers as literal text
};

// Only Int, LongLong, Double and Money count as numbers. Dates, booleans and strings do not.
bool IsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return true;
    default: return value.metaType() == QMetaType::fromType<Money>();
    }
}

QString ObjectLabel(const ReportObject &object, const ReportBand &band)
{
    static const char *const kinds[] = {"Text", "Picture", "Line", "Rectangle", "Barcode"};
    // The kinds array is indexed by the position of the content's alternative, so it must list the
    // alternatives in the same order as the content variant.
    QString label = QString::fromLatin1(kinds[object.content.index()]);
    if (!object.name.isEmpty())
        label += QStringLiteral(" '%1'").arg(object.name);
    return label + QStringLiteral(" of the %1 band").arg(QLatin1String(BandKindName(band.kind)));
}

// A number alone (number) is laid out left to right in either direction.
Qt::Alignment Alignment(const TextObject &text, bool rightToLeft, bool number)
{
    // Example: Left alignment in a right-to-left band becomes AlignRight for text but stays
    // AlignLeft for a number. Auto puts numbers, and all right-to-left text, on the right.
    const bool mirrored = rightToLeft && !number;
    Qt::Alignment horizontal;
    switch (text.align) {
    case TextAlign::Auto: horizontal = number || rightToLeft ? Qt::AlignRight : Qt::AlignLeft; break;
    case TextAlign::Left: horizontal = mirrored ? Qt::AlignRight : Qt::AlignLeft; break;
    case TextAlign::Right: horizontal = mirrored ? Qt::AlignLeft : Qt::AlignRight; break;
    case TextAlign::Center: horizontal = Qt::AlignHCenter; break;
    case TextAlign::Justify: horizontal = Qt::AlignJustify; break;
    }
    switch (text.valign) {
    case TextVAlign::Top: return horizontal | Qt::AlignTop;
    case TextVAlign::Center: return horizontal | Qt::AlignVCenter;
    case TextVAlign::Bottom: return horizontal | Qt::AlignBottom;
    }
    return horizontal;
}

class Layout
{
public:
    // The time is read once, so every Date and Time in one layout shows the same moment.
    Layout(const ReportTemplate &design, const ReportValues &values, const QString &templateFolder)
        : m_design(design), m_values(values), m_folder(templateFolder), m_plan(PlanBands(design)),
          m_now(QDateTime::currentDateTime())
    {
        m_report.title = design.title;
        m_report.rightToLeft = design.rightToLeft;
    }

    // The order matters. Missing datasets and bad SUM fields fail before any page exists. Totals
    // must exist before rows are counted. The summary comes after all masters. Page numbers come
    // last, when the page count is final.
    PreparedReport run()
    {
        for (const MasterPlan &master : m_plan.masters)
            checkedDataSet(master.master->dataSet, *master.master);
        collectTotals();
        startPage();
        for (const MasterPlan &master : m_plan.masters)
            writeMaster(master);
        if (m_plan.summary)
            writeBand(*m_plan.summary, {});
        finishPage();
        resolvePageNumbers();
        return std::move(m_report);
    }

private:
    // The item is held by page and item index rather than by address, because the page and item
    // vectors keep growing.
    struct DeferredText {
        size_t page;
        size_t item;
        std::vector<TextPiece> pieces;
    };

    // A missing dataset and one that is not open both throw. These checks are made once per master
    // and once per total, before any layout starts.
    DataSet *checkedDataSet(const QString &name, const ReportBand &band) const
    {
        DataSet *dataSet = m_values.dataSet(name);
        if (!dataSet)
            throw AppError(QStringLiteral("The %1 band reads the dataset '%2', which the report was not given.")
                               .arg(QLatin1String(BandKindName(band.kind)), name));
        if (!dataSet->isActive())
            throw AppError(QStringLiteral("The dataset '%1' is not open.").arg(name));
        return dataSet;
    }

    // Finds every SUM and COUNT of the design and its field, before any row is read.
    void collectTotals()
    {
        // Band conditions and the texts of text, barcode and picture objects are all scanned.
        // Lines and rectangles contribute an empty text.
        for (const ReportBand &band : m_design.bands) {
            collectTotals(band.condition, band, QStringLiteral("The condition of the %1 band").arg(QLatin1String(BandKindName(band.kind))));
            for (const ReportObject &object : band.objects) {
                QString text;
                if (const auto *content = std::get_if<TextObject>(&object.content))
                    text = content->text;
                else if (const auto *barcode = std::get_if<BarcodeObject>(&object.content))
                    text = barcode->data;
                else if (const auto *picture = std::get_if<PictureObject>(&object.content))
                    text = picture->source;
                collectTotals(text, band, ObjectLabel(object, band));
            }
        }
    }

    void collectTotals(const QString &text, const ReportBand &band, const QString &where)
    {
        try {
            for (const TextPiece &piece : ParseReportText(text))
                if (piece.kind == TextPieceKind::Sum || piece.kind == TextPieceKind::Count)
                    addTotal(piece, band);
        } catch (const AppError &error) {
            // The parse error is prefixed with the band or object it came from.
            throw AppError(where + QStringLiteral(": ") + error.message());
        }
    }

    // A total repeated anywhere in the design is set up only once. A SUM must name a numeric
    // field, while a COUNT needs no field.
    void addTotal(const TextPiece &piece, const ReportBand &band)
    {
        const QString key = TotalKey(piece);
        if (m_totals.contains(key))
            return;
        TotalSource source{key, checkedDataSet(piece.dataSet, band), nullptr};
        if (piece.kind == TextPieceKind::Sum) {
            source.field = &source.dataSet->fieldByName(piece.field);
            if (!IsNumericFieldType(source.field->dataType()))
                throw AppError(QStringLiteral("The field '%1' is not a number and cannot be summed.").arg(piece.field));
        }
        // m_emptyTotals holds a zeroed Total for every key. m_totals is re-copied from it, so it
        // too has every key before any row is added.
        m_emptyTotals.insert(key, Total(source.field ? source.field->dataType() : FieldType::Integer));
        m_totals = m_emptyTotals;
        m_totalSources.push_back(source);
    }

    // Pages.

    const PageSettings &page() const { return m_design.page; }

    // Example: a page 297 high with a bottom margin of 10 and a 15 high page footer gives a limit
    // of 272. The report title is placed only on the first page, while the page header is placed
    // on every page.
    void startPage()
    {
        const bool first = m_report.pages.empty();
        m_report.pages.push_back({QSizeF(page().width, page().height), {}});
        m_y = page().topMargin;
        m_limit = page().height - page().bottomMargin - (m_plan.pageFooter ? m_plan.pageFooter->height : 0);
        if (first && m_plan.reportTitle)
            placeBand(*m_plan.reportTitle, {});
        if (m_plan.pageHeader)
            placeBand(*m_plan.pageHeader, {});
        // The body starts below the title and header. writeBand uses this position to know whether
        // anything has been written on the page yet.
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        if (m_plan.pageFooter) {
            // The footer sits at a fixed position at the page bottom, wherever the body ended.
            m_y = page().height - page().bottomMargin - m_plan.pageFooter->height;
            placeBand(*m_plan.pageFooter, {});
        }
    }

    // Writes the band below the last one, on a new page when it does not fit on this one.
    void writeBand(const ReportBand &band, Scope scope)
    {
        // Example: with m_y at 265, a band 10 high and a limit of 272, the band reaches 275, so a
        // new page starts. A band placed on a page whose body is still empty is never moved, even
        // if it overflows, so an oversized band cannot start pages endlessly.
        if (m_y + band.height > m_limit + Epsilon && m_y > m_bodyTop + Epsilon) {
            finishPage();
            startPage();
        }
        placeBand(band, scope);
    }

    void placeBand(const ReportBand &band, Scope scope)
    {
        const bool rightToLeft = m_design.bandRightToLeft(band);
        const double left = page().leftMargin;
        const double width = page().printableWidth();
        for (const ReportObject &object : band.objects) {
            QRectF rect = object.bounds.translated(left, m_y);
            if (rightToLeft)
                rect.moveLeft(left + width - object.bounds.right());
            try {
                std::visit([&](const auto &content) { place(content, object, rect, rightToLeft, scope); }, object.content);
            } catch (const AppError &error) {
                // Errors from any object get the object's label as a prefix.
                throw AppError(ObjectLabel(object, band) + QStringLiteral(": ") + error.message());
            }
        }
        // The cursor moves down by the band's height, whatever its objects extend to.
        m_y += band.height;
    }

    std::vector<PageItem> &items() { return m_report.pages.back().items; }

    void place(const TextObject &content, const ReportObject &, const QRectF &rect, bool rightToLeft, Scope scope)
    {
        Evaluated value = evaluate(content.text, content.format, scope);
        TextItem item;
        item.rect = rect;
        item.text = value.text;
        item.font = content.font;
        item.color = content.color;
        item.background = content.background;
        item.number = value.number;
        const bool number = item.number.isValid();
        // The number format is kept only on number items.
        if (number)
            item.numberFormat = content.format;
        item.alignment = Alignment(content, rightToLeft, number);
        // A number broken over two lines reads as two other numbers.
        item.wordWrap = content.wordWrap && !number;
        item.rightToLeft = rightToLeft && !number;
        item.frame = content.frame;
        if (value.needsPageCount)
            m_deferred.push_back({m_report.pages.size() - 1, items().size(), std::move(value.resolved)});
        items().push_back(std::move(item));
    }

    void place(const PictureObject &content, const ReportObject &, const QRectF &rect, bool, Scope scope)
    {
        QImage image;
        // A fixed file name is used as it is. Otherwise the source may be a single Blob field
        // holding the picture bytes, or an expression that evaluates to a file name.
        if (!content.file.isEmpty()) {
            image = readPicture(content.file);
        } else {
            const std::vector<TextPiece> &pieces = piecesOf(content.source);
            if (pieces.size() == 1 && pieces.front().kind == TextPieceKind::Field) {
                const Field &field = fieldOf(pieces.front());
                if (field.dataType() == FieldType::Blob) {
                    const QByteArray bytes = field.asBytes();
                    // An empty Blob gives a null image, so no item is added. Bytes that cannot be
                    // decoded throw instead.
                    if (!bytes.isEmpty() && !image.loadFromData(bytes))
                        throw AppError(QStringLiteral("The field '%1' holds no picture that can be read.").arg(field.fieldName()));
                    addImage(image, rect, content.keepAspect);
                    return;
                }
            }
            const QString file = evaluate(content.source, QString(), scope).text;
            // An empty evaluated name leaves no picture.
            if (!file.isEmpty())
                image = readPicture(file);
        }
        addImage(image, rect, content.keepAspect);
    }

    void addImage(const QImage &image, const QRectF &rect, bool keepAspect)
    {
        // A null image adds no item at all, rather than an empty frame.
        if (!image.isNull())
            items().push_back(ImageItem{rect, image, keepAspect});
    }

    QImage readPicture(const QString &file) const
    {
        // Relative names resolve against the template's folder. Absolute names are used as they
        // are.
        const QString path = m_folder.absoluteFilePath(file);
        QImage image;
        if (!image.load(path))
            throw AppError(QStringLiteral("The picture \"%1\" cannot be read.").arg(QDir::toNativeSeparators(path)));
        return image;
    }

    void place(const LineObject &content, const ReportObject &, const QRectF &rect, bool rightToLeft, Scope)
    {
        // Right-to-left mirrors the line too: it runs from the top-right to the bottom-left.
        const QLineF line = rightToLeft ? QLineF(rect.topRight(), rect.bottomLeft()) : QLineF(rect.topLeft(), rect.bottomRight());
        items().push_back(LineItem{line, content.color, content.width});
    }

    void place(const RectObject &content, const ReportObject &, const QRectF &rect, bool, Scope)
    {
        items().push_back(RectItem{rect, content.color, content.fill, content.width});
    }

    void place(const BarcodeObject &content, const ReportObject &, const QRectF &rect, bool, Scope scope)
    {
        const QString data = evaluate(content.data, QString(), scope).text;
        items().push_back(MakeBarcode(content.kind, data, content.showText, rect, content.color));
    }

    // Master bands and groups.

    void writeMaster(const MasterPlan &plan)
    {
        DataSet &dataSet = *checkedDataSet(plan.master->dataSet, *plan.master);
        // Each group level gets its own totals hash.
        const int levels = int(plan.groupHeaders.size());
        m_groupTotals.assign(size_t(levels), {});
        const int rows = dataSet.recordCount();
        std::vector<QString> keys;
        for (int row = 0; row < rows; ++row) {
            const DataSet::RowScope current(dataSet, row);
            if (row == 0)
                keys = groupKeys(plan);
            // The first row opens every group level. Each later row opens only from
            // m_changedLevel, the outermost level whose key changed.
            const int openFrom = row == 0 ? 0 : m_changedLevel;
            for (int level = openFrom; level < levels; ++level) {
                // Opening a level resets its totals, so its header and footer see only that
                // group's rows.
                m_groupTotals[size_t(level)] = m_emptyTotals;
                writeBand(*plan.groupHeaders[size_t(level)], {&plan, level});
            }
            // Rows are counted before the master band is written, so the band's totals include the
            // current row. m_line is the 1-based row number.
            addRow(dataSet);
            m_line = row + 1;
            writeBand(*plan.master, {&plan, -1});

            // On the last row closeFrom stays 0, so every group footer is written.
            int closeFrom = 0;
            if (row + 1 < rows) {
                const DataSet::RowScope next(dataSet, row + 1);
                std::vector<QString> nextKeys = groupKeys(plan);
                // Example: with two levels, keys (A, x) followed by (A, y) give 1. The level 1
                // footer closes now, and the next row reopens only the level 1 header.
                closeFrom = firstDifference(keys, nextKeys);
                keys = std::move(nextKeys);
            }
            m_changedLevel = closeFrom;
            // Footers are written innermost first. A level without a footer is skipped.
            for (int level = levels - 1; level >= closeFrom; --level)
                if (const ReportBand *footer = plan.groupFooters[size_t(level)])
                    writeBand(*footer, {&plan, level});
        }
    }

    std::vector<QString> groupKeys(const MasterPlan &plan)
    {
        std::vector<QString> keys;
        for (const ReportBand *header : plan.groupHeaders)
            keys.push_back(evaluate(header->condition, QString(), {&plan, -1}).text);
        return keys;
    }

    static int firstDifference(const std::vector<QString> &a, const std::vector<QString> &b)
    {
        // Both vectors come from the same plan, so they have the same length. If they are equal
        // the result is their size, and no level closes.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return int(i);
        return int(a.size());
    }

    // Counts the current row of a master band's dataset in the totals of that dataset.
    void addRow(const DataSet &dataSet)
    {
        // Only totals over this dataset count the row. Each one is added to the report-wide totals
        // and to every group level's totals.
        for (const TotalSource &source : m_totalSources) {
            if (source.dataSet != &dataSet)
                continue;
            m_totals[source.key].add(source.field);
            for (auto &groupTotals : m_groupTotals)
                groupTotals[source.key].add(source.field);
        }
    }

    // Values.

    const Field &fieldOf(const TextPiece &piece) const
    {
        DataSet *dataSet = m_values.dataSet(piece.dataSet);
        if (!dataSet)
            throw AppError(QStringLiteral("The report was not given the dataset '%1'.").arg(piece.dataSet));
        return dataSet->fieldByName(piece.field);
    }

    const Total &totalOf(const TextPiece &piece, Scope scope) const
    {
        const QString key = TotalKey(piece);
        // find().value() relies on the key being present. addTotal put every key into
        // m_emptyTotals, and both m_totals and each opened group level's totals were copied from
        // it.
        if (scope.groupLevel >= 0)
            return m_groupTotals[size_t(scope.groupLevel)].find(key).value();
        return m_totals.find(key).value();
    }

    // The piece's value, or nothing for a page number, which waits for the whole report.
    std::optional<QVariant> valueOf(const TextPiece &piece, Scope scope, QString &text, const QString &format) const
    {
        switch (piece.kind) {
        case TextPieceKind::Literal: text = piece.text; return QVariant();
        case TextPieceKind::Variable: {
            const QVariant *value = m_values.variable(piece.text);
            if (!value)
                throw AppError(QStringLiteral("Unknown variable '%1'.").arg(piece.text));
            text = FormatReportValue(*value, format);
            return *value;
        }
        case TextPieceKind::Field: {
            const Field &field = fieldOf(piece);
            // Without a format, a field prints its own display text.
            text = format.isEmpty() ? field.displayText() : FormatReportValue(field.value(), format);
            return field.value();
        }
        case TextPieceKind::Sum: {
            const QVariant sum = totalOf(piece, scope).sum();
            text = FormatReportValue(sum, format);
            return sum;
        }
        case TextPieceKind::Count: {
            const QVariant count = qlonglong(totalOf(piece, scope).count());
            text = FormatReportValue(count, format);
            return count;
        }
        case TextPieceKind::LineNumber: text = QString::number(m_line); return QVariant(m_line);
        case TextPieceKind::Date:
            // By default the date prints as day/month/year in the C locale, whatever the system
            // locale is.
            text = format.isEmpty() ? QLocale::c().toString(m_now.date(), QStringLiteral("dd/MM/yyyy"))
                                    : FormatReportValue(m_now, format);
            return QVariant();
        case TextPieceKind::Time:
            text = format.isEmpty() ? QLocale::c().toString(m_now.time(), QStringLiteral("HH:mm:ss"))
                                    : FormatReportValue(m_now, format);
            return QVariant();
        case TextPieceKind::PageNumber:
        case TextPieceKind::TotalPages: return std::nullopt;
        }
        return QVariant();
    }

    // The pieces of a text of the design, cut once however many rows print it.
    const std::vector<TextPiece> &piecesOf(const QString &source) const
    {
        // The cache is keyed by the address of the design's string, which stays put because the
        // design is held by const reference for the whole layout. Equal texts in different objects
        // are parsed separately.
        auto found = m_pieces.find(&source);
        if (found == m_pieces.end())
            found = m_pieces.emplace(&source, ParseReportText(source)).first;
        return found->second;
    }

    // The value counts as a number only when the text is a single piece with a numeric value. A
    // SUM alone is a number, but a literal followed by a SUM is only text.
    Evaluated evaluate(const QString &source, const QString &format, Scope scope) const
    {
        const std::vector<TextPiece> &pieces = piecesOf(source);
        Evaluated result;
        for (const TextPiece &piece : pieces) {
            QString text;
            const std::optional<QVariant> value = valueOf(piece, scope, text, format);
            if (!value) {
                result.needsPageCount = true;
                result.resolved.push_back(piece);
                continue;
            }
            result.text += text;
            // Evaluated pieces are stored as literals, so filling in page numbers later does not
            // re-read rows that have already moved on.
            result.resolved.push_back({TextPieceKind::Literal, text, {}, {}});
            if (pieces.size() == 1 && IsNumber(*value))
                result.number = *value;
        }
        return result;
    }

    void resolvePageNumbers()
    {
        // Page numbers come from the stored page index. For page index 2 of 5, the pieces "Page ",
        // page number, " of ", total pages give "Page 3 of 5".
        const QString total = QString::number(m_report.pages.size());
        for (const DeferredText &deferred : m_deferred) {
            QString text;
            for (const TextPiece &piece : deferred.pieces) {
                if (piece.kind == TextPieceKind::PageNumber)
                    text += QString::number(deferred.page + 1);
                else if (piece.kind == TextPieceKind::TotalPages)
                    text += total;
                else
                    text += piece.text;
            }
            // The recorded index always points at the TextItem that place() pushed for this text.
            std::get<TextItem>(m_report.pages[deferred.page].items[deferred.item]).text = text;
        }
    }

    const ReportTemplate &m_design;
    const ReportValues &m_values;
    QDir m_folder;
    BandPlan m_plan;
    QDateTime m_now;

    PreparedReport m_report;
    double m_y = 0;
    double m_limit = 0;   // where the page footer begins
    double m_bodyTop = 0; // below the page header
    int m_line = 0;
    // This value carries over from the previous row, and the first row of each master ignores it.
    int m_changedLevel = 0; // the outermost group that the next row opens
    // This holds a zeroed Total for every key. It is the template that group levels are reset
    // from.
    QHash<QString, Total> m_emptyTotals;
    QHash<QString, Total> m_totals;
    std::vector<TotalSource> m_totalSources;
    std::vector<QHash<QString, Total>> m_groupTotals;
    std::vector<DeferredText> m_deferred;
    // The field is mutable, so the const evaluate path can still fill the cache.
    mutable std::unordered_map<const QString *, std::vector<TextPiece>> m_pieces;
};

} // namespace

PreparedReport LayOutReport(const ReportTemplate &design, const ReportValues &values, const QString &templateFolder)
{
    // Each call builds a new Layout, so no totals, pages or cached pieces carry over between
    // preparations.
    return Layout(design, values, templateFolder).run();
}

QString FormatReportValue(const QVariant &value, const QString &format)
{
    // An invalid value prints as empty text.
    if (!value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money money = value.value<Money>();
        // Money uses its own display text, or FormatFloat when a format is given.
        return format.isEmpty() ? MoneyDisplayText(money) : FormatFloat(format, money);
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return format.isEmpty() ? QString::number(value.toLongLong()) : FormatFloat(format, qint64(value.toLongLong()));
    case QMetaType::Double: return format.isEmpty() ? FloatToText(value.toDouble()) : FormatFloat(format, value.toDouble());
    case QMetaType::QDateTime:
        return format.isEmpty() ? value.toDateTime().toString(Qt::ISODate) : QLocale::c().toString(value.toDateTime(), format);
    case QMetaType::QDate:
        return format.isEmpty() ? value.toDate().toString(Qt::ISODate) : QLocale::c().toString(value.toDate(), format);
    // Booleans print as "True" or "False" and ignore the format.
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}
