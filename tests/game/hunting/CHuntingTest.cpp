// The hunting screen as the player meets it: the list request and its
// reply, a hunt played turn by turn against the loopback server, the item
// box, revival, leaving, capture and level-up windows, and the back key on
// every hunting popup.

#include "game/main_scene/CMainSceneFixture.h"
#include "support/CReplyBuilder.h"
#include "support/CAssetPackage.h"

#include "hunting/CGameQuest.h"
#include "kit/CDrawNumberFont.h"
#include "main/CFrameNavigator.h"
#include "main/CRunPosition.h"
#include "platform/files/CFileUtils.h"
#include "platform/ui/CTextLabel.h"
#include "support/CFixtureWorld.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using maintest::CMainSceneTest;

// Every hunting request goes to this path; the mode in its query tells them apart, so the replies
// below are registered by path and query part.
const char* const kQuestPath = "/quest_dev.php";
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // A missing `from` fails the test but returns the text unchanged, so a changed payload builder
    // shows up here and not as a puzzling result later on.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A stage row; kind 1 is the monster whose animation the package holds.
std::string questRow(int id, int title, int grade, int captureIdx = 0, int discovery = 0)
{
    // The idx is 10 + id, so a mix-up of id and idx shows in a query. The grade is compared with
    // the area's rank: a grade above it means the stage is cleared. The monster count of -1 makes
    // the first icon grey, and the capture values stay 0 unless a test wants an offer.
    return "<quest id=\"" + std::to_string(id) + "\" idx=\"" + std::to_string(10 + id) +
           "\" area_idx=\"0\" title_idx=\"" + std::to_string(title) + "\" title_name=\"Stage " +
           std::to_string(id) + "\" request_energy=\"3\" request_level=\"1\"" +
           " request_monster_0_idx=\"1\" request_monster_0_count=\"-1\" request_monster_0_name=\"Slime\"" +
           " request_monster_boss_idx=\"1\" request_monster_boss_grade=\"3\" request_monster_boss_name=\"Boss\"" +
           " request_monster_boss_comment=\"A boss.\" reward_max=\"1500\" reward_experience=\"20\"" +
           " capture_idx=\"" + std::to_string(captureIdx) + "\" discovery_probability=\"" +
           std::to_string(discovery) + "\" capture_probability=\"40\" grade=\"" + std::to_string(grade) +
           "\" capture_monster_name=\"Catch\" capture_monster_price_gem=\"5\"/>";
}

