/*
 * Serves the remote security calls of one session: logging in, reading and writing accounts with
 * their screen rights, copying and overriding rights, setting passwords, and reporting database
 * damage. UserSecurityFactory makes one TUserSecurity per session, all sharing the factory's
 * connection and one LoginThrottle. UserSecurityMethods maps each call to its method, together
 * with the login or administration right needed before it runs. Login_User goes through
 * checkLogin, which reads the account, asks the throttle, verifies the password and checks expiry.
 * On success the session records the user id, which later methods read back to check rights.
 */
#include "server/security/UserSecurity.h"

#include "foundation/common/SharedRefusals.h"
#include "foundation/utils/AnsiCodec.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/DatabaseDamage.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/security/AccountExpiry.h"
#include "server/security/Administrators.h"
#include "server/security/PasswordHash.h"
#include "server/security/UserLog.h"

namespace {

QString serverStarting()
{
    return InBothLanguages(QStringLiteral(
                               "The server is starting and cannot log anyone in yet; try again in a few seconds."),
                           QStringLiteral("الخادم يبدأ العمل الآن ولا يمكنه تسجيل دخول أي مستخدم بعد؛ أعد المحاولة بعد "
                                          "بضع ثوانٍ."));
}

QString tooManyFailures()
{
    return InBothLanguages(QStringLiteral("Too many failed logins from this address; try again later."),
                           QStringLiteral("محاولات دخول فاشلة كثيرة من هذا العنوان؛ أعد المحاولة لاحقاً."));
}

// The UL form of a text that the server sends; a character that the ANSI code page cannot
// carry goes as "?".
QString encodeOutput(const QString &text)
{
    // Going through the ANSI code page and back replaces the characters it cannot hold before the
    // text is letter-pair encoded.
    return EncodeUrlLetterPairs(AnsiCodec::toUnicode(AnsiCodec::fromUnicode(text)));
}

// A typed name as the log shows it, quoted so that where it ends is plain.
QString loggedName(const QString &name)
{
    return QLatin1Char('"') + CallerText(name) + QLatin1Char('"');
}

// A typed name folded as the name comparison folds it (letter case, marks, tatweel, trailing
// blanks), so that the spellings of a name that no account holds are counted together, as
// those of a real account are under its id.
QString FoldedUserName(const QString &name)
{
    QString folded;
    // NFKD splits composed letters into a base letter and marks. Dropping the mark categories and
    // U+0640 leaves the base letters, so an accented spelling and a plain one fold alike.
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        const QChar::Category category = c.category();
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing;
        if (!mark && c != QChar(0x0640))
            folded.append(c);
    }
    while (folded.endsWith(QLatin1Char(' ')))
        folded.chop(1);
    // The prefix keeps an unknown name's key apart from the "#id" key of a known account in the
    // throttle.
    return QStringLiteral("name:") + folded.toCaseFolded();
}

// The user log's operation of a login, and the account its rows go to when no user holds the
// name typed.
constexpr int LoginOperation = 0;
constexpr int NoAccountId = 0;

int intValue(const db::Statement &statement, int column)
{
    return statement.isNull(column) ? 0 : static_cast<int>(statement.toInt64(column));
}

} // namespace

// UserSec is built on the same connection, so its statements and the db::Statement reads here go
// to one database.
TUserSecurity::TUserSecurity(Tx11AdoConnection &conn, RemoteSession &session, std::shared_ptr<LoginThrottle> throttle)
    : m_conn(conn), m_session(session), m_throttle(std::move(throttle)), UserSec(conn)
{}

