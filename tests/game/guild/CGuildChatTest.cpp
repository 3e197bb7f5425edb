// The clan gateway and the chat board as the player meets them: the exact
// queries, the rows of every kind, the row buttons and their refusals, the
// tab bar, the chat input, and the poll with its holds.

#include "game/guild/CGuildFixture.h"

#include "main/CRunPosition.h"
#include "platform/input/CEditBox.h"
#include "platform/scene/CDirector.h"

namespace {

using namespace guildtest;

class CGuildChatTest : public CGuildTest {};

// ---------------------------------------------------------------------------
// Gateway

TEST_F(CGuildChatTest, TheGatewaySendsMembersToTheChatAndOthersToTheJoinListUnderOneLoadingLayer)
{
    struct CCase {
        const char* m_Name;
        std::string m_Gateway;
        // Compared by address with kChatQuery below, so it must be one of the two constants and
        // not another string with the same text.
        const char* m_Next;
        int m_GuildIdx;
    };
    // Only a positive clan number leads to the chat. Zero, a reply without the result element and
    // a negative number all lead to the join list, and the negative number is stored as it came.
    const CCase cases[] = {
        {"member", "<result guild_idx=\"7\"/>", kChatQuery, 7},
        {"no clan", "<result guild_idx=\"0\"/>", kJoinQuery, 0},
        {"no result element", "", kJoinQuery, 0},
        {"negative clan", "<result guild_idx=\"-3\"/>", kJoinQuery, -3},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // 99 is no case's expected value, so the wait below cannot end before the gateway's reply
        // has been handled.
        m_Main->m_UserInfo->guild_idx = 99;
        m_Driver.server().setReply(kGuildPath, "toptab=10", CLoopbackReply::ok(c.m_Gateway));
        // The list takes a moment, so the loading layer can be seen between
        // the two replies.
        CLoopbackReply list = CLoopbackReply::ok(c.m_Next == kChatQuery ? chatReply(0, {}) : guildReply(0, {}));
        // The delay keeps the list's reply outstanding while the checks after the gateway's reply
        // run.
        list.m_DelayMs = 500;
        // The filter picks the list's reply by its query, so it does not replace the gateway's
        // reply on the same path.
        m_Driver.server().setReply(kGuildPath, c.m_Next == kChatQuery ? "toptab=0&mode=0" : "toptab=4", list);
        // Drops the requests of the previous case, so that the comparison of the full list below
        // sees this case alone.
        m_Driver.server().clearRequests();
        m_Manager->RequestGuildGateway();
        const int expected = c.m_GuildIdx;
        // Stops as soon as the gateway's number has been stored, which is between the two replies.
        // Settling here instead would run past the moment the loading check is about.
        ASSERT_TRUE(m_Driver.stepUntil([this, expected] { return m_Main->m_UserInfo->guild_idx == expected; }));
        EXPECT_TRUE(m_Main->isLoading()) << "kept on until the list's reply";
        m_Driver.settle();
        EXPECT_EQ(guildQueries(), (std::vector<std::string>{kGatewayQuery, c.m_Next}));
        EXPECT_FALSE(m_Main->isLoading());
        if (c.m_Next == kChatQuery) {
            EXPECT_NE(m_Main->m_GameGuildChat, nullptr);
        } else {
            EXPECT_NE(m_Main->m_GameGuildJoin, nullptr);
        }
    }
}

TEST_F(CGuildChatTest, AFailedGatewayOrChatShowsTheErrorBoxAndBuildsNothing)
{
    m_Driver.server().setReply(kGuildPath, "toptab=10", CLoopbackReply::error(0x6002, "Clan closed"));
    ASSERT_TRUE(m_Driver.tapNode(widget("clan")));
    m_Driver.settle();
    EXPECT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "Clan closed");
    // One query: after a refused gateway neither list is asked for.
    EXPECT_EQ(guildQueries().size(), 1u);
    EXPECT_FALSE(m_Main->isLoading());
    // Closed so that the text read further down can only come from the second failure.
    m_Main->closeErrorMessage();

    m_Driver.server().setReply(kGuildPath, "toptab=10", CLoopbackReply::ok("<result guild_idx=\"7\"/>"));
    // Here the gateway succeeds and the chat's reply fails: it is valid XML but has no result
    // code, so it is refused before a board is built.
    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::xml("<result/>"));
    m_Manager->RequestGuildGateway();
    m_Driver.settle();
    EXPECT_EQ(m_Main->getErrorMessageText().find("can't find XML result code.") != std::string::npos, true);
    EXPECT_EQ(m_Main->m_GameGuildChat, nullptr);
    EXPECT_FALSE(m_Main->isLoading());
}

