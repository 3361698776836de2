/*
 * Voucher texts in the SharedRefusal form, plus a helper that fills the deletion question's
 * placeholder with the voucher's type and number.
 */
#include "foundation/common/VoucherRefusals.h"

#include "foundation/common/AmountLimits.h"

SharedRefusal DeletedVoucherRefusal()
{
    return {QStringLiteral("This record is deleted"), QStringLiteral("هذا السجل ملغي")};
}

SharedRefusal OrderNumberMissingRefusal()
{
    return {QStringLiteral("Order number must be specified."), QStringLiteral("يجب تحديد رقم الطلب.")};
}

SharedRefusal IncorrectAmountRefusal()
{
    return {QStringLiteral("Incorrect amount of money."), QStringLiteral("المبلغ المسدد غير صحيح.")};
}

SharedRefusal AmountOverLimitRefusal(const SharedRefusal &incorrect)
{
    // Each line keeps the given refusal and adds a space and the limit sentence, for example
    // "Incorrect amount of money." followed by the English limit text.
    return {incorrect.english + u' ' + VoucherAmountLimitEnglish(),
            incorrect.arabic + u' ' + VoucherAmountLimitArabic()};
}

SharedRefusal DeleteVoucherQuestion()
{
    return {QStringLiteral("Attempt to delete voucher (@)."), QStringLiteral("سيتم إلغاء السند (@).")};
}

QString DeleteVoucherQuestionText(const QString &question, const QString &typeName, int voucherId)
{
    QString text = question;
    // Only the first "@" is replaced, and a question without one comes back unchanged: "Collect"
    // and 12 give "Attempt to delete voucher (Collect 12).".
    const qsizetype at = text.indexOf(u'@');
    if (at >= 0)
        text.replace(at, 1, typeName + u' ' + QString::number(voucherId));
    return text;
}
