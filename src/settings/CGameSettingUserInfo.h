#pragma once

// Settings tab 4: the account's texts and the support address. Its only
// buttons are the tabs. It takes no run position of its own: the previous
// settings tab's stays. Built only by CNetworkManager::CallbackSettingUserInfo
// (in CGameMain::m_GameSettingUserInfo).

#include "settings/CGameSettingScreen.h"

class CGameSettingUserInfo : public CGameSettingScreen {
  public:
    static constexpr float kPanelHeight = 734;
    static constexpr float kMinimumList = 860;
    static constexpr const char* kPanelLayout = "uieditor/settingUi_tivra.json";
    // The address players write to.
    static constexpr const char* kSupportAddress = "support@vellumcrest.example";

    static CGameSettingUserInfo* create() { return vcCreate<CGameSettingUserInfo>(); }
    CGameSettingUserInfo() : CGameSettingScreen(0) {}

    void setGameContents() override {}
    void setOption(float y);
    void touchEvent(CRef* sender, CTouchEventType type) override;
};
