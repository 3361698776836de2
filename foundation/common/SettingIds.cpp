/*
 * Holds the fixed table of Settings rows that both programs share and answers lookups by id. Each
 * row pairs an id with its stored name, the kind and text of its default, whether there is one row
 * per user, and what the client and the server each do with it. A lookup scans the table and
 * throws AppError for an id that is not there. Default texts that are paths or printer indexes are
 * worked out when asked for, so they depend on the program folder and the printers at that moment.
 * The printer helpers turn a missing default printer into an exception or into false.
 */
#include "foundation/common/SettingIds.h"

#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "foundation/utils/ProgramPaths.h"

#include <QDir>
#include <QPrinterInfo>

#include <array>

namespace {

using namespace SettingId;
using enum SettingUse;
using enum SettingDefaultKind;

// Named values make the perUser column of each row read as a word.
constexpr bool Shared = false;
constexpr bool PerUser = true;

// In the order of loading: the time, calendar and early-delivery rows come last.
// clang-format off
constexpr std::array settingIds = {
    SettingInfo{Version, "Version", Fixed, ProgramVersion, Shared, LoadSave, LoadWrittenByStep},
    SettingInfo{StoragePath, "Storage path", Fixed, "", Shared, None, OwnStep},
    SettingInfo{DoBackup, "DoBackup", Fixed, "False", Shared, Load, LoadSave},
    SettingInfo{BackupPath, "BackupPath", ProgramPath, "BackUp/", Shared, Load, LoadSave},
    SettingInfo{BackupLastDate, "BackupLastDate", Fixed, "0", Shared, Load, LoadWrittenByStep},
    SettingInfo{BackupCount, "BackupCount", Fixed, "10", Shared, Load, LoadSave},
    SettingInfo{FirmName, "SetupData.FirmInfo.FirmName", Fixed, "إسم المنشأة", Shared, LoadSave, LoadSave},
    SettingInfo{FirmAddress, "SetupData.FirmInfo.Address", Fixed, "العنوان", Shared, LoadSave, LoadSave},
    SettingInfo{FirmPhone, "SetupData.FirmInfo.Phone", Fixed, "الهاتف", Shared, LoadSave, LoadSave},
    SettingInfo{FirmFax, "SetupData.FirmInfo.Fax", Fixed, "الفاكس", Shared, LoadSave, LoadSave},
    SettingInfo{CurrencySingular, "CurrNames[1]", Fixed, "ريال", Shared, LoadSave, Load},
    SettingInfo{CurrencyDual, "CurrNames[2]", Fixed, "ريالان", Shared, LoadSave, Load},
    SettingInfo{CurrencyPlural, "CurrNames[3]", Fixed, "ريالات", Shared, LoadSave, Load},
    SettingInfo{CurrencyAccusative, "CurrNames[4]", Fixed, "ريالاً", Shared, LoadSave, Load},
    SettingInfo{DesktopBackground, "DesktopBackground", ProgramPath, "Graphics/Background/Back_01.jpg", PerUser, LoadSave, Load},
    SettingInfo{PhotosPath, "PhotosPath", Fixed, "", PerUser, LoadSave, Load},
    SettingInfo{BarCodePrinter, "BarCodePrinter", CurrentPrinter, "", PerUser, LoadSave, Load},
    SettingInfo{DefaultPrinter, "DefaultPrinter", CurrentPrinter, "", PerUser, LoadSave, Load},
    SettingInfo{LabelWidth, "BarcodeLabel.LabelWidth", Fixed, "100", Shared, LoadSave, Load},
    SettingInfo{LabelHeight, "BarcodeLabel.LabelHeight", Fixed, "45", Shared, LoadSave, Load},
    SettingInfo{HzCenterName, "BarcodeLabel.HzCenterName", Fixed, "23", Shared, LoadSave, Load},
    SettingInfo{VerCenterName, "BarcodeLabel.VerCenterName", Fixed, "3", Shared, LoadSave, Load},
    SettingInfo{HzDoctorName, "BarcodeLabel.HzDoctorName", Fixed, "23", Shared, LoadSave, Load},
    SettingInfo{VerDoctorName, "BarcodeLabel.VerDoctorName", Fixed, "3", Shared, LoadSave, Load},
    SettingInfo{HzPatientName, "BarcodeLabel.HzPatientName", Fixed, "23", Shared, LoadSave, Load},
    SettingInfo{VerPatientName, "BarcodeLabel.VerPatientName", Fixed, "3", Shared, LoadSave, Load},
    SettingInfo{HzBarcode, "BarcodeLabel.HzBarcode", Fixed, "23", Shared, LoadSave, Load},
    SettingInfo{VerBarcode, "BarcodeLabel.VerBarcode", Fixed, "12", Shared, LoadSave, Load},
    SettingInfo{HzOrderNo, "BarcodeLabel.HzOrderNo", Fixed, "3", Shared, LoadSave, Load},
    SettingInfo{VerOrderNo, "BarcodeLabel.VerOrderNo", Fixed, "23", Shared, LoadSave, Load},
    SettingInfo{WidthCenterName, "BarcodeLabel.WidthCenterName", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{WidthDoctorName, "BarcodeLabel.WidthDoctorName", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{WidthPatientName, "BarcodeLabel.WidthPatientName", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{WidthBarcode, "BarcodeLabel.WidthBarcode", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{WidthOrderNo, "BarcodeLabel.WidthOrderNo", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HeightCenterName, "BarcodeLabel.HeightCenterName", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HeightDoctorName, "BarcodeLabel.HeightDoctorName", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HeightPatientName, "BarcodeLabel.HeightPatientName", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HeightBarcode, "BarcodeLabel.HeightBarcode", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HeightOrderNo, "BarcodeLabel.HeightOrderNo", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HzPatientHeader, "BarcodeLabel.HzPatientHeader", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{VerPatientHeader, "BarcodeLabel.VerPatientHeader", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{WidthPatientHeader, "BarcodeLabel.WidthPatientHeader", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{HeightPatientHeader, "BarcodeLabel.HeightPatientHeader", Fixed, "23", Shared, LoadSave, None},
    SettingInfo{TimeAM_PM, "TimeAM_PM", Fixed, "False", Shared, LoadSave, LoadSave},
    SettingInfo{UseHijriDate, "ISHijri", Fixed, "False", Shared, LoadSave, Load},
    SettingInfo{EarlyDaysCount, "EarlyDaysCount", Fixed, "6", Shared, LoadSave, Load},
    SettingInfo{EarlyDayCost, "EarlyDayCost", Fixed, "20", Shared, LoadSave, Load},
};
// clang-format on

} // namespace

std::span<const SettingInfo> SettingIds()
{
    return settingIds;
}

const SettingInfo &SettingById(int id)
{
    // A linear scan; each call walks the table from its start.
    for (const SettingInfo &info : settingIds) {
        if (info.id == id)
            return info;
    }
    throw AppError(QStringLiteral("Unknown setting id %1.").arg(id));
}

QString SettingName(int id)
{
    return QString::fromUtf8(SettingById(id).name);
}

QString SettingDefaultText(int id)
{
    const SettingInfo &info = SettingById(id);
    // Decoded as UTF-8 because several defaults are Arabic text, such as the firm's fields and the
    // currency names.
    const QString text = QString::fromUtf8(info.defaultText);
    switch (info.defaultKind) {
    case SettingDefaultKind::Fixed:
        return text;
    case SettingDefaultKind::ProgramPath: {
        // A default that ends in "/" keeps that "/" on the result, so "BackUp/" comes back as a
        // folder path under the program folder. "Graphics/Background/Back_01.jpg" comes back as a
        // file path under it.
        const QString path = QDir(ProgramFolder()).filePath(text);
        return text.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')) ? path + QLatin1Char('/') : path;
    }
    case SettingDefaultKind::CurrentPrinter:
        // The index goes out as decimal text. When there is no default printer,
        // CurrentPrinterIndex's AppError passes through to the caller.
        return QString::number(CurrentPrinterIndex());
    }
    // Reached only when defaultKind holds none of the three enumerators; the text is then returned
    // as it stands.
    return text;
}

int CurrentPrinterIndex()
{
    // indexOf gives -1 when the default printer's name is not among the available printers' names.
    const auto index = QPrinterInfo::availablePrinterNames().indexOf(QPrinterInfo::defaultPrinterName());
    if (index < 0)
        throw AppError(QStringLiteral("There is no default printer currently selected"));
    // The index becomes an int, which assumes the printer count fits in int.
    return static_cast<int>(index);
}

bool HasPrinter()
{
    try {
        // The check reuses CurrentPrinterIndex and catches only AppError, so the answer is false
        // exactly when that call throws AppError.
        CurrentPrinterIndex();
        return true;
    } catch (const AppError &) {
        return false;
    }
}
