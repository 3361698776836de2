/*
 * Builds an OpenDocument text package from a prepared report, placing every page item as a shape
 * anchored to its page at absolute millimetre positions and embedding pictures and barcodes as PNG
 * files. OdtWriter::document writes the body first, collecting styles keyed by their property
 * strings and the picture bytes as it goes. It then writes content.xml with those styles ahead of
 * the body, adds styles.xml, meta.xml, the pictures and the manifest, and zips them. ExportOdt
 * hands the finished archive bytes to ExportFile and commits it.
 */
#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ZipWriter.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Resolution of the pictures a barcode is drawn into: about 23.62 dots per millimetre, so a
// barcode 40 mm wide becomes a picture 945 pixels wide.
constexpr double PictureDotsPerInch = 600;

// StartDocument declares these on the root of content.xml, styles.xml and meta.xml, so every
// prefix those parts use is bound. The manifest declares its own namespace.
const char *const Namespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
    {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
};

// Lengths are written in millimetres with two decimals, e.g. 3.5 becomes "3.50mm".
QString Mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

// Leaves the root element open for the caller: writeEndDocument closes it in styles() and meta(),
// while content() closes it by hand after splicing in the body.
void StartDocument(QXmlStreamWriter &xml, const char *root)
{
    xml.writeStartDocument();
    xml.writeStartElement(QLatin1String(root));
    for (const auto &ns : Namespaces)
        xml.writeAttribute(QLatin1String(ns[0]), QLatin1String(ns[1]));
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

// Text as OpenDocument keeps it: runs of blanks, tabs and line breaks as elements.
void WriteOdfText(QXmlStreamWriter &xml, const QString &text)
{
    // Ordinary characters collect in run, which is flushed as escaped text before each element is
    // written.
    QString run;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u' ') {
            qsizetype end = i;
            while (end < text.size() && text[end] == u' ')
                ++end;
            const qsizetype blanks = end - i;
            // A lone blank after the first character stays in the text. A leading blank, or a run
            // of two or more, becomes one text:s with the count, because OpenDocument collapses
            // consecutive whitespace. For example, "a  b" is written as "a", text:s with
            // text:c="2", then "b".
            if (blanks == 1 && i > 0) {
                run += c;
            } else {
                xml.writeCharacters(std::exchange(run, QString()));
                xml.writeEmptyElement(QStringLiteral("text:s"));
                xml.writeAttribute(QStringLiteral("text:c"), QString::number(blanks));
            }
            i = end;
            continue;
        }
        if (c == u'\n' || c == u'\t') {
            xml.writeCharacters(std::exchange(run, QString()));
            xml.writeEmptyElement(c == u'\n' ? QStringLiteral("text:line-break") : QStringLiteral("text:tab"));
        } else if (c != u'\r') {
            run += c;
        }
        ++i;
    }
    // Flushes whatever follows the last element.
    xml.writeCharacters(run);
}

// Its state (page number, z-index counter, pictures and styles) only grows and is never reset, so
// each writer serves one call to document().
class OdtWriter
{
public:
    // Holds a reference, so the report must outlive the writer; ExportOdt uses it as a temporary.
    explicit OdtWriter(const PreparedReport &report) : m_report(report) {}

    QByteArray document()
    {
        QByteArray body;
        {
            // No start document is written, so body is a bare fragment with no declaration or
            // root, ready to be spliced into content.xml.
            QXmlStreamWriter xml(&body);
            for (size_t page = 0; page < m_report.pages.size(); ++page) {
                // Set before the page's items are written, so that anchor() stamps each shape with
                // its 1-based page.
                m_page = int(page) + 1;
                for (const PageItem &item : m_report.pages[page].items)
                    std::visit([&](const auto &each) { write(xml, each); }, item);
            }
            // One paragraph per page, so that the document has the pages its shapes stand on.
            for (size_t page = 0; page < std::max<size_t>(1, m_report.pages.size()); ++page) {
                // std::max keeps at least one paragraph when there are no pages. Every paragraph
                // after the first uses PageBreak, which breaks before it, so N paragraphs span N
                // pages.
                xml.writeEmptyElement(QStringLiteral("text:p"));
                if (page > 0)
                    xml.writeAttribute(QStringLiteral("text:style-name"), QStringLiteral("PageBreak"));
            }
            xml.writeEndDocument(); // closes the last empty element
        }

        // The mimetype entry goes first, where OpenDocument packages expect it.
        ZipWriter zip;
        zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
        // Must come after the body is written, because only then are all styles in m_styleOrder.
        zip.add(QStringLiteral("content.xml"), content(body));
        zip.add(QStringLiteral("styles.xml"), styles());
        zip.add(QStringLiteral("meta.xml"), meta());
        // Entry names come from the same index-based pictureName that writePicture used for each
        // xlink:href.
        for (qsizetype i = 0; i < m_pictures.size(); ++i)
            zip.add(pictureName(i), m_pictures[i]);
        // Written after the pictures are known, because it lists each one.
        zip.add(QStringLiteral("META-INF/manifest.xml"), manifest());
        return zip.archive();
    }

private:
    // Shapes.

