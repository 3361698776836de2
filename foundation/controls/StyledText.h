#pragma once

#include "foundation/controls/ControlTypes.h"
#include "foundation/utils/WinColor.h"

#include <QColor>

class QPainter;
class QRect;
class QString;

// How the bilingual labels and check boxes draw their text: embossed when disabled; enabled,
// first the raised or shadowed copies of the text style, then the text in its colour.
struct TextLook
{
    TxTextStyle style = TxNormal;
    WinColor::Value shade = 0x808080;
    int shadowPos = 1;
};

void DrawStyledText(QPainter &painter, const QRect &rect, int flags, const QString &text, bool enabled,
                    const TextLook &look, const QColor &color);
