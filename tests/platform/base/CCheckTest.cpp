// The invariant check: silent while it holds; where it fails, the log (and
// under the sanitizer build an abort) names the condition, file and line;
// nothing at all in release builds.
#include "platform/base/CCheck.h"
#include "platform/base/CLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CCheckTest, AHoldingCheckSaysNothing)
{
    CLog::clear();
    int evaluated = 0;
    VC_CHECK(++evaluated > 0);
    EXPECT_TRUE(CLog::getLines().empty());
    EXPECT_EQ(evaluated, VC_CHECK_IS_ACTIVE ? 1 : 0) << "evaluated only where checks are on";
}

#if !VC_CHECK_IS_ACTIVE

TEST(CCheckTest, ReleaseBuildsNeitherEvaluateNorReport)
{
    CLog::clear();
    int evaluated = 0;
    VC_CHECK(++evaluated < 0);
    EXPECT_EQ(evaluated, 0);
    EXPECT_TRUE(CLog::getLines().empty());
}

#elif defined(VC_CHECK_ABORTS)

TEST(CCheckDeathTest, SanitizerBuildStopsWithTheConditionFileAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(VC_CHECK(1 + 1 == 3), "check failed: 1 \\+ 1 == 3 at .*CCheckTest\\.cpp:[0-9]+");
}

#else

TEST(CCheckTest, DebugBuildsLogTheConditionFileAndLineAndGoOn)
{
    CLog::clear();
    VC_CHECK(1 + 1 == 3);
    const int line = __LINE__ - 1;
    ASSERT_EQ(CLog::getLines().size(), 1u);
    const std::string& text = CLog::getLines().front();
    EXPECT_EQ(text.find("check failed: 1 + 1 == 3 at "), 0u) << text;
    EXPECT_NE(text.find("CCheckTest.cpp:" + std::to_string(line)), std::string::npos) << text;
}

#endif

} // namespace
