#pragma once

#include "client/core/LauncherForm.h"

// The customers launcher: the delivered orders' dues and a centre's statement. Enter opens the
// statement, whose button is the last to carry it.
class TCustomersList : public TLauncherForm
{
    Q_OBJECT

public:
    explicit TCustomersList(QWidget *parent = nullptr);
};

// Shows the launcher in the main window, or brings the open one to the front; silent without
// the "Open" right of "Customers_List".
void OpenCustomersList();