TUserSecurity::LoginCheck TUserSecurity::checkLogin(const QString &userName, const QString &password)
{
    const QString peer = m_session.peerAddress();
    std::optional<int> userId;
    QString storedHash;
    int expires = 0;
    int expireDate = 0;
    try {
        const auto connection = m_conn.connection();
        // Only rows with Parent_id above 0 are users, so groups (Parent_id 0 or null) cannot log
        // in. With duplicate names the lowest id is taken.
        db::Statement find(*connection, QStringLiteral("SELECT User_id, User_pass, Expires, Expire_date FROM secUsers "
                                                       "WHERE User_name = ?1 AND Parent_id > 0 ORDER BY User_id LIMIT 1"));
        find.bind(1, userName);
        if (find.next()) {
            userId = intValue(find, 0);
            storedHash = find.toText(1);
            expires = intValue(find, 2);
            expireDate = intValue(find, 3);
        }
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("Login check of %1 failed: %2")
                         .arg(loggedName(userName), EnglishLineOf(QString::fromUtf8(error.what()))));
        // A failed read answers unverified without asking the throttle. Its remarks still reach
        // the user log under NoAccountId through Login_User.
        return {NoAccountId, false, 0,
                QStringLiteral("Login from %1 not checked: the accounts could not be read").arg(peer)};
    }

    // A known account is throttled under its id and an unknown name under its folded spelling, so
    // failures against one account add up whatever spelling was typed.
    const QString account = userId ? QStringLiteral("#%1").arg(*userId) : FoldedUserName(userName);
    const int accountId = userId.value_or(NoAccountId);
    std::optional<LoginThrottle::Attempt> attempt = m_throttle->beginAttempt(account, peer);
    if (!attempt) {
        ErrorMsg = tooManyFailures();
        // Within a block the throttle decides which refusals are told. The others return empty
        // remarks, so Login_User writes no user-log row for them.
        if (!m_throttle->tellsRefusal(account, peer))
            return {accountId, false, 0, {}};
        WriteLogLine(QStringLiteral("Login of %1 from %2 refused: too many failed attempts (the block's other "
                                    "refusals are not logged).")
                         .arg(loggedName(userName), peer));
        return {accountId, false, 0, QStringLiteral("Login refused from %1: too many failed attempts").arg(peer)};
    }
    // An unknown name is checked against a stand-in hash: it costs what a wrong password costs.
    // Checks wait for a place in the order of their addresses' standing: a login from an
    // address without failures goes before a flood of wrong passwords from others.
    if (!VerifyPassword(storedHash, password, [&] { return m_throttle->standing(peer); }) || !userId) {
        WriteLogLine(QStringLiteral("Failed login of %1 from %2.").arg(loggedName(userName), peer));
        return {accountId, false, 0,
                userId ? QStringLiteral("Failed login from %1: wrong password").arg(peer)
                       : QStringLiteral("Failed login from %1 as %2: no such user").arg(peer, loggedName(userName))};
    }
    // The attempt is marked successful only here, after the password matched.
    attempt->succeeded();
    // Told only to whoever knows the password: a guesser learns nothing of the account.
    if (AccountExpired(expires, expireDate, ServerToday())) {
        WriteLogLine(QStringLiteral("Login of %1 from %2 refused: the account expired on %3.")
                         .arg(loggedName(userName), peer)
                         .arg(expireDate));
        // expiredOn is set only on this path, so Login_User throws the expiry text only to a
        // caller who gave the right password.
        return {*userId, false, expireDate,
                QStringLiteral("Login refused from %1: the account expired on %2").arg(peer).arg(expireDate)};
    }
    return {*userId, true, 0, QStringLiteral("Login from %1").arg(peer)};
}

void TUserSecurity::requireRights(std::initializer_list<Right> rights)
{
    const std::optional<int> sessionUser = m_session.loggedInUser();
    if (!sessionUser)
        throw AppError(NotLoggedInRefusal().inBothLanguages());
    // Read afresh at every check: rights taken away apply at once. An account that cannot be
    // read holds no rights.
    const TzSecUserInfo user = UserSec.GetUserInfo(*sessionUser);
    for (const Right right : rights) {
        // Every listed right must be set in a record whose id is the session's own user. For
        // example, {CanEditPerm, CanAddGroup} needs both flags.
        if (user.User_id != *sessionUser || !(user.secUser.*right))
            throw AppError(NoPermissionRefusal().inBothLanguages());
    }
}

bool TUserSecurity::accountExists(int userId)
{
    const auto connection = m_conn.connection();
    return connection->scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_id = ?1"), {userId}).toInt() > 0;
}

bool TUserSecurity::IsAccountValid(const QString &pUserName, const QString &pPassword)
{
    // Runs the whole login check, throttle included, but neither sets the session's user nor
    // writes the user log. An expired account answers false.
    return checkLogin(pUserName, pPassword).verified;
}

bool TUserSecurity::IsUserNameValid(int pUser_Id, const QString &pUserName)
{
    // A name holding '|' is refused before any read.
    if (pUserName.contains(QLatin1Char('|')))
        return false;
    try {
        const auto connection = m_conn.connection();
        // The name is valid when no other account holds it exactly. A read failure is logged and
        // answers false, so an error never accepts a name.
        return connection
                   ->scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_id <> ?1 AND User_name = ?2"),
                            {pUser_Id, pUserName})
                   .toInt()
            < 1;
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("IsUserNameValid failed: %1").arg(EnglishLineOf(QString::fromUtf8(error.what()))));
        return false;
    }
}

