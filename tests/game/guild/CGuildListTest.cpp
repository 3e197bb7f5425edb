// The clan join list and clan search as the player meets them: rows, empty
// lists, the keyword's checks, row presses, and the clan tutorial track that
// ends on the join list.

#include "game/guild/CGuildFixture.h"

#include "platform/ui/CImageView.h"

namespace {

using namespace guildtest;

// The two helpers drive the game by taps and hand back the page object that m_Main holds
// afterwards. The pointer belongs to m_Main, so a test checks it for null and takes a new one each
// time it opens the page again.
class CGuildListTest : public CGuildTest {
protected:
    CGameGuildJoin* openJoin(const std::string& payload)
    {
        // With 0 as its clan number tapClan leads to the join list, while the 7 used in openSearch
        // leads to the chat.
        tapClan(0, payload);
        return m_Main->m_GameGuildJoin;
    }

    CGameGuildSearch* openSearch(const std::string& payload)
    {
        // Tab 4 of the chat's tab bar.
        tapClan(7, chatReply(0, {}));
        // The search has no direct entry here: it is reached through the chat, whose tab bar is
        // found by tag. Without a chat the bar stays null and getChildByTag is not called.
        CGameGuildChat* chat = m_Main->m_GameGuildChat;
        auto* bar = chat ? dynamic_cast<CTouchGroup*>(chat->getChildByTag(CGuildTabBar::kTag)) : nullptr;
        // The reply must be in place before the tab is tapped, and the earlier requests cleared,
        // so that the first recorded query is the search's own. It opens with an empty keyword and
        // clan index 0.
        m_Driver.server().setReply(kGuildPath, "toptab=3&mode=0", CLoopbackReply::ok(payload));
        m_Driver.server().clearRequests();
        if (!tapIn(bar, "button_4_off")) {
            return nullptr;
        }
        EXPECT_EQ(guildQueries().front(), "lang=0&uid=1001&toptab=3&mode=0&search_keyword=&search_gidx=0");
        return m_Main->m_GameGuildSearch;
    }
};

TEST_F(CGuildListTest, TheJoinListShowsItsClansAndARowOpensThatClansPage)
{
    CGameGuildJoin* join = openJoin(guildReply(2, {guildRow(0, 7, "Owls", 0, 38), guildRow(1, 12, "Ember", 53)}));
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(guildQueries(), (std::vector<std::string>{kGatewayQuery, kJoinQuery}));
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildJoin::kRunPosition);
    EXPECT_FALSE(m_Main->isLoading());
    const float host = m_Main->getContentHostHeight();
    // The container fits two rows of 63 plus 170, or the host's height less 103 if that is more,
    // and then adds 46. The rows decide up to a host of 399: 126 + 170 = 296, and 342 with the 46.
    const float height = std::max(63.0f * 2 + 170, host - 103) + 46;
    EXPECT_FLOAT_EQ(join->m_ListContainer->getContentSize().height, height);
    EXPECT_EQ(label(join->getPanel(), "expl_txt"), "s18");
    ASSERT_NE(join->getRow(1), nullptr);
    // Positions count upward from the bottom, so a later row has a smaller y. At a height of 342
    // row 1 lies at 217 - 126 = 91, one 63 being for row 0 and one for itself.
    EXPECT_FLOAT_EQ(join->getRow(1)->getPosition().y, std::floor(height - 125) - 63 - 63);
    EXPECT_EQ(label(join->getRow(0), "clanname_txt"), "Owls");
    EXPECT_EQ(label(join->getRow(0), "mem_num"), "38/50");
    EXPECT_EQ(label(join->getRow(0), "trp_num"), "41,200");
    auto* mark = join->getRow(1)->getWidgetByName<CImageView>("clan_mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getTextureFile(), "uieditor/ar_clma/coat_of_arms54.png") << "mark 53 is drawn as 54";

    m_Driver.server().setReply(kGuildPath, "toptab=3&mode=1", CLoopbackReply::ok());
    m_Driver.server().clearRequests();
    ASSERT_TRUE(tapIn(join->getRow(1), "button_emp"));
    // The query carries the clan's own index, 12, and not the row's slot. from_idx tells the page
    // which list it was opened from, 1 being the join list.
    EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=3&mode=1&search_gidx=12&from_idx=1"});
    // The selection keeps the slot in the list, so it stays 1 although the clan is number 12.
    EXPECT_EQ(join->m_SelectedIndex, 1);
}

TEST_F(CGuildListTest, EmptyAndHostileListsShowTheEmptyLabelAndNoRowsOutsideTheSlots)
{
    struct CCase {
        const char* m_Name;
        std::string m_Reply;
        int m_Slots;
        std::vector<int> m_Rows;
    };
    // The announced count is held to what the reply really brings: a billion with one row gives
    // one slot, and -2 gives none. In the last case four rows come for two slots; ids 2 and -1
    // fall outside, both others claim slot 1, and slot 0 stays without a row.
    const CCase cases[] = {
        {"none", guildReply(0, {}), 0, {}},
        {"negative", guildReply(-2, {guildRow(0, 1, "a")}), 0, {}},
        {"count past the rows", guildReply(1000000000, {guildRow(0, 1, "a")}), 1, {0}},
        {"bad ids", guildReply(2, {guildRow(2, 1, "a"), guildRow(1, 2, "b"), guildRow(1, 3, "c"), guildRow(-1, 4, "d")}),
         2, {1}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildJoin* join = openJoin(c.m_Reply);
        ASSERT_NE(join, nullptr);
        EXPECT_EQ(join->m_GuildCount, c.m_Slots);
        std::vector<int> rows;
        for (int id = 0; id < c.m_Slots; ++id) {
            if (join->getRow(id)) {
                rows.push_back(id);
            }
        }
        EXPECT_EQ(rows, c.m_Rows);
        bool emptyLabel = false;
        for (CNode* child : join->m_ListContainer->getChildren()) {
            if (auto* text = dynamic_cast<CTextLabel*>(child)) {
                emptyLabel = emptyLabel || text->getStringValue() == "s20";
            }
        }
        // The empty label depends on the slot count and not on the rows drawn: the last case lacks
        // row 0 but has two slots, so no label appears.
        EXPECT_EQ(emptyLabel, c.m_Slots == 0);
    }
}

TEST_F(CGuildListTest, TheSearchKeywordIsCleanedCheckedAndSent)
{
    struct CCase {
        std::string m_Typed;
        std::string m_Sent;
        const char* m_Message;
    };
    // The limit is ten characters as typed, before cleaning: two spaces and nine letters make
    // eleven and are refused. The escape does not count, so "Night Owls" passes with ten though
    // twelve are sent. Spaces alone count as no keyword.
    const CCase cases[] = {
        {"<Owl's>", "Owls", nullptr},
        {"abcdefghij", "abcdefghij", nullptr},
        {"Night Owls", "Night%20Owls", nullptr},
        {"abcdefghijk", "", "s26"},
        {"  abcdefghi", "", "s26"},
        {"   ", "", "s25"},
        {"", "", "s25"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Typed);
        CGameGuildSearch* search = openSearch(guildReply(0, {}));
        ASSERT_NE(search, nullptr);
        ASSERT_NE(search->getInput(), nullptr);
        search->getInput()->setString(c.m_Typed.c_str());
        m_Driver.server().setReply(kGuildPath, "toptab=3&mode=0", CLoopbackReply::error(0x6002, "x"));
        m_Driver.server().clearRequests();
        ASSERT_TRUE(tapIn(search->getPanel(), "button_sch"));
        // A case with a message expects the check to stop the search before any request; a null
        // message means the keyword passes and the exact query is compared.
        if (c.m_Message) {
            EXPECT_EQ(m_Driver.server().getRequestCount(), 0u);
            EXPECT_EQ(lastMessage(), c.m_Message);
        } else {
            EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=3&mode=0&search_keyword=" +
                                                               c.m_Sent + "&search_gidx=0"});
        }
        m_Main->closeErrorMessage();
    }
}

