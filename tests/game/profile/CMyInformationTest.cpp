// The own information screen as the player meets it: opened from the
// status bar's level button, its three tabs, the stat point window with its
// caps and hold-to-repeat, the item sale and the achievement rewards, with
// the exact queries and what hostile replies may not do.

#include "game/main_scene/CMainSceneFixture.h"

#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayout.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"
#include "profile/CGameMyInformation.h"

#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;
using Screen = CGameMyInformation;

// Every request the tests await goes to this one path, so scripted replies are told apart by a
// fragment of the query, such as "toptab=1" or "mode=2".
const char* const kUserInfoPath = "/userinfo.php";

// Builds the screen's text table as attributes item0 to item(kTextCount - 1). Each value is "t"
// plus its index, so a test that expects "t32" proves that exactly text 32 was shown.
std::string texts()
{
    std::string text = "<text";
    for (int i = 0; i < Screen::kTextCount; ++i) {
        std::string value = "t" + std::to_string(i);
        // These four entries carry a %s so that the tests can see a number being filled in: a
        // label reading "3 W" comes from text 19, and "Got 1,500 gems" from text 47.
        if (i == 19) value = "%s W";
        if (i == 20) value = "%s L";
        if (i == 47) value = "Got %s gems";
        if (i == 71) value = "Bonus %s";
        text += " item" + std::to_string(i) + "=\"" + value + "\"";
    }
    return text + "/>";
}

// The three parameters are the figures the stat point tests vary; the rest is fixed because the
// first test works out its expected labels from it. The battle record gives 2 + 1 wins against 1 +
// 0 losses, and the attack points add up to 5000 + 4000 + 1000 = 10,000.
std::string informationReply(int statPoint = 3, int statHp = 20, int statEnergy = 15)
{
    return "<toptab>0</toptab>" + texts() + "<stat stat_point=\"" + std::to_string(statPoint) + "\" stat_hp=\"" +
           std::to_string(statHp) + "\" stat_energy=\"" + std::to_string(statEnergy) +
           "\" stat_power=\"12\" stat_attack=\"250\" stat_defense=\"120\"/>"
           "<battle hunting=\"1234\" att_win=\"2\" att_lose=\"1\" def_win=\"1\" def_lose=\"0\"/>"
           "<point attack_normal=\"5000\" attack_unique=\"4000\" attack_guild=\"1000\" defense_normal=\"100\""
           " defense_unique=\"0\" defense_guild=\"0\" count_item_add_attdef=\"1\"/>";
}

// id is the item's place in the list, while idx is the number the sale query sends. Tests keep the
// two different so that a mix-up shows. A count of 0 means the item is listed but not owned.
std::string item(int id, int idx, int count, int performance = 2)
{
    return "<item id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(idx) + "\" item_name=\"Potion\""
           " item_comment=\"Heals\" duration=\"0\" price_gold=\"1500\" performance=\"" + std::to_string(performance) +
           "\" count=\"" + std::to_string(count) + "\"/>";
}

// The idx is 300 + id, so the query for entry 3 must carry aidx=303 and not 3. The values are
// strings so that a test can pass figures beyond what the label shows.
std::string achievement(int id, int now, int reward, int count, const std::string& value = "5",
                        const std::string& target = "10")
{
    return "<achievement id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(300 + id) +
           "\" title=\"Hunter\" comment=\"Reach %s\" grade_now=\"" + std::to_string(now) + "\" grade_reward=\"" +
           std::to_string(reward) + "\" grade_count=\"" + std::to_string(count) + "\" term_value=\"" + value +
           "\" term_target=\"" + target + "\" reward_gem=\"7\"/>";
}

// Gives null when the node is null, is not a touch group or has no widget of that name, since
// dynamic_cast of a null pointer is null too. Callers that dereference the result rely on the
// widget being there.
CWidget* widgetIn(CNode* node, const std::string& name)
{
    auto* group = dynamic_cast<CTouchGroup*>(node);
    return group ? group->getWidgetByName(name) : nullptr;
}

class CMyInformationTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the driver and the main scene are used right after
        // it; settling then lets pending work finish before a test queues its own replies.
        CMainSceneTest::SetUp();
        enterPastSplash();
        m_Driver.settle();
    }

    // The level button of the status bar opens the information tab.
    Screen* openFromStatusBar(const std::string& payload)
    {
        // The reply must be in place before the tap, because the tap is what sends the request.
        m_Driver.server().setReply(kUserInfoPath, "toptab=0", CLoopbackReply::ok(payload));
        EXPECT_TRUE(m_Driver.tap("bt_lv"));
        // The query is kept in m_Query so that the test can check its exact text after this helper
        // returns.
        m_Query = m_Driver.awaitRequest(kUserInfoPath);
        m_Driver.settle();
        // This is null if the screen did not open, so each test asserts on it before use.
        return m_Main->m_GameMyInformation;
    }

    // The information tab first, then the tab's own button.
    Screen* openTab(int tab, const std::string& payload)
    {
        // A second call in the same test finds the screen open and only switches tabs, as the test
        // with the oversized counts does when it goes from tab 1 to tab 2.
        if (!m_Main->m_GameMyInformation) {
            openFromStatusBar(informationReply());
        }
        m_Driver.server().setReply(kUserInfoPath, "toptab=" + std::to_string(tab), CLoopbackReply::ok(payload));
        // Button names count from 1 and tabs from 0, so tab 1 is button_2_off. The "_off" face is
        // the pressable one and shows only while its tab is not selected.
        EXPECT_TRUE(m_Driver.tap("button_" + std::to_string(tab + 1) + "_off"));
        m_Query = m_Driver.awaitRequest(kUserInfoPath);
        EXPECT_EQ(m_Query, "lang=0&uid=1001&mode=0&toptab=" + std::to_string(tab));
        m_Driver.settle();
        return m_Main->m_GameMyInformation;
    }

    std::string label(CNode* group, const std::string& name) const
    {
        auto* widget = dynamic_cast<CTextLabel*>(widgetIn(group, name));
        return widget ? widget->getStringValue() : "<none>";
    }

    // Copies the messages in slot order; the tests take the last one as the most recent.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> shown;
        for (int slot = 0; slot < m_Main->getOneTimeMessageCount(); ++slot) {
            shown.push_back(m_Main->getOneTimeMessage(slot));
        }
        return shown;
    }

    // Taps a widget already found inside one row. Rows repeat the same widget names, so a tap by
    // name alone could not say which row is meant. Nothing is touched, and false is returned, when
    // the widget is null or hidden.
    bool tapWidget(CWidget* widget)
    {
        if (!widget || !widget->isVisibleInHierarchy()) {
            return false;
        }
        m_Driver.tapAt(widget->getWorldCenter());
        return true;
    }

    // Puts a finger down and leaves it there, so a test can let time pass before release(). The
    // assertion leaves only this function, not the test that called it.
    void press(const std::string& name)
    {
        CWidget* widget = m_Driver.findWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        // The point is remembered so that release() lifts the finger exactly where it went down.
        m_Held = widget->getWorldCenter();
        CTouchDispatcher::getInstance()->touchBegan(m_Held.x, m_Held.y);
        m_Driver.step();
    }
    void release()
    {
        CTouchDispatcher::getInstance()->touchEnded(m_Held.x, m_Held.y);
        m_Driver.step();
    }

    std::string m_Query;
    CPoint m_Held;
};

