// The daily attendance window: requested once the splash has faded, shown
// when the server reports attendance, closed by its button or the back key,
// and followed by the tutorial's resumption.
#include "CMainSceneFixture.h"

#include "activity/CActivityStandIn.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTextLabel.h"

namespace maintest {
namespace {

// Tags of the window and of the dim layer; both nodes also use their tag as their draw order.
const int kWindow = CGameMain::kAttendanceWindowTag;
const int kDim = CGameMain::kAttendanceDimTag;

// A missing label gives a marker text, so the comparison fails with a readable message instead of
// the test crashing on null.
std::string labelText(vctest::CDriver& driver, const std::string& name)
{
    auto* label = driver.find<CTextLabel>(name);
    return label ? label->getStringValue() : "<none>";
}

// Builds the name of one day's widget with a two-digit number: the stem gold_num and day 3 give
// gold_num03. Days count from 1 to 30.
std::string day(const char* stem, int i)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s%02d", stem, i);
    return name;
}

class CAttendanceTest : public CMainSceneTest {};

TEST_F(CAttendanceTest, RequestedOnceTheSplashHasFadedWithTheExactQuery)
{
    placePurchaseMark();
    CGameMain* main = enterMainScene(attendanceReply(1, 3, 3700));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(m_App->m_GameScene, CGameApp::kSceneMain);
    // 0.5 s of splash, then its 0.2 s fade; nothing is asked before.
    m_Driver.step(15);
    EXPECT_TRUE(m_Driver.queries(kUserInfoPath).empty());
    EXPECT_NE(main->getChildByTag(CGameMain::kSplashWhiteTag), nullptr);
    // Returns the query once the request has gone out. The reply has been acted on by then as
    // well, since the window is looked up below with no further step.
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), kAttendanceQuery);
    // The splash nodes' tags form one unbroken run, and none of them may be left behind.
    for (int tag = CGameMain::kSplashWhiteTag; tag <= CGameMain::kSplashBarFillTag; ++tag) {
        EXPECT_EQ(main->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(m_Driver.queries(kUserInfoPath).size(), 1u) << "sent once per main scene";

    // The window, the first thing the player sees.
    ASSERT_NE(window(kWindow), nullptr);
    EXPECT_EQ(window(kWindow)->getLocalZOrder(), kWindow);
    ASSERT_NE(main->getChildByTag(kDim), nullptr);
    EXPECT_EQ(main->getChildByTag(kDim)->getLocalZOrder(), kDim);
    EXPECT_EQ(main->getRunPosition(), CRunPosition::kAttendance);
    EXPECT_FALSE(main->isLoading());
    EXPECT_FALSE(hasTutorialResumed());
}

TEST_F(CAttendanceTest, WindowShowsTheDaysTheRewardsAndTodaysStamp)
{
    // Day 3, with 3700 seconds to the next bonus. The first argument is 1 here and 0 in the test
    // where no window appears.
    CGameMain* main = enterPastSplash(attendanceReply(1, 3, 3700));
    ASSERT_NE(window(kWindow), nullptr);
    EXPECT_EQ(labelText(m_Driver, "dbonus_txt"), "Daily bonus");
    EXPECT_EQ(labelText(m_Driver, "dbonus_txt_0"), "Daily bonus");
    EXPECT_EQ(labelText(m_Driver, "stday_txt"), "Days attended");
    EXPECT_EQ(labelText(m_Driver, "nextbonus_txt"), "Next bonus in");
    EXPECT_EQ(labelText(m_Driver, "stday_num"), "3");
    EXPECT_EQ(labelText(m_Driver, "nextbonus_num"), CUtility::getDateTimeToShortString(3700));
    // The rewards in this reply follow the day: 100 x i gold and i - 1 gems. Day 1 therefore has
    // no gems, and day 3 has 300 gold and 2 gems.
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labelText(m_Driver, day("gold_num", i)), CUtility::getCommaNumber(100 * i));
        EXPECT_EQ(labelText(m_Driver, day("jewel_num", i)), CUtility::getCommaNumber(i - 1));
        EXPECT_TRUE(m_Driver.isShown(day("gold_g", i)));
        EXPECT_EQ(m_Driver.isShown(day("jewel_g", i)), i > 1) << "no gem icon without a gem reward";
        EXPECT_EQ(m_Driver.isShown(day("check", i)), i < 3) << "ticks on the days already taken";
        EXPECT_FALSE(m_Driver.isShown(day("goodjob", i))) << "stamps wait for the opening's end";
    }
    // Read before the opening ends, because today's rewards are added at that moment.
    const int64_t goldBefore = main->m_UserInfo->gold;
    const int gemBefore = main->m_UserInfo->gem;

    // The panel opens in 0.2 s; then today's stamp lands (0.5 s, then 0.2 s)
    // and today's rewards are added at once.
    m_Driver.stepSeconds(0.2);
    EXPECT_TRUE(m_Driver.isShown(day("goodjob", 3)));
    EXPECT_FALSE(m_Driver.isShown(day("goodjob", 2)));
    EXPECT_EQ(main->m_UserInfo->gold, goldBefore + 300);
    EXPECT_EQ(main->m_UserInfo->gem, gemBefore + 2);
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/seal.mp3 once"), 1u);
    CWidget* stamp = m_Driver.findWidget(day("goodjob", 3));
    // The stamp appears at three times its size and has shrunk to its normal size once the next
    // 0.7 s are over.
    EXPECT_FLOAT_EQ(stamp->getScale(), 3.0f);
    m_Driver.stepSeconds(0.7);
    EXPECT_FLOAT_EQ(stamp->getScale(), 1.0f);
    EXPECT_EQ(stamp->getOpacity(), 255);

    // The countdown runs every second from the opening.
    m_Driver.stepSeconds(0.1);
    EXPECT_EQ(labelText(m_Driver, "nextbonus_num"), CUtility::getDateTimeToShortString(3699));
    EXPECT_EQ(main->m_AttendanceNextSeconds, 3699);
}

