// The random-ball tutorial track end to end, as a new player meets it: the
// shop button the bar marks, the speeches the shop asks for, the timed ball
// and then a monster ball bought under the rings, the result windows and the
// saves that move the track on to its end.
#include "game/tutorial/CTutorialFixture.h"

#include "shop/CGameShopItem.h"

namespace tutorialtest {
namespace {

const char* const kShopPath = "/shop.php";

std::string shopList()
{
    std::string text = "<text";
    for (int i = 0; i < 104; ++i) {
        text += " item" + std::to_string(i) + "=\"s" + std::to_string(i) + "\"";
    }
    return "<toptab>0</toptab><item_count>2</item_count>" + text + "/>" +
           "<item id=\"0\" idx=\"10\" item_idx=\"31\" name=\"Daily ball\" duration=\"24\" user_date_regist=\"60\"/>"
           "<item id=\"1\" idx=\"11\" item_idx=\"32\" name=\"Monster ball\" price_selling=\"5\"/>";
}

const char* const kBall = "<result price_gem=\"0\" m_idx=\"1\" m_grade=\"3\" m_attribute=\"1\" m_name=\"Sprite\"/>";

class CShopTutorialTest : public CTutorialTest {
protected:
    CGameShopItem* shop() const { return m_Main ? m_Main->m_GameShopItem : nullptr; }
    CTouchGroup* window(int tag) const
    {
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        const bool tapped = widget && m_Driver.tapNode(widget);
        m_Driver.stepSeconds(0.3);
        m_Driver.settle();
        return tapped;
    }
    // Buys the row `id` through the buy-one popup, up to its result window.
    void buyBall(int id)
    {
        ASSERT_NE(shop(), nullptr);
        ASSERT_TRUE(tapIn(shop()->getRowLayout(id), "Button_buy"));
        ASSERT_NE(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
        ASSERT_TRUE(tapIn(window(CGameShopItem::kBuyOnePiece.m_WindowTag), "button_buy"));
        m_Driver.settle();
        ASSERT_NE(window(CGameShopItem::kRandomBallResult.m_WindowTag), nullptr);
    }
};

TEST_F(CShopTutorialTest, RandomBallTrackFromTheShopButtonToItsLastSave)
{
    m_App->m_Option.anibttl = 0;
    m_Driver.server().setReply(kShopPath, "toptab=0&page=0", CLoopbackReply::ok(shopList()));
    m_Driver.server().setReply(kShopPath, "mode=3", CLoopbackReply::ok(kBall));
    CUserInfo* record = newRecord();
    record->mission_randomball_idx = 1;
    ASSERT_NE(enter(record), nullptr);
    CUserInfo* info = m_Main->m_UserInfo;

    // The bar's shop button opens the shop; the shop asks for speech 18.
    ASSERT_TRUE(m_Driver.tap("shop_button"));
    m_Driver.settle();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=18");
    EXPECT_EQ(info->mission_randomball_step, 1);
    ASSERT_TRUE(readSpeech());

    // The ringed timed ball, free during the tutorial.
    EXPECT_NE(shop()->m_ListContainer->getChildByTag(CGameShopItem::kRingTag), nullptr);
    buyBall(0);
    EXPECT_EQ(m_Driver.queries(kShopPath).back(), "lang=0&uid=1001&toptab=0&mode=3&itemdbidx=31");
    EXPECT_EQ(lastMissionQuery(), "mode=15&tidx=2");
    EXPECT_EQ(info->mission_randomball_idx, 2);
    // Only the result window takes touches now.
    EXPECT_FALSE(m_Main->m_ContentHost->isTouchEnabled());

    // Its close reloads the list, which asks for speech 19; the speech's
    // grant moves the track to 3, whose save reloads the shop for speech 20.
    ASSERT_TRUE(tapIn(window(CGameShopItem::kRandomBallResult.m_WindowTag), "button_cfm"));
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=19");
    ASSERT_TRUE(readSpeech());
    m_Driver.settle();
    EXPECT_EQ(info->mission_randomball_idx, 3);
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=20");
    EXPECT_EQ(info->mission_randomball_step, 1);
    ASSERT_TRUE(readSpeech());

    // The monster ball this time; the timed ball is refused.
    ASSERT_TRUE(tapIn(shop()->getRowLayout(0), "Button_buy"));
    EXPECT_EQ(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
    buyBall(1);
    EXPECT_EQ(m_Driver.queries(kShopPath).back(), "lang=0&uid=1001&toptab=0&mode=3&itemdbidx=32");
    EXPECT_EQ(info->mission_randomball_idx, 0);
    EXPECT_EQ(info->mission_randomball_step, 0);
    const std::vector<std::string> saves = missionQueries();
    EXPECT_NE(std::find(saves.begin(), saves.end(), "mode=15&tidx=0"), saves.end());
    // The last save's reply asks for the closing speech.
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=21");
}

} // namespace
} // namespace tutorialtest
