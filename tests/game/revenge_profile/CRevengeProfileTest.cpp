// The clan revenge list and another player's profile as the player meets
// them: the exact queries, the rows and layouts they build, the drag rule of
// the row buttons, the back key, and malformed replies.

#include "game/main_scene/CMainSceneFixture.h"
#include "support/CReplyBuilder.h"

#include "battle/CGameBattleBountyHunting.h"
#include "battle/CGameBattleClanRevenge.h"
#include "battle/CGameBattleUser.h"
#include "battle/CGameUserInformation.h"
#include "kit/CDragList.h"
#include "main/CFrameNavigator.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CMenuItem.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;

const char* const kBattlePath = "/battle.php";
const char* const kUserInfoPath = "/userinfo.php";

// The entries read "t" plus their index, so a label expected below as "t7" or "t29" shows which
// text the screen picked.
std::string texts(int count)
{
    return vctest::CReplyBuilder::texts(count);
}

// id is the row's place in the list and uid the player it stands for. They are separate so that a
// test can send a row whose place lies outside the list. The default honor of 1500 shows up on a
// row as "1,500".
std::string userRow(int id, int uid, const std::string& name, int level = 5, int honor = 1500)
{
    return vctest::CReplyBuilder::element("user", {{"id", std::to_string(id)},
                                                   {"uidx", std::to_string(uid)},
                                                   {"name", name},
                                                   {"level", std::to_string(level)},
                                                   {"honor", std::to_string(honor)},
                                                   {"delegate_midx", "1"}});
}

