#include "client/core/OrderStatusNames.h"

#include "client/core/RemoteData.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using OrderStatusNames = CurrentSessionTest;

// The names come from the set-up's Orders_Status rows as they are spelt there (a double space
// in Empress's, a leading blank in Empress 2's Arabic one); a code without a row has none.
TEST_F(OrderStatusNames, ComeFromTheSetUpsRowsInTheLanguageAsked)
{
    const struct {
        int code;
        bool arabic;
        const char *name;
    } cases[] = {
        {OrderStatus::Empress, false, "Empress  order"},
        {OrderStatus::Empress2, true, " امر عمل الامبريس 2"},
        {OrderStatus::Delivery, true, "التسليم"},
        {OrderStatus::Uncomplete, false, "Uncomplete order"},
        {0, false, ""},
        {28, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StoredStatusName(session.lookups(), c.code, c.arabic), QString::fromUtf8(c.name)) << c.code;
}

// A step refused from the order's status names that status in the interface's language.
TEST_F(OrderStatusNames, NameTheStatusOfARefusedStep)
{
    EXPECT_EQ(OrderMoveRefusalText(session.lookups(), OrderMoveNotAStepErrorCode, OrderStatus::Model),
              QStringLiteral("The order is at the status \"Model order\", from which this step cannot be taken."));
    ApplicationDirection arabic(Qt::RightToLeft);
    EXPECT_EQ(OrderMoveRefusalText(session.lookups(), OrderMoveNotAStepErrorCode, OrderStatus::Empress2),
              QStringLiteral("الطلب في حالة \"امر عمل الامبريس 2\"، ولا يمكن تنفيذ هذه الخطوة منها."));
}

} // namespace
