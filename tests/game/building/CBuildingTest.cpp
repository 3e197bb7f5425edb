// The buildings as the player meets them: the town's build button, the
// rows with their price rules and level locks, buying and selling through
// the count popups, the go-to-shop way out, hostile replies, and the
// building tutorial from the screen's speech to its save.

#include "game/main_scene/CMainSceneFixture.h"

#include "building/CGameBuilding.h"
#include "kit/CTutorialRing.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CSlider.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;
using Building = CGameBuilding::CBuilding;

// Plays the building screen against a loopback server and checks the requests it sends, the labels
// it shows and the user's numbers afterwards. The helpers compose reply XML; openBuildings sets a
// reply, taps the town's build button and returns the screen, on which the tests press widgets by
// name. The order matters throughout: a reply is set before the press that asks for it, the
// request is awaited, and settling lets the reply take effect before anything is read. The price
// rules and the layouts are checked directly, without a running scene.
const char* const kBuildingPath = "/building.php";

// Each text is its own number, so a message such as "t12" tells which item the screen picked.
// Items 7, 24 and 25 get format strings because the screen fills in values there: a name, an
// hourly amount, and an amount with its percentage.
std::string texts()
{
    std::string text = "<text";
    for (int i = 0; i < CGameBuilding::kTextCount; ++i) {
        std::string value = "t" + std::to_string(i);
        if (i == 7) value = "Buy %s";
        if (i == 24) value = "%s/h";
        if (i == 25) value = "%s (%d%%)";
        text += " item" + std::to_string(i) + "=\"" + value + "\"";
    }
    return text + "/>";
}

// The id is the row's place in the list and its tag, while idx is the kind of building, sent back
// to the server as bidx. They differ on purpose in most rows, so that mixing them up shows.
std::string row(int id, int idx, int level, int price, int type, int add, int max, int count)
{
    return "<building id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) + "\" name=\"B" +
           std::to_string(idx) + "\" request_level=\"" + std::to_string(level) + "\" price=\"" + std::to_string(price) +
           "\" attribute_type=\"" + std::to_string(type) + "\" attribute_name=\"fx\" price_add=\"" +
           std::to_string(add) + "\" max_count=\"" + std::to_string(max) + "\" count=\"" + std::to_string(count) + "\"/>";
}

// The count is written as given and not taken from the rows, so that a test can send a reply whose
// count is a lie.
std::string listReply(int count, const std::vector<std::string>& rows, int tab = 1)
{
    std::string payload = "<building_count>" + std::to_string(count) + "</building_count><building_type>" +
                          std::to_string(tab) + "</building_type><gold_building>1200</gold_building>"
                          "<gold_item_bonus>15</gold_item_bonus>" + texts();
    for (const std::string& r : rows) {
        payload += r;
    }
    return payload;
}

class CBuildingTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        // Has to come first: it prepares the scene that the lines below enter and change.
        CMainSceneTest::SetUp();
        enterPastSplash();
        m_Driver.settle();
        // Level 10 lies between the levels 1 and 99 used in the rows, so one kind is open and the
        // other locked.
        m_Main->m_UserInfo->level = 10;
        m_Main->m_UserInfo->gold = 100000;
    }

    CGameBuilding* openBuildings(const std::string& payload)
    {
        // Set before the tap, because the screen asks for its list as soon as it opens.
        m_Driver.server().setReply(kBuildingPath, "mode=0", CLoopbackReply::ok(payload));
        EXPECT_TRUE(m_Driver.tap("build"));
        EXPECT_EQ(m_Driver.awaitRequest(kBuildingPath), "lang=0&uid=1001&mode=0&type=1");
        m_Driver.settle();
        // Read only after settling, when the screen exists; callers still check it for null.
        return m_Main->m_GameBuilding;
    }

    CTouchGroup* rowOf(CGameBuilding* screen, int id) const
    {
        // Gives null when no child has the tag, which the tests also use to show that a row was
        // not built.
        return dynamic_cast<CTouchGroup*>(screen->m_ListContainer->getChildByTag(CGameBuilding::kRowTagBase + id));
    }

    std::string label(CTouchGroup* group, const char* name) const
    {
        auto* widget = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return widget ? widget->getStringValue() : "<none>";
    }

    // True means only that a visible widget was pressed, not that the screen reacted. The tutorial
    // test relies on this: it presses buttons that must be ignored. The press goes through the
    // driver at the widget's centre, so it takes the path of a real touch.
    bool tapIn(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        if (!widget || !widget->isVisibleInHierarchy()) {
            return false;
        }
        m_Driver.tapAt(widget->getWorldCenter());
        return true;
    }

    std::string lastMessage() const
    {
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? m_Main->getOneTimeMessage(count - 1) : "";
    }
};

