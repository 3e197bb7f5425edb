// The item shop as the player meets it: opened from the bars, its rows by
// item kind, the countdown, the purchase gate and popups, the draws, the VIP
// table and the back key, with the exact queries the server receives.
#include "CShopFixture.h"

#include "kit/CInputLabelTTF.h"
#include "platform/ui/CLayoutAnimationManager.h"

using namespace shoptest;

namespace {

// The tests need nothing beyond the shop fixture; the class gives them a suite name of their own.
// Most set the record's values first, since prices, waits and refusals are worked out from gems,
// VIP grade and HP.
class CShopItemTest : public CShopTest {};

TEST_F(CShopItemTest, BottomBarOpensThePageWithItsTabBarHeaderAndShopHighlight)
{
    CGameShopItem* shop = openItemShop(itemList(0, 1, itemRow(0, 7, 33)));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(m_ListQuery, "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2");
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopItem::kRunPosition);
    EXPECT_EQ(m_Main->m_SectionTab, 4);
    EXPECT_FALSE(m_Main->isLoading());
    // The tab bar and the header share one tag but hang on different parents: the bar on the shop,
    // so that it stays put, the header on the list container, so that it scrolls with the rows.
    CTouchGroup* bar = dynamic_cast<CTouchGroup*>(shop->getChildByTag(CGameMain::kScreenLayoutTag));
    EXPECT_TRUE(shownIn(bar, "button_1_on"));
    EXPECT_FALSE(shownIn(bar, "button_1_off"));
    EXPECT_TRUE(shownIn(bar, "button_3_off"));
    EXPECT_EQ(textOf(bar, "button_2_off_txt"), "s55");
    EXPECT_EQ(textOf(bar, "button_3_off_txt"), "s1");
    auto* header = dynamic_cast<CTouchGroup*>(shop->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    EXPECT_EQ(textOf(header, "vip_rank"), "s67");
    // Grade 1 reads row 0 of the VIP table, where the gold bonus is (0 + 1) * 5.
    EXPECT_EQ(textOf(header, "bonus1"), "gold +5%");
    EXPECT_EQ(textOf(header, "item_list_txt"), "s81");
    EXPECT_EQ(shop->m_VipPoint, 1234);
    // The list: H = 178 + 264 raised to the view's height - 103.
    const float view = m_Main->getContentHostHeight();
    // One row is 178 high and the fixed parts take 264. In a view 500 high that gives max(442,
    // 397) = 442, in one 800 high max(442, 697) = 697.
    const float height = std::max(178.0f + 264, view - 103);
    EXPECT_FLOAT_EQ(shop->m_ListContainer->getContentSize().height, height + 46);
    // This is the list's upper end: 500 - 442 - 103 = -45 for the lower view, and 0 for the higher
    // one, where the list just fills the space.
    EXPECT_FLOAT_EQ(shop->m_ListView->getContentOffset().y, view - height - 103);

    // The second tab asks for page 1, the third for the gem shop.
    m_Driver.server().setReply(kShopPath, "toptab=1&mode=0", CLoopbackReply::ok(gemList(0, 0, "")));
    ASSERT_TRUE(tapIn(bar, "button_2_off"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=1&mode=0&os=2");
    m_Driver.settle();
    // The bar is looked up again after the page reply and not reused across the reload.
    bar = dynamic_cast<CTouchGroup*>(item()->getChildByTag(CGameMain::kScreenLayoutTag));
    ASSERT_TRUE(tapIn(bar, "button_3_off"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=1&mode=0&currency=1");
    m_Driver.settle();
    EXPECT_NE(gem(), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopGem::kRunPosition);
}

TEST_F(CShopItemTest, RowsShowTheirKindsRules)
{
    // Each row exercises one rule: a timed ball (31), a discount (39), a running use time (40), an
    // owned permanent item (71), a doubling price (52), gold (48) and a timed item that was not
    // started (41).
    const std::string rows =
        itemRow(0, 1, 31, " duration=\"2\" user_date_regist=\"3590\" price_selling=\"5\"") +
        itemRow(1, 2, 39, " count=\"3\" user_count=\"4\" price_original=\"20\" price_selling=\"10\" discount_rate=\"50\"") +
        itemRow(2, 3, 40, " duration=\"1\" user_date_regist=\"3000\"") + itemRow(3, 4, 71, " user_count=\"1\"") +
        itemRow(4, 5, 52, " user_count=\"3\" price_selling=\"100\"") +
        "<item id=\"5\" idx=\"6\" item_idx=\"48\" name=\"Gold\" comment=\"%s gold\" count=\"3\"/>" +
        itemRow(6, 7, 41, " duration=\"1\" user_date_regist=\"-1\"");
    CGameShopItem* shop = openItemShop(
        itemList(0, 7, rows, "<environment_shop_gold_price_per_ten_gem>5000</environment_shop_gold_price_per_ten_gem>"));
    ASSERT_NE(shop, nullptr);
    // Grade 1 waits 2 - 1 hours: 3600 - 3590 seconds remain.
    EXPECT_EQ(rowText(0, "limit_time"), "10s");
    EXPECT_TRUE(shownIn(shop->getRowLayout(0), "limit"));
    // A count above 1 is added to the name, while user_count goes to the "have" number.
    EXPECT_EQ(rowText(1, "itemname_txt"), "Item39 (x3)");
    EXPECT_EQ(rowText(1, "have_num"), "4");
    EXPECT_EQ(rowText(1, "sale_num"), "50");
    EXPECT_EQ(rowText(1, "price_num_pre"), "20");
    // The old price and its marking depend on the discount; row 0 has none and hides them.
    EXPECT_TRUE(shownIn(shop->getRowLayout(1), "price_sale"));
    EXPECT_FALSE(shownIn(shop->getRowLayout(0), "price_sale"));
    // A use time gets no VIP reduction: one hour is 3600 seconds, less 3000 leaves 600.
    EXPECT_EQ(rowText(2, "use_time"), "10m 0s");
    EXPECT_TRUE(shownIn(shop->getRowLayout(2), "time_ic_0"));
    // An owned item of kind 71 shows a fixed sign in place of a time.
    EXPECT_EQ(rowText(3, "use_time"), "\xE2\x88\x9E");
    // The price doubles with every one already bought: 100 * 2 * 2 * 2 = 800 for a user_count of
    // 3.
    EXPECT_EQ(rowText(4, "price_num"), "800");
    // The environment value is 5000 for ten gems and the row's count is 3, so the "%s" in its
    // comment becomes 15,000.
    EXPECT_EQ(rowText(5, "item_expl_txt"), "15,000 gold");
    EXPECT_EQ(rowText(5, "itemname_txt"), "Gold (x3)");
    // A registration time of -1 means that no time is running. The row shows a dash, and the timer
    // below leaves it alone.
    EXPECT_EQ(rowText(6, "use_time"), "-");
    EXPECT_FALSE(shownIn(shop->getRowLayout(6), "time_ic_0"));

    // The one-second timer counts the timed rows down (and the use time).
    m_Driver.stepSeconds(1.0);
    EXPECT_EQ(rowText(0, "limit_time"), "9s");
    EXPECT_EQ(rowText(2, "use_time"), "9m 59s");
    EXPECT_EQ(rowText(6, "use_time"), "-");
}

TEST_F(CShopItemTest, HostileRepliesAreBoundedAndSaturate)
{
    // Far above the ten rows of the VIP table, so the lookup has to be limited.
    info()->vip_grade = 99;
    // A count far beyond the rows sent, ids outside the table, a doubling
    // count past any 64-bit product.
    const std::string rows = itemRow(0, 1, 52, " user_count=\"40\" price_selling=\"2000000000\"") +
                             itemRow(5, 2, 33) + itemRow(-1, 3, 33);
    CGameShopItem* shop = openItemShop(itemList(0, 2000000000, rows));
    ASSERT_NE(shop, nullptr);
    // The count falls to the three rows received. Ids 5 and -1 lie outside that range and get no
    // layout.
    EXPECT_EQ(shop->m_ItemCount, 3);
    EXPECT_EQ(shop->getRowLayout(5), nullptr);
    auto* header = dynamic_cast<CTouchGroup*>(shop->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    // Grade 1 is named by s67, so s76 is the name of grade 10: 99 was limited to the highest
    // grade.
    EXPECT_EQ(textOf(header, "vip_rank"), "s76");
    // 2000000000 doubled 40 times is about 2.2e21. The price stops at the largest signed 64-bit
    // value; a wrapped product could come out small or negative and look affordable.
    EXPECT_EQ(rowText(0, "price_num"), "9,223,372,036,854,775,807");
    // Never affordable.
    ASSERT_TRUE(tapRowBuy(0));
    EXPECT_TRUE(hasMessage("s54"));
    EXPECT_EQ(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
}

TEST_F(CShopItemTest, ReplyWithoutElementsShowsTheHeaderOnly)
{
    CGameShopItem* shop = openItemShop("");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->m_ItemCount, 0);
    EXPECT_EQ(shop->m_ShopTab, 0);
    // The reply did not give the gold rate, so the built-in default stands.
    EXPECT_EQ(shop->m_GoldPerTenGems, 200000);
    const float view = m_Main->getContentHostHeight();
    // With no rows the 264 of the fixed parts remain, raised to the view as before.
    EXPECT_FLOAT_EQ(shop->m_ListContainer->getContentSize().height, std::max(264.0f, view - 103) + 46);
    auto* header = dynamic_cast<CTouchGroup*>(shop->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    EXPECT_EQ(textOf(header, "vip_txt"), "");
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

TEST_F(CShopItemTest, RandomItemAnimationEndsInTheCompletePopup)
{
    // anibttl switches the draw animation on; at 0 the result window opens at once.
    m_App->m_Option.anibttl = 1;
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 3, 37))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    // A reply without `result`: the popup opens with what it has.
    m_Driver.server().setReply(kShopPath, "mode=1",
                               CLoopbackReply::ok("<result shop_item_idx=\"37\" buy_item_idx=\"12\" buy_item_name=\"Gem\"/>"));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    await(kShopPath);
    m_Driver.settle();
    ASSERT_NE(m_Main->getChildByTag(CGameShopItem::kItemAnimationTag), nullptr);
    EXPECT_TRUE(CLayoutAnimationManager::getInstance()->isAnimationPlaying(CGameShopItem::kDrawFile, "capture00"));
    // The popup waits for the animation. Two seconds are enough to run it out.
    EXPECT_EQ(window(CGameShopItem::kBuyComplete.m_WindowTag), nullptr);
    m_Driver.stepSeconds(2.0);
    EXPECT_EQ(m_Main->getChildByTag(CGameShopItem::kItemAnimationTag), nullptr);
    // The dimming layer is a node of its own and has to go together with the animation, or it
    // would stay over the popup.
    EXPECT_EQ(m_Main->getChildByTag(CGameShopItem::kItemAnimationDimTag), nullptr);
    EXPECT_EQ(audioCalls("resumeBackgroundMusic"), 1u);
    // Kind 37 has a text of its own; the box of kind 36 shows "box gave %s".
    EXPECT_EQ(windowText(CGameShopItem::kBuyComplete.m_WindowTag, "confm_txt"), "s33");
}

TEST_F(CShopItemTest, StatusBarButtonScrollsToItsItem)
{
    std::string rows;
    for (int id = 0; id < 6; ++id) {
        // Row 4 alone has idx 131, the item that the status bar button looks for. It sits far
        // enough down that the list has to move.
        rows += itemRow(id, id == 4 ? 131 : 900 + id, 33);
    }
    m_Driver.server().setReply(kShopPath, "page=1", CLoopbackReply::ok(itemList(1, 6, rows)));
    ASSERT_TRUE(m_Driver.tap("bt_health"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=1&mode=0&os=2");
    m_Driver.settle();
    // The scroll to the item is given half a second to end before the offset is read.
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(item(), nullptr);
    const float view = m_Main->getContentHostHeight();
    const float height = std::max(178.0f * 6 + 264, view - 103);
    // The upper end plus 163 and four rows of 178, but not beyond 0, the lower end. Six rows make
    // 1332: a view of 500 gives 500 - 1332 - 103 + 163 + 712 = -60, one of 800 would give 240 and
    // is cut to 0.
    EXPECT_FLOAT_EQ(item()->m_ListView->getContentOffset().y, std::min(0.0f, view - height - 103 + 163 + 178 * 4));
    EXPECT_EQ(item()->m_ShopTab, 1);
}

TEST_F(CShopItemTest, DragFromABuyButtonScrollsAndBuysNothing)
{
    std::string rows;
    for (int id = 0; id < 4; ++id) {
        rows += itemRow(id, id, 33);
    }
    CGameShopItem* shop = openItemShop(itemList(0, 4, rows));
    ASSERT_NE(shop, nullptr);
    CWidget* button = shop->getRowLayout(1)->getWidgetByName("Button_buy");
    // The drag starts in the middle of the button, given in world coordinates, because that is
    // where a finger touches down.
    const CPoint start = button->convertToWorldSpace(CPoint(button->getContentSize().width / 2,
                                                            button->getContentSize().height / 2));
    const float before = shop->m_ListView->getContentOffset().y;
    // Opening the shop was itself a button tap, so its sound is cleared before the check for
    // silence.
    CAudioEngine::getInstance()->clearCalls();
    m_Driver.drag(start, CPoint(start.x, start.y + 60));
    m_Driver.stepSeconds(0.3);
    // Moving the finger up raises the offset, towards the lower end of the list.
    EXPECT_GT(shop->m_ListView->getContentOffset().y, before);
    EXPECT_EQ(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
    EXPECT_EQ(audioCalls(popuptest::kButtonSound), 0u);
}

// One refusal: the single row in the shop, the gems owned and the message expected. The name goes
// into the failure trace.
struct CGateCase {
    const char* m_Name;
    std::string m_Row;
    int m_Gems;
    const char* m_Message;
};

TEST_F(CShopItemTest, PurchaseGateRefusesLocally)
{
    // The first price is 100 * 2 = 200 against 150 gems. In the last case grade 1 takes one hour
    // off three, so 7200 - 10 = 7190 seconds remain. The gems suffice in the other two cases, so
    // the refusal there cannot come from the price.
    const CGateCase cases[] = {
        {"doubling price beyond the gems", itemRow(0, 1, 53, " user_count=\"1\" price_selling=\"100\""), 150, "s54"},
        {"no-ads owned", itemRow(0, 1, 71, " user_count=\"1\" price_selling=\"1\""), 500, "s97"},
        {"timed box waiting", itemRow(0, 1, 35, " duration=\"3\" user_date_regist=\"10\" price_selling=\"1\""), 500,
         "wait"},
    };
    for (const CGateCase& gate : cases) {
        SCOPED_TRACE(gate.m_Name);
        info()->gem = gate.m_Gems;
        ASSERT_NE(openItemShop(itemList(0, 1, gate.m_Row)), nullptr);
        // Counted after the list has arrived, so that an unchanged number proves the refusal was
        // made without the server.
        const size_t sent = m_Driver.server().getRequestCount();
        ASSERT_TRUE(tapRowBuy(0));
        EXPECT_TRUE(hasMessage(gate.m_Message));
        EXPECT_EQ(audioCalls(popuptest::kErrorSound), 1u);
        EXPECT_EQ(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
        EXPECT_EQ(m_Driver.server().getRequestCount(), sent);
        // Cleared for the next round, which again expects exactly one error sound.
        CAudioEngine::getInstance()->clearCalls();
    }
    // Too few gems for an ordinary row: the question offers the gem shop.
    info()->gem = 1;
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 1, 33, " price_selling=\"5\""))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    EXPECT_NE(window(CGameMain::kGotoShopWindowTag), nullptr);
}

TEST_F(CShopItemTest, VipBonusAtLeastTheWaitMakesTheTimedBallFree)
{
    // Grade 1 takes one hour off a one-hour wait.
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 1, 31, " duration=\"1\" user_date_regist=\"5\" price_selling=\"0\""))),
              nullptr);
    // 1 - 1 hours leave nothing to wait for, although just 5 seconds have passed since the last
    // ball.
    EXPECT_EQ(rowText(0, "limit_time"), "-");
    ASSERT_TRUE(tapRowBuy(0));
    EXPECT_NE(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
    // A refusal would have shown a message; the popup alone would not rule that out.
    EXPECT_EQ(m_Main->getOneTimeMessageCount(), 0);
}

TEST_F(CShopItemTest, RefillBoughtThroughBuyOneAndCompletePopups)
{
    // Kind 49 refills the HP. Its idx 7 differs from the kind, so the query below shows which
    // number goes into which parameter.
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 7, 49, " price_selling=\"5\" count=\"0\""))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    CTouchGroup* buy = window(CGameShopItem::kBuyOnePiece.m_WindowTag);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 54);
    EXPECT_EQ(textOf(buy, "name1"), "buy Item49");
    EXPECT_EQ(textOf(buy, "scost_num"), "5");

    m_Driver.server().setReply(kShopPath, "mode=1",
                               CLoopbackReply::ok("<result price_gem=\"5\" buy_gold=\"9223372036854775807\""
                                                  " shop_item_idx=\"49\" buy_item_idx=\"49\" buy_item_count=\"1\""
                                                  " buy_item_name=\"Potion\" buy_item_comment=\"Full\""
                                                  " vip_grade_new=\"2\"/>"));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&mode=1&itemdbidx=49&itemshopidx=7&itemcount=1");
    m_Driver.settle();
    // 500 - 5 = 495.
    EXPECT_EQ(info()->gem, 495);
    EXPECT_EQ(info()->gold, CUserInfo::kGoldCap);
    // The record starts below full HP, so this shows that the refill took place.
    EXPECT_EQ(info()->hp, info()->hp_max);
    EXPECT_EQ(info()->vip_grade, 2);
    EXPECT_TRUE(hasMessage(popuptest::globalText(67)));
    // The buy popup was 54 and the complete popup is 53; the run position tells the back key which
    // window is on top.
    EXPECT_EQ(m_Main->getRunPosition(), 53);
    EXPECT_EQ(windowText(CGameShopItem::kBuyComplete.m_WindowTag, "confm_txt"), "got Potion");
    EXPECT_EQ(windowText(CGameShopItem::kBuyComplete.m_WindowTag, "item_expl"), "Full");

    // Two quick taps close it once and reload once, keeping the scroll.
    const float offset = item()->m_ListView->getContentOffset().y - 30;
    item()->m_ListView->setContentOffset(CPoint(0, offset), false);
    m_Driver.server().setReply(kShopPath, "toptab=0&page=",
                               CLoopbackReply::ok(itemList(0, 1, itemRow(0, 7, 49))).withDelay(300));
    const size_t before = m_Driver.queries(kShopPath).size();
    ASSERT_TRUE(tapIn(window(CGameShopItem::kBuyComplete.m_WindowTag), "close_button"));
    // The result is ignored on purpose: the window may already be closing, and whether this tap
    // lands is not the point.
    tapIn(window(CGameShopItem::kBuyComplete.m_WindowTag), "close_button");
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2");
    m_Driver.settle();
    m_Driver.stepSeconds(0.5);
    // One request more than before, so the later presses started no second reload.
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), before + 1);
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopItem::kRunPosition);
    EXPECT_FLOAT_EQ(item()->m_ListView->getContentOffset().y, offset);
    EXPECT_EQ(window(CGameShopItem::kBuyComplete.m_WindowTag), nullptr);
}