// ---------------------------------------------------------------------------
// The board

TEST_F(CGuildChatTest, EveryKindOfEntryHasItsRowAndTheListItsHeight)
{
    // The arguments of chatRow are the slot id, the entry's idx and its kind. The slots run
    // upwards from 0 while idx falls from 1006 to 1001, so a mix-up of the two would show in the
    // bounds and positions below.
    const std::vector<std::string> rows = {
        chatRow(0, 1006, 0, {{"message", "Hello %n clan"}, {"time", "59"}}),
        chatRow(1, 1005, 1, {{"boss_name", "Titan"}, {"boss_level", "30"}, {"delegate_midx", "0"}}),
        chatRow(2, 1004, 2,
                {{"server_message", "%s (Lv.%d) raided us"}, {"target_user_name", "Raider"},
                 {"target_user_level", "28"}, {"target_user_honor", "3120"}}),
        chatRow(3, 1003, 3, {{"message", "Need fire"}, {"request_count", "2"}, {"request_count_max", "5"}}),
        chatRow(4, 1002, 10, {{"server_message", "%s joined"}, {"target_user_name", "Eli"}}),
        chatRow(5, 1001, 16, {{"server_message", "%d %s promoted"}, {"target_user_name", "Fen"}}),
    };
    CGameGuildChat* chat = openChat(chatReply(6, rows));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(guildQueries(), (std::vector<std::string>{kGatewayQuery, kChatQuery}));
    EXPECT_EQ(m_Main->getRunPosition(), CGameGuildChat::kRunPosition);
    EXPECT_TRUE(m_Main->m_isGuildChatOpen);
    // 6 rows: 108 x 6 - 3 x 5 + 186 + 55, and the 46 under it.
    EXPECT_FLOAT_EQ(chat->m_ListContainer->getContentSize().height, 874 + 46);
    // The bounds are taken over the idx of the entries, not over their slots. The poll relies on
    // them to tell whether anything is new.
    EXPECT_EQ(chat->m_ChatIdxMax, 1006);
    EXPECT_EQ(chat->m_ChatIdxMin, 1001);
    for (int id = 0; id < 6; ++id) {
        ASSERT_NE(chat->getRow(id), nullptr) << id;
        // Rows follow each other at 105, which is the height of 108 less an overlap of 3. Row 0
        // lies at 920 - 196 - 108 = 616 and row 5 at 616 - 525 = 91.
        EXPECT_FLOAT_EQ(chat->getRow(id)->getPosition().y, 920 - 196 - 105 * id - 108) << id;
    }
    EXPECT_EQ(label(chat->getRow(0), "content_txt"), "Hello %n clan") << "a chat line is shown as typed";
    EXPECT_EQ(label(chat->getRow(0), "name_txt"), "Aster");
    // An age of 59 still reads "new"; from 60 on the label counts minutes.
    EXPECT_EQ(label(chat->getRow(0), "time_num"), "new");
    EXPECT_TRUE(shown(chat->getRow(0), "star_k_1"));
    EXPECT_FALSE(shown(chat->getRow(1), "star_k_1")) << "no representative, no stars";
    EXPECT_EQ(label(chat->getRow(1), "content_txt"), "s149");
    // A boss entry splits its words over two labels: a fixed text in content_txt, and the name
    // with the level in content_txt_0.
    EXPECT_EQ(label(chat->getRow(1), "content_txt_0"), "Titan Lv.30");
    EXPECT_EQ(label(chat->getRow(1), "boss_txt"), "s150");
    // The server's template is filled with the target's name and level, in the order %s, %d. A
    // typed message, as in row 0, never goes through this step.
    EXPECT_EQ(label(chat->getRow(2), "content_txt"), "Raider (Lv.28) raided us");
    EXPECT_EQ(label(chat->getRow(2), "tro_num"), "3,120");
    EXPECT_EQ(label(chat->getRow(2), "revenge_txt"), "s132");
    EXPECT_EQ(label(chat->getRow(3), "spp_txt"), "2 of 5");
    EXPECT_EQ(label(chat->getRow(3), "support_txt"), "s134");
    EXPECT_EQ(label(chat->getRow(4), "content_txt"), "Eli joined");
    // Kind 10 writes to content_txt and hides content_txt_0; kind 16 in the next row does the
    // reverse.
    EXPECT_FALSE(shown(chat->getRow(4), "content_txt_0"));
    EXPECT_TRUE(shown(chat->getRow(5), "content_txt_0"));
    EXPECT_FALSE(shown(chat->getRow(5), "content_txt"));
    EXPECT_EQ(label(chat->getRow(5), "content_txt_0"), "%d %s promoted") << "a template asking otherwise stays raw";
    CTouchGroup* header = chat->getHeader();
    EXPECT_EQ(label(header, "write"), "s121");
    EXPECT_EQ(label(header, "news_txt"), "s122");
    EXPECT_NE(chat->getInput(), nullptr);

    // No entry: only the header, the list as tall as the view.
    chat = openChat(chatReply(0, {}));
    ASSERT_NE(chat, nullptr);
    const float host = m_Main->getContentHostHeight();
    // Without rows the fixed parts remain, 186 + 55 = 241, or the view if that is taller. The 46
    // underneath is added in either case.
    EXPECT_FLOAT_EQ(chat->m_ListContainer->getContentSize().height, std::max(241.0f, host - 103) + 46);
    EXPECT_NE(chat->getHeader(), nullptr);
}

