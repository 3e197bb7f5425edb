// The tutorial's gates on the town's buttons and on the two bars, as
// (record state, press) -> let through or refused with its text item, and
// what an accepted press writes into the record.
#include "main/CTutorial.h"
#include "net/CUserInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using EGates = CTutorial::EGates;

// An accepted press carries no text item, so one sentinel covers every row that passes. It is
// compared both with a gate's m_TextItem and with what passGate returns.
constexpr int kPass = CTutorial::kNoText;

// A track's counter and step word.
struct CTrackState {
    int m_Track;
    // Signed, since one row sets -1. Row names quote counter and step as "5/0", meaning counter 5
    // at step 0.
    int m_Counter;
    int m_Step;
};

struct CGateCase {
    // Only a label for failure output. It is not unique: "main 5/0" heads several rows, and "clan
    // 3" stands for both step 0 and step 1.
    const char* m_Name;
    EGates m_Gates;
    // Handed to evaluateGate as plain text, so a misspelt name is not caught here. A name the
    // gates do not know passes, as "ImageView_27" does even at main 5/0, and a typo in a row
    // expecting kPass would therefore go unnoticed.
    const char* m_Button;
    // Holds just the tracks the case cares about. The others keep what a newly built CUserInfo
    // gives them, and the "nothing pending" rows rely on that state triggering no gate.
    std::vector<CTrackState> m_Tracks;
    // Matters to the bank and clan rows, whose limits are exclusive: at bank 1/0 level 5 gives no
    // effect and level 6 gives GateBankStepTwo; at clan 1/0 the same change falls between 12 and
    // 13.
    int m_Level;
    int m_Text;
    // A bit mask of what the press would write, expected in full even when the press is refused.
    // With build 1/0 and monster buy 2/0 the town's build button is refused with 13, yet the mask
    // is still kBuildStart.
    uint32_t m_Effects;
};

// Writes straight into the record through the pointers getCounter and getStep return for a record
// address. They are dereferenced unchecked, so m_Track has to be one of the CTutorial track
// constants.
void setTracks(CUserInfo& info, const std::vector<CTrackState>& tracks, int level)
{
    for (const CTrackState& state : tracks) {
        *CTutorial::getCounter(&info, state.m_Track) = state.m_Counter;
        *CTutorial::getStep(&info, state.m_Track) = state.m_Step;
    }
    // Set even when the track list is empty, so a row's level always replaces the record's initial
    // one.
    info.level = level;
}

// Adds the gate set and the button to the row's name, because the name alone can match several
// rows.
std::string describe(const CGateCase& c)
{
    // The leading std::string makes each + a string concatenation, and the parentheses are needed
    // because + binds tighter than ?:. Any gate set other than Town is labelled "bar".
    return std::string(c.m_Name) + " / " + (c.m_Gates == EGates::Town ? "town " : "bar ") + c.m_Button;
}

// Both bits come together when the build button is pressed at build 1/0. Applying them moves the
// track from 1/0 to 1/1, the state in which further town presses are refused with 9.
const uint32_t kBuildStart = CTutorial::GateBuildingStepOne | CTutorial::GateRemoveTownWarning;
// The same pairing for the level field at main 7/0. Applied, it takes the track to 7/1, where
// pressing bt_lv again is refused with 5.
const uint32_t kLevelStart = CTutorial::GateMainStepOne | CTutorial::GateRemoveMainRing;

// Short aliases that let a table row read as {track, counter, step}. They are defined above kCases
// because its initializer uses them.
const int Main = CTutorial::TrackMain;
const int Build = CTutorial::TrackBuilding;
const int Buy = CTutorial::TrackMonsterBuy;
const int Battle = CTutorial::TrackBattle;
// Its five guarded bar fields are refused with 111 at counter 2 and also at -1, while bt_lv and
// shop_button pass at 2/0.
const int Ball = CTutorial::TrackRandomBall;
const int Boss = CTutorial::TrackBoss;
// Consulted for the bars alone: 3/1 refuses monster_button with 32, but the town's recharge button
// passes in the same state.
const int Comb = CTutorial::TrackCombination;
const int Bank = CTutorial::TrackBank;
// At counter 2 the refusal text follows the step, 41, 42 and 43 for steps 1 to 3, while the town's
// build button passes at steps 1 and 3.
const int Clan = CTutorial::TrackClan;

