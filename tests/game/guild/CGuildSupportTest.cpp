// The chat's member card and the support-monster popup as the player meets
// them: the card's values, the list reply's refusals, picks and locks, and
// the send.

#include "game/guild/CGuildFixture.h"

#include "guild/CGuildMember.h"

namespace {

using namespace guildtest;

// Writes the announced count apart from the entries, so a test can claim more monsters than it
// lists, such as 100000 with one entry. Each kind is a pair of monster idx and the number owned;
// the grade is 3 throughout, as no test here looks at it.
std::string monsters(int announced, const std::vector<std::pair<int, int>>& kinds, int max, int sent)
{
    std::string payload = "<monster_count>" + std::to_string(announced) + "</monster_count>"
                          "<environment_guild_support_monster_max>" + std::to_string(max) +
                          "</environment_guild_support_monster_max><sent_count>" + std::to_string(sent) +
                          "</sent_count>";
    for (const auto& kind : kinds) {
        payload += element("monster", {{"idx", std::to_string(kind.first)}, {"grade", "3"},
                                       {"count", std::to_string(kind.second)}});
    }
    return payload;
}

class CGuildSupportTest : public CGuildTest {
protected:
    // A chat with one support request (entry 1003, 1 of `wanted`) from
    // member 2004, its support button pressed with the list `list`.
    CGameGuildChat* pressSupport(const std::string& list, int wanted = 5)
    {
        // The tests rely on the count of 1 already given: the picks are added to it until `wanted`
        // is reached.
        CGameGuildChat* chat = openChat(chatReply(
            1, {chatRow(0, 1003, 3, {{"user_idx", "2004"}, {"request_count", "1"},
                                     {"request_count_max", std::to_string(wanted)}})}));
        if (!chat) {
            return nullptr;
        }
        // The reply is in place before the tap, because the tap itself sends the request.
        m_Driver.server().setReply(kGuildPath, "toptab=0&mode=2", CLoopbackReply::ok(list));
        // Opening the chat has logged requests too. Clearing them makes the support request the
        // first in the log, which the check below and the tests' own request counts depend on.
        m_Driver.server().clearRequests();
        if (!tapIn(chat->getRow(0), "button_support")) {
            return nullptr;
        }
        EXPECT_EQ(guildQueries().front(), "lang=0&uid=1001&toptab=0&mode=2&cidx=1003");
        m_Driver.stepSeconds(0.5);
        return chat;
    }

    // True means only that the tap reached the button, not that a pick was counted: a tap on a
    // locked slot also returns true. A test must read the labels or m_SupportChosen to see the
    // effect.
    bool pick(CGameGuildChat* chat, int slot)
    {
        return tapIn(chat->getSupportSlot(slot), "mon_nn");
    }

    // A missing slot or button counts as not locked. A true result therefore proves that the
    // button exists and refuses touches, while a false one proves less.
    static bool locked(CGameGuildChat* chat, int slot)
    {
        CTouchGroup* group = chat->getSupportSlot(slot);
        CWidget* button = group ? group->getWidgetByName("mon_nn") : nullptr;
        return button && !button->isTouchEnabled();
    }
};

TEST_F(CGuildSupportTest, ThePostersCardShowsTheEntrysMember)
{
    CGameGuildChat* chat = openChat(chatReply(
        1, {chatRow(0, 9, 0, {{"user_guild_grade", "2"}, {"user_time", "0"}, {"user_level", "31"},
                              {"user_honor", "2400"}, {"user_guild_support_send", "1234"}})}));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(tapIn(chat->getRow(0), "cha_kk"));
    CTouchGroup* card = window(CGameGuildChat::kUserInfoWindowTag);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildChat::kUserInfoRunPosition);
    EXPECT_FALSE(shown(card, "ranking_num"));
    EXPECT_FALSE(shown(card, "lv_bg03_0_0"));
    EXPECT_EQ(label(card, "name_txt"), "Aster");
    EXPECT_EQ(label(card, "lv_num"), "31");
    EXPECT_EQ(label(card, "trop_num"), "2,400");
    EXPECT_EQ(label(card, "grd_num"), "s36");
    EXPECT_EQ(label(card, "mongive_num"), "1,234");
    // Half a second of frames runs before the back key and again after it, so the window is looked
    // up once its closing has had time to finish.
    m_Driver.stepSeconds(0.5);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameGuildChat::kUserInfoWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildChat::kRunPosition);
}

