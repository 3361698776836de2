/*
 * Builds the needs of remote methods through named constructors, each setting one kind and only
 * the fields that kind uses. It checks a session's rights against a need, and writes a need's
 * refusal in both languages and its short description. The administration rights are member
 * pointers into TzSecUsersPreviliges, named through the RightNames table.
 */
#include "server/security/MethodNeed.h"

#include "platform/core/BothLanguages.h"
#include "server/security/UserRights.h"

#include <stdexcept>

namespace {

// Pairs an administration right with its English and Arabic names for refusals and descriptions.
struct RightName {
    MethodNeed::AdministrationRight right;
    const char *english;
    const char *arabic;
};

// As the account screens name the six administration rights.
constexpr RightName RightNames[] = {
    {&TzSecUsersPreviliges::CanAddGroup, "add/edit group", "اضافة / تعديل مجموعة"},
    {&TzSecUsersPreviliges::CanDelGroup, "delete group", "حذف مجموعة"},
    {&TzSecUsersPreviliges::CanAddUser, "add/edit user", "اضافة / تعديل مستخدم"},
    {&TzSecUsersPreviliges::CanDelUser, "delete user", "حذف مستخدم"},
    {&TzSecUsersPreviliges::CanEditPerm, "edit permissions", "تعديل الصلاحيات"},
    {&TzSecUsersPreviliges::CanViewUserLog, "view user log", "رؤية سجل مستخدم"},
};

const RightName &NameOf(MethodNeed::AdministrationRight right)
{
    for (const RightName &name : RightNames) {
        if (name.right == right)
            return name;
    }
    // A member pointer missing from the table is a programming error, so it throws logic_error and
    // not a text for the user.
    throw std::logic_error("an administration right without a name");
}

} // namespace

MethodNeed MethodNeed::noLogin()
{
    MethodNeed need;
    need.m_kind = Kind::NoLogin;
    return need;
}

MethodNeed MethodNeed::login()
{
    MethodNeed need;
    need.m_kind = Kind::Login;
    return need;
}

MethodNeed MethodNeed::screenRight(QStringList screens, QString action)
{
    // A need with no screen or no action throws here, when it is built, not when it is checked.
    if (screens.isEmpty() || action.isEmpty())
        throw std::logic_error("a screen's right names its screens and its action");
    MethodNeed need;
    need.m_kind = Kind::ScreenRight;
    need.m_screens = std::move(screens);
    need.m_action = std::move(action);
    return need;
}

MethodNeed MethodNeed::administration(AdministrationRight right)
{
    // Called only for its throw, so an unnamed right fails when the need is built and not when a
    // refusal is written.
    NameOf(right);
    MethodNeed need;
    need.m_kind = Kind::Administration;
    need.m_right = right;
    return need;
}

MethodNeed MethodNeed::ownRule()
{
    MethodNeed need;
    need.m_kind = Kind::OwnRule;
    return need;
}

MethodNeed MethodNeed::answeringRefusalWith(RemoteValue answer) const
{
    // Works on a copy, so these setters can be chained after a named constructor, such as
    // screenRight(...).refusedWithText(...).
    MethodNeed need = *this;
    need.m_refusalAnswer = std::move(answer);
    return need;
}

MethodNeed MethodNeed::refusedWithText(QString text) const
{
    MethodNeed need = *this;
    need.m_refusalText = std::move(text);
    return need;
}

bool MethodNeed::isMetBy(const UserRights &rights) const
{
    switch (m_kind) {
    case Kind::ScreenRight:
        return rights.hasAny(m_screens, m_action);
    case Kind::Administration:
        // An account that does not exist holds no administration right, whatever its flags say.
        return rights.exists && rights.flags.*m_right;
    default:
        // NoLogin, Login, OwnRule and Unstated pass here; only needs that checksRights test the
        // user's rights.
        return true;
    }
}

QString MethodNeed::refusalText(const QString &methodName) const
{
    const QString taskE = QStringLiteral("call ") + methodName;
    const QString taskA = QStringLiteral("لاستدعاء ") + methodName;
    // Past this test the need is taken to be an administration need, the other kind for which
    // checksRights holds.
    if (m_kind == Kind::ScreenRight)
        return NoPermissionText(taskE, taskA, m_screens, m_action);
    // Edit permissions gets the administrators-only text instead of the text naming the right.
    if (m_right == &TzSecUsersPreviliges::CanEditPerm)
        return AdministratorsOnlyText(taskE, taskA);
    const RightName &name = NameOf(m_right);
    return InBothLanguages(QStringLiteral("No permission to %1: it needs the administration right \"%2\".")
                               .arg(taskE, QLatin1String(name.english)),
                           QStringLiteral("لا توجد صلاحية %1: يلزم حق الإدارة \"%2\".")
                               .arg(taskA, QString::fromUtf8(name.arabic)));
}

// Example: screenRight({"A", "B"}, "Delete") is described as "Delete" of A or B.
QString MethodNeed::describe() const
{
    switch (m_kind) {
    case Kind::Unstated:
        return QStringLiteral("unstated");
    case Kind::NoLogin:
        return QStringLiteral("no login");
    case Kind::Login:
        return QStringLiteral("login");
    case Kind::ScreenRight:
        return QStringLiteral("\"%1\" of %2").arg(m_action, m_screens.join(QStringLiteral(" or ")));
    case Kind::Administration:
        return QLatin1String(NameOf(m_right).english);
    case Kind::OwnRule:
        return QStringLiteral("own rule");
    }
    // Reached only for a value outside the enumeration.
    return {};
}
