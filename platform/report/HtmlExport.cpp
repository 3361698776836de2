/*
 * Writes a prepared report as a single HTML file. Each page becomes a positioned div holding an
 * SVG layer for lines, rectangles, images and barcodes. The SVG's viewBox makes one unit one
 * millimetre. Texts follow as absolutely positioned divs, so the browser lays out and wraps them.
 * ExportHtml visits each page's items into an HtmlPage, which gathers the two fragments, and
 * html() joins them. The whole document is written as UTF-8 through ExportFile. Images are
 * embedded as PNG data URLs, so the page needs no other files.
 */
#include "platform/report/ExportFile.h"
#include "platform/report/ReportExport.h"

#include <QBuffer>

namespace {

// All geometry is written as millimetres with two decimals, so 3.14159 becomes "3.14".
QString Mm(double value)
{
    return QString::number(value, 'f', 2);
}

// A font family as CSS takes it inside quotes.
QString CssFamily(const QString &family)
{
    // Keeps only letters, digits, space, hyphen and underscore, so no quote or semicolon from a
    // family name reaches the style text; "Foo's;Bar" becomes "FoosBar".
    QString safe;
    for (const QChar c : family)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            safe += c;
    return safe;
}

QString PngDataUrl(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // If saving fails, png stays empty and the URL carries no image data.
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

class HtmlPage
{
public:
    void add(const TextItem &item)
    {
        QString style = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                            .arg(Mm(item.rect.left()), Mm(item.rect.top()), Mm(item.rect.width()), Mm(item.rect.height()));
        style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                     .arg(CssFamily(item.font.family), QString::number(item.font.size), item.color.name());
        if (item.font.bold)
            style += QStringLiteral("font-weight:bold;");
        if (item.font.italic)
            style += QStringLiteral("font-style:italic;");
        if (item.font.underline)
            style += QStringLiteral("text-decoration:underline;");
        if (item.background.isValid())
            style += QStringLiteral("background:%1;").arg(item.background.name());
        // The order of the tests decides mixed flags: right wins over centre, centre over justify,
        // and anything else is left.
        const Qt::Alignment horizontal = item.alignment & Qt::AlignHorizontal_Mask;
        style += QStringLiteral("text-align:%1;").arg(horizontal & Qt::AlignRight     ? QStringLiteral("right")
                                                      : horizontal & Qt::AlignHCenter ? QStringLiteral("center")
                                                      : horizontal & Qt::AlignJustify ? QStringLiteral("justify")
                                                                                      : QStringLiteral("left"));
        const Qt::Alignment vertical = item.alignment & Qt::AlignVertical_Mask;
        // The .t class makes each text a flex column, so justify-content places the text at the
        // top, centre or bottom of its box.
        style += QStringLiteral("justify-content:%1;").arg(vertical & Qt::AlignBottom     ? QStringLiteral("flex-end")
                                                           : vertical & Qt::AlignVCenter ? QStringLiteral("center")
                                                                                         : QStringLiteral("flex-start"));
        // Replaces the class's pre-wrap, so line breaks and spaces are kept but lines never wrap.
        if (!item.wordWrap)
            style += QStringLiteral("white-space:pre;");
        // All framed sides share the frame's one width and colour.
        const QString border = QStringLiteral("%1mm solid %2").arg(Mm(item.frame.width), item.frame.color.name());
        if (item.frame.left)
            style += QStringLiteral("border-left:%1;").arg(border);
        if (item.frame.top)
            style += QStringLiteral("border-top:%1;").arg(border);
        if (item.frame.right)
            style += QStringLiteral("border-right:%1;").arg(border);
        if (item.frame.bottom)
            style += QStringLiteral("border-bottom:%1;").arg(border);
        m_texts += QStringLiteral("<div class=\"t\" dir=\"%1\" style=\"%2\">%3</div>\n")
                       .arg(item.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"), style, Escaped(item.text));
    }

    void add(const LineItem &item)
    {
        m_drawing += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>\n")
                         .arg(Mm(item.line.x1()), Mm(item.line.y1()), Mm(item.line.x2()), Mm(item.line.y2()),
                              item.color.name(), Mm(item.width));
    }

    void add(const RectItem &item)
    {
        // An invalid fill draws no fill, and a zero width draws no outline.
        m_drawing += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>\n")
                         .arg(Mm(item.rect.left()), Mm(item.rect.top()), Mm(item.rect.width()), Mm(item.rect.height()),
                              item.fill.isValid() ? item.fill.name() : QStringLiteral("none"),
                              item.width > 0 ? item.color.name() : QStringLiteral("none"), Mm(item.width));
    }

    void add(const ImageItem &item)
    {
        // With keepAspect, the image is fitted whole and centred in its rectangle; otherwise it is
        // stretched to fill it.
        m_drawing += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" preserveAspectRatio=\"%5\" href=\"%6\"/>\n")
                         .arg(Mm(item.rect.left()), Mm(item.rect.top()), Mm(item.rect.width()), Mm(item.rect.height()),
                              item.keepAspect ? QStringLiteral("xMidYMid meet") : QStringLiteral("none"), PngDataUrl(item.image));
    }

    void add(const BarcodeItem &item)
    {
        // Every bar goes into one path with one fill. A bar at (1, 2) sized 0.5 by 10 becomes
        // "M1.00 2.00h0.50v10.00h-0.50z".
        QString path;
        for (const QRectF &bar : item.bars)
            path += QStringLiteral("M%1 %2h%3v%4h-%3z").arg(Mm(bar.left()), Mm(bar.top()), Mm(bar.width()), Mm(bar.height()));
        m_drawing += QStringLiteral("<path fill=\"%1\" d=\"%2\"/>\n").arg(item.color.name(), path);
        for (const BarcodeText &text : item.texts) {
            // The anchor point comes from the barcode's layout; the alignment only chooses which
            // end of the text sits on it.
            const QString anchor = text.alignment & Qt::AlignLeft    ? QStringLiteral("start")
                                   : text.alignment & Qt::AlignRight ? QStringLiteral("end")
                                                                     : QStringLiteral("middle");
            m_drawing += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" font-family=\"DejaVu Sans\" text-anchor=\"%4\" fill=\"%5\">%6</text>\n")
                             .arg(Mm(text.anchor.x()), Mm(text.anchor.y()), Mm(text.size), anchor, item.color.name(),
                                  Escaped(text.text));
        }
    }

    QString html(const PreparedPage &page) const
    {
        // The viewBox uses the same numbers as the page's size in millimetres, so the SVG items'
        // coordinates are millimetres too.
        const QString width = Mm(page.size.width());
        const QString height = Mm(page.size.height());
        return QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n"
                              "<svg width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %1 %2\" xmlns=\"http://www.w3.org/2000/svg\">\n%3</svg>\n"
                              "%4</div>\n")
            .arg(width, height, m_drawing, m_texts);
    }

private:
    QString m_drawing; // SVG in millimetres
    QString m_texts;
};

} // namespace

