/*
 * Checks that RunBench turns a body's outcome into an exit code, with its error text on standard
 * error, for three outcomes: an error box, a thrown error and plain returns.
 */
#include "bench/support/BenchRun.h"

#include "foundation/uiutils/MessageBoxes.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Ending {
    int code;
    std::string stderrText;
};

Ending RunToItsEnd(const std::function<int()> &body)
{
    // Standard error is captured around RunBench alone, so the text checked is only what the run
    // wrote.
    testing::internal::CaptureStderr();
    const int code = RunBench(body);
    return {code, testing::internal::GetCapturedStderr()};
}

// Under the offscreen platform no one closes an error box: a bench whose open fails must end,
// not wait on it.
TEST(BenchRun, AFailureShownInABoxEndsTheBenchWithItsText)
{
    const Ending ending = RunToItsEnd([] {
        ShowError(QStringLiteral("Error: The statement ran longer than 5000 ms and was stopped."));
        return 0;
    });
    EXPECT_EQ(ending.code, 1);
    EXPECT_NE(ending.stderrText.find("The statement ran longer than 5000 ms"), std::string::npos) << ending.stderrText;
}

TEST(BenchRun, WhatTheBodyThrowsOrAnswersIsItsEnd)
{
    const Ending thrown = RunToItsEnd([]() -> int { throw AppError(QStringLiteral("seeding failed")); });
    EXPECT_EQ(thrown.code, 1);
    EXPECT_NE(thrown.stderrText.find("seeding failed"), std::string::npos) << thrown.stderrText;
    // A body that neither throws nor shows an error ends with its own return value.
    EXPECT_EQ(RunToItsEnd([] { return 0; }).code, 0);
    EXPECT_EQ(RunToItsEnd([] { return 3; }).code, 3);
}

} // namespace