// count is what the reply declares and rows is what it really carries. They are not tied together,
// so a test can declare two rows and send five. The monster counters all differ, so each figure in
// the header can be traced to its element: 12 in "12/35", 7 in "7/205".
std::string listReply(int count, const std::vector<std::string>& rows)
{
    std::string payload = "<user_count>" + std::to_string(count) +
                          "</user_count><building_monster_count>2</building_monster_count>"
                          "<building_guild_count>3</building_guild_count><item_monster_count>5</item_monster_count>"
                          "<count_monster_normal>7</count_monster_normal><count_monster_unique>12</count_monster_unique>"
                          "<count_monster_guild>50</count_monster_guild>" +
                          texts(97);
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

// value and target are strings so that text which is not a number can be sent too. The %s in the
// comment is filled with the grouped target, giving "Hunt 10,000,000 times". An achievement is
// complete when now reaches count: the default 2 of 5 is not, 5 of 5 is.
std::string achievement(int id, const std::string& value, const std::string& target, int now = 2, int count = 5)
{
    return "<achievement id=\"" + std::to_string(id) + "\" idx=\"9\" title=\"Hunter\" comment=\"Hunt %s times\""
           " grade_now=\"" + std::to_string(now) + "\" grade_target=\"3\" grade_reward=\"1\" term_value=\"" + value +
           "\" term_target=\"" + target + "\" reward_gem=\"5\" grade_count=\"" + std::to_string(count) + "\"/>";
}

// parent goes out as parent_idx, which decides what screen the profile takes as its parent. Unlike
// listReply, the declared achievement count always equals the rows sent, so replies with a wrong
// count are written out by hand in the malformed test.
std::string profileReply(int parent, const std::vector<std::string>& achievements, bool clan = true)
{
    // Texts 0, 15, 19 and 20 are replaced by formats because the profile fills them in: "Clan
    // Owls", "Hunts 1,234,567", "7W" and "3L". The rest keep their numbered names.
    const std::string text =
        vctest::CReplyBuilder::texts(78, "t", {{0, "Clan %s"}, {15, "Hunts %s"}, {19, "%dW"}, {20, "%dL"}});
    // The name holds %n to prove that text from the server is not used as a format string. Seven
    // wins and three losses give 70.0%, while the 0 and 0 of the defence record check that a
    // player without battles gets 0.0% and not a division by zero.
    std::string payload = "<target_idx>555</target_idx><parent_idx>" + std::to_string(parent) +
                          "</parent_idx><achievement_count>" + std::to_string(achievements.size()) +
                          "</achievement_count><item_count>0</item_count>" + text +
                          "<stat stat_point=\"1\" stat_hp=\"2\" stat_energy=\"3\" stat_power=\"4\" stat_attack=\"5\""
                          " stat_defense=\"6\" user_name=\"Rival %n\" user_level=\"12\" user_honor=\"12345\"/>"
                          "<monster_delegate midx=\"1\" grade=\"3\" image_grade=\"0\" image_index=\"44\"/>"
                          "<battle hunting=\"1234567\" att_win=\"7\" att_lose=\"3\" def_win=\"0\" def_lose=\"0\"/>";
    // A player without a clan is sent as a reply with no clan element at all, not as an empty one.
    if (clan) {
        payload += "<clan idx=\"4\" grade=\"2\" icon=\"0\" name=\"Owls\"/>";
    }
    for (const std::string& row : achievements) {
        payload += row;
    }
    return payload;
}

// Both screens are opened the way the player reaches them: a reply is prepared, a request goes
// out, and the screen is read from m_Main once everything has settled. The helpers return null
// when the screen did not appear, so a test must assert on the result before using it.
class CRevengeProfileTest : public CMainSceneTest {
protected:
    // Power and hp are filled so that an attack is not refused for want of them. Tests of the
    // refusal set power back to 0 themselves, after the list is open.
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        enterPastSplash();
        m_Driver.settle();
        CUserInfo* info = m_Main->m_UserInfo;
        info->hp = info->hp_max = 100;
        info->power = info->power_max = 5;
        info->level = 20;
    }

    // The reply has to be in place before the request is made. A successful call may put a new
    // screen in place of the old one, so a test that opens the list again must use the newly
    // returned pointer.
    CGameBattleClanRevenge* openRevenge(const std::string& payload)
    {
        m_Driver.server().setReply(kBattlePath, "toptab=1", CLoopbackReply::ok(payload));
        CFrameNavigator::setTownAnimation(false);
        m_Manager->RequestBattleClanRevenge();
        // Waiting for the request yields its query. The settle after it lets the reply arrive and
        // the rows be built before the screen is read.
        m_Query = m_Driver.awaitRequest(kBattlePath);
        m_Driver.settle();
        return m_Main->m_GameBattleClanRevenge;
    }

    // The battle list, then the first row's leader button opens the profile.
    CGameUserInformation* openProfile(const std::string& payload)
    {
        // The single row carries uid 555, which is why the profile, scout and attack queries all
        // name tid=555.
        m_Driver.server().setReply(kBattlePath, "toptab=0&mode=0",
                                   CLoopbackReply::ok(listReply(1, {userRow(0, 555, "Rival")})));
        CFrameNavigator::setTownAnimation(false);
        m_Manager->RequestBattleUser(0);
        m_Driver.awaitRequest(kBattlePath);
        m_Driver.settle();
        CGameBattleUser* list = m_Main->m_GameBattleUser;
        if (!list || !list->getRow(0)) {
            return nullptr;
        }
        // The tap itself sends the profile request, so the reply must be set first.
        m_Driver.server().setReply(kUserInfoPath, "mode=3", CLoopbackReply::ok(payload));
        if (!m_Driver.tapNode(list->getRow(0)->getWidgetByName("button_mon_kk"))) {
            return nullptr;
        }
        // This keeps the profile's query; that of the battle list before it is not stored.
        m_Query = m_Driver.awaitRequest(kUserInfoPath);
        m_Driver.settle();
        return m_Main->m_GameUserInformation;
    }

    static std::string label(CTouchGroup* group, const char* name)
    {
        auto* text = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return text ? text->getStringValue() : "<none>";
    }

    // A missing group or widget counts as not visible.
    static bool visible(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        return widget && widget->isVisible();
    }

    // The query of the request last awaited by openRevenge or openProfile.
    std::string m_Query;
};