// The number of slots is the smaller of the announced count and the entries present, and not below
// 0. An entry then gets a row only if its id falls within the slots and its kind is known, so a
// slot may stay without one.
TEST_F(CGuildChatTest, HostileEntryCountsAndIdsNeverIndexOutsideTheSlots)
{
    struct CCase {
        const char* m_Name;
        std::string m_Reply;
        int m_Slots;
        std::vector<int> m_Rows;
    };
    // In the third case six entries meet a count of 3. Ids 3 and -1 are outside, id 0 comes twice
    // and takes one slot, and kind 7 in slot 1 gets no row. Slot 2 keeps its row although its hit
    // points overflow, which leaves rows 0 and 2. An entry without attributes counts as id 0.
    const CCase cases[] = {
        {"negative count", chatReply(-5, {chatRow(0, 1, 0)}), 0, {}},
        {"count beyond the entries", chatReply(2000000000, {chatRow(0, 1, 0), chatRow(1, 2, 0)}), 2, {0, 1}},
        {"id out of range, repeated, unknown kind",
         chatReply(3, {chatRow(3, 1, 0), chatRow(-1, 2, 0), chatRow(0, 3, 0), chatRow(0, 4, 0), chatRow(1, 5, 7),
                       chatRow(2, 6, 1, {{"boss_hp_max", "99999999999999999999"}})}),
         3, {0, 2}},
        {"no attributes", chatReply(1, {"<chat/>"}), 1, {0}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildChat* chat = openChat(c.m_Reply);
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->m_ChatCount, c.m_Slots);
        std::vector<int> rows;
        // Collects the slots that have a row, so the comparison also catches a row that should not
        // be there.
        for (int id = 0; id < c.m_Slots; ++id) {
            if (chat->getRow(id)) {
                rows.push_back(id);
            }
        }
        EXPECT_EQ(rows, c.m_Rows);
        // The timer walks every slot, rows or not.
        m_Driver.stepSeconds(2);
    }
}

// ---------------------------------------------------------------------------
// Row buttons

