/*
 * Checks reference counting together with the autorelease pool, the settable clock, and the codec
 * key setter. The pool and the clock are process-wide, so the clock tests finish by returning to
 * system time. CProbe counts its live instances, which makes destruction visible to the
 * assertions.
 */
#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/base/CRef.h"
#include "platform/base/CSettings.h"

#include <gtest/gtest.h>

namespace {
struct CProbe : CRef {
    static int s_alive;
    CProbe() { ++s_alive; }
    ~CProbe() override { --s_alive; }
    bool init() { return true; }
};
int CProbe::s_alive = 0;
} // namespace

TEST(CRefTest, AutoreleasedObjectLivesUntilDrainUnlessRetained)
{
    CProbe* kept = vcCreate<CProbe>();
    CProbe* dropped = vcCreate<CProbe>();
    // This extra reference outlives the drain, which gives up the pool's own: kept falls to 1,
    // while dropped reaches 0 and is destroyed.
    kept->retain();
    EXPECT_EQ(CProbe::s_alive, 2);
    CAutoreleasePool::getInstance()->drain();
    EXPECT_EQ(CProbe::s_alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->release();
    EXPECT_EQ(CProbe::s_alive, 0);
    (void)dropped;
}

TEST(CClockTest, FixedClockMovesOnlyWhenAdvanced)
{
    CClock::setFixed(1000);
    // Fractions are kept but not shown: 1000.5 reads as 1000, and the next half second makes 1001.
    CClock::advance(0.5);
    EXPECT_EQ(CClock::now(), 1000);
    CClock::advance(0.5);
    EXPECT_EQ(CClock::now(), 1001);
    CClock::setFixedLocalHour(18);
    EXPECT_EQ(CClock::localHour(), 18);
    CClock::setSystem();
    EXPECT_GT(CClock::now(), 1700000000);
}

TEST(CSettingsTest, CodecKeyNeedsSixtyFourHexDigits)
{
    CSettings settings;
    EXPECT_FALSE(settings.setCodecKeyHex("00"));
    EXPECT_FALSE(settings.setCodecKeyHex(std::string(63, '0') + "g"));
    EXPECT_FALSE(settings.m_hasCodecKey);
    ASSERT_TRUE(settings.setCodecKeyHex(std::string(62, '0') + "Ff"));
    EXPECT_EQ(settings.m_CodecKey[31], 0xFF);
}

TEST(CClockTest, ThirtyFramesOfAThirtiethMakeExactlyOneSecond)
{
    CClock::setFixed(1798372800);
    for (int second = 1; second <= 120; ++second) {
        // 1/30 has no exact binary form, so checking every second exposes rounding error that
        // builds up over 3600 frames.
        for (int frame = 0; frame < 30; ++frame) {
            CClock::advance(1.0f / 30.0f);
        }
        ASSERT_EQ(CClock::now(), 1798372800 + second) << "after " << second << " s of frames";
    }
    CClock::setSystem();
}
