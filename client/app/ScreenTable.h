#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class TClientMainForm;

// One row per screen of the program, in the catalogue's order, then the main window's own
// commands. A new screen joins the program by its row here: permission key (named in
// foundation/vocabulary/ScreenKeys.h) and titles (the catalogue the rights editors list), and
// where it has one, the bar button or menu item that opens it, the form name under which a
// single open instance is brought to the front, and its opener; a row with a control but no opener
// would leave its control disabled. What other families open of a screen (an order, a voucher, a
// pick list) is given here too and reaches them by the screen's key (ScreenOpeners).
struct ScreenEntry
{
    // Permission key registered in the catalogue; empty for a command that is no screen.
    const char *key = "";
    const char *titleE = "";
    const char *titleA = "";
    // objectName of the bar button or menu item; empty for a screen opened from other screens.
    const char *control = "";
    // Empty: a new instance each time.
    const char *formName = "";
    std::function<void(TClientMainForm &)> open;
    // A refused user sees the standard refusal instead of nothing.
    bool showsRefusal = false;
    // False for a screen that other screens open by key but that has no rights of its own.
    bool inCatalogue = true;
    // The screen's openers for other families, by its key.
    std::function<void()> openAlone;
    std::function<void(int id)> openRecord;
    std::function<int(int orderId, int centerId, int voucherId)> openOrderVoucher;
    std::function<bool(int &id, int parentId)> pick;

    ScreenEntry &&on(const char *controlName, const char *singleFormName = "") &&
    {
        control = controlName;
        formName = singleFormName;
        return std::move(*this);
    }
    ScreenEntry &&opens(std::function<void(TClientMainForm &)> opener) &&
    {
        open = std::move(opener);
        return std::move(*this);
    }
    ScreenEntry &&showingRefusal() &&
    {
        showsRefusal = true;
        return std::move(*this);
    }
    ScreenEntry &&opensAlone(std::function<void()> opener) &&
    {
        openAlone = std::move(opener);
        return std::move(*this);
    }
    ScreenEntry &&opensRecord(std::function<void(int id)> opener) &&
    {
        openRecord = std::move(opener);
        return std::move(*this);
    }
    ScreenEntry &&opensOrderVoucher(std::function<int(int orderId, int centerId, int voucherId)> opener) &&
    {
        openOrderVoucher = std::move(opener);
        return std::move(*this);
    }
    ScreenEntry &&picks(std::function<bool(int &id, int parentId)> picker) &&
    {
        pick = std::move(picker);
        return std::move(*this);
    }
};

inline ScreenEntry screen(const char *key, const char *titleE, const char *titleA)
{
    ScreenEntry entry;
    entry.key = key;
    entry.titleE = titleE;
    entry.titleA = titleA;
    return entry;
}

// A screen that other screens open by its key, outside the catalogue: every user may open it.
inline ScreenEntry unlisted(const char *key)
{
    ScreenEntry entry;
    entry.key = key;
    entry.inCatalogue = false;
    return entry;
}

// A command of the main window that opens no screen of the catalogue.
inline ScreenEntry command(const char *control, std::function<void(TClientMainForm &)> opener)
{
    return ScreenEntry().on(control).opens(std::move(opener));
}

const QList<ScreenEntry> &ScreenTable();

// Registers every row of the catalogue, in the table's order, and gives the screens' openers to
// the other families (ConnectScreenOpeners). Runs once at start, before the data module and the
// main window; a second call adds nothing.
void RegisterAllScreens();

// Fills the table of openers by key from the rows that give them.
void ConnectScreenOpeners();

// One entry of the main window's bars and menus, its opener bound to the window.
struct MenuCommand
{
    QString control;
    QString permissionKey;
    QString formName;
    std::function<void()> open;
    bool showsRefusal = false;
};

// The rows that have a control, in the table's order.
QList<MenuCommand> MainMenuCommands(TClientMainForm &form);
