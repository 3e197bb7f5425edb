// A watched run against the sample world (the replies scripts/run serves):
// the title shows the world's notices, the player closes them and taps, and
// the login leads to the main scene.
#include "CTitleLoadingFixture.h"

#include "support/CFixtureWorld.h"
#include "platform/ui/CTextLabel.h"

namespace titletest {
namespace {

class CSampleWorldTest : public CTitleLoadingTest {};

TEST_F(CSampleWorldTest, TheTitleShowsTheWorldsNoticesThenLogsIn)
{
    CFixtureWorld world;
    ASSERT_TRUE(world.init(std::string(VC_TEST_FIXTURES) + "/world"));
    world.attach(&server());

    ASSERT_TRUE(untilNoticeOpen());
    EXPECT_EQ(title()->m_NoticeCount, 2);
    EXPECT_EQ(noticePicture(), documentPath("notice_101.png"));
    EXPECT_FALSE(m_Driver.find<CImageView>("event_img")->getTexture()->isPlaceholder());
    EXPECT_EQ(m_Driver.find<CTextLabel>("txt_today")->getStringValue(), "Do not show again today");

    // The first notice's picture opens its page.
    CActivityStandIn::getInstance()->clearCalls();
    ASSERT_TRUE(m_Driver.tap("touch_button"));
    const std::vector<std::string> opened = activityCalls("OpenBrowser");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "OpenBrowser " + server().getUrl("/event/spring.html"));

    ASSERT_TRUE(m_Driver.tap("close_button"));
    ASSERT_TRUE(m_Driver.stepUntil([this] { return isNoticeOpen() && title()->m_NoticeIndex == 1; }, 300));
    EXPECT_EQ(noticePicture(), documentPath("notice_102.png"));
    ASSERT_TRUE(m_Driver.tap("close_button"));
    ASSERT_TRUE(untilTitleReady());

    tapTitle();
    ASSERT_TRUE(m_Driver.stepUntil([this] { return m_App->m_GameScene == CGameApp::kSceneMain; }, 300));
    EXPECT_EQ(m_Network->m_Uid, kUid);
    EXPECT_EQ(m_Driver.queries(kStatusPath).front(), "lang=0&uid=1001");
}

} // namespace
} // namespace titletest
