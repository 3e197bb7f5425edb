// The recovery and event windows as the player reaches them: a press on the
// town's recharge building or event board.
#include "CPopupFixture.h"

#include "main/CGameMainBackground.h"
#include "main/CRunPosition.h"

#include <fstream>
#include <iterator>

namespace popuptest {
namespace {

class CFromTheTownTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        ASSERT_NE(enterHome(), nullptr);
        // Taken after enterHome(), since the town belongs to the main scene and is there once home
        // has been entered.
        m_Town = m_Main->m_GameMainBackground;
        ASSERT_NE(m_Town, nullptr);
    }

    // Gives null when the town has no layout or the layout has no widget of that name, so each
    // test asserts the building before tapping it.
    CWidget* building(const char* name) const
    {
        return m_Town->m_Layout ? m_Town->m_Layout->getWidgetByName(name) : nullptr;
    }

    CGameMainBackground* m_Town = nullptr;
};

TEST_F(CFromTheTownTest, TheRechargeBuildingOpensTheRecoveryWindow)
{
    // The same path answers twice, told apart by mode: 0 is asked when the building is pressed and
    // fills the window, 1 when the recovery is confirmed.
    m_Driver.server().setReply(kRecoverPath, "mode=0",
                               CLoopbackReply::ok("<text item0=\"Recovery\"/><recover bank_gold=\"900\""
                                                  " price_recover=\"450\"/>"));
    m_Driver.server().setReply(kRecoverPath, "mode=1", CLoopbackReply::ok("<result message=\"Recovered\"/>"));
    ASSERT_NE(building("recharge"), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(building("recharge")));
    EXPECT_EQ(await(kRecoverPath), "lang=0&uid=1001&mode=0");
    m_Driver.stepSeconds(0.2);
    ASSERT_NE(window(CGameMain::kRecoverWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 13);
    // Both figures come from the reply above: bank_gold fills the first label and price_recover
    // the second.
    EXPECT_EQ(labelText("bgold_num"), "900");
    EXPECT_EQ(labelText("recv_num"), "450");

    ASSERT_TRUE(m_Driver.tap("button_recover"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(await(kRecoverPath), "lang=0&uid=1001&mode=1");
    // The reply to mode=1 holds nothing but a message, so the full HP is set by the game itself
    // and not read from the server.
    EXPECT_EQ(m_Main->m_UserInfo->hp, m_Main->m_UserInfo->hp_max);
    EXPECT_TRUE(hasMessage("Recovered"));
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CFromTheTownTest, TheEventBoardOpensTheEventWindow)
{
    std::ifstream file(std::string(VC_TEST_FIXTURES) + "/world/img/notice_0.png", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    m_Driver.server().setReply("/img/event.png", CLoopbackReply::raw(png, "image/png"));
    m_Driver.server().setReply(kGatePath, "mode=11",
                               CLoopbackReply::ok("<banner_count>1</banner_count><banner id=\"0\" idx=\"9\""
                                                  " link=\"http://events.example/\" image=\"" +
                                                  m_Driver.server().getUrl("/img/event.png") + "\"/>"));
    // The reply is registered before the tap, because pressing the board sends the request.
    ASSERT_NE(building("event"), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(building("event")));
    await(kGatePath);
    m_Driver.stepSeconds(0.2);
    ASSERT_NE(window(CGameMain::kEventWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 12);
    EXPECT_EQ(m_Main->m_BannerCount, 1);

    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.2);
    EXPECT_EQ(window(CGameMain::kEventWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
    // Closing resets the banner count here too, as it does when the window is requested directly.
    EXPECT_EQ(m_Main->m_BannerCount, 0);
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

} // namespace
} // namespace popuptest
