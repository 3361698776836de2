#pragma once

#include "client/masterdata/lists/ListDesign.h"

// A list whose provider is its screen key and whose rows are the whole table in key order.
ListDesign WholeTableListDesign(const QString &screenKey, const QString &formName, const QString &captionA,
                                const QString &captionE, const QString &table, const QString &keyField);

// The refusal of a row that other rows use, under the number the screen gives it.
ListMessage InUseMessage(int number);

// The key column of a list's grid.
ListColumn KeyListColumn(const QString &keyField, int width);
