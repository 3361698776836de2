#include "client/finance/stock/Stock_List.h"

#include "client/core/ScreenOpeners.h"
#include "client/finance/stock/StockDocument.h"
#include "foundation/utils/VirtualKeys.h"

namespace {

const QString StockListKey = QStringLiteral("Stock_List");

// The screens and reports in the window's order; the captions' leading blanks align them. Each
// takes Enter, so Enter runs the last of them.
const QList<LauncherButton> Buttons = {
    {"btnCurrentStock", "   أرصدة الأصناف الحالية", "   Current Materials Stock",
     [] { OpenScreenByKey(QStringLiteral("Rep_405")); }, VirtualKey::Return},
    {"btnStockINReport", "   المواد الواردة", "   Materials IN",
     [] { OpenScreenByKey(QStringLiteral("Rep_400")); }, VirtualKey::Return},
    {"btnStockIN", "   سند إدخال", "   Stock IN", OpenStockIn, VirtualKey::Return},
    {"btnStockOUT", "   سند إخراج", "   Stock OUT", OpenStockOut, VirtualKey::Return},
    {"btnStockOutReport", "   المواد المنصرفة", "   Materials Out",
     [] { OpenScreenByKey(QStringLiteral("Rep_401")); }, VirtualKey::Return},
};

// The launcher's design row.
const LauncherDesign Design{
    {QStringLiteral("StockList"), QStringLiteral("المخازن"), QStringLiteral("Stock List"),
     FoAutoCenter | FoSavePosition | FoAutoFree},
    StockListKey, Buttons, 1, {360, 400}, false};

} // namespace

TStockList::TStockList(QWidget *parent) : TLauncherForm(Design, parent)
{
}

void OpenStockList()
{
    OpenLauncher(Design, [] { return new TStockList; });
}