// A list reply of `count` quest elements (quest_count = count + 1 makes
// `count` rows, the last element being the area's hidden stage).
std::string listReply(int area, int areaCount, int rank, const std::vector<std::string>& rows,
                      const std::string& boss = "<quest_boss title_name=\"Area boss\" boss_idx=\"0\""
                                                " boss_midx=\"1\" boss_attack=\"100\" boss_hp_max=\"1000\"/>")
{
    // `rank` goes to the area at `area` alone and the others get 0: area 2 of 4 at rank 5 writes
    // area_rank_2 as 5 and the other three as 0. Tests that need another mix edit the finished
    // text with replaced().
    std::string area_ = "<area index=\"" + std::to_string(area) + "\" count=\"" + std::to_string(areaCount) + "\"";
    for (int i = 0; i < areaCount; ++i) {
        area_ += " area_name_" + std::to_string(i) + "=\"Area " + std::to_string(i) + "\" area_rank_" +
                 std::to_string(i) + "=\"" + std::to_string(i == area ? rank : 0) + "\"";
    }
    area_ += "/>";
    // Holds as many texts as the screen reads, numbered by the builder, so that a label such as
    // \"t1\" shows which text was used.
    const std::string texts = vctest::CReplyBuilder::texts(CGameQuest::kTextCount);
    // The count written here is always the honest one. Tests for wild counts replace this element
    // afterwards, which is why its exact text matters to them.
    std::string payload = "<quest_count>" + std::to_string(rows.size()) + "</quest_count>" + area_ + texts +
                          "<monster_delegate monster_idx=\"1\" grade=\"3\" attack=\"50\" defense=\"40\""
                          " image_grade=\"0\" image_index=\"44\"/>" + boss;
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

// One turn as the server decided it; the client only plays it back. Both HP values are those after
// the turn. Turns alternate and the player begins: {100, 150, 50, 0, 0} takes the opponent from
// 200 to 150, and {80, 150, 20, 0, 0} then takes the player from 100 to 80.
struct CTurn {
    int user_hp;
    int target_hp;
    int damage;
    int critical;
    // 0 lets the fight go on, 1 ends it for the player and 2 for the opponent.
    int winner;
};

// Builds one fight of a hunt with `fights` fights. The fight's index is part of the element names,
// as in mon_0_turn_1, so it must agree with fight_idx. The opponent is fixed at idx 77 with 200
// HP, and the tests' turns count down from that number. `revival` is 1 only in the answer to a
// revival.
std::string fightReply(int fight, int fights, const std::vector<CTurn>& turns, int revival = 0)
{
    const std::string f = std::to_string(fight);
    std::string payload = "<user_info user_hp=\"100\" user_hp_max=\"100\" user_energy=\"27\" user_gem=\"10\"/>"
                          "<quest_monster_count>" + std::to_string(fights) + "</quest_monster_count><fight_idx>" +
                          f + "</fight_idx><mon_" + f + "_turn_count count=\"" + std::to_string(turns.size()) +
                          "\"/><mon_" + f + "_turn_info target_idx=\"77\" target_midx=\"1\" target_hp=\"200\""
                          " target_attack=\"30\" target_defense=\"20\" target_grade=\"2\"/>";
    for (size_t i = 0; i < turns.size(); ++i) {
        const CTurn& t = turns[i];
        payload += "<mon_" + f + "_turn_" + std::to_string(i) + " user_hp=\"" + std::to_string(t.user_hp) +
                   "\" target_hp=\"" + std::to_string(t.target_hp) + "\" damage=\"" + std::to_string(t.damage) +
                   "\" is_critical=\"" + std::to_string(t.critical) + "\" winner=\"" + std::to_string(t.winner) +
                   "\"/>";
    }
    payload += "<is_revival>" + std::to_string(revival) + "</is_revival>";
    return payload;
}

// Drives the real screen by taps while the loopback server plays the game server. openList brings
// up the stage list and openHunt goes on from there to the first fight. Windows are found by tag
// and not stored, so each check sees the state of the current frame.
class CHuntingTest : public CMainSceneTest {
protected:
    void SetUp() override
    {
        CMainSceneTest::SetUp();
        // The package holds the monster animation that the replies name, so it is made before the
        // app enters the town.
        ASSERT_TRUE(m_Package.create()) << "the asset package could not be made";
        enterPastSplash();
        m_Driver.settle();
        // With auto play off a hunt waits for the tests' taps; the auto play test turns it on by
        // itself.
        m_App->m_Option.auto_play = 0;
    }

    void TearDown() override
    {
        // The app goes down first, so that nothing still running reads from the folder that the
        // next line deletes.
        m_Driver.shutdown();
        m_Package.remove();
    }

    // The list of area `area` with rows built from `rows`.
    CGameQuest* openList(const std::string& payload, int area = 0)
    {
        // The payload answers whatever area is asked for: `area` shapes the request only, so a
        // test can let the two differ.
        m_Driver.server().setReply(kQuestPath, "mode=0", CLoopbackReply::ok(payload));
        // As the bottom bar's hunting button does: the town stops first.
        CFrameNavigator::setTownAnimation(false);
        m_Manager->RequestQuestGetList(area, false, false);
        // The request is awaited before settling, so the screen returned is the one built from
        // this reply. The log entry is used up here and a later await sees the next request.
        m_Driver.awaitRequest(kQuestPath);
        m_Driver.settle();
        // Taken from m_Main each time, because a new list may replace the screen. Callers check it
        // for null before use.
        return m_Main->m_GameQuest;
    }

    CGameQuest* openHunt(const std::vector<CTurn>& turns, int fights = 1)
    {
        // Two quest elements make one playable row, the second being the hidden stage. The button
        // tapped below is therefore row 0's.
        CGameQuest* quest = openList(listReply(0, 3, 0, {questRow(0, 0, 0), questRow(1, 1, 0)}));
        if (!quest) {
            return nullptr;
        }
        m_Driver.server().setReply(kQuestPath, "mode=1", CLoopbackReply::ok(fightReply(0, fights, turns)));
        // Comes after the list is open and before the tap, since the hunt button checks HP and
        // energy at that moment.
        setFit();
        EXPECT_TRUE(m_Driver.tap("button_hunt"));
        // Awaiting the request uses it up, so its query is kept for the test that checks it.
        m_HuntQuery = m_Driver.awaitRequest(kQuestPath);
        m_Driver.settle();
        m_Driver.stepSeconds(0.3);
        return quest;
    }

    // Enough HP and energy for a hunt.
    void setFit()
    {
        // The values agree with fightReply: HP 100 of 100, and an energy of 30 that becomes 27
        // once the stage's 3 are paid.
        m_Main->m_UserInfo->hp = m_Main->m_UserInfo->hp_max = 100;
        m_Main->m_UserInfo->energy = 30;
    }

    // Looked up anew at each call and null once the window has closed, so it doubles as the check
    // for an open hunt.
    CTouchGroup* hunt() const { return window(CGameQuest::kHuntWindowTag); }

    // Waits for the hunting request whose query holds `part`, passing over
    // the ones before it.
    bool awaitQuery(const std::string& part)
    {
        // An empty query means that no further request came, and ends the search with false.
        // Requests passed over are used up and cannot be awaited again.
        for (std::string query = m_Driver.awaitRequest(kQuestPath); !query.empty();
             query = m_Driver.awaitRequest(kQuestPath)) {
            if (query.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The boss row's layout.
    static CTouchGroup* bossRow(CGameQuest* quest)
    {
        // The row has no index of its own, so it is found by a widget that the stage rows lack.
        // Children that are not layouts fail the cast and are skipped; a null quest or list gives
        // null.
        CNode* list = quest ? quest->getListContainer() : nullptr;
        for (CNode* child : list ? list->getChildren() : std::vector<CNode*>()) {
            auto* group = dynamic_cast<CTouchGroup*>(child);
            if (group && group->getWidgetByName("bossmon")) {
                return group;
            }
        }
        return nullptr;
    }

    std::string label(CTouchGroup* group, const char* name) const
    {
        // A missing group or label gives a text of its own, so a check fails with a clear message
        // instead of a crash and cannot be confused with an empty label.
        auto* text = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return text ? text->getStringValue() : "<none>";
    }

    // The damage numbers on the hunt window, frame by frame, until `frames`
    // have passed: (frame, value) for each new number.
    std::vector<std::pair<int, std::string>> watchHits(int frames)
    {
        // Numbers are told apart by their node and not by their text, so two hits of the same
        // value in a row count as two. Frames count from 1: the pair (14, \"22\") is a 22 first
        // seen after the fourteenth step.
        std::vector<std::pair<int, std::string>> hits;
        CNode* last = nullptr;
        for (int frame = 1; frame <= frames; ++frame) {
            m_Driver.step();
            CTouchGroup* window = hunt();
            // The window may close while the frames run, so it is looked up inside the loop and
            // null is allowed.
            auto* number = window ? dynamic_cast<CDrawNumberFont*>(window->getChildByTag(CGameQuest::kHitNumberTag))
                                  : nullptr;
            // `last` stays set while no number is shown, so a number is recorded only on the first
            // frame it is seen.
            if (number && number != last) {
                hits.emplace_back(frame, number->getText());
                last = number;
            }
        }
        return hits;
    }

    // Its folder can be changed by a test before the hunt loads the animation, as the test with
    // ten attack moments does.
    vctest::CAssetPackage m_Package;
    // The query of the hunt request that openHunt awaited last.
    std::string m_HuntQuery;
};

// ---------------------------------------------------------------------------
// The rules

TEST(CHuntingRules, DamageIsSplitOverTheAttackMoments)
{
    // The last moment takes what the earlier shares leave: 100 over 3 gives 35 and 25, then 40.
    // Shares round down, so 3 over 2 gives 1 (45 % of 3 is 1.35) and then 2. No hit of a positive
    // damage shows less than 1, so a damage of 1 over three moments shows 1 each time although
    // that adds up to 3.
    struct {
        int damage, moments;
        std::vector<int32_t> hits;
    } const cases[] = {
        {100, 3, {35, 25, 40}}, {1, 3, {1, 1, 1}},        {3, 2, {1, 2}}, {0, 1, {0}},
        {100, 1, {100}},        {1000, 8, {120, 130, 110, 130, 120, 110, 120, 160}},
    };
    for (const auto& c : cases) {
        // The table has its full size whatever the number of moments; only the entries a case
        // lists are compared.
        int32_t hits[CGameQuest::kMaxHits];
        CGameQuest::splitHitDamage(c.damage, c.moments, hits);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_EQ(hits[i], c.hits[i]) << c.damage << " over " << c.moments << ", hit " << i;
        }
    }
}

// The time item doubles the base chance and the bonus is not added on top: 40 with a bonus of 20
// gives 60 without the item but 80 with it, not 120.
TEST(CHuntingRules, DiscoveryChanceDoublesWithTheTimeItem)
{
    EXPECT_EQ(CGameQuest::getDiscoveryChance(30, 0, false), 30);
    EXPECT_EQ(CGameQuest::getDiscoveryChance(30, 0, true), 60);
    EXPECT_EQ(CGameQuest::getDiscoveryChance(40, 20, false), 60);
    EXPECT_EQ(CGameQuest::getDiscoveryChance(40, 20, true), 80);
}

TEST(CHuntingRules, BossNumbersHoldAtTheExtremesOfTheirTypes)
{
    // At ordinary values the attack is scaled by (rank + 20) / 20, so 100 at rank 2 gives 110; HP
    // and bonus by (rank + 10) / 10, so 1000 at rank 2 gives 1200 and rank -10 gives 0. Remaining
    // HP stays between 0 and the maximum, so negative damage cannot heal above it. A hunt without
    // fights counts as 100 percent, which avoids a division by zero. The level is rank + 1, held
    // at 999 at the top only.
    struct {
        const char* what;
        int64_t value, expected;
    } const cases[] = {
        {"preview attack", CGameQuest::getPreviewAttack(100, 2), 110},
        {"preview attack, top rank", CGameQuest::getPreviewAttack(kInt32Max, kInt32Max),
         static_cast<int64_t>((static_cast<__int128>(kInt32Max) * (int64_t{kInt32Max} + 20)) / 20)},
        {"preview attack, lowest rank", CGameQuest::getPreviewAttack(kInt32Max, kInt32Min),
         static_cast<int64_t>((static_cast<__int128>(kInt32Max) * (int64_t{kInt32Min} + 20)) / 20)},
        {"preview HP", CGameQuest::getPreviewHp(1000, 2), 1200},
        {"preview HP, top", CGameQuest::getPreviewHp(kInt64Max, kInt32Max), kInt64Max},
        {"preview HP, bottom", CGameQuest::getPreviewHp(kInt64Max, kInt32Min), kInt64Min},
        {"preview HP, least", CGameQuest::getPreviewHp(kInt64Min, kInt32Max), kInt64Min},
        {"bonus", CGameQuest::getBossBonus(500, 10), 1000},
        {"bonus, top", CGameQuest::getBossBonus(kInt64Max, kInt32Max), kInt64Max},
        {"bonus, rank -10", CGameQuest::getBossBonus(kInt64Max, -10), 0},
        {"remaining", CGameQuest::getBossRemainingHp(1000, 400), 600},
        {"remaining, negative damage", CGameQuest::getBossRemainingHp(1000, -5), 1000},
        {"remaining, lowest damage", CGameQuest::getBossRemainingHp(kInt64Max, kInt64Min), kInt64Max},
        {"remaining, no maximum", CGameQuest::getBossRemainingHp(0, -5), 0},
        {"remaining, negative maximum", CGameQuest::getBossRemainingHp(kInt64Min, kInt64Max), 0},
        {"hunt percent", CGameQuest::getHuntPercent(1, 3), 33},
        {"hunt percent, no fights", CGameQuest::getHuntPercent(1, 0), 100},
        {"hunt percent, top", CGameQuest::getHuntPercent(int64_t{kInt32Max} + 1, kInt32Max), 100},
        {"hunt percent, one of the most", CGameQuest::getHuntPercent(1, kInt32Max), 0},
        {"level", CGameQuest::getAreaLevel(kInt32Max), 999},
        {"level, lowest rank", CGameQuest::getAreaLevel(kInt32Min), int64_t{kInt32Min} + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.what;
    }
    // The gauge is the remaining share held between 0 and 1: 1000 with 250 damage gives 0.75, and
    // a damage of -1000 gives 1 instead of 2. A maximum of 0 or less gives an empty gauge, so the
    // division is never reached with it.
    struct {
        int64_t hpMax, damage;
        float gauge;
    } const gauges[] = {
        {1000, 250, 0.75f},           {0, -5, 0.0f},        {kInt64Max, 0, 1.0f},
        {kInt64Max, kInt64Min, 1.0f}, {kInt64Min, 0, 0.0f}, {kInt64Max, kInt64Max, 0.0f},
        {1000, -1000, 1.0f},
    };
    for (const auto& g : gauges) {
        EXPECT_FLOAT_EQ(CGameQuest::getBossGauge(g.hpMax, g.damage), g.gauge) << g.hpMax << " " << g.damage;
    }
}

// ---------------------------------------------------------------------------
// The list

TEST_F(CHuntingTest, HuntingButtonResumesTheSavedPosition)
{
    // Saves area 2, rank 5, the boss flag 0 and the scroll offset -364. The first three return in
    // the query below and the offset in the list's position.
    ASSERT_TRUE(CUtility::saveQuestOffset(2, 5, 0, -364));
    std::vector<std::string> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(questRow(i, i, 6));
    }
    m_Driver.server().setReply(kQuestPath, "mode=0", CLoopbackReply::ok(listReply(2, 4, 5, rows)));
    // The area -1 stands for no choice, which makes the client look for the saved position.
    m_Manager->RequestQuestGetList(-1, false, false);
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=0&area=2&area_rank=5&is_boss=0");
    m_Driver.settle();
    CGameQuest* quest = m_Main->m_GameQuest;
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionList);
    EXPECT_EQ(quest->m_StageCount, 5) << "the sixth element is the hidden stage";
    // The offset is checked only after some frames, once the list has been laid out and scrolled.
    m_Driver.stepSeconds(0.4);
    EXPECT_FLOAT_EQ(quest->m_ListView->getContentOffset().y, -364);

    // Without a saved position the server chooses.
    std::remove((m_Driver.documents() + "/qoffset.sav").c_str());
    // With the file gone the same call sends -1 in all three fields.
    m_Manager->RequestQuestGetList(-1, false, false);
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=0&area=-1&area_rank=-1&is_boss=-1");
}

TEST_F(CHuntingTest, RowsUnlockAndTheBossPreviewIsScaledByRank)
{
    // Rank 0 with grade 1 on row 0 makes that stage cleared and opens row 1. Row 1 has grade 0 and
    // is not cleared, so row 2 stays locked. Five elements make four rows.
    CGameQuest* quest = openList(listReply(0, 1, 0, {questRow(0, 0, 1), questRow(1, 1, 0), questRow(2, 2, 0),
                                                     questRow(3, 3, 0), questRow(4, 4, 0)}));
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->m_StageCount, 4);
    EXPECT_TRUE(quest->getRowLayout(0)->getWidgetByName("clear")->isVisible());
    EXPECT_TRUE(quest->getRowLayout(1)->getWidgetByName("button_hunt")->isVisible()) << "row 0 is cleared";
    EXPECT_FALSE(quest->getRowLayout(2)->getWidgetByName("button_hunt")->isVisible());
    EXPECT_TRUE(quest->getRowLayout(2)->getWidgetByName("button_hunt_lock")->isVisible());
    // At rank 0 the factors are 20 / 20 and 10 / 10, so the reply's own numbers come through.
    EXPECT_EQ(quest->m_Boss.boss_attack, 100);
    EXPECT_EQ(quest->m_Boss.boss_hp_max, 1000);

    // Grade 3 on both elements lies above rank 2, which is the condition for the summon button
    // below.
    quest = openList(listReply(0, 1, 2, {questRow(0, 0, 3), questRow(1, 1, 3)}));
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_Boss.boss_attack, 110);
    EXPECT_EQ(quest->m_Boss.boss_hp_max, 1200);
    EXPECT_TRUE(m_Driver.isShown("Button_boss_sum")) << "every stage above the rank";

    // The summon window shows 110 x 22 / 20 and closes with its own button
    // and with the back key.
    ASSERT_TRUE(m_Driver.tap("Button_boss_sum"));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* boss = window(CGameQuest::kBossInfoWindowTag);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionBossInfo);
    // m_Boss already holds the attack scaled once, from 100 to 110, and the window scales that
    // figure again. The HP is not scaled a second time and stays at 1,200.
    EXPECT_EQ(label(boss, "att_num"), "121");
    EXPECT_EQ(label(boss, "hp_num"), "1,200 / 1,200");
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameQuest::kBossInfoWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionList);
}

