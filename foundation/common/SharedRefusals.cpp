/*
 * Defines the bilingual refusal texts. Each function builds a fresh English and Arabic pair, and
 * the pair's two members format it for the server, through InBothLanguages, or for a screen,
 * through BiDiText. arabicTwin in SharedRoutines matches two of these English lines by exact text,
 * so rewording one changes what that lookup finds.
 */
#include "foundation/common/SharedRefusals.h"

#include "foundation/utils/TextUtils.h"
#include "platform/core/BothLanguages.h"

QString SharedRefusal::inBothLanguages() const
{
    return InBothLanguages(english, arabic);
}

QString SharedRefusal::shown() const
{
    // BiDiText receives both lines and chooses between them; the pair itself does not depend on
    // the interface's language.
    return BiDiText(english, arabic);
}

SharedRefusal NotLoggedInRefusal()
{
    return {QStringLiteral("Not logged in."), QStringLiteral("لم يتم تسجيل الدخول.")};
}

SharedRefusal NoPermissionRefusal()
{
    return {QStringLiteral("You do not have permission to do this task"),
            QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة")};
}

SharedRefusal NoPermissionRefusal(const QString &taskE, const QString &taskA)
{
    // The task is appended to the base wording, so "Delete" gives "You do not have permission to
    // do this task: Delete."
    const SharedRefusal refusal = NoPermissionRefusal();
    return {QStringLiteral("%1: %2.").arg(refusal.english, taskE),
            QStringLiteral("%1: %2.").arg(refusal.arabic, taskA)};
}

SharedRefusal EditPermissionsRefusal()
{
    // These English lines differ from one another in their exact letters, so each refusal is told
    // apart from the others by its text.
    return {QStringLiteral("You have no premission to do this task"),
            QStringLiteral("ليس لديك الصلاحية لتنفيذ هذا الامر")};
}

SharedRefusal GroupsUsersRefusal()
{
    return {QStringLiteral("You don't have permission to do this task"),
            QStringLiteral("ليس لديك الصلاحيات لاداء هذه الوظيفة")};
}

SharedRefusal LastPermissionsEditorRefusal()
{
    // Keeping this text in one place means the server's answer and the screen's message for this
    // refusal cannot drift apart.
    return {QStringLiteral("The last user who can edit permissions cannot be deleted"),
            QStringLiteral("لا يمكن حذف آخر مستخدم له صلاحية تعديل الصلاحيات")};
}

SharedRefusal DeniedReasonMissingRefusal()
{
    return {QStringLiteral("Please, enter the reason of denied."), QStringLiteral("برجاء إضافة سبب الرفض.")};
}

SharedRefusal BackMessageMissingRefusal()
{
    return {QStringLiteral("Please, write message."), QStringLiteral("برجاء كتابة رسالة.")};
}

SharedRefusal OrderHasVouchersRefusal()
{
    return {QStringLiteral(
                "The order has vouchers and cannot be deleted; delete its vouchers from the cash book first."),
            QStringLiteral("لا يمكن حذف الطلب لوجود سندات عليه؛ احذف السندات من يومية الصندوق أولاً.")};
}

SharedRefusal IncorrectPatientNameRefusal()
{
    return {QStringLiteral("Incorrect patient name."), QStringLiteral("اسم المريض غير صحيح.")};
}

SharedRefusal YearWithoutMonthRefusal()
{
    // The Arabic line words the same rule: enter neither the year nor the month, or enter both.
    return {QStringLiteral("You can ignore both year and month or specify both of them."),
            QStringLiteral("يجب إهمال إدخال رقم العام والشهر أو إدخالهما معاً.")};
}
