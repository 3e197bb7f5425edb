#pragma once

// Settings tab 3: a gift code the player types, sent to the server, whose
// answer comes back as a message in the error box. Built only by
// CNetworkManager::CallbackSettingCoupon (in CGameMain::m_GameSettingCoupon).

#include "settings/CGameSettingScreen.h"

#include <string>

class CInputLabelTTF;

class CGameSettingCoupon : public CGameSettingScreen {
  public:
    static constexpr int kRunPosition = 68;
    static constexpr float kPanelHeight = 362;
    static constexpr float kMinimumList = 488;
    // The text field inside "input_box" (tag and z).
    static constexpr int kInputTag = 10;
    static constexpr const char* kPanelLayout = "uieditor/settingUi_coupone.json";

    static CGameSettingCoupon* create() { return vcCreate<CGameSettingCoupon>(); }
    CGameSettingCoupon() : CGameSettingScreen(kRunPosition) {}

    using CGameSettingScreen::setGameContents;
    // The coupon panel at `y` (its top) with its text field.
    void setGameContents(float y);
    void touchEvent(CRef* sender, CTouchEventType type) override;

    CInputLabelTTF* getInput() const;
};
