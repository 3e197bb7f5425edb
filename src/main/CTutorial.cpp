// The tutorial's tables (gates, resumption, speech closes, save and grant
// replies) and the one place that performs their actions on the main scene.
#include "main/CTutorial.h"

#include "app/CGameApp.h"
#include "kit/CFileOperation.h"
#include "hunting/CGameQuest.h"
#include "kit/CGameSound.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "main/CTutorialScene.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CCheck.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CSprite.h"

#include <cstring>
#include <string>

namespace {

using EOp = CTutorial::EOp;
using CAction = CTutorial::CAction;
using CActions = CTutorial::CActions;
using CGateLine = CTutorial::CGateLine;

const char* const kErrorEffect = "sounds/EFF/error.mp3";

// N is deduced from the array, so the length can't drift from the list when an action is added.
// The argument must have static lifetime, as the arrays below do, because the lists are handed out
// to callers after the lookup returns.
template <size_t N>
constexpr CActions actions(const CAction (&list)[N])
{
    return CActions{list, static_cast<int>(N)};
}

// ---- gates -------------------------------------------------------------------

constexpr int32_t kAny = INT32_MIN;
// Bounds are inclusive, so kAny to kMax accepts whatever the value is. The two shop-button lines
// of the bar use kAny to -1 and 1 to kMax together to say "not 0".
constexpr int32_t kMax = INT32_MAX;
// No level test.
constexpr int32_t kAnyLevel = INT32_MIN;
// In the text column this marks a line that refuses nothing: it adds its effects and the
// evaluation goes on to the lines below it.
constexpr int kNo = CTutorial::kNoText;

// These name lists end in nullptr because isListed walks them without a length; a new name goes
// before it.
const char* const kBuild[] = {"build", nullptr};
const char* const kClan[] = {"clan", nullptr};
const char* const kQuest[] = {"quest_button", nullptr};
const char* const kLevel[] = {"bt_lv", nullptr};
// The status bar's buttons that lead to the shops.
const char* const kShopButtons[] = {"bt_jewel", "bt_money", "bt_stamina", "bt_energy", "bt_health", nullptr};

// The town's building buttons ("recharge", "tip", "gold_mine", "friend",
// "event", "monster", "bank", "boss", with their own lines for "build" and
// "clan"). The town ignores the boss and combination tracks.
const CGateLine kTownGates[] = {
    {CTutorial::TrackMain, 5, 5, 0, 0, kAnyLevel, 1, 0, nullptr, nullptr},
    {CTutorial::TrackMain, 5, 5, 1, 1, kAnyLevel, 2, 0, nullptr, nullptr},
    {CTutorial::TrackMain, 7, 7, kAny, kMax, kAnyLevel, 4, 0, nullptr, nullptr},
    // "build" starts the building track.
    {CTutorial::TrackBuilding, 1, 1, 0, 0, kAnyLevel, kNo,
     CTutorial::GateBuildingStepOne | CTutorial::GateRemoveTownWarning, kBuild, nullptr},
    {CTutorial::TrackBuilding, 1, 1, 1, 1, kAnyLevel, 9, 0, nullptr, nullptr},
    {CTutorial::TrackMonsterBuy, 2, 2, 0, 0, kAnyLevel, 13, 0, nullptr, nullptr},
    {CTutorial::TrackBattle, 2, 2, 1, 1, kAnyLevel, 18, 0, nullptr, nullptr},
    {CTutorial::TrackRandomBall, 1, 1, 1, 1, kAnyLevel, 20, 0, nullptr, nullptr},
    {CTutorial::TrackRandomBall, 3, 3, 1, 1, kAnyLevel, 24, 0, nullptr, nullptr},
    // "build" starts the bank track once the player is past level 5.
    {CTutorial::TrackBank, 1, 1, kAny, kMax, 5, kNo, CTutorial::GateBankStepTwo, kBuild, nullptr},
    {CTutorial::TrackBank, 2, 2, 2, 2, kAnyLevel, 27, 0, nullptr, nullptr},
    // "build" starts the clan track once the player is past level 12.
    {CTutorial::TrackClan, 1, 1, kAny, kMax, 12, kNo, CTutorial::GateClanStepTwo, kBuild, nullptr},
    {CTutorial::TrackClan, 2, 2, 1, 1, kAnyLevel, 41, 0, nullptr, kBuild},
    {CTutorial::TrackClan, 2, 2, 2, 2, kAnyLevel, 42, 0, nullptr, kBuild},
    {CTutorial::TrackClan, 2, 2, 3, 3, kAnyLevel, 43, 0, nullptr, kBuild},
    // At clan 3 the ring points at "clan"; everything else is refused.
    {CTutorial::TrackClan, 3, 3, kAny, kMax, kAnyLevel, 46, 0, nullptr, kClan},
    {CTutorial::TrackClan, 3, 3, kAny, kMax, kAnyLevel, kNo, CTutorial::GateRemoveTownRing, kClan, nullptr},
};

// The bottom bar ("quest_button", "battle_button", "home_button",
// "monster_button", "shop_button") and the status bar ("bt_jewel",
// "bt_money", "bt_stamina", "bt_energy", "bt_health", "bt_lv",
// "button_news", "button_news_new", "button_setting").
const CGateLine kBarGates[] = {
    // At main 5/0 the ring points at the hunting button.
    {CTutorial::TrackMain, 5, 5, 0, 0, kAnyLevel, 1, 0, nullptr, kQuest},
    {CTutorial::TrackMain, 5, 5, 1, 1, kAnyLevel, 2, 0, nullptr, nullptr},
    // At main 7/0 the ring points at the level field.
    {CTutorial::TrackMain, 7, 7, 0, 0, kAnyLevel, 4, 0, nullptr, kLevel},
    {CTutorial::TrackMain, 7, 7, 0, 0, kAnyLevel, kNo, CTutorial::GateMainStepOne | CTutorial::GateRemoveMainRing,
     kLevel, nullptr},
    {CTutorial::TrackMain, 7, 7, 1, 1, kAnyLevel, 5, 0, nullptr, kLevel},
    {CTutorial::TrackMain, 7, 7, 1, kMax, kAnyLevel, 5, 0, kLevel, nullptr},
    {CTutorial::TrackBuilding, 1, 1, 1, 1, kAnyLevel, 9, 0, nullptr, nullptr},
    {CTutorial::TrackMonsterBuy, 2, 2, 0, 0, kAnyLevel, 13, 0, nullptr, nullptr},
    {CTutorial::TrackBattle, 2, 2, 1, 1, kAnyLevel, 18, 0, nullptr, nullptr},
    {CTutorial::TrackRandomBall, 1, 1, 1, 1, kAnyLevel, 20, 0, nullptr, nullptr},
    {CTutorial::TrackRandomBall, 3, 3, 1, 1, kAnyLevel, 24, 0, nullptr, nullptr},
    {CTutorial::TrackBank, 2, 2, 2, 2, kAnyLevel, 27, 0, nullptr, nullptr},
    {CTutorial::TrackCombination, 3, 3, 1, 2, kAnyLevel, 32, 0, nullptr, nullptr},
    {CTutorial::TrackCombination, 3, 3, 3, 3, kAnyLevel, 33, 0, nullptr, nullptr},
    {CTutorial::TrackCombination, 7, 8, kAny, kMax, kAnyLevel, 38, 0, nullptr, nullptr},
    {CTutorial::TrackCombination, 9, 9, 0, 0, kAnyLevel, 39, 0, nullptr, nullptr},
    {CTutorial::TrackCombination, 9, 9, 1, 1, kAnyLevel, 40, 0, nullptr, nullptr},
    {CTutorial::TrackClan, 2, 2, 1, 1, kAnyLevel, 41, 0, nullptr, nullptr},
    {CTutorial::TrackClan, 2, 2, 2, 2, kAnyLevel, 42, 0, nullptr, nullptr},
    {CTutorial::TrackClan, 2, 2, 3, 3, kAnyLevel, 43, 0, nullptr, nullptr},
    {CTutorial::TrackClan, 3, 3, kAny, kMax, kAnyLevel, 46, 0, nullptr, nullptr},
    {CTutorial::TrackBoss, 2, 2, kAny, kMax, kAnyLevel, 65, 0, nullptr, nullptr},
    // While the ball track runs, the shop buttons of the status bar would
    // leave the item shop it needs.
    {CTutorial::TrackRandomBall, kAny, -1, kAny, kMax, kAnyLevel, 111, 0, kShopButtons, nullptr},
    {CTutorial::TrackRandomBall, 1, kMax, kAny, kMax, kAnyLevel, 111, 0, kShopButtons, nullptr},
};

// The buttons each set guards; any other press (the status bar's trophy,
// which does nothing) is not the tutorial's business.
const char* const kTownButtons[] = {"recharge", "tip", "gold_mine", "friend", "event", "monster",
                                    "bank",     "boss", "build",    "clan",   nullptr};
// evaluateGate looks here before it reads a gate line. A button named in a line but missing from
// this list would pass without being checked.
const char* const kBarButtons[] = {"quest_button", "battle_button", "home_button", "monster_button", "shop_button",
                                   "bt_jewel",     "bt_money",      "bt_stamina",  "bt_energy",      "bt_health",
                                   "bt_lv",        "button_news",   "button_news_new", "button_setting", nullptr};

// Compares the text of the names, not their addresses. A null list or a null button counts as not
// listed, and lineApplies relies on that for lines that leave both of their lists empty.
bool isListed(const char* const* list, const char* button)
{
    for (; list && *list; ++list) {
        if (button && std::strcmp(*list, button) == 0) {
            return true;
        }
    }
    return false;
}

// Decides by button alone. An "only" list takes over completely, so an "except" list on the same
// line would not be read. With neither list, the line applies to whatever button got past the
// guard list in evaluateGate.
bool lineApplies(const CGateLine& line, const char* button)
{
    if (line.m_Only) {
        return isListed(line.m_Only, button);
    }
    return !isListed(line.m_Except, button);
}

// Decides by the player's state alone: counter and step must both lie within their inclusive
// ranges. The level test is strict, so a line with level 5 holds from level 6 on.
bool lineHolds(const CGateLine& line, const CUserInfo& info)
{
    const int32_t counter = CTutorial::getCounter(info, line.m_Track);
    const int32_t step = CTutorial::getStep(info, line.m_Track);
    if (counter < line.m_CounterMin || counter > line.m_CounterMax) {
        return false;
    }
    if (step < line.m_StepMin || step > line.m_StepMax) {
        return false;
    }
    return line.m_LevelAbove == kAnyLevel || info.level > line.m_LevelAbove;
}

// ---- speech closes ---------------------------------------------------------------

const CAction kCloseDemoBattle[] = {{EOp::LoadingOn, 0, 0}, {EOp::DemoBattle, 0, 0}};
// The counter does not move here; the list ends with the roulette request, and whatever follows
// depends on its reply.
const CAction kCloseRoulette[] = {{EOp::Roulette, 0, 0}};
const CAction kCloseNickname[] = {{EOp::Nickname, 0, 0}};
// Operands are gold, then gems. The story goes on in kGrantReplies: the row for GoldGem and speech
// 4 raises the main counter, say from 4 to 5, and saves it, and the save reply for main 5 asks for
// speech 5.
const CAction kCloseTenGems[] = {{EOp::GrantGoldGem, 0, 10}};
// Step 0 comes first because the bar's gates read it: at main 5/0 they refuse everything they
// guard except "quest_button", the one the ring points at. Touches come back last, when gate and
// ring are both in place.
const CAction kCloseRingHunting[] = {
    {EOp::SetStep, CTutorial::TrackMain, 0}, {EOp::Ring, 0, 0}, {EOp::TouchesOn, 0, 0}};
// Brings back a ring that is already on the main scene but hidden. RingShow creates nothing, so if
// the ring has been removed this leaves none.
const CAction kCloseBackToHunt[] = {{EOp::TouchesOnChild, CTutorial::kHuntWindowTag, 0}, {EOp::RingShow, 0, 0}};
// Works like the hunting ring, but for main 7/0, where "bt_lv" is the button let through. Pressing
// it moves the step to 1 and takes the ring away.
const CAction kCloseRingLevel[] = {
    {EOp::SetStep, CTutorial::TrackMain, 0}, {EOp::Ring, 1, 0}, {EOp::TouchesOn, 0, 0}};
const CAction kClose500Gold[] = {{EOp::GrantGoldGem, 500, 0}};
// The counter is cleared before Save, since Save sends whatever the counter holds at that moment.
// The two warning refreshes don't wait for the server's reply; they run straight after the
// request.
const CAction kCloseMainEnd[] = {{EOp::SetCounter, CTutorial::TrackMain, 0},
                                 {EOp::Save, CTutorial::TrackMain, 0},
                                 {EOp::BarWarnings, 0, 0},
                                 {EOp::TownWarning, 0, 0}};
// Shared by speeches 11 and 37, which end the building and bank tracks. It differs from kCloseHome
// only in asking the server for the player's figures again.
const CAction kCloseHomeAndReload[] = {
    {EOp::TownOn, 0, 0}, {EOp::EmptyContent, 0, 0}, {EOp::TouchesOn, 0, 0}, {EOp::StatusReload, 0, 0}};
const CAction kClose1000Gold[] = {{EOp::GrantGoldGem, 1000, 0}};
const CAction kCloseMonster7[] = {{EOp::GrantMonster, 7, 1}};
const CAction kCloseHome[] = {{EOp::TownOn, 0, 0}, {EOp::EmptyContent, 0, 0}, {EOp::TouchesOn, 0, 0}};
const CAction kClose20Gems[] = {{EOp::GrantGoldGem, 0, 20}};
// The order matters: touches go off for the scene and then on for the ball result window. The
// other way round, TouchesOff would have the last word.
const CAction kCloseBallResult[] = {
    {EOp::LoadingOff, 0, 0}, {EOp::TouchesOff, 0, 0}, {EOp::TouchesOnChild, CTutorial::kBallResultWindowTag, 0}};
// Ring 2 is centred across the screen, over the window's button; touches are given to that window
// and not to the whole scene.
const CAction kCloseRingAreaBoss[] = {{EOp::Ring, 2, 0}, {EOp::TouchesOnChild, CTutorial::kAreaBossWindowTag, 0}};
const CAction kCloseMonster15[] = {{EOp::GrantMonster, 15, 2}};
const CAction kClose5Gems[] = {{EOp::GrantGoldGem, 0, 5}};
const CAction kCloseMonster23[] = {{EOp::GrantMonster, 23, 2}};
const CAction kCloseItem43[] = {{EOp::GrantItem, 43, 9}};
const CAction kClose200000Gold[] = {{EOp::GrantGoldGem, 200000, 0}};
// Ends the track by saving 0. The reply row for combination 0 then hides the loading layer and
// refreshes the bar's marks.
const CAction kCloseCombinationEnd[] = {{EOp::SetCounter, CTutorial::TrackCombination, 0},
                                        {EOp::Save, CTutorial::TrackCombination, 0}};
const CAction kClose10000Gold[] = {{EOp::GrantGoldGem, 10000, 0}};
// The town's gate lines for clan 3 accept whatever step is set, so it is the counter, not this
// step 1, that limits the town to the "clan" button. Pressing that button removes the ring placed
// here.
const CAction kCloseRingClan[] = {
    {EOp::SetStep, CTutorial::TrackClan, 1}, {EOp::Ring, 3, 0}, {EOp::TouchesOn, 0, 0}};
// The fallback for speeches without a row, such as 10, 13 or 41: the player simply gets the screen
// back.
const CAction kCloseOther[] = {{EOp::TouchesOn, 0, 0}};

// Ties a speech number to what happens when it closes. The lookup stops at the first match, so a
// second row with the same number would never be reached.
struct CSpeechRow {
    int m_Speech;
    CActions m_Actions;
};

// A row that grants something needs a partner in kGrantReplies under the same kind and speech
// number. Without one the reply hides the loading layer and the track's counter stays where it is.
const CSpeechRow kSpeechCloses[] = {
    {1, actions(kCloseDemoBattle)},   {2, actions(kCloseRoulette)},      {3, actions(kCloseNickname)},
    {4, actions(kCloseTenGems)},      {5, actions(kCloseRingHunting)},   {6, actions(kCloseBackToHunt)},
    {7, actions(kCloseRingLevel)},    {8, actions(kClose500Gold)},       {9, actions(kCloseMainEnd)},
    {11, actions(kCloseHomeAndReload)}, {12, actions(kClose1000Gold)},   {15, actions(kCloseMonster7)},
    {17, actions(kCloseHome)},        {19, actions(kClose20Gems)},       {21, actions(kCloseBallResult)},
    {22, actions(kCloseRingAreaBoss)}, {25, actions(kCloseMonster15)},   {26, actions(kClose5Gems)},
    {28, actions(kCloseMonster23)},   {29, actions(kCloseItem43)},       {30, actions(kClose200000Gold)},
    {34, actions(kCloseCombinationEnd)}, {35, actions(kClose10000Gold)}, {37, actions(kCloseHomeAndReload)},
    {38, actions(kClose10000Gold)},   {40, actions(kCloseRingClan)},
};

// Rings: the hunting button, the level field, the area-boss window's
// button, the town's clan building.
const CTutorial::CRing kRings[CTutorial::kRingCount] = {
    {false, 73, 0, 60, 0, 1.0f, 1.3f},
    {false, 50, 0, -50, 1, 0.7f, 1.0f},
    {false, 0, 0.5f, 120 - 702 * 0.5f, 0.5f, 1.5f, 1.8f},
    {true, 205, 0, 540, 0, 1.3f, 1.5f},
};

// ---- resumption -----------------------------------------------------------------

const CAction kResumeMainSpeech[] = {{EOp::SpeechOfTrack, CTutorial::TrackMain, 0}};
// The resume lists turn the town off before they ask for a screen, so the town is not left showing
// under the content that arrives.
const CAction kResumeMonsterBuy[] = {{EOp::TownOff, 0, 0}, {EOp::MonsterNormalList, 0, 0}};
// Step 1 makes the gate lines for battle 2/1 hold, so town and bar buttons are refused with text
// 18 while the user list is up.
const CAction kResumeBattle[] = {
    {EOp::TownOff, 0, 0}, {EOp::SetStep, CTutorial::TrackBattle, 1}, {EOp::BattleUserList, 0, 0}};
// Serves counters 2 and 3. With step 0 the track's line for 3/1 does not hold; what remains of its
// refusals is the status bar's shop buttons, which are refused whatever the step is.
const CAction kResumeRandomBall[] = {
    {EOp::TownOff, 0, 0}, {EOp::SetStep, CTutorial::TrackRandomBall, 0}, {EOp::ShopItem, 0, 0}};
// The 0 reaches RequestQuestGetList as false in its last argument; the save reply for boss 2 makes
// the same request with true.
const CAction kResumeBoss[] = {{EOp::TownOff, 0, 0}, {EOp::QuestList, 0, 0}};
const CAction kResumeCombination[] = {{EOp::TownOff, 0, 0}, {EOp::CombinationList, 0, 0}};
// Taken from combination 4 upwards, where the track has moved on from the combination list to
// reinforcement.
const CAction kResumeReinforcement[] = {{EOp::TownOff, 0, 0}, {EOp::ReinforcementList, 0, 0}};
// Step 2 restores the state in which the gates refuse with text 27. The step is set before the
// list request, so the gates are already closed while the reply is awaited.
const CAction kResumeBank[] = {
    {EOp::SetStep, CTutorial::TrackBank, 2}, {EOp::TownOff, 0, 0}, {EOp::BuildingList, 0, 0}};
// Step 2 puts the clan track back at 2/2, where the refusal is text 42. In the town "build" is
// exempt from it; on the bar nothing is.
const CAction kResumeClanBuilding[] = {
    {EOp::SetStep, CTutorial::TrackClan, 2}, {EOp::TownOff, 0, 0}, {EOp::BuildingList, 0, 0}};
// Names speech 40 outright, which is also what counter 3 plus the clan offset 37 gives. Closing it
// puts the clan ring back, so the ring needs no action of its own here.
const CAction kResumeClanSpeech[] = {{EOp::Speech, 40, 0}};
// With no track to resume, touches come back first and then the mark of an interrupted purchase is
// looked for. That check comes last because it may put a message box over the scene.
const CAction kResumeNothing[] = {{EOp::TouchesOn, 0, 0}, {EOp::PurchaseCheck, 0, 0}};

// Matches a range of counters, both ends included, where the save rows match one exact value.
struct CResumeRow {
    int m_Track;
    int32_t m_CounterMin;
    int32_t m_CounterMax;
    CActions m_Actions;
};

// The order is a priority, since getResume takes the first row that matches: a player at main 5
// and battle 2 resumes the main track. Apart from the main track, counter 1 has no row here, so a
// track at 1 does not take over the screen at start.
const CResumeRow kResumes[] = {
    {CTutorial::TrackMain, 1, 9, actions(kResumeMainSpeech)},
    {CTutorial::TrackMonsterBuy, 2, 2, actions(kResumeMonsterBuy)},
    {CTutorial::TrackBattle, 2, 2, actions(kResumeBattle)},
    {CTutorial::TrackRandomBall, 2, 3, actions(kResumeRandomBall)},
    {CTutorial::TrackBoss, 2, 2, actions(kResumeBoss)},
    {CTutorial::TrackCombination, 2, 3, actions(kResumeCombination)},
    {CTutorial::TrackCombination, 4, kMax, actions(kResumeReinforcement)},
    {CTutorial::TrackBank, 2, 2, actions(kResumeBank)},
    {CTutorial::TrackClan, 2, 2, actions(kResumeClanBuilding)},
    {CTutorial::TrackClan, 3, 3, actions(kResumeClanSpeech)},
};

// ---- save replies ----------------------------------------------------------------

// A counter no flow saves: the loading layer goes, so the game is never left
// locked behind it.
const CAction kSaveOther[] = {{EOp::LoadingOff, 0, 0}};
// Same fallback for the tracks that getSaveReply names in its switch, with the bar's marks brought
// up to date as well.
const CAction kSaveOtherWarnings[] = {{EOp::LoadingOff, 0, 0}, {EOp::BarWarnings, 0, 0}};

const CAction kMainSave0[] = {{EOp::LoadingOff, 0, 0}};
// From here to counter 4 the main track's speech number equals its counter, because its speech
// offset is 0.
const CAction kMainSave2[] = {{EOp::Speech, 2, 0}};
const CAction kMainSave3[] = {{EOp::Speech, 3, 0}};
const CAction kMainSave4[] = {{EOp::Speech, 4, 0}};
// The town and the empty content go in before the speech, so that speech 5 is asked for over the
// home screen. Its close then places the hunting ring there.
const CAction kMainSave5[] = {
    {EOp::TownOn, 0, 0}, {EOp::EmptyContent, 0, 0}, {EOp::Message, 0, 0}, {EOp::Speech, 5, 0}};
// No speech follows here. The hunt window alone gets touches back and is told that the hunt is
// complete, if the hunting screen still exists.
const CAction kMainSave7[] = {{EOp::LoadingOff, 0, 0},
                              {EOp::TouchesOff, 0, 0},
                              {EOp::TouchesOnChild, CTutorial::kHuntWindowTag, 0},
                              {EOp::HuntComplete, 0, 0}};
const CAction kMainSave8[] = {{EOp::TownOn, 0, 0}, {EOp::EmptyContent, 0, 0}, {EOp::Speech, 8, 0}};
// The message number and the speech number are separate numberings: 7 is an item of the player's
// text table, 9 is a speech.
const CAction kMainSave9[] = {{EOp::Message, 7, 0}, {EOp::Speech, 9, 0}};

// Speech 11 continues the building track's count: offset 9 plus 2. Its close returns to the home
// screen and reloads the figures.
const CAction kBuildSave0[] = {{EOp::LoadingOff, 0, 0}, {EOp::Speech, 11, 0}};

const CAction kMonsterBuySave0[] = {{EOp::LoadingOff, 0, 0}, {EOp::Speech, 14, 0}, {EOp::BarWarnings, 0, 0}};
// Speech 13 is counter 2 plus this track's offset 11. It has no close row, so closing it just
// turns touches on.
const CAction kMonsterBuySave2[] = {{EOp::Message, 11, 0}, {EOp::Speech, 13, 0}, {EOp::BarWarnings, 0, 0}};

const CAction kBattleSave0[] = {{EOp::LoadingOff, 0, 0}, {EOp::Speech, 17, 0}, {EOp::BarWarnings, 0, 0}};
// The step is set before the speech is requested, so that once it closes the gates at battle 2/1
// already refuse the way out. The resume list sets the same step for the same reason.
const CAction kBattleSave2[] = {{EOp::SetStep, CTutorial::TrackBattle, 1},
                                {EOp::Message, 16, 0},
                                {EOp::Speech, 16, 0},
                                {EOp::BarWarnings, 0, 0}};

// Does at once what kCloseBallResult does after speech 21, and then refreshes the bar's marks.
const CAction kRandomBallSave2[] = {{EOp::LoadingOff, 0, 0},
                                    {EOp::TouchesOff, 0, 0},
                                    {EOp::TouchesOnChild, CTutorial::kBallResultWindowTag, 0},
                                    {EOp::BarWarnings, 0, 0}};
// Step 1 makes the gates at ball 3/1 refuse with text 24. The 1 on ShopItem becomes true in the
// request, while the resume list sends false.
const CAction kRandomBallSave3[] = {{EOp::SetStep, CTutorial::TrackRandomBall, 1},
                                    {EOp::Message, 22, 0},
                                    {EOp::ShopItem, 1, 0},
                                    {EOp::BarWarnings, 0, 0}};
// The track is over, yet the ball result window is still to be used: closing speech 21 gives
// touches to that window and to nothing else.
const CAction kRandomBallSave0[] = {{EOp::LoadingOff, 0, 0}, {EOp::Speech, 21, 0}, {EOp::BarWarnings, 0, 0}};

// Boss 2 leads to the quest list here as in the resume table, but with the request's last flag
// true.
const CAction kBossSave2[] = {{EOp::QuestList, 1, 0}, {EOp::BarWarnings, 0, 0}};
// LoadingOff is missing on purpose: AreaBossBattle either sends the battle request or, without the
// hunting screen or the network, hides the layer itself in noHuntingScreen.
const CAction kBossSave3[] = {{EOp::AreaBossBattle, 0, 0}, {EOp::BarWarnings, 0, 0}};
// Speech 24 is the boss track's last, offset 21 plus 3; it has no close row, so touches simply
// return.
const CAction kBossSave0[] = {{EOp::Speech, 24, 0}, {EOp::BarWarnings, 0, 0}};

const CAction kCombinationSave0[] = {{EOp::LoadingOff, 0, 0}, {EOp::BarWarnings, 0, 0}};
// Counter 2 shows the combination list, the same screen the resume table opens for it, so leaving
// and returning lands in the same place.
const CAction kCombinationSave2[] = {{EOp::Message, 30, 0}, {EOp::CombinationList, 0, 0}, {EOp::BarWarnings, 0, 0}};
const CAction kCombinationSave3[] = {{EOp::Message, 31, 0}, {EOp::Speech, 27, 0}, {EOp::BarWarnings, 0, 0}};
// Asks the network manager to replay the combination result, so the loading layer has to go first
// or it would cover what is shown. The reply for counter 10 treats the reinforcement result the
// same way.
const CAction kCombinationSave4[] = {
    {EOp::LoadingOff, 0, 0}, {EOp::CombinationReplay, 0, 0}, {EOp::BarWarnings, 0, 0}};
// First of the reinforcement half: from counter 4 the resume table also opens this list.
const CAction kCombinationSave5[] = {
    {EOp::Message, 35, 0}, {EOp::ReinforcementList, 0, 0}, {EOp::BarWarnings, 0, 0}};
// The granted items are added before speech 30 is asked for. Closing that speech grants 200000
// gold, whose reply raises the counter from 6 to 7.
const CAction kCombinationSave6[] = {{EOp::Message, 36, 0},
                                     {EOp::ReinforcementItems, CTutorial::kGrantedReinforcementItems, 0},
                                     {EOp::Speech, 30, 0},
                                     {EOp::BarWarnings, 0, 0}};
// Speech 31 has no row in kSpeechCloses, so closing it turns touches on. The gates then refuse the
// bar at counters 7 and 8 with text 38.
const CAction kCombinationSave7[] = {{EOp::Message, 37, 0}, {EOp::Speech, 31, 0}, {EOp::BarWarnings, 0, 0}};
// Counters 8 and 9 have no reply row; they fall to kSaveOtherWarnings, which only hides the
// loading layer and refreshes the marks.
const CAction kCombinationSave10[] = {
    {EOp::LoadingOff, 0, 0}, {EOp::ReinforcementReplay, 0, 0}, {EOp::BarWarnings, 0, 0}};

// Speech 37 closes with kCloseHomeAndReload, so the way back to the town is left to the close and
// not done here.
const CAction kBankSave0[] = {{EOp::Speech, 37, 0}};
const CAction kBankSave2[] = {{EOp::Message, 29, 0}, {EOp::Speech, 36, 0}};

// Speech 41 lies past the last close row, so its close is the plain return of touches.
const CAction kClanSave0[] = {{EOp::Speech, 41, 0}};
const CAction kClanSave2[] = {{EOp::Message, 45, 0}, {EOp::Speech, 39, 0}};
// The town must be on before speech 40, because the ring its close sets is a child of the town and
// not of the main scene.
const CAction kClanSave3[] = {{EOp::TownOn, 0, 0}, {EOp::EmptyContent, 0, 0}, {EOp::Speech, 40, 0}};

// Keyed by track and exact counter. A counter of 0 is a real key here: it is the reply to the save
// that ends a track.
struct CSaveRow {
    int m_Track;
    int32_t m_Counter;
    CActions m_Actions;
};

// The actions run when the server has answered the save, so the counter in a row is the value that
// was sent, after any increase by a grant reply.
const CSaveRow kSaveReplies[] = {
    {CTutorial::TrackMain, 0, actions(kMainSave0)},
    {CTutorial::TrackMain, 2, actions(kMainSave2)},
    {CTutorial::TrackMain, 3, actions(kMainSave3)},
    {CTutorial::TrackMain, 4, actions(kMainSave4)},
    {CTutorial::TrackMain, 5, actions(kMainSave5)},
    {CTutorial::TrackMain, 7, actions(kMainSave7)},
    {CTutorial::TrackMain, 8, actions(kMainSave8)},
    {CTutorial::TrackMain, 9, actions(kMainSave9)},
    {CTutorial::TrackBuilding, 0, actions(kBuildSave0)},
    {CTutorial::TrackMonsterBuy, 0, actions(kMonsterBuySave0)},
    {CTutorial::TrackMonsterBuy, 2, actions(kMonsterBuySave2)},
    {CTutorial::TrackBattle, 0, actions(kBattleSave0)},
    {CTutorial::TrackBattle, 2, actions(kBattleSave2)},
    {CTutorial::TrackRandomBall, 2, actions(kRandomBallSave2)},
    {CTutorial::TrackRandomBall, 3, actions(kRandomBallSave3)},
    {CTutorial::TrackRandomBall, 0, actions(kRandomBallSave0)},
    {CTutorial::TrackBoss, 2, actions(kBossSave2)},
    {CTutorial::TrackBoss, 3, actions(kBossSave3)},
    {CTutorial::TrackBoss, 0, actions(kBossSave0)},
    {CTutorial::TrackCombination, 0, actions(kCombinationSave0)},
    {CTutorial::TrackCombination, 2, actions(kCombinationSave2)},
    {CTutorial::TrackCombination, 3, actions(kCombinationSave3)},
    {CTutorial::TrackCombination, 4, actions(kCombinationSave4)},
    {CTutorial::TrackCombination, 5, actions(kCombinationSave5)},
    {CTutorial::TrackCombination, 6, actions(kCombinationSave6)},
    {CTutorial::TrackCombination, 7, actions(kCombinationSave7)},
    {CTutorial::TrackCombination, 10, actions(kCombinationSave10)},
    {CTutorial::TrackBank, 0, actions(kBankSave0)},
    {CTutorial::TrackBank, 2, actions(kBankSave2)},
    {CTutorial::TrackClan, 0, actions(kClanSave0)},
    {CTutorial::TrackClan, 2, actions(kClanSave2)},
    {CTutorial::TrackClan, 3, actions(kClanSave3)},
};

// ---- grant replies ---------------------------------------------------------------

const CAction kGrantMain[] = {{EOp::AddCounter, CTutorial::TrackMain, 0}, {EOp::Save, CTutorial::TrackMain, 0}};
// The counter goes up before Save, which reads it afresh and would otherwise send the old value.
// The step is cleared in between, so the gates see the new counter with step 0.
const CAction kGrantMonsterBuy[] = {{EOp::AddCounter, CTutorial::TrackMonsterBuy, 0},
                                    {EOp::SetStep, CTutorial::TrackMonsterBuy, 0},
                                    {EOp::Save, CTutorial::TrackMonsterBuy, 0}};
const CAction kGrantRandomBall[] = {{EOp::AddCounter, CTutorial::TrackRandomBall, 0},
                                    {EOp::SetStep, CTutorial::TrackRandomBall, 0},
                                    {EOp::Save, CTutorial::TrackRandomBall, 0}};
// Leaves the step as it was, unlike kGrantCombinationStep0; speeches 26, 28 and 30 use this one.
const CAction kGrantCombination[] = {
    {EOp::AddCounter, CTutorial::TrackCombination, 0}, {EOp::Save, CTutorial::TrackCombination, 0}};
// Used after speeches 25 and 29. Clearing the step keeps a leftover value of 1 to 3 from matching
// the bar's lines at combination 3.
const CAction kGrantCombinationStep0[] = {{EOp::AddCounter, CTutorial::TrackCombination, 0},
                                          {EOp::SetStep, CTutorial::TrackCombination, 0},
                                          {EOp::Save, CTutorial::TrackCombination, 0}};
// From bank 1 this gives counter 2, and the save reply for bank 2 then asks for speech 36.
const CAction kGrantBank[] = {{EOp::AddCounter, CTutorial::TrackBank, 0}, {EOp::Save, CTutorial::TrackBank, 0}};
const CAction kGrantClan[] = {{EOp::AddCounter, CTutorial::TrackClan, 0}, {EOp::Save, CTutorial::TrackClan, 0}};
// The step is not touched here because the save reply for battle 2 sets it to 1.
const CAction kGrantBattle[] = {
    {EOp::AddCounter, CTutorial::TrackBattle, 0}, {EOp::Save, CTutorial::TrackBattle, 0}};
// A grant after a speech the table does not know: nothing follows, and the
// loading layer the grant turned on goes.
const CAction kGrantOther[] = {{EOp::LoadingOff, 0, 0}};

// The kind of grant is part of the key, so a reply is matched by what was given as well as by the
// speech that led to it.
struct CGrantRow {
    CTutorial::EGrant m_Grant;
    int m_Speech;
    CActions m_Actions;
};

// Covers every speech in kSpeechCloses whose close grants something, under the kind it grants. The
// two tables have to be changed together.
const CGrantRow kGrantReplies[] = {
    {CTutorial::EGrant::GoldGem, 4, actions(kGrantMain)},
    {CTutorial::EGrant::GoldGem, 8, actions(kGrantMain)},
    {CTutorial::EGrant::GoldGem, 12, actions(kGrantMonsterBuy)},
    {CTutorial::EGrant::GoldGem, 19, actions(kGrantRandomBall)},
    {CTutorial::EGrant::GoldGem, 26, actions(kGrantCombination)},
    {CTutorial::EGrant::GoldGem, 30, actions(kGrantCombination)},
    {CTutorial::EGrant::GoldGem, 35, actions(kGrantBank)},
    {CTutorial::EGrant::GoldGem, 38, actions(kGrantClan)},
    {CTutorial::EGrant::Monster, 15, actions(kGrantBattle)},
    {CTutorial::EGrant::Monster, 25, actions(kGrantCombinationStep0)},
    {CTutorial::EGrant::Monster, 28, actions(kGrantCombination)},
    {CTutorial::EGrant::Item, 29, actions(kGrantCombinationStep0)},
};

// ---- track layout ---------------------------------------------------------------

// Speech offsets and save modes, by track.
const int kSpeechOffsets[CTutorial::TrackCount] = {0, 9, 11, 14, 17, 21, 24, 34, 37};
// Indexed by track, like the offsets above, so both arrays must follow the order of the track
// constants. A track added at the end without a value here would silently read 0.
const int kSaveModes[CTutorial::TrackCount] = {1, 12, 13, 14, 15, 11, 8, 16, 9};

// Looked up again for each action rather than kept, since the app may not exist; callers must
// expect null.
CNetworkManager* networkManager()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

// Precondition: `network` is not null, which run() checks before it calls. A track outside the
// known ones sends nothing, so no reply would follow either.
void sendSave(CNetworkManager* network, int track, int32_t counter)
{
    switch (track) {
    case CTutorial::TrackMain:
        network->RequestMissionSave(counter);
        break;
    case CTutorial::TrackBuilding:
        network->RequestMissionBuildSave(counter);
        break;
    case CTutorial::TrackMonsterBuy:
        network->RequestMissionMonsterBuySave(counter);
        break;
    case CTutorial::TrackBattle:
        network->RequestMissionBattleSave(counter);
        break;
    case CTutorial::TrackRandomBall:
        network->RequestMissionRandomBallSave(counter);
        break;
    case CTutorial::TrackBoss:
        network->RequestMissionBossSave(counter);
        break;
    case CTutorial::TrackCombination:
        network->RequestMissionCombinationSave(counter);
        break;
    case CTutorial::TrackBank:
        network->RequestMissionBankSave(counter);
        break;
    case CTutorial::TrackClan:
        network->RequestMissionClanSave(counter);
        break;
    default:
        break;
    }
}

// The area boss's battle without the hunting screen that knows the boss:
// the player is brought back to the town instead of being left before an
// empty content host behind the loading layer.
void noHuntingScreen(CGameMain* main)
{
    // `main` is used unchecked: the one caller is run(), which has returned by then if it is null.
    // The town is put back before the loading layer that covers the scene is lifted.
    CTutorialScene::setTown(main, true);
    main->setLoading(false);
}

} // namespace

