#pragma once

#include "client/core/LauncherForm.h"

// The stock launcher: the current stock, the period reports of the materials received and
// issued, and the stock-in and stock-out documents.
class TStockList : public TLauncherForm
{
    Q_OBJECT

public:
    explicit TStockList(QWidget *parent = nullptr);
};

// Opens a new launcher in the main window, with the "Open" right of "Stock_List".
void OpenStockList();