// ---------------------------------------------------------------------------
// The clan revenge list

TEST_F(CRevengeProfileTest, RevengeListQueryRowsAndHeader)
{
    CGameBattleClanRevenge* list =
        openRevenge(listReply(3, {userRow(0, 701, "A"), userRow(1, 702, "B", 9, 12), userRow(2, 703, "C")}));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&toptab=1&mode=0");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleClanRevenge::kRunPosition);
    // A row takes 133 and the rest of the list 253, so three rows make 253 + 3 * 133 = 652. Rows
    // run downwards from the top: 340, then 340 - 133 = 207, then 207 - 133 = 74.
    EXPECT_EQ(list->m_ListContainer->getContentSize().height, 652);
    const float rowY[3] = {340, 207, 74};
    for (int id = 0; id < 3; ++id) {
        ASSERT_NE(list->getRow(id), nullptr);
        EXPECT_FLOAT_EQ(list->getRow(id)->getPosition().y, rowY[id]);
        EXPECT_EQ(list->m_RowUid[id], 701 + id);
    }
    EXPECT_EQ(list->m_RowName[1], "B");
    EXPECT_EQ(label(list->getRow(1), "lv_num"), "9");
    EXPECT_EQ(label(list->getRow(0), "trop_num"), "1,500");
    EXPECT_EQ(label(list->getRow(0), "att_txt"), "t7");
    CTouchGroup* header = list->getHeader();
    EXPECT_EQ(label(header, "att_po_num_1"), "12/35");
    EXPECT_EQ(label(header, "battle_po_num_1"), "7/205");
    // The reply sent 50 for this counter, so the figure is held at its limit of 30.
    EXPECT_EQ(label(header, "battle_po_num_2"), "30/30");
    EXPECT_FALSE(visible(header, "button_arrayl"));

    // An empty list is still a whole screen: the header is built, the per-row arrays are empty and
    // the height is the 253 that remains without rows.
    list = openRevenge(listReply(0, {}));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_RowCount, 0);
    EXPECT_TRUE(list->m_RowUid.empty());
    EXPECT_EQ(list->m_ListContainer->getContentSize().height, 207 + 46);
    EXPECT_NE(list->getHeader(), nullptr);
}

TEST_F(CRevengeProfileTest, MalformedRevengeRepliesNeverCrash)
{
    // Two rows are declared, so the per-row arrays have the places 0 and 1. The ids 5, -1 and
    // 2147483647 must not be written to them. Of the rows with a player only id 1 fits, which
    // leaves 0 in the first place and uid 9 in the second.
    CGameBattleClanRevenge* list = openRevenge(listReply(
        2, {userRow(5, 1, "x"), userRow(-1, 2, "y"), userRow(2147483647, 3, "z"), "<user/>", userRow(1, 9, "ok")}));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_RowUid[0], 0);
    EXPECT_EQ(list->m_RowUid[1], 9);
    // A row outside the list is drawn, but its buttons press nothing.
    ASSERT_NE(list->getRow(5), nullptr);
    // That nothing was sent is proved by comparing the number of queries before and after. The tap
    // is asserted as well, since a tap that missed the button would leave the number unchanged
    // too.
    const size_t before = m_Driver.queries(kBattlePath).size();
    ASSERT_TRUE(m_Driver.tapNode(list->getRow(5)->getWidgetByName("Button_att")));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), before);

    // A negative count is taken as no rows. The next one does not fit in 32 bits, and there the
    // test asks just that a screen still comes up.
    list = openRevenge("<user_count>-4</user_count>" + userRow(0, 1, "x"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_RowCount, 0);
    list = openRevenge("<user_count>99999999999</user_count>");
    ASSERT_NE(list, nullptr);

    m_Driver.server().setReply(kBattlePath, "toptab=1", CLoopbackReply::error(77, "busy"));
    m_Manager->RequestBattleClanRevenge();
    m_Driver.awaitRequest(kBattlePath);
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_GameBattleClanRevenge, list) << "a failed reply leaves the screen as it was";
    EXPECT_EQ(m_Main->getErrorMessageCode(), 77);
}

