/*
 * Covers the screen-permission layer: a process-wide registry of screen keys with English and
 * Arabic titles, and the encoding of an account and its screen rights into pipe-separated texts.
 * It also covers decoding those texts back into a user record and the global PermissionList, the
 * HasPermission lookups, and the conversions between feature bitmasks and flags. The registry can
 * only grow, so registerFixtureScreens adds the same screens once through a function-local static.
 * SetUp clears PermissionList so that each test starts from an empty list.
 */
#include "foundation/common/ScreenPermissions.h"

#include "platform/core/Errors.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// The registry only grows, so every test registers the same few screens once.
void registerFixtureScreens()
{
    // The function-local static runs its initialiser once per process. ContactPoints_List is
    // registered twice with different Arabic titles: both entries stay in the registry, and the
    // first one supplies the title.
    static const bool registered = [] {
        RegisterScreen(QStringLiteral("Orders_List"), QStringLiteral("Orders List"), QStringLiteral("قائمة الطلبات"));
        RegisterScreen(QStringLiteral("ContactPoints_List"), QStringLiteral("ContactPoints_List"), QStringLiteral("نقاط التماس"));
        RegisterScreen(QStringLiteral("ContactPoints_List"), QStringLiteral("ContactPoints_List"), QStringLiteral("علاقات السرج"));
        return true;
    }();
    (void)registered;
}

class ScreenPermissions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerFixtureScreens();
        PermissionList().clear();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

// FeaturesToFlags(63) turns on all six account flags, as the six TRUE fields of the encoded user
// text show.
TzSecUserInfo adminWithAllFlags()
{
    TzSecUserInfo user;
    user.User_id = 1;
    user.User_name = QStringLiteral("admin");
    FeaturesToFlags(63, user);
    return user;
}

TEST_F(ScreenPermissions, AccountAndScreensTextsAsTheClientReadsThem)
{
    QString userText;
    QString screensText;
    // The four booleans are, in order, the Open, Add, Edit and Delete rights, which is also their
    // order in the screens text.
    TzSecUsersFormPreviliges orders{QStringLiteral("Orders_List"), {}, {}, true, false, true, false};
    TzSecUsersFormPreviliges stock{QStringLiteral("Stock_IN"), {}, {}, true, true, true, true};
    EncodeUserPermissions(adminWithAllFlags(), {orders, stock}, userText, screensText);
    // The user text holds the id, the name, the parent id and then the six flags.
    EXPECT_EQ(userText, QStringLiteral("1|admin|0|TRUE|TRUE|TRUE|TRUE|TRUE|TRUE"));
    EXPECT_EQ(screensText, QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE|Stock_IN|TRUE|TRUE|TRUE|TRUE"));

    TzSecUserInfo decoded;
    // Decoding also fills PermissionList from the screens text and takes titles from the registry.
    // Under left-to-right both name fields get the English title.
    DecodeUserPermissions(userText, screensText, decoded);
    EXPECT_EQ(decoded, adminWithAllFlags());
    ASSERT_EQ(PermissionList().size(), 2);
    EXPECT_EQ(PermissionList()[0].ScreenNameE, QStringLiteral("Orders List"));
    EXPECT_EQ(PermissionList()[0].ScreenNameA, QStringLiteral("Orders List"));
    EXPECT_TRUE(PermissionList()[0].CanEdit);
    EXPECT_FALSE(PermissionList()[0].CanAdd);
    EXPECT_EQ(PermissionList()[1].ScreenNameE, QString()); // unregistered key: no title

    EncodeUserPermissions(adminWithAllFlags(), {}, userText, screensText);
    EXPECT_EQ(screensText, QString());
}

TEST_F(ScreenPermissions, TitlesFollowTheApplicationsReadingDirection)
{
    EXPECT_EQ(ScreenTitle(QStringLiteral("Orders_List")), QStringLiteral("Orders List"));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(ScreenTitle(QStringLiteral("Orders_List")), QStringLiteral("قائمة الطلبات"));
    EXPECT_EQ(ScreenTitle(QStringLiteral("ContactPoints_List")), QStringLiteral("نقاط التماس")); // the first entry
    EXPECT_EQ(ScreenTitle(QStringLiteral("orders_list")), QString()); // keys are case-sensitive
}

// Decoding is lenient and first resets the whole record, so the preset id 99 never survives. A
// non-numeric id or parent reads as 0. A flag is true only for "true" in any letter case, so "yes"
// and "1" read as false. Missing flags read as false, and fields past the sixth flag are ignored.
TEST_F(ScreenPermissions, MalformedAccountTextsReadAsZeroEmptyOrFalse)
{
    struct Case {
        const char *text;
        TzSecUserInfo expected;
    };
    TzSecUserInfo ali;
    ali.User_id = 5;
    ali.User_name = QStringLiteral("ali");
    ali.Parent_ID = 2;
    ali.secUser.CanAddGroup = true; // "true": letter case ignored
    ali.secUser.CanDelUser = true;  // after "x" and an empty field
    TzSecUserInfo junk;
    junk.User_name = QStringLiteral("b");
    const Case cases[] = {
        {"5|ali|2|true|x||TRUE", ali},
        {"", TzSecUserInfo{}},
        {"x|b|y|yes|1", junk},
        {"5|ali|2|true|x||TRUE|FALSE|FALSE|TRUE|surplus", ali},
    };
    for (const Case &c : cases) {
        TzSecUserInfo user;
        user.User_id = 99; // reset by decoding
        DecodeUserPermissions(QString::fromUtf8(c.text), QStringLiteral("|"), user);
        EXPECT_EQ(user, c.expected) << c.text;
    }
}

// The screens text is read in groups of five fields: a key and then four rights. A short last
// group gives false for the rights it lacks, and a group whose key is empty adds no entry.
TEST_F(ScreenPermissions, ScreensTextReadItemByItem)
{
    const QList<TzSecUsersFormPreviliges> cut = ReadScreensText(QStringLiteral("A|TRUE|TRUE|TRUE|TRUE|B|TRUE"));
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut[1].CanOperate);
    EXPECT_FALSE(cut[1].CanAdd || cut[1].CanEdit || cut[1].CanDel);

    EXPECT_EQ(ReadScreensText(QStringLiteral("A|TRUE|FALSE|FALSE|FALSE|")).size(), 1); // trailing "|"
    EXPECT_EQ(ReadScreensText(QStringLiteral("|")).size(), 0);
    const QList<TzSecUsersFormPreviliges> twice = ReadScreensText(QStringLiteral("A|true|0|0|0|A|FALSE|0|0|0"));
    ASSERT_EQ(twice.size(), 2); // duplicates each get their entry
    EXPECT_TRUE(twice[0].CanOperate);
}

