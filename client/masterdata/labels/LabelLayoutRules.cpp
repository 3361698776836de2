/*
 * Converts the barcode label's layout between the settings' 26 box texts, the LabelLayout struct
 * and a report template. Box texts are checked by FirstRefusedBox before ParseLabelBoxes reads
 * them, so parsing only dereferences values already known to be good; LabelBoxesOf goes the other
 * way. ApplyLayoutToTemplate writes a layout into a design and plans its bands again, while
 * LayoutOfTemplate reads one back rounded to whole millimetres. Both find the six items by object
 * name, ignoring letter case, and by kind, barcode or text, and leave an item alone when no object
 * matches.
 */
#include "client/masterdata/labels/LabelLayoutRules.h"

#include "platform/core/Errors.h"
#include "platform/report/ReportTemplate.h"

#include <QtMath>

#include <algorithm>

namespace {

// The largest value a box takes; with BoxValue's lower bound of 0 a box holds 0 to 9999.
constexpr int MaxBoxValue = 9999;

// Searches every band's objects in order and returns the first match, so a later object of the
// same name is never reached; null when none has the name.
const ReportObject *FindObject(const ReportTemplate &design, const QString &name)
{
    for (const ReportBand &band : design.bands)
        for (const ReportObject &object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
    return nullptr;
}

// Keeps an object of the item's name but the wrong kind, such as a text object named Bar1, from
// being moved or read as that item.
bool IsItemObject(const ReportObject &object, LabelItem item)
{
    return LabelItemOf(item).barcode ? std::holds_alternative<BarcodeObject>(object.content)
                                     : std::holds_alternative<TextObject>(object.content);
}

// Trims spaces, then accepts only a whole number in range: " 12 " gives 12, while "12.5" and "-1"
// give nullopt.
std::optional<int> BoxValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > MaxBoxValue)
        return std::nullopt;
    return value;
}

// A length of the design in whole millimetres; the boxes take no negative value, so an object
// that sticks out past the label's top or left edge reads as standing on it.
int Millimetres(double length)
{
    // qRound goes to the nearest whole number, so 2.5 reads as 3 and -3.2 rounds to -3 before the
    // clamp lifts it to 0.
    return std::max(0, qRound(length));
}

} // namespace

const LabelItemInfo &LabelItemOf(LabelItem item)
{
    // Indexed by the LabelItem value, so these rows must stay in the enum's order.
    static const std::array<LabelItemInfo, LabelItemCount> items = {{
        {"MCenterName", false, "اسم المركز :", "Center name :"},
        {"MDoctorName", false, "اسم الطبيب :", "Doctor Name :"},
        {"MPatientName", false, "اسم المريض :", "Patient Name:"},
        {"Bar1", true, "الباركود :", "BarCode :"},
        {"MOrderNo", false, "رقم الطلب :", "Order no. :"},
        {"MPatientHeader", false, "عنوان اسم المريض :", "Patient Header :"},
    }};
    return items[size_t(item)];
}

LabelLayout DefaultLabelLayout()
{
    LabelLayout layout;
    layout.width = 100;
    layout.height = 45;
    // Each brace holds left, top, width and height in millimetres; several items share the same
    // bounds.
    layout[LabelItem::CenterName] = {23, 3, 72, 6};
    layout[LabelItem::DoctorName] = {23, 3, 72, 6};
    layout[LabelItem::PatientName] = {23, 3, 3, 6};
    layout[LabelItem::Barcode] = {23, 12, 72, 6};
    layout[LabelItem::OrderNo] = {3, 23, 23, 6};
    layout[LabelItem::PatientHeader] = {3, 23, 23, 6};
    return layout;
}

std::optional<LabelBoxRefusal> FirstRefusedBox(const LabelBoxTexts &texts)
{
    // Stops at the first bad box in index order, so the label's width and height are checked
    // before any item's box.
    for (int box = 0; box < LabelBoxCount; ++box) {
        const std::optional<int> value = BoxValue(texts[size_t(box)]);
        if (!value)
            return LabelBoxRefusal{box, 1};
        // Only the label's own size must be above 0: a width box of "0" is refused with message 2,
        // while "0" in an item's box passes.
        if (*value == 0 && (box == LabelWidthBox || box == LabelHeightBox))
            return LabelBoxRefusal{box, 2};
    }
    return std::nullopt;
}

