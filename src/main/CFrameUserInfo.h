#pragma once

// The main scene's top status bar: gold, honor with its medal, gems, level
// with the experience gauge, and HP, energy and power with their maxima and
// the countdown to the next regeneration tick. Between server replies its
// four one-second timers raise HP, energy, power and gold locally; it plans
// the local "full" and come-back notifications, shows the mailbox badge and
// the achievement warning, scrolls server announcements across the screen,
// keeps the mailbox poll going, and its buttons open the gem and item shops,
// the player's own information, the mailbox and the options screen.
//
// Every reply that changes the player record calls `updateInformation()`.

#include "platform/scene/CLayer.h"
#include "platform/ui/CWidget.h"

#include <cstdint>

class CDrawNumberFont;
class CTouchGroup;
class CUserInfo;

class CFrameUserInfo : public CLayer {
public:
    static constexpr const char* kLayoutFile = "uieditor/MainUi_top.json";
    // The touch group holding the layout (z 10), and the number fonts and
    // colon sprites inside it (z 1).
    static constexpr int kTouchGroupTag = 9999;
    static constexpr int kTouchGroupZ = 10;
    static constexpr int kNumberZ = 1;
    static constexpr int kGoldTag = 10000;
    static constexpr int kHonorTag = 10001;
    static constexpr int kGemTag = 10002;
    static constexpr int kLevelTag = 10003;
    static constexpr int kHpTag = 10004;
    static constexpr int kHpMaxTag = 10005;
    static constexpr int kHpMinuteTag = 10006;
    static constexpr int kHpSecondTag = 10007;
    static constexpr int kHpColonTag = 10008;
    static constexpr int kEnergyTag = 10009;
    static constexpr int kEnergyMaxTag = 10010;
    static constexpr int kEnergyMinuteTag = 10011;
    static constexpr int kEnergySecondTag = 10012;
    static constexpr int kEnergyColonTag = 10013;
    static constexpr int kPowerTag = 10014;
    static constexpr int kPowerMaxTag = 10015;
    static constexpr int kPowerMinuteTag = 10016;
    static constexpr int kPowerSecondTag = 10017;
    static constexpr int kPowerColonTag = 10018;
    // The "FreeGem" mark on "bt_jewel".
    static constexpr int kFreeGemTag = 10;
    // The ticker: label and backing strip, children of the bar.
    static constexpr int kAnnouncementLabelTag = 100000;
    static constexpr int kAnnouncementStripTag = 100001;
    static constexpr int kAnnouncementSlots = 10;
    static constexpr float kAnnouncementSeconds = 15;
    // The gauge's full width, and the width the gold may take before it is
    // scaled down.
    static constexpr float kGaugeWidth = 324;
    static constexpr float kGoldMaxWidth = 214;
    // Largest value shown (and reached by regeneration) for gold and gems.
    static constexpr int64_t kGoldCap = 999999999999999999LL;
    static constexpr int64_t kGemShownCap = 999999;
    // Seconds between two mailbox polls.
    static constexpr float kNewsPollSeconds = 5;
    // Local notifications: HP, energy and power full; come back after 3, 7
    // and 30 days.
    static constexpr int kNotifyHpFull = 256;
    static constexpr int kNotifyEnergyFull = 257;
    static constexpr int kNotifyPowerFull = 258;
    static constexpr int kNotifyComeBack3 = 272;
    static constexpr int kNotifyComeBack7 = 273;
    static constexpr int kNotifyComeBack30 = 274;

    // The four regenerating values, in the order of `m_RegenTick`.
    enum ERegen { RegenHp = 0, RegenEnergy = 1, RegenPower = 2, RegenGold = 3, RegenCount = 4 };

    static CFrameUserInfo* create();
    ~CFrameUserInfo() override;
    bool init() override;
    // Stops every timer of the bar (regeneration and the pending poll) and
    // frees the waiting announcements.
    void onExit() override;