    void anchor(QXmlStreamWriter &xml, const QString &style)
    {
        // The counter runs across the whole document, so later items stack above earlier ones in
        // the order the painter draws them.
        xml.writeAttribute(QStringLiteral("draw:style-name"), style);
        xml.writeAttribute(QStringLiteral("draw:z-index"), QString::number(m_zIndex++));
        // Anchoring to a page number positions the shape by absolute coordinates on that page,
        // independent of the paragraphs.
        xml.writeAttribute(QStringLiteral("text:anchor-type"), QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("text:anchor-page-number"), QString::number(m_page));
    }

    // Coordinates are millimetres from the page corner; styles() gives the page zero margins, so
    // they land where the painter puts them.
    void bounds(QXmlStreamWriter &xml, const QRectF &rect)
    {
        xml.writeAttribute(QStringLiteral("svg:x"), Mm(rect.left()));
        xml.writeAttribute(QStringLiteral("svg:y"), Mm(rect.top()));
        xml.writeAttribute(QStringLiteral("svg:width"), Mm(rect.width()));
        xml.writeAttribute(QStringLiteral("svg:height"), Mm(rect.height()));
    }

    // The frame style carries background, vertical alignment, padding and borders, and the
    // paragraph style carries horizontal alignment, direction and font. The frame → text-box →
    // paragraph nesting is closed by the three end elements.
    void write(QXmlStreamWriter &xml, const TextItem &item)
    {
        xml.writeStartElement(QStringLiteral("draw:frame"));
        anchor(xml, textFrameStyle(item));
        bounds(xml, item.rect);
        xml.writeStartElement(QStringLiteral("draw:text-box"));
        xml.writeStartElement(QStringLiteral("text:p"));
        xml.writeAttribute(QStringLiteral("text:style-name"), paragraphStyle(item));
        WriteOdfText(xml, item.text);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }

    void write(QXmlStreamWriter &xml, const LineItem &item)
    {
        // A line uses its two endpoints instead of bounds, and an invalid fill colour, so it gets
        // fill none.
        xml.writeEmptyElement(QStringLiteral("draw:line"));
        anchor(xml, shapeStyle(item.color, item.width, QColor()));
        xml.writeAttribute(QStringLiteral("svg:x1"), Mm(item.line.x1()));
        xml.writeAttribute(QStringLiteral("svg:y1"), Mm(item.line.y1()));
        xml.writeAttribute(QStringLiteral("svg:x2"), Mm(item.line.x2()));
        xml.writeAttribute(QStringLiteral("svg:y2"), Mm(item.line.y2()));
    }

    void write(QXmlStreamWriter &xml, const RectItem &item)
    {
        xml.writeEmptyElement(QStringLiteral("draw:rect"));
        // A zero width passes an invalid stroke colour, so the rectangle gets no outline, matching
        // what the painter does.
        anchor(xml, shapeStyle(item.width > 0 ? item.color : QColor(), item.width, item.fill));
        bounds(xml, item.rect);
    }

