// The honor achievements, as the stand-in activity in a real JVM receives
// them.
#include "CKitUtilityTest.h"

#include "activity/CActivityStandIn.h"
#include "activity/CJavaVMHost.h"
#include "kit/CUtility.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// The static local runs start() on the first call only. Later tests reuse its result, so a failed
// start also stays failed for them.
bool startActivity()
{
    static const bool s_isStarted = CJavaVMHost::getInstance()->start();
    return s_isStarted;
}

// Both ends are included. When to is below from the loop never runs, so unlocks(1, 0) is the empty
// list expected for an honor of zero or less.
std::vector<std::string> unlocks(int from, int to)
{
    std::vector<std::string> calls;
    for (int number = from; number <= to; ++number)
        calls.push_back("setUnlockAchievement " + std::to_string(number));
    return calls;
}

class CHonorAchievementTest : public CKitUtilityTest {
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp early and skips the test body, but TearDown still
        // runs, with m_StandIn null.
        ASSERT_TRUE(startActivity()) << "the JVM or the stand-in activity did not start";
        m_StandIn = CActivityStandIn::getInstance();
        ASSERT_TRUE(m_StandIn->reset());
    }
    void TearDown() override
    {
        if (m_StandIn)
            m_StandIn->reset();
        // The override replaces the base version, so it has to call it for the autorelease pool to
        // be drained.
        CKitUtilityTest::TearDown();
    }

    CActivityStandIn* m_StandIn = nullptr;
};

TEST_F(CHonorAchievementTest, UnlocksEveryMedalReachedInOrder)
{
    const struct {
        int m_Honor;
        int m_Last;
    } cases[] = {
        {INT_MIN, 0}, {-3, 0}, {0, 0}, {1, 1}, {499, 1}, {500, 2}, {3000, 8}, {8099, 18}, {8100, 19},
        {INT_MAX, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Honor);
        CUtility::setAchievementHonorGameCenterAndPlayService(c.m_Honor);
        // Every case expects a list that starts at 1 again, so takeCalls has to clear what it
        // hands over.
        EXPECT_EQ(m_StandIn->takeCalls(), unlocks(1, c.m_Last));
    }
}

TEST_F(CHonorAchievementTest, SendsTheUnlockedOnesAgainEveryTime)
{
    CUtility::setAchievementHonorGameCenterAndPlayService(1000);
    CUtility::setAchievementHonorGameCenterAndPlayService(1000);
    std::vector<std::string> twice = unlocks(1, 3);
    const std::vector<std::string> again = unlocks(1, 3);
    twice.insert(twice.end(), again.begin(), again.end());
    EXPECT_EQ(m_StandIn->takeCalls(), twice);
}

} // namespace
