#pragma once

// The screen of a raid whose 48 hours ran out with the boss alive: the
// boss's figure, name, level and remaining HP, the summoner, the raid's
// damage ranking and the player's own rank. Its one button, back, returns
// to the raid list. Opened by CNetworkManager::RequestBattleBossBattleLose.

#include "battle/CGameBossBattleRank.h"
#include "kit/CDragList.h"
#include "platform/scene/CLayer.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameBattleBossBattleLose : public CLayer {
public:
    static constexpr int kRunPosition = 34;
    static constexpr int kArenaTag = 10000;
    static constexpr int kMonsterTag = 10;
    static constexpr float kArenaHeight = 752;
    static constexpr float kBaseHeight = 872;

    static CGameBattleBossBattleLose* create();
    bool init() override;
    void onExit() override;

    void setUiText(const char** texts);
    void setDisplayFrame();
    void setGameContents();
    void setArena(float y);
    void setRank(float y, int id, int rank, int attackCount, int64_t attackDamage, int userIdx,
                 const char* userName, int userHonor, int userLevel, int delegateMidx, int delegateGrade,
                 int delegateImageGrade, int delegateImageIndex);
    void setMyRank(int rank, int attackCount, int damage);
    void setTouchCanceled(bool canceled);
    void touchEvent(CRef* sender, CTouchEventType type);

    CTouchGroup* getArena() const;
    const char* getText(int index) const;

    CDragList* m_ListView = nullptr;
    CLayer* m_ListContainer = nullptr;
    int32_t m_BossIdx = 0;
    std::string m_SummonerName;
    std::string m_BossName;
    int32_t m_BossLevel = 0;
    int64_t m_BossHpMax = 0;
    int64_t m_BossDamage = 0;
    int32_t m_BossImageGrade = 0;
    int32_t m_BossImageIndex = 0;
    CBossFighter m_Leader;
    int32_t m_RankCount = 0;
    std::vector<CBossRankRow> m_RankRows;
    std::string m_Texts[kBossTextCount];
    bool m_isDragging = false;
    bool m_isDragBlocked = false;
    CPoint m_DragPoint;
};
