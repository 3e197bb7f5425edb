#pragma once

#include "kit/CUtility.h"
#include "platform/scene/CLayerColor.h"

#include <cstdint>
#include <string>

class CFiniteTimeAction;
class CScene;
class CSprite;
class CUserInfo;

// The login scene (scene id 20). It logs in at the gate server, asks the
// game server for the player status, shows a progress bar (0.2 sent, 0.4
// login answered, 0.6 status asked, 0.8 status answered) and a tip while it
// waits, reports problems in its own error box, and hands the finished
// player record to a new main scene, which replaces it at once.
//
// A new loading scene starts whenever the game logs in again (a tap on the
// title, the main scene's re-login code, a long absence, a language change,
// any return from the background while it shows). Each one has a ticket of
// its own, which the network manager puts on the login and status requests
// it sends for it: a reply whose ticket is not the current scene's (the
// scene was replaced meanwhile) is dropped unread.
class CGameLoading : public CLayerColor {
public:
    // Children by tag.
    static constexpr int kLogoTag = 50;
    static constexpr int kProgressBarTag = 200;
    static constexpr int kTipTag = 100;
    // Run positions: 3 normally, 4 while the error box is up.
    static constexpr int kRunPositionLoading = 3;
    static constexpr int kRunPositionErrorBox = 4;
    static constexpr int kRunPositionParentCount = 10;
    // The error box (the main scene's codes; this box chooses its own).
    static constexpr int kErrorBoxDimZ = 0x20000000;
    static constexpr int kErrorBoxZ = 0x20000001;
    static constexpr int kErrorBoxMenuTag = 10001;
    static constexpr int MessageCodeOk = 0x6000;
    static constexpr int MessageCodeQuit = 0x7000;
    static constexpr int MessageCodeRelogin = 0x8000;
    static constexpr int MessageCodeUpdate = 0x9000;
    // Where the progress bar stands after each step.
    static constexpr float kProgressLoginSent = 0.2f;
    static constexpr float kProgressLoginAnswered = 0.4f;
    static constexpr float kProgressStatusSent = 0.6f;
    static constexpr float kProgressStatusAnswered = 0.8f;

    static CGameLoading* create();
    // A new scene holding a new loading layer (callers cross-fade to it in
    // 0.3 s). The layer sends its login as it is made.
    static CScene* scene();
    // The layer registered by the last set-up; null once it has left the
    // stage or is destroyed.
    static CGameLoading* getInstance();

    CGameLoading();
    ~CGameLoading() override;
    bool init() override;
    void onExit() override;
    void keyBackClicked() override;

    // The login reply (the network manager): `failed` when there was no
    // usable answer; otherwise the login `stats` decides.
    void callbackLogin(bool failed);
    // Timer body: the status request (the argument is not used).
    void callRequestUserAbilityValue(float dt);
    // The status reply: m_UserInfo holds the record built from it; `failed`
    // when there is none or the level is below 1.
    void callbackUserAbilityValue(bool failed);

    // Opens the error box with `text` (copied) and `code`; ignored while one
    // is open.
    void setErrorMessage(const char* text, int code);
    // The OK item's handler (the back key presses it too): the box closes,
    // then callbackErrorMessage acts on the item's tag.
    void menuCallbackErrorMessage(CRef* item);
    void callbackErrorMessage(CNode* node, void* item);

    // The scene's own run positions: a parent other than 0 is pushed; parent
    // 0 with position 3 clears the stack.
    void setRunPosition(int position, int parent);
    int getRunPosition() const { return m_RunPosition; }
    // Pops the newest parent (0 when none).
    int getRunPositionParent();

    // --- what the player sees ---

    // The progress bar's fraction (0.2 .. 0.8).
    float getProgress() const { return m_Progress; }
    bool isErrorMessageOpen() const { return m_ErrorBox != nullptr; }
    const std::string& getErrorMessageText() const { return m_ErrorBoxText; }
    // The open box's code; 0 when none is open.
    int getErrorMessageCode() const;

    // The ticket the network manager tags this scene's requests with.
    uint32_t getTicket() const { return m_Ticket; }

    // The login-failed text of a language index.
    static const char* getLoginFailedText(int language);

    // --- the error box both scenes before the main one show ---

    // Builds the box on `owner`: the text (font "unknown", `fontSize`, one
    // line, wrapped at 419 when it does not fit the 499-wide frame), the
    // captioned "OK" whose tag is `code` (kErrorBoxMenuTag is its menu), the
    // dim, and their opening animations. Returns the box; *dim gets the dim.
    static CNode* openErrorBox(CNode* owner, const char* text, int code, float fontSize,
                               CUtility::CMenuCallback onOk, CSprite** dim);
    // The closing animations; `ended` (may be null) runs after the box's.
    static void closeErrorBox(CNode* box, CNode* dim, CFiniteTimeAction* ended);
    // The code of an open box (its OK's tag), 0 without one.
    static int getErrorBoxCode(const CNode* box);
    // The OK item of a box among `codes` (the first found), for the back
    // key; null when none.
    static CNode* findErrorBoxItem(const CNode* box, const int* codes, int count);

    // ---- fields ----

    // The player record while it is handed over; owned until then.
    CUserInfo* m_UserInfo = nullptr;
    int32_t m_RunPosition = 0;
    int32_t m_RunPositionParent[kRunPositionParentCount] = {};
    // The main scene built from the record (retained while this scene is
    // replaced).
    CScene* m_MainScene = nullptr;
    CNode* m_ErrorBox = nullptr;
    CSprite* m_ErrorBoxDim = nullptr;

private:
    void setProgress(float fraction);

    static CGameLoading* s_Instance;
    static uint32_t s_LastTicket;

    uint32_t m_Ticket = 0;
    float m_Progress = 0;
    // The bar's full width (the logo's width - 2).
    float m_BarWidth = 0;
    // The OK of the open box was pressed (the box is closing, or waits
    // faded for the browser).
    bool m_isErrorBoxClosing = false;
    std::string m_ErrorBoxText;
};