// Covers a maximum of 0 where the damage is still lower, at -5. The boss counts as live, since -5
// is below 0, but its remaining HP is held at 0, so neither the gauge nor the label may show
// anything left.
TEST_F(CHuntingTest, LiveBossWithoutMaximumHpShowsAnEmptyGauge)
{
    CGameQuest* quest =
        openList(listReply(0, 1, 0, {questRow(0, 0, 0), questRow(1, 1, 0)},
                           "<quest_boss title_name=\"Area boss\" boss_idx=\"5\" boss_midx=\"1\""
                           " boss_hp_max=\"0\" boss_damage=\"-5\"/>"));
    ASSERT_NE(quest, nullptr);
    EXPECT_TRUE(m_Driver.isShown("Button_boss_att")) << "a damage below the maximum is a live boss";
    CTouchGroup* boss = bossRow(quest);
    CWidget* gauge = boss ? boss->getWidgetByName("hp_gage") : nullptr;
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->getScaleX(), 0.0f);
    EXPECT_EQ(label(boss, "hp_num"), "0 / 0");
}

TEST_F(CHuntingTest, HostileListNumbersSizeNothingAndStayInRange)
{
    // Counts far beyond the elements, the highest area index and rank, the
    // largest gold.
    std::string payload = listReply(0, 3, 0, {questRow(0, 0, 0), questRow(1, 1, 0)},
                                    "<quest_boss title_name=\"Area boss\" boss_idx=\"0\" boss_midx=\"1\""
                                    " boss_attack=\"2147483647\" boss_hp_max=\"9223372036854775807\""
                                    " reward_gold=\"9223372036854775807\"/>");
    // Only the count changes; the payload still holds two quest elements, and the row checks below
    // measure against those.
    payload = replaced(payload, "<quest_count>2</quest_count>", "<quest_count>2147483647</quest_count>");
    // Index and count go wild together, while the names and ranks of three areas stay in the
    // element.
    payload =
        replaced(payload, "<area index=\"0\" count=\"3\"", "<area index=\"2147483647\" count=\"2147483647\"");
    CGameQuest* quest = openList(payload);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_StageCount, 1) << "two quest elements: one row";
    EXPECT_EQ(quest->m_StageRows.size(), 1u);
    // The element has 8 attributes: index, count, and a name and a rank for each of three areas.
    // That number bounds the count of 2147483647.
    EXPECT_EQ(quest->m_AreaCount, 8) << "no more areas than the element's attributes";
    // Three tabs are shown at a time, so the strip starts at 8 - 3 = 5 at the latest, however high
    // the area index is.
    EXPECT_EQ(quest->m_FirstAreaTab, 5);
    // No listed area has the wild index, so the rank falls back to 0 instead of being read from
    // outside the table.
    EXPECT_EQ(quest->getAreaRank(), 0);

    // The tabs ask for areas the reply listed.
    ASSERT_TRUE(m_Driver.tap("btt_arr_right"));
    // The strip already stands at its end, so the right arrow leaves it there.
    EXPECT_EQ(quest->m_FirstAreaTab, 5);
    // The third tab of a strip that starts at 5 is area 7, the last one within the count of 8.
    ASSERT_TRUE(m_Driver.tap("button_3_off"));
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=0&area=7&area_rank=-1&is_boss=-1");
    m_Driver.settle();

    // The highest rank: the preview and the bonus hold at their types' tops.
    payload = listReply(0, 1, kInt32Max, {questRow(0, 0, 0), questRow(1, 1, 0)},
                        "<quest_boss title_name=\"Area boss\" boss_idx=\"0\" boss_midx=\"1\""
                        " boss_attack=\"2147483647\" boss_hp_max=\"9223372036854775807\""
                        " reward_gold=\"9223372036854775807\"/>");
    quest = openList(payload);
    ASSERT_NE(quest, nullptr);
    // The scaling at this rank would go far beyond both types, so the values stop at the largest
    // each can hold.
    EXPECT_EQ(quest->m_Boss.boss_attack, kInt32Max);
    EXPECT_EQ(quest->m_Boss.boss_hp_max, kInt64Max);
    EXPECT_EQ(label(bossRow(quest), "gold_num"), "9,223,372,036,854,775,807");
    // rank + 1 would overflow at the highest rank; the level stops at 999.
    EXPECT_EQ(label(bossRow(quest), "boss_level_num"), "999");

    // The lowest area index: no area before it opens its first stage.
    payload = replaced(listReply(0, 1, 0, {questRow(0, 0, 0), questRow(1, 1, 0)}), "<area index=\"0\"",
                       "<area index=\"-2147483648\"");
    quest = openList(payload);
    ASSERT_NE(quest, nullptr);
    // The strip has a lower end too: an index below every area starts it at 0.
    EXPECT_EQ(quest->m_FirstAreaTab, 0);
    EXPECT_TRUE(quest->getRowLayout(0)->getWidgetByName("button_hunt_lock")->isVisible());
}