TEST(CBuildingPriceTest, TheRulesGiveTheirExamplesAndNeverWrap)
{
    Building linear;
    linear.m_Price = 1000;
    linear.m_PriceAdd = 10;
    linear.m_AttributeType = 1;
    linear.m_OwnedCount = 3;
    // The price grows by price_add percent of the base for each one owned: 1000 with 3 owned at 10
    // percent is 1300. Two cost 1300 + 1400 = 2700.
    EXPECT_EQ(CGameBuilding::getBuyTotal(linear, 1), 1300);
    EXPECT_EQ(CGameBuilding::getBuyTotal(linear, 2), 2700);
    // Selling pays a fifth of what the last ones cost: the third was 1200 and the second 1100, and
    // a fifth of 2300 is 460.
    EXPECT_EQ(CGameBuilding::getSaleTotal(linear, 2), 460);

    Building geometric = linear;
    geometric.m_AttributeType = 2;
    geometric.m_PriceAdd = 8;
    geometric.m_OwnedCount = 2;
    // Type 2 multiplies by price_add for each one owned: 1000 * 8 * 8 = 64000, and the next costs
    // 512000, so two come to 576000.
    EXPECT_EQ(CGameBuilding::getBuyTotal(geometric, 1), 64000);
    EXPECT_EQ(CGameBuilding::getBuyTotal(geometric, 2), 576000);
    // A fifth again: the second cost 8000 and the first 1000, and 9000 / 5 = 1800.
    EXPECT_EQ(CGameBuilding::getSaleTotal(geometric, 2), 1800);

    // Where the products leave the 64-bit range they hold at its end.
    Building huge = geometric;
    huge.m_Price = INT32_MAX;
    huge.m_PriceAdd = INT32_MAX;
    huge.m_OwnedCount = INT32_MAX;
    EXPECT_GT(CGameBuilding::getBuyTotal(huge, 1), CGameBuilding::kGoldCap);
    Building wide = linear;
    wide.m_Price = INT32_MAX;
    wide.m_PriceAdd = INT32_MAX;
    wide.m_OwnedCount = INT32_MAX;
    // A wrapped sum could turn negative, so staying above zero is what is checked for the largest
    // count.
    EXPECT_GT(CGameBuilding::getBuyTotal(wide, INT32_MAX), 0);
    // The product is about 4.6e18, far past 32 bits but within 64, so it must be widened before
    // multiplying.
    EXPECT_EQ(CGameBuilding::getBonus(INT32_MAX, INT32_MAX), static_cast<int64_t>(INT32_MAX) * INT32_MAX / 100);
}

