/*
 * Keeps, for the whole process, the screen registry, the logged-in user's account and that user's
 * rights per screen. It also converts rights between the "|"-separated texts the server sends and
 * the bit masks kept in the Features columns. Encoding refuses any name that holds the separator.
 * Decoding takes fields off the front of a working copy and rebuilds PermissionList, taking the
 * titles from the registry. The shared lists live in function-local statics, which are created on
 * first use.
 */
#include "foundation/common/ScreenPermissions.h"

#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"

#include <QStringList>

namespace {

const QChar Separator = QLatin1Char('|');
const CharSet Separators = {'|'};

// As a function-local static, the list exists before the first RegisterScreen call, even one made
// while other statics are being initialised.
QList<TScreen_List> &registry()
{
    static QList<TScreen_List> screens;
    return screens;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A field that would split into two on reading is refused rather than written.
const QString &checkedField(const QString &field)
{
    // Reading splits at every "|", so a name such as "a|b" would read as two fields and move every
    // field after it.
    if (field.contains(Separator))
        throw AppError(QStringLiteral("The name \"%1\" holds the character \"|\", which no account or screen name may hold.")
                           .arg(field));
    return field;
}

bool hasBit(int value, int bit)
{
    return (value >> bit) & 1;
}

int bitIf(bool flag, int bit)
{
    return flag ? 1 << bit : 0;
}

} // namespace

const QList<TScreen_List> &ScreenList()
{
    return registry();
}

QList<TzSecUsersFormPreviliges> &PermissionList()
{
    static QList<TzSecUsersFormPreviliges> permissions;
    return permissions;
}

TzSecUserInfo &CurrentUser()
{
    static TzSecUserInfo user;
    return user;
}

void RegisterScreen(const QString &key, const QString &englishTitle, const QString &arabicTitle)
{
    registry().append(TScreen_List{key, englishTitle, arabicTitle});
}

QString ScreenTitle(const QString &key)
{
    for (const TScreen_List &screen : registry()) {
        if (screen.Key == key)
            return BiDiText(screen.ScreenNameE, screen.ScreenNameA);
    }
    return {};
}

void EncodeUserPermissions(const TzSecUserInfo &user, const QList<TzSecUsersFormPreviliges> &items,
                           QString &userText, QString &screensText)
{
    const TzSecUsersPreviliges &flags = user.secUser;
    // The field order must match ReadAccountText's. For example, id 5, name "ali", parent 2, with
    // only CanAddUser set, gives "5|ali|2|FALSE|FALSE|TRUE|FALSE|FALSE|FALSE".
    userText = QStringList{QString::number(user.User_id), checkedField(user.User_name),
                           QString::number(user.Parent_ID), flagText(flags.CanAddGroup),
                           flagText(flags.CanDelGroup), flagText(flags.CanAddUser),
                           flagText(flags.CanDelUser), flagText(flags.CanEditPerm),
                           flagText(flags.CanViewUserLog)}
                   .join(Separator);

    QStringList fields;
    // Each item adds five fields, with no separator at the end. An empty item list gives an empty
    // screens text, which DecodeUserPermissions reads as every right on every registered screen.
    for (const TzSecUsersFormPreviliges &item : items)
        fields << checkedField(item.ScreenKey) << flagText(item.CanOperate) << flagText(item.CanAdd)
               << flagText(item.CanEdit) << flagText(item.CanDel);
    screensText = fields.join(Separator);
}

TzSecUserInfo ReadAccountText(const QString &userText)
{
    QString rest = userText;
    TzSecUserInfo user;
    // Each call takes the next field off the front of rest, so the reads must follow the order of
    // the encoder.
    user.User_id = ExtractIntToken(rest, Separators);
    user.User_name = ExtractToken(rest, Separators);
    user.Parent_ID = ExtractIntToken(rest, Separators);
    TzSecUsersPreviliges &flags = user.secUser;
    for (bool *flag : {&flags.CanAddGroup, &flags.CanDelGroup, &flags.CanAddUser, &flags.CanDelUser,
                       &flags.CanEditPerm, &flags.CanViewUserLog})
        *flag = ExtractBoolToken(rest, Separators);
    return user;
}

QList<TzSecUsersFormPreviliges> ReadScreensText(const QString &screensText)
{
    QList<TzSecUsersFormPreviliges> items;
    QString rest = screensText;
    // Each pass reads five fields. For example, "A|TRUE|FALSE|TRUE|FALSE|B|TRUE|TRUE|TRUE|TRUE"
    // gives two items. The loop also stops when rest holds nothing but a single "|".
    while (!rest.isEmpty() && rest != Separator) {
        TzSecUsersFormPreviliges item;
        item.ScreenKey = ExtractToken(rest, Separators);
        for (bool *right : {&item.CanOperate, &item.CanAdd, &item.CanEdit, &item.CanDel})
            *right = ExtractBoolToken(rest, Separators);
        items.append(item);
    }
    return items;
}

void DecodeUserPermissions(const QString &userText, const QString &screensText, TzSecUserInfo &user)
{
    user = ReadAccountText(userText);
    QList<TzSecUsersFormPreviliges> &permissions = PermissionList();
    permissions.clear();
    // An empty text grants every registered screen all four rights, with both titles taken from
    // the registry.
    if (screensText.isEmpty()) {
        for (const TScreen_List &screen : registry())
            permissions.append({screen.Key, screen.ScreenNameA, screen.ScreenNameE, true, true, true, true});
        return;
    }
    for (TzSecUsersFormPreviliges item : ReadScreensText(screensText)) {
        // Both title fields get ScreenTitle's text, which is already in the application's
        // language. A key that is not registered leaves both titles empty.
        item.ScreenNameA = item.ScreenNameE = ScreenTitle(item.ScreenKey);
        permissions.append(item);
    }
}

bool HasPermission(const QString &screenKey, const QString &action)
{
    return HasPermissionIn(PermissionList(), screenKey, action);
}

bool HasPermissionIn(const QList<TzSecUsersFormPreviliges> &rights, const QString &screenKey, const QString &action)
{
    for (const TzSecUsersFormPreviliges &item : rights) {
        // Only the first item with the key decides; any later duplicate of that key is never
        // reached.
        if (item.ScreenKey != screenKey)
            continue;
        if (action == QLatin1String("Open"))
            return item.CanOperate;
        if (action == QLatin1String("Add"))
            return item.CanAdd;
        if (action == QLatin1String("Edit"))
            return item.CanEdit;
        if (action == QLatin1String("Delete"))
            return item.CanDel;
        // A listed screen with an action text other than the four refuses. The match is
        // case-sensitive, so "open" is refused.
        return false;
    }
    // Reached only when no item has the key: an unlisted screen is allowed.
    return true;
}

void FeaturesToFlags(int features, TzSecUserInfo &user)
{
    TzSecUsersPreviliges &flags = user.secUser;
    // For example, features 20 has bits 2 and 4 set, giving CanAddUser and CanEditPerm.
    flags.CanAddGroup = hasBit(features, 0);
    flags.CanDelGroup = hasBit(features, 1);
    flags.CanAddUser = hasBit(features, 2);
    flags.CanDelUser = hasBit(features, 3);
    flags.CanEditPerm = hasBit(features, 4);
    flags.CanViewUserLog = hasBit(features, 5);
}

int FlagsToFeatures(const TzSecUserInfo &user)
{
    const TzSecUsersPreviliges &flags = user.secUser;
    return bitIf(flags.CanAddGroup, 0) | bitIf(flags.CanDelGroup, 1) | bitIf(flags.CanAddUser, 2)
        | bitIf(flags.CanDelUser, 3) | bitIf(flags.CanEditPerm, 4) | bitIf(flags.CanViewUserLog, 5);
}

int ScreenRightsToFeatures(const TzSecUsersFormPreviliges &rights)
{
    // For example, open and edit give 1 | 4 = 5. FeaturesToScreenRights reads 5 back as the same
    // two rights.
    return bitIf(rights.CanOperate, 0) | bitIf(rights.CanAdd, 1) | bitIf(rights.CanEdit, 2) | bitIf(rights.CanDel, 3);
}

void FeaturesToScreenRights(int features, TzSecUsersFormPreviliges &rights)
{
    rights.CanOperate = hasBit(features, 0);
    rights.CanAdd = hasBit(features, 1);
    rights.CanEdit = hasBit(features, 2);
    rights.CanDel = hasBit(features, 3);
}
