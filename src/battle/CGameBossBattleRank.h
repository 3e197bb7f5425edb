#pragma once

// The records and rules of the boss raids: the fighter and ranking records
// read from the replies, the damage-ranking rows and the player's own rank
// line, the HP text and gauge, the raid's life rule.

#include "net/CServerTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CNode;
class CTouchGroup;
class CUserInfo;

// The boss area's server texts ("item0" to "item96"), shared by the raid
// list and the three boss screens.
constexpr int kBossTextCount = 97;

// A summoned boss lives 48 hours.
constexpr int kBossRaidLifeSeconds = 172800;

// One of the player's fighters (zero when its slot is empty).
struct CBossFighter {
    int32_t idx = 0;
    int32_t midx = 0;
    int32_t grade_attack = 0;
    int32_t grade = 0;
    int32_t image_grade = 0;
    int32_t image_index = 0;
};

// One row of a raid's damage ranking.
struct CBossRankRow {
    int32_t rank = 0;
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
    bool isPresent = false;
};

class CGameBossBattleRank {
public:
    CGameBossBattleRank() = delete;

    static constexpr int kRankRowsShown = 10;
    static constexpr float kRankRowHeight = 102;
    static constexpr int kRankRowTagBase = 200000;
    static constexpr int kArenaTag = 10000;
    // A reply's ranking is never taken longer than this.
    static constexpr int kRankCountLimit = 10000;

    // The raid rule: live while its time is at most 48 hours and its damage
    // below the maximum HP.
    static bool isRaidLive(int64_t time, int64_t damage, int64_t hpMax)
    {
        return time <= kBossRaidLifeSeconds && damage < hpMax;
    }

    static CBossFighter readFighter(const tinyxml2::XMLElement* element);
    static CBossRankRow readRankRow(const tinyxml2::XMLElement* element);
    // "rank_count" as a usable count: 0 when absent or negative, capped.
    static int readRankCount(const tinyxml2::XMLElement* root);

    // The ranking of a reply: `rows` sized to `count`; the first ten "rank"
    // elements with a fresh id in 0 .. count - 1 get their row from y
    // downwards; the player's own element (user_idx == uid, wherever it
    // stands) fills the own line of `arena`.
    static void addRanking(const tinyxml2::XMLElement* root, int count, float y, CNode* container,
                           CTouchGroup* arena, int uid, const CServerTexts& texts, std::vector<CBossRankRow>& rows);
    // One ranking row at height y (its layout's top), tag id + 200000.
    static CTouchGroup* addRankRow(CNode* container, float y, int id, const CBossRankRow& row,
                                   const CServerTexts& texts);
    // A row given field by field: stored at `id` when it lies inside both
    // `count` and `rows`, then drawn at y; passed over otherwise.
    static void setRankRow(CNode* container, std::vector<CBossRankRow>& rows, int count, float y, int id,
                           CBossRankRow row, const CServerTexts& texts);
    // The player's own rank line in the arena.
    static void setMyRank(CTouchGroup* arena, int rank, int attackCount, int damage);
    // The own line before any ranking: name, "-" marks, honor and medal,
    // the leader's icon and stars.
    static void setOwnLine(CTouchGroup* arena, const CUserInfo* info, const CBossFighter& leader);

    // "hp_num_1" and "gage_ba" from the remaining HP (0 when the damage
    // passed the maximum; an empty gauge for a maximum of 0 or less).
    static void setRemainingHp(CTouchGroup* group, int64_t hpMax, int64_t damage);
    // max(0, hpMax - damage), never above the maximum.
    static int64_t getRemainingHp(int64_t hpMax, int64_t damage);
    // The gauge's scale in whole percents.
    static float getGaugeScale(int64_t hpMax, int64_t damage);

    // "%s Lv.%d" ("%s Nv.%d" in Portuguese); the name is never a format.
    static std::string getNameLevel(const char* name, int level);
    static std::string getIconFile(int imageGrade, int imageIndex);

    // The height a screen's list fills: its own, else the content host's.
    static float getScreenHeight(const CNode* screen);
};