TEST_F(CGuildChatTest, RowButtonsSendTheirBattleOrSupportRequestOrAreRefused)
{
    // The same number is sent as uid and compared with an entry's user_idx, which is how a request
    // for support is recognised as the player's own.
    m_Manager->m_Uid = 1001;
    struct CCase {
        const char* m_Name;
        std::string m_Row;
        const char* m_Button;
        int m_Power;
        // Null marks a refusal: no request may leave, and m_Message is the text expected instead.
        const char* m_Path;
        std::string m_Query;
        std::string m_Message;
    };
    const std::string battle = "/battle.php";
    // Both sides of each limit are covered. A revenge passes at an age of 86400 seconds, one day,
    // and is refused at 86401. A living boss is fought with mode=1 up to 172800 and asked for with
    // mode=4 from 172801. Damage 499 of 500 leaves the boss alive, and 500 makes it beaten, with
    // mode=3. The support idx 77777777777 does not fit in 32 bits and must arrive whole.
    const CCase cases[] = {
        {"revenge a day old", chatRow(0, 9, 2, {{"time", "86400"}, {"target_user_idx", "3101"}}), "button_revenge", 5,
         "/battle.php", "lang=0&uid=1001&toptab=0&mode=1&tid=3101&reattack=0&clanrevenge=1", ""},
        {"revenge older", chatRow(0, 9, 2, {{"time", "86401"}, {"target_user_idx", "3101"}}), "button_revenge", 5,
         nullptr, "", "s139"},
        {"support for another", chatRow(0, 77777777777LL, 3, {{"user_idx", "2004"}}), "button_support", 5,
         kGuildPath, "lang=0&uid=1001&toptab=0&mode=2&cidx=77777777777", ""},
        {"support for oneself", chatRow(0, 9, 3, {{"user_idx", "1001"}}), "button_support", 5, nullptr, "", "s146"},
        {"boss alive", chatRow(0, 9, 1, {{"boss_idx", "55"}, {"boss_hp_max", "500"}, {"boss_damage", "499"},
                                         {"boss_regist_date", "172800"}}),
         "button_boss", 5, "/battle.php", "lang=0&uid=1001&toptab=2&mode=1&bid=55", ""},
        {"boss timed out", chatRow(0, 9, 1, {{"boss_idx", "55"}, {"boss_hp_max", "500"}, {"boss_damage", "499"},
                                             {"boss_regist_date", "172801"}}),
         "button_boss", 5, "/battle.php", "lang=0&uid=1001&toptab=2&mode=4&bid=55", ""},
        {"boss beaten", chatRow(0, 9, 1, {{"boss_idx", "55"}, {"boss_hp_max", "500"}, {"boss_damage", "500"}}),
         "button_boss", 5, "/battle.php", "lang=0&uid=1001&toptab=2&mode=3&bid=55", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildChat* chat = openChat(chatReply(1, {c.m_Row}));
        ASSERT_NE(chat, nullptr);
        // Set after the board is open and above 0 in each case, so that a lack of power is not
        // what refuses a revenge.
        m_Main->m_UserInfo->power = c.m_Power;
        // Only the query sent matters here, so battle requests are answered with an error instead
        // of a battle.
        m_Driver.server().setReply(battle, CLoopbackReply::error(0x6002, "later"));
        m_Driver.server().setReply(kGuildPath, "mode=2", CLoopbackReply::ok());
        m_Driver.server().clearRequests();
        // Sounds of opening the board or of earlier cases would otherwise count towards the one
        // expected from this press.
        CAudioEngine::getInstance()->clearCalls();
        ASSERT_TRUE(tapIn(chat->getRow(0), c.m_Button));
        if (c.m_Path) {
            // The whole list is compared, so a second request from the same press would fail as
            // well.
            EXPECT_EQ(m_Driver.queries(c.m_Path), std::vector<std::string>{c.m_Query});
            EXPECT_EQ(audioCalls("playEffect sounds/EFF/button.mp3 once"), 1u);
        } else {
            // The count covers all paths, so a refusal must not reach the server in any form. It
            // also plays the error sound in place of the button sound.
            EXPECT_EQ(m_Driver.server().getRequestCount(), 0u);
            EXPECT_EQ(lastMessage(), c.m_Message);
            EXPECT_EQ(audioCalls("playEffect sounds/EFF/error.mp3 once"), 1u);
        }
        m_Main->closeErrorMessage();
    }

    // A revenge without power offers the item shop.
    CGameGuildChat* chat = openChat(chatReply(1, {chatRow(0, 9, 2, {{"target_user_idx", "3101"}})}));
    ASSERT_NE(chat, nullptr);
    m_Main->m_UserInfo->power = 0;
    m_Driver.server().clearRequests();
    ASSERT_TRUE(tapIn(chat->getRow(0), "button_revenge"));
    // With no power the press sends no battle request; the shop window opens in its stead.
    EXPECT_TRUE(m_Driver.queries(battle).empty());
    EXPECT_NE(m_Main->getChildByTag(CGameMain::kGotoShopWindowTag), nullptr);
}

TEST_F(CGuildChatTest, ARowButtonDraggedOrStartedUnderTheTopBarPressesNothing)
{
    // The entry belongs to another player, so a plain tap on its button would send a support
    // request. Silence below is therefore due to the drag.
    CGameGuildChat* chat = openChat(chatReply(1, {chatRow(0, 9, 3, {{"user_idx", "2004"}})}));
    ASSERT_NE(chat, nullptr);
    CWidget* support = chat->getRow(0)->getWidgetByName("button_support");
    ASSERT_NE(support, nullptr);
    // The point is 10, 10 in the button's own coordinates, turned into the world coordinates that
    // the driver's touches use.
    const CPoint at = support->convertToWorldSpace(CPoint(10, 10));
    m_Driver.server().clearRequests();
    // The touch starts on the button and moves 60 upwards, which the list takes as scrolling and
    // not as a press.
    m_Driver.drag(at, CPoint(at.x, at.y + 60));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.server().getRequestCount(), 0u) << "a drag";
    // Pulled past its top, the list springs back.
    EXPECT_TRUE(m_Driver.stepUntil([chat] {
        // The spring back takes several frames, so the test waits until the offset is within half
        // a unit of its resting place.
        return std::abs(chat->m_ListView->getContentOffset().y - chat->m_ListView->getSnappedOffset().y) < 0.5f;
    }));
}

