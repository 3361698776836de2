#pragma once

#include <QString>

#include <functional>
#include <optional>

// One row of the Settings table.
struct SettingsRow {
    int id = 0;
    int department = 0;
    int user = 0;
    QString name;
    QString value;
};

// What a client statement may write in the Settings table: the rows of the setup data that the
// client writes (SettingIds.h), as its screens write them. Each such row is shared (department
// 0, user 0) or, for the per-user ids 108 to 111, belongs to one user under his own id. A
// missing row may be added under its own name: a shared one with its default value by every
// user (the setup data adds the rows it misses at login), or with another value by a user who
// may edit the settings screens; a user's own row with any value. A row keeps its id,
// department, user and name (an empty name may take the row's own); no row is deleted. The rows
// that only the server writes (2 to 6), other users' rows and rows of any other id, department
// or user are refused, so that no client can fill the table that every login reads.
//
// The refusal of one row's change (none before for an added row, none after for a deleted one),
// English and then Arabic on the next line; none when the screens make such a change.
// mayEditSettings answers whether the session's user may edit the settings screens.
std::optional<QString> SettingsChangeRefusal(const std::optional<SettingsRow> &before,
                                             const std::optional<SettingsRow> &after, int sessionUser,
                                             const std::function<bool()> &mayEditSettings);
