// Every request of the mailbox and the ranking: its exact query, the
// loading layer on until its reply, and the send counted as the player's
// activity.
#include "CCommunityFixture.h"

#include <functional>

namespace {

using communitytest::CCommunityTest;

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
        {"ranking", [](CNetworkManager* n) { n->RequestRanking(); }, "/ranking.php", "lang=0&uid=1001&mode=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Driver.server().setReply(c.path, "mode=", CLoopbackReply::error(0x6002, "later"));
        m_Main->m_LastActivityTime = 0;
        const std::string query = pressAndAwait(
            [&] {
                c.send(m_Manager);
                // On at once, and the send stamped.
                EXPECT_TRUE(m_Main->isLoading());
                EXPECT_EQ(m_Main->m_LastActivityTime, CClock::now());
                return true;
            },
            c.path, c.query);
        EXPECT_EQ(query, c.query);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_EQ(m_Main->getErrorMessageText(), "later");
        m_Main->closeErrorMessage();
    }
}

} // namespace
