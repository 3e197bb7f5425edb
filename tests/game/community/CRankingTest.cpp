// The player ranking as the player meets it: opened from the town's ranking
// building, the own rank with its change marker, one row per player with
// the player's own row highlighted, and replies that do not hold what they
// say.
#include "CCommunityFixture.h"

#include "community/CGameRanking.h"
#include "kit/CMonsterTable.h"

#include <string>
#include <vector>

namespace {

using communitytest::CCommunityTest;
using communitytest::isShownIn;
using communitytest::labelText;

const char* const kRankingPath = "/ranking.php";

// Builds one row element. The id counts from 0 and the screen shows id + 1, while old is a rank
// counted from 1: ranking(0, 2, 5) is a row now first that was second. The name goes into the
// attribute unescaped, so it must hold no quotes or markup.
std::string ranking(int id, int old, int uid, const std::string& name = "Rook", int honor = 8100,
                    int leader = 0)
{
    return "<ranking id=\"" + std::to_string(id) + "\" ranking_old=\"" + std::to_string(old) +
           "\" user_idx=\"" + std::to_string(uid) + "\" user_name=\"" + name +
           "\" user_level=\"12\" user_honor=\"" + std::to_string(honor) + "\" delegate_midx=\"" +
           std::to_string(leader) + "\"/>";
}

// Takes count apart from rows, so a reply can announce more rows than it holds. Text 0 is given a
// %s for the own rank; the tests read texts 2 and 3 back as "t2" and "t3".
std::string reply(int now, int old, int count, const std::vector<std::string>& rows)
{
    std::string payload = "<my_ranking_now>" + std::to_string(now) + "</my_ranking_now><my_ranking_old>" +
                          std::to_string(old) + "</my_ranking_old><ranking_count>" + std::to_string(count) +
                          "</ranking_count>" +
                          communitytest::texts(CGameRanking::kTextCount, {{0, "Rank %s"}});
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

// The marker a row or the header shows, and its number.
std::string marker(CTouchGroup* group)
{
    // The first marker shown wins, so a group showing two at once is reported by the earlier name
    // alone. Just ic_up and ic_dw carry a number.
    for (const char* name : {"ic_upup", "ic_up", "ic_dw", "rank_same"}) {
        if (isShownIn(group, name)) {
            std::string shown = name;
            if (shown == "ic_up") {
                shown += " " + labelText(group, "up_num");
            } else if (shown == "ic_dw") {
                shown += " " + labelText(group, "dw_num");
            }
            return shown;
        }
    }
    // A value no test expects, so a group without a marker fails its comparison with a readable
    // word.
    return "none";
}

class CRankingTest : public CCommunityTest {
  protected:
    // Returns whatever the main scene holds once the request has been awaited. That can be null,
    // so callers assert on it before using the screen. The query is kept in m_Query for the tests
    // that check it.
    CGameRanking* openRanking(const std::string& payload)
    {
        // The reply has to be in place before the tap, because the tap sends the request.
        m_Driver.server().setReply(kRankingPath, CLoopbackReply::ok(payload));
        m_Query =
            pressAndAwait([&] { return townWidget("friend") && m_Driver.tapNode(townWidget("friend")); },
                          kRankingPath, "mode=0");
        return m_Main->m_GameRanking;
    }
    // Finds the header by its tag in the list container. The result is null when no screen is
    // open, when nothing has the tag, or when the child is not a touch group.
    CTouchGroup* header() const
    {
        CGameRanking* screen = m_Main->m_GameRanking;
        return screen ? dynamic_cast<CTouchGroup*>(
                            screen->m_ListContainer->getChildByTag(CGameRanking::kHeaderTag))
                      : nullptr;
    }
    std::string m_Query;
};

TEST_F(CRankingTest, TheRankingBuildingOpensTheRanking)
{
    // The player is uid 1001, as the query below shows, so the second row is the own one and the
    // first belongs to someone else.
    CGameRanking* screen =
        openRanking(reply(1234, 0, 2, {ranking(0, 1, 777, "Ada"), ranking(1, 5, 1001, "Me", 90)}));
    EXPECT_EQ(m_Query, "lang=0&uid=1001&mode=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameRanking::kRunPosition);
    EXPECT_FALSE(m_Main->isLoading());
    // The rank 1234 is grouped by thousands before it replaces the %s of text 0.
    EXPECT_EQ(labelText(header(), "myrankid_txt"), "Rank 1,234");
    EXPECT_EQ(labelText(header(), "top100_txt_0"), "t2");
    // An old rank of 0 gives the double marker without a number, however low the present rank is.
    EXPECT_EQ(marker(header()), "ic_upup");

    CTouchGroup* first = screen->getRow(0);
    EXPECT_EQ(labelText(first, "lank_num"), "1");
    EXPECT_EQ(labelText(first, "clanname_txt"), "Lv.12 Ada");
    EXPECT_EQ(labelText(first, "trp_num"), "8,100");
    EXPECT_EQ(labelText(first, "new_txt"), "t3");
    auto* medal = first ? first->getWidgetByName<CImageView>("ic_trop") : nullptr;
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->getTextureFile(), "img/Medal/19.png");
    // Only the player's own row takes the highlighted layout.
    auto background = [](CTouchGroup* row) {
        auto* image = row ? row->getWidgetByName<CImageView>("table_bg") : nullptr;
        return image ? image->getTextureFile() : std::string("<none>");
    };
    EXPECT_EQ(background(first), "img/Common/rank_table.png");
    EXPECT_EQ(background(screen->getRow(1)), "img/Common/rank_table_me.png");
    // The first row has the larger y, as y grows upwards, and neighbours lie exactly one row
    // height apart.
    EXPECT_FLOAT_EQ(first->getPositionY() - screen->getRow(1)->getPositionY(), CGameRanking::kRowHeight);

    // The back key goes home.
    m_Driver.back();
    m_Driver.settle();
    EXPECT_EQ(m_Main->getRunPosition(), CRunPosition::kHome);
}

TEST_F(CRankingTest, PortugueseHasItsOwnTitleAndLevelWord)
{
    // The language must be set before the screen is opened, as the request already carries it as
    // lang=10.
    m_App->m_Option.language = 10;
    CGameRanking* screen = openRanking(reply(1, 1, 1, {ranking(0, 1, 5, "Rook")}));
    EXPECT_EQ(m_Query, "lang=10&uid=1001&mode=0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(labelText(screen->getRow(0), "clanname_txt"), "Nv.12 Rook");
    auto* title = dynamic_cast<CTouchGroup*>(screen->m_ListContainer->getChildByTag(CGameRanking::kTitleTag));
    auto* image = title ? title->getWidgetByName<CImageView>("title_img") : nullptr;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTextureFile(), "localization/portuguese/t_ranking.png");
}

// A rise of 100 or more shows the double marker and a smaller one the single marker with its
// number: 250 to 150 is 100 and doubles, 250 to 151 is 99 and does not. An old rank of 0 doubles
// as well, and a fall from 100 to 154 shows 54.
TEST_F(CRankingTest, TheChangeMarkersFollowTheRankChangeRule)
{
    struct Case {
        int rank;
        int old;
        const char* marker;
    } cases[] = {
        {150, 250, "ic_upup"},   {151, 250, "ic_up 99"}, {152, 0, "ic_upup"},
        {153, 153, "rank_same"}, {154, 100, "ic_dw 54"}, {1, 2, "ic_up 1"},
    };
    // All cases share one reply, so their ranks must differ: the rank is what finds a case's row
    // again.
    std::vector<std::string> rows;
    for (const Case& c : cases) {
        rows.push_back(ranking(c.rank - 1, c.old, 5));
    }
    // The header has no rule for a rise of 100.
    CGameRanking* screen = openRanking(reply(150, 250, static_cast<int>(rows.size()), rows));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(marker(header()), "ic_up 100");
    for (const Case& c : cases) {
        // Rows are looked up by id and not by their place in the reply. Rank 150 is row 149,
        // although the reply holds six rows.
        EXPECT_EQ(marker(screen->getRow(c.rank - 1)), c.marker) << c.rank << " from " << c.old;
    }
}

TEST_F(CRankingTest, LeadersOutsideTheCatalogueAndCountsBeyondTheRowsReadNothing)
{
    // Searches the table for a kind of grade 4 instead of fixing one here. Kinds start at 1, so 0
    // can stand for "not found yet", and the loop ends at the first match.
    int grade4 = 0;
    for (int kind = 1; kind <= CMonsterTable::kKindCount && !grade4; ++kind) {
        grade4 = CMonsterTable::getKindGrade(kind) == 4 ? kind : 0;
    }
    ASSERT_GT(grade4, 0);
    // Says 500 rows, holds two.
    CGameRanking* screen =
        openRanking(reply(3, 3, 500, {ranking(0, 1, 5, "A", 0, grade4), ranking(1, 2, 6, "B", 0, 265)}));
    ASSERT_NE(screen, nullptr);
    const float view = m_Main->getContentHostHeight();
    // Two rows give 302 + 134 = 436, unless the view is taller. Had the announced 500 been used,
    // the list would be 302 + 33500 high.
    EXPECT_FLOAT_EQ(screen->m_ListContainer->getContentSize().height, std::max(302.0f + 67 * 2, view - 103));
    EXPECT_EQ(marker(header()), "rank_same");
    auto* icon = screen->getRow(0)->getWidgetByName<CImageView>("ranking");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), CMonsterTable::getIconFile(grade4));
    // Grade 4 lights ranking_star_3 and leaves ranking_star_4 hidden.
    EXPECT_TRUE(isShownIn(screen->getRow(0), "ranking_star_3"));
    EXPECT_FALSE(isShownIn(screen->getRow(0), "ranking_star_4"));
    // A leader number outside the catalogue still leaves the icon widget visible, but the row gets
    // no star.
    EXPECT_TRUE(isShownIn(screen->getRow(1), "ranking"));
    EXPECT_FALSE(isShownIn(screen->getRow(1), "ranking_star_1"));
    EXPECT_EQ(screen->getRow(2), nullptr);

    // No rows at all: the list is the host's height - 103.
    screen = openRanking(reply(0, 0, 0, {}));
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->m_ListContainer->getContentSize().height, view - 103);
}

} // namespace
