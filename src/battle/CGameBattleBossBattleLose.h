#pragma once

// The screen of a raid whose 48 hours ran out with the boss alive: the
// boss's figure, name, level and remaining HP, the summoner, the raid's
// damage ranking and the player's own rank. Its one button, back, returns
// to the raid list. Opened by CNetworkManager::RequestBattleBossBattleLose.

#include "battle/CGameBattleBossScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameBattleBossBattleLose : public CGameBattleBossScreen {
public:
    static constexpr int kRunPosition = 34;
    static constexpr int kMonsterTag = 10;
    static constexpr float kArenaHeight = 752;
    static constexpr float kBaseHeight = 872;

    static CGameBattleBossBattleLose* create();
    CGameBattleBossBattleLose();
    bool init() override;

    void setArena(float y);
    // The back button (the base's).
    void touchEvent(CRef* sender, CTouchEventType type) override;

    int64_t m_BossDamage = 0;
    int32_t m_BossImageGrade = 0;
    int32_t m_BossImageIndex = 0;
    CBossFighter m_Leader;
};