// ---------------------------------------------------------------------------
// Tracks

int32_t* CTutorial::getCounter(CUserInfo* info, int track)
{
    // The pointer returned leads into the player's own record, so writing through it changes the
    // live counter, and it is valid only as long as the record is. Null stands for both a missing
    // record and an unknown track.
    if (!info) {
        return nullptr;
    }
    switch (track) {
    case TrackMain:
        return &info->mission_idx;
    case TrackBuilding:
        return &info->mission_building_idx;
    case TrackMonsterBuy:
        return &info->mission_monsterbuy_idx;
    case TrackBattle:
        return &info->mission_battle_idx;
    case TrackRandomBall:
        return &info->mission_randomball_idx;
    case TrackBoss:
        return &info->mission_boss_idx;
    case TrackCombination:
        return &info->mission_combination_idx;
    case TrackBank:
        return &info->mission_bank_idx;
    case TrackClan:
        return &info->mission_clan_idx;
    default:
        return nullptr;
    }
}

// Mirrors getCounter for the second number of each track. A new track needs a case in both, or the
// gates would read one of its two values as 0.
int32_t* CTutorial::getStep(CUserInfo* info, int track)
{
    if (!info) {
        return nullptr;
    }
    switch (track) {
    case TrackMain:
        return &info->mission_step;
    case TrackBuilding:
        return &info->mission_building_step;
    case TrackMonsterBuy:
        return &info->mission_monsterbuy_step;
    case TrackBattle:
        return &info->mission_battle_step;
    case TrackRandomBall:
        return &info->mission_randomball_step;
    case TrackBoss:
        return &info->mission_boss_step;
    case TrackCombination:
        return &info->mission_combination_step;
    case TrackBank:
        return &info->mission_bank_step;
    case TrackClan:
        return &info->mission_clan_step;
    default:
        return nullptr;
    }
}