void ExportHtml(const PreparedReport &report, const QString &fileName)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html dir=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n<title>%2</title>\n")
                       .arg(report.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"), Escaped(report.title));
    // Pages are positioned relatively so that their SVG and text divs place themselves absolutely
    // within them. Overflow is hidden, so content outside a page or a text box is clipped.
    html += QStringLiteral(
        "<style>\n"
        "body{background:#808080;margin:0;padding:4mm}\n"
        ".page{position:relative;background:#fff;margin:0 auto 4mm;overflow:hidden}\n"
        ".page svg{position:absolute;left:0;top:0}\n"
        ".t{position:absolute;box-sizing:border-box;padding:0.2mm 0.5mm;overflow:hidden;display:flex;flex-direction:column;"
        "white-space:pre-wrap;overflow-wrap:anywhere;line-height:1.15}\n"
        "</style>\n</head>\n<body>\n");
    for (const PreparedPage &page : report.pages) {
        HtmlPage out;
        for (const PageItem &item : page.items)
            std::visit([&out](const auto &each) { out.add(each); }, item);
        // The text divs come after the SVG, so they are painted above the drawing.
        html += out.html(page);
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The file is opened only once the whole text is built.
    ExportFile file(fileName);
    file.write(html.toUtf8());
    file.commit();
}
