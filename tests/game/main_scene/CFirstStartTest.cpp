// A first start as the player has it, against the loopback server playing
// the sample world: the title, a tap, the login and the player status, the
// main scene, and the attendance window after its splash.
#include "CMainSceneFixture.h"

#include "support/CFixtureWorld.h"

namespace maintest {
namespace {

class CFirstStartTest : public CMainSceneTest {};

TEST_F(CFirstStartTest, TitleToTheAttendanceWindow)
{
    CFixtureWorld world;
    ASSERT_TRUE(world.init(std::string(VC_TEST_FIXTURES) + "/world"));
    world.attach(&m_Driver.server());
    placePurchaseMark();
    // The world has no attendance yet: this player has one entry, day 2.
    m_Driver.server().setReply(kUserInfoPath, attendanceReply(1, 2, 3600));
    // An empty mailbox for the status bar's poll.
    m_Driver.server().setReply("/news.php", CLoopbackReply::ok());

    // The title's own animations and notices come first.
    for (int i = 0; i < 60 && m_App->m_GameScene != CGameApp::kSceneMain; ++i) {
        // The notices first (each closed), then a tap anywhere.
        if (m_App->m_GameScene == CGameApp::kSceneTitle && !m_Driver.tap("close_button")) {
            m_Driver.tapAt(CPoint(320, 480));
        }
        m_Driver.stepSeconds(0.5);
    }
    ASSERT_EQ(m_App->m_GameScene, CGameApp::kSceneMain);
    CGameMain* main = CGameMain::getInstance();
    ASSERT_NE(main, nullptr);
    m_Main = main;
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), kAttendanceQuery);
    EXPECT_NE(window(CGameMain::kAttendanceWindowTag), nullptr);
    EXPECT_EQ(main->getRunPosition(), CRunPosition::kAttendance);

    // The requests in order: the gate's (notices, login), then the game
    // server's status and the attendance list.
    std::vector<std::string> paths;
    for (const CLoopbackRequest& request : m_Driver.server().getRequests()) {
        if (request.m_Method == "POST" && request.m_Path != "/news.php" && (paths.empty() || paths.back() != request.m_Path ||
                                           request.m_Path == "/index_public.php")) {
            paths.push_back(request.m_Path);
        }
    }
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths[paths.size() - 2], "/user_ability_value_dev.php");
    EXPECT_EQ(paths.back(), kUserInfoPath);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/index_public.php"), paths.end());

    // Closing it resumes the tutorial at home.
    m_Driver.stepSeconds(0.5);
    ASSERT_TRUE(m_Driver.tap("button_close"));
    m_Driver.stepSeconds(0.3);
    EXPECT_TRUE(takeTutorialResumption());
    EXPECT_EQ(main->getRunPosition(), CRunPosition::kHome);
    // 48,500 is the sample world's status reply (tests/fixtures/world).
    EXPECT_EQ(main->m_UserInfo->gold, 48500 + 200) << "day 2's gold on top of the status reply's";
}

} // namespace
} // namespace maintest