// A press on a row button may wander a little and still count. With the finger moved by 21 the
// touch is a drag of the list and attacks nobody; with 15 it is still a press.
TEST_F(CRevengeProfileTest, RevengeAttackFollowsTheDragRule)
{
    std::vector<std::string> rows;
    for (int id = 0; id < 8; ++id) {
        rows.push_back(userRow(id, 600 + id, "P" + std::to_string(id)));
    }
    // Eight rows make the content 253 + 8 * 133 = 1317 high.
    CGameBattleClanRevenge* list = openRevenge(listReply(8, rows));
    ASSERT_NE(list, nullptr);
    // The attack is answered with an error so that the list stays up and its selected row can be
    // read afterwards.
    m_Driver.server().setReply(kBattlePath, "mode=1", CLoopbackReply::error(9, "no"));
    CWidget* button = list->getRow(1)->getWidgetByName("Button_att");
    ASSERT_NE(button, nullptr);
    // The point and the scroll offset are taken before the first drag. The second drag reuses the
    // same point, which works because the list has come back to where it stood.
    const CPoint at = button->getWorldCenter();
    const float top = list->m_ListView->getContentOffset().y;

    m_Driver.drag(at, CPoint(at.x, at.y - 21), 3);
    m_Driver.stepSeconds(0.3);
    m_Driver.settle();
    // The one query counted here is the request that opened the list.
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), 1u) << "a drag attacks nobody";
    EXPECT_FLOAT_EQ(list->m_ListView->getContentOffset().y, top);

    m_Driver.drag(at, CPoint(at.x, at.y + 15), 3);
    // Row 1 was sent with uid 600 + 1, hence tid=601. clanrevenge=1 marks an attack made from this
    // list; the same attack from a profile sends 0.
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=1&tid=601&reattack=0&clanrevenge=1");
    m_Driver.settle();
    EXPECT_EQ(list->m_SelectedRow, 1);
}

TEST_F(CRevengeProfileTest, RevengeAttackWithoutPowerAsksToGoToTheShop)
{
    CGameBattleClanRevenge* list = openRevenge(listReply(1, {userRow(0, 701, "A")}));
    ASSERT_NE(list, nullptr);
    // Power is taken away after the list is open, so it is the button press that has to notice it.
    m_Main->m_UserInfo->power = 0;
    const size_t before = m_Driver.queries(kBattlePath).size();
    ASSERT_TRUE(m_Driver.tapNode(list->getRow(0)->getWidgetByName("Button_att")));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), before);
    EXPECT_NE(m_Main->getChildByTag(CGameMain::kGotoShopWindowTag), nullptr);
}

TEST_F(CRevengeProfileTest, RevengeScoutingNeedsNoPower)
{
    CGameBattleClanRevenge* list = openRevenge(listReply(1, {userRow(0, 701, "A")}));
    ASSERT_NE(list, nullptr);
    // With power at 0 and hp at 1 the scout request must still go out, where an attack would bring
    // up the shop window.
    m_Main->m_UserInfo->power = 0;
    m_Main->m_UserInfo->hp = 1;
    m_Driver.server().setReply(kBattlePath, "toptab=3", CLoopbackReply::error(9, "no"));
    ASSERT_TRUE(m_Driver.tapNode(list->getRow(0)->getWidgetByName("btton_recon")));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=3&mode=0&tid=701");
    m_Driver.settle();
    EXPECT_EQ(list->m_SelectedRow, 0);
    // The leader button does nothing on this list.
    ASSERT_NE(errorBoxOk(), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(errorBoxOk()));
    m_Driver.stepSeconds(0.5);
    // Both paths are counted because the same button on the battle list opens a profile, which
    // goes to the user info path.
    const size_t before = m_Driver.queries(kBattlePath).size();
    const size_t profiles = m_Driver.queries(kUserInfoPath).size();
    ASSERT_TRUE(m_Driver.tapNode(list->getRow(0)->getWidgetByName("button_mon_kk")));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), before);
    EXPECT_EQ(m_Driver.queries(kUserInfoPath).size(), profiles);
}