// The reply announces 2147483647 turns but carries one. The turn table must be sized by what the
// reply contains, and the count stored beside it must match, since play runs over the two
// together.
TEST_F(CHuntingTest, FightTurnsAreNoMoreThanTheReplyHolds)
{
    CGameQuest* quest = openList(listReply(0, 3, 0, {questRow(0, 0, 0), questRow(1, 1, 0)}));
    ASSERT_NE(quest, nullptr);
    const std::string payload = replaced(fightReply(0, 1, {{100, 0, 200, 0, 1}}), "turn_count count=\"1\"",
                                         "turn_count count=\"2147483647\"");
    m_Driver.server().setReply(kQuestPath, "mode=1", CLoopbackReply::ok(payload));
    setFit();
    ASSERT_TRUE(m_Driver.tap("button_hunt"));
    m_Driver.awaitRequest(kQuestPath);
    m_Driver.settle();
    // The reply's root holds nine elements: no more turns than that.
    EXPECT_LE(quest->m_FightTurns.size(), 9u);
    // A count left at the announced number would let play run past the end of the table.
    EXPECT_EQ(quest->m_FightTurns.size(), static_cast<size_t>(quest->m_FightTurnCount));
    // The one turn that the reply does hold is read as usual despite the wrong count.
    EXPECT_EQ(quest->m_FightTurns[0].winner, 1);
    EXPECT_EQ(quest->m_FightTurns[1].winner, 0) << "turns the reply leaves out stay zero";
}

