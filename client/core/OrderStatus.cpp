#include "client/core/OrderStatus.h"

#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ScreenKeys.h"

#include <algorithm>
#include <array>

namespace {

// The names keep the seed's spelling: a double space in 7 and 14, a leading blank in 20's
// Arabic name, "Jop" in 5.
constexpr std::array<TOrderStatusInfo, 28> Codes{{
    {-1, "أمر عمل غير مكتمل", "Uncomplete order", 0, nullptr},
    {1, "معلق لإبلاغ السائق", "Import order", 0, nullptr},
    {2, "تم إبلاغ السائق", "Export order", 0, nullptr},
    {3, "استلام بالمعمل", "In lab order", 0, nullptr},
    {4, "استلام", "Received", 0, nullptr},
    {5, "موافقة على أمر العمل", "Jop order approved", 0, nullptr},
    {6, "امر عمل جبس", "Model order", 1, ScreenKeys::ModelOrders_List},
    {7, "موافقة  جبس", "Model approved", 0, nullptr},
    {8, "امر عمل الكاد/كام", "Cad/cam order", 2, ScreenKeys::CADCAMOrders_List},
    {9, "موافقة الكاد/كام", "Cad/cam approved", 0, nullptr},
    {10, "امر عمل الشمع", "Wax order", 3, ScreenKeys::WaxOrders_List},
    {11, "موافقة الشمع", "Wax approved", 0, nullptr},
    {12, "امر عمل المعدن", "Metal order", 4, ScreenKeys::MetalOrders_List},
    {13, "موافقة المعدن", "Metal approved", 0, nullptr},
    {14, "امر عمل الامبريس", "Empress  order", 5, ScreenKeys::ExpressOrders_List},
    {15, "موافقة معمل الإمبرس", "Empress approved", 0, nullptr},
    {16, "امر عمل الخزف 1", "Ceramist 1 order", 8, ScreenKeys::Ceramic1Orders_List},
    {17, "موافقة الخزف 1", "Ceramist 1 approved", 0, nullptr},
    {18, "امر عمل الشمع 2", "Wax 2 order", 6, ScreenKeys::Wax2Orders_List},
    {19, "موافقة الشمع 2", "Wax 2 approved", 0, nullptr},
    {20, " امر عمل الامبريس 2", "Empress 2 order", 7, ScreenKeys::Empress2Orders_List},
    {21, "موافقة معمل الإمبرس 2", "Empress 2 approved", 0, nullptr},
    {22, "التسليم", "Delivery", 10, nullptr},
    {23, "مرفوض", "Denied", 10, nullptr},
    {24, "معلق", "Holded", 10, nullptr},
    {25, "مغلق", "Closed", 10, nullptr},
    {26, "امر عمل الخزف 2", "Ceramist 2 order", 9, ScreenKeys::Ceramic2Orders_List},
    {27, "موافقة الخزف 2", "Ceramist 2 approved", 0, nullptr},
}};

} // namespace

std::span<const TOrderStatusInfo> OrderStatusCodes()
{
    return Codes;
}

const TOrderStatusInfo *FindOrderStatus(int code)
{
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
    return OrderStatus::IsLabStage(stageCode) ? stageCode + 1 : 0;
}

int StageOfApprovalStatus(int code)
{
    return OrderStatus::IsLabStage(code - 1) ? code - 1 : 0;
}

int StatusOfLabProc(int proc)
{
    const auto found = std::find_if(Codes.begin(), Codes.end(), [proc](const auto &info) {
        return info.LabProc == proc && (info.StageList || info.Code == OrderStatus::Delivery);
    });
    return found == Codes.end() ? proc : found->Code;
}
