#pragma once

// Settings tab 1: the sound, animation and notification switches of the
// options record, each press saved to "option.sav" before anything else
// (the server notifications also reported to the server), and the
// current-language button that opens the language choice: a window of
// languages, a confirmation, and on a confirmed change a new login scene in
// the new language. Built only by CNetworkManager::CallbackSettingOption (in
// CGameMain::m_GameSettingOption).

#include "settings/CGameSettingScreen.h"

#include <cstdint>

class CNode;
class CTouchGroup;

class CGameSettingOption : public CGameSettingScreen {
  public:
    static constexpr int kRunPosition = 64;
    static constexpr int kLanguageRunPosition = 65;
    static constexpr int kConfirmRunPosition = 66;
    static constexpr int kLanguageWindowTag = 257;
    static constexpr int kLanguageDimTag = 256;
    static constexpr int kConfirmWindowTag = 513;
    static constexpr int kConfirmDimTag = 512;
    static constexpr float kPanelHeight = 734;
    static constexpr float kMinimumList = 860;
    static constexpr float kSceneFadeSeconds = 0.3f;
    static constexpr const char* kPanelLayout = "uieditor/settingUi_option.json";
    static constexpr const char* kLanguageLayout = "uieditor/settingUi_ww_language_select_global.json";
    static constexpr const char* kConfirmLayout = "uieditor/bazaarUi_ww_buy_confm.json";
    static constexpr const char* kDayMusic = "sounds/BGM/default_day.mp3";
    static constexpr const char* kNightMusic = "sounds/BGM/default_night.mp3";
    static constexpr const char* kNotYetText = "The language you select will be available in future updates.";

    // A switch: its record word, its two buttons, and the server
    // notification type it reports (-1: kept on the device only).
    struct CSwitch {
        int m_Word;
        const char* m_Off;
        const char* m_On;
        int m_PushType;
    };
    // A language button and its index.
    struct CLanguage {
        const char* m_Button;
        int m_Index;
        bool m_isOffered;
    };

    static CGameSettingOption* create() { return vcCreate<CGameSettingOption>(); }
    CGameSettingOption() : CGameSettingScreen(kRunPosition) {}

    void setGameContents() override {}
    // The options panel at `y` (its top), then the switch states.
    void setOption(float y);
    void setOptionButtonEnable();
    void touchEvent(CRef* sender, CTouchEventType type) override;

    // The language window (run position 65) and its confirmation (66).
    void setWindowSetLanguage();
    void touchSetLanguage(CRef* sender, CTouchEventType type);
    void setCloseSetLanguage();
    void cbCloseSetLanguage(CNode* node, void* data);
    void setWindowSetLanguageConfirm();
    void touchSetLanguageConfirm(CRef* sender, CTouchEventType type);
    void setCloseSetLanguageConfirm();
    void cbCloseSetLanguageConfirm(CNode* node, void* data);

    // Whether a language index can be played (0, 2, 4, 5, 7, 8, 10).
    static bool isPlayableLanguage(int index);
    // The music of the local hour: day from 7 to 18, else night.
    static const char* getMusicOfHour(int hour);
    static const CSwitch* getSwitches(int* count);
    static const CLanguage* getLanguages(int* count);

    bool m_isLanguageConfirmed = false;
    int32_t m_SelectedLanguage = 0;

  private:
    void pressSwitch(const CSwitch& entry, bool isOn);
};
