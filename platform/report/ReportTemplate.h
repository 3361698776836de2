#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// A report's design: the page, the bands in the order they were written, and the objects on
// each band. Lengths are millimetres; object bounds are measured from the band's top-left
// corner as designed left-to-right (a right-to-left band mirrors them when it is laid out).
// reports/README.md describes the file format.

enum class BandKind { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, PageFooter, Summary };

struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const ReportFont &, const ReportFont &) = default;
};

struct FrameLines {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
    friend bool operator==(const FrameLines &, const FrameLines &) = default;
};

// Auto sets a text at the start of its reading direction and a number alone at the right edge.
// In a right-to-left band, Left and Right swap for texts; a number keeps them, since its digits
// read left to right in either language.
enum class TextAlign { Auto, Left, Right, Center, Justify };
enum class TextVAlign { Top, Center, Bottom };

// Text with values in brackets: [Variable], [DataSet."Field"], [SUM(DataSet."Field")],
// [COUNT(DataSet)], [PAGE#], [TOTALPAGES], [LINE#], [DATE], [TIME]; "[[" is a literal "[".
struct TextObject {
    QString text;
    ReportFont font;
    QColor color = Qt::black;
    QColor background; // invalid: transparent
    TextAlign align = TextAlign::Auto;
    TextVAlign valign = TextVAlign::Top;
    bool wordWrap = true;
    FrameLines frame;
    // Applied to each number (a FormatFloat pattern) and each date (a date-time pattern).
    QString format;

    friend bool operator==(const TextObject &, const TextObject &) = default;
};

struct PictureObject {
    QString file;   // relative to the template's folder, or absolute
    QString source; // or a text of values: a blob field's picture, or a file name
    bool keepAspect = true;

    friend bool operator==(const PictureObject &, const PictureObject &) = default;
};

// From the top-left to the bottom-right corner of the bounds (a zero width or height draws a
// straight line).
struct LineObject {
    QColor color = Qt::black;
    double width = 0.2;

    friend bool operator==(const LineObject &, const LineObject &) = default;
};

struct RectObject {
    QColor color = Qt::black;
    QColor fill; // invalid: none
    double width = 0.2;

    friend bool operator==(const RectObject &, const RectObject &) = default;
};

enum class BarcodeKind { Code39, Code93, Code128, Interleaved2of5, Codabar, Qr, DataMatrix, Pdf417 };

struct BarcodeObject {
    BarcodeKind kind = BarcodeKind::Code128;
    QString data; // a text of values, as a text object's
    bool showText = true;
    QColor color = Qt::black;

    friend bool operator==(const BarcodeObject &, const BarcodeObject &) = default;
};

using ObjectContent = std::variant<TextObject, PictureObject, LineObject, RectObject, BarcodeObject>;

struct ReportObject {
    QString name;
    QRectF bounds;
    ObjectContent content;

    friend bool operator==(const ReportObject &, const ReportObject &) = default;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;
    QString dataSet;                 // master data: the dataset whose rows it prints
    QString condition;               // group header: a text of values; a new group starts when it changes
    std::optional<bool> rightToLeft; // unset: the report's direction
    std::vector<ReportObject> objects;

    friend bool operator==(const ReportBand &, const ReportBand &) = default;
};

struct PageSettings {
    double width = 210;
    double height = 297;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;

    double printableWidth() const { return width - leftMargin - rightMargin; }
    double printableHeight() const { return height - topMargin - bottomMargin; }
    friend bool operator==(const PageSettings &, const PageSettings &) = default;
};

// A variable that the template declares, with the value it has until the program sets one.
struct VariableDefinition {
    QString name;
    QString value;

    friend bool operator==(const VariableDefinition &, const VariableDefinition &) = default;
};

struct ReportTemplate {
    QString title;
    bool rightToLeft = false;
    PageSettings page;
    ReportFont font; // the text objects' font unless they name their own
    std::vector<VariableDefinition> variables;
    std::vector<ReportBand> bands;

    // The first object of that name on any band, ignoring letter case; null when none.
    ReportObject *findObject(const QString &name);
    bool bandRightToLeft(const ReportBand &band) const { return band.rightToLeft.value_or(rightToLeft); }

    friend bool operator==(const ReportTemplate &, const ReportTemplate &) = default;
};

// A master data band with the group bands around it. Group level 0 is the outermost: headers
// are written outermost first above the master band, footers innermost first below it.
struct MasterPlan {
    const ReportBand *master = nullptr;
    std::vector<const ReportBand *> groupHeaders;
    std::vector<const ReportBand *> groupFooters; // by level; null for a group without a footer
};

// How the bands of a template fit together.
struct BandPlan {
    const ReportBand *reportTitle = nullptr;
    const ReportBand *pageHeader = nullptr;
    const ReportBand *pageFooter = nullptr;
    const ReportBand *summary = nullptr;
    std::vector<MasterPlan> masters;
};

// Throws AppError for a design that cannot be laid out: a band kind that may appear once
// appearing twice, a group header not followed by master data, a group footer not following
// it, more group footers than headers, a master band without a dataset, a negative height or
// a page without room between its margins.
BandPlan PlanBands(const ReportTemplate &design);

const char *BandKindName(BandKind kind);
const char *BarcodeKindName(BarcodeKind kind);
std::optional<BandKind> BandKindFromName(const QString &name);
std::optional<BarcodeKind> BarcodeKindFromName(const QString &name);
// QR code, Data Matrix and PDF417 are two-dimensional; they keep their proportions.
bool IsTwoDimensional(BarcodeKind kind);