TEST_F(CMyInformationTest, TheLevelButtonOpensTheInformationTabWithItsFigures)
{
    Screen* screen = openFromStatusBar(informationReply());
    EXPECT_EQ(m_Query, "lang=0&uid=1001&mode=0&toptab=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(m_Main->m_isMyInformationOpen);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
    CNode* page = screen->m_ListContainer->getChildByTag(Screen::kInfoTag);
    ASSERT_NE(page, nullptr);
    // 3 wins and 1 loss; the attack pair alone; no defence record at all.
    EXPECT_EQ(label(page, "btt_percent"), "75.0%");
    // The total adds both pairs: 2 + 1 wins and 1 loss make 3 / 4 = 75.0%. The attack pair is 2 /
    // 3 = 66.7%, and the defence pair 1 / 1 = 100.0%.
    EXPECT_EQ(label(page, "btt_win_num"), "3 W");
    EXPECT_EQ(label(page, "att_percent"), "66.7%");
    EXPECT_EQ(label(page, "def_percent"), "100.0%");
    // A sum of 10,000 with attack 250 and an item: 2,500 and 1,000 more.
    EXPECT_EQ(label(page, "stbonus_att_num"), "2,500");
    EXPECT_EQ(label(page, "itbonus_att_num"), "1,000");
    // The total is the sum and both bonuses: 10,000 + 2,500 + 1,000 = 13,500.
    EXPECT_EQ(label(page, "total_att_num"), "13,500");
    EXPECT_EQ(label(page, "heart_num"), "200");
    // Stats are in thousandths, so 250 reads as 25.0%, in step with the bonus of 10,000 * 250 /
    // 1000 = 2,500.
    EXPECT_EQ(label(page, "att_num2"), "(+25.0%)");
    // The title menu: tab 1 is on, the other two pressable.
    CNode* title = screen->getChildByTag(Screen::kTitleTag);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(m_Driver.isShown("button_1_on"));
    EXPECT_FALSE(m_Driver.isShown("button_1_off"));
    EXPECT_TRUE(m_Driver.isShown("button_2_off"));
}

TEST_F(CMyInformationTest, TheStatPointWindowKeepsItsCapsAndRepeatsWhileHeld)
{
    // HP 178 takes one point (179, shown as 995) and refuses the next.
    Screen* screen = openFromStatusBar(informationReply(3, 178, 989));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_stat"));
    // The window needs a moment to open before its buttons are pressed.
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(257), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kStatPointRunPosition);

    press("button_plus3");
    release();
    EXPECT_EQ(screen->m_AddedHp, 1);
    // The HP figures fit 100 plus 5 a point: 20 points read 200 in the first test, and 179 read
    // 100 + 895 = 995 here. One more point would make 1,000.
    EXPECT_EQ(label(window(257), "stat31_num"), "995");
    press("button_plus3");
    release();
    EXPECT_EQ(screen->m_AddedHp, 1);
    ASSERT_FALSE(messages().empty());
    // The refused press leaves the added amount at 1 and shows text 32 instead.
    EXPECT_EQ(messages().back(), "t32");
    // Energy 989 refuses its first point.
    press("button_plus4");
    release();
    EXPECT_EQ(screen->m_AddedEnergy, 0);

    // Held, attack takes the two points left and no more.
    press("button_plus1");
    // One touch held for two seconds has time to repeat past the points left. Of the 3 points HP
    // took 1 and energy none, so attack must stop at 2.
    m_Driver.stepSeconds(2);
    release();
    EXPECT_EQ(screen->m_AddedAttack, 2);
    EXPECT_EQ(screen->m_StatPointLeft, 0);

    // Confirmed, the five amounts go to the server.
    m_Driver.server().setReply(kUserInfoPath, "mode=1", CLoopbackReply::ok("<result stat_point=\"0\" hp=\"5\" hp_max=\"300\"/>"));
    // Confirming also reloads the tab, so the reload needs a reply of its own, now with no points
    // left.
    m_Driver.server().setReply(kUserInfoPath, "toptab=0", CLoopbackReply::ok(informationReply(0)));
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    // The amounts sent are the points added in this window, not the new totals: one for HP and two
    // for attack. The two awaits also fix the order, the change first and the reload after it.
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=1&sh=1&se=0&sp=0&sa=2&sd=0");
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=0&toptab=0");
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_UserInfo->hp_max, 300);
    EXPECT_EQ(window(257), nullptr);
}

TEST_F(CMyInformationTest, NothingAddedIsRefusedAndTheBackKeyCloses)
{
    openFromStatusBar(informationReply());
    ASSERT_TRUE(m_Driver.tap("button_stat"));
    m_Driver.stepSeconds(0.3);
    press("button_plus1");
    release();
    // Taking the point back leaves a net change of zero, which must count as nothing added even
    // though buttons were pressed.
    press("button_minor1");
    release();
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "t35");
    EXPECT_NE(window(257), nullptr);

    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), Screen::kRunPosition);
    // The latest query is still not a confirmation, so neither the refused button nor the back key
    // sent one.
    EXPECT_TRUE(m_Driver.queries(kUserInfoPath).back().find("mode=1") == std::string::npos);
}