// The info window has a run position of its own, so the back key closes just the window and the
// list's position returns. The second opening checks the close button, after which the tabs must
// react again.
TEST_F(CRevengeProfileTest, RevengeInfoWindowClosesByButtonAndBackKeyAndTabsSend)
{
    CGameBattleClanRevenge* list = openRevenge(listReply(0, {}));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(list->getHeader()->getWidgetByName("button_info")));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameBattleClanRevenge::kInfoWindowTag), nullptr);
    EXPECT_EQ(label(window(CGameBattleClanRevenge::kInfoWindowTag), "expl_txt"), "t29");
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleClanRevenge::kInfoRunPosition);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameBattleClanRevenge::kInfoWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleClanRevenge::kRunPosition);

    ASSERT_TRUE(m_Driver.tapNode(list->getHeader()->getWidgetByName("button_info")));
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("close_button"));
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameBattleClanRevenge::kInfoWindowTag), nullptr);
    EXPECT_FALSE(m_Driver.tap("button_2_off")) << "the current tab is hidden";
    ASSERT_TRUE(m_Driver.tap("button_1_off"));
    // The battle tab's query ends in istu=0, which the revenge list's query does not have.
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=0&istu=0");
    m_Driver.settle();
}

// ---------------------------------------------------------------------------
// The bounty hub

TEST_F(CRevengeProfileTest, BountyHubOpensFromItsRequestAndItsTabsSendWhatTheirTagsName)
{
    // The hub sends the very query the revenge list sends. Which screen comes up depends on the
    // request method called, not on anything in the reply.
    m_Driver.server().setReply(kBattlePath, "toptab=1&mode=0", CLoopbackReply::ok(texts(97)));
    CFrameNavigator::setTownAnimation(false);
    m_Manager->RequestBattleBountyHunting();
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=1&mode=0");
    m_Driver.settle();
    CGameBattleBountyHunting* hub = m_Main->m_GameBattleBountyHunting;
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(m_Main->m_GameBattleClanRevenge, nullptr) << "only the handler differs";
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(hub->m_Texts.size(), 0) << "the texts are read and dropped";
    const float window = CDirector::getInstance()->getWinSize().height;
    const float height = std::max(157.0f, window - 139);
    // In a window higher than 296 the height is the window less 139, so the offset below is -(-139
    // + 158 + 135 - 1) = -153 whatever the window's height. In a smaller window the height stays
    // at 157.
    EXPECT_FLOAT_EQ(hub->getContentSize().height, height);
    EXPECT_FLOAT_EQ(m_Main->m_ContentHost->getContentSize().height, height);
    EXPECT_FLOAT_EQ(m_Main->m_ContentHost->getContentOffset().y, -(height - window + 158 + 135 - 1));
    EXPECT_EQ(hub->getTab(0), nullptr) << "the tabs are not built by the reply";

    const char* const captions[4] = {"Battle", "Bounty", "Revenge", "Raid"};
    // The tabs come into being with this call, so it must precede the getTab calls in the loop.
    hub->setGameContents(4, captions);
    // Tabs 1 and 2 send the same query, so the captions alone tell them apart here.
    const struct {
        int tab;
        const char* query;
    } tabs[] = {{0, "lang=0&uid=1001&toptab=0&mode=0&istu=0"},
                {1, "lang=0&uid=1001&toptab=1&mode=0"},
                {2, "lang=0&uid=1001&toptab=1&mode=0"},
                {3, "lang=0&uid=1001&toptab=2&mode=0"}};
    m_Driver.server().setReply(kBattlePath, CLoopbackReply::error(5, "later"));
    // The success set for this query at the start of the test has to be replaced by name, as the
    // reply for the whole path does not take its place. Errors keep the hub standing through all
    // four tabs.
    m_Driver.server().setReply(kBattlePath, "toptab=1&mode=0", CLoopbackReply::error(5, "later"));
    for (const auto& each : tabs) {
        CNode* menu = hub->getTab(each.tab);
        ASSERT_NE(menu, nullptr) << each.tab;
        // The tab number serves twice, as the index of the menu and as the tag of the item in it.
        // Menus stand 160 apart, so tab 3 is at 480.
        auto* item = menu->getChildByTag<CMenuItem>(each.tab);
        ASSERT_NE(item, nullptr) << each.tab;
        EXPECT_FLOAT_EQ(menu->getPositionX(), 160.0f * each.tab);
        item->activate();
        EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), each.query) << each.tab;
        m_Driver.settle();
        // The error box is closed before the next tab is tried, so each round begins with a clear
        // screen.
        ASSERT_NE(errorBoxOk(), nullptr);
        ASSERT_TRUE(m_Driver.tapNode(errorBoxOk()));
        m_Driver.stepSeconds(0.5);
    }
    EXPECT_EQ(m_Main->m_GameBattleBountyHunting, hub) << "failed replies leave the hub";
}

