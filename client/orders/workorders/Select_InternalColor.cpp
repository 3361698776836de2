/*
 * Describes the internal colour pick list and runs it as a dialog over the active window.
 * RunPickDialog takes colorId both as the starting choice and as the place for the chosen one.
 */
#include "client/orders/workorders/Select_InternalColor.h"

#include <QApplication>

TPickListDesign InternalColorPickDesign()
{
    return {QStringLiteral("FormSelectInternalColor"),
            QStringLiteral("إختيار كود اللون"),
            QStringLiteral("Select Internal Color Code"),
            QStringLiteral("xInternalColorCode"),
            QStringLiteral("كود اللون"),
            QStringLiteral("Internal Color Code"),
            QStringLiteral("Select_InternalColor"),
            QStringLiteral("InternalColors"),
            QStringLiteral("Color_id")};
}

int PickInternalColor(int &colorId)
{
    TPickDialog dialog(InternalColorPickDesign(), QApplication::activeWindow());
    return RunPickDialog(dialog, colorId);
}