// Rows with two tracks pin down the order of evaluation. The earliest refusing track supplies the
// text: main 5/0 with build 1/1 gives 1, not 9. An accepting track does not end the search, so a
// later one can still refuse, and effects of several accepting tracks are combined, as when bank
// 1/0 and clan 1/0 both start at level 13.
const std::vector<CGateCase> kCases = {
    // ---- the town ----
    {"nothing pending", EGates::Town, "recharge", {}, 1, kPass, 0},
    {"main 5/0", EGates::Town, "recharge", {{Main, 5, 0}}, 1, 1, 0},
    {"main 5/0", EGates::Town, "build", {{Main, 5, 0}}, 1, 1, 0},
    {"main 5/0", EGates::Town, "clan", {{Main, 5, 0}}, 1, 1, 0},
    {"main 5/1", EGates::Town, "tip", {{Main, 5, 1}}, 1, 2, 0},
    {"main 5/2", EGates::Town, "tip", {{Main, 5, 2}}, 1, kPass, 0},
    {"main 7/0", EGates::Town, "friend", {{Main, 7, 0}}, 1, 4, 0},
    {"main 7/1", EGates::Town, "event", {{Main, 7, 1}}, 1, 4, 0},
    {"main 7/5", EGates::Town, "build", {{Main, 7, 5}}, 1, 4, 0},
    {"main 6/0", EGates::Town, "boss", {{Main, 6, 0}}, 1, kPass, 0},
    {"build 1/0", EGates::Town, "build", {{Build, 1, 0}}, 1, kPass, kBuildStart},
    {"build 1/0", EGates::Town, "monster", {{Build, 1, 0}}, 1, kPass, 0},
    {"build 1/1", EGates::Town, "build", {{Build, 1, 1}}, 1, 9, 0},
    {"build 1/1", EGates::Town, "monster", {{Build, 1, 1}}, 1, 9, 0},
    {"build 1/2", EGates::Town, "build", {{Build, 1, 2}}, 1, kPass, 0},
    {"monster buy 2/0", EGates::Town, "bank", {{Buy, 2, 0}}, 1, 13, 0},
    {"monster buy 2/0", EGates::Town, "build", {{Buy, 2, 0}}, 1, 13, 0},
    {"monster buy 2/1", EGates::Town, "bank", {{Buy, 2, 1}}, 1, kPass, 0},
    {"battle 2/1", EGates::Town, "boss", {{Battle, 2, 1}}, 1, 18, 0},
    {"random ball 1/1", EGates::Town, "gold_mine", {{Ball, 1, 1}}, 1, 20, 0},
    {"random ball 3/1", EGates::Town, "gold_mine", {{Ball, 3, 1}}, 1, 24, 0},
    {"random ball 2/0", EGates::Town, "recharge", {{Ball, 2, 0}}, 1, kPass, 0},
    {"bank 2/2", EGates::Town, "recharge", {{Bank, 2, 2}}, 1, 27, 0},
    {"bank 2/2", EGates::Town, "build", {{Bank, 2, 2}}, 1, 27, 0},
    {"bank 1 past level 5", EGates::Town, "build", {{Bank, 1, 0}}, 6, kPass, CTutorial::GateBankStepTwo},
    {"bank 1 at level 5", EGates::Town, "build", {{Bank, 1, 0}}, 5, kPass, 0},
    {"bank 1 past level 5", EGates::Town, "bank", {{Bank, 1, 0}}, 6, kPass, 0},
    {"clan 1 past level 12", EGates::Town, "build", {{Clan, 1, 0}}, 13, kPass, CTutorial::GateClanStepTwo},
    {"clan 1 at level 12", EGates::Town, "build", {{Clan, 1, 0}}, 12, kPass, 0},
    {"clan 2/1", EGates::Town, "tip", {{Clan, 2, 1}}, 13, 41, 0},
    {"clan 2/2", EGates::Town, "tip", {{Clan, 2, 2}}, 13, 42, 0},
    {"clan 2/3", EGates::Town, "tip", {{Clan, 2, 3}}, 13, 43, 0},
    {"clan 2/2", EGates::Town, "clan", {{Clan, 2, 2}}, 13, 42, 0},
    {"clan 2/1", EGates::Town, "build", {{Clan, 2, 1}}, 13, kPass, 0},
    {"clan 2/3", EGates::Town, "build", {{Clan, 2, 3}}, 13, kPass, 0},
    {"clan 3", EGates::Town, "friend", {{Clan, 3, 1}}, 13, 46, 0},
    {"clan 3", EGates::Town, "build", {{Clan, 3, 0}}, 13, 46, 0},
    {"clan 3", EGates::Town, "clan", {{Clan, 3, 1}}, 13, kPass, CTutorial::GateRemoveTownRing},
    {"the town ignores combination and boss", EGates::Town, "recharge", {{Comb, 3, 1}, {Boss, 2, 0}}, 1, kPass, 0},
    {"earlier track first", EGates::Town, "tip", {{Main, 5, 0}, {Build, 1, 1}}, 1, 1, 0},
    {"earlier track first", EGates::Town, "tip", {{Build, 1, 1}, {Bank, 2, 2}}, 1, 9, 0},
    {"an accepting line before a refusing one", EGates::Town, "build", {{Build, 1, 0}, {Buy, 2, 0}}, 1, 13,
     kBuildStart},
    {"bank and clan begin together", EGates::Town, "build", {{Bank, 1, 0}, {Clan, 1, 0}}, 13, kPass,
     CTutorial::GateBankStepTwo | CTutorial::GateClanStepTwo},

    // ---- the bars ----
    {"nothing pending", EGates::Bar, "shop_button", {}, 1, kPass, 0},
    {"main 5/0", EGates::Bar, "quest_button", {{Main, 5, 0}}, 1, kPass, 0},
    {"main 5/0", EGates::Bar, "battle_button", {{Main, 5, 0}}, 1, 1, 0},
    {"main 5/0", EGates::Bar, "bt_lv", {{Main, 5, 0}}, 1, 1, 0},
    {"main 5/1", EGates::Bar, "quest_button", {{Main, 5, 1}}, 1, 2, 0},
    {"main 7/0", EGates::Bar, "bt_lv", {{Main, 7, 0}}, 1, kPass, kLevelStart},
    {"main 7/0", EGates::Bar, "home_button", {{Main, 7, 0}}, 1, 4, 0},
    {"main 7/1", EGates::Bar, "bt_lv", {{Main, 7, 1}}, 1, 5, 0},
    {"main 7/1", EGates::Bar, "shop_button", {{Main, 7, 1}}, 1, 5, 0},
    {"main 7/2", EGates::Bar, "bt_lv", {{Main, 7, 2}}, 1, 5, 0},
    {"main 7/2", EGates::Bar, "monster_button", {{Main, 7, 2}}, 1, kPass, 0},
    {"level field then a later track refuses", EGates::Bar, "bt_lv", {{Main, 7, 0}, {Boss, 2, 0}}, 1, 65,
     kLevelStart},
    {"build 1/1", EGates::Bar, "home_button", {{Build, 1, 1}}, 1, 9, 0},
    {"build 1/0", EGates::Bar, "home_button", {{Build, 1, 0}}, 1, kPass, 0},
    {"monster buy 2/0", EGates::Bar, "quest_button", {{Buy, 2, 0}}, 1, 13, 0},
    {"battle 2/1", EGates::Bar, "battle_button", {{Battle, 2, 1}}, 1, 18, 0},
    {"battle 1/0", EGates::Bar, "battle_button", {{Battle, 1, 0}}, 1, kPass, 0},
    {"random ball 1/1", EGates::Bar, "bt_jewel", {{Ball, 1, 1}}, 1, 20, 0},
    {"random ball 3/1", EGates::Bar, "button_news", {{Ball, 3, 1}}, 1, 24, 0},
    {"bank 2/2", EGates::Bar, "button_setting", {{Bank, 2, 2}}, 1, 27, 0},
    {"combination 3/1", EGates::Bar, "monster_button", {{Comb, 3, 1}}, 1, 32, 0},
    {"combination 3/2", EGates::Bar, "monster_button", {{Comb, 3, 2}}, 1, 32, 0},
    {"combination 3/3", EGates::Bar, "monster_button", {{Comb, 3, 3}}, 1, 33, 0},
    {"combination 3/0", EGates::Bar, "monster_button", {{Comb, 3, 0}}, 1, kPass, 0},
    {"combination 7", EGates::Bar, "home_button", {{Comb, 7, 4}}, 1, 38, 0},
    {"combination 8", EGates::Bar, "home_button", {{Comb, 8, 0}}, 1, 38, 0},
    {"combination 9/0", EGates::Bar, "home_button", {{Comb, 9, 0}}, 1, 39, 0},
    {"combination 9/1", EGates::Bar, "home_button", {{Comb, 9, 1}}, 1, 40, 0},
    {"combination 9/2", EGates::Bar, "home_button", {{Comb, 9, 2}}, 1, kPass, 0},
    {"clan 2/1", EGates::Bar, "bt_lv", {{Clan, 2, 1}}, 13, 41, 0},
    {"clan 2/2", EGates::Bar, "bt_lv", {{Clan, 2, 2}}, 13, 42, 0},
    {"clan 2/3", EGates::Bar, "bt_lv", {{Clan, 2, 3}}, 13, 43, 0},
    {"clan 3", EGates::Bar, "home_button", {{Clan, 3, 1}}, 13, 46, 0},
    {"boss 2", EGates::Bar, "quest_button", {{Boss, 2, 3}}, 1, 65, 0},
    {"random ball 2/0", EGates::Bar, "bt_jewel", {{Ball, 2, 0}}, 1, 111, 0},
    {"random ball 2/0", EGates::Bar, "bt_money", {{Ball, 2, 0}}, 1, 111, 0},
    {"random ball 2/0", EGates::Bar, "bt_stamina", {{Ball, 2, 0}}, 1, 111, 0},
    {"random ball 2/0", EGates::Bar, "bt_energy", {{Ball, 2, 0}}, 1, 111, 0},
    {"random ball 2/0", EGates::Bar, "bt_health", {{Ball, 2, 0}}, 1, 111, 0},
    {"random ball 2/0", EGates::Bar, "bt_lv", {{Ball, 2, 0}}, 1, kPass, 0},
    {"random ball 2/0", EGates::Bar, "shop_button", {{Ball, 2, 0}}, 1, kPass, 0},
    {"random ball 2/0", EGates::Bar, "button_news_new", {{Ball, 2, 0}}, 1, kPass, 0},
    {"random ball below 0", EGates::Bar, "bt_money", {{Ball, -1, 0}}, 1, 111, 0},
    {"the trophy is not guarded", EGates::Bar, "bt_tropy", {{Main, 5, 0}}, 1, kPass, 0},
    {"an unknown widget is not guarded", EGates::Town, "ImageView_27", {{Main, 5, 0}}, 1, kPass, 0},
};

