/*
 * Converts report templates between XML and ReportTemplate. Reader walks the element tree
 * depth-first, with one method per element kind. Each method takes its attributes through
 * Attributes, which records every name asked for so that finish rejects any other. Every error,
 * including those of the XML stream and of text parsing, becomes an AppError prefixed with the
 * current line and column; after the whole document is read, PlanBands checks that the bands fit
 * together. Writer emits the same elements, writes the page as explicit width and height, and
 * leaves out most attributes that equal the values the reader falls back to.
 */
#include "platform/report/TemplateXml.h"

#include "platform/core/Errors.h"
#include "platform/report/ReportText.h"

#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Lengths in millimetres and font sizes in points stay below this, well beyond any paper.
constexpr double LargestNumber = 10000;

// Standard paper in millimetres, portrait.
struct PaperSize {
    const char *name;
    double width;
    double height;
};
// Names are matched ignoring case. A size gives both dimensions, which width, height and
// orientation can still change.
const PaperSize PaperSizes[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"A6", 105, 148}, {"Letter", 215.9, 279.4}};

// Reader looks entries up by name, but Writer indexes the table by the enum's integer value, so
// the entries must stay in the enum's order, starting at 0.
const struct {
    TextAlign align;
    const char *name;
} AlignNames[] = {{TextAlign::Auto, "auto"},     {TextAlign::Left, "left"},       {TextAlign::Right, "right"},
                 {TextAlign::Center, "center"}, {TextAlign::Justify, "justify"}};

const struct {
    TextVAlign align;
    const char *name;
} VAlignNames[] = {{TextVAlign::Top, "top"}, {TextVAlign::Center, "center"}, {TextVAlign::Bottom, "bottom"}};

class Reader
{
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    ReportTemplate read()
    {
        ReportTemplate design;
        // The first start element must be <report>; whitespace and comments before it are skipped
        // by nextElement.
        if (!nextElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("The template does not begin with a <report> element."));
        readReport(design);
        // After </report> only whitespace, comments and the like may remain, so a second top-level
        // element fails.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                fail(QStringLiteral("Nothing may follow the <report> element."));
        }
        // Errors the stream itself found, such as malformed XML, are reported with the stream's
        // own message.
        checkStream();
        try {
            // PlanBands throws for a band arrangement it cannot lay out. Its message is rethrown
            // through fail, so the position given is where reading stopped.
            PlanBands(design);
        } catch (const AppError &error) {
            fail(error.message());
        }
        return design;
    }

