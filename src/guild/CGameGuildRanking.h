#pragma once

// The clan ranking (tab 3 of the clan tab bar): the ranked clans with their
// change of place, a header with the player's clan's place, the time left
// (counting down each second) and the first reward, and the reward table.
// Built by CNetworkManager::CallbackGuildRanking (in
// CGameMain::m_GameGuildRanking).

#include "guild/CGameGuildList.h"

#include <vector>

struct CGuildReward {
    bool m_isSet = false;
    int32_t m_RewardRankStart = 0;
    int32_t m_RewardRankEnd = 0;
    int32_t m_RewardGuild = 0;
    int32_t m_RewardUserFirst = 0;
    int32_t m_RewardUserSecond = 0;
    int32_t m_RewardUserThird = 0;
};

class CGameGuildRanking : public CGameGuildList {
public:
    static constexpr int kRunPosition = 95;
    static constexpr int kRewardRunPosition = 96;
    static constexpr int kScrollTag = 10;
    static constexpr const char* kHeaderLayout = "uieditor/clanUi_clanrank.json";
    static constexpr const char* kOwnRowLayout = "uieditor/clanUi_clan_table_3.json";
    static constexpr const char* kOtherRowLayout = "uieditor/clanUi_clan_table_2.json";
    static constexpr const char* kRewardLayout = "uieditor/clanUi_ww_ranking_bonus.json";
    static constexpr const char* kRewardHeadLayout = "uieditor/clanUi_ww_ranking_bonus_table_1.json";
    static constexpr const char* kRewardRowLayout = "uieditor/clanUi_ww_ranking_bonus_table_2.json";
    static constexpr const char* kRewardFootLayout = "uieditor/clanUi_ww_ranking_bonus_table_3.json";

    static CGameGuildRanking* create();
    CGameGuildRanking() : CGameGuildList(kRunPosition, 3, 2) {}
    void onExit() override;

    static float getContentHeight(int count);
    // The header values and the reward rows of the reply.
    void setRanking(const tinyxml2::XMLElement* root);
    void setGameContents() override;
    bool setContentsGuild(float top, const tinyxml2::XMLElement* guild) override;
    const char* getRowLayout(int idx) const override;
    bool isListButton(const std::string& name) const override;
    void touchButton(const std::string& name) override;
    void callbackRemainingTimer(float dt);
    // "-" below 0, else the short duration.
    static std::string getRemainingText(int seconds);

    void setWindowReward();
    void touchReward(CRef* sender, CTouchEventType type);
    void setCloseReward();
    void cbCloseReward(CNode* node, void* data);

    CTouchGroup* getHeader() const { return getPanel(); }
    const CGuildReward* getReward(int id) const;

    int32_t m_MyGuildRank = 0;
    int32_t m_RemainingTime = -1;
    int32_t m_RewardCount = 0;
    std::vector<CGuildReward> m_Reward;
};
