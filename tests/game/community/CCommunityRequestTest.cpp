// Every request of the mailbox and the ranking: its exact query, the
// loading layer on until its reply, and the send counted as the player's
// activity.
#include "CCommunityFixture.h"

#include <functional>

namespace {

using communitytest::CCommunityTest;

// Sends the mailbox and ranking requests straight through the network manager, without the
// screens' buttons, and checks both the query that reaches the loopback server and the state the
// main scene is left in. The first test answers with an error, the second with payloads whose
// numbers are negative, at the integer limits or not numbers, and then follows a claim's reply
// into the page request it sets off. The server's reply has to be set before the send, because
// pressAndAwait returns after the reply was handled.
TEST_F(CCommunityTest, EveryRequestShowsTheLoadingLayerAndIsStamped)
{
    struct Case {
        const char* what;
        std::function<void(CNetworkManager*)> send;
        const char* path;
        const char* query;
    } cases[] = {
        {"page", [](CNetworkManager* n) { n->RequestNewsList(3, 42); }, "/news.php",
         "lang=0&uid=1001&mode=1&tab=3&page=42"},
        {"gift", [](CNetworkManager* n) { n->RequestNewsGetGift(1, 2, 9223372036854775807LL); }, "/news.php",
         "lang=0&uid=1001&mode=2&tab=1&page=2&nidx=9223372036854775807"},
        {"ranking", [](CNetworkManager* n) { n->RequestRanking(); }, "/ranking.php",
         "lang=0&uid=1001&mode=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three queries contain "mode=", so one key serves whichever case is running.
        m_Driver.server().setReply(c.path, "mode=", CLoopbackReply::error(0x6002, "later"));
        // Cleared in each pass, so a stamp left by an earlier send cannot satisfy the check below.
        m_Main->m_LastActivityTime = 0;
        const std::string query = pressAndAwait(
            [&] {
                c.send(m_Manager);
                // On at once, and the send stamped.
                EXPECT_TRUE(m_Main->isLoading());
                // Compared inside the press, before the driver steps on to wait for the request.
                EXPECT_EQ(m_Main->m_LastActivityTime, CClock::now());
                return true;
            },
            c.path, c.query);
        // The wait finds a query that merely contains the expected text; this comparison also
        // catches extra parameters before or after it.
        EXPECT_EQ(query, c.query);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(m_Main->getErrorMessageText(), "later");
        // The message is closed so that the next case starts without one and cannot read this
        // one's text.
        m_Main->closeErrorMessage();
    }
}

} // namespace

namespace {

// Counts that are negative, far above the entries held or not numeric must neither leave the
// loading layer on nor raise an error message.
TEST_F(CCommunityTest, HostileRepliesBuildOnlyWhatTheyHold)
{
    struct Case {
        const char* what;
        std::function<void(CNetworkManager*)> send;
        const char* path;
        const char* payload;
    } cases[] = {
        {"negative count", [](CNetworkManager* n) { n->RequestNewsList(0, 1); }, "/news.php",
         "<news_count>-5</news_count><selected_page_count>-1</selected_page_count><news id=\"0\" "
         "type=\"1\"/>"},
        {"huge count", [](CNetworkManager* n) { n->RequestNewsList(0, 1); }, "/news.php",
         "<news_count>2147483647</news_count><selected_page>-2147483648</selected_page>"
         "<selected_tab>2147483647</selected_tab>"
         "<news id=\"2147483647\" type=\"10\" sender_delegate_midx=\"-4\"/>"},
        {"huge ranking", [](CNetworkManager* n) { n->RequestRanking(); }, "/ranking.php",
         "<ranking_count>2147483647</ranking_count><my_ranking_now>-2147483648</my_ranking_now>"
         "<my_ranking_old>2147483647</my_ranking_old><ranking id=\"2147483647\" ranking_old=\"-2147483648\""
         " delegate_midx=\"99999\" user_honor=\"-1\"/>"},
        {"text not a number", [](CNetworkManager* n) { n->RequestRanking(); }, "/ranking.php",
         "<ranking_count>many</ranking_count><ranking/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Driver.server().setReply(c.path, "mode=", CLoopbackReply::ok(c.payload));
        ASSERT_NE(pressAndAwait(
                      [&] {
                          c.send(m_Manager);
                          return true;
                      },
                      c.path, "mode="),
                  "<none>");
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_FALSE(m_Main->isErrorMessageOpen());
    }

    // A gift reply naming a page past the last and gems below zero.
    m_Driver.server().setReply(
        "/news.php", "mode=2&",
        CLoopbackReply::ok("<result gem=\"-99\" gold=\"99999999999999999999\"/>"
                           "<selected_tab>9</selected_tab><selected_page>5000</selected_page>"));
    // The page request that follows the claim has its own empty reply, set up front because the
    // claim's reply sends that request without another press.
    m_Driver.server().setReply("/news.php", "mode=1&", CLoopbackReply::ok(""));
    // Waits for "mode=1&" although the press sends a claim: the test goes on once the follow-up
    // page request was sent and answered.
    ASSERT_NE(pressAndAwait(
                  [&] {
                      m_Manager->RequestNewsGetGift(0, 1, 1);
                      return true;
                  },
                  "/news.php", "mode=1&"),
              "<none>");
    // The reply named tab 9 and page 5000; the request goes out with tab 3 and page 100, the upper
    // ends of both ranges.
    EXPECT_EQ(queriesWith("/news.php", "mode=1&").back(), "lang=0&uid=1001&mode=1&tab=3&page=100");
    // Gems of -99 end at 0, and gold of twenty digits, too large for 64 bits, ends at INT64_MAX
    // instead of wrapping round.
    EXPECT_EQ(m_Main->m_UserInfo->gem, 0);
    EXPECT_EQ(m_Main->m_UserInfo->gold, INT64_MAX);
}

} // namespace