TEST_F(CShopItemTest, FullHPRefusedInThePopupAndBackKeyCloses)
{
    // With full HP there is nothing to refill, and gems must not be spent on it.
    info()->hp = info()->hp_max;
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 7, 49))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    EXPECT_TRUE(hasMessage("s92"));
    // The refusal leaves the popup open, so the back key has a window to close.
    ASSERT_NE(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameShopItem::kRunPosition);
    // The one query is the list; the refused purchase did not reach the server.
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 1u);
}

TEST_F(CShopItemTest, NicknameIsTrimmedCheckedAndBought)
{
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 9, 54, " price_selling=\"30\""))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* nick = window(CGameShopItem::kChangeNick.m_WindowTag);
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 55);
    // The text field is not a named widget. It is the child with tag 10 of the button that marks
    // its place.
    auto* input = dynamic_cast<CInputLabelTTF*>(nick->getWidgetByName("empty_button")->getChildByTag(10));
    ASSERT_NE(input, nullptr);
    // The field starts with the current name, which is itself refused further down.
    EXPECT_STREQ(input->getString(), "Tamer");

    // Blanks alone are empty once trimmed, eleven letters are too long, and the unchanged name
    // would cost gems for nothing.
    const std::pair<const char*, const char*> refusals[] = {{"   ", "s17"}, {"abcdefghijk", "s18"}, {"Tamer", "s19"}};
    for (const auto& refusal : refusals) {
        input->setString(refusal.first);
        ASSERT_TRUE(tapIn(nick, "button_cfm"));
        EXPECT_TRUE(hasMessage(refusal.second)) << refusal.first;
    }
    // The outer blanks are trimmed and the inner one stays. The ampersand checks the encoding, as
    // it would end the `nick` parameter.
    input->setString("  J&K ab  ");
    m_Driver.server().setReply(kShopPath, "mode=2", CLoopbackReply::ok("<result price_gem=\"30\" vip_grade_new=\"0\"/>"));
    ASSERT_TRUE(press(CGameShopItem::kChangeNick.m_WindowTag, "button_cfm"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&mode=2&nick=J%26K%20ab");
    m_Driver.settle();
    // The record takes the trimmed name, not the encoded one, and 500 - 30 leaves 470 gems.
    EXPECT_STREQ(info()->name, "J&K ab");
    EXPECT_EQ(info()->gem, 470);
    EXPECT_TRUE(hasMessage("renamed J&K ab"));
    EXPECT_FALSE(m_Main->isLoading());
}

TEST_F(CShopItemTest, RandomBoxShowsItsCompleteTextAtOnceWithoutAnimation)
{
    m_App->m_Option.anibttl = 0;
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 3, 36))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    m_Driver.server().setReply(kShopPath, "mode=1",
                               CLoopbackReply::ok("<result price_gem=\"5\" shop_item_idx=\"36\" buy_item_idx=\"12\""
                                                  " buy_item_count=\"2\" buy_item_name=\"Gem\"/>"));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    // itemdbidx carries the kind and itemshopidx the row's idx.
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&mode=1&itemdbidx=36&itemshopidx=3&itemcount=1");
    m_Driver.settle();
    EXPECT_EQ(m_Main->getChildByTag(CGameShopItem::kItemAnimationTag), nullptr);
    EXPECT_EQ(windowText(CGameShopItem::kBuyComplete.m_WindowTag, "confm_txt"), "box gave Gem");
}