TEST_F(CBuildingTest, RowsShowPricesLocksAndTheHeader)
{
    CGameBuilding* screen = openBuildings(listReply(3, {row(0, 2, 1, 1000, 1, 10, 20, 3), row(1, 3, 99, 500, 1, 0, 5, 0),
                                                        row(2, 7, 1, INT32_MAX, 2, INT32_MAX, 9, 40)}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBuilding::kRunPosition);
    // The row shows the price of the next one, 1000 plus 30 percent for the 3 owned, not the base
    // price from the reply.
    EXPECT_EQ(label(rowOf(screen, 0), "price_num"), "1,300");
    EXPECT_EQ(label(rowOf(screen, 0), "have_num"), "3");
    // Below the level: the buttons give way to the level needed.
    CTouchGroup* locked = rowOf(screen, 1);
    EXPECT_FALSE(locked->getWidgetByName("Button_buy")->isVisible());
    EXPECT_TRUE(locked->getWidgetByName("Button_buy_lock")->isVisible());
    EXPECT_EQ(label(locked, "buy_lock_txt"), "Lv.99");
    // A price past the gold cap shows as the cap.
    EXPECT_EQ(label(rowOf(screen, 2), "price_num"), "999,999,999,999,999,999");
    auto* header =
        dynamic_cast<CTouchGroup*>(screen->m_ListContainer->getChildByTag(CGameBuilding::kHeaderTag));
    EXPECT_EQ(label(header, "prcd_num"), "1,200/h");
    // The amount is worked out from the reply: 15 percent of 1200 is 180.
    EXPECT_EQ(label(header, "limit_num"), "180 (15%)");
}

TEST_F(CBuildingTest, ABuyingPopupSendsThePurchaseAndTheRowFollowsTheReply)
{
    CGameBuilding* screen = openBuildings(listReply(1, {row(0, 2, 1, 1000, 1, 10, 20, 2)}));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapIn(rowOf(screen, 0), "Button_buy"));
    m_Driver.stepSeconds(0.3);
    // The local variable hides the fixture method of the same name, hence this->. Tag 257 is the
    // buying popup and 513 the selling one.
    CTouchGroup* window = this->window(257);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBuilding::kBuyRunPosition);
    EXPECT_EQ(label(window, "name1"), "Buy B2");
    // The most that can be bought is what is left to the maximum: 20 - 2 owned = 18.
    EXPECT_EQ(screen->m_CountSelector.m_CountMax, 18);
    ASSERT_TRUE(tapIn(window, "sbutton_pl"));
    ASSERT_TRUE(tapIn(window, "sbutton_pl"));
    // The count starts at 1, and the two presses on plus raise it to 3.
    EXPECT_EQ(screen->m_CountSelector.m_Count, 3);

    m_Driver.server().setReply(kBuildingPath, "mode=1",
                               CLoopbackReply::ok("<result user_gold=\"96000\"/><gold_building>1500</gold_building>"
                                                  "<gold_item_bonus>10</gold_item_bonus>"));
    ASSERT_TRUE(tapIn(window, "button_buy"));
    EXPECT_EQ(m_Driver.awaitRequest(kBuildingPath), "lang=0&uid=1001&mode=1&bidx=2&bcnt=3");
    m_Driver.settle();
    // The gold comes from the reply and is not worked out here: three at 1200, 1300 and 1400 would
    // leave 96100.
    EXPECT_EQ(m_Main->m_UserInfo->gold, 96000);
    EXPECT_EQ(label(rowOf(screen, 0), "have_num"), "5");
    // Five are owned now, so the row moves on to 1000 plus 50 percent.
    EXPECT_EQ(label(rowOf(screen, 0), "price_num"), "1,500");
    EXPECT_EQ(lastMessage(), "t12");
    // Outside the tutorial a purchase reloads the status.
    EXPECT_FALSE(m_Driver.queries("/user_ability_value_dev.php").empty());
}