// ---------------------------------------------------------------------------
// Tab bar

TEST_F(CGuildChatTest, TheTabBarMarksTheChatAndItsTabsSendTheirRequests)
{
    struct CCase {
        const char* m_Button;
        int m_GuildIdx;
        std::string m_Query;
    };
    // The second tab depends on the clan: with one it sends toptab=1, without one toptab=5. The
    // fourth opens the search with an empty keyword and clan number 0.
    const CCase cases[] = {
        {"button_2_off", 7, "lang=0&uid=1001&toptab=1&mode=0"},
        {"button_2_off", 0, "lang=0&uid=1001&toptab=5&mode=0"},
        {"button_3_off", 7, "lang=0&uid=1001&toptab=2&mode=0"},
        {"button_4_off", 7, "lang=0&uid=1001&toptab=3&mode=0&search_keyword=&search_gidx=0"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Button) + " " + std::to_string(c.m_GuildIdx));
        CGameGuildChat* chat = openChat(chatReply(0, {}));
        ASSERT_NE(chat, nullptr);
        // Must follow openChat, because opening passes through the gateway, whose reply writes
        // guild_idx. The tab reads the number when it is pressed, not when the bar is built.
        m_Main->m_UserInfo->guild_idx = c.m_GuildIdx;
        auto* bar = dynamic_cast<CTouchGroup*>(chat->getChildByTag(CGuildTabBar::kTag));
        ASSERT_NE(bar, nullptr);
        // The tab of the open board shows its "on" button and hides the "off" one.
        EXPECT_TRUE(shown(bar, "button_1_on"));
        EXPECT_FALSE(shown(bar, "button_1_off"));
        EXPECT_EQ(label(bar, "button_3_off_txt"), "s2");
        m_Driver.server().setReply(kGuildPath, "toptab=10", CLoopbackReply::error(0x6002, "x"));
        m_Driver.server().clearRequests();
        ASSERT_TRUE(m_Driver.tapNode(bar->getWidgetByName(c.m_Button)));
        EXPECT_EQ(awaitGuild(), c.m_Query);
        m_Driver.settle();
        m_Main->closeErrorMessage();
    }
}

// The gateway sends a player without a clan to the join list, so this board cannot be reached by
// replies. It is created directly and given by hand what opening it would supply.
TEST_F(CGuildChatTest, WithoutAClanTheFirstTwoTabsReadTextsFourAndFive)
{
    m_Main->m_UserInfo->guild_idx = 0;
    CGameGuildChat* chat = CGameGuildChat::create();
    ASSERT_NE(chat, nullptr);
    // Size and texts are set before setDisplayFrame, and the tab bar is looked up only after that
    // call.
    chat->setContentSize(CSize(640, 753));
    CServerTexts texts;
    texts.m_Texts = {"t0", "t1", "t2", "t3", "t4", "t5"};
    chat->setUiText(texts);
    chat->setDisplayFrame();
    auto* bar = dynamic_cast<CTouchGroup*>(chat->getChildByTag(CGuildTabBar::kTag));
    // Tabs one and two switch to texts 4 and 5, while three and four keep texts 2 and 3 as they do
    // with a clan.
    EXPECT_EQ(label(bar, "button_1_txt"), "t4");
    EXPECT_EQ(label(bar, "button_2_off_txt"), "t5");
    EXPECT_EQ(label(bar, "button_3_txt_0"), "t2");
    EXPECT_EQ(label(bar, "button_4_off_txt"), "t3");
}

