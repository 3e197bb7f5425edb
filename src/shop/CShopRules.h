#pragma once

// The arithmetic both shops do on the server's numbers: every value comes
// from a reply, so it is computed in 64 bits and saturates instead of
// wrapping, and every index it yields is checked before it is used.

#include <cstdint>

class CUserInfo;

class CShopRules {
public:
    CShopRules() = delete;

    static constexpr int kMaxVipGrade = 10;

    // The player's VIP grade, kept within 0..10 (a record from the server
    // may say anything).
    static int getVipGrade(const CUserInfo* info);
    // The table row of the player's grade: bonus fields of grade g >= 1 are
    // in row g - 1; null for grade 0 (no bonus).
    static const void* getVipRow(const CUserInfo* info);
    // The waiting-time bonus of the player's grade, in hours (0 at grade 0).
    static int64_t getVipRandomBallHours(const CUserInfo* info);
    static int64_t getVipBattleGold(const CUserInfo* info);

    // a + b and a x b, saturating at the 64-bit range.
    static int64_t add(int64_t a, int64_t b);
    static int64_t multiply(int64_t a, int64_t b);
    // price x 2^doublings, saturating; 0 or fewer doublings leave the price.
    static int64_t doubled(int64_t price, int64_t doublings);
    // `value` kept within [low, high].
    static int64_t clamp(int64_t value, int64_t low, int64_t high);
    // The integer part of a price sent as a real; NaN, infinities and
    // negative prices read 0, a huge one stops at 999,999,999,999,999,999.
    static int64_t wholePrice(double price);
    // Seconds for getDateTimeToItemString, which takes an int.
    static int toSeconds(int64_t seconds);

    // Gems after spending `price` (never below 0 nor above the cap) and
    // after a credit of `count` (the same bounds).
    static int32_t gemsAfterSpending(int64_t gems, int64_t price);
    static int32_t gemsAfterCredit(int64_t gems, int64_t count);
    // Gold after a credit, capped at the record's gold cap.
    static int64_t goldAfterCredit(int64_t gold, int64_t credit);
};