// ---------------------------------------------------------------------------
// Another player's profile

TEST_F(CRevengeProfileTest, ProfileShowsTheRecordOverTheLockedList)
{
    CGameUserInformation* profile =
        openProfile(profileReply(0, {achievement(0, "12000000", "10000000"), achievement(1, "5", "0", 5, 5)}));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&mode=3&tid=555&pid=0");
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    EXPECT_EQ(m_Main->getRunPosition(), CGameUserInformation::kRunPosition);
    ASSERT_NE(m_Main->m_OverlayHost, nullptr);
    EXPECT_EQ(profile->m_ParentScreen, m_Main->m_GameBattleUser);
    EXPECT_EQ(profile->m_TargetUid, 555);
    EXPECT_EQ(profile->m_StatDefense, 6);

    const float host = m_Main->m_OverlayHost->getViewSize().height;
    // Two achievements need 634 + 2 * 122 = 878, unless the host less 103 is higher. At 878 the
    // info block stands at 878 - 52 - 482 = 344 and the achievements at 222 and 100, so 100
    // remains below the last one.
    const float container = std::max(634.0f + 2 * 122, host - 103);
    EXPECT_FLOAT_EQ(profile->m_ListContainer->getContentSize().height, container);
    const int t = static_cast<int>(container);
    CTouchGroup* info = profile->getInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->getPosition().y, t - 52 - 482);
    ASSERT_NE(profile->getAchievement(1), nullptr);
    EXPECT_FLOAT_EQ(profile->getAchievement(0)->getPosition().y, t - 52 - 482 - 122);
    EXPECT_FLOAT_EQ(profile->getAchievement(1)->getPosition().y, t - 52 - 482 - 244);

    EXPECT_EQ(label(info, "att_percent"), "70.0%");
    EXPECT_EQ(label(info, "def_percent"), "0.0%");
    EXPECT_EQ(label(info, "btt_win_num"), "7W");
    EXPECT_EQ(label(info, "att_lose_num"), "3L");
    EXPECT_EQ(label(info, "huntcpm_txt"), "Hunts 1,234,567");
    EXPECT_EQ(label(info, "id"), "Rival %n") << "a server text is shown as it stands";
    EXPECT_EQ(label(info, "lv_delete"), "Lv.12");
    EXPECT_EQ(label(info, "tro_num"), "12,345");
    EXPECT_EQ(label(info, "clanname_txt"), "Clan Owls");
    EXPECT_EQ(label(info, "grade_txt"), "t2");
    EXPECT_TRUE(visible(info, "star_kk02"));
    EXPECT_FALSE(visible(info, "star_kk03"));

    CTouchGroup* first = profile->getAchievement(0);
    // The value sent was 12,000,000. The figure stops at 9,999,999 while the target is shown in
    // full, and the gauge stops at its full width although 12 of 10 million would be 1.2.
    EXPECT_EQ(label(first, "exp_num_1"), "9,999,999");
    EXPECT_EQ(label(first, "exp_num_2"), "10,000,000");
    EXPECT_EQ(label(first, "require_txt"), "Hunt 10,000,000 times");
    EXPECT_FLOAT_EQ(first->getWidgetByName("gage")->getScaleX(), 1.0f);
    EXPECT_FALSE(visible(first, "complete_g"));
    // Two grades reached light the stars up to 02.
    EXPECT_TRUE(visible(first, "star_achon_02"));
    EXPECT_FALSE(visible(first, "star_achon_03"));
    EXPECT_TRUE(visible(profile->getAchievement(1), "complete_g"));

    // The list underneath is locked while the profile stands.
    CGameBattleUser* list = m_Main->m_GameBattleUser;
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->getRow(0)->isTouchEnabled());
}

