/*
 * Checks that CurrentSession throws AppError while no session is set, and that a ClientSession
 * made current reaches the server's admin methods and data until its destruction clears it.
 */
#include "client/core/ClientSession.h"

#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "tests/client/core/ServedDataFixture.h"

#include <gtest/gtest.h>

TEST(ClientSession, ScreensReachTheCurrentSessionUntilItGoes)
{
    ServedData served;
    EXPECT_FALSE(HasCurrentSession());
    EXPECT_THROW(CurrentSession(), AppError);
    {
        ClientSession session(served.login(ServedData::AdminId));
        SetCurrentSession(&session);
        EXPECT_EQ(CurrentSession().methodAdmin().GetVersion(), ProgramVersion);
        EXPECT_EQ(RemoteDCount(CurrentSession().data(), "secUsers", "User_id = 2"), 1);
    }
    EXPECT_FALSE(HasCurrentSession()) << "a destroyed session is no longer current";
    EXPECT_THROW(CurrentSession(), AppError);
}