std::string ballResult(int grade)
{
    // The grade is the one value that varies; it decides how many stars are shown. The price of 10
    // is what the server charges and need not match the row's price.
    return "<result price_gem=\"10\" m_idx=\"3\" m_grade=\"" + std::to_string(grade) +
           "\" m_attribute=\"2\" m_attack=\"1500\" m_defense=\"900\" m_image_grade=\"0\" m_image_index=\"44\""
           " m_count=\"2\" m_name=\"Drake\" m_comment=\"A drake.\" vip_grade_new=\"0\"/>";
}

TEST_F(CShopItemTest, OneBallDrawPlaysItsAnimationThenTheResultWindow)
{
    m_App->m_Option.anibttl = 1;
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 3, 32))), nullptr);
    ASSERT_TRUE(tapRowBuy(0));
    m_Driver.server().setReply(kShopPath, "mode=3", CLoopbackReply::ok(ballResult(6)));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    // A draw is sent with mode 3 and the kind alone, without the shop idx and the count of an
    // ordinary purchase.
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&mode=3&itemdbidx=32");
    m_Driver.settle();
    // The gems are taken when the reply arrives, before the animation has ended: 500 - 10 = 490.
    EXPECT_EQ(info()->gem, 490);
    ASSERT_NE(m_Main->getChildByTag(CGameShopItem::kBallAnimationTag), nullptr);
    EXPECT_EQ(audioCalls("pauseBackgroundMusic"), 1u);
    // The ball uses "capture01" of the same file in which the random item plays "capture00".
    EXPECT_TRUE(CLayoutAnimationManager::getInstance()->isAnimationPlaying(CGameShopItem::kDrawFile, "capture01"));
    m_Driver.stepSeconds(2.5);
    EXPECT_EQ(m_Main->getChildByTag(CGameShopItem::kBallAnimationTag), nullptr);
    CTouchGroup* result = window(CGameShopItem::kRandomBallResult.m_WindowTag);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 57);
    EXPECT_EQ(textOf(result, "mix_txt"), "drew Drake");
    EXPECT_EQ(textOf(result, "att_num"), "1,500");
    EXPECT_EQ(textOf(result, "rank_num"), "Rank 3");
    // A grade shows one star fewer than its number, so grade 6 lights all five.
    for (int star = 1; star <= 5; ++star) {
        EXPECT_TRUE(shownIn(result, "star_" + std::to_string(star)));
    }
    // The reply's attribute 2 selects the fire icon and leaves the others hidden.
    EXPECT_TRUE(shownIn(result, "ic_fire"));
    EXPECT_FALSE(shownIn(result, "ic_light"));
    // The back key presses "button_wclose"; the close reloads the list.
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2");
    m_Driver.settle();
    EXPECT_EQ(window(CGameShopItem::kRandomBallResult.m_WindowTag), nullptr);
}