TEST(CTutorialGateTest, EachPressIsLetThroughOrRefusedWithItsTextItem)
{
    for (const CGateCase& c : kCases) {
        SCOPED_TRACE(describe(c));
        // A new record for each row keeps one row's counters from leaking into the next, which
        // matters because setTracks writes only the tracks listed.
        CUserInfo info;
        setTracks(info, c.m_Tracks, c.m_Level);
        const CTutorial::CGate gate = CTutorial::evaluateGate(c.m_Gates, c.m_Button, info);
        // EXPECT rather than ASSERT, so a wrong text item does not hide a wrong effect mask or
        // stop the remaining rows.
        EXPECT_EQ(gate.m_TextItem, c.m_Text);
        EXPECT_EQ(gate.m_Effects, c.m_Effects);
    }
}

// Sweeps the guarded buttons of both sets in one state. The lists are written by hand, so a new
// guarded button has to be added here as well. bt_tropy is left out because it passes in this
// state, as its row in kCases shows.
TEST(CTutorialGateTest, AtMain5Step0OnlyTheHuntingButtonPasses)
{
    CUserInfo info;
    // Sets the main track's counter through its record field instead of setTracks. The step is
    // left at its initial value, which the expected text item 1 requires to be 0, since step 1
    // would give 2.
    info.mission_idx = 5;
    for (const char* button : {"battle_button", "home_button", "monster_button", "shop_button", "bt_jewel",
                               "bt_money", "bt_stamina", "bt_energy", "bt_health", "bt_lv", "button_news",
                               "button_news_new", "button_setting"}) {
        EXPECT_EQ(CTutorial::evaluateGate(EGates::Bar, button, info).m_TextItem, 1) << button;
    }
    for (const char* button :
         {"recharge", "tip", "gold_mine", "friend", "event", "monster", "bank", "boss", "build", "clan"}) {
        EXPECT_EQ(CTutorial::evaluateGate(EGates::Town, button, info).m_TextItem, 1) << button;
    }
    // The one bar button let through at this step; the table row for the same press also checks
    // that it has no effects.
    EXPECT_FALSE(CTutorial::evaluateGate(EGates::Bar, "quest_button", info).isRefused());
}

