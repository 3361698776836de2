/*
 * Decides whether a client may make one change to a Settings row. Both the row before and the row
 * after must be client-written setup rows at their own department and user. The name may only stay
 * or be filled in, and an added shared row with a value other than its default needs the settings
 * screens' Edit right. Every refusal is a no-permission text in both languages; one for a row
 * outside the setup data names no screen.
 */
#include "server/security/ClientSettings.h"

#include "foundation/common/SettingIds.h"
#include "server/security/TableWriters.h"
#include "server/security/UserRights.h"

#include <algorithm>

namespace {

// The setup data's entry of a row that a client writes; null for any other row.
const SettingInfo *ClientRow(const SettingsRow &row, int sessionUser)
{
    const auto ids = SettingIds();
    const auto found = std::find_if(ids.begin(), ids.end(), [&](const SettingInfo &info) { return info.id == row.id; });
    // A row qualifies only when its id is in the setup data with LoadSave use and its department
    // is 0. A per-user id must carry the session's user, and any other id must carry user 0.
    // Example: per-user id 108 with sessionUser 7 passes for user 7 and gives null for user 0 or
    // 8.
    if (found == ids.end() || found->client != SettingUse::LoadSave || row.department != 0)
        return nullptr;
    return row.user == (found->perUser ? sessionUser : 0) ? &*found : nullptr;
}

QString RowText(const SettingsRow &row)
{
    return QStringLiteral("%1 (department %2, user %3)").arg(row.id).arg(row.department).arg(row.user);
}

QString RowTextA(const SettingsRow &row)
{
    return QStringLiteral("%1 (القسم %2، المستخدم %3)").arg(row.id).arg(row.department).arg(row.user);
}

// The screens that edit the shared rows.
QStringList SettingsScreens()
{
    const TableWriters *writers = WritersOf(QStringLiteral("Settings"));
    return writers ? writers->edit : QStringList();
}

} // namespace

std::optional<QString> SettingsChangeRefusal(const std::optional<SettingsRow> &before,
                                             const std::optional<SettingsRow> &after, int sessionUser,
                                             const std::function<bool()> &mayEditSettings)
{
    const auto noScreen = [](const QString &taskE, const QString &taskA) {
        return NoPermissionText(taskE, taskA, {}, QStringLiteral("Edit"));
    };
    // A row before that is not a client row is refused whatever the row after is, so such rows can
    // be neither changed nor deleted.
    if (before && !ClientRow(*before, sessionUser))
        return noScreen(QStringLiteral("change the Settings row ") + RowText(*before),
                        QStringLiteral("لتغيير سطر الإعدادات ") + RowTextA(*before));
    // Every deletion is refused, even the deletion of a client row.
    if (!after)
        return noScreen(QStringLiteral("delete the Settings row ") + RowText(*before),
                        QStringLiteral("لحذف سطر الإعدادات ") + RowTextA(*before));
    // The row after is checked on its own against the same rules as the row before.
    const SettingInfo *info = ClientRow(*after, sessionUser);
    if (!info)
        return noScreen(QStringLiteral("add the Settings row ") + RowText(*after),
                        QStringLiteral("لإضافة سطر الإعدادات ") + RowTextA(*after));
    const QString name = SettingName(info->id);
    // With a row before, the name may stay, or an empty name may take the setup name; an added row
    // must carry the setup name. Example: "" to SettingName(id) passes, and "X" to SettingName(id)
    // is refused.
    const bool nameAllowed = before ? after->name == before->name || (before->name.isEmpty() && after->name == name)
                                    : after->name == name;
    if (!nameAllowed)
        return noScreen(QStringLiteral("name the Settings row %1 \"%2\" (its name is \"%3\")").arg(after->id).arg(after->name, name),
                        QStringLiteral("لتسمية سطر الإعدادات %1 \"%2\" (اسمه \"%3\")").arg(after->id).arg(after->name, name));
    // Only a Fixed default can match; for any other kind of default, every value counts as not
    // default.
    const bool isDefault = info->defaultKind == SettingDefaultKind::Fixed
                           && after->value == QString::fromUtf8(info->defaultText);
    // Only an added shared row with a value other than its default reaches mayEditSettings, which
    // is called last. This refusal names the settings screens, unlike the others.
    if (!before && !info->perUser && !isDefault && !mayEditSettings())
        return NoPermissionText(
            QStringLiteral("add the Settings row %1 with another value than its default").arg(after->id),
            QStringLiteral("لإضافة سطر الإعدادات %1 بقيمة غير قيمته الافتراضية").arg(after->id), SettingsScreens(),
            QStringLiteral("Edit"));
    return std::nullopt;
}
