#pragma once

// The victory screen of a defeated raid: the boss, its summoner, the three
// rewarded players (the summoner, the best damage, the last hit) with what
// each was given, the raid's damage ranking and the player's own rank. Its
// one button, back, returns to the raid list. Opened by
// CNetworkManager::RequestBattleBossBattleWin; the reply may also end the
// boss tutorial's last step.

#include "battle/CGameBattleBossScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

// A rewarded player of a defeated raid.
struct CBossResult {
    int32_t attack_count = 0;
    int64_t attack_damage = 0;
    int32_t user_idx = 0;
    std::string user_name;
    int32_t user_honor = 0;
    int32_t user_level = 0;
    int32_t delegate_midx = 0;
    int32_t delegate_grade = 0;
    int32_t delegate_image_grade = 0;
    int32_t delegate_image_index = 0;
};

// What a rewarded player was given.
struct CBossGift {
    int32_t normal_midx = 0;
    int32_t normal_count = 0;
    std::string normal_name;
    int32_t item_idx = 0;
    int32_t item_count = 0;
    std::string item_name;
    int64_t data_gold = 0;
    int64_t data_gem = 0;
};

class CGameBattleBossBattleWin : public CGameBattleBossScreen {
public:
    static constexpr int kRunPosition = 33;
    static constexpr float kArenaHeight = 979;
    static constexpr float kBaseHeight = 1099;
    // What a reward panel shows.
    enum class EGiftKind { None, Monster, Item, Gold, Gem };

    static CGameBattleBossBattleWin* create();
    CGameBattleBossBattleWin();
    bool init() override;
    void onExit() override;

    void setArena(float y);
    // The back button (the base's).
    void touchEvent(CRef* sender, CTouchEventType type) override;

    // The first rule that applies: monster, item, gold, gems, nothing.
    static EGiftKind getGiftKind(const CBossGift& gift);
    static CBossResult readResult(const tinyxml2::XMLElement* element, bool withDamage);
    static CBossGift readGift(const tinyxml2::XMLElement* element);

    int32_t m_BossAreaIdx = 0;
    CBossFighter m_Leader;
    CBossResult m_Results[3];
    CBossGift m_Gifts[3];

private:
    void setGiftPanel(int panel);
};