TEST_F(CAttendanceTest, ClosingResumesTheTutorialAtHome)
{
    placePurchaseMark();
    CGameMain* main = enterPastSplash(attendanceReply(1, 1, 10));
    ASSERT_NE(window(kWindow), nullptr);
    // Goes past the 0.2 s opening, so the button is pressed on a fully open window.
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("button_close"));
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 1u);
    EXPECT_FALSE(window(kWindow)->isTouchEnabled()) << "locked while it closes";
    EXPECT_FALSE(hasTutorialResumed());
    // Closing takes 0.2 s, and the window, the dim layer and the tutorial are settled only after
    // it.
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_EQ(main->getChildByTag(kDim), nullptr);
    EXPECT_TRUE(takeTutorialResumption());
    EXPECT_EQ(main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(main->getRunPositionParent(), 0);
    EXPECT_TRUE(main->isTouchEnabled()) << "touches back once no tutorial step waits";

    // The countdown stopped with the press.
    const int left = main->m_AttendanceNextSeconds;
    m_Driver.stepSeconds(2);
    EXPECT_EQ(main->m_AttendanceNextSeconds, left);
}

TEST_F(CAttendanceTest, BackKeyClosesTheWindowLikeItsButton)
{
    placePurchaseMark();
    CGameMain* main = enterPastSplash(attendanceReply(1, 2, 5));
    m_Driver.stepSeconds(0.1); // opening, already touch-enabled
    m_Driver.back();
    EXPECT_FALSE(window(kWindow)->isTouchEnabled());
    // A second press while it closes does nothing more.
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(takeTutorialResumption());
    EXPECT_EQ(main->getRunPosition(), CRunPosition::kHome);
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 1u);
}

TEST_F(CAttendanceTest, NoEntryResumesTheTutorialAtOnce)
{
    placePurchaseMark();
    // With 0 as the first argument the request is still sent, but the game goes straight to the
    // home position with no window to close first.
    CGameMain* main = enterPastSplash(attendanceReply(0, 4, 100));
    EXPECT_EQ(m_AttendanceQuery, kAttendanceQuery);
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(takeTutorialResumption());
    EXPECT_EQ(main->getRunPosition(), CRunPosition::kHome);
    EXPECT_FALSE(main->isLoading());
}

TEST_F(CAttendanceTest, FailedReplyShowsTheErrorBoxAndDoesNotResume)
{
    placePurchaseMark();
    // An HTTP 500 reply is not taken for a day without attendance: the error box opens with the
    // relogin code and the tutorial is left waiting.
    CGameMain* main = enterPastSplash(CLoopbackReply::failure(ELoopbackFailure::Http500));
    EXPECT_EQ(window(kWindow), nullptr);
    EXPECT_TRUE(main->isErrorMessageOpen());
    EXPECT_EQ(main->getErrorMessageCode(), CGameMain::MessageCodeRelogin);
    EXPECT_FALSE(hasTutorialResumed());
}

TEST_F(CAttendanceTest, RewardsStopAtTheirCapsAndOnlyPositiveOnesCount)
{
    // Row ids count from 0 and days from 1, so id 0 holds the reward of day 1.
    const std::string rows = "<attendance_day>1</attendance_day><attendance_count>1</attendance_count>"
                             "<attendance id=\"0\" gold=\"0\" gem=\"5\"/>";
    {
        CGameMain* main = enterMainScene(CLoopbackReply::ok(rows));
        CUserInfo* info = main->m_UserInfo;
        // Set once the scene has its user record and before the reply is handled, so the reward is
        // added to these totals. 999998 + 5 would be 1000003, and the total is held at 999999.
        info->gem = 999998;
        info->gold = 77;
        m_Driver.awaitRequest(kUserInfoPath);
        m_Driver.stepSeconds(0.3);
        EXPECT_EQ(info->gem, 999999);
        EXPECT_EQ(info->gold, 77) << "a reward of 0 adds nothing";
        EXPECT_FALSE(m_Driver.isShown("gold_g01"));
        EXPECT_TRUE(m_Driver.isShown("jewel_g01"));
        EXPECT_FALSE(m_Driver.isShown("check01")) << "no tick on day 1";
        EXPECT_TRUE(m_Driver.isShown("goodjob01"));
    }
    // Gold within a step of its cap, and a reward past the 64-bit range.
    CGameMain* main = enterMainScene(CLoopbackReply::ok(
        "<attendance_day>2</attendance_day><attendance_count>1</attendance_count>"
        "<attendance id=\"1\" gold=\"9223372036854775807\" gem=\"1\"/>"));
    // Three below the cap, with the largest signed 64-bit value as the reward. A plain sum would
    // overflow, so the addition has to be limited by the room left and end exactly at the cap.
    main->m_UserInfo->gold = CUserInfo::kGoldCap - 3;
    m_Driver.awaitRequest(kUserInfoPath);
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(main->m_UserInfo->gold, CUserInfo::kGoldCap);
}