LabelLayout ParseLabelBoxes(const LabelBoxTexts &texts)
{
    // Checking again here turns boxes that were never checked into an AppError rather than a
    // dereference of an empty optional below.
    if (const std::optional<LabelBoxRefusal> refusal = FirstRefusedBox(texts))
        throw AppError(QStringLiteral("The label layout's box %1 holds \"%2\", which is no size in millimetres.")
                           .arg(refusal->box)
                           .arg(texts[size_t(refusal->box)]));
    // The dereference relies on the check above having accepted every box.
    const auto value = [&texts](int box) { return *BoxValue(texts[size_t(box)]); };
    LabelLayout layout;
    layout.width = value(LabelWidthBox);
    layout.height = value(LabelHeightBox);
    for (int i = 0; i < LabelItemCount; ++i) {
        const auto item = LabelItem(i);
        // For example, Barcode (3) with Top (1) reads box 2 + 12 + 1 = 15.
        layout[item] = {value(LabelBoxIndex(item, LabelSide::Left)), value(LabelBoxIndex(item, LabelSide::Top)),
                        value(LabelBoxIndex(item, LabelSide::Width)), value(LabelBoxIndex(item, LabelSide::Height))};
    }
    return layout;
}

LabelBoxTexts LabelBoxesOf(const LabelLayout &layout)
{
    LabelBoxTexts texts;
    // The reverse of ParseLabelBoxes: a layout with values from 0 to 9999 and a size above 0
    // parses back from these texts unchanged.
    texts[LabelWidthBox] = QString::number(layout.width);
    texts[LabelHeightBox] = QString::number(layout.height);
    for (int i = 0; i < LabelItemCount; ++i) {
        const auto item = LabelItem(i);
        const LabelBox &box = layout[item];
        texts[size_t(LabelBoxIndex(item, LabelSide::Left))] = QString::number(box.left);
        texts[size_t(LabelBoxIndex(item, LabelSide::Top))] = QString::number(box.top);
        texts[size_t(LabelBoxIndex(item, LabelSide::Width))] = QString::number(box.width);
        texts[size_t(LabelBoxIndex(item, LabelSide::Height))] = QString::number(box.height);
    }
    return texts;
}

void ApplyLayoutToTemplate(ReportTemplate &design, const LabelLayout &layout)
{
    // The page size is set before the objects so that PlanBands at the end works from the new
    // size.
    design.page.width = layout.width;
    design.page.height = layout.height;
    for (int i = 0; i < LabelItemCount; ++i) {
        const auto item = LabelItem(i);
        // An object of another kind under the item's name is left with its bounds.
        ReportObject *object = design.findObject(QString::fromLatin1(LabelItemOf(item).objectName));
        if (object && IsItemObject(*object, item)) {
            const LabelBox &box = layout[item];
            object->bounds = QRectF(box.left, box.top, box.width, box.height);
        }
    }
    // Runs once, after every object has its new bounds.
    PlanBands(design);
}

LabelLayout LayoutOfTemplate(const ReportTemplate &design, LabelLayout layout)
{
    // Starts from the given layout, so an item without its object keeps its bounds; a page 99.6
    // wide reads as 100.
    layout.width = Millimetres(design.page.width);
    layout.height = Millimetres(design.page.height);
    for (int i = 0; i < LabelItemCount; ++i) {
        const auto item = LabelItem(i);
        const ReportObject *object = FindObject(design, QString::fromLatin1(LabelItemOf(item).objectName));
        if (object && IsItemObject(*object, item)) {
            const QRectF &bounds = object->bounds;
            layout[item] = {Millimetres(bounds.left()), Millimetres(bounds.top()), Millimetres(bounds.width()),
                            Millimetres(bounds.height())};
        }
    }
    return layout;
}
