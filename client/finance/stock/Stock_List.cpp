/*
 * Describes the stock launcher as data. It is the StockList form with its Arabic and English
 * captions, keyed as ScreenKeys::Stock_List, with five buttons that each answer Enter. Their
 * actions open reports 405, 400 and 401 by screen key, or call the stock-in and stock-out openers.
 */
#include "client/finance/stock/Stock_List.h"

#include "client/core/ScreenOpeners.h"
#include "client/finance/stock/StockDocument.h"
#include "foundation/utils/VirtualKeys.h"
#include "foundation/vocabulary/ScreenKeys.h"

// The design is a function-local static, built on the first call and shared by every later caller
// through the returned reference. Opening the launcher again builds no new design, and the design
// lives until the program ends.
const LauncherDesign &StockListDesign()
{
    // The captions' leading blanks align them. Each button takes Enter, so Enter runs the last.
    static const LauncherDesign design{{QStringLiteral("StockList"), QStringLiteral("المخازن"),
                                        QStringLiteral("Stock List"), FoAutoCenter | FoSavePosition | FoAutoFree},
                                       ScreenKeys::Stock_List,
                                       {
                                           {"btnCurrentStock", "   أرصدة الأصناف الحالية", "   Current Materials Stock",
                                            [] { OpenScreenByKey(ScreenKeys::Rep_405); }, VirtualKey::Return},
                                           {"btnStockINReport", "   المواد الواردة", "   Materials IN",
                                            [] { OpenScreenByKey(ScreenKeys::Rep_400); }, VirtualKey::Return},
                                           {"btnStockIN", "   سند إدخال", "   Stock IN", OpenStockIn,
                                            VirtualKey::Return},
                                           {"btnStockOUT", "   سند إخراج", "   Stock OUT", OpenStockOut,
                                            VirtualKey::Return},
                                           {"btnStockOutReport", "   المواد المنصرفة", "   Materials Out",
                                            [] { OpenScreenByKey(ScreenKeys::Rep_401); }, VirtualKey::Return},
                                       },
                                       1,
                                       {360, 400},
                                       false};
    return design;
}
