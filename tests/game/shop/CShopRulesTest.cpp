// The shops' arithmetic on the server's numbers: 64 bits, saturating, never
// wrapping, within the record's caps.
#include "net/CUserInfo.h"
#include "shop/CShopRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// A result beyond 64 bits sticks at the limit on the price's own side. 2000000000 doubled 31 times
// still fits, but 33 times does not and gives kMax; -3 doubled 70 times gives kMin. Zero stays
// zero however large the count, and a negative count leaves the price as it was.
TEST(CShopRulesTest, DoublingSaturatesAndNeverHalves)
{
    struct {
        int64_t price, doublings, expected;
    } cases[] = {
        {100, 3, 800},          {100, 0, 100},        {100, -5, 100},      {2000000000, 31, 2000000000LL << 31},
        {2000000000, 33, kMax}, {1, 62, 1LL << 62},   {1, 63, kMax},       {5, 1000, kMax},
        {-3, 70, kMin},         {0, 80, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CShopRules::doubled(c.price, c.doublings), c.expected) << c.price << " x 2^" << c.doublings;
    }
}

TEST(CShopRulesTest, GemsAndGoldStayWithinTheirCaps)
{
    EXPECT_EQ(CShopRules::gemsAfterCredit(999990, 100), 999999);
    EXPECT_EQ(CShopRules::gemsAfterCredit(999990, 9), 999999);
    EXPECT_EQ(CShopRules::gemsAfterCredit(10, 20), 30);
    EXPECT_EQ(CShopRules::gemsAfterCredit(10, -50), 0);
    EXPECT_EQ(CShopRules::gemsAfterSpending(20, 5), 15);
    EXPECT_EQ(CShopRules::gemsAfterSpending(20, 50), 0);
    // Subtracting kMin from 20 does not fit in 64 bits, so this holds only if the subtraction
    // saturates before the cap is applied.
    EXPECT_EQ(CShopRules::gemsAfterSpending(20, kMin), CUserInfo::kGemCap);
    EXPECT_EQ(CShopRules::goldAfterCredit(5, kMax), CUserInfo::kGoldCap);
    EXPECT_EQ(CShopRules::goldAfterCredit(CUserInfo::kGoldCap - 1, 5), CUserInfo::kGoldCap);
    EXPECT_EQ(CShopRules::goldAfterCredit(100, -40), 60);
    // Unlike gems, which stop at 0, a negative gold sum is kept, held only at the 64-bit minimum.
    EXPECT_EQ(CShopRules::goldAfterCredit(kMin, -1), kMin);
    EXPECT_EQ(CShopRules::multiply(2147483647, 3600), 2147483647LL * 3600);
    EXPECT_EQ(CShopRules::multiply(kMax, -2), kMin);
    EXPECT_EQ(CShopRules::add(kMax, 1), kMax);
}

TEST(CShopRulesTest, PricesSentAsRealsReadTheirIntegerPart)
{
    EXPECT_EQ(CShopRules::wholePrice(1100.5), 1100);
    EXPECT_EQ(CShopRules::wholePrice(std::nan("")), 0);
    // Infinity counts as no price and gives 0, while a finite but huge 1e300 is cut to the gold
    // cap.
    EXPECT_EQ(CShopRules::wholePrice(INFINITY), 0);
    EXPECT_EQ(CShopRules::wholePrice(-4.0), 0);
    EXPECT_EQ(CShopRules::wholePrice(1e300), CUserInfo::kGoldCap);
    EXPECT_EQ(CShopRules::toSeconds(kMax), std::numeric_limits<int>::max());
}

TEST(CShopRulesTest, VipGradeIsKeptWithinTheTable)
{
    CUserInfo info;
    // Each row gets its own values, so reading a neighbouring row would show. Grade g uses row g -
    // 1: grade 10 reads row 9, which holds 10 hours and 100 gold.
    for (int row = 0; row < CUserInfo::kVipRows; ++row) {
        info.vip_table[row].bonus_randomball_time = row + 1;
        info.vip_table[row].bonus_battle_gold = 10 * (row + 1);
    }
    // Stored grade against the grade expected in use. Negative grades count as 0, which earns no
    // bonus, and 11 or more fall back to 10.
    const std::pair<int, int> grades[] = {{-4, 0}, {0, 0}, {1, 1}, {10, 10}, {11, 10}, {2147483647, 10}};
    for (const auto& [stored, used] : grades) {
        info.vip_grade = stored;
        EXPECT_EQ(CShopRules::getVipGrade(&info), used) << stored;
        EXPECT_EQ(CShopRules::getVipRandomBallHours(&info), used) << stored;
        EXPECT_EQ(CShopRules::getVipBattleGold(&info), 10 * used) << stored;
    }
    EXPECT_EQ(CShopRules::getVipGrade(nullptr), 0);
}

} // namespace