// Reuses the writing version through a const_cast; the value is only read, so the caller's const
// record is not changed. An unknown track reads as 0, the value the tables save when a track ends.
int32_t CTutorial::getCounter(const CUserInfo& info, int track)
{
    const int32_t* counter = getCounter(const_cast<CUserInfo*>(&info), track);
    return counter ? *counter : 0;
}

int32_t CTutorial::getStep(const CUserInfo& info, int track)
{
    const int32_t* step = getStep(const_cast<CUserInfo*>(&info), track);
    return step ? *step : 0;
}

// Speech numbers run on from one track to the next, so a track's speech is its counter plus this
// offset: clan at 3 gives 3 + 37 = 40. An unknown track gives 0.
int CTutorial::getSpeechOffset(int track)
{
    return track >= 0 && track < TrackCount ? kSpeechOffsets[track] : 0;
}

// Here an unknown track gives -1 and not 0, so it can't be taken for one of the modes in the
// table.
int CTutorial::getSaveMode(int track)
{
    return track >= 0 && track < TrackCount ? kSaveModes[track] : -1;
}

// ---------------------------------------------------------------------------
// Gates

const CTutorial::CGateLine* CTutorial::getGateLines(EGates gates, int* count)
{
    // Whatever is not the town gets the bar's lines, the same split evaluateGate makes when it
    // picks the guard list.
    if (gates == EGates::Town) {
        // The count is optional: a caller that passes null gets the lines alone.
        if (count) {
            *count = static_cast<int>(sizeof(kTownGates) / sizeof(kTownGates[0]));
        }
        return kTownGates;
    }
    if (count) {
        *count = static_cast<int>(sizeof(kBarGates) / sizeof(kBarGates[0]));
    }
    return kBarGates;
}