    void write(QXmlStreamWriter &xml, const ImageItem &item)
    {
        QRectF rect = item.rect;
        if (item.keepAspect) {
            // Fits the picture inside the rectangle and centres it. For example, a 200×100 image
            // in a 50×50 mm rectangle becomes 50×25 mm, moved down 12.5 mm.
            const QSizeF fitted = QSizeF(item.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            rect = QRectF(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        writePicture(xml, rect, item.image);
    }

    void write(QXmlStreamWriter &xml, const BarcodeItem &item)
    {
        // The bars as a picture of their own, at a resolution where every bar keeps its width.
        const double dotsPerMillimetre = PictureDotsPerInch / 25.4;
        // The pixel size comes from the millimetre size times the resolution, with a minimum of 1
        // pixel on each side.
        QImage image(std::max(1, int(std::lround(item.rect.width() * dotsPerMillimetre))),
                     std::max(1, int(std::lround(item.rect.height() * dotsPerMillimetre))), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is created, because ItemPainter sizes fonts from the device's
        // logical DPI; the PNG also records this resolution.
        const int dotsPerMetre = int(std::lround(dotsPerMillimetre * 1000));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        // The transparent background leaves shapes below the barcode visible.
        image.fill(Qt::transparent);
        {
            // The painter must be destroyed before the image is encoded, so it lives in its own
            // scope.
            QPainter painter(&image);
            // Paints a one-item page. The origin is shifted by minus the item's top-left corner in
            // pixels, so the barcode's corner lands at pixel (0,0).
            PaintReportPage(painter, PreparedPage{item.rect.size(), {item}}, -item.rect.topLeft() * dotsPerMillimetre,
                            dotsPerMillimetre);
        }
        writePicture(xml, item.rect, image);
    }

    // Encodes the image as PNG into memory and appends it; its position in m_pictures decides its
    // file name.
    void writePicture(QXmlStreamWriter &xml, const QRectF &rect, const QImage &image)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        m_pictures.push_back(png);

        xml.writeStartElement(QStringLiteral("draw:frame"));
        // A style with no stroke and no fill, so only the picture shows.
        anchor(xml, shapeStyle(QColor(), 0, QColor()));
        bounds(xml, rect);
        xml.writeEmptyElement(QStringLiteral("draw:image"));
        // Refers to the picture just appended, the last one in the list.
        xml.writeAttribute(QStringLiteral("xlink:href"), pictureName(m_pictures.size() - 1));
        xml.writeAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
        xml.writeAttribute(QStringLiteral("xlink:show"), QStringLiteral("embed"));
        xml.writeAttribute(QStringLiteral("xlink:actuate"), QStringLiteral("onLoad"));
        xml.writeEndElement();
    }

    // Names are 1-based: index 0 gives Pictures/picture1.png.
    static QString pictureName(qsizetype index) { return QStringLiteral("Pictures/picture%1.png").arg(index + 1); }

    // Styles, each written once however many shapes use it.

    QString styleName(const QString &prefix, const QString &properties)
    {
        QString &name = m_styles[properties];
        if (name.isEmpty()) {
            name = prefix + QString::number(m_styles.size());
            m_styleOrder.push_back(properties);
        }
        return name;
    }

    // An invalid colour means none. Run-through in the foreground keeps shapes from pushing text
    // aside and lets them lie above it.
    QString shapeStyle(const QColor &stroke, double width, const QColor &fill)
    {
        QString properties = QStringLiteral("graphic|");
        properties += stroke.isValid() ? QStringLiteral("draw:stroke=solid|svg:stroke-color=%1|svg:stroke-width=%2|")
                                             .arg(stroke.name(), Mm(width))
                                       : QStringLiteral("draw:stroke=none|");
        properties += fill.isValid() ? QStringLiteral("draw:fill=solid|draw:fill-color=%1|").arg(fill.name())
                                     : QStringLiteral("draw:fill=none|");
        properties += QStringLiteral("style:wrap=run-through|style:run-through=foreground");
        return styleName(QStringLiteral("gr"), properties);
    }

    // Bottom is checked before middle, and top is the default. The padding matches TextGapX and
    // TextGapY in the painter. Every drawn side shares one border string, e.g. "0.30mm solid
    // #000000".
    QString textFrameStyle(const TextItem &item)
    {
        QString properties = QStringLiteral("graphic|draw:stroke=none|");
        properties += item.background.isValid() ? QStringLiteral("draw:fill=solid|draw:fill-color=%1|").arg(item.background.name())
                                                : QStringLiteral("draw:fill=none|");
        const Qt::Alignment vertical = item.alignment & Qt::AlignVertical_Mask;
        properties += QStringLiteral("draw:textarea-vertical-align=%1|")
                          .arg(vertical & Qt::AlignBottom     ? QStringLiteral("bottom")
                               : vertical & Qt::AlignVCenter ? QStringLiteral("middle")
                                                             : QStringLiteral("top"));
        properties += QStringLiteral("fo:padding-left=0.50mm|fo:padding-right=0.50mm|fo:padding-top=0.20mm|fo:padding-bottom=0.20mm|");
        const QString border = QStringLiteral("%1 solid %2").arg(Mm(item.frame.width), item.frame.color.name());
        const QString none = QStringLiteral("none");
        properties += QStringLiteral("fo:border-left=%1|fo:border-top=%2|fo:border-right=%3|fo:border-bottom=%4|")
                          .arg(item.frame.left ? border : none, item.frame.top ? border : none,
                               item.frame.right ? border : none, item.frame.bottom ? border : none);
        properties += QStringLiteral("style:wrap=run-through|style:run-through=foreground");
        return styleName(QStringLiteral("fr"), properties);
    }

    // Horizontal alignment is checked in the order right, centre, justify, defaulting to left.
    // Font properties follow a "text" marker, which writeStyle turns into text-properties.
    QString paragraphStyle(const TextItem &item)
    {
        const Qt::Alignment horizontal = item.alignment & Qt::AlignHorizontal_Mask;
        QString properties = QStringLiteral("paragraph|fo:text-align=%1|style:writing-mode=%2|")
                                 .arg(horizontal & Qt::AlignRight     ? QStringLiteral("right")
                                      : horizontal & Qt::AlignHCenter ? QStringLiteral("center")
                                      : horizontal & Qt::AlignJustify ? QStringLiteral("justify")
                                                                      : QStringLiteral("left"),
                                      item.rightToLeft ? QStringLiteral("rl-tb") : QStringLiteral("lr-tb"));
        QString family = item.font.family;
        // A '|' would split the key, and apostrophes would break the quoting. A family containing
        // blanks is quoted as a whole.
        family.remove(u'|').remove(u'\'');
        if (family.contains(u' '))
            family = u'\'' + family + u'\'';
        properties += QStringLiteral("text|fo:font-family=%1|style:font-family-complex=%1|fo:font-size=%2pt|style:font-size-complex=%2pt|fo:color=%3")
                          .arg(family, QString::number(item.font.size), item.color.name());
        // The optional parts start with '|' because the base string ends without one.
        if (item.font.bold)
            properties += QStringLiteral("|fo:font-weight=bold|style:font-weight-complex=bold");
        if (item.font.italic)
            properties += QStringLiteral("|fo:font-style=italic|style:font-style-complex=italic");
        if (item.font.underline)
            properties += QStringLiteral("|style:text-underline-style=solid");
        return styleName(QStringLiteral("P"), properties);
    }

    // Writes a style from its key: "family|name=value|...", where a "text|" part switches to
    // the text properties of a paragraph style.
    void writeStyle(QXmlStreamWriter &xml, const QString &key)
    {
        // The first part is the family and names the properties element. For example,
        // "graphic|draw:stroke=none" yields style:family="graphic" with draw:stroke on
        // style:graphic-properties.
        const QStringList parts = key.split(u'|');
        xml.writeStartElement(QStringLiteral("style:style"));
        xml.writeAttribute(QStringLiteral("style:name"), m_styles.value(key));
        xml.writeAttribute(QStringLiteral("style:family"), parts.front());
        xml.writeStartElement(QStringLiteral("style:%1-properties").arg(parts.front()));
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts[i] == QLatin1String("text")) {
                xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("style:text-properties"));
                continue;
            }
            const qsizetype equals = parts[i].indexOf(u'=');
            // Splits only at the first '=', so a value may contain '=' itself.
            xml.writeAttribute(parts[i].left(equals), parts[i].mid(equals + 1));
        }
        // Closes the properties element that is open at this point, then the style.
        xml.writeEndElement();
        xml.writeEndElement();
    }

