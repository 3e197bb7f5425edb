// One clan's page over its list, its member card and the join request, and
// the clan ranking with its countdown and reward table.

#include "game/guild/CGuildFixture.h"

#include "guild/CGameGuildRanking.h"
#include "guild/CGameGuildSearchDetail.h"
#include "platform/scene/CScrollView.h"

namespace {

using namespace guildtest;

// The default time of 90000 seconds is one day and one hour. Tests that read the days pass their
// own value, such as 172800 for two days.
std::string member(int id, int uidx, const std::string& name, int grade, int time = 90000)
{
    return element("user", {{"id", std::to_string(id)},
                            {"uidx", std::to_string(uidx)},
                            {"guild_grade", std::to_string(grade)},
                            {"guild_support_send", "1234"},
                            {"guild_support_recv", "5"},
                            {"time", std::to_string(time)},
                            {"user_name", name},
                            {"user_level", "21"},
                            {"user_honor", "2500"},
                            {"delegate_midx", "42"}});
}

std::string pageReply(int count, const std::vector<std::string>& users, int from = 1)
{
    // The count is passed apart from the users, so a test can announce more members than it sends.
    // `from` is the list the server names, and texts 47 and 48 are formats that the member card
    // fills in.
    std::string payload = "<from idx=\"" + std::to_string(from) + "\"/><user_count>" + std::to_string(count) +
                          "</user_count>" +
                          texts({{12, "Open"}, {13, "Approval"}, {14, "Closed"}, {47, "Place %d"}, {48, "%s days"},
                                 {36, "Officer"}, {35, "Master"}});
    for (const std::string& user : users) {
        payload += user;
    }
    return payload;
}

// openPage and openRanking each prepare a reply, clear the requests and tap their way in. The
// page's pointer comes from m_Main and is no longer valid once the page has been closed.
class CGuildPageTest : public CGuildTest {
protected:
    // The join list, then its second row's page.
    CGameGuildSearchDetail* openPage(const std::string& payload)
    {
        // The second clan is written out in full because the page's header is filled from the
        // list's row. pageReply holds members and texts but no clan name, honor or points, so
        // "Ember" and "22/50" can come just from here.
        tapClan(0, guildReply(2, {guildRow(0, 7, "Owls"), element("guild", {{"id", "1"},
                                                                             {"idx", "12"},
                                                                             {"request_point", "1500"},
                                                                             {"recruit_type", "1"},
                                                                             {"honor", "30550"},
                                                                             {"icon", "10"},
                                                                             {"name", "Ember"},
                                                                             {"comment", "Fire only"},
                                                                             {"user_count", "22"}})}));
        CGameGuildJoin* join = m_Main->m_GameGuildJoin;
        if (!join) {
            return nullptr;
        }
        m_Driver.server().setReply(kGuildPath, "toptab=3&mode=1", CLoopbackReply::ok(payload));
        m_Driver.server().clearRequests();
        // Row 1 is clan 12, so a query that sent the slot or the first row's clan would show up at
        // once.
        if (!tapIn(join->getRow(1), "button_emp")) {
            return nullptr;
        }
        return m_Main->m_GameGuildSearchDetail;
    }