void TUserSecurity::accountTexts(const QString &condition, const QVariant &key, bool withGroup, QString &userText,
                                 QString &screensText)
{
    userText.clear();
    screensText.clear();
    // A failed read travels as an error: empty texts would read as "every screen allowed".
    const auto connection = m_conn.connection();
    // condition is one of the two fixed texts passed by GetAccountInfo and GetUserInfo, and key
    // binds to its ?1.
    db::Statement account(*connection, QStringLiteral("SELECT User_id, User_name, Parent_id, Features FROM secUsers WHERE ")
                                           + condition + QStringLiteral(" ORDER BY User_id LIMIT 1"));
    account.bind(1, key);
    // No matching account leaves both texts empty.
    if (!account.next())
        return;
    TzSecUserInfo user;
    user.User_id = intValue(account, 0);
    user.User_name = account.toText(1);
    // Only GetAccountInfo asks for the group; GetUserInfo leaves Parent_ID as the record's
    // default.
    if (withGroup)
        user.Parent_ID = intValue(account, 2);
    FeaturesToFlags(intValue(account, 3), user);

    QList<TzSecUsersFormPreviliges> items;
    db::Statement screens(*connection, QStringLiteral("SELECT Sec_name, Features FROM secUsersList "
                                                      "WHERE User_id = ?1 ORDER BY Sec_ID"));
    screens.bind(1, user.User_id);
    while (screens.next()) {
        TzSecUsersFormPreviliges item;
        item.ScreenKey = screens.toText(0);
        FeaturesToScreenRights(intValue(screens, 1), item);
        items.append(item);
    }
    EncodeUserPermissions(user, items, userText, screensText);
}

void TUserSecurity::GetAccountInfo(const QString &pUserName, QString &UserGrPerm, QString &UserScrPerm)
{
    accountTexts(QStringLiteral("User_name = ?1"), pUserName, true, UserGrPerm, UserScrPerm);
}

void TUserSecurity::GetUserInfo(int pUserID, QString &UserGrPerm, QString &UserScrPerm)
{
    accountTexts(QStringLiteral("User_id = ?1"), pUserID, false, UserGrPerm, UserScrPerm);
    // Only GetUserInfo's texts are re-encoded for output; empty ones stay empty.
    if (!UserGrPerm.isEmpty())
        UserGrPerm = encodeOutput(UserGrPerm);
    if (!UserScrPerm.isEmpty())
        UserScrPerm = encodeOutput(UserScrPerm);
}

bool TUserSecurity::UpdateAccountInfo(int pUser_Id, const QString &pUserPrvillage, const QString &UserScrPerm)
{
    const TzSecUserInfo account = ReadAccountText(DecodeUrlLetterPairs(pUserPrvillage));
    const bool rewriteScreens = !IsBlank(UserScrPerm);
    const QList<TzSecUsersFormPreviliges> screens
        = rewriteScreens ? ReadScreensText(DecodeUrlLetterPairs(UserScrPerm)) : QList<TzSecUsersFormPreviliges>();
    // A missing row is made here, as a group (the column's default Parent_id): beside the right
    // to edit permissions that the method needs, that takes the right to add groups.
    if (!accountExists(pUser_Id))
        requireRights({&TzSecUsersPreviliges::CanAddGroup});

    // Another id in the text would move the row, and its screen rows, to another account.
    if (account.User_id != pUser_Id) {
        WriteLogLine(QStringLiteral("UpdateAccountInfo refused: the account text names account %1, not %2.")
                         .arg(account.User_id)
                         .arg(pUser_Id));
        return false;
    }

    try {
        const auto connection = m_conn.connection();
        db::Transaction transaction(*connection);
        // The administrators are counted inside the transaction before the writes and again after
        // them. Both counts go to KeepAnAdministrator before the commit.
        const int administrators = CountAdministrators(*connection);
        const QVariantList values{pUser_Id, account.User_name, FlagsToFeatures(account)};
        // Updates the row when it exists and inserts it otherwise; this check reads inside the
        // transaction, unlike accountExists above.
        if (connection->scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_id = ?1"), {pUser_Id}).toInt() > 0)
            connection->execute(QStringLiteral("UPDATE secUsers SET User_name = ?2, Features = ?3 WHERE User_id = ?1"),
                                values);
        else
            connection->execute(
                QStringLiteral("INSERT INTO secUsers (User_id, User_name, Features) VALUES (?1, ?2, ?3)"), values);

        if (rewriteScreens) {
            connection->execute(QStringLiteral("DELETE FROM secUsersList WHERE User_id = ?1"), {pUser_Id});
            db::Statement insert(*connection, QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, "
                                                             "Features) VALUES (?1, ?2, ?3, ?4)"));
            // Sec_ID numbers the screens 1, 2, 3 and so on in the order of the text, the order in
            // which they are read back by Sec_ID.
            int secId = 0;
            for (const TzSecUsersFormPreviliges &screen : screens) {
                // reset lets the one prepared statement run again for each screen.
                insert.reset();
                insert.bind({pUser_Id, ++secId, screen.ScreenKey, ScreenRightsToFeatures(screen)});
                insert.run();
            }
        }
        KeepAnAdministrator(administrators, CountAdministrators(*connection));
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        // Any throw, KeepAnAdministrator's included, skips the commit and answers false, with the
        // error in the server log.
        WriteLogLine(QStringLiteral("UpdateAccountInfo of account %1 failed: %2")
                         .arg(pUser_Id)
                         .arg(CallerText(QString::fromUtf8(error.what()))));
        return false;
    }
}