    // The parts of the package.

    QByteArray content(const QByteArray &body)
    {
        QByteArray out;
        {
            // The writer is never given an end document, so the root element stays open for the
            // body appended below.
            QXmlStreamWriter xml(&out);
            StartDocument(xml, "office:document-content");
            xml.writeStartElement(QStringLiteral("office:automatic-styles"));
            // PageBreak is written here because the body's paragraphs refer to it.
            xml.writeStartElement(QStringLiteral("style:style"));
            xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("PageBreak"));
            xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
            xml.writeEmptyElement(QStringLiteral("style:paragraph-properties"));
            xml.writeAttribute(QStringLiteral("fo:break-before"), QStringLiteral("page"));
            xml.writeEndElement();
            for (const QString &key : m_styleOrder)
                writeStyle(xml, key);
            xml.writeEndElement();
        }
        // The body was written before its styles were known; it follows them here.
        return out + "<office:body><office:text>" + body + "</office:text></office:body></office:document-content>\n";
    }

    QByteArray styles() const
    {
        // Every page uses this single layout, taken from the first page, with 210×297 mm when
        // there are no pages.
        const QSizeF size = m_report.pages.empty() ? QSizeF(210, 297) : m_report.pages.front().size;
        QByteArray out;
        QXmlStreamWriter xml(&out);
        StartDocument(xml, "office:document-styles");
        xml.writeStartElement(QStringLiteral("office:automatic-styles"));
        xml.writeStartElement(QStringLiteral("style:page-layout"));
        xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Page"));
        xml.writeEmptyElement(QStringLiteral("style:page-layout-properties"));
        xml.writeAttribute(QStringLiteral("fo:page-width"), Mm(size.width()));
        xml.writeAttribute(QStringLiteral("fo:page-height"), Mm(size.height()));
        // Zero margins make the shapes' page coordinates equal to positions on the paper.
        for (const char *margin : {"fo:margin-left", "fo:margin-top", "fo:margin-right", "fo:margin-bottom"})
            xml.writeAttribute(QLatin1String(margin), QStringLiteral("0mm"));
        xml.writeAttribute(QStringLiteral("style:print-orientation"),
                           size.width() > size.height() ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        xml.writeAttribute(QStringLiteral("style:writing-mode"), m_report.rightToLeft ? QStringLiteral("rl-tb") : QStringLiteral("lr-tb"));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("office:master-styles"));
        xml.writeEmptyElement(QStringLiteral("style:master-page"));
        xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("Standard"));
        xml.writeAttribute(QStringLiteral("style:page-layout-name"), QStringLiteral("Page"));
        xml.writeEndElement();
        xml.writeEndDocument();
        return out;
    }

    QByteArray meta() const
    {
        QByteArray out;
        QXmlStreamWriter xml(&out);
        StartDocument(xml, "office:document-meta");
        xml.writeStartElement(QStringLiteral("office:meta"));
        xml.writeTextElement(QStringLiteral("meta:generator"), QStringLiteral("Dravenor"));
        // The title is written only when it is non-empty.
        if (!m_report.title.isEmpty())
            xml.writeTextElement(QStringLiteral("dc:title"), m_report.title);
        xml.writeEndElement();
        xml.writeEndDocument();
        return out;
    }

    QByteArray manifest() const
    {
        QByteArray out;
        QXmlStreamWriter xml(&out);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("manifest:manifest"));
        xml.writeAttribute(QStringLiteral("xmlns:manifest"), QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
        xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
        const auto entry = [&xml](const QString &path, const QString &type) {
            xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
            xml.writeAttribute(QStringLiteral("manifest:full-path"), path);
            xml.writeAttribute(QStringLiteral("manifest:media-type"), type);
        };
        // The root entry gives the package's type. The remaining entries must match the files
        // added to the zip in document().
        entry(QStringLiteral("/"), QStringLiteral("application/vnd.oasis.opendocument.text"));
        for (const char *part : {"content.xml", "styles.xml", "meta.xml"})
            entry(QLatin1String(part), QStringLiteral("text/xml"));
        for (qsizetype i = 0; i < m_pictures.size(); ++i)
            entry(pictureName(i), QStringLiteral("image/png"));
        xml.writeEndDocument();
        return out;
    }

    const PreparedReport &m_report;
    // 1-based number of the page whose items are being written.
    int m_page = 1;
    // Next draw:z-index, incremented by every anchored shape.
    int m_zIndex = 0;
    // PNG bytes in the order their frames were written; position i is stored as picture i+1.
    QList<QByteArray> m_pictures;
    QHash<QString, QString> m_styles; // properties key -> style name
    // Style keys in first-use order, so content.xml lists them deterministically.
    QStringList m_styleOrder;
};

} // namespace

void ExportOdt(const PreparedReport &report, const QString &fileName)
{
    // The whole archive is built in memory before the file is opened, then written and committed
    // through ExportFile.
    const QByteArray document = OdtWriter(report).document();
    ExportFile file(fileName);
    file.write(document);
    file.commit();
}