TEST_F(CRevengeProfileTest, ProfileBackButtonAndBackKeyReturnToTheList)
{
    ASSERT_NE(openProfile(profileReply(0, {})), nullptr);
    ASSERT_TRUE(m_Driver.tap("button_back"));
    // One frame is stepped so that the overlay is gone before the pointers are checked. The list
    // under it was kept, and its rows take touches again.
    m_Driver.step();
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);
    EXPECT_EQ(m_Main->m_GameUserInformation, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUser::kRunPosition);
    ASSERT_NE(m_Main->m_GameBattleUser, nullptr);
    EXPECT_TRUE(m_Main->m_GameBattleUser->getRow(0)->isTouchEnabled());

    ASSERT_NE(openProfile(profileReply(0, {})), nullptr);
    m_Driver.back();
    m_Driver.step();
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameBattleUser::kRunPosition);
}

TEST_F(CRevengeProfileTest, ProfileAttackAndScoutRules)
{
    // No clan: "-" and no grade.
    CGameUserInformation* profile = openProfile(profileReply(10, {}, false));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->m_ParentScreen, nullptr);
    EXPECT_EQ(label(profile->getInfo(), "clanname_txt"), "Clan -");
    EXPECT_FALSE(visible(profile->getInfo(), "grade_txt"));
    // Parent kind 10 refuses both and sends nothing.
    const size_t battles = m_Driver.queries(kBattlePath).size();
    // Both taps must land on their buttons, so the unchanged number of queries shows a refusal and
    // not a miss.
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    ASSERT_TRUE(m_Driver.tap("button_scout"));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), battles);

    // From the list: no power asks to go to the shop; with power it attacks.
    m_Driver.tap("button_back");
    m_Driver.step();
    ASSERT_NE(openProfile(profileReply(0, {})), nullptr);
    // Scout and attack are both answered with errors, which keeps the profile open for the next
    // step. Each error box is closed before the next button is tapped.
    m_Driver.server().setReply(kBattlePath, "toptab=3", CLoopbackReply::error(9, "no"));
    ASSERT_TRUE(m_Driver.tap("button_scout"));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=3&mode=0&tid=555");
    m_Driver.settle();
    ASSERT_NE(errorBoxOk(), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(errorBoxOk()));
    m_Driver.stepSeconds(0.5);
    m_Driver.server().setReply(kBattlePath, "mode=1", CLoopbackReply::error(9, "no"));
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    EXPECT_EQ(m_Driver.awaitRequest(kBattlePath), "lang=0&uid=1001&toptab=0&mode=1&tid=555&reattack=0&clanrevenge=0");
    m_Driver.settle();
    ASSERT_NE(errorBoxOk(), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(errorBoxOk()));
    m_Driver.stepSeconds(0.5);
    // The number is taken anew here because the scout and the attack above were sent in the
    // meantime.
    const size_t sent = m_Driver.queries(kBattlePath).size();
    m_Main->m_UserInfo->power = 0;
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries(kBattlePath).size(), sent);
    EXPECT_NE(m_Main->getChildByTag(CGameMain::kGotoShopWindowTag), nullptr);
}

