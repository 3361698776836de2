/*
 * Holds the fixed table of order status codes with Arabic and English names and, for lab stages,
 * the list screen. Lookups search it by code, and names are given in the application's language.
 * The approval helpers map a lab stage to the code just after it and back, using
 * OrderStatus::IsLabStage.
 */
#include "client/core/OrderStatus.h"

#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ScreenKeys.h"

#include <algorithm>
#include <array>

namespace {

// The names keep the seed's spelling: a double space in 7 and 14, a leading blank in 20's
// Arabic name, "Jop" in 5.
constexpr std::array<TOrderStatusInfo, 28> Codes{{
    {-1, "أمر عمل غير مكتمل", "Uncomplete order", nullptr},
    {1, "معلق لإبلاغ السائق", "Import order", nullptr},
    {2, "تم إبلاغ السائق", "Export order", nullptr},
    {3, "استلام بالمعمل", "In lab order", nullptr},
    {4, "استلام", "Received", nullptr},
    {5, "موافقة على أمر العمل", "Jop order approved", nullptr},
    {6, "امر عمل جبس", "Model order", ScreenKeys::ModelOrders_List},
    {7, "موافقة  جبس", "Model approved", nullptr},
    {8, "امر عمل الكاد/كام", "Cad/cam order", ScreenKeys::CADCAMOrders_List},
    {9, "موافقة الكاد/كام", "Cad/cam approved", nullptr},
    {10, "امر عمل الشمع", "Wax order", ScreenKeys::WaxOrders_List},
    {11, "موافقة الشمع", "Wax approved", nullptr},
    {12, "امر عمل المعدن", "Metal order", ScreenKeys::MetalOrders_List},
    {13, "موافقة المعدن", "Metal approved", nullptr},
    {14, "امر عمل الامبريس", "Empress  order", ScreenKeys::ExpressOrders_List},
    {15, "موافقة معمل الإمبرس", "Empress approved", nullptr},
    {16, "امر عمل الخزف 1", "Ceramist 1 order", ScreenKeys::Ceramic1Orders_List},
    {17, "موافقة الخزف 1", "Ceramist 1 approved", nullptr},
    {18, "امر عمل الشمع 2", "Wax 2 order", ScreenKeys::Wax2Orders_List},
    {19, "موافقة الشمع 2", "Wax 2 approved", nullptr},
    {20, " امر عمل الامبريس 2", "Empress 2 order", ScreenKeys::Empress2Orders_List},
    {21, "موافقة معمل الإمبرس 2", "Empress 2 approved", nullptr},
    {22, "التسليم", "Delivery", nullptr},
    {23, "مرفوض", "Denied", nullptr},
    {24, "معلق", "Holded", nullptr},
    {25, "مغلق", "Closed", nullptr},
    {26, "امر عمل الخزف 2", "Ceramist 2 order", ScreenKeys::Ceramic2Orders_List},
    {27, "موافقة الخزف 2", "Ceramist 2 approved", nullptr},
}};

} // namespace

std::span<const TOrderStatusInfo> OrderStatusCodes()
{
    // The span covers the table in its listed order: -1 first, then 1 to 27.
    return Codes;
}

const TOrderStatusInfo *FindOrderStatus(int code)
{
    // A linear search over the 28 entries; the first entry with the code wins.
    const auto found = std::find_if(Codes.begin(), Codes.end(), [code](const auto &info) { return info.Code == code; });
    return found == Codes.end() ? nullptr : &*found;
}

QString OrderStatusName(int code)
{
    const TOrderStatusInfo *info = FindOrderStatus(code);
    return info ? BiDiText(QString::fromUtf8(info->NameA), QString::fromUtf8(info->NameE)) : QString();
}

int ApprovalStatusOf(int stageCode)
{
    // A lab stage's approval is the next code: 6 gives 7; a code that IsLabStage rejects gives 0.
    return OrderStatus::IsLabStage(stageCode) ? stageCode + 1 : 0;
}

int StageOfApprovalStatus(int code)
{
    // The inverse test is made on the code before it: 7 gives 6, while 1 tests 0 and gives 0.
    return OrderStatus::IsLabStage(code - 1) ? code - 1 : 0;
}
