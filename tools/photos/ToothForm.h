#pragma once

#include "tools/photos/SmoothOutline.h"

#include <optional>
#include <vector>

// A root in the tooth's frame: its centre and half width where it leaves the crown or the root
// trunk, and the centre of its apex.
struct RootForm {
    double baseX;
    double baseHalfWidth;
    double apexX;
    double length; // from the cervical line at the tooth's centre
};

// One tooth type seen from the lip or cheek side, in millimetres. x runs across the tooth with the
// mesial side (towards the midline) positive; y runs from the incisal edge or the cusp tips (0)
// towards the root apex.
struct ToothForm {
    double crownWidth;
    double cervicalWidth;
    double crownHeight;   // at the tooth's centre, where the cervical line reaches furthest
    double cervicalDip;   // how much higher the cervical line stands at the sides
    double mesialContact; // depth of the widest point on each side
    double distalContact;
    std::vector<OutlinePoint> occlusal; // incisal edge or cusps, mesial to distal; a notch that is a corner
                                        // starts a groove
    double trunk;                       // the common root part of a multi-rooted tooth
    std::vector<RootForm> roots;        // the roots seen in outline, mesial first
    std::optional<RootForm> hiddenRoot; // the palatal root, seen between or behind the others
};

// A tooth in FDI numbering: quadrant 1 upper right, 2 upper left, 3 lower left, 4 lower right;
// positions 1 to 8 from the midline.
struct ToothNumber {
    int quadrant;
    int position;

    static ToothNumber FromFdi(int fdi) { return {fdi / 10, fdi % 10}; }
    int fdi() const { return quadrant * 10 + position; }
    bool upper() const { return quadrant == 1 || quadrant == 2; }
    // Seen from the front, the patient's right side is on the viewer's left: the teeth of quadrants
    // 1 and 4 have their mesial side to the right.
    bool mesialToTheRight() const { return quadrant == 1 || quadrant == 4; }
};

// The 32 teeth of the permanent dentition, 11 to 48.
std::vector<ToothNumber> PermanentTeeth();

// The form of the tooth's type: one per arch and position, shared by both sides.
const ToothForm &FormOf(ToothNumber tooth);
