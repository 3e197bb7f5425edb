/*
 * Works out prices, balances and VIP bonuses in 64-bit integers, avoiding signed overflow, which
 * is undefined in C++. Sums and products use the compiler's overflow builtins and are pinned to
 * whichever end of the range they ran past. The gem and gold helpers build on that sum and then
 * cut it to the record's caps. The VIP getters share one path from grade to table row to bonus
 * field, and a missing record reads as grade 0.
 */
#include "shop/CShopRules.h"

#include "net/CUserInfo.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

} // namespace

int CShopRules::getVipGrade(const CUserInfo* info)
{
    if (!info) {
        return 0;
    }
    return static_cast<int>(clamp(info->vip_grade, 0, kMaxVipGrade));
}

const void* CShopRules::getVipRow(const CUserInfo* info)
{
    const int grade = getVipGrade(info);
    return grade >= 1 ? &info->vip_table[grade - 1] : nullptr;
}

int64_t CShopRules::getVipRandomBallHours(const CUserInfo* info)
{
    const auto* row = static_cast<const CUserInfo::VipRow*>(getVipRow(info));
    return row ? row->bonus_randomball_time : 0;
}

int64_t CShopRules::getVipBattleGold(const CUserInfo* info)
{
    const auto* row = static_cast<const CUserInfo::VipRow*>(getVipRow(info));
    return row ? row->bonus_battle_gold : 0;
}

int64_t CShopRules::add(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum overflows only when both operands have the same sign, so b alone tells which end
        // was passed.
        return b > 0 ? kMax : kMin;
    }
    return sum;
}

int64_t CShopRules::multiply(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        // Both factors are nonzero when a product overflows, so unequal signs mean a negative
        // result.
        return ((a < 0) != (b < 0)) ? kMin : kMax;
    }
    return product;
}

int64_t CShopRules::doubled(int64_t price, int64_t doublings)
{
    if (doublings <= 0 || price == 0) {
        return price;
    }
    // 1 << 63 does not fit a positive int64_t, and a nonzero price times 2^63 reaches or passes
    // the end of the range: -1 lands exactly on kMin.
    if (doublings >= 63) {
        return price > 0 ? kMax : kMin;
    }
    return multiply(price, int64_t{1} << doublings);
}

int64_t CShopRules::clamp(int64_t value, int64_t low, int64_t high)
{
    return value < low ? low : (value > high ? high : value);
}

int64_t CShopRules::wholePrice(double price)
{
    if (!std::isfinite(price) || price <= 0) {
        return 0;
    }
    // The literal rounds to 10^18 as a double, so the cast below only sees smaller values, which
    // fit.
    if (price >= 999999999999999999.0) {
        return CUserInfo::kGoldCap;
    }
    return static_cast<int64_t>(price);
}

int CShopRules::toSeconds(int64_t seconds)
{
    return static_cast<int>(clamp(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int32_t CShopRules::gemsAfterSpending(int64_t gems, int64_t price)
{
    // -kMin does not fit int64_t, so kMax stands in for it. 50 gems less a price of 80 give -30,
    // which is raised to 0.
    return static_cast<int32_t>(clamp(add(gems, price == kMin ? kMax : -price), 0, CUserInfo::kGemCap));
}

int32_t CShopRules::gemsAfterCredit(int64_t gems, int64_t count)
{
    return static_cast<int32_t>(clamp(add(gems, count), 0, CUserInfo::kGemCap));
}

int64_t CShopRules::goldAfterCredit(int64_t gold, int64_t credit)
{
    const int64_t sum = add(gold, credit);
    return sum > CUserInfo::kGoldCap ? CUserInfo::kGoldCap : sum;
}
