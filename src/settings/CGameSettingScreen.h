#pragma once

// What the four settings tabs share: the title bar with the tabs, the list
// holding the tab's panel, its sizing, and the tab presses. Each tab is its
// own screen built from its own reply (CNetworkManagerSetting.cpp):
// options (CGameSettingOption), help (CGameSettingHelp), coupon
// (CGameSettingCoupon) and account (CGameSettingUserInfo).
//
// The panel's buttons sit in the drag list and act only on a press that was
// no drag; the tabs act on any touch end.

#include "main/CGameListScreen.h"

#include <cstdint>
#include <string>

class CTouchGroup;

class CGameSettingScreen : public CGameListScreen {
  public:
    static constexpr int kTextCount = 56;
    static constexpr int kTabCount = 4;
    static constexpr int kTitleTag = 10000;
    static constexpr int kPanelTag = 1000;
    static constexpr float kContainerExtra = 46;
    static constexpr const char* kTitleLayout = "uieditor/settingUi_titlemenu.json";

    explicit CGameSettingScreen(int runPosition) : CGameListScreen(runPosition) {}

    // The title bar (tab 0 current until the reply names its tab) and the
    // list.
    void setDisplayFrame() override;
    // The tab bar with `tab` (the reply's `toptab`) current.
    void setDisplayFrame(int tab);
    // L = the host's height - 103, at least `minimum`; the container is
    // L + 46 high with the top in view.
    void setListHeight(float minimum);
    // The panel of the tab at `y` (its top), or null when it cannot be read.
    CTouchGroup* addPanel(const char* layout, float y, float height);
    CTouchGroup* getPanel() const;
    // The tab buttons' presses (true when `name` was one).
    bool touchTab(const std::string& name);
    static bool isTabButton(const std::string& name);

    virtual void touchEvent(CRef* sender, CTouchEventType type) = 0;

    int32_t m_SelectedTab = 0;

  protected:
    // The touch's first steps on every settings screen: the activity
    // stamped; the panel's buttons through the drag rule, the tabs on the
    // touch end. True when the press acts; `name` is the widget's.
    bool isAction(CRef* sender, CTouchEventType type, bool isPanelButton, std::string* name);
};