TEST_F(CBuildingTest, AShortPurchaseOffersTheShopAndSellingEndsAtNothingOwned)
{
    // Lowered before the screen opens, so that the price of 5000 is out of reach when the popup
    // picks its button.
    m_Main->m_UserInfo->gold = 1000;
    CGameBuilding* screen = openBuildings(listReply(1, {row(0, 2, 1, 5000, 1, 0, 20, 1)}));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapIn(rowOf(screen, 0), "Button_buy"));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* window = this->window(257);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->getWidgetByName("button_buy")->isVisible());
    EXPECT_TRUE(window->getWidgetByName("button_buy_lock")->isVisible());
    // The lock button still takes presses: it asks whether to go to the shop.
    ASSERT_TRUE(tapIn(window, "button_buy_lock"));
    m_Driver.stepSeconds(0.3);
    EXPECT_TRUE(screen->m_isGotoShop);
    m_Driver.back(); // the question is left: the popup stays
    m_Driver.stepSeconds(0.5);
    ASSERT_NE(this->window(257), nullptr);
    // The first back closed only the question; this second one closes the popup under it.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(this->window(257), nullptr);

    // Selling the one owned: the next sell press is refused.
    ASSERT_TRUE(tapIn(rowOf(screen, 0), "Button_sale"));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(this->window(513), nullptr);
    // With price_add 0 the one owned cost 5000, and a fifth of it is paid back.
    EXPECT_EQ(label(this->window(513), "scost_num"), "1,000");
    m_Driver.server().setReply(kBuildingPath, "mode=2", CLoopbackReply::ok("<result user_gold=\"2000\"/>"));
    ASSERT_TRUE(tapIn(this->window(513), "button_buy"));
    EXPECT_EQ(m_Driver.awaitRequest(kBuildingPath), "lang=0&uid=1001&mode=2&bidx=2&bcnt=1");
    m_Driver.settle();
    EXPECT_EQ(label(rowOf(screen, 0), "have_num"), "0");
    // The button stays visible with nothing owned, so the press arrives and is answered with a
    // message.
    ASSERT_TRUE(tapIn(rowOf(screen, 0), "Button_sale"));
    EXPECT_EQ(lastMessage(), "t13");
}