// Auto play goes on with the next row's hunt button as it is: a locked row
// is pressed too (its own rules decide), and touches come back either way.
TEST_F(CHuntingTest, AutoHuntPressesTheNextRowEvenWhenItIsLocked)
{
    // Area 1 at rank 0 after a completed area 0: row 0 open, row 1 locked.
    const std::string payload =
        replaced(listReply(1, 2, 0, {questRow(0, 0, 0), questRow(1, 1, 0), questRow(2, 2, 0)}),
                 "area_rank_0=\"0\"", "area_rank_0=\"1\"");
    // Three elements make two rows, so row 1 is the last one the player can see.
    CGameQuest* quest = openList(payload, 1);
    ASSERT_NE(quest, nullptr);
    ASSERT_NE(quest->getRowLayout(1), nullptr);
    // Makes sure that the case is set up as meant: the open button of row 1 must be hidden, or the
    // test would prove nothing about locked rows.
    ASSERT_FALSE(quest->getRowLayout(1)->getWidgetByName("button_hunt")->isVisible());
    m_App->m_Option.auto_play = 1;
    // Auto play presses the row after the selected one, so 0 here leads to row 1.
    quest->m_SelectedRow = 0;
    m_Driver.server().setReply(kQuestPath, "mode=0", CLoopbackReply::ok(payload));
    // Unlike openList this passes true as the second argument, the call that lets auto play go on
    // once the list has arrived.
    m_Manager->RequestQuestGetList(1, true, false);
    m_Driver.awaitRequest(kQuestPath);
    m_Driver.settle();
    quest = m_Main->m_GameQuest;
    ASSERT_NE(quest, nullptr);
    // The status the list asks for comes first; then the player is fit.
    m_Driver.stepSeconds(0.2);
    m_Driver.settle();
    setFit();
    m_Driver.stepSeconds(0.4);
    // title=1 shows that the hunt asked for is the second row's, although it is locked.
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=1&area=1&title=1&fidx=0");
    EXPECT_EQ(quest->m_SelectedRow, 1);
    m_Driver.settle();

    // After the last row there is nothing to press: touches come back.
    m_Main->setTouch(false);
    quest->m_SelectedRow = 1;
    quest->cbAutoHuntingNextPlay(0);
    EXPECT_TRUE(quest->getChildByTag<CTouchGroup>(CGameQuest::kTitleMenuTag)->isTouchEnabled());
    m_App->m_Option.auto_play = 0;
}

// An attack animation with more attack moments than the damage table's
// eight ends at its eighth.
TEST_F(CHuntingTest, AnAttackHasAtMostEightMoments)
{
    namespace fs = std::filesystem;
    const fs::path fixture = fs::path(__FILE__).parent_path() / "fixtures/ten_moments.ans.lz";
    // The name joins the image_grade 0 and image_index 44 that listReply gives for the player's
    // monster, so overwriting this file changes the animation that the hunt plays. It must be done
    // before openHunt loads it.
    fs::copy_file(fixture, fs::path(m_Package.getFolder()) / "monster/battle/n_0_44.ans.lz",
                  fs::copy_options::overwrite_existing);
    CGameQuest* quest = openHunt({{100, 0, 1000, 0, 1}});
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    // 120 frames leave room for ninth and tenth numbers to appear if they were not cut off.
    const std::vector<std::pair<int, std::string>> hits = watchHits(120);
    std::vector<std::string> values;
    for (const auto& hit : hits) {
        values.push_back(hit.second);
    }
    // The same split of 1000 over 8 as in the rules test: seven shares add up to 840 and the
    // eighth takes the remaining 160. The damage is complete although two moments of the animation
    // are dropped.
    EXPECT_EQ(values, (std::vector<std::string>{"120", "130", "110", "130", "120", "110", "120", "160"}));
    EXPECT_EQ(quest->m_HitCount, CGameQuest::kMaxHits);
    // The index has reached the count, so every entry of the table was shown and none beyond it.
    EXPECT_EQ(quest->m_HitIndex, CGameQuest::kMaxHits);
}

TEST_F(CHuntingTest, MonsterInformationClosesBackToTheList)
{
    ASSERT_NE(openList(listReply(0, 1, 0, {questRow(0, 0, 0), questRow(1, 1, 0)})), nullptr);
    ASSERT_TRUE(m_Driver.tap("mon_icon_bo"));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* info = window(CGameQuest::kMonsterInfoWindowTag);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionMonsterInfo);
    EXPECT_EQ(label(info, "mix_txt"), "t1");
    ASSERT_TRUE(m_Driver.tap("button_wclose"));
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameQuest::kMonsterInfoWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionList);
    // A grey icon (count below 0) opens nothing.
    EXPECT_FALSE(m_Main->m_GameQuest->getRowLayout(0)->getWidgetByName("mon_icon1")->isTouchEnabled());
}

// ---------------------------------------------------------------------------
// A hunt