TEST_F(CShopItemTest, TenBallDrawListsElevenMonsters)
{
    m_App->m_Option.anibttl = 0;
    ASSERT_NE(openItemShop(itemList(0, 1, itemRow(0, 3, 70))), nullptr);
    std::string result = "<result price_gem=\"100\"";
    for (int n = 0; n < 11; ++n) {
        const std::string i = std::to_string(n);
        // The attributes count from 0 to 10 and the window's widgets from 1 to 11. The grades run
        // 1 to 6 and start again, so the sixth monster has grade 6 and the eleventh grade 5.
        result += " m_grade_" + i + "=\"" + std::to_string(n % 6 + 1) + "\" m_attack_" + i + "=\"" +
                  std::to_string(1000 + n) + "\" m_count_" + i + "=\"" + i + "\" m_name_" + i + "=\"Mon" + i + "\"";
    }
    result += "/>";
    ASSERT_TRUE(tapRowBuy(0));
    m_Driver.server().setReply(kShopPath, "mode=4", CLoopbackReply::ok(result));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&mode=4&itemdbidx=70");
    m_Driver.settle();
    CTouchGroup* window10 = window(CGameShopItem::kRandomBall10Result.m_WindowTag);
    ASSERT_NE(window10, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 56);
    EXPECT_EQ(textOf(window10, "monster_name_1"), "Mon0");
    EXPECT_EQ(textOf(window10, "monster_name_11"), "Mon10");
    // The eleventh monster is n = 10 with an attack of 1000 + 10.
    EXPECT_EQ(textOf(window10, "nn_att_num_11"), "1,010");
    EXPECT_EQ(textOf(window10, "name_01"), "s95");
    // Slot 1 has grade 1 and therefore no star; slot 6 has grade 6 and shows its fifth.
    EXPECT_FALSE(shownIn(window10, "star_nn_1_1"));
    EXPECT_TRUE(shownIn(window10, "star_nn_6_5"));
    EXPECT_EQ(info()->gem, 400);
    ASSERT_TRUE(press(CGameShopItem::kRandomBall10Result.m_WindowTag, "close_button_1_1_1"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&page=0&mode=0&os=2");
}

TEST_F(CShopItemTest, RandomBallTutorialTrackRunsToItsSave)
{
    m_App->m_Option.anibttl = 0;
    // The track is at its first mission with no step done. Loading the list moves it to step 1,
    // opening the timed ball's popup to step 2, and the save after the draw sets it back to 0.
    info()->mission_randomball_idx = 1;
    info()->mission_randomball_step = 0;
    const std::string rows = itemRow(0, 1, 32) + itemRow(1, 2, 31, " duration=\"24\" user_date_regist=\"5\"");
    ASSERT_NE(openItemShop(itemList(0, 2, rows)), nullptr);
    // The list asks for the track's speech and marks the timed ball.
    EXPECT_EQ(m_Driver.queries(kMissionPath).back(), "lang=0&uid=1001&mode=0&tidx=18");
    EXPECT_EQ(info()->mission_randomball_step, 1);
    // The row was sent with a wait of 24 hours. The track clears it, or the player could not draw
    // the ball that the tutorial asks for.
    EXPECT_EQ(item()->getRow(1)->user_date_regist, -1);
    EXPECT_NE(item()->m_ListContainer->getChildByTag(CGameShopItem::kRingTag), nullptr);
    m_Driver.settle();

    // During the track another row is refused with a message, so the player stays on the marked
    // ball.
    ASSERT_TRUE(tapRowBuy(0));
    EXPECT_TRUE(hasMessage(popuptest::globalText(20)));
    ASSERT_TRUE(tapRowBuy(1));
    EXPECT_EQ(info()->mission_randomball_step, 2);
    ASSERT_NE(window(CGameShopItem::kBuyOnePiece.m_WindowTag), nullptr);
    // Closing is refused as well. The popup stays open, which the purchase further down relies on.
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "close_button"));
    EXPECT_TRUE(hasMessage(popuptest::globalText(21)));

    m_Driver.server().setReply(kShopPath, "mode=3", CLoopbackReply::ok(ballResult(2)));
    // Both replies are scripted before the button is pressed, because the save follows the draw
    // without another tap.
    m_Driver.server().setReply(kMissionPath, "mode=15", CLoopbackReply::ok("<mission_randomball_idx>2</mission_randomball_idx>"));
    ASSERT_TRUE(press(CGameShopItem::kBuyOnePiece.m_WindowTag, "button_buy"));
    EXPECT_EQ(await(kShopPath), "lang=0&uid=1001&toptab=0&mode=3&itemdbidx=31");
    EXPECT_EQ(await(kMissionPath), "lang=0&uid=1001&mode=15&tidx=2");
    m_Driver.settle();
    // The new mission number comes from the reply to the save.
    EXPECT_EQ(info()->mission_randomball_idx, 2);
    EXPECT_EQ(info()->mission_randomball_step, 0);
    ASSERT_NE(window(CGameShopItem::kRandomBallResult.m_WindowTag), nullptr);
}