TEST_F(CMyInformationTest, EveryOwnedItemShowsAndOneIsSoldBack)
{
    // Five items: the second row holds items 3 and 4, of which 3 is not owned.
    Screen* screen =
        openTab(1, "<toptab>1</toptab>" + texts() + "<item_count>5</item_count>" + item(0, 1, 4) + item(1, 3, 1) +
                       item(2, 5, 2) + item(3, 8, 0) + item(4, 11, 6));
    ASSERT_NE(screen, nullptr);
    // A row holds three items, so ids 0 to 2 fill row 0 and ids 3 and 4 fall in row 1 as its slots
    // 1 and 2.
    CNode* second = screen->m_ListContainer->getChildByTag(Screen::kItemRowTagBase + 1);
    ASSERT_NE(second, nullptr);
    // Item 3 has a count of 0, so its slot shows the empty picture in place of the item.
    EXPECT_FALSE(widgetIn(second, "item1")->isVisible());
    EXPECT_TRUE(widgetIn(second, "item_empty1")->isVisible());
    EXPECT_TRUE(widgetIn(second, "item2")->isVisible());
    EXPECT_EQ(label(screen->m_ListContainer->getChildByTag(Screen::kItemRowTagBase), "itemex_num"), "Bonus 6");

    CNode* firstRow = screen->m_ListContainer->getChildByTag(Screen::kItemRowTagBase);
    // Slot 2 of the first row is id 1, whose idx is 3 and count 1; the sale query below must carry
    // those two values.
    ASSERT_TRUE(tapWidget(widgetIn(firstRow, "itembgg2")));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(513), nullptr);
    EXPECT_EQ(label(window(513), "have_num"), "1");
    // The new gold is far beyond 32 bits, so the check at the end fails if any step narrows it.
    m_Driver.server().setReply(kUserInfoPath, "mode=2", CLoopbackReply::ok("<result user_gold=\"987654321012\"/>"));
    ASSERT_TRUE(m_Driver.tap("button_sale"));
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=2&iidx=3&icnt=1");
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=0&toptab=1");
    EXPECT_EQ(m_Main->m_UserInfo->gold, 987654321012LL);
}

TEST_F(CMyInformationTest, TheFirstRewardToCollectScrollsUpAndIsCollected)
{
    Screen* screen = openTab(2, "<toptab>2</toptab>" + texts() + "<achievement_count>5</achievement_count>" +
                                    achievement(0, 2, 2, 5, "12345678", "20000000") + achievement(1, 2, 2, 5) +
                                    achievement(2, 5, 5, 5) + achievement(3, 3, 1, 5) + achievement(4, 1, 1, 5));
    ASSERT_NE(screen, nullptr);
    // Taken before the wait below, in which the list scrolls by itself.
    const float top = screen->m_ListView->getContentOffset().y;
    m_Driver.stepSeconds(0.5);
    // Entry 3 is the first whose grade_now (3) is above its grade_reward (1), so the list moves up
    // three rows of 122, or 366. The offset stops at 0, the end of the list: from -500 it would
    // reach -134, from -200 only 0.
    EXPECT_FLOAT_EQ(screen->m_ListView->getContentOffset().y, std::min(0.0f, top + 3 * 122));
    CNode* first = screen->m_ListContainer->getChildByTag(Screen::kAchievementTagBase);
    // 12,345,678 is over what the label shows and is held at 9,999,999.
    EXPECT_EQ(label(first, "exp_num_1"), "9,999,999");
    // Entry 0 has collected everything it reached (2 of 2) but has grades left (2 of 5), so it
    // shows neither the reward nor the completed mark. Entry 2, at 5 of 5 and all collected, shows
    // the latter.
    EXPECT_FALSE(widgetIn(first, "bonus_button_g")->isVisible());
    EXPECT_FALSE(widgetIn(first, "complete_g")->isVisible());
    EXPECT_TRUE(widgetIn(screen->m_ListContainer->getChildByTag(Screen::kAchievementTagBase + 2),
                                              "complete_g")
                    ->isVisible());

    m_Driver.server().setReply(kUserInfoPath, "mode=4", CLoopbackReply::ok("<result reward_gem=\"1500\" user_gem=\"99999999999\"/>"));
    CNode* claimable = screen->m_ListContainer->getChildByTag(Screen::kAchievementTagBase + 3);
    ASSERT_TRUE(tapWidget(widgetIn(claimable, "button_get")));
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=4&aidx=303");
    EXPECT_EQ(m_Driver.awaitRequest(kUserInfoPath), "lang=0&uid=1001&mode=0&toptab=2");
    // The reply's 99,999,999,999 gems do not fit an int, so the amount is held at the largest one
    // instead of wrapping.
    EXPECT_EQ(m_Main->m_UserInfo->gem, 2147483647);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Got 1,500 gems");
}