TEST_F(CGuildListTest, TheSearchRefillsTheKeywordAndPicksItsEmptyLabel)
{
    struct CCase {
        std::string m_Extra;
        const char* m_Field;
        const char* m_Label;
    };
    // The list is empty in each case, so the label depends on the keyword alone. An empty tag and
    // a missing tag give the same result.
    const CCase cases[] = {
        {"<search_keyword>Owls</search_keyword>", "Owls", "s24"},
        {"<search_keyword></search_keyword>", "", "s27"},
        {"", "", "s27"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Extra);
        CGameGuildSearch* search = openSearch(guildReply(0, {}, c.m_Extra));
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(m_Main->getRunPosition(), CGameGuildSearch::kRunPosition);
        EXPECT_STREQ(search->getInput()->getString(), c.m_Field);
        EXPECT_EQ(label(search->getPanel(), "sch_txt"), "s21");
        bool found = false;
        for (CNode* child : search->m_ListContainer->getChildren()) {
            if (auto* text = dynamic_cast<CTextLabel*>(child)) {
                found = found || text->getStringValue() == c.m_Label;
            }
        }
        EXPECT_TRUE(found);
    }
    // A row of the search results tells the page it came from the search.
    CGameGuildSearch* search = openSearch(guildReply(1, {guildRow(0, 19, "Tide")}));
    ASSERT_NE(search, nullptr);
    m_Driver.server().setReply(kGuildPath, "toptab=3&mode=1", CLoopbackReply::ok());
    m_Driver.server().clearRequests();
    ASSERT_TRUE(tapIn(search->getRow(0), "button_emp"));
    EXPECT_EQ(guildQueries(), std::vector<std::string>{"lang=0&uid=1001&toptab=3&mode=1&search_gidx=19&from_idx=0"});
}

} // namespace