bool TUserSecurity::CanDeleteUser(int User_Id, bool IsRoot)
{
    try {
        const auto connection = m_conn.connection();
        // A group (IsRoot) may go only when no account has it as Parent_id.
        if (IsRoot)
            return connection->scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE Parent_id = ?1"), {User_Id})
                       .toInt()
                <= 0;
        // The last user cannot go: nobody could log in any more.
        return connection->scalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE Parent_id > 0")).toInt() != 1;
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("CanDeleteUser failed: %1").arg(EnglishLineOf(QString::fromUtf8(error.what()))));
        return false;
    }
}

bool TUserSecurity::CLearUserLog(int pUser_Id, int pDateStart, int pDateEnd)
{
    // Returns the connection's result without copying its error into ErrorMsg.
    return m_conn.Exec(QStringLiteral("Delete from secLog where [User_id] = %1 and [Log_date] between %2 and  %3")
                           .arg(pUser_Id)
                           .arg(pDateStart)
                           .arg(pDateEnd));
}

bool TUserSecurity::Login_User(const QString &pUserName, const QString &pPassword)
{
    // Whatever ends this call, a broken argument included, the session is anonymous until the
    // login succeeds.
    m_session.clearLoggedInUser();
    // The transports open before the database: the accounts cannot be read yet.
    if (!m_conn.Connected())
        throw AppError(serverStarting());
    // Both arguments come letter-pair encoded and are decoded before the check.
    const QString userName = DecodeUrlLetterPairs(pUserName);
    const QString password = DecodeUrlLetterPairs(pPassword);
    const LoginCheck check = checkLogin(userName, password);
    // Empty remarks, as for untold throttle refusals, write no user-log row.
    if (!check.remarks.isEmpty())
        WriteUserLog(m_conn, check.accountId, LoginOperation, check.remarks);
    // An expired account throws instead of answering false, so the client gets the text with the
    // expiry date.
    if (check.expiredOn != 0)
        throw AppError(AccountExpiredText(check.expiredOn));
    if (!check.verified)
        return false;
    // The session becomes this user only after every check has passed.
    m_session.setLoggedInUser(check.accountId);
    WriteLogLine(QStringLiteral("Login of %1 (user %2).").arg(loggedName(userName)).arg(check.accountId));
    return true;
}

void TUserSecurity::GetUserMainPerm(int pUser_Id, int &pFeatures)
{
    UserSec.GetUserMainPerm(pUser_Id, pFeatures);
    // The helper's ErrorMsg is copied whether or not the read failed, and it keeps the text of its
    // last failure.
    ErrorMsg = UserSec.ErrorMsg;
}

bool TUserSecurity::CopyUserPermitions(int pSourceUser_ID, int pDestUser_ID)
{
    const bool copied = UserSec.CopyUserPermitions(pSourceUser_ID, pDestUser_ID);
    ErrorMsg = UserSec.ErrorMsg;
    return copied;
}

