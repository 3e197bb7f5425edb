#pragma once

// Battle tab 1: the opponents the server offers the player, with the
// player's three battle capacities in the header. A row's attack button
// sends the attack, its leader-monster button opens the opponent's profile
// and its scouting button the reconnaissance question; during the battle
// tutorial only the attack button answers. Built only by
// CNetworkManager::CallbackBattleUser (in CGameMain::m_GameBattleUser).

#include "battle/CGameBattleOpponentList.h"

class CGameBattleUser : public CGameBattleOpponentList {
public:
    static constexpr int kRunPosition = 23;
    static constexpr int kInfoRunPosition = 24;
    static constexpr float kBaseHeight = 257;
    static constexpr int kTutorialRingTag = 0x10000f00;

    static CGameBattleUser* create();
    CGameBattleUser();
    ~CGameBattleUser() override;
    bool init() override;
    void onExit() override;

    // Row `id` at height y, with the tutorial's ring while the battle
    // tutorial runs.
    CTouchGroup* setBattleUser(float y, int id, int uid, const char* name, int level, int honor,
                               int leaderKind) override;

    // The screen's named show hooks; the battle show is started by the
    // attack reply, so nothing calls them.
    void setBattleAnimation() {}
    void cbBattleAnimationFinish(CNode* /*sender*/) {}

protected:
    const CPopupSpec& getInfoPopup() const override;
    void setHeaderButtons(CTouchGroup* header) override;
    bool isPressAllowed(const std::string& name) override;
    void touchAttack(CRef* sender) override;
    void touchLeader(CRef* sender) override;
    void touchReconnaissance(CRef* sender) override;
    void touchRefresh() override;

private:
    // The power and HP checks of an attack or a scouting: false (with the
    // free-charge window) when the player cannot fight now.
    bool checkFit() const;
    // The battle tutorial's step in which only the attack button answers.
    bool isTutorialGate() const;
};
