#pragma once

// Settings tab 2: the terms, the privacy policy, the help pages, the
// official forum and a social page, each opened in the device's browser on
// the web host of the deployment settings. Built only by
// CNetworkManager::CallbackSettingHelp (in CGameMain::m_GameSettingHelp).

#include "settings/CGameSettingScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class CGameSettingHelp : public CGameSettingScreen {
  public:
    static constexpr int kRunPosition = 67;
    static constexpr float kPanelHeight = 734;
    static constexpr float kMinimumList = 860;
    static constexpr const char* kPanelLayout = "uieditor/settingUi_info.json";

    static CGameSettingHelp* create() { return vcCreate<CGameSettingHelp>(); }
    CGameSettingHelp() : CGameSettingScreen(kRunPosition) {}
    void onExit() override;

    void setGameContents() override {}
    // The reply's `url_count` texts of its first `url` element (never more
    // than that element holds).
    void setUrls(const tinyxml2::XMLElement* root);
    void setHelp(float y);
    void touchEvent(CRef* sender, CTouchEventType type) override;

    // The page a help button opens: "http://" and the web host (or the host
    // setting as it stands when it names its scheme), then the page's path
    // with the language index; "" for another button or without a host.
    static std::string getPageAddress(const std::string& button, const std::string& host, int language);
    // The forum and social captions built into the game for a language
    // (null: the layout's own).
    static const char* getForumCaption(int language);
    static const char* getSocialCaption(int language);

    int32_t m_UrlCount = 0;
    std::vector<std::string> m_Urls;
};