// Walks the lines in table order. The first line that refuses ends the walk, while lines that only
// carry effects add up. Example: "build" at bank 1 and clan 1 with level 13, other tracks idle,
// collects both GateBankStepTwo and GateClanStepTwo; at level 12 only the bank's. Nothing is
// changed here, so the result can be examined without side effects.
CTutorial::CGate CTutorial::evaluateGate(EGates gates, const char* button, const CUserInfo& info)
{
    CGate gate;
    if (!isListed(gates == EGates::Town ? kTownButtons : kBarButtons, button)) {
        return gate;
    }
    int count = 0;
    const CGateLine* lines = getGateLines(gates, &count);
    for (int i = 0; i < count; ++i) {
        const CGateLine& line = lines[i];
        if (!lineApplies(line, button) || !lineHolds(line, info)) {
            continue;
        }
        // Effects gathered from earlier lines stay in the gate, but applyGate ignores them once
        // there is a refusal.
        if (line.m_TextItem != kNoText) {
            gate.m_TextItem = line.m_TextItem;
            return gate;
        }
        gate.m_Effects |= line.m_Effects;
    }
    return gate;
}

// Carries out what evaluateGate found. Record and scene are handled apart: with a null `main` the
// steps are still set, and with a null `info` the rings and the warning are still removed.
void CTutorial::applyGate(const CGate& gate, CUserInfo* info, CGameMain* main)
{
    // A refused press must leave the state as it was; otherwise a track could start although the
    // building it belongs to never opened.
    if (gate.isRefused()) {
        return;
    }
    if (info) {
        if (gate.m_Effects & GateMainStepOne) {
            info->mission_step = 1;
        }
        // After this the town's line for building 1/1 holds, so the next press of a town button,
        // "build" included, is refused with text 9.
        if (gate.m_Effects & GateBuildingStepOne) {
            info->mission_building_step = 1;
        }
        if (gate.m_Effects & GateBankStepTwo) {
            info->mission_bank_step = 2;
        }
        if (gate.m_Effects & GateClanStepTwo) {
            info->mission_clan_step = 2;
        }
    }
    if (!main) {
        return;
    }
    if (gate.m_Effects & GateRemoveMainRing) {
        removeRing(main, false);
    }
    if (gate.m_Effects & GateRemoveTownRing) {
        removeRing(main, true);
    }
    // The warning hangs on the town's background, which may be absent when the main scene is not
    // showing it.
    if ((gate.m_Effects & GateRemoveTownWarning) && main->m_GameMainBackground) {
        main->m_GameMainBackground->removeChildByTag(kTownWarningTag);
    }
}