// ---------------------------------------------------------------------------
// Chat input

TEST_F(CGuildChatTest, TheChatLineIsCleanedCheckedAndSentURLEncoded)
{
    // Fifty characters of three UTF-8 bytes each, 150 bytes in all. The limit counts characters,
    // so this passes and one more letter does not.
    std::string fifty;
    for (int i = 0; i < 50; ++i) {
        fifty += "\xE4\xB8\xAD";
    }
    // Each byte becomes a percent sign and two lowercase hex digits, so one character takes nine
    // in the query.
    std::string fiftyEncoded;
    for (int i = 0; i < 50; ++i) {
        fiftyEncoded += "%e4%b8%ad";
    }
    struct CCase {
        std::string m_Typed;
        std::string m_Sent;
        // Null means the line is sent; otherwise it is refused with this text and m_Sent is not
        // used.
        const char* m_Message;
    };
    // Outer spaces, angle brackets and both kinds of quotes are dropped before the checks. The
    // second line becomes "bhi/b & you", and encoding then turns the spaces into %20 and the
    // ampersand into %26 but leaves the slash. As the check for an empty line comes after the
    // cleaning, "<>" is refused with the same text as a line of spaces.
    const CCase cases[] = {
        {"  hello there  ", "hello%20there", nullptr},
        {"<b>'hi'</b> & \"you\"", "bhi/b%20%26%20you", nullptr},
        {fifty, fiftyEncoded, nullptr},
        {fifty + "x", "", "s138"},
        {"     ", "", "s137"},
        {"<>", "", "s137"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Typed);
        CGameGuildChat* chat = openChat(chatReply(0, {}));
        ASSERT_NE(chat, nullptr);
        chat->getInput()->setString(c.m_Typed.c_str());
        m_Driver.server().setReply(kGuildPath, "mode=1", CLoopbackReply::ok());
        m_Driver.server().clearRequests();
        ASSERT_TRUE(tapIn(chat->getHeader(), "button_write"));
        if (c.m_Message) {
            EXPECT_EQ(m_Driver.server().getRequestCount(), 0u);
            EXPECT_EQ(lastMessage(), c.m_Message);
            EXPECT_EQ(chat->getInput()->getString(), c.m_Typed) << "the field keeps the text";
            // A refused line sends nothing, so there is no post or refresh to wait for.
            continue;
        }
        // The post, then the refresh its reply sends.
        ASSERT_TRUE(m_Driver.stepUntil([this] { return guildQueries().size() >= 2; }));
        EXPECT_EQ(guildQueries()[0], "lang=0&uid=1001&toptab=0&mode=1&chat_msg=" + c.m_Sent);
        EXPECT_EQ(guildQueries()[1], kChatQuery);
        m_Driver.settle();
        EXPECT_FALSE(m_Main->isLoading());
    }
}

// ---------------------------------------------------------------------------
// Timer and poll

TEST_F(CGuildChatTest, TheTimerAgesTheRowsAndPollsOnTheSixthTickWithoutTheActivityStamp)
{
    CGameGuildChat* chat = openChat(chatReply(1, {chatRow(0, 9, 0, {{"time", "58"}})}));
    ASSERT_NE(chat, nullptr);
    // The same entry again, so the poll finds nothing new. The delay holds the reply back long
    // enough for the refreshing flag to be seen.
    CLoopbackReply later = CLoopbackReply::ok(chatReply(1, {chatRow(0, 9, 0, {{"time", "58"}})}));
    later.m_DelayMs = 300;
    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", later);
    m_Driver.server().clearRequests();
    // Moves the clock well past the stored activity stamp, so that a poll which renewed the stamp
    // would leave a clearly different value.
    CClock::advance(1000);
    const int64_t activity = m_Main->m_LastActivityTime;
    // Two ticks take the age from 58 to 60, where the label changes from "new" to "1m ago".
    m_Driver.stepSeconds(2.05);
    EXPECT_EQ(label(chat->getRow(0), "time_num"), "1m ago");
    // About 4.5 seconds have passed in total, which is short of the sixth tick.
    m_Driver.stepSeconds(2.5);
    EXPECT_FALSE(m_Main->m_isGuildChatRefreshing) << "not before the sixth tick";
    ASSERT_TRUE(m_Driver.stepUntil([this] { return m_Main->m_isGuildChatRefreshing; }, 60));
    EXPECT_FALSE(m_Main->isLoading()) << "the poll shows no loading layer";
    m_Driver.settle();
    // One query, sent by the timer alone: nothing in this test asks for a refresh.
    EXPECT_EQ(guildQueries(), std::vector<std::string>{kChatQuery});
    EXPECT_EQ(m_Main->m_LastActivityTime, activity) << "the poll is not the player's activity";
    EXPECT_EQ(m_Main->m_GameGuildChat, chat) << "nothing new: the screen stays";
    EXPECT_FALSE(m_Main->m_isGuildChatRefreshing);
}

