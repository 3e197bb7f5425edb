// The clan tutorial track from the speech that rings the clan building to
// the save that ends it on the join list.

#include "game/tutorial/CTutorialFixture.h"

#include "net/CNetworkManager.h"

#include "guild/CGameGuildJoin.h"

namespace {

using CGuildTutorialTest = tutorialtest::CTutorialTest;

TEST_F(CGuildTutorialTest, TheClanTrackEndsOnTheJoinListWithItsSave)
{
    CUserInfo* info = newRecord();
    info->level = 13;
    // This track value makes the entry ask for speech 40, the one that leads to the clan building.
    info->mission_clan_idx = 3;
    ASSERT_NE(enter(info), nullptr);
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=40");
    ASSERT_TRUE(readSpeech());

    // Both replies must be ready before the tap: the guild_idx of 0 in the first makes the client
    // go on to ask for the join list, which the second answers.
    m_Driver.server().setReply("/guild.php", "toptab=10", CLoopbackReply::ok("<result guild_idx=\"0\"/>"));
    m_Driver.server().setReply("/guild.php", "toptab=4", CLoopbackReply::ok("<guild_count>0</guild_count>"));
    ASSERT_TRUE(m_Driver.tap("clan"));
    m_Driver.settle();
    EXPECT_EQ(m_Driver.queries("/guild.php"),
              (std::vector<std::string>{"lang=0&uid=1001&toptab=10&mode=0", "lang=0&uid=1001&toptab=4&mode=0"}));
    ASSERT_NE(m_Main->m_GameGuildJoin, nullptr);
    // The track value back at 0 is what keeps the second visit below from saving again.
    EXPECT_EQ(m_Main->m_UserInfo->mission_clan_idx, 0);
    const std::vector<std::string> missions = missionQueries();
    // Guards the index size() - 2 below.
    ASSERT_GE(missions.size(), 2u);
    EXPECT_EQ(missions[missions.size() - 2], "mode=9&tidx=0") << "the track's save, once";
    EXPECT_EQ(missions.back(), "mode=0&tidx=41") << "and its closing speech";

    // A second visit saves nothing more.
    const size_t saves = missionQueries().size();
    // Dropping the screen pointer lets the join list be requested as on a fresh visit.
    m_Main->m_GameGuildJoin = nullptr;
    m_Manager->RequestGuildJoin();
    m_Driver.settle();
    EXPECT_EQ(missionQueries().size(), saves);
}

} // namespace
