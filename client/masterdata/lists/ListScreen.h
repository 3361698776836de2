#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/lists/ListDesign.h"
#include "platform/dataset/DataSet.h"

// How a list's window names itself: the design's form name and captions, centred, at its saved
// place, freed when closed.
inline ScreenDesign ListScreenDesign(const ListDesign &design)
{
    return {design.formName, design.captionA, design.captionE, FoAutoCenter | FoSavePosition | FoAutoFree};
}

// A dataset event that runs both handlers in turn (either may be empty): how a form adds its own
// steps before or after those of its ListRows.
inline DataSetEvents::Handler InTurn(DataSetEvents::Handler first, DataSetEvents::Handler second)
{
    return [first = std::move(first), second = std::move(second)](DataSet &rows) {
        if (first)
            first(rows);
        if (second)
            second(rows);
    };
}
