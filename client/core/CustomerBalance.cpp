/*
 * Computes a centre's balance from its movements on the server, for the whole history or up to the
 * end of a given month. The movements are read through a remote dataset and handed to
 * BuildCustomerStatement, whose closing amount is the balance. CustomerBalanceText turns that
 * balance into its amount plus a Debitor or Creditor word.
 */
#include "client/core/CustomerBalance.h"

#include "client/core/CentreAccount.h"
#include "client/core/ClientSession.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/NumberFormat.h"

#include <memory>

Money CustomerBalance(int year, int month, int centerId)
{
    // True when exactly one of year and month is 0.
    if ((year == 0) != (month == 0)) {
        ShowError(QStringLiteral("[CustBalance]\r\n") + YearWithoutMonthRefusal().shown());
        return {};
    }
    // Every day of the month is at most its 31st.
    const StatementPeriod period{0, year == 0 ? 0 : year * 10000 + month * 100 + 31};
    std::unique_ptr<DataSet> movements;
    OpenRemoteDataSet(CurrentSession().data(), movements, QStringLiteral("CustomerBalance"),
                      CustomerMovementsSql(centerId, period));
    // The wrapper has shown why the movements could not be read; no balance stands in for them.
    if (!movements || !movements->isActive())
        throw SilentAbort();
    return BuildCustomerStatement(StatementMovementsOf(*movements), period).closing;
}

QString CustomerBalanceText(int year, int month, int centerId)
{
    const Money balance = CustomerBalance(year, month, centerId);
    // A zero balance gives an empty text.
    if (balance == Money())
        return {};
    // The amount is shown without its sign; the sign picks the word instead: a negative balance is
    // Creditor.
    const Money amount = balance < Money() ? -balance : balance;
    return MoneyDisplayText(amount) + QLatin1Char(' ')
           + (balance < Money() ? BiDiText(QStringLiteral("Creditor"), QStringLiteral("دائن"))
                                : BiDiText(QStringLiteral("Debitor"), QStringLiteral("مدين")));
}
