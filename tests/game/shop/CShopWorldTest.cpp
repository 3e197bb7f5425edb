// The sample world answers every request of the shops: a walk by taps from
// the bottom bar through both shops, a purchase, a draw, the gem store and
// the VIP table, with no error box on the way.
#include "CShopFixture.h"

#include "support/CFixtureWorld.h"

using namespace shoptest;

namespace {

class CShopWorldTest : public CPopupTest {
protected:
    void SetUp() override
    {
        CPopupTest::SetUp();
        ASSERT_TRUE(m_World.init(std::string(VC_TEST_FIXTURES) + "/world"));
        m_World.attach(&m_Driver.server());
        ASSERT_NE(enterHome(), nullptr);
        m_Main->m_UserInfo->gem = 1000;
    }

    bool tapIn(CTouchGroup* group, const std::string& name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && m_Driver.tapNode(widget);
    }
    CTouchGroup* tabBar(CNode* shop) const
    {
        return shop ? dynamic_cast<CTouchGroup*>(shop->getChildByTag(CGameMain::kScreenLayoutTag)) : nullptr;
    }
    void pressAndSettle(int tag, const std::string& name)
    {
        ASSERT_TRUE(tapIn(window(tag), name)) << name;
        m_Driver.stepSeconds(0.3);
        m_Driver.settle();
        m_Driver.stepSeconds(3.0);
        m_Driver.settle();
    }

    CFixtureWorld m_World;
};

TEST_F(CShopWorldTest, EveryShopScreenIsReachedByTaps)
{
    ASSERT_TRUE(m_Driver.tap("shop_button"));
    m_Driver.settle();
    CGameShopItem* shop = m_Main->m_GameShopItem;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_ItemCount, 10);

    // A monster ball: buy-one, the draw, its result window, the reload.
    ASSERT_TRUE(tapIn(shop->getRowLayout(1), "Button_buy"));
    pressAndSettle(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy");
    ASSERT_NE(window(CGameShopItem::kRandomBallResult.m_WindowTag), nullptr);
    pressAndSettle(CGameShopItem::kRandomBallResult.m_WindowTag, "button_cfm");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());

    // The VIP table from the header.
    shop = m_Main->m_GameShopItem;
    ASSERT_NE(shop, nullptr);
    auto* header = dynamic_cast<CTouchGroup*>(shop->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    ASSERT_TRUE(tapIn(header, "button_ind"));
    ASSERT_NE(window(CGameShopItem::kVIPInfo.m_WindowTag), nullptr);
    pressAndSettle(CGameShopItem::kVIPInfo.m_WindowTag, "close_button");

    // The refills' page: HP bought to the complete popup.
    ASSERT_TRUE(tapIn(tabBar(shop), "button_2_off"));
    m_Driver.settle();
    shop = m_Main->m_GameShopItem;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_ShopTab, 1);
    ASSERT_TRUE(tapIn(shop->getRowLayout(1), "Button_buy"));
    pressAndSettle(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy");
    ASSERT_NE(window(CGameShopItem::kBuyComplete.m_WindowTag), nullptr);
    pressAndSettle(CGameShopItem::kBuyComplete.m_WindowTag, "button_close");

    // The gem shop and a store purchase.
    ASSERT_TRUE(tapIn(tabBar(m_Main->m_GameShopItem), "button_3_off"));
    m_Driver.settle();
    CGameShopGem* gems = m_Main->m_GameShopGem;
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->m_ItemCount, 4);
    ASSERT_TRUE(m_Activity->scriptPurchase(0, "{\"orderId\":\"1\"}", "sig"));
    ASSERT_TRUE(tapIn(gems->getRowLayout(0), "Button_buy"));
    pressAndSettle(CGameShopGem::kBuyGem.m_WindowTag, "button_buy");
    const int before = m_Main->m_UserInfo->gem;
    ASSERT_TRUE(m_Activity->answerPurchase());
    m_Driver.settle();
    ASSERT_NE(window(CGameShopGem::kBuyGemResult.m_WindowTag), nullptr);
    EXPECT_EQ(m_Main->m_UserInfo->gem, before + 300);
    pressAndSettle(CGameShopGem::kBuyGemResult.m_WindowTag, "button_cfm");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    EXPECT_FALSE(m_Main->isLoading());
}

} // namespace