bool TUserSecurity::OverrideChildrenPremissions(int pParent_Id, int pFeatures)
{
    try {
        // Users hang under Parent_id 0 nowhere: an id that is no group would reach every group.
        if (pParent_Id <= 0
            || m_conn.DCount(QStringLiteral("secUsers"),
                             QStringLiteral("User_id = %1 AND coalesce(Parent_id, 0) = 0").arg(pParent_Id))
                   != 1) {
            ErrorMsg =
                InBothLanguages(QStringLiteral("Group (%1) not found."), QStringLiteral("المجموعة (%1) غير موجودة."))
                    .arg(pParent_Id);
            return false;
        }
        int features = pFeatures;
        // A group that cannot be read gives its users nothing rather than 0.
        if (features == 0 && !UserSec.GetUserMainPerm(pParent_Id, features)) {
            ErrorMsg = UserSec.ErrorMsg;
            return false;
        }
        const auto connection = m_conn.connection();
        // Returning false from inside the transaction skips its commit.
        db::Transaction transaction(*connection);
        const int administrators = CountAdministrators(*connection);
        // Every account whose Parent_id is the group gets the same Features. For example, features
        // 12 under group 3 sets 12 on each row with Parent_id 3. The group's own row is untouched,
        // since its Parent_id is 0 or null.
        if (!m_conn.Exec(QStringLiteral("update [secUsers] set [Features]=%1 where parent_Id=%2  ")
                             .arg(features)
                             .arg(pParent_Id))) {
            ErrorMsg = m_conn.ErrorMessage();
            return false;
        }
        KeepAnAdministrator(administrators, CountAdministrators(*connection));
        transaction.commit();
        return true;
    } catch (const std::exception &error) {
        ErrorMsg = SentText(error);
        return false;
    }
}

bool TUserSecurity::SetUserPassword(int pUser_Id, const QString &pPassword)
{
    const QString password = DecodeUrlLetterPairs(pPassword);
    const std::optional<int> sessionUser = m_session.loggedInUser();
    if (!sessionUser)
        throw AppError(NotLoggedInRefusal().inBothLanguages());
    // Users may set their own password without any right; another account's password needs
    // CanEditPerm, read afresh by requireRights.
    if (*sessionUser != pUser_Id)
        requireRights({&TzSecUsersPreviliges::CanEditPerm});
    // Checked only after the right is confirmed; this throws for an empty or too long password.
    CheckNewPassword(password);
    if (!accountExists(pUser_Id))
        throw AppError(InBothLanguages(QStringLiteral("There is no account %1."), QStringLiteral("لا يوجد حساب %1."))
                           .arg(pUser_Id));
    const auto connection = m_conn.connection();
    // Only the hash is stored. HashPassword waits for a hash place and throws when memory runs
    // short, leaving the row unchanged.
    connection->execute(QStringLiteral("UPDATE secUsers SET User_pass = ?1 WHERE User_id = ?2"),
                        {HashPassword(password), pUser_Id});
    WriteLogLine(QStringLiteral("The password of account %1 was set by user %2.").arg(pUser_Id).arg(*sessionUser));
    return true;
}

QString TUserSecurity::DatabaseDamage(int &FoundDate)
{
    FoundDate = 0;
    // The damage is looked up first; when there is none, anyone gets an empty text with FoundDate
    // 0.
    const std::optional<::DatabaseDamage> damage = FoundDatabaseDamage();
    if (!damage)
        return {};
    const std::optional<int> sessionUser = m_session.loggedInUser();
    // A caller who is not logged in, or who lacks CanEditPerm, gets the same empty answer as when
    // nothing was found.
    if (!sessionUser || !UserSec.GetUserInfo(*sessionUser).secUser.CanEditPerm)
        return {};
    const QDate day = damage->foundAt.date();
    FoundDate = MakeIntDate(day.year(), day.month(), day.day());
    return damage->findings;
}

RemoteDispatcher::ObjectFactory UserSecurityFactory(Tx11AdoConnection &conn, LoginLimits limits)
{
    // One throttle per factory, captured by every session it makes, so failed logins count across
    // all of this factory's sessions.
    auto throttle = std::make_shared<LoginThrottle>(limits);
    // conn is captured by reference and must outlive every session the factory makes.
    return [&conn, throttle](RemoteSession &session) { return std::make_unique<TUserSecurity>(conn, session, throttle); };
}

