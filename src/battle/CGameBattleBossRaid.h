#pragma once

// The boss raid list, the third tab of the battle section: the raids the
// server reports for the player, live ones (attack button) first, then the
// closed ones (win or fail mark and a detail button). Every row counts its
// 48-hour countdown down once a second while the screen is shown.
//
// Never built locally: CNetworkManager::RequestBattleBossRaid asks for the
// list and its reply builds a fresh screen (battle/CNetworkManagerBoss.cpp).
// While the rows are built the first live raid becomes the town's raid boss
// (CUserInfo::boss_idx / boss_midx).

#include "battle/CGameBossBattleRank.h"
#include "main/CGameListScreen.h"
#include "platform/base/CRef.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameBattleBossRaid : public CGameListScreen {
public:
    static constexpr int kRunPosition = 31;
    static constexpr int kTitleMenuTag = 10000;
    static constexpr int kRowTagBase = 10000;
    static constexpr int kSectionTitleTag = 20000;
    static constexpr float kRowHeight = 156;
    // A reply's count is never taken larger than this.
    static constexpr int kBossCountLimit = 4096;

    static CGameBattleBossRaid* create();
    CGameBattleBossRaid();
    bool init() override;
    void onExit() override;

    void setDisplayFrame() override;
    // A section title at height y; section 0 live, 1 closed.
    void setTitle(float y, int section, int count);
    // Stores row `id` and adds its row at height y.
    void setBoss(float y, int id, int idx, int midx, const char* name, int level, int time, int64_t damage,
                 int64_t hpMax, int grade, const char* summoner);
    void callbackTimer(float dt);
    void touchEvent(CRef* sender, CTouchEventType type);

    // The list height L of a reply (the container is L + 46 high).
    static float getListHeight(int bossCount, int liveCount, int closedCount, float hostHeight);
    // The countdown text of a raid `time` seconds old (never negative).
    static const char* getCountdownText(int time);
    // The row layout of row `id`, or null.
    CTouchGroup* getRow(int id) const;
    const char* getText(int index) const { return getUiText(index); }

    int32_t m_BossCount = 0;
    std::vector<int32_t> m_BossIdx;
    std::vector<int32_t> m_BossMidx;
    std::vector<std::string> m_BossNames;
    std::vector<int32_t> m_BossLevels;
    std::vector<int32_t> m_BossTimes;
    std::vector<int64_t> m_BossDamages;
    std::vector<int64_t> m_BossHpMax;
    std::vector<int32_t> m_BossGrades;
    std::vector<std::string> m_SummonerNames;
    // Which row ids a reply filled (a row id given twice keeps the first).
    std::vector<bool> m_isRowSet;
    // The rows built and their countdown labels, by row id, kept so that the
    // countdown's tick does not look for them again.
    std::vector<bool> m_isRowBuilt;
    std::vector<CRefHolder<CTextLabel>> m_TimeLabels;
    int32_t m_SelectedRow = 0;

private:
    // The row of a row widget: its row layout's tag - 10000; -1 when none.
    int getRowOf(const CNode* node) const;
};