private:
    // The attributes of the current element; each is read once, and any left unread is an error.
    class Attributes
    {
    public:
        // The attributes are copied at the start tag, so they stay valid while children are read.
        explicit Attributes(Reader &reader) : m_reader(reader), m_attributes(reader.m_xml.attributes()) {}

        bool has(const char *name) const { return m_attributes.hasAttribute(QLatin1String(name)); }

        QString text(const char *name, const QString &fallback = QString())
        {
            // Asking marks the name as read even when it is absent, so finish accepts every
            // attribute this element knows.
            m_read.insert(QLatin1String(name));
            return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
        }

        double number(const char *name, double fallback, bool allowNegative = false)
        {
            // An absent attribute gives the fallback unchecked. A present one must parse fully as
            // a finite number within LargestNumber, and may be negative only where allowNegative
            // says so; an empty value fails because it does not parse.
            if (!has(name))
                return fallback;
            const QString value = text(name);
            bool ok = false;
            const double result = value.toDouble(&ok);
            if (!ok || !std::isfinite(result) || (!allowNegative && result < 0) || std::fabs(result) > LargestNumber)
                m_reader.fail(QStringLiteral("\"%1\" is not a valid %2.").arg(value, QLatin1String(name)));
            return result;
        }

        bool flag(const char *name, bool fallback)
        {
            if (!has(name))
                return fallback;
            const QString value = text(name);
            // Only the exact lower-case words are accepted, so "True" or "1" fails.
            if (value == QLatin1String("true"))
                return true;
            if (value == QLatin1String("false"))
                return false;
            m_reader.fail(QStringLiteral("%1 must be \"true\" or \"false\", not \"%2\".").arg(QLatin1String(name), value));
        }

        QColor color(const char *name, const QColor &fallback)
        {
            if (!has(name))
                return fallback;
            const QString value = text(name);
            // QColor accepts the usual forms, such as "#rrggbb", "#aarrggbb" and SVG colour names.
            QColor result(value);
            if (!result.isValid())
                m_reader.fail(QStringLiteral("\"%1\" is not a colour.").arg(value));
            return result;
        }

        template <typename Table, typename Value>
        Value choice(const char *name, const Table &table, Value fallback)
        {
            if (!has(name))
                return fallback;
            const QString value = text(name);
            for (const auto &entry : table)
                if (value == QLatin1String(entry.name))
                    return Value(entry.align);
            m_reader.fail(QStringLiteral("\"%1\" is not a valid %2.").arg(value, QLatin1String(name)));
        }

        void finish() const
        {
            // Any attribute that no method asked for fails. Example: <page size="A4"
            // colour="red"/> stops with Unknown attribute "colour". This is also how an attribute
            // meant for another kind, such as dataset on a page header band, is rejected.
            for (const QXmlStreamAttribute &attribute : m_attributes)
                if (!m_read.contains(attribute.name().toString()))
                    m_reader.fail(QStringLiteral("Unknown attribute \"%1\".").arg(attribute.name()));
        }

    private:
        Reader &m_reader;
        QXmlStreamAttributes m_attributes;
        QSet<QString> m_read;
    };

    [[noreturn]] void fail(const QString &what) const
    {
        // Every failure goes through here, so each error names where in the template the reader
        // stood.
        throw AppError(QStringLiteral("Line %1, column %2: %3").arg(m_xml.lineNumber()).arg(m_xml.columnNumber()).arg(what));
    }

    void checkStream() const
    {
        if (m_xml.hasError())
            fail(m_xml.errorString());
    }

    // Moves to the next start element of the current level; false at the end of the level.
    bool nextElement()
    {
        // Nested elements are read to their ends by their own methods before this is called again.
        // The next StartElement is therefore a child of the current element, and an EndElement is
        // the current element's own end.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement: return true;
            case QXmlStreamReader::EndElement: return false;
            // A document type declaration is refused outright. fail never returns, so there is no
            // fall-through.
            case QXmlStreamReader::DTD: fail(QStringLiteral("A template may not declare a document type."));
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("Unexpected text \"%1\".").arg(m_xml.text().trimmed()));
                break;
            // Comments, processing instructions and the like are skipped.
            default: break;
            }
        }
        // Running out of input inside an element is an error: the stream's own error is reported
        // if it has one, otherwise the message below.
        checkStream();
        fail(QStringLiteral("The template ends too early."));
    }

    void noChildren()
    {
        // This reads up to the element's end tag, and any child element fails.
        if (nextElement())
            fail(QStringLiteral("Unexpected element <%1>.").arg(m_xml.name()));
    }

    ReportFont readFont(Attributes &attributes, const ReportFont &fallback)
    {
        // Each font attribute falls back on its own: a text with only bold="true" keeps the family
        // and size of the fallback font.
        ReportFont font;
        font.family = attributes.text("font-family", fallback.family);
        font.size = attributes.number("font-size", fallback.size);
        font.bold = attributes.flag("bold", fallback.bold);
        font.italic = attributes.flag("italic", fallback.italic);
        font.underline = attributes.flag("underline", fallback.underline);
        // number accepts 0, so a size of 0 is stopped here.
        if (font.family.isEmpty() || font.size <= 0)
            fail(QStringLiteral("A font needs a family and a size above 0."));
        return font;
    }

    void readReport(ReportTemplate &design)
    {
        Attributes attributes(*this);
        design.title = attributes.text("title");
        design.rightToLeft = attributes.flag("rtl", false);
        // The report font is read from the <report> tag itself, before any band, so text objects
        // can fall back to it.
        design.font = readFont(attributes, ReportFont());
        attributes.finish();
        // Children may come in any order and may repeat. Each <page> starts from the page values
        // read so far, and variables and bands keep their document order.
        while (nextElement()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("page"))
                readPage(design.page);
            else if (name == QLatin1String("variable"))
                design.variables.push_back(readVariable());
            else if (const auto kind = BandKindFromName(name.toString()))
                design.bands.push_back(readBand(*kind, design));
            else
                fail(QStringLiteral("Unknown element <%1>.").arg(name));
        }
    }

    void readPage(PageSettings &page)
    {
        Attributes attributes(*this);
        // A named size sets both dimensions first, width and height then override them, and
        // orientation swaps last. Example: size="A4" with orientation="landscape" gives 297 by
        // 210, while width="100" height="50" with landscape gives 50 by 100.
        if (attributes.has("size")) {
            const QString size = attributes.text("size");
            const PaperSize *paper = nullptr;
            for (const PaperSize &candidate : PaperSizes)
                if (size.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
                    paper = &candidate;
            if (!paper)
                fail(QStringLiteral("Unknown paper size \"%1\".").arg(size));
            page.width = paper->width;
            page.height = paper->height;
        }
        page.width = attributes.number("width", page.width);
        page.height = attributes.number("height", page.height);
        const QString orientation = attributes.text("orientation", QStringLiteral("portrait"));
        if (orientation == QLatin1String("landscape"))
            std::swap(page.width, page.height);
        else if (orientation != QLatin1String("portrait"))
            fail(QStringLiteral("The orientation is \"portrait\" or \"landscape\", not \"%1\".").arg(orientation));
        // Margins not given keep their current values, whether defaults or values from an earlier
        // <page>.
        page.leftMargin = attributes.number("left", page.leftMargin);
        page.topMargin = attributes.number("top", page.topMargin);
        page.rightMargin = attributes.number("right", page.rightMargin);
        page.bottomMargin = attributes.number("bottom", page.bottomMargin);
        attributes.finish();
        noChildren();
    }

    VariableDefinition readVariable()
    {
        Attributes attributes(*this);
        // Both name and value are read before finish, so neither counts as unknown, and an absent
        // value is an empty string.
        VariableDefinition variable{attributes.text("name"), attributes.text("value")};
        attributes.finish();
        if (variable.name.isEmpty())
            fail(QStringLiteral("A variable needs a name."));
        noChildren();
        return variable;
    }

    ReportBand readBand(BandKind kind, const ReportTemplate &design)
    {
        ReportBand band;
        band.kind = kind;
        Attributes attributes(*this);
        band.name = attributes.text("name");
        // A band without a height gets 0.
        band.height = attributes.number("height", 0);
        // dataset is read only on a master data band and condition only on a group header; on any
        // other band, finish reports them as unknown.
        if (kind == BandKind::MasterData)
            band.dataSet = attributes.text("dataset");
        if (kind == BandKind::GroupHeader) {
            band.condition = attributes.text("condition");
            if (band.condition.isEmpty())
                fail(QStringLiteral("A group header needs a condition."));
            // The condition is report text and must parse, so a broken one fails here with its
            // position.
            checkText(band.condition);
        }
        // rtl is read only when present; without it, band.rightToLeft stays unset.
        if (attributes.has("rtl"))
            band.rightToLeft = attributes.flag("rtl", false);
        attributes.finish();
        // Every child element of a band is read as an object.
        while (nextElement())
            band.objects.push_back(readObject(design));
        return band;
    }

    void checkText(const QString &text) const
    {
        try {
            ParseReportText(text);
        } catch (const AppError &error) {
            fail(error.message());
        }
    }

    ReportObject readObject(const ReportTemplate &design)
    {
        // The element name is taken now, while the reader still stands on the start tag.
        const QString element = m_xml.name().toString();
        ReportObject object;
        Attributes attributes(*this);
        object.name = attributes.text("name");
        // Only left and top may be negative, so an object may start above or beside its band's
        // origin. Width and height may be 0.
        object.bounds = QRectF(attributes.number("left", 0, true), attributes.number("top", 0, true),
                               attributes.number("width", 0), attributes.number("height", 0));
        if (element == QLatin1String("text")) {
            TextObject text;
            // A text's font falls back to the report font, not the built-in one.
            text.font = readFont(attributes, design.font);
            text.color = attributes.color("color", text.color);
            text.background = attributes.color("background", QColor());
            text.align = attributes.choice("align", AlignNames, text.align);
            text.valign = attributes.choice("valign", VAlignNames, text.valign);
            text.wordWrap = attributes.flag("wrap", text.wordWrap);
            text.frame = readFrame(attributes);
            text.format = attributes.text("format");
            // Attributes are checked before the content is read, so an unknown attribute is
            // reported at the start tag.
            attributes.finish();
            // This reads the text and consumes the end tag, so no noChildren follows. A child
            // element becomes a stream error, which checkStream reports.
            text.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkStream();
            checkText(text.text);
            object.content = std::move(text);
            return object;
        }
        if (element == QLatin1String("picture")) {
            PictureObject picture;
            picture.file = attributes.text("file");
            picture.source = attributes.text("source");
            picture.keepAspect = attributes.flag("keep-aspect", picture.keepAspect);
            // Exactly one of the two is needed: both empty and both set fail alike.
            if (picture.file.isEmpty() == picture.source.isEmpty())
                fail(QStringLiteral("A picture needs either a file or a source."));
            checkText(picture.source);
            object.content = std::move(picture);
        } else if (element == QLatin1String("line")) {
            LineObject line;
            line.color = attributes.color("color", line.color);
            line.width = attributes.number("line-width", line.width);
            object.content = line;
        } else if (element == QLatin1String("rect")) {
            RectObject rect;
            rect.color = attributes.color("color", rect.color);
            rect.fill = attributes.color("fill", QColor());
            rect.width = attributes.number("line-width", rect.width);
            object.content = rect;
        } else if (element == QLatin1String("barcode")) {
            BarcodeObject barcode;
            // A missing type falls back to the name of the default kind, which maps back through
            // BarcodeKindFromName.
            const QString type = attributes.text("type", QString::fromLatin1(BarcodeKindName(barcode.kind)));
            const auto kind = BarcodeKindFromName(type);
            if (!kind)
                fail(QStringLiteral("Unknown barcode type \"%1\".").arg(type));
            barcode.kind = *kind;
            barcode.data = attributes.text("data");
            barcode.showText = attributes.flag("show-text", barcode.showText);
            barcode.color = attributes.color("color", barcode.color);
            checkText(barcode.data);
            object.content = std::move(barcode);
        } else {
            fail(QStringLiteral("Unknown element <%1>.").arg(element));
        }
        // For every object other than text, the attributes are checked after all have been read,
        // and the element must be empty.
        attributes.finish();
        noChildren();
        return object;
    }

    FrameLines readFrame(Attributes &attributes)
    {
        FrameLines frame;
        const QString sides = attributes.text("frame");
        // Sides are separated by spaces and may come in any order; repeats are harmless, and "all"
        // sets all four. An absent or empty attribute leaves the frame's sides as FrameLines
        // starts them.
        for (const QString &side : sides.split(u' ', Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all"))
                frame.left = frame.top = frame.right = frame.bottom = true;
            else if (side == QLatin1String("left"))
                frame.left = true;
            else if (side == QLatin1String("top"))
                frame.top = true;
            else if (side == QLatin1String("right"))
                frame.right = true;
            else if (side == QLatin1String("bottom"))
                frame.bottom = true;
            else
                fail(QStringLiteral("Unknown frame side \"%1\".").arg(side));
        }
        frame.width = attributes.number("frame-width", frame.width);
        frame.color = attributes.color("frame-color", frame.color);
        return frame;
    }

    QXmlStreamReader m_xml;
};

class Writer
{
public:
    // QXmlStreamWriter writes into the caller's array, and auto formatting indents nested
    // elements.
    explicit Writer(QByteArray &output) : m_xml(&output) { m_xml.setAutoFormatting(true); }

    void write(const ReportTemplate &design)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("report"));
        if (!design.title.isEmpty())
            m_xml.writeAttribute(QStringLiteral("title"), design.title);
        if (design.rightToLeft)
            m_xml.writeAttribute(QStringLiteral("rtl"), QStringLiteral("true"));
        // The report font is written against the built-in ReportFont, which is what the reader
        // falls back to for <report>.
        writeFont(design.font, ReportFont());

        const PageSettings &page = design.page;
        // Width and height are always written in full, with no size or orientation, so a landscape
        // or named page reads back with the same dimensions.
        m_xml.writeEmptyElement(QStringLiteral("page"));
        number("width", page.width);
        number("height", page.height);
        number("left", page.leftMargin);
        number("top", page.topMargin);
        number("right", page.rightMargin);
        number("bottom", page.bottomMargin);

        // Both attributes are written even when empty.
        for (const VariableDefinition &variable : design.variables) {
            m_xml.writeEmptyElement(QStringLiteral("variable"));
            m_xml.writeAttribute(QStringLiteral("name"), variable.name);
            m_xml.writeAttribute(QStringLiteral("value"), variable.value);
        }
        for (const ReportBand &band : design.bands)
            writeBand(band, design);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void number(const char *name, double value)
    {
        // FloatingPointShortest gives the shortest digits that read back as the same double: 215.9
        // for 215.9, and "10" for 10.
        m_xml.writeAttribute(QLatin1String(name), QString::number(value, 'g', QLocale::FloatingPointShortest));
    }

    void text(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            m_xml.writeAttribute(QLatin1String(name), value);
    }

    void flag(const char *name, bool value) { m_xml.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false")); }

    void color(const char *name, const QColor &value, const QColor &fallback)
    {
        if (value != fallback)
            m_xml.writeAttribute(QLatin1String(name), value.name(value.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb));
    }

    void writeFont(const ReportFont &font, const ReportFont &fallback)
    {
        // Only attributes that differ from the fallback are written. For a text object the
        // fallback is the report font, which readFont also falls back to when the text is read.
        if (font.family != fallback.family)
            text("font-family", font.family);
        if (font.size != fallback.size)
            number("font-size", font.size);
        if (font.bold != fallback.bold)
            flag("bold", font.bold);
        if (font.italic != fallback.italic)
            flag("italic", font.italic);
        if (font.underline != fallback.underline)
            flag("underline", font.underline);
    }

    void writeBand(const ReportBand &band, const ReportTemplate &design)
    {
        m_xml.writeStartElement(QLatin1String(BandKindName(band.kind)));
        text("name", band.name);
        // Height is always written, even when it is 0.
        number("height", band.height);
        text("dataset", band.dataSet);
        text("condition", band.condition);
        // rtl is written only when the band has its own direction, true or false. An unset
        // direction leaves the attribute out, and the reader then leaves it unset.
        if (band.rightToLeft)
            flag("rtl", *band.rightToLeft);
        for (const ReportObject &object : band.objects)
            std::visit([&](const auto &content) { writeObject(object, content, design); }, object.content);
        m_xml.writeEndElement();
    }

    void writeBounds(const char *element, const ReportObject &object)
    {
        // The element is left open for the caller's own attributes, and each writeObject closes
        // it.
        m_xml.writeStartElement(QLatin1String(element));
        text("name", object.name);
        number("left", object.bounds.left());
        number("top", object.bounds.top());
        number("width", object.bounds.width());
        number("height", object.bounds.height());
    }

    void writeObject(const ReportObject &object, const TextObject &content, const ReportTemplate &design)
    {
        const TextObject defaults;
        writeBounds("text", object);
        writeFont(content.font, design.font);
        color("color", content.color, defaults.color);
        color("background", content.background, defaults.background);
        if (content.align != defaults.align)
            m_xml.writeAttribute(QStringLiteral("align"), QLatin1String(AlignNames[int(content.align)].name));
        if (content.valign != defaults.valign)
            m_xml.writeAttribute(QStringLiteral("valign"), QLatin1String(VAlignNames[int(content.valign)].name));
        // Only a wrap that is off is written; otherwise the reader's default applies.
        if (!content.wordWrap)
            flag("wrap", false);
        writeFrame(content.frame);
        text("format", content.format);
        // The text goes in as character data after all the attributes, which QXmlStreamWriter
        // requires, and the writer escapes markup characters.
        m_xml.writeCharacters(content.text);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject &object, const PictureObject &content, const ReportTemplate &)
    {
        writeBounds("picture", object);
        text("file", content.file);
        text("source", content.source);
        if (!content.keepAspect)
            flag("keep-aspect", false);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject &object, const LineObject &content, const ReportTemplate &)
    {
        const LineObject defaults;
        writeBounds("line", object);
        color("color", content.color, defaults.color);
        if (content.width != defaults.width)
            number("line-width", content.width);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject &object, const RectObject &content, const ReportTemplate &)
    {
        const RectObject defaults;
        writeBounds("rect", object);
        color("color", content.color, defaults.color);
        color("fill", content.fill, defaults.fill);
        if (content.width != defaults.width)
            number("line-width", content.width);
        m_xml.writeEndElement();
    }

    void writeObject(const ReportObject &object, const BarcodeObject &content, const ReportTemplate &)
    {
        const BarcodeObject defaults;
        writeBounds("barcode", object);
        // Type and data are always written, even when the type is the default.
        m_xml.writeAttribute(QStringLiteral("type"), QLatin1String(BarcodeKindName(content.kind)));
        m_xml.writeAttribute(QStringLiteral("data"), content.data);
        if (!content.showText)
            flag("show-text", false);
        color("color", content.color, defaults.color);
        m_xml.writeEndElement();
    }

    void writeFrame(const FrameLines &frame)
    {
        const FrameLines defaults;
        QStringList sides;
        // All four sides collapse to "all". No sides give an empty string, which text() leaves
        // out.
        if (frame.left && frame.top && frame.right && frame.bottom) {
            sides << QStringLiteral("all");
        } else {
            if (frame.left)
                sides << QStringLiteral("left");
            if (frame.top)
                sides << QStringLiteral("top");
            if (frame.right)
                sides << QStringLiteral("right");
            if (frame.bottom)
                sides << QStringLiteral("bottom");
        }
        text("frame", sides.join(u' '));
        if (frame.width != defaults.width)
            number("frame-width", frame.width);
        color("frame-color", frame.color, defaults.color);
    }

    QXmlStreamWriter m_xml;
};

} // namespace

ReportTemplate ReadReportTemplate(const QByteArray &xml)
{
    // Throws AppError, with line and column, for anything it cannot read.
    return Reader(xml).read();
}

QByteArray WriteReportTemplate(const ReportTemplate &design)
{
    QByteArray output;
    // The writer is destroyed at the end of this statement, before output is returned.
    Writer(output).write(design);
    return output;
}
