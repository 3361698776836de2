#pragma once

#include <QStringList>

class QMdiArea;
class QWidget;

// What a person sees wrong on a window, named one fault a line (the widgets by their object names),
// empty when there is none. The checks cover what offscreen pictures hide: a window that leaves
// the area, controls out of sight, a body that must scroll sideways, one control drawn over
// another, and texts that their controls cut.

// The screen's window lies inside the area; its buttons that do not scroll with a body are in
// sight; a scrolling body needs no sideways scrolling; no control is asked to be wider than it
// may be (Qt then draws it over its neighbours) and no two visible controls of one parent
// overlap.
QStringList PlacementFaults(QWidget *screen, QMdiArea *area);

// A window of its own (a dialog): every visible control that does not scroll lies inside it and
// inside the group it stands in, no control is asked to be wider than it may be and no two visible
// controls of one parent overlap.
QStringList WindowFaults(QWidget *window);

// Labels, captions, buttons, check boxes and one-line edits of the widget whose text is wider
// than the room they give it.
QStringList ClippedTexts(QWidget *widget);