TEST_F(CGuildChatTest, APollWithNewEntriesRebuildsAtTheSameDistanceFromTheTopAndOtherwiseOnlyCountsSupport)
{
    // Eight support entries with idx 100 down to 93, each with one of five requests met.
    std::vector<std::string> rows;
    for (int id = 0; id < 8; ++id) {
        rows.push_back(chatRow(id, 100 - id, 3, {{"request_count", "1"}, {"request_count_max", "5"}}));
    }
    CGameGuildChat* chat = openChat(chatReply(8, rows));
    ASSERT_NE(chat, nullptr);
    // Moved away from the resting place, so that a rebuild which forgot the position would be
    // noticed.
    chat->m_ListView->setContentOffset(CPoint(0, -100), false);

    // Same count and bounds, new support counts and texts: only the counters.
    std::vector<std::string> same = rows;
    // Slot 2 keeps its idx of 98, so count and bounds stay the same. The new message is there to
    // show that it is not taken over.
    same[2] = chatRow(2, 98, 3, {{"request_count", "4"}, {"request_count_max", "5"}, {"message", "new words"}});
    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::ok(chatReply(8, same)));
    m_Manager->RequestGuildChatRefresh();
    m_Driver.settle();
    ASSERT_EQ(m_Main->m_GameGuildChat, chat);
    EXPECT_EQ(label(chat->getRow(2), "spp_txt"), "4 of 5");
    // Still the old, empty text: without a rebuild only the support counters of the existing rows
    // are updated.
    EXPECT_EQ(label(chat->getRow(2), "content_txt"), "");
    EXPECT_EQ(chat->m_Chat[2].request_count, 4);

    // One entry gone and one new: the same count, a new largest idx.
    std::vector<std::string> changed = rows;
    // The entry with idx 93 leaves and 101 takes over its slot 7. The count stays at 8, so the
    // bounds alone reveal the change.
    changed.pop_back();
    changed.insert(changed.begin(), chatRow(7, 101, 0));
    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::ok(chatReply(8, changed)));
    // Read before the refresh, because the old board is replaced by it. Afterwards chat serves
    // only as an address to compare with.
    const float oldHeight = chat->m_ListContainer->getContentSize().height;
    m_Manager->RequestGuildChatRefresh();
    m_Driver.settle();
    CGameGuildChat* rebuilt = m_Main->m_GameGuildChat;
    ASSERT_NE(rebuilt, chat);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(m_Main->m_isGuildChatOpen);
    EXPECT_EQ(rebuilt->m_ChatIdxMax, 101);
    // The offset falls by as much as the list grows, which keeps the distance from the top. With
    // eight rows before and after, the growth is 0 and the offset stays at -100.
    EXPECT_FLOAT_EQ(rebuilt->m_ListView->getContentOffset().y,
                    -100 - (rebuilt->m_ListContainer->getContentSize().height - oldHeight));

    // Nine entries: the list grows by one row and the view stays put.
    rows.push_back(chatRow(8, 102, 0));
    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::ok(chatReply(9, rows)));
    m_Manager->RequestGuildChatRefresh();
    m_Driver.settle();
    CGameGuildChat* grown = m_Main->m_GameGuildChat;
    ASSERT_NE(grown, rebuilt);
    // The ninth row adds its step of 105, so the offset goes from -100 to -205.
    EXPECT_FLOAT_EQ(grown->m_ListContainer->getContentSize().height, oldHeight + 105);
    EXPECT_FLOAT_EQ(grown->m_ListView->getContentOffset().y, -100 - 105);
}