    CGameGuildRanking* openRanking(const std::string& payload)
    {
        tapClan(7, chatReply(0, {}));
        CGameGuildChat* chat = m_Main->m_GameGuildChat;
        auto* bar = chat ? dynamic_cast<CTouchGroup*>(chat->getChildByTag(CGuildTabBar::kTag)) : nullptr;
        m_Driver.server().setReply(kGuildPath, "toptab=2&mode=0", CLoopbackReply::ok(payload));
        m_Driver.server().clearRequests();
        if (!tapIn(bar, "button_3_off")) {
            return nullptr;
        }
        return m_Main->m_GameGuildRanking;
    }
};

TEST_F(CGuildPageTest, ThePageShowsTheClanOfTheListItCameFromAndItsMembers)
{
    // The server names another list: the page reads the one it was asked from.
    CGameGuildSearchDetail* page =
        openPage(pageReply(2, {member(0, 3001, "Ash", 3), member(1, 3002, "Bay", 2, 172800)}, 2));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=3&mode=1&search_gidx=12&from_idx=1"});
    ASSERT_NE(m_Main->m_OverlayHost, nullptr);
    bool inOverlay = false;
    // The walk starts at the page and goes up through its parents until there are none. Meeting
    // the overlay host on the way proves that the page hangs over the list and not inside it.
    for (CNode* node = page; node; node = node->getParent()) {
        inOverlay = inOverlay || node == m_Main->m_OverlayHost;
    }
    EXPECT_TRUE(inOverlay);
    // The reply says 2 while the request said 1. Keeping the 1 matters, because it decides which
    // list the header is read from and which tab is marked.
    EXPECT_EQ(page->m_From, 1);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildSearchDetail::kRunPosition);
    EXPECT_FALSE(m_Main->isLoading());
    auto* bar = dynamic_cast<CTouchGroup*>(page->getChildByTag(CGuildTabBar::kTag));
    EXPECT_TRUE(shown(bar, "button_1_on")) << "the join list's tab";
    CTouchGroup* panel = page->getPanel();
    EXPECT_EQ(label(panel, "clanname_txt"), "Ember");
    EXPECT_EQ(label(panel, "member_num"), "22/50");
    EXPECT_EQ(label(panel, "type_num"), "Approval");
    EXPECT_EQ(label(panel, "jointes_num"), "1,500");
    EXPECT_EQ(label(panel, "trop_txt"), "s28");
    ASSERT_NE(page->getRow(1), nullptr);
    EXPECT_EQ(label(page->getRow(0), "grade_txt"), "Master");
    EXPECT_EQ(label(page->getRow(1), "grade_txt"), "Officer");
    EXPECT_EQ(label(page->getRow(1), "name_txt"), "Bay Lv.21");
    EXPECT_EQ(label(page->getRow(1), "give_num"), "1,234");
    const float host = m_Main->getContentHostHeight();
    // Two rows of 86 plus 404 make 576, and 622 with the 46 added. The host's height less 103
    // takes over when it is more than 576, that is, above a host of 679.
    EXPECT_FLOAT_EQ(page->m_ListContainer->getContentSize().height, std::max(86.0f * 2 + 404, host - 103) + 46);
    // The list under the page takes no touch.
    EXPECT_FALSE(m_Main->m_GameGuildJoin->getRow(0)->isTouchEnabled());

    // A member's card, closed by the back key.
    ASSERT_TRUE(tapIn(page->getRow(1), "button_emp"));
    CTouchGroup* card = window(257);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildSearchDetail::kUserInfoRunPosition);
    // Slot 1 becomes place 2, and 172800 seconds divided by 86400 give the 2 days of the next
    // check.
    EXPECT_EQ(label(card, "ranking_num"), "Place 2");
    EXPECT_EQ(label(card, "joinday_num"), "2 days");
    EXPECT_EQ(label(card, "grd_num"), "Officer") << "screen text 38 - 2";
    m_Driver.stepSeconds(0.5);
    // With the card open the back key closes the card alone. The page stays, and the join list
    // must not get its touches back yet.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildSearchDetail::kRunPosition);
    EXPECT_FALSE(m_Main->m_GameGuildJoin->getRow(0)->isTouchEnabled()) << "still under the page";

    // Back: the page goes with its host and the list takes touches again.
    m_Driver.back();
    m_Driver.settle();
    // Both pointers in m_Main are cleared together. `page` points to a removed object from here
    // on, so the remaining checks go through m_Main.
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);
    EXPECT_EQ(m_Main->m_GameGuildSearchDetail, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildJoin::kRunPosition);
    EXPECT_TRUE(m_Main->m_GameGuildJoin->getRow(0)->isTouchEnabled());
}

