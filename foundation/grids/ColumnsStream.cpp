// The columns of a grid written and read back as the forms describe them: for each column its
// stored properties in the forms' order, as [name, value] pairs, with nested properties under
// dotted names ("Title.Caption_a", "BiDiField.Font_e.Name"). Only properties that differ from
// their defaults are written, except those the forms always store.
#include "foundation/grids/CustomDBGrid.h"
#include "foundation/grids/DBGridColumns.h"
#include "platform/core/Errors.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Positions equal the enum values: writeColumn indexes these arrays by value and enumIndex turns a
// name back into its position, e.g. "taCenter" into 2.
constexpr const char *AlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr const char *ButtonStyleNames[] = {"cbsAuto", "cbsEllipsis", "cbsNone"};
constexpr const char *KeyboardNames[] = {"kxSystem", "kxArabic", "kxEnglish", "kxBiDiMode"};

// The names under which each kind of grid stores its column properties.
struct StreamNames
{
    QString title;     // "Title."
    QString captionA;  // "Caption_a" or "_Caption_a"
    QString captionE;
    QString fontA;
    QString fontE;
    QString biDiField; // "BiDiField." or "_BiDiField."
    QString readOnly;
};

// Tx11 grids prefix the captions, the fonts and the BiDiField part with an underscore and spell
// "Readonly". Every other kind uses the plain names. The title prefix is the same for both.
StreamNames namesOf(GridKind kind)
{
    if (kind == GridKind::Tx11)
        return {"Title.", "_Caption_a", "_Caption_e", "_Font_a", "_Font_e", "_BiDiField.", "Readonly"};
    return {"Title.", "Caption_a", "Caption_e", "Font_a", "Font_e", "BiDiField.", "ReadOnly"};
}

// Every read check ends here, throwing an AppError that names the whole dotted property.
[[noreturn]] void badValue(const QString &name)
{
    throw AppError(QStringLiteral("Invalid value of the column property '%1'").arg(name));
}

// Matches the value's text exactly; a non-string value or an unknown name throws through badValue.
template <size_t N>
int enumIndex(const char *const (&names)[N], const QJsonValue &value, const QString &name)
{
    for (size_t i = 0; i < N; ++i) {
        if (value.toString() == QLatin1String(names[i]))
            return int(i);
    }
    badValue(name);
}

// Font heights in pixels at 96 dots per inch, negative as the forms store them.
int heightOfPointSize(double points)
{
    // Rounds to whole pixels: 8 points give 8 × 96 / 72 = 10.67, stored as -11, and 10 points give
    // -13.
    return -int(std::lround(points * 96.0 / 72.0));
}

double pointSizeOfHeight(int height)
{
    // Rounds back to whole points: -11 gives 8.25 + 0.5, floored to 8, and -13 gives 10. Whole
    // sizes survive the round trip, but 8.5 points (-11) come back as 8.
    return std::floor(std::abs(height) * 72.0 / 96.0 + 0.5);
}

class ColumnWriter
{
public:
    // Pairs rather than an object keep the properties in writing order, which ColumnReader needs
    // to gather a font's parts.
    void add(const QString &name, const QJsonValue &value) { m_pairs.append(QJsonArray{name, value}); }
    void addColor(const QString &name, WinColor::Value color) { add(name, qint32(color)); }
    // All five parts are always written, so a font is complete on reading. The charset is a fixed
    // name and the style is an array of flags, empty for a plain font.
    void addFont(const QString &name, const GridFont &font)
    {
        add(name + QStringLiteral(".Charset"), QStringLiteral("DEFAULT_CHARSET"));
        addColor(name + QStringLiteral(".Color"), font.color);
        add(name + QStringLiteral(".Height"), heightOfPointSize(font.font.pointSizeF()));
        add(name + QStringLiteral(".Name"), font.font.family());
        QJsonArray style;
        if (font.font.bold())
            style.append(QStringLiteral("fsBold"));
        if (font.font.italic())
            style.append(QStringLiteral("fsItalic"));
        if (font.font.underline())
            style.append(QStringLiteral("fsUnderline"));
        if (font.font.strikeOut())
            style.append(QStringLiteral("fsStrikeOut"));
        add(name + QStringLiteral(".Style"), style);
    }
    QJsonArray pairs() const { return m_pairs; }

private:
    QJsonArray m_pairs;
};

