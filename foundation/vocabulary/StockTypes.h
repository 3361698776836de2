#pragma once

#include "foundation/vocabulary/ScreenKeys.h"

// The stock documents' types (Stock_a.Trans_type and Stock_b.Trans_type): stock taken in and
// stock given out.
namespace StockType {
inline constexpr int In = 1;
inline constexpr int Out = 2;
} // namespace StockType

// The screen whose rights guard saving and deleting a stock document of the type; null for any
// other type, which no screen writes.
constexpr const char *StockScreenKey(int type)
{
    switch (type) {
    case StockType::In:
        return ScreenKeys::Stock_IN;
    case StockType::Out:
        return ScreenKeys::Stock_Out;
    default:
        return nullptr;
    }
}

constexpr bool IsStockType(int type)
{
    return StockScreenKey(type) != nullptr;
}