// A count may not build more than the reply holds, nor an id index past it.
TEST_F(CMyInformationTest, HostileCountsAndIdsBuildOnlyWhatTheReplyHolds)
{
    // The count claims over two billion items while the reply holds four. Ids 7 and -3 lie outside
    // those four, and the last entry repeats id 0 with another idx.
    Screen* screen = openTab(1, "<toptab>1</toptab>" + texts() + "<item_count>2147483647</item_count>" +
                                    item(0, 1, 1) + item(7, 2, 1) + item(-3, 2, 1) + item(0, 9, 9));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_ItemCount, 4);
    // The first entry for an id wins: the repeated id 0 with idx 9 does not replace idx 1.
    EXPECT_EQ(screen->m_ItemIdx[0], 1);
    // Four items need two rows of three, so row 1 exists and row 2 does not.
    EXPECT_NE(screen->m_ListContainer->getChildByTag(Screen::kItemRowTagBase + 1), nullptr);
    EXPECT_EQ(screen->m_ListContainer->getChildByTag(Screen::kItemRowTagBase + 2), nullptr);

    screen = openTab(2, "<toptab>2</toptab>" + texts() + "<achievement_count>-5</achievement_count>" +
                            achievement(0, 1, 0, 5) + "<result/>");
    ASSERT_NE(screen, nullptr);
    // A negative count becomes zero, even with an entry present in the reply.
    EXPECT_EQ(screen->m_AchievementCount, 0);
    EXPECT_EQ(screen->m_ListContainer->getChildByTag(Screen::kAchievementTagBase), nullptr);

    // The gauge stays within 0 and 1: a target of zero gives 0 rather than a division by it, a
    // negative value gives 0, and 50 of 10 gives 1.
    EXPECT_EQ(Screen::getGaugeScale(5, 0), 0.0f);
    EXPECT_EQ(Screen::getGaugeScale(-5, 10), 0.0f);
    EXPECT_EQ(Screen::getGaugeScale(50, 10), 1.0f);
    // Multiplying INT64_MAX by 999 first would overflow, so the expected value splits it into
    // whole thousands and a remainder, scales each and adds them.
    EXPECT_EQ(Screen::getStatBonus(INT64_MAX, 999), INT64_MAX / 1000 * 999 + (INT64_MAX % 1000) * 999 / 1000);
    // The two counts add up to more than an int holds, yet the rate must still come out as one
    // half.
    EXPECT_EQ(Screen::getWinRate(INT32_MAX, INT32_MAX), "50.0%");
}

} // namespace

namespace {

// Every layout of the screen carries the widgets it looks up, of their kind.
TEST(CMyInformationLayoutTest, EachLayoutHasTheWidgetsTheScreenUses)
{
    struct CCase {
        const char* layout;
        std::vector<std::pair<const char*, const char*>> widgets; // name, kind
    };
    const std::vector<CCase> cases = {
        {Screen::kTitleLayout, {{"button_1_on", "B"}, {"button_3_off", "B"}, {"button_2_off_txt", "L"}, {"warning_allim_1", "I"}}},
        {Screen::kInfoLayout, {{"btt_percent", "L"}, {"gage", "I"}, {"my_mon", "B"}, {"button_stat", "B"}, {"star_kk05", "I"},
                               {"clan_mark", "I"}, {"itbonus_def_num", "L"}, {"itembonus_txt", "L"}}},
        {Screen::kItemTitleLayout, {{"item_txt", "L"}, {"list_txt_0", "L"}}},
        {Screen::kItemRowLayout, {{"itembgg3", "B"}, {"item3", "I"}, {"item_empty1", "I"}, {"item_num2", "L"}, {"itemex_num", "L"}}},
        {Screen::kAchievementLayout, {{"button_get", "B"}, {"bonus_button_g", "P"}, {"complete_g", "P"}, {"star_achon_05", "I"},
                                      {"star_bg5", "I"}, {"jw_num", "L"}, {"compl_ic", "I"}}},
        {Screen::kStatPointLayout, {{"Panel_20", "P"}, {"button_plus5", "B"}, {"button_minor1", "B"}, {"stat52_num", "L"},
                                    {"close_button", "B"}, {"button_cfm", "B"}, {"button_cancel", "B"}}},
        {Screen::kItemInfoLayout, {{"Panel_20", "P"}, {"button_sale", "B"}, {"button_close", "B"}, {"item", "I"}, {"price_num", "L"}}},
    };
    for (const CCase& c : cases) {
        CWidget* root = CLayoutReader::getInstance()->widgetFromJsonFile(c.layout);
        ASSERT_NE(root, nullptr) << c.layout;
        for (const auto& [name, kind] : c.widgets) {
            CWidget* widget = root->findWidget<CWidget>(name);
            ASSERT_NE(widget, nullptr) << c.layout << " " << name;
            const std::string k = kind;
            // Finding the name is not enough, since a widget of another class would fail the cast
            // to the expected one. An unknown kind letter matches no branch and fails the check.
            const bool right = (k == "B" && dynamic_cast<CButton*>(widget)) || (k == "L" && dynamic_cast<CTextLabel*>(widget)) ||
                               (k == "I" && dynamic_cast<CImageView*>(widget)) || (k == "P" && dynamic_cast<CLayout*>(widget));
            EXPECT_TRUE(right) << c.layout << " " << name;
        }
    }
}

} // namespace