// Checks and applies in one call. It returns kNoText when the press may go on, or else the text
// item to hand to refuse(). Without a main scene or a player record there is no state to judge by,
// so the press goes through.
int CTutorial::passGate(EGates gates, const char* button)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !main->m_UserInfo) {
        return kNoText;
    }
    // Evaluated in full before anything is applied, because applyGate writes the same steps the
    // lines are matched against.
    const CGate gate = evaluateGate(gates, button, *main->m_UserInfo);
    applyGate(gate, main->m_UserInfo, main);
    return gate.m_TextItem;
}

void CTutorial::refuse(int textItem)
{
    // The sound comes before the checks, so a refusal is heard even when there is no scene to show
    // the text on.
    CGameSound::playEFF(kErrorEffect);
    CGameMain* main = CGameMain::getInstance();
    if (main && main->m_UserInfo) {
        main->setOneTimeMessage(main->m_UserInfo->getText(textItem));
    }
}

// ---------------------------------------------------------------------------
// Tables

const CTutorial::CRing& CTutorial::getRing(int index)
{
    // An index out of range gives ring 0, so the reference returned is valid whatever number a
    // table holds.
    return kRings[index >= 0 && index < kRingCount ? index : 0];
}

// A linear search by speech number. It always returns a list with at least one action, so a closed
// speech can't leave the scene with nothing done.
CTutorial::CActions CTutorial::getSpeechClose(int speech)
{
    for (const CSpeechRow& row : kSpeechCloses) {
        if (row.m_Speech == speech) {
            return row.m_Actions;
        }
    }
    return actions(kCloseOther);
}

