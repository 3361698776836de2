#pragma once

#include <QList>
#include <QString>
#include <functional>

class TClientMainForm;

// One entry of the main window's bars and menus: the control that fires it, the screen's
// permission key (empty: no check), the form name under which a single open instance is
// brought to the front (empty: a new instance each time) and the opener. An entry without an
// opener belongs to a screen that is not part of the program yet: its control is disabled.
struct MenuCommand
{
    QString control;
    QString permissionKey;
    QString formName;
    std::function<void()> open;
    // A refused user sees the standard refusal instead of nothing.
    bool showsRefusal = false;
};

// The dispatcher's table in the order in which it is searched. A screen joins the program by
// naming its opener in its entry here.
QList<MenuCommand> MainMenuCommands(TClientMainForm &form);