TEST_F(CHuntingTest, HuntPlaysTheTurnsAndCompletesWithALevelUp)
{
    // Turn 0 is the player's hit from 200 to 150, turn 1 the opponent's from 100 to 80, and turn 2
    // the player's winning hit to 0.
    CGameQuest* quest = openHunt({{100, 150, 50, 0, 0}, {80, 150, 20, 0, 0}, {80, 0, 150, 0, 1}});
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(m_HuntQuery, "lang=0&uid=1001&mode=1&area=0&title=0&fidx=0");
    CTouchGroup* window = hunt();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionHunt);
    EXPECT_EQ(label(window, "nphp_num"), "200/200");

    // The player's attack: two attack moments, 45 % then the rest.
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    // The window must cover this attack alone: with too many frames the opponent's own hits would
    // be recorded too.
    std::vector<std::pair<int, std::string>> hits = watchHits(40);
    ASSERT_EQ(hits.size(), 2u);
    // 45 % of 50 is 22.5, rounded down to 22; the second hit takes the other 28.
    EXPECT_EQ(hits[0].second, "22");
    EXPECT_EQ(hits[1].second, "28");
    // The attack's moments as the monster player draws them (the file's
    // steps 4 and 7 after the slide toward the opponent).
    EXPECT_EQ(hits[0].first, 14);
    EXPECT_EQ(hits[1].first, 26);
    EXPECT_EQ(label(window, "nphp_num"), "150/200");
    // The opponent attacks by itself, 0.7 s after the player's monster is back.
    EXPECT_FALSE(m_Driver.isShown("button_attack"));
    hits = watchHits(60);
    ASSERT_EQ(hits.size(), 2u);
    // 45 % of 20 is 9, and the rest is 11.
    EXPECT_EQ(hits[0].second, "9");
    EXPECT_EQ(hits[1].second, "11");
    EXPECT_EQ(label(window, "hp_num"), "80/100");
    // The user record follows the turns as they are played, not just at the end of the hunt.
    EXPECT_EQ(m_Main->m_UserInfo->hp, 80);
    m_Driver.stepSeconds(0.5);
    EXPECT_TRUE(m_Driver.isShown("button_attack"));

    // The winning turn, then the completion with a level-up.
    m_Driver.server().setReply(kQuestPath, "mode=4",
                               CLoopbackReply::ok("<result experience=\"5\" hp=\"80\" energy=\"27\" power=\"10\""
                                                  " gold=\"2500\" gem=\"10\" levelup=\"1\" new_level=\"7\""
                                                  " reward_gold=\"1500\" reward_experience=\"20\"/>"));
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    // The winning attack plays out before the completion is sent, hence the longer wait. All
    // capture and item fields are 0, as the stage offers no capture.
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath, 20),
              "lang=0&uid=1001&mode=4&area=0&title=0&isdm=0&issm=0&midx0=0&mcnt0=0&midx1=0&mcnt1=0"
              "&midx2=0&mcnt2=0&midx3=0&mcnt3=0");
    m_Driver.settle();
    m_Driver.stepSeconds(0.3);
    // The local variable `window` hides the fixture's method of that name, so the call needs
    // `this->`.
    CTouchGroup* complete = this->window(CGameQuest::kCompleteWindowTag);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionComplete);
    EXPECT_EQ(label(complete, "gold_bonus_num"), "1,500");
    // The gold is taken over from the reply as the new total. The 1,500 in the window is the
    // reward alone and is not added to it again.
    EXPECT_EQ(m_Main->m_UserInfo->gold, 2500);
    EXPECT_TRUE(quest->getRowLayout(0)->getWidgetByName("clear")->isVisible());

    // Closing it closes the hunt window; the level-up window follows and the
    // back key closes it.
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    // Long enough for three steps in a row: the completion closes, the hunt window follows, and
    // the level-up window opens.
    m_Driver.stepSeconds(0.6);
    EXPECT_EQ(hunt(), nullptr);
    CTouchGroup* level = this->window(CGameQuest::kLevelUpWindowTag);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(label(level, "level_num"), "7");
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionLevelUp);
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(this->window(CGameQuest::kLevelUpWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionList);
}

TEST_F(CHuntingTest, LeavingSendsTheHpAfterTheLastPlayedTurn)
{
    // The turns leave the player at 90, 70 and 70 HP, so the number sent on leaving tells which
    // turn it was taken from.
    ASSERT_NE(openHunt({{90, 150, 50, 0, 0}, {70, 150, 20, 0, 0}, {70, 0, 150, 0, 1}}), nullptr);
    // The back key asks to leave; its own back key cancels.
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameQuest::kExitWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionExit);
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(window(CGameQuest::kExitWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionHunt);

    // Confirmed before any turn: the HP after turn 0.
    m_Driver.server().setReply(kQuestPath, "mode=2", CLoopbackReply::ok());
    // The button in the window opens the same question as the back key did.
    ASSERT_TRUE(m_Driver.tap("button_back"));
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    // No turn has been played, yet the HP sent is 90 and not the 100 the fight began with: turn 0
    // counts as soon as the fight has been received.
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=2&uhp=90");
    m_Driver.settle();
    m_Driver.stepSeconds(0.4);
    EXPECT_EQ(hunt(), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionList);
}

TEST_F(CHuntingTest, RevivalRestartsTheLostFightWithTheOpponentsHp)
{
    // The player's turn leaves the opponent at 120 and the opponent's turn then takes the player
    // to 0, with winner 2. The 120 must survive into the revival request.
    CGameQuest* quest = openHunt({{100, 120, 80, 0, 0}, {0, 120, 100, 0, 2}});
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    // One tap is enough, because the opponent's turn follows by itself. The wait ends at the
    // failure sign or after 300 steps.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return m_Driver.isShown("hunt_failure"); }, 300));
    EXPECT_TRUE(m_Driver.isShown("button_revival"));

    ASSERT_TRUE(m_Driver.tap("button_revival"));
    m_Driver.stepSeconds(0.3);
    ASSERT_NE(window(CGameQuest::kRevivalWindowTag), nullptr);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionRevival);
    m_Driver.server().setReply(kQuestPath, "mode=3",
                               CLoopbackReply::ok(fightReply(0, 1, {{100, 0, 120, 0, 1}}, 1)));
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    // The request names the same fight, the opponent 77 and its remaining HP of 120, so the fight
    // goes on against a weakened opponent instead of a fresh one.
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=3&area=0&title=0&fidx=0&tidx=77&thp=120");
    m_Driver.settle();
    EXPECT_FALSE(m_Driver.isShown("hunt_failure"));
    // The HP comes from the reply's user_info, which brings the player back from 0 to 100.
    EXPECT_EQ(m_Main->m_UserInfo->hp, 100);
    EXPECT_EQ(m_Main->getRunPosition(), CGameQuest::kPositionHunt);
    // The attack button is not back at once; the fight's opening has to run first.
    m_Driver.stepSeconds(1.1);
    EXPECT_TRUE(m_Driver.isShown("button_attack"));
}

