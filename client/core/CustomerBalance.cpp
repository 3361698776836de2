#include "client/core/CustomerBalance.h"

#include "client/core/ClientSession.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/NumberFormat.h"

#include <QLocale>

namespace {

// The server writes numbers in the C locale; a REAL may come with more decimals or an
// exponent, so it is read as a number and rounded to the money's four decimals.
Money MoneyFromServerText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid amount.").arg(text));
    return Money::fromDouble(value);
}

} // namespace

Money CustomerBalance(int year, int month, int centerId)
{
    if ((year == 0) != (month == 0)) {
        ShowError(QStringLiteral("[CustBalance]\r\n")
                  + BiDiText(QStringLiteral("يجب إهمال إدخال رقم العام والشهر أو إدخالهما معاً."),
                             QStringLiteral("You can ignore both year and month or specify both of them.")));
        return {};
    }
    ClientRemoteData &data = CurrentSession().data();
    const QString center = QString::number(centerId);
    if (year == 0)
        return MoneyFromServerText(RemoteDLookup(data, QStringLiteral("Centers"), QStringLiteral("Debits - Credits"),
                                                 QStringLiteral("Center_id=") + center)
                                       .toString());
    return MoneyFromServerText(
        RemoteDLookup(data, QStringLiteral("Cust_ledger"), QStringLiteral("End_debits - End_credits"),
                      QStringLiteral("(Center_id=") + center + QStringLiteral(") And (Year_id=") + QString::number(year)
                          + QStringLiteral(") And (Month_id=") + QString::number(month) + QStringLiteral(")"))
            .toString());
}

QString CustomerBalanceText(int year, int month, int centerId)
{
    const Money balance = CustomerBalance(year, month, centerId);
    if (balance == Money())
        return {};
    const Money amount = balance < Money() ? -balance : balance;
    return MoneyToText(amount) + QLatin1Char(' ')
           + (balance < Money() ? BiDiText(QStringLiteral("دائن"), QStringLiteral("Creditor"))
                                : BiDiText(QStringLiteral("مدين"), QStringLiteral("Debitor")));
}