// Picks one list for the whole game, not one for each track: the first matching row decides, and
// the other running tracks wait for a later start or for their gates.
CTutorial::CActions CTutorial::getResume(const CUserInfo& info)
{
    for (const CResumeRow& row : kResumes) {
        // Guards against a row typed with its bounds reversed, which could never match and would
        // go unnoticed.
        VC_CHECK(row.m_CounterMin <= row.m_CounterMax);
        const int32_t counter = getCounter(info, row.m_Track);
        if (counter >= row.m_CounterMin && counter <= row.m_CounterMax) {
            return row.m_Actions;
        }
    }
    return actions(kResumeNothing);
}

// Looks for the exact pair first and then falls back by track. Main 6, for example, has no row and
// ends in kSaveOther, while battle 5 ends in kSaveOtherWarnings.
CTutorial::CActions CTutorial::getSaveReply(int track, int32_t counter)
{
    for (const CSaveRow& row : kSaveReplies) {
        if (row.m_Track == track && row.m_Counter == counter) {
            return row.m_Actions;
        }
    }
    // The tracks whose every save reply also refreshes the bar's marks.
    switch (track) {
    case TrackMonsterBuy:
    case TrackBattle:
    case TrackRandomBall:
    case TrackBoss:
    case TrackCombination:
        return actions(kSaveOtherWarnings);
    default:
        return actions(kSaveOther);
    }
}