TEST_F(CGuildPageTest, TheBackButtonTakesThePageAwayFromInsideItsOwnHandler)
{
    CGameGuildSearchDetail* page = openPage(pageReply(1, {member(0, 3001, "Ash", 3)}));
    ASSERT_NE(page, nullptr);
    // The button's overlay host goes while the button's handler runs.
    ASSERT_TRUE(tapIn(page->getPanel(), "button_back"));
    EXPECT_EQ(m_Main->m_OverlayHost, nullptr);
    EXPECT_EQ(m_Main->m_GameGuildSearchDetail, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildJoin::kRunPosition);
    EXPECT_TRUE(m_Main->m_GameGuildJoin->getRow(1)->isTouchEnabled());
    // The list under it works again.
    m_Driver.server().clearRequests();
    // The same row is opened again. The same query as before shows that the list kept its data and
    // that no leftover of the closed page takes the tap.
    ASSERT_TRUE(tapIn(m_Main->m_GameGuildJoin->getRow(1), "button_emp"));
    EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=3&mode=1&search_gidx=12&from_idx=1"});
}

TEST_F(CGuildPageTest, HostileMembersAndRecruitTypesNameNothingOutsideTheirTables)
{
    CGameGuildSearchDetail* page =
        openPage(pageReply(900000, {member(4, 1, "x", 9), member(0, 2, "y", 0), member(0, 3, "z", 3)}));
    ASSERT_NE(page, nullptr);
    // Three users arrive, so the announced 900000 becomes 3 slots. Id 4 lies outside them, and of
    // the two users with id 0 the first one, "y", keeps the slot. Slot 1 stays empty and reads as
    // null.
    EXPECT_EQ(page->m_MemberCount, 3);
    EXPECT_EQ(page->getMember(0)->user_name, "y");
    EXPECT_EQ(page->getMember(1), nullptr);
    EXPECT_FALSE(shown(page->getRow(0), "grade_txt"));
    // A grade's text is number 38 less the grade. Grades 4 and 0 would reach texts 34 and 38,
    // which are not grade names, so they must give an empty string. Grade 1 gives 37.
    EXPECT_EQ(CGuildMember::getGradeText(page, 4), std::string());
    EXPECT_EQ(CGuildMember::getGradeText(page, 0), std::string());
    EXPECT_EQ(CGuildMember::getGradeText(page, 1), std::string("s37"));
}

TEST_F(CGuildPageTest, TheJoinRequestAndEachOfItsAnswers)
{
    // m_GuildIdx serves twice: it is what the gateway reports after the request and what the
    // player's record must hold at the end. An empty m_Message means that no message is looked
    // for.
    struct CCase {
        const char* m_Name;
        CLoopbackReply m_Reply;
        int m_GuildIdx;
        std::string m_Message;
        bool m_isGateway;
        bool m_isErrorBox;
    };
    // Recruit type 0 lets the player in at once and type 1 merely files the request, so the clan
    // index stays 0. An ordinary error shows its text and nothing more, while 0x8000 or a reply
    // without a result code opens the error box.
    const CCase cases[] = {
        {"joined", CLoopbackReply::ok("<from idx=\"0\"/><guild_information recruit_type=\"0\" gidx=\"12\"/>"), 12,
         "s40", true, false},
        {"asked", CLoopbackReply::ok("<guild_information recruit_type=\"1\" gidx=\"12\"/>"), 0, "s41", true, false},
        {"refused", CLoopbackReply::error(0x1234, "Clan is full"), 0, "Clan is full", false, false},
        {"session gone", CLoopbackReply::error(0x8000, "Log in again"), 0, "", false, true},
        {"no result code", CLoopbackReply::xml("<result/>"), 0, "", false, true},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildSearchDetail* page = openPage(pageReply(0, {}));
        ASSERT_NE(page, nullptr);
        // The first case leaves the player in clan 12. Starting each case from 0 makes sure that
        // the value read at the end comes from this request.
        m_Main->m_UserInfo->guild_idx = 0;
        ASSERT_TRUE(tapIn(page->getPanel(), "button_join"));
        CTouchGroup* confirm = window(513);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), CGameGuildSearchDetail::kJoinRunPosition);
        EXPECT_EQ(label(confirm, "monbuy_txt"), "s118");
        m_Driver.stepSeconds(0.5);
        m_Driver.server().setReply(kGuildPath, "toptab=3&mode=2", c.m_Reply);
        // The gateway after a join knows the clan the server put the player in.
        m_Driver.server().setReply(kGuildPath, "toptab=10",
                                   CLoopbackReply::ok("<result guild_idx=\"" + std::to_string(c.m_GuildIdx) + "\"/>"));
        // A gateway that reports a clan leads on to the chat, so the joined case needs this reply
        // as well.
        m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::ok(chatReply(0, {})));
        m_Driver.server().clearRequests();
        ASSERT_TRUE(tapIn(confirm, "button_cfm"));
        m_Driver.stepSeconds(0.5);
        m_Driver.settle();
        ASSERT_FALSE(guildQueries().empty());
        EXPECT_EQ(guildQueries()[0], "lang=0&uid=1001&toptab=3&mode=2&search_gidx=12&from_idx=1");
        EXPECT_EQ(m_Main->m_UserInfo->guild_idx, c.m_GuildIdx);
        if (!c.m_Message.empty()) {
            // The text is searched for among the messages m_Main holds and not just in the last
            // one, since the pages opened after a join may add their own.
            bool found = false;
            for (int i = 0; i < m_Main->getOneTimeMessageCount(); ++i) {
                found = found || c.m_Message == m_Main->getOneTimeMessage(i);
            }
            EXPECT_TRUE(found);
        }
        // The size is checked first, so that the second query is not read when there is just one.
        // Both accepted requests ask the gateway again, even the one that leaves the player
        // without a clan.
        EXPECT_EQ(guildQueries().size() > 1 && guildQueries()[1] == kGatewayQuery, c.m_isGateway);
        EXPECT_EQ(m_Main->isErrorMessageOpen(), c.m_isErrorBox);
        if (std::string(c.m_Name) == "refused") {
            // After a refusal the same page object must still be there, and the list beneath it
            // still without touches.
            EXPECT_EQ(m_Main->m_GameGuildSearchDetail, page) << "the page stays";
            EXPECT_FALSE(m_Main->m_GameGuildJoin->getRow(0)->isTouchEnabled());
        }
        // A box left open by one case would lie over the pages of the next, so it is closed before
        // the loop goes on.
        m_Main->closeErrorMessage();
    }
}