TEST_F(CHuntingTest, ItemBoxAddsItsGoldAndAsksForTheNextFight)
{
    // Three fights leave one to go on to once the box has been opened.
    CGameQuest* quest = openHunt({{100, 150, 50, 0, 0}, {100, 0, 150, 0, 1}}, 3);
    ASSERT_NE(quest, nullptr);
    // Nine below the cap, so that the box's 500 would pass it.
    m_Main->m_UserInfo->gold = CUserInfo::kGoldCap - 9;
    // The flag and the request below are set off by hand, which puts the box between two fights
    // without playing the first one to its end.
    quest->m_isItemBoxTurn = true;
    m_Driver.server().setReply(kQuestPath, "mode=6",
                               CLoopbackReply::ok("<result itembox_type=\"0\" itembox_count=\"500\"/>"));
    m_Driver.server().setReply(kQuestPath, "mode=1", CLoopbackReply::ok(fightReply(2, 3, {{100, 0, 200, 0, 1}})));
    m_Manager->RequestQuestSaveItemBox(0, 0);
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=6&area=0&title=0");
    m_Driver.settle();
    ASSERT_NE(hunt(), nullptr) << "the hunt window stays through the item box";
    EXPECT_NE(hunt()->getChildByTag(CGameQuest::kItemBoxTag), nullptr);
    // No opponent stands in the window while the box is shown, so its HP has no numbers.
    EXPECT_EQ(label(hunt(), "nphp_num"), "-/-");
    // The next fight is asked for without a tap once the box has played, hence the longer wait.
    // The index goes up from 0 to 1.
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath, 20), "lang=0&uid=1001&mode=1&area=0&title=0&fidx=1");
    EXPECT_EQ(m_Main->m_UserInfo->gold, CUserInfo::kGoldCap) << "the box's gold stops at the cap";
    // A flag left set would take the next fight for another item box.
    EXPECT_FALSE(quest->m_isItemBoxTurn);
    ASSERT_NE(hunt(), nullptr);
    EXPECT_EQ(hunt()->getChildByTag(CGameQuest::kItemBoxTag), nullptr);
}

TEST_F(CHuntingTest, CaptureOfferTriesTheNormalCapture)
{
    // A fixed seed makes the client's random draws the same in every run.
    srand48(1);
    // Capture idx 1 with a discovery of 100 percent makes the offer certain to appear after the
    // win.
    CGameQuest* quest = openList(listReply(0, 1, 0, {questRow(0, 0, 0, 1, 100), questRow(1, 1, 0)}));
    ASSERT_NE(quest, nullptr);
    m_Driver.server().setReply(kQuestPath, "mode=1", CLoopbackReply::ok(fightReply(0, 1, {{100, 0, 200, 0, 1}})));
    setFit();
    ASSERT_TRUE(m_Driver.tap("button_hunt"));
    m_Driver.awaitRequest(kQuestPath);
    m_Driver.settle();
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("button_attack"));
    // The offer comes between the winning turn and the completion, and mode=4 is sent only after
    // the choice. Its reply can therefore still be set below.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(CGameQuest::kCaptureWindowTag) != nullptr; }, 300));
    m_Driver.stepSeconds(0.3);
    CTouchGroup* offer = window(CGameQuest::kCaptureWindowTag);
    EXPECT_EQ(label(offer, "nnper_num"), "40%");
    EXPECT_FALSE(m_Driver.isShown("button_wclose"));

    // Too few gems for the sure capture: refused on the spot.
    m_Main->m_UserInfo->gem = 1;
    ASSERT_TRUE(m_Driver.tap("button_kkg"));
    EXPECT_NE(window(CGameQuest::kCaptureWindowTag), nullptr);

    m_Driver.server().setReply(kQuestPath, "mode=4",
                               CLoopbackReply::ok("<result hp=\"100\" gold=\"1000\" capture_idx=\"1\""
                                                  " reward_gold=\"10\"/>"));
    ASSERT_TRUE(m_Driver.tap("button_nng"));
    const std::string query = m_Driver.awaitRequest(kQuestPath);
    // isdm=1 with issm=0 marks the normal attempt; a hunt without an offer sends 0 in both.
    EXPECT_NE(query.find("mode=4&area=0&title=0&isdm=1&issm=0"), std::string::npos) << query;
    m_Driver.settle();
    EXPECT_NE(window(CGameQuest::kCaptureAnimationTag), nullptr);
    // The animation runs first and opens the monster's window when it ends.
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(CGameQuest::kMonsterInfoWindowTag) != nullptr; }, 200));
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(label(window(CGameQuest::kMonsterInfoWindowTag), "mix_txt"), "t27");
    m_Driver.back();
    m_Driver.stepSeconds(0.3);
    EXPECT_NE(window(CGameQuest::kCompleteWindowTag), nullptr) << "the captured monster leads to the completion";
    EXPECT_TRUE(quest->m_isCaptured);
}

// ---------------------------------------------------------------------------
// The sample world (tests/fixtures/world) plays a hunt by taps