// Both kind and speech must match: a monster grant after speech 26 finds no row, although a gold
// or gem grant after it does.
CTutorial::CActions CTutorial::getGrantReply(EGrant grant, int speech)
{
    for (const CGrantRow& row : kGrantReplies) {
        if (row.m_Grant == grant && row.m_Speech == speech) {
            return row.m_Actions;
        }
    }
    return actions(kGrantOther);
}

// ---------------------------------------------------------------------------
// Performing

void CTutorial::resume(CGameMain* main)
{
    if (!main) {
        return;
    }
    if (!main->m_UserInfo) {
        // Without the record no track can be read, so touches are given back; otherwise the scene
        // could stay locked with nothing to unlock it.
        main->setTouch(true);
        return;
    }
    run(main, getResume(*main->m_UserInfo));
}

// Performs the actions in order without waiting for replies: a request in the middle of a list is
// only sent, and what depends on its answer belongs in a reply table.
void CTutorial::run(CGameMain* main, const CActions& list)
{
    for (const CAction& action : list) {
        // An action may end the main scene (a new login); nothing more then.
        if (CGameMain::getInstance() != main) {
            return;
        }
        run(main, action);
    }
}

// Performs one action. The two operands mean different things by operation: a track, a child tag,
// a text item, an amount or a flag. Where the network, the record or a node is missing the action
// is mostly skipped, and the rest of the list still runs.
void CTutorial::run(CGameMain* main, const CAction& action)
{
    if (!main) {
        return;
    }
    CUserInfo* info = main->m_UserInfo;
    CNetworkManager* network = networkManager();
    // Worked out for all operations but meaningful only for those whose first operand is a track;
    // elsewhere the same number is a tag, a text or an amount.
    const int track = static_cast<int>(action.m_A);
    switch (action.m_Op) {
    case EOp::LoadingOn:
        main->setLoading(true);
        break;
    case EOp::LoadingOff:
        main->setLoading(false);
        break;
    case EOp::TouchesOn:
        main->setTouch(true);
        break;
    case EOp::TouchesOff:
        main->setTouch(false);
        break;
    case EOp::TouchesOnChild:
        if (CNode* child = main->getChildByTag(static_cast<int>(action.m_A))) {
            main->setTouchChildNode(child, true);
        }
        break;
    case EOp::TownOn:
        CTutorialScene::setTown(main, true);
        break;
    case EOp::TownOff:
        CTutorialScene::setTown(main, false);
        break;
    case EOp::EmptyContent:
        // A new empty layer takes the place of the content, which is how the lists clear a screen
        // on the way back to the town.
        main->setContentScreen(CLayer::create(), false);
        break;
    case EOp::Message:
        if (info) {
            main->setOneTimeMessage(info->getText(static_cast<int>(action.m_A)));
        }
        break;
    case EOp::Speech:
        if (network) {
            network->RequestMissionSetSpeech(static_cast<int>(action.m_A));
        }
        break;
    case EOp::SpeechOfTrack:
        if (network && info) {
            // Main at 4 asks for speech 4, as its offset is 0. Both the record and the network are
            // needed, or no speech is requested.
            network->RequestMissionSetSpeech(getCounter(*info, track) + getSpeechOffset(track));
        }
        break;
    case EOp::SetCounter:
        if (int32_t* counter = getCounter(info, track)) {
            *counter = static_cast<int32_t>(action.m_B);
        }
        break;
    case EOp::AddCounter:
        if (int32_t* counter = getCounter(info, track)) {
            // Stops at the largest value, since going past it would be undefined for a signed
            // integer.
            if (*counter < INT32_MAX) {
                *counter += 1;
            }
        }
        break;
    case EOp::SetStep:
        if (int32_t* step = getStep(info, track)) {
            *step = static_cast<int32_t>(action.m_B);
        }
        break;
    case EOp::Save:
        if (network && info) {
            // Sends the counter as it stands now, so a list has to change it before its Save
            // action.
            sendSave(network, track, getCounter(*info, track));
        }
        break;
    case EOp::GrantGoldGem:
        if (network) {
            network->RequestMissionSaveGoldGem(action.m_A, action.m_B);
        }
        break;
    case EOp::GrantMonster:
        if (network) {
            network->RequestMissionSaveMonster(static_cast<int>(action.m_A), static_cast<int>(action.m_B));
        }
        break;
    case EOp::GrantItem:
        if (network) {
            network->RequestMissionSaveItem(static_cast<int>(action.m_A), static_cast<int>(action.m_B));
        }
        break;
    case EOp::DemoBattle:
        // Started after a delay and run by the main scene itself, so the rest of the list does not
        // wait for the battle.
        main->scheduleOnce(&CGameMain::setMissionBattle, kDemoBattleDelay);
        break;
    case EOp::Roulette:
        // The count is reset before the request goes out, so that its reply finds a full set of
        // retries.
        main->m_RouletteRetries = 4;
        if (network) {
            network->RequestMissionGetUniqueRoulette();
        }
        break;
    case EOp::Nickname:
        if (network) {
            network->RequestMissionNickname();
        }
        break;
    case EOp::Ring:
        setRing(main, getRing(static_cast<int>(action.m_A)));
        break;
    case EOp::RingShow:
        // The ring may have been removed by now; then there is nothing to show and no new one is
        // made.
        if (CNode* ring = main->getChildByTag(kRingTag)) {
            ring->setVisible(true);
        }
        break;
    case EOp::BarWarnings:
        CTutorialScene::refreshBarWarnings(main);
        break;
    case EOp::TownWarning:
        CTutorialScene::refreshTownWarning(main);
        break;
    case EOp::StatusReload:
        if (network) {
            network->RequestUserAbilityValueForGame();
        }
        break;
    case EOp::MonsterNormalList:
        if (network) {
            network->RequestMonsterNormalGetList(1);
        }
        break;
    case EOp::CombinationList:
        if (network) {
            network->RequestMonsterCombinationList(false);
        }
        break;
    case EOp::ReinforcementList:
        if (network) {
            network->RequestMonsterReinforcementList(false);
        }
        break;
    case EOp::ShopItem:
        if (network) {
            // The first operand is used as a yes or no: 0 from the resume list, 1 from the save
            // reply for ball 3.
            network->RequestShopItem(0, action.m_A != 0, -1);
        }
        break;
    case EOp::BuildingList:
        if (network) {
            network->RequestBuildingList(1);
        }
        break;
    case EOp::QuestList:
        if (network) {
            network->RequestQuestGetList(0, false, action.m_A != 0);
        }
        break;
    case EOp::BattleUserList:
        if (network) {
            network->RequestBattleUser(1);
        }
        break;
    case EOp::AreaBossBattle:
        // The boss's number is known only to the hunting screen, so both it and the network must
        // be there. This is one of the few actions with a fallback, because the loading layer
        // would otherwise stay up.
        if (network && main->m_GameQuest) {
            network->RequestBattleBossBattle(main->m_GameQuest->m_Boss.boss_idx);
        } else {
            noHuntingScreen(main);
        }
        break;
    case EOp::HuntComplete:
        if (main->m_GameQuest) {
            main->m_GameQuest->setWindowDoItComplete();
        }
        break;
    case EOp::CombinationReplay:
        if (network) {
            network->replayCombinationResult();
        }
        break;
    case EOp::ReinforcementReplay:
        if (network) {
            network->replayReinforcementResult();
        }
        break;
    case EOp::ReinforcementItems:
        // No request in the tables goes with this action; it tells the network manager directly
        // how many items to add.
        if (network) {
            network->addReinforcementItems(static_cast<int>(action.m_A));
        }
        break;
    // The braces give `path` a scope of its own, since a switch may not jump past an initialised
    // variable.
    case EOp::PurchaseCheck: {
        const std::string path = FileOperationGetDocumentPath(kPurchaseMarkFile);
        if (FileOperationCheck(path.c_str())) {
            // The mark is deleted before the message is shown, so the player is told once and not
            // again at the next start.
            FileOperationDelete(path.c_str());
            // Without a record there is no text table, so the box comes up with an empty text
            // instead of reading through null.
            main->setErrorMessage(info ? info->getText(kPurchaseInterruptedText) : "", CGameMain::MessageCodeOk,
                                  nullptr);
        }
        break;
    }
    }
}