TEST_F(CGuildPageTest, TheRankingShowsPlacesChangesCountdownAndRewards)
{
    // The reward entries come out of order, with id 1 before id 0, and id 7 lies past the
    // announced count of two. The ranking must sort them by id and drop the last.
    const std::string payload =
        "<guild_count>3</guild_count><user_guild_rank>2</user_guild_rank><remaining_time>3600</remaining_time>"
        "<info_count>2</info_count>" +
        texts() +
        element("info", {{"id", "1"}, {"rank_start", "4"}, {"rank_end", "10"}, {"reward_guild", "500"},
                         {"reward_user_first", "50"}, {"reward_user_second", "40"}, {"reward_user_third", "30"}}) +
        element("info", {{"id", "0"}, {"rank_start", "3"}, {"rank_end", "3"}, {"reward_guild", "12000"},
                         {"reward_user_first", "100"}, {"reward_user_second", "90"}, {"reward_user_third", "80"}}) +
        element("info", {{"id", "7"}, {"rank_start", "1"}, {"rank_end", "1"}}) +
        guildRow(0, 19, "Tide").insert(0, "") + guildRow(1, 7, "Owls") + guildRow(2, 12, "Ember");
    // befor_rank: added per row below.
    std::string withChanges = payload;
    // The old place is inserted right after the row's name attribute. The name must occur in the
    // payload: find would otherwise return npos, and replace would throw std::out_of_range.
    const auto mark = [&withChanges](const std::string& name, int before) {
        const std::string key = "name=\"" + name + "\"";
        withChanges.replace(withChanges.find(key), key.size(), key + " befor_rank=\"" + std::to_string(before) + "\"");
    };
    // A row's place is its id plus one, compared with the old one. Owls went from 5 to 2, which is
    // 3 up; Ember from 1 to 3, which is 2 down. Tide's old place of 0 gets the ic_upup mark and
    // not a difference.
    mark("Tide", 0);
    mark("Owls", 5);
    mark("Ember", 1);
    CGameGuildRanking* ranking = openRanking(withChanges);
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=2&mode=0"});
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildRanking::kRunPosition);
    CTouchGroup* header = ranking->getHeader();
    EXPECT_EQ(label(header, "time_num"), "1h 0m");
    // This is the guild reward of the entry with id 0, although it comes second in the reply and
    // covers place 3.
    EXPECT_EQ(label(header, "rank1_num"), "12,000");
    EXPECT_EQ(label(header, "myrankid_num"), "2");
    EXPECT_TRUE(shown(ranking->getRow(0), "ic_upup"));
    EXPECT_TRUE(shown(ranking->getRow(1), "ic_up"));
    EXPECT_EQ(label(ranking->getRow(1), "up_num"), "3");
    EXPECT_TRUE(shown(ranking->getRow(2), "ic_dw"));
    EXPECT_EQ(label(ranking->getRow(2), "dw_num"), "2");
    EXPECT_EQ(label(ranking->getRow(2), "lank_num"), "3");
    // The player's own clan (7) on the highlighted row.
    EXPECT_NE(ranking->getRow(1)->getWidgetByName("button_emp"), nullptr);
    // Slightly more than one second passes, enough for one step of the countdown. 3600 becomes
    // 3599, which is 59 * 60 + 59, and below an hour the label changes to minutes and seconds.
    m_Driver.stepSeconds(1.05);
    EXPECT_EQ(label(header, "time_num"), "59m 59s");

    // The reward table.
    ASSERT_TRUE(tapIn(header, "button_ind"));
    CTouchGroup* rewards = window(257);
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildRanking::kRewardRunPosition);
    CWidget* box = rewards->getWidgetByName("scroll_box");
    auto* scroll = box ? dynamic_cast<CScrollView*>(box->getChildByTag(CGameGuildRanking::kScrollTag)) : nullptr;
    ASSERT_NE(scroll, nullptr);
    // Two lines of 96 plus 120 make 312. The dropped third entry adds no height.
    EXPECT_FLOAT_EQ(scroll->getContainer()->getContentSize().height, 96 * 2 + 120);
    std::vector<std::string> ranges;
    // The container may hold other groups too, so a line counts as a reward line if it has a
    // jw1_num widget. The children's order is the order of the table: a range with equal ends
    // shows one number, the other both.
    for (CNode* child : scroll->getContainer()->getChildren()) {
        if (auto* line = dynamic_cast<CTouchGroup*>(child)) {
            if (line->getWidgetByName("jw1_num")) {
                ranges.push_back(label(line, "rank1_num"));
            }
        }
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"3", "4 ~ 10"}));
    m_Driver.stepSeconds(0.5);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(257), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildRanking::kRunPosition);

    // A row's page comes from the ranking: tab 3 marked.
    m_Driver.server().setReply(kGuildPath, "toptab=3&mode=1", CLoopbackReply::ok(pageReply(0, {})));
    m_Driver.server().clearRequests();
    ASSERT_TRUE(tapIn(ranking->getRow(2), "button_emp"));
    EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=3&mode=1&search_gidx=12&from_idx=2"});
    CGameGuildSearchDetail* page = m_Main->m_GameGuildSearchDetail;
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(shown(dynamic_cast<CTouchGroup*>(page->getChildByTag(CGuildTabBar::kTag)), "button_3_on"));
    // The page reply names no clan, so "Ember" shows that the header was read from the ranking's
    // row and not from another list.
    EXPECT_EQ(label(page->getPanel(), "clanname_txt"), "Ember");
}

TEST_F(CGuildPageTest, ARankingWithoutItsHeaderValuesShowsDashes)
{
    // The reply has no rank, remaining time or reward entries. Each of these labels must then show
    // a dash and not a 0, which would read as a real value.
    CGameGuildRanking* ranking = openRanking("<guild_count>0</guild_count>" + texts());
    ASSERT_NE(ranking, nullptr);
    CTouchGroup* header = ranking->getHeader();
    EXPECT_EQ(label(header, "time_num"), "-");
    EXPECT_EQ(label(header, "rank1_num"), "-");
    EXPECT_EQ(label(header, "myrankid_num"), "-");
    // Two seconds would be enough for the countdown to step. The dash must stay, so a missing time
    // may not start it.
    m_Driver.stepSeconds(2);
    EXPECT_EQ(label(header, "time_num"), "-");
    EXPECT_EQ(ranking->m_GuildCount, 0);
}

} // namespace
