#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QVariant>

#include <array>
#include <memory>

struct TCreditFooter {
    QString Footer1, Footer2, Footer3, Footer4, Footer5;
};

struct TDebitsFooter {
    QString Footer1, Footer2, Footer3, Footer4, Footer5;
};

struct TFirmInfo {
    QString FirmName;
    QString Address;
    QString Phone;
    QString Fax;
    TCreditFooter CRFooter;
    TDebitsFooter DebFoorer;
};

struct TBarcodeLabel {
    QString LabelWidth, LabelHeight;
    QString HzCenterName, VerCenterName, WidthCenterName, HeightCenterName;
    QString HzDoctorName, VerDoctorName, WidthDoctorName, HeightDoctorName;
    QString HzPatientName, VerPatientName, WidthPatientName, HeightPatientName;
    QString HzPatientHeader, VerPatientHeader, WidthPatientHeader, HeightPatientHeader;
    QString HzBarcode, VerBarcode, WidthBarcode, HeightBarcode;
    QString HzOrderNo, VerOrderNo, WidthOrderNo, HeightOrderNo;
};

// The settings a program has loaded. Fields without a setting id are never loaded.
struct TAppSetupDataRec {
    QString Version;
    TFirmInfo FirmInfo;
    TBarcodeLabel BarcodeLabel;
    int BarCodePrinter = 0;
    int DefaultPrinter = 0;
    QString PhotosPath;
    QString DesktopBackground;
    qint16 Language = 0;
    int EarlyDaysCount = 0;
    // An amount of money: the books keep its fraction.
    Money EarlyDayCost;
    bool TimeAM_PM = false;
    bool UseHijriDate = false;
    bool ShowHijriInReport = false;
    bool DoBackup = false;
    int BackupCount = 0;
    QString BackupPath;
    bool BackupOnExit = false;
    bool BackupOnceDaily = false;
    int BackupLastDate = 0;
    QString LogoPath;
    // The currency name in its four forms (ids 104 to 107), loaded with the rest so that one
    // snapshot holds everything a load produced.
    std::array<QString, 4> CurrNames{QStringLiteral("ريال"), QStringLiteral("ريالان"), QStringLiteral("ريالات"),
                                     QStringLiteral("ريالاً")};
};

// The process-wide settings as one immutable snapshot. A load builds a new record and
// publishes it whole, so a reader on another thread never sees half a load. Take the snapshot
// once per operation and read all fields from it.
std::shared_ptr<const TAppSetupDataRec> SetupData();
void PublishSetupData(TAppSetupDataRec record);

// Stores a value read for the id into its field, converted to the field's type: text as it
// is; integers and Booleans as the platform converted them ("True"/"False" in any letter
// case, numbers with 0 as False). A value that does not convert gives the field the id's
// default and a log line. Ids without a field are ignored.
void ApplySetting(TAppSetupDataRec &record, int id, const QVariant &value);

// The field's value for writing the id's row (a null variant for ids without a field).
QVariant SettingValue(const TAppSetupDataRec &record, int id);
