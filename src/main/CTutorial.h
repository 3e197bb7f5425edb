#pragma once

// The tutorial ("mission") as data. Nine independent tracks lead a new
// player through the game; each is a counter the server owns (reported in
// the player status) and a step word only the client keeps (both in
// CUserInfo). Everything the client does about them is written down here as
// tables:
//
// - the gates: which presses of the town's buttons and of the two bars a
//   track waiting for the player refuses, with the text item shown, and
//   which accepted presses move a step word or take a mark away;
// - what resumes the tutorial when the main scene starts (checkMission);
// - what closing each speech does;
// - what each track's save reply and each grant reply does next.
//
// The tables hold actions (CTutorial::CAction); `run` performs a list of
// them on the main scene. Only `run`, `passGate`, `refuse` and the ring
// touch the scene; the rest reads the record alone, so tests can ask the
// tables directly.

#include <climits>
#include <cstdint>

class CGameMain;
class CNode;
class CUserInfo;

class CTutorial {
public:
    CTutorial() = delete;

    // The tracks, in the order of the player record (and of the gate tables:
    // an earlier track's line refuses first).
    enum ETrack {
        TrackMain = 0,
        TrackBuilding,
        TrackMonsterBuy,
        TrackBattle,
        TrackRandomBall,
        TrackBoss,
        TrackCombination,
        TrackBank,
        TrackClan,
        TrackCount
    };

    // A gate's answer when nothing refuses.
    static constexpr int kNoText = -1;

    // The tutorial ring: a pulsing mark on the button to press next.
    static constexpr int kRingTag = 0x10000f00;
    static constexpr const char* kRingPicture = "img/Common/tutorial_ring.png";
    static constexpr float kRingPulseSeconds = 0.3f;
    // The town's blinking mark over its building board.
    static constexpr int kTownWarningTag = 31800;
    // Main-scene children the tutorial gives the touches back to: the hunt
    // window, the item shop's ball result window and the area-boss window.
    static constexpr int kHuntWindowTag = 257;
    static constexpr int kBallResultWindowTag = 769;
    static constexpr int kAreaBossWindowTag = 1281;
    // The file an interrupted gem purchase leaves in the documents folder,
    // and the text item that tells the player about it.
    static constexpr const char* kPurchaseMarkFile = "ia.tmp";
    static constexpr int kPurchaseInterruptedText = 114;
    // Delay between the first speech's close and the demo battle.
    static constexpr float kDemoBattleDelay = 0.5f;
    // Owned reinforcement items the tutorial's item grant adds to the
    // reinforcement screen's count.
    static constexpr int kGrantedReinforcementItems = 9;

    // The record's counter and step word of a track (null for a bad track
    // or no record).
    static int32_t* getCounter(CUserInfo* info, int track);
    static int32_t* getStep(CUserInfo* info, int track);
    static int32_t getCounter(const CUserInfo& info, int track);
    static int32_t getStep(const CUserInfo& info, int track);
    // A track's speech number is its counter plus this offset.
    static int getSpeechOffset(int track);
    // The "/mission.php" mode of a track's save request.
    static int getSaveMode(int track);

    // ---- gates ----------------------------------------------------------

    // The two button sets: the town's building buttons, and the buttons of
    // the bottom navigation bar and the top status bar.
    enum class EGates { Town, Bar };

    // What an accepted press does besides going through.
    enum EGateEffect : uint32_t {
        GateMainStepOne = 1u << 0,      // mission_step = 1
        GateBuildingStepOne = 1u << 1,  // mission_building_step = 1
        GateBankStepTwo = 1u << 2,      // mission_bank_step = 2
        GateClanStepTwo = 1u << 3,      // mission_clan_step = 2
        GateRemoveMainRing = 1u << 4,   // the ring on the main scene goes
        GateRemoveTownRing = 1u << 5,   // the ring on the town goes
        GateRemoveTownWarning = 1u << 6 // the town's board mark goes
    };

    struct CGate {
        // The refusing line's text item, or kNoText: the press goes through.
        int m_TextItem = kNoText;
        // The effects of the accepting lines passed (EGateEffect bits); they
        // take effect only when nothing refuses.
        uint32_t m_Effects = 0;
        bool isRefused() const { return m_TextItem != kNoText; }
    };

    // One line of a gate list. It holds when the track's counter and step
    // lie in their ranges (and the level is above m_LevelAbove); a holding
    // line refuses with its text item, or, with kNoText, accepts with its
    // effects. It applies to every button but those of m_Except, or, with
    // m_Only, to those alone (null-terminated lists).
    struct CGateLine {
        int m_Track;
        int32_t m_CounterMin;
        int32_t m_CounterMax;
        int32_t m_StepMin;
        int32_t m_StepMax;
        int32_t m_LevelAbove;
        int m_TextItem;
        uint32_t m_Effects;
        const char* const* m_Only;
        const char* const* m_Except;
    };

