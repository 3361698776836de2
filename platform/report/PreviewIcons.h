#pragma once

#include <QIcon>

// The icons of the preview's tool bar: the icon theme's, by their freedesktop names, or drawn
// ones where the theme has none. The page arrows point along the reading direction: in
// right-to-left, "next" points left and "first" points right.
enum class PreviewIcon { First, Previous, Next, Last, ZoomIn, ZoomOut, PageWidth, WholePage, Print, Export, Close };

QIcon PreviewToolIcon(PreviewIcon icon, Qt::LayoutDirection direction);
