#include "client/orders/New_Order.h"
#include "tests/day/DayStaff.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"

#include <gtest/gtest.h>

namespace {

class LabDay : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    static Workstation::Language language()
    {
        // The day over TCP is shown in English, over HTTP in Arabic: the guide's pictures in
        // both languages come from the same day.
        return GetParam() == RemoteTransport::Tcp ? Workstation::Language::English : Workstation::Language::Arabic;
    }

    DayLaboratory lab;
    Workstation desk{lab, GetParam(), language()};
};

TEST_P(LabDay, TheReceptionistLogsInAndOpensANewOrder)
{
    desk.logIn(QStringLiteral("Reem"), DayStaff::Password);
    desk.click(QStringLiteral("btnNewOrder"));
    EXPECT_NE(desk.screen<TNewOrder>(), nullptr);
    desk.shoot(QStringLiteral("start"));
}

INSTANTIATE_TEST_SUITE_P(Transports, LabDay, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

} // namespace
