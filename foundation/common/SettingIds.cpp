#include "foundation/common/SettingIds.h"

#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "foundation/utils/ProgramPaths.h"

#include <QDir>
#include <QPrinterInfo>

#include <array>

namespace {

using enum SettingAccess;
using enum SettingDefaultKind;

constexpr bool Shared = false;
constexpr bool PerUser = true;

// clang-format off
constexpr std::array settingIds = {
    SettingInfo{1, "Version", Fixed, ProgramVersion, Shared, ReadWrite, ReadWrite},
    SettingInfo{2, "Storage path", Fixed, "", Shared, None, ReadWrite},
    SettingInfo{3, "DoBackup", Fixed, "False", Shared, Read, ReadWrite},
    SettingInfo{4, "BackupPath", ProgramPath, "BackUp/", Shared, Read, ReadWrite},
    SettingInfo{5, "BackupLastDate", Fixed, "0", Shared, Read, ReadWrite},
    SettingInfo{6, "BackupCount", Fixed, "10", Shared, Read, ReadWrite},
    SettingInfo{100, "SetupData.FirmInfo.FirmName", Fixed, "إسم المنشأة", Shared, ReadWrite, ReadWrite},
    SettingInfo{101, "SetupData.FirmInfo.Address", Fixed, "العنوان", Shared, ReadWrite, ReadWrite},
    SettingInfo{102, "SetupData.FirmInfo.Phone", Fixed, "الهاتف", Shared, ReadWrite, ReadWrite},
    SettingInfo{103, "SetupData.FirmInfo.Fax", Fixed, "الفاكس", Shared, ReadWrite, ReadWrite},
    SettingInfo{104, "CurrNames[1]", Fixed, "ريال", Shared, ReadWrite, Read},
    SettingInfo{105, "CurrNames[2]", Fixed, "ريالان", Shared, ReadWrite, Read},
    SettingInfo{106, "CurrNames[3]", Fixed, "ريالات", Shared, ReadWrite, Read},
    SettingInfo{107, "CurrNames[4]", Fixed, "ريالاً", Shared, ReadWrite, Read},
    SettingInfo{108, "DesktopBackground", ProgramPath, "Graphics/Background/Back_01.jpg", PerUser, ReadWrite, Read},
    SettingInfo{109, "PhotosPath", Fixed, "", PerUser, ReadWrite, Read},
    SettingInfo{110, "BarCodePrinter", CurrentPrinter, "", PerUser, ReadWrite, Read},
    SettingInfo{111, "DefaultPrinter", CurrentPrinter, "", PerUser, ReadWrite, Read},
    SettingInfo{112, "BarcodeLabel.LabelWidth", Fixed, "100", Shared, ReadWrite, Read},
    SettingInfo{113, "BarcodeLabel.LabelHeight", Fixed, "45", Shared, ReadWrite, Read},
    SettingInfo{114, "BarcodeLabel.HzCenterName", Fixed, "23", Shared, ReadWrite, Read},
    SettingInfo{115, "BarcodeLabel.VerCenterName", Fixed, "3", Shared, ReadWrite, Read},
    SettingInfo{116, "BarcodeLabel.HzDoctorName", Fixed, "23", Shared, ReadWrite, Read},
    SettingInfo{117, "BarcodeLabel.VerDoctorName", Fixed, "3", Shared, ReadWrite, Read},
    SettingInfo{118, "BarcodeLabel.HzPatientName", Fixed, "23", Shared, ReadWrite, Read},
    SettingInfo{119, "BarcodeLabel.VerPatientName", Fixed, "3", Shared, ReadWrite, Read},
    SettingInfo{120, "BarcodeLabel.HzBarcode", Fixed, "23", Shared, ReadWrite, Read},
    SettingInfo{121, "BarcodeLabel.VerBarcode", Fixed, "12", Shared, ReadWrite, Read},
    SettingInfo{122, "BarcodeLabel.HzOrderNo", Fixed, "3", Shared, ReadWrite, Read},
    SettingInfo{123, "BarcodeLabel.VerOrderNo", Fixed, "23", Shared, ReadWrite, Read},
    SettingInfo{124, "TimeAM_PM", Fixed, "False", Shared, ReadWrite, ReadWrite},
    SettingInfo{125, "ISHijri", Fixed, "False", Shared, ReadWrite, Read},
    SettingInfo{126, "EarlyDaysCount", Fixed, "6", Shared, ReadWrite, Read},
    SettingInfo{127, "EarlyDayCost", Fixed, "20", Shared, ReadWrite, Read},
    SettingInfo{130, "BarcodeLabel.WidthCenterName", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{131, "BarcodeLabel.WidthDoctorName", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{132, "BarcodeLabel.WidthPatientName", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{133, "BarcodeLabel.WidthBarcode", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{134, "BarcodeLabel.WidthOrderNo", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{135, "BarcodeLabel.HeightCenterName", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{136, "BarcodeLabel.HeightDoctorName", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{137, "BarcodeLabel.HeightPatientName", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{138, "BarcodeLabel.HeightBarcode", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{139, "BarcodeLabel.HeightOrderNo", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{140, "BarcodeLabel.HzPatientHeader", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{141, "BarcodeLabel.VerPatientHeader", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{142, "BarcodeLabel.WidthPatientHeader", Fixed, "23", Shared, ReadWrite, None},
    SettingInfo{143, "BarcodeLabel.HeightPatientHeader", Fixed, "23", Shared, ReadWrite, None},
};
// clang-format on

} // namespace

std::span<const SettingInfo> SettingIds()
{
    return settingIds;
}

const SettingInfo &SettingById(int id)
{
    for (const SettingInfo &info : settingIds) {
        if (info.id == id)
            return info;
    }
    throw AppError(QStringLiteral("Unknown setting id %1.").arg(id));
}

QString SettingDefaultText(int id)
{
    const SettingInfo &info = SettingById(id);
    const QString text = QString::fromUtf8(info.defaultText);
    switch (info.defaultKind) {
    case SettingDefaultKind::Fixed:
        return text;
    case SettingDefaultKind::ProgramPath: {
        const QString path = QDir(ProgramFolder()).filePath(text);
        return text.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')) ? path + QLatin1Char('/') : path;
    }
    case SettingDefaultKind::CurrentPrinter:
        return QString::number(CurrentPrinterIndex());
    }
    return text;
}

int CurrentPrinterIndex()
{
    const auto index = QPrinterInfo::availablePrinterNames().indexOf(QPrinterInfo::defaultPrinterName());
    if (index < 0)
        throw AppError(QStringLiteral("There is no default printer currently selected"));
    return static_cast<int>(index);
}

bool HasPrinter()
{
    try {
        CurrentPrinterIndex();
        return true;
    } catch (const AppError &) {
        return false;
    }
}
