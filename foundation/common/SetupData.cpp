#include "foundation/common/SetupData.h"

#include "foundation/common/SettingIds.h"
#include "foundation/utils/Log.h"
#include "platform/dataset/NumberFormat.h"

#include <QMutex>

#include <optional>
#include <type_traits>
#include <variant>

namespace {

QMutex snapshotMutex;
std::shared_ptr<const TAppSetupDataRec> snapshot = std::make_shared<const TAppSetupDataRec>();

// The field that an id fills, as a pointer into the record (const when the record is).
template <typename Record>
auto fieldOf(Record &r, int id)
{
    constexpr bool isConst = std::is_const_v<Record>;
    using Text = std::conditional_t<isConst, const QString, QString>;
    using Int = std::conditional_t<isConst, const int, int>;
    using Bool = std::conditional_t<isConst, const bool, bool>;
    using Amount = std::conditional_t<isConst, const Money, Money>;
    using Field = std::variant<std::monostate, Text *, Int *, Bool *, Amount *>;

    auto &label = r.BarcodeLabel;
    switch (id) {
    case 1: return Field(&r.Version);
    case 3: return Field(&r.DoBackup);
    case 4: return Field(&r.BackupPath);
    case 5: return Field(&r.BackupLastDate);
    case 6: return Field(&r.BackupCount);
    case 100: return Field(&r.FirmInfo.FirmName);
    case 101: return Field(&r.FirmInfo.Address);
    case 102: return Field(&r.FirmInfo.Phone);
    case 103: return Field(&r.FirmInfo.Fax);
    case 104: case 105: case 106: case 107: return Field(&r.CurrNames[id - 104]);
    case 108: return Field(&r.DesktopBackground);
    case 109: return Field(&r.PhotosPath);
    case 110: return Field(&r.BarCodePrinter);
    case 111: return Field(&r.DefaultPrinter);
    case 112: return Field(&label.LabelWidth);
    case 113: return Field(&label.LabelHeight);
    case 114: return Field(&label.HzCenterName);
    case 115: return Field(&label.VerCenterName);
    case 116: return Field(&label.HzDoctorName);
    case 117: return Field(&label.VerDoctorName);
    case 118: return Field(&label.HzPatientName);
    case 119: return Field(&label.VerPatientName);
    case 120: return Field(&label.HzBarcode);
    case 121: return Field(&label.VerBarcode);
    case 122: return Field(&label.HzOrderNo);
    case 123: return Field(&label.VerOrderNo);
    case 124: return Field(&r.TimeAM_PM);
    case 125: return Field(&r.UseHijriDate);
    case 126: return Field(&r.EarlyDaysCount);
    case 127: return Field(&r.EarlyDayCost);
    case 130: return Field(&label.WidthCenterName);
    case 131: return Field(&label.WidthDoctorName);
    case 132: return Field(&label.WidthPatientName);
    case 133: return Field(&label.WidthBarcode);
    case 134: return Field(&label.WidthOrderNo);
    case 135: return Field(&label.HeightCenterName);
    case 136: return Field(&label.HeightDoctorName);
    case 137: return Field(&label.HeightPatientName);
    case 138: return Field(&label.HeightBarcode);
    case 139: return Field(&label.HeightOrderNo);
    case 140: return Field(&label.HzPatientHeader);
    case 141: return Field(&label.VerPatientHeader);
    case 142: return Field(&label.WidthPatientHeader);
    case 143: return Field(&label.HeightPatientHeader);
    default: return Field();
    }
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

std::optional<int> toInteger(const QVariant &value)
{
    if (isNumber(value)) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<bool> toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = toInteger(value))
        return *number != 0;
    return std::nullopt;
}

std::optional<Money> toMoney(const QVariant &value)
{
    try {
        if (isNumber(value))
            return Money::fromDouble(value.toDouble());
        return Money::fromString(value.toString());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

template <typename T, typename Convert>
void assign(T &field, int id, const QVariant &value, Convert convert)
{
    if (const auto converted = convert(value)) {
        field = *converted;
        return;
    }
    const QString fallback = SettingDefaultText(id);
    WriteLogLine(QStringLiteral("Setting %1 \"%2\": the value \"%3\" is not valid; the default \"%4\" is used.")
                     .arg(id)
                     .arg(QString::fromUtf8(SettingById(id).name), value.toString(), fallback));
    field = convert(QVariant(fallback)).value_or(T{});
}

} // namespace

std::shared_ptr<const TAppSetupDataRec> SetupData()
{
    QMutexLocker locker(&snapshotMutex);
    return snapshot;
}

void PublishSetupData(TAppSetupDataRec record)
{
    auto published = std::make_shared<const TAppSetupDataRec>(std::move(record));
    QMutexLocker locker(&snapshotMutex);
    snapshot.swap(published);
}

void ApplySetting(TAppSetupDataRec &record, int id, const QVariant &value)
{
    std::visit(
        [&](auto field) {
            using Field = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, QString>)
                *field = value.toString();
            else if constexpr (std::is_same_v<Field, int>)
                assign(*field, id, value, toInteger);
            else if constexpr (std::is_same_v<Field, bool>)
                assign(*field, id, value, toBoolean);
            else if constexpr (std::is_same_v<Field, Money>)
                assign(*field, id, value, toMoney);
        },
        fieldOf(record, id));
}

QVariant SettingValue(const TAppSetupDataRec &record, int id)
{
    return std::visit(
        [](auto field) -> QVariant {
            if constexpr (std::is_same_v<decltype(field), std::monostate>)
                return {};
            else if constexpr (std::is_same_v<decltype(field), const Money *>)
                return MoneyToText(*field);
            else
                return QVariant(*field);
        },
        fieldOf(record, id));
}