    // The list of a button set, top first.
    static const CGateLine* getGateLines(EGates gates, int* count);
    // Evaluates the list for a press of `button` against the record as it
    // stands at the press: the first holding refusing line answers; the
    // effects of the accepting lines before it are gathered. A button that
    // is not one of the set's always goes through.
    static CGate evaluateGate(EGates gates, const char* button, const CUserInfo& info);
    // The effects of a press that went through: step words into the record,
    // marks off the main scene (`main` may be null: the record alone).
    static void applyGate(const CGate& gate, CUserInfo* info, CGameMain* main);
    // What the buttons' handlers call, before any other effect of a press:
    // the gate evaluated on the main scene's record and, when the press goes
    // through, its effects applied. Returns the refusing text item, or
    // kNoText (also without a main scene or record).
    static int passGate(EGates gates, const char* button);
    // A refused press: the error sound and the text item of the player
    // record as a one-time message; nothing else happens.
    static void refuse(int textItem);

    // ---- actions --------------------------------------------------------

    enum class EOp : uint8_t {
        LoadingOn,          // loading layer on (touches locked)
        LoadingOff,         // loading layer off (touches unlocked)
        TouchesOn,          // every touch of the scene unlocked
        TouchesOff,         // every touch of the scene locked
        TouchesOnChild,     // the touches of main-scene child m_A unlocked
        TownOn,             // the town rebuilt and running
        TownOff,            // the town stopped and released
        EmptyContent,       // an empty layer as the content host's content
        Message,            // text item m_A as a one-time message
        Speech,             // speech m_A asked for
        SpeechOfTrack,      // the speech of track m_A's counter asked for
        SetCounter,         // track m_A's counter = m_B
        AddCounter,         // track m_A's counter + 1
        SetStep,            // track m_A's step = m_B
        Save,               // track m_A's save request with its counter
        GrantGoldGem,       // m_A gold and m_B gems granted
        GrantMonster,       // m_B monsters of kind m_A granted
        GrantItem,          // m_B items of kind m_A granted
        DemoBattle,         // the demo battle 0.5 s later
        Roulette,           // four more draws; the unique-monster roulette
        Nickname,           // the nickname window asked for
        Ring,               // tutorial ring m_A of the ring table placed
        RingShow,           // the ring, if there, made visible again
        BarWarnings,        // the bottom bar's warning marks re-evaluated
        TownWarning,        // the town's warning mark re-evaluated
        StatusReload,       // the full player status asked for again
        MonsterNormalList,  // the normal-monster list, grade 1
        CombinationList,    // the combination screen
        ReinforcementList,  // the reinforcement screen
        ShopItem,           // the item shop's page 0 (m_A: refresh)
        BuildingList,       // the building list, type 1
        QuestList,          // the hunting list of area 0 (m_A: keep its scroll)
        BattleUserList,     // the player-battle list for the tutorial
        AreaBossBattle,     // the boss battle of the hunting screen's boss
        CombinationReplay,  // the combination screen replays its last result
        ReinforcementReplay, // the reinforcement screen replays its last result
        ReinforcementItems, // the reinforcement screen's owned items + m_A
        HuntComplete,       // the hunting screen's completion window
        PurchaseCheck       // an interrupted gem purchase reported
    };

    struct CAction {
        EOp m_Op;
        int64_t m_A;
        int64_t m_B;
    };

    struct CActions {
        const CAction* m_Actions = nullptr;
        int m_Count = 0;
        const CAction* begin() const { return m_Actions; }
        const CAction* end() const { return m_Actions + m_Count; }
    };

    // Where the tutorial ring goes: at (m_X + m_WidthShare x window width,
    // m_Y + m_HeightShare x window height), window size in pixels, on the
    // town or on the main scene; it starts at m_StartScale and pulses to
    // m_PulseScale and back, kRingPulseSeconds each way.
    struct CRing {
        bool m_isOnTown;
        float m_X;
        float m_WidthShare;
        float m_Y;
        float m_HeightShare;
        float m_StartScale;
        float m_PulseScale;
    };
    static constexpr int kRingCount = 4;
    static const CRing& getRing(int index);

    // What closing the speech of that number does.
    static CActions getSpeechClose(int speech);
    // What resumes the tutorial on this record (first match wins).
    static CActions getResume(const CUserInfo& info);
    // What a track's save reply does, by the counter as the client holds it
    // when the reply comes.
    static CActions getSaveReply(int track, int32_t counter);

    // The three grant requests.
    enum class EGrant { GoldGem, Monster, Item };
    // What a grant reply does next, by the speech just closed.
    static CActions getGrantReply(EGrant grant, int speech);

    // Performs the actions in order on the main scene.
    static void run(CGameMain* main, const CActions& actions);
    static void run(CGameMain* main, const CAction& action);
    // checkMission's work: the resumption of the record's tutorial.
    static void resume(CGameMain* main);

    // The ring placed (an earlier one replaced); null without its picture.
    static CNode* setRing(CGameMain* main, const CRing& ring);
    // The ring taken away from the main scene or the town.
    static void removeRing(CGameMain* main, bool onTown);
};