TEST_F(CGuildChatTest, NoRebuildUnderAPopupTheLoadingLayerTheErrorBoxOrTheTyping)
{
    // In the newer reply idx 10 takes slot 0 and idx 9 moves to slot 1. If a held poll replaced
    // the entries anyway, slot 0 would change under the player's press.
    const std::string first = chatReply(1, {chatRow(0, 9, 3, {{"user_idx", "2004"}})});
    const std::string newer = chatReply(2, {chatRow(0, 10, 0), chatRow(1, 9, 3, {{"user_idx", "2004"}})});
    struct CCase {
        const char* m_Name;
        // Puts one obstacle in the way of a rebuild; it is given the open board because the typing
        // case needs its input field.
        std::function<void(CGameGuildChat*)> m_Hold;
    };
    const CCase cases[] = {
        {"member card", [this](CGameGuildChat*) { m_Main->addChild(CLayer::create(), 257, 257); }},
        {"support popup", [this](CGameGuildChat*) { m_Main->addChild(CLayer::create(), 513, 513); }},
        {"loading layer", [this](CGameGuildChat*) { m_Main->setLoading(true); }},
        {"error box", [this](CGameGuildChat*) { m_Main->setErrorMessage("x", 0x6000, nullptr); }},
        {"typing", [](CGameGuildChat* chat) { chat->getInput()->getEditBox()->openKeyboard(); }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CGameGuildChat* chat = openChat(first);
        ASSERT_NE(chat, nullptr);
        // Stands for a pressed entry: it is remembered by slot, which is why the slots must not
        // shift while a popup is open.
        chat->m_SelectedIndex = 0;
        c.m_Hold(chat);
        m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::ok(newer));
        m_Manager->RequestGuildChatRefresh();
        // The flag falls when the reply has been handled, also when the rebuild is held back. That
        // leaves the timer free to poll again.
        ASSERT_TRUE(m_Driver.stepUntil([this] { return !m_Main->m_isGuildChatRefreshing; }, 300));
        EXPECT_EQ(m_Main->m_GameGuildChat, chat) << "held";
        EXPECT_EQ(chat->getEntry(0)->idx, 9) << "the pressed entry keeps its slot";
        if (std::string(c.m_Name) == "typing") {
            ASSERT_NE(chat->getInput(), nullptr);
            EXPECT_TRUE(chat->getInput()->isEditing()) << "the field and its editor survive";
            // Ends the typing, which is this case's obstacle; the four calls after it lift those
            // of the other cases.
            chat->getInput()->getEditBox()->closeKeyboard();
        }
        m_Main->removeChildByTag(257);
        m_Main->removeChildByTag(513);
        m_Main->closeErrorMessage();
        m_Main->setLoading(false);
        // Nothing in the way any more: the next poll rebuilds.
        ASSERT_TRUE(m_Driver.stepUntil([this, chat] { return m_Main->m_GameGuildChat != chat; }, 400));
        // The timer's own poll brought the second entry in, as the test sends no further refresh.
        EXPECT_EQ(m_Main->m_GameGuildChat->m_ChatCount, 2);
    }
}

TEST_F(CGuildChatTest, AFailedPollShowsNothingAndPausesThePolling)
{
    CGameGuildChat* chat = openChat(chatReply(0, {}));
    ASSERT_NE(chat, nullptr);
    m_Driver.server().setReply(kGuildPath, "toptab=0&mode=0", CLoopbackReply::error(0x1234, "busy"));
    m_Driver.server().clearRequests();
    // Waits for the timer to send the poll, so the failure is met the way it occurs in play.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return !guildQueries().empty(); }, 300));
    m_Driver.settle();
    // Ten seconds are more than the six ticks after which another poll would be due.
    m_Driver.stepSeconds(10);
    EXPECT_EQ(guildQueries().size(), 1u) << "paused";
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    // The flag stays set after a failed poll, unlike after a held one, where it is cleared and
    // polling goes on.
    EXPECT_TRUE(m_Main->m_isGuildChatRefreshing);
    EXPECT_EQ(m_Main->m_GameGuildChat, chat);
}

TEST_F(CGuildChatTest, TheBackKeyOnTheChatPressesHome)
{
    CGameGuildChat* chat = openChat(chatReply(0, {}));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), 80);
    // The chat's run position has no row in CRunPosition, yet the back key must still lead home
    // from it.
    EXPECT_FALSE(CRunPosition::hasRow(80));
    m_Driver.back();
    m_Driver.settle();
    EXPECT_FALSE(m_Main->m_isGuildChatOpen) << "home: the chat has left";
}

} // namespace