TEST_F(CAttendanceTest, OutsideInputReadsNoRowOutOfRange)
{
    // Rows with an id outside 0..29 are skipped; a day past 30 has no stamp
    // and no reward, a day below 1 takes row 0's.
    const std::string rows = "<attendance id=\"-1\" gold=\"5\" gem=\"5\"/><attendance id=\"30\" gold=\"6\" gem=\"6\"/>"
                             "<attendance id=\"29\" gold=\"700\" gem=\"7\"/><attendance id=\"0\" gold=\"40\" gem=\"3\"/>";
    // The row used is the day less one: day 30 reads row 29 for 700 gold and 7 gems, while day
    // 1000000 must not reach past the table.
    struct Case {
        const char* what;
        int day;
        int64_t gold;
        int gem;
    } cases[] = {
        {"day 31", 31, 0, 0},
        {"day 1000000", 1000000, 0, 0},
        {"day 30", 30, 700, 7},
        {"day 0", 0, 40, 3},
        {"day -4", -4, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameMain* main = enterMainScene(CLoopbackReply::ok("<attendance_day>" + std::to_string(c.day) +
                                                            "</attendance_day><attendance_count>2</attendance_count>" +
                                                            rows));
        // Starting from zero makes the final totals equal to the day's reward alone.
        main->m_UserInfo->gold = 0;
        main->m_UserInfo->gem = 0;
        m_Driver.awaitRequest(kUserInfoPath);
        ASSERT_NE(window(kWindow), nullptr);
        m_Driver.stepSeconds(1);
        EXPECT_EQ(main->m_UserInfo->gold, c.gold);
        EXPECT_EQ(main->m_UserInfo->gem, c.gem);
        // Row 0 holds its own values and not the 5 or 6 of the rows with ids -1 and 30, so those
        // were not moved into range.
        EXPECT_EQ(main->m_AttendanceGold[0], 40);
        EXPECT_EQ(main->m_AttendanceGem[0], 3);
        EXPECT_EQ(main->m_AttendanceGold[29], 700);
        // Days 0 and -4 earn row 0's reward yet show no stamp, so the count is 1 only for days 1
        // to 30.
        int stamps = 0;
        for (int i = 1; i <= 30; ++i) {
            stamps += m_Driver.isShown(day("goodjob", i)) ? 1 : 0;
        }
        EXPECT_EQ(stamps, c.day >= 1 && c.day <= 30 ? 1 : 0);
    }
}

TEST_F(CAttendanceTest, CountdownStopsAtZero)
{
    CGameMain* main = enterPastSplash(attendanceReply(1, 5, 2));
    // Two ticks take the count from 2 to 0.
    m_Driver.stepSeconds(2);
    EXPECT_EQ(main->m_AttendanceNextSeconds, 0);
    EXPECT_EQ(labelText(m_Driver, "nextbonus_num"), CUtility::getDateTimeToShortString(0));
    // The timer is still scheduled on reaching 0 and is removed by the tick that follows.
    EXPECT_TRUE(main->isScheduled(&CGameMain::cbSetTimeAttendance));
    m_Driver.stepSeconds(1);
    EXPECT_FALSE(main->isScheduled(&CGameMain::cbSetTimeAttendance));
}

// Adds nothing to its base; the separate name gives the language test a suite of its own.
class CPortugueseAttendanceTest : public CAttendanceTest {};

TEST_F(CPortugueseAttendanceTest, EveryStampUsesThePortuguesePicture)
{
    // Set before the scene is entered, since both the lang field of the request and the stamps'
    // pictures depend on it.
    m_App->m_Option.language = 10;
    enterMainScene(attendanceReply(1, 2, 5));
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=10&uid=1001&mode=5");
    // Goes through all thirty stamps, because each one has to carry the picture and not just the
    // one shown for day 2.
    for (int i = 1; i <= 30; ++i) {
        auto* stamp = m_Driver.find<CImageView>(day("goodjob", i));
        ASSERT_NE(stamp, nullptr) << i;
        EXPECT_EQ(stamp->getTextureFile(), "localization/portuguese/goodjob.png") << i;
    }
}

} // namespace
} // namespace maintest
