#pragma once

#include <QString>

#include <span>

// The rows of the Settings table that both programs share: each id's name, default and what
// each program does with it. Both programs load and save their setup data by this table.

// The ids of the rows. They are stored in the database: never renumber one.
namespace SettingId {
inline constexpr int Version = 1;
inline constexpr int StoragePath = 2;
inline constexpr int DoBackup = 3;
inline constexpr int BackupPath = 4;
inline constexpr int BackupLastDate = 5;
inline constexpr int BackupCount = 6;
inline constexpr int FirmName = 100;
inline constexpr int FirmAddress = 101;
inline constexpr int FirmPhone = 102;
inline constexpr int FirmFax = 103;
// The currency's name in its four forms: for one, for two, for 3 to 10, and for 11 to 99.
inline constexpr int CurrencySingular = 104;
inline constexpr int CurrencyDual = 105;
inline constexpr int CurrencyPlural = 106;
inline constexpr int CurrencyAccusative = 107;
inline constexpr int DesktopBackground = 108;
inline constexpr int PhotosPath = 109;
inline constexpr int BarCodePrinter = 110;
inline constexpr int DefaultPrinter = 111;
inline constexpr int LabelWidth = 112;
inline constexpr int LabelHeight = 113;
inline constexpr int HzCenterName = 114;
inline constexpr int VerCenterName = 115;
inline constexpr int HzDoctorName = 116;
inline constexpr int VerDoctorName = 117;
inline constexpr int HzPatientName = 118;
inline constexpr int VerPatientName = 119;
inline constexpr int HzBarcode = 120;
inline constexpr int VerBarcode = 121;
inline constexpr int HzOrderNo = 122;
inline constexpr int VerOrderNo = 123;
inline constexpr int TimeAM_PM = 124;
inline constexpr int UseHijriDate = 125;
inline constexpr int EarlyDaysCount = 126;
inline constexpr int EarlyDayCost = 127;
inline constexpr int WidthCenterName = 130;
inline constexpr int WidthDoctorName = 131;
inline constexpr int WidthPatientName = 132;
inline constexpr int WidthBarcode = 133;
inline constexpr int WidthOrderNo = 134;
inline constexpr int HeightCenterName = 135;
inline constexpr int HeightDoctorName = 136;
inline constexpr int HeightPatientName = 137;
inline constexpr int HeightBarcode = 138;
inline constexpr int HeightOrderNo = 139;
inline constexpr int HzPatientHeader = 140;
inline constexpr int VerPatientHeader = 141;
inline constexpr int WidthPatientHeader = 142;
inline constexpr int HeightPatientHeader = 143;
} // namespace SettingId

enum class SettingProgram { Client, Server };

// What a program does with a row.
enum class SettingUse {
    None,
    Load,              // its setup data's load reads the row
    LoadSave,          // the load reads it and the program's settings save writes it back
    LoadWrittenByStep, // the load reads it and a step of its own writes it (the version upgrade,
                       // the date of the last backup)
    OwnStep,           // a step of its own reads and writes it, apart from the setup data (the
                       // document folder)
};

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
    SettingUse client;
    SettingUse server;

    SettingUse useBy(SettingProgram program) const { return program == SettingProgram::Client ? client : server; }
};

// Every row, in the order in which both programs load them.
std::span<const SettingInfo> SettingIds();

// Throws AppError for an id that is not in the table.
const SettingInfo &SettingById(int id);

// The Setting_name of the id.
QString SettingName(int id);

// The value a reader stores when the row is missing, as text. Throws AppError for the printer
// ids when the machine has no usable printer.
QString SettingDefaultText(int id);

// The index of the default printer among the installed ones. Throws AppError when there is none.
int CurrentPrinterIndex();
// Whether the machine has a default printer (CurrentPrinterIndex would answer).
bool HasPrinter();