// What a press that went through leaves in the record.
TEST(CTutorialGateTest, AnAcceptedPressWritesItsStepWords)
{
    struct CWrite {
        const char* m_Name;
        EGates m_Gates;
        const char* m_Button;
        std::vector<CTrackState> m_Before;
        int m_Level;
        // Only the tracks listed here are checked afterwards. A step need not advance by one: bank
        // 1/0 at level 6 ends at 1/2.
        std::vector<CTrackState> m_After;
    };
    const std::vector<CWrite> writes = {
        {"the build button starts the building track", EGates::Town, "build", {{Build, 1, 0}}, 1, {{Build, 1, 1}}},
        {"the level field moves main 7 on", EGates::Bar, "bt_lv", {{Main, 7, 0}}, 1, {{Main, 7, 1}}},
        {"bank past level 5", EGates::Town, "build", {{Bank, 1, 0}}, 6, {{Bank, 1, 2}}},
        {"clan past level 12", EGates::Town, "build", {{Clan, 1, 0}}, 13, {{Clan, 1, 2}}},
        {"the clan building at clan 3 writes no step", EGates::Town, "clan", {{Clan, 3, 1}, {Main, 0, 0}}, 13,
         {{Clan, 3, 1}, {Main, 0, 0}}},
        // Refused: nothing at all changes, the accepting line's step neither.
        {"refused after an accepting line", EGates::Town, "build", {{Build, 1, 0}, {Buy, 2, 0}}, 1,
         {{Build, 1, 0}, {Buy, 2, 0}}},
        {"refused level field", EGates::Bar, "bt_lv", {{Main, 7, 0}, {Boss, 2, 0}}, 1, {{Main, 7, 0}}},
    };
    for (const CWrite& w : writes) {
        SCOPED_TRACE(w.m_Name);
        CUserInfo info;
        setTracks(info, w.m_Before, w.m_Level);
        const CTutorial::CGate gate = CTutorial::evaluateGate(w.m_Gates, w.m_Button, info);
        // The gate is computed first and applied separately, so evaluation can be tested without
        // writing. For a refused press the gate may still carry effect bits, and applyGate has to
        // leave them unwritten: build 1/0 with monster buy 2/0 must stay as it was.
        CTutorial::applyGate(gate, &info, nullptr);
        for (const CTrackState& state : w.m_After) {
            // Reads through the overloads that take the record itself and yield values. The track
            // number is streamed because the trace names the case but not which of its tracks
            // differed.
            EXPECT_EQ(CTutorial::getCounter(info, state.m_Track), state.m_Counter) << state.m_Track;
            EXPECT_EQ(CTutorial::getStep(info, state.m_Track), state.m_Step) << state.m_Track;
        }
    }
}

// passGate is given neither a record nor a scene, and it returns the text item directly instead of
// a gate. The case holds only while nothing run earlier in the same process has left a main scene
// in place.
TEST(CTutorialGateTest, WithoutAMainSceneEveryPressPasses)
{
    EXPECT_EQ(CTutorial::passGate(EGates::Bar, "shop_button"), kPass);
    EXPECT_EQ(CTutorial::passGate(EGates::Town, "build"), kPass);
}

} // namespace