TEST_F(CRevengeProfileTest, ItemRowsFillTheShippedItemLayout)
{
    // Nothing in the reply fills item rows yet; the builders must still find
    // their layout and its widgets.
    CGameUserInformation* profile = openProfile(profileReply(0, {}));
    ASSERT_NE(profile, nullptr);
    // The row lands in column 1, so x is 128, and its y is the given 500 less the row's 128. Index
    // 0 becomes tag 30000, picture 7 becomes item07.png, and the last argument, the count of 2,
    // sizes the item arrays.
    profile->setItem(500, 1, 0, 7, "Potion", "heals", 1, 1234567, 0, 0, 2);
    profile->setItemTitle(600);
    CTouchGroup* row = dynamic_cast<CTouchGroup*>(profile->m_ListContainer->getChildByTag(30000));
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->getPosition().x, 128);
    EXPECT_FLOAT_EQ(row->getPosition().y, 500 - 128);
    EXPECT_EQ(label(row, "item_name"), "Potion");
    EXPECT_EQ(label(row, "item_num"), "1,234,567");
    auto* picture = row->getWidgetByName<CImageView>("item_pic");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTextureFile(), "uieditor/ar_item/item07.png");
    ASSERT_EQ(profile->m_ItemName.size(), 2u);
    EXPECT_EQ(profile->m_ItemName[0], "Potion");
    EXPECT_EQ(profile->m_ItemValue64[0], 1234567);
    // An index outside the count is passed over.
    profile->setItem(500, 0, 2, 7, "x", "", 0, 0, 0, 0, 2);
    EXPECT_EQ(profile->m_ListContainer->getChildByTag(30002), nullptr);
}

TEST_F(CRevengeProfileTest, MalformedProfileRepliesNeverCrash)
{
    // The replies cover an empty body, a negative count, a count beyond 32 bits, the extreme
    // integers with format signs in a comment, and a negative id with a value that is no number.
    // Each must still bring up a profile.
    const std::vector<std::string> replies = {
        "",
        "<achievement_count>-5</achievement_count><achievement/>",
        "<achievement_count>99999999999</achievement_count>",
        "<achievement_count>1</achievement_count><stat/><clan idx=\"1\" grade=\"99\" icon=\"2147483647\"/>"
        "<achievement id=\"2147483647\" term_value=\"-9223372036854775808\" term_target=\"-1\" comment=\"%n%s%x\"/>",
        profileReply(0, {achievement(-1, "abc", "")}),
    };
    for (const std::string& reply : replies) {
        CGameUserInformation* profile = openProfile(reply);
        ASSERT_NE(profile, nullptr) << reply;
        EXPECT_FALSE(m_Main->isLoading());
        // The profile is closed after each reply because the next openProfile has to tap a row of
        // the list, which is locked while a profile stands over it.
        m_Driver.tap("button_back");
        m_Driver.step();
    }
    // An error code creates no overlay.
    m_Driver.server().setReply(kUserInfoPath, "mode=3", CLoopbackReply::error(5, "gone"));
    m_Manager->RequestUserInformation(555, 0);
    m_Driver.awaitRequest(kUserInfoPath);
    m_Driver.settle();
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);
    EXPECT_EQ(m_Main->getErrorMessageCode(), 5);
}

} // namespace