// ---------------------------------------------------------------------------
// The ring

CNode* CTutorial::setRing(CGameMain* main, const CRing& ring)
{
    if (!main) {
        return nullptr;
    }
    // A ring for the town moves and disappears with the town's background; the others sit on the
    // main scene. The cast is there to give both branches one pointer type.
    CNode* parent = ring.m_isOnTown ? static_cast<CNode*>(main->m_GameMainBackground) : main;
    if (!parent) {
        return nullptr;
    }
    // Taken away before the new picture is created, so a parent never carries two rings. If the
    // picture can't be created, the parent ends up with none.
    parent->removeChildByTag(kRingTag);
    CSprite* sprite = CSprite::create(kRingPicture);
    if (!sprite) {
        return nullptr;
    }
    const CSize pixels = CDirector::getInstance()->getWindowSizeInPixels();
    sprite->setAnchorPoint(CPoint(0.5f, 0.5f));
    // An offset plus a share of the window. For ring 2 at a height of 1136, y is 120 - 351 + 568 =
    // 337, so it keeps its distance from the middle; ring 1 has share 1 and offset -50, which is
    // the height less 50.
    sprite->setPosition(ring.m_X + ring.m_WidthShare * pixels.width, ring.m_Y + ring.m_HeightShare * pixels.height);
    CBlendFunc blend;
    // Adds the ring in proportion to how dark the background is, so it brightens what lies under
    // it without going past full white.
    blend.src = vcblend::ONE_MINUS_DST_COLOR;
    blend.dst = vcblend::ONE;
    sprite->setBlendFunc(blend);
    sprite->setScale(ring.m_StartScale);
    // Swells to the pulse scale and shrinks back to the start scale without end. Each round
    // finishes at the scale it began with, so the loop shows no jump.
    sprite->runAction(CRepeatForever::create(CSequence::create(CScaleTo::create(kRingPulseSeconds, ring.m_PulseScale),
                                                               CScaleTo::create(kRingPulseSeconds, ring.m_StartScale))));
    // The tag is what setRing, removeRing and RingShow find the ring by, so it must stay the same
    // for all rings.
    parent->addChild(sprite, kRingTag, kRingTag);
    return sprite;
}

// Looks at one parent only. A ring on the town is not found with `onTown` false, so the caller has
// to know where it was set; if there is no town or no ring, nothing happens.
void CTutorial::removeRing(CGameMain* main, bool onTown)
{
    if (!main) {
        return;
    }
    CNode* parent = onTown ? static_cast<CNode*>(main->m_GameMainBackground) : main;
    if (parent) {
        parent->removeChildByTag(kRingTag);
    }
}