TEST_F(CBuildingTest, HostileCountsAndIdsBuildOnlyTheRowsTheReplyHolds)
{
    // The count claims over two billion rows while four are sent: id 0 twice, then 5 and -1, which
    // lie outside the four places.
    CGameBuilding* screen = openBuildings(listReply(2147483647, {row(0, 2, 1, 1, 1, 0, 5, 0), row(0, 9, 1, 1, 1, 0, 5, 0),
                                                                 row(5, 3, 1, 1, 1, 0, 5, 0), row(-1, 4, 1, 1, 1, 0, 5, 0)}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_BuildingCount, 4);
    // The first row with id 0 keeps its place; the repeated one, of kind 9, does not replace it.
    EXPECT_EQ(screen->m_Buildings[0].m_BuildingIdx, 2);
    EXPECT_EQ(rowOf(screen, 5), nullptr);
    EXPECT_EQ(rowOf(screen, 1), nullptr);
    // The height is bounded by four rows and fixed amounts, so it cannot have followed the claimed
    // count.
    EXPECT_LE(screen->m_ListContainer->getContentSize().height, 4 * CGameBuilding::kRowHeight + 232 + 46 + 1000);
}

// The building tutorial: the screen asks for its speech, only the kind the
// step names can be bought, the popup cannot be left, and the purchase
// saves the track instead of reloading the status.
TEST_F(CBuildingTest, TheBuildingTutorialRunsFromItsSpeechToItsSave)
{
    CUserInfo* info = m_Main->m_UserInfo;
    // The town's build button moves the track to its first step.
    info->mission_building_idx = 1;
    info->mission_building_step = 0;
    // Set before the screen opens, since the speech may be asked for while openBuildings is still
    // settling.
    m_Driver.server().setReply("/mission.php", "mode=0", CLoopbackReply::ok());
    CGameBuilding* screen = openBuildings(listReply(2, {row(0, 2, 1, 1000, 1, 0, 5, 0), row(1, 1, 1, 1000, 1, 0, 5, 0)}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Driver.awaitRequest("/mission.php"), "lang=0&uid=1001&mode=0&tidx=10");
    m_Driver.settle();
    // The ring marks where to press and is looked for only after the speech reply has been
    // handled.
    EXPECT_NE(screen->m_ListContainer->getChildByTag(CTutorialRing::kTag), nullptr);

    // Row 0 is kind 2. The press lands on a visible button, so tapIn is true, yet no popup may
    // open.
    ASSERT_TRUE(tapIn(rowOf(screen, 0), "Button_buy"));
    EXPECT_EQ(this->window(257), nullptr) << "only kind 1 may be bought now";
    ASSERT_TRUE(tapIn(rowOf(screen, 1), "Button_buy"));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(this->window(257), nullptr);
    // Opening the popup moves the step on, before anything is bought.
    EXPECT_EQ(info->mission_building_step, 2);
    ASSERT_TRUE(tapIn(this->window(257), "close_button"));
    EXPECT_NE(this->window(257), nullptr) << "the tutorial keeps the popup open";

    m_Driver.server().setReply(kBuildingPath, "mode=1", CLoopbackReply::ok("<result user_gold=\"99000\"/>"));
    m_Driver.server().setReply("/mission.php", "mode=12", CLoopbackReply::ok());
    // Counted beforehand because opening the screen or the scene may have asked for the status
    // already; only a new request after the purchase would be wrong.
    const size_t statusBefore = m_Driver.queries("/user_ability_value_dev.php").size();
    ASSERT_TRUE(tapIn(this->window(257), "button_buy"));
    EXPECT_EQ(m_Driver.awaitRequest(kBuildingPath), "lang=0&uid=1001&mode=1&bidx=1&bcnt=1");
    EXPECT_EQ(m_Driver.awaitRequest("/mission.php"), "lang=0&uid=1001&mode=12&tidx=0");
    m_Driver.settle();
    // Back to 0 once the save is answered, matching the tidx=0 that was sent.
    EXPECT_EQ(info->mission_building_idx, 0);
    EXPECT_EQ(m_Driver.queries("/user_ability_value_dev.php").size(), statusBefore);
}

// The screen finds its widgets by name at run time, so a renamed or missing one in a layout file
// would otherwise show only as a null lookup. A widget newly used by the screen should be added to
// its list here.
TEST(CBuildingLayoutTest, EachLayoutHasTheWidgetsTheScreenUses)
{
    struct CCase {
        const char* layout;
        std::vector<const char*> names;
    };
    const std::vector<CCase> cases = {
        {CGameBuilding::kTitleLayout, {"title_img", "button_1_on", "button_1_off", "button_3_on", "button_3_off", "button_1_txt",
                                       "button_1_txt_0", "button_3_off_txt"}},
        {CGameBuilding::kHeaderLayout, {"prcd_txt", "prcd_num", "limit_txt", "limit_num", "list_txt"}},
        {CGameBuilding::kRowLayout, {"have_txt", "price_txt", "buy_txt", "sale_txt", "item_name", "item_expl", "have_num",
                                     "price_num", "Button_sale", "Button_buy", "Button_sale_lock", "Button_buy_lock",
                                     "sale_lock_txt", "buy_lock_txt", "build"}},
        {CGameBuilding::kCountLayout, {"Panel_20", "slider", "sbutton_pl", "sbutton_mi", "buy_count", "scost_num",
                                       "scost_gold_icon", "scost_jewel_icon", "confm_txt", "button_buy", "button_buy_lock",
                                       "close_button", "name1", "name2", "buy_txt", "buy_lock_txt"}},
    };
    for (const CCase& c : cases) {
        CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(c.layout);
        // A layout that does not load ends the test, as nothing can be searched in it; missing
        // names below are only noted, so one run reports all of them for the layouts that load.
        ASSERT_NE(root, nullptr) << c.layout;
        for (const char* name : c.names) {
            EXPECT_NE(root->findWidget<CWidget>(name), nullptr) << c.layout << " " << name;
        }
    }
}

} // namespace