TEST_F(CHuntingTest, SampleWorldPlaysAHuntWithACaptureAndALevelUp)
{
    // The fixture world answers every request from here on, so this test sets no replies and
    // follows whatever the stored data leads to.
    CFixtureWorld world;
    ASSERT_TRUE(world.init(std::string(VC_TEST_FIXTURES) + "/world"));
    world.attach(&m_Driver.server());
    // Fixes the random draws, since the test waits for a capture offer that depends on them.
    srand48(3);
    ASSERT_TRUE(m_Driver.tap("quest_button"));
    m_Driver.awaitRequest(kQuestPath);
    m_Driver.settle();
    CGameQuest* quest = m_Main->m_GameQuest;
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->m_StageCount, 3);
    EXPECT_EQ(quest->m_AreaCount, 2);
    EXPECT_EQ(label(quest->getRowLayout(0), "quest_title"), "Mossy Path");
    m_Driver.stepSeconds(0.5);
    // Set after the list has settled, so that the status reply cannot overwrite the values before
    // the tap.
    setFit();

    // Three fights on the first stage, each won by tapping attack.
    ASSERT_TRUE(m_Driver.tapNode(quest->getRowLayout(0)->getWidgetByName("button_hunt")));
    EXPECT_EQ(m_Driver.awaitRequest(kQuestPath), "lang=0&uid=1001&mode=1&area=0&title=0&fidx=0");
    m_Driver.settle();
    // Attack is tapped whenever its button is shown, which carries the loop through all fights and
    // the pauses between them. The bound of 600 rounds ends the test if the offer does not come.
    for (int i = 0; i < 600 && !window(CGameQuest::kCaptureWindowTag); ++i) {
        if (m_Driver.isShown("button_attack")) {
            m_Driver.tap("button_attack");
        }
        m_Driver.stepSeconds(0.1);
        // The next fight comes from the server, so its replies must be let in during the loop as
        // well.
        m_Driver.settle(0.2);
    }
    ASSERT_NE(window(CGameQuest::kCaptureWindowTag), nullptr) << "the stage's monster shows itself";
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("button_nng"));
    // The requests of the later fights are still in the log, so awaitQuery passes over them to
    // reach the completion.
    EXPECT_TRUE(awaitQuery("mode=4&area=0&title=0&isdm=1&issm=0"));
    m_Driver.settle();
    ASSERT_TRUE(
        m_Driver.stepUntil([this] { return window(CGameQuest::kMonsterInfoWindowTag) != nullptr; }, 300));
    m_Driver.stepSeconds(0.3);
    m_Driver.back();
    ASSERT_TRUE(
        m_Driver.stepUntil([this] { return window(CGameQuest::kCompleteWindowTag) != nullptr; }, 100));
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    ASSERT_TRUE(m_Driver.stepUntil([this] { return window(CGameQuest::kLevelUpWindowTag) != nullptr; }, 100));
    m_Driver.stepSeconds(0.3);
    EXPECT_EQ(label(window(CGameQuest::kLevelUpWindowTag), "level_num"), "8")
        << "the level the status reply holds";

    // The last stage's hunt is lost; revival wins it.
    m_Driver.back();
    m_Driver.settle();
    m_Driver.stepSeconds(0.5);
    // The list may have been built again since the hunt, so the screen is read anew before its
    // rows are used.
    quest = m_Main->m_GameQuest;
    ASSERT_NE(quest, nullptr);
    // The first hunt has cost HP and energy, and a hunt that is not allowed to start would never
    // reach the loss.
    setFit();
    ASSERT_TRUE(m_Driver.tapNode(quest->getRowLayout(2)->getWidgetByName("button_hunt")));
    EXPECT_TRUE(awaitQuery("mode=1&area=0&title=2&fidx=0"));
    m_Driver.settle();
    // Ends at the failure sign. The check after the loop tells a real loss from a loop that ran
    // out of its 300 rounds.
    for (int i = 0; i < 300 && !m_Driver.isShown("hunt_failure"); ++i) {
        if (m_Driver.isShown("button_attack")) {
            m_Driver.tap("button_attack");
        }
        m_Driver.stepSeconds(0.1);
    }
    ASSERT_TRUE(m_Driver.isShown("hunt_failure"));
    ASSERT_TRUE(m_Driver.tap("button_revival"));
    m_Driver.stepSeconds(0.3);
    ASSERT_TRUE(m_Driver.tap("button_cfm"));
    EXPECT_TRUE(awaitQuery("mode=3&area=0&title=2&fidx=0"));
    m_Driver.settle();
    // setFit gave the player 100, so 120 can only have come from the revival's reply.
    EXPECT_EQ(m_Main->m_UserInfo->hp, 120);
}

} // namespace

namespace {

// A count of 2^31 - 1 with three stages in the reply: the list is sized by
// what the reply holds (found by the reply fuzzer: the row table was sized
// from the count).
TEST_F(CHuntingTest, WildStageCountIsBoundedByTheStagesTheReplyHolds)
{
    // Three quest elements: two stage rows and the hidden stage.
    std::string payload = listReply(0, 1, 0, {questRow(0, 0, 0), questRow(1, 1, 0), questRow(2, 2, 0)});
    const std::string announced = "<quest_count>3</quest_count>";
    payload.replace(payload.find(announced), announced.size(), "<quest_count>2147483647</quest_count>");
    // As many rows as the honest count of the three stages gives.
    CGameQuest* quest = openList(payload);
    ASSERT_NE(quest, nullptr);
    // The count of rows and the table are checked apart, as code that walks the rows by the count
    // would leave the table if the two differed.
    EXPECT_EQ(quest->m_StageCount, 2);
    EXPECT_EQ(quest->m_StageRows.size(), 2u);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
    // A second of frames draws and updates the list, which would bring out a row that was counted
    // but not built.
    m_Driver.stepSeconds(1);
}

} // namespace

namespace {

// Edge numbers in the list reply (found by the reply fuzzer: signed
// overflows in the area tabs, the boss gauge and the boss preview): the
// arithmetic saturates and the strip of area tabs stays within the areas.
TEST_F(CHuntingTest, EdgeNumbersInTheListSaturate)
{
    std::string payload = listReply(0, 5, 0, {questRow(0, 0, 0), questRow(1, 1, 0)},
                                    "<quest_boss title_name=\"Area boss\" boss_idx=\"0\" boss_midx=\"1\""
                                    " boss_attack=\"2147483647\" boss_hp_max=\"9223372036854775807\""
                                    " reward_gold=\"9223372036854775807\"/>");
    const std::string area = "<area index=\"0\"";
    // Only the index is changed. The count of five stays honest, so the bound checked below comes
    // from the areas and not from the element's attributes.
    payload.replace(payload.find(area), area.size(), "<area index=\"2147483647\"");
    CGameQuest* quest = openList(payload);
    ASSERT_NE(quest, nullptr);
    // 5 - 3 = 2 is the last start that still fills the three tabs.
    EXPECT_EQ(quest->m_FirstAreaTab, 2) << "the last three of five areas";
    // The wild index matches no area, so the rank is 0 and the preview leaves both numbers as they
    // are, already at the top of their types.
    EXPECT_EQ(quest->m_Boss.boss_hp_max, INT64_MAX);
    EXPECT_EQ(quest->m_Boss.boss_attack, INT32_MAX);

    // A live boss whose damage is below a full gauge of the widest range.
    payload = listReply(2, 3, 7, {questRow(0, 0, 0), questRow(1, 1, 0)},
                        "<quest_boss title_name=\"Area boss\" boss_idx=\"9\" boss_midx=\"1\" boss_attack=\"1\""
                        " boss_hp_max=\"9223372036854775807\" boss_damage=\"-9223372036854775808\"/>");
    // The highest maximum minus the lowest damage does not fit in 64 bits, so the remaining HP has
    // to be limited without working out that difference; the gauge is then simply full.
    quest = openList(payload, 2);
    ASSERT_NE(quest, nullptr);
    // The damage is stored as it came. The limits apply where HP and gauge are worked out, not to
    // the field itself.
    EXPECT_EQ(quest->m_Boss.boss_damage, INT64_MIN);
    // Lets the boss row draw and update with these numbers for a second.
    m_Driver.stepSeconds(1);
    EXPECT_FALSE(m_Main->isErrorMessageOpen());
}

} // namespace