QList<RemoteMethodEntry> UserSecurityMethods()
{
    using Context = RemoteCallContext;
    const auto self = [](Context &c) -> TUserSecurity & { return c.object<TUserSecurity>(); };
    const auto answer = [](Context &c, bool value) { c.setResult(RemoteValue::boolean(value)); };
    const auto texts = [](Context &c, const QString &userText, const QString &screensText) {
        c.addOut(RemoteValue::text(userText));
        c.addOut(RemoteValue::text(screensText));
    };
    const MethodNeed anyone = MethodNeed::noLogin();
    const MethodNeed loggedIn = MethodNeed::login();
    // Refused with the text the client knows and words in its language.
    const auto administration = [](MethodNeed::AdministrationRight right) {
        // Administration refusals carry the refusal text the client already knows instead of a
        // generated one.
        return MethodNeed::administration(right).refusedWithText(NoPermissionRefusal().inBothLanguages());
    };
    const MethodNeed editPermissions = administration(&TzSecUsersPreviliges::CanEditPerm);
    return {
        {UserSecurityCalls::ErrorMessage, anyone,
         [=](Context &c) { c.setResult(RemoteValue::text(self(c).ErrorMessage())); }},
        {UserSecurityCalls::IsAccountValid, loggedIn,
         [=](Context &c) { answer(c, self(c).IsAccountValid(c.textArg(0), c.textArg(1))); }},
        {UserSecurityCalls::IsUserNameValid, loggedIn,
         [=](Context &c) { answer(c, self(c).IsUserNameValid(c.intArg(0), c.textArg(1))); }},
        {UserSecurityCalls::GetAccountInfo, loggedIn,
         [=](Context &c) {
             QString userText;
             QString screensText;
             self(c).GetAccountInfo(c.textArg(0), userText, screensText);
             texts(c, userText, screensText);
         }},
        {UserSecurityCalls::GetUserInfo, loggedIn,
         [=](Context &c) {
             QString userText;
             QString screensText;
             self(c).GetUserInfo(c.intArg(0), userText, screensText);
             texts(c, userText, screensText);
         }},
        {UserSecurityCalls::UpdateAccountInfo, editPermissions,
         [=](Context &c) { answer(c, self(c).UpdateAccountInfo(c.intArg(0), c.textArg(1), c.textArg(2))); }},
        {UserSecurityCalls::CanDeleteUser, loggedIn,
         [=](Context &c) { answer(c, self(c).CanDeleteUser(c.intArg(0), c.boolArg(1))); }},
        {UserSecurityCalls::CLearUserLog, administration(&TzSecUsersPreviliges::CanViewUserLog),
         [=](Context &c) { answer(c, self(c).CLearUserLog(c.intArg(0), c.intArg(1), c.intArg(2))); }},
        {UserSecurityCalls::Login_User, anyone,
         [=](Context &c) { answer(c, self(c).Login_User(c.textArg(0), c.textArg(1))); }},
        {UserSecurityCalls::GetUserMainPerm, loggedIn,
         [=](Context &c) {
             // The call's second argument seeds the out value, which GetUserMainPerm overwrites
             // with 0 or the account's Features.
             int features = c.intArg(1);
             self(c).GetUserMainPerm(c.intArg(0), features);
             c.addOut(RemoteValue::integer(features));
         }},
        {UserSecurityCalls::CopyUserPermitions, editPermissions,
         [=](Context &c) { answer(c, self(c).CopyUserPermitions(c.intArg(0), c.intArg(1))); }},
        {UserSecurityCalls::OverrideChildrenPremissions, editPermissions,
         [=](Context &c) { answer(c, self(c).OverrideChildrenPremissions(c.intArg(0), c.intArg(1))); }},
        // The session's own account, or the right to edit permissions.
        {UserSecurityCalls::SetUserPassword, MethodNeed::ownRule(),
         [=](Context &c) { answer(c, self(c).SetUserPassword(c.intArg(0), c.textArg(1))); }},
        // Told to administrators only; everyone else hears nothing.
        {UserSecurityCalls::DatabaseDamage, MethodNeed::ownRule(),
         [=](Context &c) {
             // foundDate stays 0 unless damage was found and the caller may edit permissions.
             int foundDate = 0;
             c.setResult(RemoteValue::text(self(c).DatabaseDamage(foundDate)));
             c.addOut(RemoteValue::integer(foundDate));
         }},
    };
}
