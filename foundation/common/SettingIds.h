#pragma once

#include <QString>

#include <span>

// The rows of the Settings table that both programs share: each id's name, default and which
// program reads and writes it.

enum class SettingAccess { None, Read, ReadWrite };

enum class SettingDefaultKind {
    Fixed,           // defaultText as it stands
    ProgramPath,     // defaultText below the program folder ("BackUp/" keeps its trailing "/")
    CurrentPrinter,  // the index of the machine's current printer
};

struct SettingInfo {
    int id;
    const char *name;  // Setting_name, spelled as stored
    SettingDefaultKind defaultKind;
    const char *defaultText;  // UTF-8
    bool perUser;             // one row per user (User_ID); all others are shared (User_ID 0)
    SettingAccess client;
    SettingAccess server;
};

std::span<const SettingInfo> SettingIds();

// Throws AppError for an id that is not in the table.
const SettingInfo &SettingById(int id);

// The value a reader stores when the row is missing, as text. Throws AppError for the printer
// ids when the machine has no usable printer.
QString SettingDefaultText(int id);

// The index of the default printer among the installed ones. Throws AppError when there is none.
int CurrentPrinterIndex();
// Whether the machine has a default printer (CurrentPrinterIndex would answer).
bool HasPrinter();
