#pragma once

#include "tools/photos/ToothForm.h"

#include <QImage>

// The tooth seen from the lip or cheek side: crown and roots in outline, the upper teeth with their
// roots up and the lower with their roots down, mirrored so that the mesial side faces the midline
// as a dentist facing the patient sees it; its number printed in the top left corner.
QImage DrawTooth(ToothNumber tooth);
