#pragma once

// Battle tab 2: the players the player's clan may take revenge on, with the
// player's three battle capacities in the header (no refresh). A row's
// attack button sends a clan-revenge attack and its scouting button the
// reconnaissance question. Built only by
// CNetworkManager::CallbackBattleClanRevenge (in
// CGameMain::m_GameBattleClanRevenge).

#include "battle/CGameBattleOpponentList.h"

class CGameBattleClanRevenge : public CGameBattleOpponentList {
public:
    static constexpr int kRunPosition = 29;
    static constexpr int kInfoRunPosition = 30;
    static constexpr float kBaseHeight = 207;

    static CGameBattleClanRevenge* create();
    CGameBattleClanRevenge();
    ~CGameBattleClanRevenge() override;
    bool init() override;

    // The screen's named show hooks; the battle show is started by the
    // attack reply, so nothing calls them.
    void setBattleAnimation() {}
    void cbBattleAnimationFinish(CNode* /*sender*/) {}

protected:
    const CPopupSpec& getInfoPopup() const override;
    // A row the reply numbers outside the list is drawn but not kept.
    bool isUnkeptRowDrawn() const override { return true; }
    void setHeaderButtons(CTouchGroup* header) override;
    void touchAttack(CRef* sender) override;
    void touchReconnaissance(CRef* sender) override;

private:
    // The power check of an attack: false (with the go-to-shop question)
    // when the player has no power left.
    bool checkPower() const;
};