    // Redraws the bar from the player record, restarts the four timers and
    // plans the local notifications again.
    void updateInformation();
    // Stores the values of an in-game status reply into the player record
    // (a null name as "UNKNOWN"; each add-timer plus 1; the nine tutorial
    // step words back to 0), then `updateInformation()`.
    void updateInformation(const char* name, int hp, int hp_max, int energy, int energy_max, int power,
                           int power_max, int level, int experience, int exp_prev_level, int exp_next_level,
                           int honor, int64_t gold, int gem, int gold_add, int hp_add, int energy_add,
                           int power_add, int gold_add_seconds, int hp_add_seconds, int energy_add_seconds,
                           int power_add_seconds, int gold_add_timer, int hp_add_timer, int energy_add_timer,
                           int power_add_timer, int stat_point, int stat_hp, int stat_energy, int stat_power,
                           int stat_attack, int stat_defense, int guild_idx, int battle_lose_count, int mission_idx,
                           int mission_building_idx, int mission_monsterbuy_idx, int mission_battle_idx,
                           int mission_randomball_idx, int mission_boss_idx, int mission_combination_idx,
                           int mission_bank_idx, int mission_clan_idx);
    // The status replies set a new base time (CNetworkManager::m_StatusLoadTime)
    // and start the four ticks over from it. A tick that finds the base
    // changed starts them over by itself.
    void resetRegenTicks();
    // Stops the four regeneration timers (the main scene's ways out).
    void stopRegenTimers();
    // Stops every timer of the bar, the pending poll included.
    void stopAllTimers();

    // The mailbox poll's counts; a negative one leaves its badge unchanged.
    // Schedules the next poll 5 s later unless the idle logout was raised.
    void setNewsCount(int news, int achievements);
    // Queues a copy of a ticker text in the first free of the 10 slots
    // (dropped when all are taken).
    void setNewAnnouncement(const char* text);
    // Starts the ticker with the first waiting text unless one is running.
    void setAnnouncement();
    // The end of one ticker run: the next text follows.
    void cbAnnouncement();
    // Sends the mailbox poll.
    void callbackCheckNews(float dt);

    // The regeneration ticks (the elapsed time is not read).
    void callbackHPTimer(float dt);
    void callbackEnergyTimer(float dt);
    void callbackPowerTimer(float dt);
    void callbackGoldTimer(float dt);
    bool isRegenTimerRunning(int regen) const;
    bool isNewsPollScheduled() const;

    // The listener of every button of the bar.
    void touchEvent(CRef* sender, CTouchEventType type);

    CTouchGroup* getTouchGroup() const;
    CWidget* getLayout() const { return m_Layout; }
    // A number font of the bar by tag (null when there is none).
    CDrawNumberFont* getNumberFont(int tag) const;
    // A waiting ticker text by slot; null for an empty slot or a bad index.
    const char* getAnnouncement(int slot) const;

    // ---- fields ----

    // The slot whose text the ticker is showing; -1 none.
    int m_AnnouncementIndex = -1;
    // Heap copies (free()) of the waiting ticker texts, or null.
    char* m_Announcements[kAnnouncementSlots] = {};
    // Per value (HP, energy, power, gold): the seconds between the status
    // base time and that value's previous regeneration tick.
    int m_RegenTick[RegenCount] = {};
    // Unread mail and unclaimed achievements of the last mailbox poll (the
    // own-information screen reads the second for its own mark).
    int m_NewsCount = 0;
    int m_AchievementCount = 0;
    // Set by the player-battle result; the next `updateInformation()` then
    // unlocks the honor achievements.
    bool m_isHonorAchievementPending = false;

private:
    // One regeneration tick of one value.
    void tickRegen(int regen);
    void showCountdown(int regen, int64_t seconds);
    void setNumber(int tag, int64_t value, bool commas);
    CUserInfo* getUserInfo() const;
    CDrawNumberFont* addNumberFont(int tag, int style, const CPoint& anchor, const CPoint& position, float scale,
                                   int64_t placeholder, bool commas);
    void addColon(int tag, const CPoint& position);
    void planNotifications(const CUserInfo* info);
    void freeAnnouncements();

    CWidget* m_Layout = nullptr;
    // The base time the ticks count from.
    int64_t m_RegenBase = 0;
};
