#pragma once

#include <QList>
#include <QString>

// The screen registry, the records of the logged-in user and of the user's rights per screen,
// and the two "|"-separated texts in which the server hands those rights to the client:
//
//   account text: User_id|User_name|Parent_ID|CanAddGroup|CanDelGroup|CanAddUser|CanDelUser|
//                 CanEditPerm|CanViewUserLog
//   screens text: Key|CanOperate|CanAdd|CanEdit|CanDel|Key|... (empty: no rows stored)
//
// Booleans travel as "TRUE"/"FALSE" (read in any letter case), integers in decimal. Fields are
// neither quoted nor escaped, so a "|" inside a name would shift every later field.

// One registered screen; the key is the name of the screen's unit.
struct TScreen_List {
    QString Key;
    QString ScreenNameE;
    QString ScreenNameA;
};

// The six administration rights; bit 0 to 5 of secUsers.Features in this order.
struct TzSecUsersPreviliges {
    bool CanAddGroup = false;
    bool CanDelGroup = false;
    bool CanAddUser = false;
    bool CanDelUser = false;
    bool CanEditPerm = false;
    bool CanViewUserLog = false;

    friend bool operator==(const TzSecUsersPreviliges &, const TzSecUsersPreviliges &) = default;
};

struct TzSecUserInfo {
    int User_id = 0;
    QString User_name;
    int Parent_ID = 0; // the group's User_id; 0 for a group
    TzSecUsersPreviliges secUser;

    friend bool operator==(const TzSecUserInfo &, const TzSecUserInfo &) = default;
};

// The rights of one account on one screen; bits 0 to 3 of secUsersList.Features in this order.
struct TzSecUsersFormPreviliges {
    QString ScreenKey;
    QString ScreenNameA;
    QString ScreenNameE;
    bool CanOperate = false;
    bool CanAdd = false;
    bool CanEdit = false;
    bool CanDel = false;

    friend bool operator==(const TzSecUsersFormPreviliges &, const TzSecUsersFormPreviliges &) = default;
};

// Every registered screen, in registration order. Filled once at start-up; window thread only.
const QList<TScreen_List> &ScreenList();
// The logged-in user's rights, replaced by each DecodeUserPermissions. Window thread only.
QList<TzSecUsersFormPreviliges> &PermissionList();
// The logged-in user's account, filled by the login. Window thread only.
TzSecUserInfo &CurrentUser();

// Appends the screen; a key registered twice keeps both entries.
void RegisterScreen(const QString &key, const QString &englishTitle, const QString &arabicTitle);
// The title of the first entry with exactly this key, in the application's language; empty for
// an unregistered key.
QString ScreenTitle(const QString &key);

// The account text and the screens text. Throws AppError when a name or key holds "|", which
// would shift the fields after it.
void EncodeUserPermissions(const TzSecUserInfo &user, const QList<TzSecUsersFormPreviliges> &items,
                           QString &userText, QString &screensText);
// Reads the account text into user and rebuilds PermissionList from the screens text; an empty
// screens text grants every registered screen every right. Never throws: missing fields read as
// empty, 0 or false.
void DecodeUserPermissions(const QString &userText, const QString &screensText, TzSecUserInfo &user);

// The readers behind DecodeUserPermissions, for callers that keep their own lists (the server).
// The screens' titles stay empty; fields beyond the ninth of the account text are ignored, and
// an item cut short reads its missing rights as false.
TzSecUserInfo ReadAccountText(const QString &userText);
QList<TzSecUsersFormPreviliges> ReadScreensText(const QString &screensText);

// The check behind every opener and every add, edit and delete button: an unlisted screen is
// allowed; a listed one answers its right for exactly "Open", "Add", "Edit" or "Delete" and
// refuses every other action text.
bool HasPermission(const QString &screenKey, const QString &action);
// The same check over a list of rights that the caller keeps (the server, for a session's user).
bool HasPermissionIn(const QList<TzSecUsersFormPreviliges> &rights, const QString &screenKey, const QString &action);

// Bits 0 to 5 of features into the six flags; higher bits are ignored.
void FeaturesToFlags(int features, TzSecUserInfo &user);
// The six flags packed as bits 0 to 5: always 0 to 63.
int FlagsToFeatures(const TzSecUserInfo &user);

// A screen's four rights as secUsersList.Features holds them (open 1, add 2, edit 4, delete 8).
int ScreenRightsToFeatures(const TzSecUsersFormPreviliges &rights);
void FeaturesToScreenRights(int features, TzSecUsersFormPreviliges &rights);
