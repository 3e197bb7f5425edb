#pragma once

#include <cstdint>

// The figures of a scouting result: both sides' strength from what the
// server reports, and the win chance shown for it. The server decides every
// battle; these only compare its figures.
class CReconnaissance {
public:
    CReconnaissance() = delete;

    // The two kinds of scouting (the question window's "button_ds" and
    // "button_as"); the result request sends kind - 1 as `retype`.
    static constexpr int kKindFirst = 1;
    static constexpr int kKindSecond = 2;

    // One side's strength: its monsters (normal, unique and guild) make the
    // base; the stat adds base x stat / 1000, an item (1 or more) a tenth
    // of the base.
    struct CStrength {
        int64_t m_Base = 0;
        int64_t m_StatBonus = 0;
        int64_t m_ItemBonus = 0;
        int64_t m_Total = 0;
    };
    static CStrength getStrength(int normal, int unique, int guild, int item, int stat);

    // The win chance 0..100 of the attacker (total A) against the defender
    // (total D): q = (X - Y) x 6150 / (73 x min(A, D)), truncated, with
    // X - Y = D - A for the first kind and A - D otherwise; 100 from q 50 up,
    // 0 from q -50 down, else 50 + q. When the smaller total is 0 or below
    // there is no ratio: 100 or 0 by the sign of X - Y, 50 when it is 0.
    static int getWinChance(int64_t attackTotal, int64_t defenseTotal, int kind);
};