QJsonArray writeColumn(const TxColumn &column, GridKind kind)
{
    const StreamNames names = namesOf(kind);
    // AssignedValues tells which properties were set on the column itself. Those are written only
    // when set and when unlike the column's default.
    const TColumnValues assigned = column.AssignedValues();
    const TxColumnTitle &title = column.Title();
    const TxColumnField &sides = column.BiDiField();
    ColumnWriter out;
    // Column alignment is stored only by Tx11 grids.
    if (kind == GridKind::Tx11 && assigned.testFlag(cvAlignment) && column.Alignment() != column.DefaultAlignment())
        out.add(QStringLiteral("Alignment"), AlignmentNames[column.Alignment()]);
    if (column.ButtonStyle() != cbsAuto)
        out.add(QStringLiteral("ButtonStyle"), ButtonStyleNames[column.ButtonStyle()]);
    if (assigned.testFlag(cvColor) && column.Color() != column.DefaultColor())
        out.addColor(QStringLiteral("Color"), column.Color());
    // Only counts other than 7 are stored; 7 is the value assumed when the property is absent.
    if (column.DropDownRows() != 7)
        out.add(QStringLiteral("DropDownRows"), column.DropDownRows());
    // Written only when false.
    if (!column.Expanded())
        out.add(QStringLiteral("Expanded"), false);
    if (!column.PickList().isEmpty())
        out.add(QStringLiteral("PickList"), QJsonArray::fromStringList(column.PickList()));
    if (assigned.testFlag(cvReadOnly) && column.ReadOnly() != column.DefaultReadOnly())
        out.add(names.readOnly, column.ReadOnly());
    // Title alignment is compared with left justification, not with a default of the column.
    if (assigned.testFlag(cvTitleAlignment) && title.Alignment() != taLeftJustify)
        out.add(names.title + QStringLiteral("Alignment"), AlignmentNames[title.Alignment()]);
    if (assigned.testFlag(cvTitleColor) && title.Color() != title.DefaultColor())
        out.addColor(names.title + QStringLiteral("Color"), title.Color());
    if (!title.Caption_a().isEmpty())
        out.add(names.title + names.captionA, title.Caption_a());
    if (!title.Caption_e().isEmpty())
        out.add(names.title + names.captionE, title.Caption_e());
    // Both title fonts are stored unconditionally, each as five parts.
    out.addFont(names.title + names.fontA, title.Font_a());
    out.addFont(names.title + names.fontE, title.Font_e());
    if (assigned.testFlag(cvWidth) && column.Width() != column.DefaultWidth())
        out.add(QStringLiteral("Width"), column.Width());
    // Visible is stored whatever its value.
    out.add(QStringLiteral("Visible"), column.Visible());
    // The Arabic side's default alignment is left for Tx11 grids and right for the others. For
    // example, a Tx60 column with a right-aligned Arabic field writes no Align_a.
    const TAlignment defaultAlignA = kind == GridKind::Tx11 ? taLeftJustify : taRightJustify;
    if (sides.Align_a() != defaultAlignA)
        out.add(names.biDiField + QStringLiteral("Align_a"), AlignmentNames[sides.Align_a()]);
    if (sides.Align_e() != taLeftJustify)
        out.add(names.biDiField + QStringLiteral("Align_e"), AlignmentNames[sides.Align_e()]);
    if (!sides.FieldName_a().isEmpty())
        out.add(names.biDiField + QStringLiteral("FieldName_a"), sides.FieldName_a());
    if (!sides.FieldName_e().isEmpty())
        out.add(names.biDiField + QStringLiteral("FieldName_e"), sides.FieldName_e());
    out.addFont(names.biDiField + QStringLiteral("Font_a"), sides.Font_a());
    out.addFont(names.biDiField + QStringLiteral("Font_e"), sides.Font_e());
    // Keyboard, _AutoSize and _TotalValue are written only for Tx11 grids; the last two are
    // written whatever their values.
    if (kind == GridKind::Tx11) {
        if (sides.Keyboard() != kxSystem)
            out.add(names.biDiField + QStringLiteral("Keyboard"), KeyboardNames[sides.Keyboard()]);
        out.add(QStringLiteral("_AutoSize"), column.AutoSize());
        out.add(QStringLiteral("_TotalValue"), column.TotalValue());
    }
    return out.pairs();
}

// Applies one property; a font arrives in five parts, gathered before it is set.
class ColumnReader
{
public:
    // A reader serves one column, with the names of its grid's kind.
    ColumnReader(TxColumn &column, GridKind kind) : m_column(column), m_names(namesOf(kind)) {}

    // Splits at the last dot. "BiDiField.Font_e.Name" gives the font "BiDiField.Font_e" and the
    // part "Name". "Title.Caption_a" gives "Title", which is no font, so it goes to applyPlain. A
    // name whose only dot is its first character has no font prefix.
    void apply(const QString &name, const QJsonValue &value)
    {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString fontName = dot > 0 ? name.left(dot) : QString();
        if (const auto setter = fontSetter(fontName)) {
            // A different font prefix first hands the pending font to its owner, so consecutive
            // parts of one font build up a single GridFont.
            if (fontName != m_fontName)
                flushFont();
            m_fontName = fontName;
            m_fontSetter = setter;
            applyFontPart(name.mid(dot + 1), value, name);
            return;
        }
        // A plain property closes any pending font before it is applied.
        flushFont();
        applyPlain(name, value);
    }

