#pragma once

// Clan creation (tab 2 of the clan tab bar for a player without a clan):
// name, description, mark, recruit type and the trophies needed to join,
// the founding price, and the confirmation that founds the clan. Built by
// CNetworkManager::CallbackGuildCreate (in CGameMain::m_GameGuildCreate).

#include "main/CGameListScreen.h"

#include <cstdint>
#include <string>

class CInputLabelTTF;
class CTouchGroup;

class CGameGuildCreate : public CGameListScreen {
public:
    static constexpr int kTextCount = 157;
    static constexpr int kRunPosition = 83;
    static constexpr int kConfirmRunPosition = 84;
    static constexpr int kMarkRunPosition = 85;
    static constexpr int kFormTag = 10000;
    static constexpr int kInputTag = 10;
    static constexpr int kMaxNameChars = 10;
    static constexpr int kMaxCommentChars = 70;
    static constexpr int kPointStep = 500;
    static constexpr int kPointMax = 5000;
    static constexpr float kContentHeight = 730;
    // The form sits higher: its buttons take no touch in the top 320.
    static constexpr float kBand = 320;
    static constexpr const char* kFormLayout = "uieditor/clanUi_clanmake.json";
    static constexpr const char* kConfirmLayout = "uieditor/bazaarUi_ww_buy_confm.json";
    static constexpr const char* kPlaceholder = "Input here";

    static CGameGuildCreate* create();
    CGameGuildCreate() : CGameListScreen(kRunPosition, kBand) {}

    void setDisplayFrame() override;
    void setListHeight();
    void setGameContents() override;

    void touchEvent(CRef* sender, CTouchEventType type);
    // The checks of "button_make", then the confirmation.
    void touchMake();
    void setRecruitType(int type);
    void setRequestPoint(int point);

    void setWindowGuildMark();
    void touchGuildMark(CRef* sender, CTouchEventType type);
    void setCloseGuildMark();
    void cbCloseGuildMark(CNode* node, void* data);

    void setWindowCreateConfirm();
    void touchCreateConfirm(CRef* sender, CTouchEventType type);
    void setCloseCreateConfirm();
    void cbCloseCreateConfirm(CNode* node, void* data);

    // The gold left after paying `price` (a server number): saturating,
    // and never above the cap of what the client adds.
    static int64_t getGoldAfter(int64_t gold, int64_t price);

    CTouchGroup* getForm() const;
    // The name field (1) or the description field (2).
    CInputLabelTTF* getInput(int field) const;
    // A field's text as typed ("" when the field is absent).
    std::string getInputText(int field) const;

    int32_t m_GuildIcon = 0;
    int32_t m_RecruitType = 0;
    int32_t m_RequestPoint = 0;
    bool m_isCreateConfirmed = false;
};