TEST_F(CGuildSupportTest, TheSupportListRefusesWithoutMonstersOrAtTheLimit)
{
    struct CCase {
        const char* m_Name;
        std::string m_List;
        const char* m_Message;
    };
    // The limit case owns two of kind 3, so only the sent count of 10 against the maximum of 10
    // can refuse it. The last case cuts the payload to nothing: a reply without a count element
    // must be refused like a count of 0.
    const CCase cases[] = {
        {"no monster", monsters(0, {}, 10, 0), "s143"},
        {"limit reached", monsters(1, {{3, 2}}, 10, 10), "s147"},
        {"no count", monsters(0, {}, 10, 0).substr(0, 0), "s143"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ASSERT_NE(pressSupport(c.m_List), nullptr);
        EXPECT_EQ(window(CGameGuildChat::kSupportWindowTag), nullptr);
        EXPECT_EQ(lastMessage(), c.m_Message);
        // A refusal must also end the loading state that the request began, not just show its
        // message.
        EXPECT_FALSE(m_Main->isLoading());
    }
}

TEST_F(CGuildSupportTest, PicksLockTheirSlotsAndTheSendCarriesThem)
{
    // Owned counts of 2, 5 and 1 against a request with 4 places left let the test reach both
    // reasons for a lock: slot 0 runs out of monsters, and later the request is full.
    CGameGuildChat* chat = pressSupport(monsters(3, {{3, 2}, {17, 5}, {42, 1}}, 10, 2));
    ASSERT_NE(chat, nullptr);
    CTouchGroup* popup = window(CGameGuildChat::kSupportWindowTag);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildChat::kSupportRunPosition);
    EXPECT_EQ(label(popup, "supp_num"), "1(2)/5");
    EXPECT_FALSE(chat->getInput()->isTouchEnabled()) << "the chat input waits";

    // Nothing picked: refused, the popup stays.
    ASSERT_TRUE(tapIn(popup, "button_support"));
    EXPECT_EQ(lastMessage(), "s144");
    ASSERT_NE(window(CGameGuildChat::kSupportWindowTag), nullptr);

    ASSERT_TRUE(pick(chat, 0));
    ASSERT_TRUE(pick(chat, 0));
    // Two picks from the two owned leave 0 to give and show 2 chosen.
    EXPECT_EQ(label(chat->getSupportSlot(0), "mjoin_num"), "0");
    EXPECT_EQ(label(chat->getSupportSlot(0), "spp_num"), "2");
    EXPECT_TRUE(locked(chat, 0)) << "all it owns";
    EXPECT_FALSE(locked(chat, 1));
    // Both leading numbers rise with the picks: 1 and 2 become 3 and 4 after two.
    EXPECT_EQ(label(popup, "supp_num"), "3(4)/5");
    ASSERT_TRUE(pick(chat, 1));
    ASSERT_TRUE(pick(chat, 1));
    // 1 given + 2 from slot 0 + 2 from slot 1 makes the 5 wanted. Slot 1 still owns three and slot
    // 2 its one, so these locks come from the request and not from the stock.
    EXPECT_TRUE(locked(chat, 1) && locked(chat, 2)) << "the request has all it wants";
    ASSERT_TRUE(pick(chat, 2));
    EXPECT_EQ(chat->m_Support[2].m_SupportChosen, 0) << "a locked slot takes no pick";

    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=3", CLoopbackReply::ok());
    m_Driver.server().clearRequests();
    ASSERT_TRUE(tapIn(popup, "button_support"));
    m_Driver.stepSeconds(0.5);
    m_Driver.settle();
    // Stops the test here if a request is missing, since the lines below index the first two.
    ASSERT_GE(guildQueries().size(), 2u);
    // The query always has five kind fields and five count fields. The picked slots fill them from
    // the front, 2 of kind 3 and 2 of kind 17; the unpicked kind 42 is left out and the rest are
    // 0.
    EXPECT_EQ(guildQueries()[0], "lang=0&uid=1001&toptab=0&mode=3&tid=2004&cidx=1003&smm0=3&smm1=17&smm2=0"
                                 "&smm3=0&smm4=0&smc0=2&smc1=2&smc2=0&smc3=0&smc4=0");
    EXPECT_EQ(guildQueries()[1], kChatQuery) << "the refresh after the send";
    EXPECT_EQ(lastMessage(), "s145");
    EXPECT_EQ(window(CGameGuildChat::kSupportWindowTag), nullptr);
    // The chat is read from m_Main again instead of through `chat`, because the refresh has just
    // answered with a new chat list.
    ASSERT_NE(m_Main->m_GameGuildChat, nullptr);
    EXPECT_TRUE(m_Main->m_GameGuildChat->getInput()->isTouchEnabled());
}

TEST_F(CGuildSupportTest, NoSendCarriesMoreThanFiveKindsNorTheListMoreThanTheKinds)
{
    std::vector<std::pair<int, int>> six;
    for (int kind = 1; kind <= 6; ++kind) {
        six.push_back({kind, 3});
    }
    // Three owned of each kind, 40 wanted and a limit of 50 keep every other lock out of reach:
    // after five picks the request stands at 6 of 40. Only the bound of five kinds can lock slot
    // 5.
    CGameGuildChat* chat = pressSupport(monsters(6, six, 50, 0), 40);
    ASSERT_NE(chat, nullptr);
    for (int slot = 0; slot < 5; ++slot) {
        ASSERT_TRUE(pick(chat, slot));
    }
    EXPECT_TRUE(locked(chat, 5)) << "a sixth kind cannot be picked";
    EXPECT_FALSE(locked(chat, 0)) << "the picked kinds still can";
    int32_t kinds[5];
    int32_t counts[5];
    // The arrays have exactly five places, so the call must not write a sixth pair.
    EXPECT_EQ(chat->getSupportPairs(kinds, counts), 5);
    m_Driver.stepSeconds(0.5);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    EXPECT_EQ(window(CGameGuildChat::kSupportWindowTag), nullptr);
    // The one request is the list itself, logged after pressSupport cleared the log.
    EXPECT_TRUE(m_Driver.queries(kGuildPath).size() == 1u) << "closing sends nothing";

    // A count past the kinds: at most 264 slots, and never more than listed.
    std::vector<std::pair<int, int>> many;
    // The idx wraps after 264, so entry 264 has idx 1 again and 300 entries are listed.
    for (int i = 0; i < 300; ++i) {
        many.push_back({1 + i % 264, 1});
    }
    chat = pressSupport(monsters(100000, many, 50, 0), 40);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_SupportMonsterCount, 264);
    EXPECT_NE(chat->getSupportSlot(263), nullptr);
    // The popup is closed before pressSupport opens the next chat.
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
    // With one entry listed the same announced count gives one slot, so the bound is the smaller
    // of 264 and the entries present.
    chat = pressSupport(monsters(100000, {{3, 1}}, 50, 0), 40);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->m_SupportMonsterCount, 1);
    m_Driver.back();
    m_Driver.stepSeconds(0.5);
}

} // namespace