// With an empty screens text, PermissionList becomes a copy of the whole registry in registry
// order, duplicate keys included, with every right granted.
TEST_F(ScreenPermissions, EmptyScreensTextGrantsEveryRegisteredScreenEverything)
{
    TzSecUserInfo user;
    DecodeUserPermissions(QStringLiteral("2|Admin|1"), QString(), user);
    ASSERT_EQ(PermissionList().size(), ScreenList().size());
    int contactPoints = 0;
    for (int i = 0; i < ScreenList().size(); ++i) {
        const TzSecUsersFormPreviliges &item = PermissionList()[i];
        EXPECT_EQ(item.ScreenKey, ScreenList()[i].Key);
        EXPECT_EQ(item.ScreenNameA, ScreenList()[i].ScreenNameA);
        EXPECT_TRUE(item.CanOperate && item.CanAdd && item.CanEdit && item.CanDel);
        contactPoints += item.ScreenKey == QLatin1String("ContactPoints_List");
    }
    EXPECT_EQ(contactPoints, 2);
}

// An empty PermissionList allows everything. Once the list has entries, the first entry for a key
// decides. Only the exact words Open, Add, Edit and Delete are matched, and any other action is
// refused. A key that is not listed at all, including a key with different letter case, is
// allowed.
TEST_F(ScreenPermissions, HasPermission)
{
    EXPECT_TRUE(HasPermission(QStringLiteral("Orders_List"), QStringLiteral("Delete"))); // empty list

    TzSecUserInfo user;
    DecodeUserPermissions(QStringLiteral("2|u|1"),
                          QStringLiteral("Orders_List|TRUE|FALSE|TRUE|FALSE|Orders_List|FALSE|TRUE|TRUE|TRUE"), user);
    struct Case {
        const char *screen;
        const char *action;
        bool allowed;
    };
    const Case cases[] = {
        {"Orders_List", "Open", true},   {"Orders_List", "Add", false}, // the first entry counts
        {"Orders_List", "Edit", true},   {"Orders_List", "Delete", false},
        {"Orders_List", "open", false},  {"Orders_List", "Print", false},
        {"Orders_List", "", false},      {"orders_list", "Delete", true}, // keys exactly: not listed
        {"Stock_IN", "Delete", true},    {"Stock_IN", "Anything", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HasPermission(QString::fromUtf8(c.screen), QString::fromUtf8(c.action)), c.allowed)
            << c.screen << " " << c.action;
}

// Bits 0 to 5 map to the six account flags. For screen rights, bits 0 to 3 are Open, Add, Edit and
// Delete, so 5 is Open plus Edit.
TEST_F(ScreenPermissions, FeatureBitsAndFlags)
{
    TzSecUserInfo user;
    FeaturesToFlags(4095, user);
    EXPECT_EQ(FlagsToFeatures(user), 63); // bits 6 and up are not flags
    // Bit 64 lies beyond the flags and is dropped, so only 1 and 16 come back, giving 17.
    FeaturesToFlags(1 | 16 | 64, user);
    EXPECT_TRUE(user.secUser.CanAddGroup);
    EXPECT_TRUE(user.secUser.CanEditPerm);
    EXPECT_FALSE(user.secUser.CanDelGroup || user.secUser.CanAddUser || user.secUser.CanDelUser
                 || user.secUser.CanViewUserLog);
    EXPECT_EQ(FlagsToFeatures(user), 17);

    TzSecUsersFormPreviliges rights;
    FeaturesToScreenRights(5, rights);
    EXPECT_TRUE(rights.CanOperate && rights.CanEdit);
    EXPECT_FALSE(rights.CanAdd || rights.CanDel);
    EXPECT_EQ(ScreenRightsToFeatures(rights), 5);
}

// A name that holds "|" would split into extra fields on decoding and move every later value, so
// the encoder throws AppError instead.
TEST_F(ScreenPermissions, NamesHoldingTheSeparatorAreRefused)
{
    QString userText;
    QString screensText;
    TzSecUserInfo forged = adminWithAllFlags();
    forged.User_name = QStringLiteral("x|0|TRUE");
    EXPECT_THROW(EncodeUserPermissions(forged, {}, userText, screensText), AppError);
    TzSecUsersFormPreviliges item{QStringLiteral("A|B"), {}, {}, true, true, true, true};
    EXPECT_THROW(EncodeUserPermissions(adminWithAllFlags(), {item}, userText, screensText), AppError);
}

} // namespace