TEST_F(CShopItemTest, VipTableOpensFromTheHeaderAndClosesByBackKey)
{
    ASSERT_NE(openItemShop(itemList(0, 0, "")), nullptr);
    auto* header = dynamic_cast<CTouchGroup*>(item()->m_ListContainer->getChildByTag(CGameMain::kScreenLayoutTag));
    // The second round shows that the table can be opened again after the back key closed it. The
    // header is still the same one, as nothing was reloaded.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(tapIn(header, "button_ind"));
        CTouchGroup* vip = window(CGameShopItem::kVIPInfo.m_WindowTag);
        ASSERT_NE(vip, nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), 58);
        CScrollView* scroll = dynamic_cast<CScrollView*>(vip->getWidgetByName("scroll_box")->getChildByTag(10));
        ASSERT_NE(scroll, nullptr);
        // The table is the scroll view's container, so its labels are looked up there and not in
        // the window.
        auto* table = dynamic_cast<CTouchGroup*>(scroll->getContainer());
        EXPECT_EQ(textOf(table, "myvip_txt"), "s67 with 1,234 points");
        EXPECT_EQ(textOf(table, "grade_name_10"), "s67");
        EXPECT_EQ(textOf(table, "point_1"), "1,000");
        EXPECT_EQ(textOf(table, "attbo_1"), "+50%");
        EXPECT_EQ(textOf(table, "time_10"), "-1h");
        m_Driver.back();
        m_Driver.stepSeconds(0.3);
        EXPECT_EQ(window(CGameShopItem::kVIPInfo.m_WindowTag), nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), CGameShopItem::kRunPosition);
    }
    // The table is filled from the player's record, so the one request is still that of the list.
    EXPECT_EQ(m_Driver.queries(kShopPath).size(), 1u);
}

} // namespace
