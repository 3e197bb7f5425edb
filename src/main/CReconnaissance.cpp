/*
 * Turns one side's figures into a strength total, then compares two such totals as a percentage.
 * The m_Total of getStrength is the kind of figure getWinChance works on, though neither calls the
 * other. Nothing is kept between calls, and products are taken in 128 bits so that large figures
 * don't wrap.
 */
#include "main/CReconnaissance.h"

#include <algorithm>
#include <limits>

namespace {

const int64_t kChanceScale = 6150;
const int64_t kChanceDivisor = 73;
const int64_t kStatDivisor = 1000;
const int64_t kItemDivisor = 10;
const int kEven = 50;

int64_t clampToInt64(__int128 value)
{
    const __int128 high = std::numeric_limits<int64_t>::max();
    const __int128 low = std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::clamp(value, low, high));
}

} // namespace

CReconnaissance::CStrength CReconnaissance::getStrength(int normal, int unique, int guild, int item, int stat)
{
    CStrength strength;
    // Three 32-bit figures may pass 32 bits together.
    strength.m_Base = static_cast<int64_t>(normal) + unique + guild;
    // Base and stat can multiply to about 6.4e9 x 2.1e9, past 64 bits, so the product is divided
    // before it is narrowed.
    strength.m_StatBonus = clampToInt64(static_cast<__int128>(strength.m_Base) * stat / kStatDivisor);
    strength.m_ItemBonus = item >= 1 ? strength.m_Base / kItemDivisor : 0;
    strength.m_Total = clampToInt64(static_cast<__int128>(strength.m_Base) + strength.m_StatBonus +
                                    strength.m_ItemBonus);
    return strength;
}

int CReconnaissance::getWinChance(int64_t attackTotal, int64_t defenseTotal, int kind)
{
    const __int128 difference = kind == kKindFirst ? static_cast<__int128>(defenseTotal) - attackTotal
                                                   : static_cast<__int128>(attackTotal) - defenseTotal;
    const int64_t smaller = std::min(attackTotal, defenseTotal);
    if (smaller <= 0) {
        return difference > 0 ? 100 : difference < 0 ? 0 : kEven;
    }
    // Attack 1000 against defence 1100, first kind: 100 x 6150 / 73000 gives 8, so the chance is
    // 58.
    const __int128 q = difference * kChanceScale / (static_cast<__int128>(kChanceDivisor) * smaller);
    if (q >= kEven) {
        return 100;
    }
    if (q <= -kEven) {
        return 0;
    }
    return kEven + static_cast<int>(q);
}
