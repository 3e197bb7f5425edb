#pragma once

// What the three screens of one raid (the fight, the victory and the
// expired raid) share: the boss's name fields from "boss_information", the
// arena layout at the list's top with the captions, names and own rank line
// they all show, the raid's damage ranking under it, and the back button
// (and back key) that returns to the raid list. The list covers the whole
// screen and moves by the drag rule.

#include "battle/CGameBossBattleRank.h"
#include "main/CGameListScreen.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

class CTouchGroup;

class CGameBattleBossScreen : public CGameListScreen {
public:
    static constexpr int kArenaTag = 10000;

    explicit CGameBattleBossScreen(int runPosition);
    ~CGameBattleBossScreen() override;

    void onExit() override;

    // The list over the whole screen.
    void setDisplayFrame() override;
    // Ranking row `id` at y, stored when it lies inside the ranking.
    void setRank(float y, int id, int rank, int attackCount, int64_t attackDamage, int userIdx,
                 const char* userName, int userHonor, int userLevel, int delegateMidx, int delegateGrade,
                 int delegateImageGrade, int delegateImageIndex);
    // The player's own rank line in the arena.
    void setMyRank(int rank, int attackCount, int damage);
    // The screen's buttons; here "button_back", which returns to the raid
    // list.
    virtual void touchEvent(CRef* sender, CTouchEventType type);
    // The back key: a plain tap on "button_back" while the arena accepts
    // touches.
    void pressBackKey();

    CTouchGroup* getArena() const;
    // Screen text `index` ("" when the reply did not carry it).
    const char* getText(int index) const { return getUiText(index); }

    int32_t m_BossIdx = 0;
    std::string m_SummonerName;
    std::string m_BossName;
    int32_t m_BossLevel = 0;
    int64_t m_BossHpMax = 0;
    int32_t m_RankCount = 0;
    std::vector<CBossRankRow> m_RankRows;

protected:
    // The arena layout `file` with its top at y (`height` high), tag
    // kArenaTag: the Portuguese title, the summoner, ranking and back
    // captions, the summoner's and the boss's names and the boss's maximum
    // HP. Null when it cannot be made.
    CTouchGroup* addArena(const char* file, float y, float height);
    // The arena's own line before any ranking (the leader's picture), and
    // its buttons made live with touchEvent.
    void setArenaOwnLine(CTouchGroup* arena, const CBossFighter& leader, std::initializer_list<const char*> buttons);
    // The back button's press.
    void touchBack(CRef* sender, CTouchEventType type);
};
