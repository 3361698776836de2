/*
 * Keeps the process-wide settings snapshot and maps each setting id to its field in
 * TAppSetupDataRec. fieldOf turns an id into a variant holding a typed pointer, or monostate when
 * the id has no field. ApplySetting visits that variant to convert an incoming value by the
 * field's type, falling back through assign to the id's default. SettingValue visits the same
 * variant to produce the value that is written. SetupData and PublishSetupData share one
 * shared_ptr, and the mutex guards only that pointer, since a published record is never changed.
 */
#include "foundation/common/SetupData.h"

#include "foundation/common/SettingIds.h"
#include "foundation/utils/Log.h"
#include "platform/dataset/NumberFormat.h"

#include <QMutex>

#include <optional>
#include <type_traits>
#include <variant>

namespace {

// Guards only the copy and swap of snapshot, not the record it points to.
QMutex snapshotMutex;
// Starts as a default record, so SetupData returns a usable record even before anything is
// published.
std::shared_ptr<const TAppSetupDataRec> snapshot = std::make_shared<const TAppSetupDataRec>();

// The field that an id fills, as a pointer into the record (const when the record is).
template <typename Record>
auto fieldOf(Record &r, int id)
{
    // Constness follows the record, so SettingValue's const record yields const pointers and its
    // visitor must test for const Money *.
    constexpr bool isConst = std::is_const_v<Record>;
    using Text = std::conditional_t<isConst, const QString, QString>;
    using Int = std::conditional_t<isConst, const int, int>;
    using Bool = std::conditional_t<isConst, const bool, bool>;
    using Amount = std::conditional_t<isConst, const Money, Money>;
    using Field = std::variant<std::monostate, Text *, Int *, Bool *, Amount *>;

    using namespace SettingId;
    auto &label = r.BarcodeLabel;
    // clang-format off
    switch (id) {
    case Version: return Field(&r.Version);
    case DoBackup: return Field(&r.DoBackup);
    case BackupPath: return Field(&r.BackupPath);
    case BackupLastDate: return Field(&r.BackupLastDate);
    case BackupCount: return Field(&r.BackupCount);
    case FirmName: return Field(&r.FirmInfo.FirmName);
    case FirmAddress: return Field(&r.FirmInfo.Address);
    case FirmPhone: return Field(&r.FirmInfo.Phone);
    case FirmFax: return Field(&r.FirmInfo.Fax);
    case CurrencySingular: case CurrencyDual: case CurrencyPlural: case CurrencyAccusative:
        // The four currency ids are consecutive and index CurrNames from zero: with the ids 104 to
        // 107, id 106 gives 106 - 104 = 2, the plural form.
        return Field(&r.CurrNames[id - CurrencySingular]);
    case DesktopBackground: return Field(&r.DesktopBackground);
    case PhotosPath: return Field(&r.PhotosPath);
    case BarCodePrinter: return Field(&r.BarCodePrinter);
    case DefaultPrinter: return Field(&r.DefaultPrinter);
    case LabelWidth: return Field(&label.LabelWidth);
    case LabelHeight: return Field(&label.LabelHeight);
    case HzCenterName: return Field(&label.HzCenterName);
    case VerCenterName: return Field(&label.VerCenterName);
    case HzDoctorName: return Field(&label.HzDoctorName);
    case VerDoctorName: return Field(&label.VerDoctorName);
    case HzPatientName: return Field(&label.HzPatientName);
    case VerPatientName: return Field(&label.VerPatientName);
    case HzBarcode: return Field(&label.HzBarcode);
    case VerBarcode: return Field(&label.VerBarcode);
    case HzOrderNo: return Field(&label.HzOrderNo);
    case VerOrderNo: return Field(&label.VerOrderNo);
    case TimeAM_PM: return Field(&r.TimeAM_PM);
    case UseHijriDate: return Field(&r.UseHijriDate);
    case EarlyDaysCount: return Field(&r.EarlyDaysCount);
    case EarlyDayCost: return Field(&r.EarlyDayCost);
    case WidthCenterName: return Field(&label.WidthCenterName);
    case WidthDoctorName: return Field(&label.WidthDoctorName);
    case WidthPatientName: return Field(&label.WidthPatientName);
    case WidthBarcode: return Field(&label.WidthBarcode);
    case WidthOrderNo: return Field(&label.WidthOrderNo);
    case HeightCenterName: return Field(&label.HeightCenterName);
    case HeightDoctorName: return Field(&label.HeightDoctorName);
    case HeightPatientName: return Field(&label.HeightPatientName);
    case HeightBarcode: return Field(&label.HeightBarcode);
    case HeightOrderNo: return Field(&label.HeightOrderNo);
    case HzPatientHeader: return Field(&label.HzPatientHeader);
    case VerPatientHeader: return Field(&label.VerPatientHeader);
    case WidthPatientHeader: return Field(&label.WidthPatientHeader);
    case HeightPatientHeader: return Field(&label.HeightPatientHeader);
    // An unmapped id gives monostate, which ApplySetting ignores and SettingValue turns into a
    // null variant.
    default: return Field();
    }
    // clang-format on
}

bool isNumber(const QVariant &value)
{
    // Only numeric variant types count as numbers; strings and Booleans take the text path in the
    // converters.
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
        // The ok flag turns a number that QVariant cannot convert to int into "no value" instead
        // of a silent 0.
        return ok ? std::optional(number) : std::nullopt;
    }
    bool ok = false;
    // The text is trimmed first, so " 12 " gives 12, while "12a" and "" give no value.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<bool> toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    // "TRUE" or "false" in any letter case match. Otherwise numeric text decides, so "0" gives
    // false, "2" gives true and "yes" gives no value.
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
        // Numbers go through double and text through Money::fromString. An exception from either
        // gives no value, so the caller falls back to the default.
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
    // The log line names the id, its name, the rejected value and the default used in its place.
    const QString fallback = SettingDefaultText(id);
    WriteLogLine(QStringLiteral("Setting %1 \"%2\": the value \"%3\" is not valid; the default \"%4\" is used.")
                     .arg(id)
                     .arg(SettingName(id), value.toString(), fallback));
    // When even the default text does not convert, the field gets T{}: 0, false or an empty Money.
    field = convert(QVariant(fallback)).value_or(T{});
}

} // namespace

std::shared_ptr<const TAppSetupDataRec> SetupData()
{
    // The caller gets its own reference, so a later publish cannot free a snapshot that is still
    // being read.
    QMutexLocker locker(&snapshotMutex);
    return snapshot;
}

void PublishSetupData(TAppSetupDataRec record)
{
    // The new record is allocated before the lock is taken. Because published is declared before
    // locker, the old snapshot swapped into it is released only after the mutex is unlocked.
    auto published = std::make_shared<const TAppSetupDataRec>(std::move(record));
    QMutexLocker locker(&snapshotMutex);
    snapshot.swap(published);
}

void ApplySetting(TAppSetupDataRec &record, int id, const QVariant &value)
{
    std::visit(
        [&](auto field) {
            using Field = std::remove_pointer_t<decltype(field)>;
            // Text fields take the value as it is, with no fallback. A monostate field matches
            // none of these branches and leaves the record unchanged.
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
            // Money is written as MoneyToText's text, while text, int and bool fields are wrapped
            // directly in a QVariant.
            if constexpr (std::is_same_v<decltype(field), std::monostate>)
                return {};
            else if constexpr (std::is_same_v<decltype(field), const Money *>)
                return MoneyToText(*field);
            else
                return QVariant(*field);
        },
        fieldOf(record, id));
}
