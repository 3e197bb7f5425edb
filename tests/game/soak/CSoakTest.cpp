// The soak's short form: a few virtual minutes of play with one idle logout
// and re-login, memory flat after the warm-up. (The hour is bench/vc_soak.)
#include "support/CSoakPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory in quarantine, so resident memory grows
// there by design; that build checks for leaks (LeakSanitizer at exit)
// instead.
constexpr bool kIsResidentMeasured = false;
#else
constexpr bool kIsResidentMeasured = true;
#endif

TEST(CSoakTest, AFewMinutesOfPlayKeepMemoryFlat)
{
    vctest::CSoakPlayer player;
    vctest::CSoakFigures figures;
    ASSERT_TRUE(player.play(16, 3, &figures)) << figures.m_Error;
    std::printf("soak: %d rounds, %d taps, %d fights, %d re-logins, %.0f virtual seconds, %ld kB -> %ld kB\n",
                figures.m_Rounds, figures.m_Taps, figures.m_Fights, figures.m_Relogins, figures.m_VirtualSeconds,
                figures.m_WarmRssKb, figures.m_EndRssKb);
    EXPECT_GE(figures.m_Rounds, 6);
    EXPECT_GT(figures.m_Taps, 10 * figures.m_Rounds);
    EXPECT_GE(figures.m_Relogins, 2);
    EXPECT_EQ(figures.m_LanguageChanges, 1);
    EXPECT_EQ(figures.m_Fights, figures.m_Rounds);
    if (kIsResidentMeasured) {
        EXPECT_LT(figures.m_EndRssKb - figures.m_WarmRssKb, 1024)
            << "resident " << figures.m_WarmRssKb << " kB after the warm-up, " << figures.m_EndRssKb << " kB at the end";
    }
}

} // namespace