    void finish() { flushFont(); }

private:
    using FontSetter = std::function<void(const GridFont &)>;

    // Returns null for any name other than the four font prefixes of this kind. The setters hold
    // references into m_column, which outlives the reader.
    FontSetter fontSetter(const QString &name)
    {
        TxColumnTitle &title = m_column.Title();
        TxColumnField &sides = m_column.BiDiField();
        if (name == m_names.title + m_names.fontA)
            return [&title](const GridFont &font) { title.setFont_a(font); };
        if (name == m_names.title + m_names.fontE)
            return [&title](const GridFont &font) { title.setFont_e(font); };
        if (name == m_names.biDiField + QStringLiteral("Font_a"))
            return [&sides](const GridFont &font) { sides.setFont_a(font); };
        if (name == m_names.biDiField + QStringLiteral("Font_e"))
            return [&sides](const GridFont &font) { sides.setFont_e(font); };
        return {};
    }

    void applyFontPart(const QString &part, const QJsonValue &value, const QString &name)
    {
        // The charset only has to be text; its value is not kept.
        if (part == QLatin1String("Charset")) {
            if (!value.isString())
                badValue(name);
        } else if (part == QLatin1String("Color")) {
            m_font.color = WinColor::Value(qint32(colorOf(value, name)));
        } else if (part == QLatin1String("Height")) {
            // A zero height is refused, and pointSizeOfHeight drops the sign.
            if (!value.isDouble() || value.toInt() == 0)
                badValue(name);
            m_font.font.setPointSizeF(pointSizeOfHeight(value.toInt()));
        } else if (part == QLatin1String("Name")) {
            if (!value.isString())
                badValue(name);
            m_font.font.setFamily(value.toString());
        } else if (part == QLatin1String("Style")) {
            if (!value.isArray())
                badValue(name);
            // Flags other than the four known ones are ignored, and an absent flag clears that
            // style.
            const QStringList styles = value.toVariant().toStringList();
            m_font.font.setBold(styles.contains(QStringLiteral("fsBold")));
            m_font.font.setItalic(styles.contains(QStringLiteral("fsItalic")));
            m_font.font.setUnderline(styles.contains(QStringLiteral("fsUnderline")));
            m_font.font.setStrikeOut(styles.contains(QStringLiteral("fsStrikeOut")));
        } else {
            // An unknown part throws with the full name, like an unknown plain property.
            throw AppError(QStringLiteral("Unknown column property '%1'").arg(name));
        }
    }

    void flushFont()
    {
        if (m_fontSetter)
            m_fontSetter(m_font);
        m_fontSetter = {};
        m_fontName.clear();
        // The next font starts again from GridFont{}, so parts missing from the stream take
        // GridFont's defaults, not the column's current font.
        m_font = GridFont{};
    }

    static qint64 colorOf(const QJsonValue &value, const QString &name)
    {
        if (!value.isDouble())
            badValue(name);
        // toInteger keeps the full 64-bit range; the callers narrow it to qint32.
        return value.toInteger();
    }

    static bool boolOf(const QJsonValue &value, const QString &name)
    {
        if (!value.isBool())
            badValue(name);
        return value.toBool();
    }

    static QString textOf(const QJsonValue &value, const QString &name)
    {
        if (!value.isString())
            badValue(name);
        return value.toString();
    }

    static QStringList listOf(const QJsonValue &value, const QString &name)
    {
        if (!value.isArray())
            badValue(name);
        return value.toVariant().toStringList();
    }

    static int intOf(const QJsonValue &value, const QString &name)
    {
        if (!value.isDouble())
            badValue(name);
        return value.toInt();
    }

