#pragma once

#include "foundation/utils/WinColor.h"

#include <QList>
#include <QString>

// What an order list is: the settings of one member of the family of order-list screens.
// Rules read it without widgets; the list form builds its grid, filters and buttons from it.

// One column of a list's grid: its field and caption in each language, and its width.
struct OrderListColumn
{
    QString fieldA;
    QString fieldE;
    QString captionA;
    QString captionE;
    int width = 0;
};

// The rows a list selects and the date it filters on besides the delivery date.
enum class OrderListQuery {
    // Orders with their received dates; the date filter is the received-from-driver date.
    Received,
    // Orders with their registration date; the date filter is that date.
    Registered,
};

// Who may open a listed order in the screen that the list opens.
enum class OrderAccess {
    AssignedUser, // only the user the order was transferred to (Orders.ToUser_id)
    EveryUser,
};

struct OrderListDesign
{
    // The rights' key, also the name of the server's provider.
    QString screenKey;
    // The form's objectName, which also names its section of the ini file.
    QString formName;
    QString captionA;
    QString captionE;
    OrderListQuery query = OrderListQuery::Received;
    // The select list's columns after those every list has.
    QStringList extraSelect;
    // The start of the filter: the status and hold conditions.
    QString filterStart;
    // Only the orders assigned to the current user.
    bool currentUserOnly = false;
    QList<OrderListColumn> columns;
    // The screen key of the screen a double click opens the order in; empty: none.
    QString opens;
    // A double click opens the order in the screen of its status instead (OrderListOpens).
    bool opensByStatus = false;
    // The filter of a chosen status, and without one the orders not yet delivered unless an
    // order number or a patient name is typed.
    bool statusFilter = false;
    OrderAccess access = OrderAccess::EveryUser;
    // The opener shows the rights refusal instead of doing nothing.
    bool showsRefusal = false;
    // The approval list's next status of every order and its names.
    bool nextStatus = false;
    // Rows coloured by the days left to their delivery date.
    bool dueDateColors = true;
    // The button bar is shown; otherwise its buttons act only through their hot keys.
    bool toolbarShown = false;
    // The returned-orders list's Open Order and New Order on the shown bar, and the screen key of
    // the screen they open the order in.
    bool newOrderButtons = false;
    QString buttonsOpen;
    WinColor::Value formColor = 0;       // 0: the window's own colour
    WinColor::Value titleColor = 0;      // the title panel's; 0: the screens' blue gradient
    WinColor::Value gridColor = 14604755;
    WinColor::Value titleColors[2] = {14405051, 13087126};
};
