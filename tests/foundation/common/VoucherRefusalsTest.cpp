/*
 * Checks that DeleteVoucherQuestionText fills a question template with the voucher's name and
 * number in English or Arabic, replacing only the first mark and leaving any later marks as typed.
 */
#include "foundation/common/VoucherRefusals.h"

#include <gtest/gtest.h>

namespace {

TEST(VoucherRefusals, TheDeleteQuestionNamesTheVoucherInEitherLanguage)
{
    EXPECT_EQ(DeleteVoucherQuestionText(DeleteVoucherQuestion().english, QStringLiteral("Deposit"), 7),
              "Attempt to delete voucher (Deposit 7).");
    EXPECT_EQ(DeleteVoucherQuestionText(DeleteVoucherQuestion().arabic, QStringLiteral("سند قبض"), 12),
              QStringLiteral("سيتم إلغاء السند (سند قبض 12)."));
    EXPECT_EQ(DeleteVoucherQuestionText(QStringLiteral("@ and @"), QStringLiteral("Draw"), 3), "Draw 3 and @")
        << "only the first mark stands for the voucher";
}

} // namespace