    void applyPlain(const QString &name, const QJsonValue &value)
    {
        TxColumnTitle &title = m_column.Title();
        TxColumnField &sides = m_column.BiDiField();
        const QString &t = m_names.title;
        const QString &b = m_names.biDiField;
        // Each name is tried in turn. A name that matches none throws, so one unknown property
        // stops the whole read.
        if (name == QLatin1String("Alignment"))
            m_column.setAlignment(TAlignment(enumIndex(AlignmentNames, value, name)));
        else if (name == QLatin1String("ButtonStyle"))
            m_column.setButtonStyle(TColumnButtonStyle(enumIndex(ButtonStyleNames, value, name)));
        else if (name == QLatin1String("Color"))
            m_column.setColor(WinColor::Value(qint32(colorOf(value, name))));
        else if (name == QLatin1String("DropDownRows"))
            m_column.setDropDownRows(intOf(value, name));
        else if (name == QLatin1String("Expanded"))
            boolOf(value, name);
        else if (name == QLatin1String("PickList"))
            m_column.setPickList(listOf(value, name));
        else if (name == m_names.readOnly)
            m_column.setReadOnly(boolOf(value, name));
        else if (name == t + QStringLiteral("Alignment"))
            title.setAlignment(TAlignment(enumIndex(AlignmentNames, value, name)));
        else if (name == t + QStringLiteral("Color"))
            title.setColor(WinColor::Value(qint32(colorOf(value, name))));
        else if (name == t + m_names.captionA)
            title.setCaption_a(textOf(value, name));
        else if (name == t + m_names.captionE)
            title.setCaption_e(textOf(value, name));
        else if (name == QLatin1String("Width"))
            m_column.setWidth(intOf(value, name));
        else if (name == QLatin1String("Visible"))
            m_column.setVisible(boolOf(value, name));
        else if (name == b + QStringLiteral("Align_a"))
            sides.setAlign_a(TAlignment(enumIndex(AlignmentNames, value, name)));
        else if (name == b + QStringLiteral("Align_e"))
            sides.setAlign_e(TAlignment(enumIndex(AlignmentNames, value, name)));
        else if (name == b + QStringLiteral("FieldName_a"))
            sides.setFieldName_a(textOf(value, name));
        else if (name == b + QStringLiteral("FieldName_e"))
            sides.setFieldName_e(textOf(value, name));
        else if (name == b + QStringLiteral("Keyboard"))
            sides.setKeyboard(TxColumnKeyboard(enumIndex(KeyboardNames, value, name)));
        else if (name == QLatin1String("_AutoSize"))
            m_column.setAutoSize(boolOf(value, name));
        else if (name == QLatin1String("_TotalValue"))
            m_column.setTotalValue(boolOf(value, name));
        else
            throw AppError(QStringLiteral("Unknown column property '%1'").arg(name));
    }

    TxColumn &m_column;
    StreamNames m_names;
    QString m_fontName;
    FontSetter m_fontSetter;
    GridFont m_font;
};

// Each entry must be a two-element array starting with a string name. finish applies a font whose
// parts end the list.
void readColumn(TxColumn &column, GridKind kind, const QJsonValue &pairs)
{
    if (!pairs.isArray())
        throw AppError(QStringLiteral("Invalid column description"));
    ColumnReader reader(column, kind);
    for (const QJsonValue &pair : pairs.toArray()) {
        const QJsonArray nameValue = pair.toArray();
        if (nameValue.size() != 2 || !nameValue[0].isString())
            throw AppError(QStringLiteral("Invalid column description"));
        reader.apply(nameValue[0].toString(), nameValue[1]);
    }
    reader.finish();
}

GridKind kindOf(const TxDBGridColumns &columns)
{
    // Columns without a grid are read and written with the Tx60 names.
    return columns.Grid() ? columns.Grid()->kind() : GridKind::Tx60;
}

} // namespace

QJsonArray TxDBGridColumns::WriteColumns() const
{
    // Automatic columns come from the dataset, not from the form.
    QJsonArray columns;
    if (State() == csDefault)
        return columns;
    for (const auto &column : m_items)
        columns.append(writeColumn(*column, kindOf(*this)));
    return columns;
}

void TxDBGridColumns::ReadColumns(const QJsonArray &columns)
{
    // Every column is read once on its own first, so that bad input changes nothing.
    for (const QJsonValue &pairs : columns) {
        // A probe column belongs to no collection, so reading into it touches nothing else. Any
        // error thrown here leaves the current columns as they were.
        TxColumn probe(nullptr, true);
        readColumn(probe, kindOf(*this), pairs);
    }
    // When the collection belongs to a grid, the grid's layout scope is held across Clear and all
    // the additions.
    std::optional<GridLayoutScope> lock;
    if (m_grid)
        lock.emplace(m_grid);
    Clear();
    for (const QJsonValue &pairs : columns)
        readColumn(*Add(), kindOf(*this), pairs);
}

QByteArray TxDBGridColumns::SaveToStream() const
{
    // The stream is a JSON object whose only key, "Columns", holds the array of columns.
    return QJsonDocument(QJsonObject{{QStringLiteral("Columns"), WriteColumns()}}).toJson();
}

void TxDBGridColumns::LoadFromStream(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse failure leaves an empty document, so the same error covers bad JSON and a missing or
    // non-array "Columns".
    const QJsonValue columns = document.object().value(QStringLiteral("Columns"));
    if (error.error != QJsonParseError::NoError || !columns.isArray())
        throw AppError(QStringLiteral("Invalid columns stream"));
    ReadColumns(columns.toArray());
}

void TxDBGridColumns::SaveToFile(const QString &fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(SaveToStream()) < 0 || !file.commit())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TxDBGridColumns::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Whatever readAll returns goes through the stream's own checks.
    LoadFromStream(file.readAll());
}
