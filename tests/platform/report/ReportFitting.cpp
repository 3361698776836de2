/*
 * Finds texts that the page painter would cut off, both in prepared pages and in a template's
 * fixed captions, so tests can report them by page or band. Qt font metrics measure widths and
 * heights on 1 x 1 images set to a print resolution of 1200 dots per inch and a screen resolution
 * of 96. Each measure takes the larger of the two, so a text passes only if it fits both printed
 * and on screen. TextIsCut compares these measures with a box less the painter's gaps, and
 * CutTexts and CutCaptions walk the items or band objects and describe each one it flags.
 */
#include "tests/platform/report/ReportFitting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr double MillimetresPerInch = 25.4;
// A resolution fine enough that the measure is the printed one, and the screen's.
constexpr double PrintDotsPerInch = 1200;
constexpr double ScreenDotsPerInch = 96;
// What the page painter keeps free on each side of a text.
constexpr double TextGapX = 0.5;
constexpr double TextGapY = 0.2;

QImage Device(double dotsPerInch)
{
    QImage image(1, 1, QImage::Format_RGB32);
    // Qt images take their resolution in dots per metre: 96 dpi gives 96 / 25.4 x 1000, about
    // 3779.5, rounded to 3780.
    const int dotsPerMetre = qRound(dotsPerInch / MillimetresPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QFont FontOf(const ReportFont &reportFont, QFont::HintingPreference hinting)
{
    QFont font(reportFont.family);
    font.setPointSizeF(reportFont.size);
    font.setBold(reportFont.bold);
    font.setItalic(reportFont.italic);
    font.setUnderline(reportFont.underline);
    font.setHintingPreference(hinting);
    return font;
}

double Millimetres(double dots, double dotsPerInch)
{
    return dots / dotsPerInch * MillimetresPerInch;
}

} // namespace

// Printed, and on a screen at about the preview's first zoom, where the glyphs' widths are
// rounded to whole pixels, hinted or not.
double ShownWidth(const ReportFont &font, const QString &text)
{
    static const QImage printer = Device(PrintDotsPerInch);
    static const QImage screen = Device(ScreenDotsPerInch);
    // The maximum starts with the printed width, measured unhinted as on a printer.
    double widest = Millimetres(QFontMetricsF(FontOf(font, QFont::PreferNoHinting), &printer).horizontalAdvance(text),
                                PrintDotsPerInch);
    // On screen both hinting choices are tried, since either may round the glyphs wider.
    for (const QFont::HintingPreference hinting : {QFont::PreferNoHinting, QFont::PreferFullHinting})
        widest = std::max(widest, Millimetres(QFontMetricsF(FontOf(font, hinting), &screen).horizontalAdvance(text),
                                              ScreenDotsPerInch));
    return widest;
}

namespace {

double LineHeight(const ReportFont &font)
{
    static const QImage printer = Device(PrintDotsPerInch);
    // The height of one line at print resolution decides whether a box has room for a second line.
    return Millimetres(QFontMetricsF(FontOf(font, QFont::PreferNoHinting), &printer).height(), PrintDotsPerInch);
}

QString Described(const QString &text, const QRectF &box)
{
    return QStringLiteral("\"%1\" in %2 x %3 mm").arg(text).arg(box.width(), 0, 'f', 1).arg(box.height(), 0, 'f', 1);
}

const char *BandName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return "report title";
    case BandKind::PageHeader:
        return "page header";
    case BandKind::GroupHeader:
        return "group header";
    case BandKind::MasterData:
        return "master data";
    case BandKind::GroupFooter:
        return "group footer";
    case BandKind::PageFooter:
        return "page footer";
    case BandKind::Summary:
        return "summary";
    }
    // Reached for a kind that the switch does not list.
    return "band";
}

} // namespace

// The height of the text broken into lines at the room's width as the page painter breaks them,
// printed and on a screen, whichever is higher.
double WrappedHeight(const ReportFont &font, const QString &text, double room)
{
    static const QImage printer = Device(PrintDotsPerInch);
    static const QImage screen = Device(ScreenDotsPerInch);
    double highest = 0;
    for (const auto &[device, dotsPerInch] :
         {std::pair{&printer, PrintDotsPerInch}, std::pair{&screen, ScreenDotsPerInch}}) {
        const QFontMetricsF metrics(FontOf(font, QFont::PreferNoHinting), device);
        // The room in millimetres becomes dots at the device's resolution; for example, 50 mm at
        // 96 dpi is about 189 dots.
        const double width = room / MillimetresPerInch * dotsPerInch;
        // A height of 1e9 gives the text all the room it needs downward, so the rectangle returned
        // holds its full wrapped height.
        const QRectF lines = metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text);
        highest = std::max(highest, Millimetres(lines.height(), dotsPerInch));
    }
    return highest;
}

bool TextIsCut(const QString &text, const ReportFont &font, const QRectF &box, bool wordWrap)
{
    // The painter's gaps come off both sides, so a 30 mm box leaves 29 mm.
    const double room = box.width() - 2 * TextGapX;
    // A wrapping box less than two line heights tall can show only one line, so it is judged as if
    // it did not wrap.
    const bool oneLine = !wordWrap || box.height() - 2 * TextGapY < 2 * LineHeight(font);
    // Lines that the box's bottom edge cuts.
    if (!oneLine && WrappedHeight(font, text, room) > box.height() - 2 * TextGapY)
        return true;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // A single line counts as cut as soon as it is wider than the room.
        if (oneLine && ShownWidth(font, line) > room)
            return true;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        // A word wider than the room counts as cut even when the text wraps, since no single line
        // of the box can hold it.
        for (const QString &word : line.split(blanks, Qt::SkipEmptyParts)) {
            if (ShownWidth(font, word) > room)
                return true;
        }
    }
    return false;
}

QStringList CutTexts(const PreparedReport &report)
{
    QStringList cut;
    for (std::size_t page = 0; page < report.pages.size(); ++page) {
        for (const PageItem &item : report.pages[page].items) {
            const auto *text = std::get_if<TextItem>(&item);
            if (text && TextIsCut(text->text, text->font, text->rect, text->wordWrap))
                cut << QStringLiteral("page %1: %2").arg(page + 1).arg(Described(text->text, text->rect));
        }
    }
    return cut;
}

QStringList CutCaptions(const ReportTemplate &design)
{
    QStringList cut;
    for (const ReportBand &band : design.bands) {
        for (const ReportObject &object : band.objects) {
            const auto *text = std::get_if<TextObject>(&object.content);
            // "[[" is a literal bracket; any other bracket holds a value.
            if (!text || QString(text->text).remove(QStringLiteral("[[")).contains(QLatin1Char('[')))
                continue;
            // Captions are checked against the object's bounds in the template, before any value
            // is filled in.
            if (TextIsCut(text->text, text->font, object.bounds, text->wordWrap))
                cut << QStringLiteral("%1: %2").arg(QLatin1String(BandName(band.kind)), Described(text->text, object.bounds));
        }
    }
    return cut;
}
