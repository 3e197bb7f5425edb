#pragma once

// The main scene's layer, in its first form: the singleton, the loading flag,
// the error-box and one-time-message records, the activity time and the catch-
// up after an absence. The main scene's assembly (content host, bars, town,
// splash, popups, screen slots, touch locks, the boxes' looks) arrives with
// the main-scene work; the fields and operations here keep their names then.

#include "scene/CLayer.h"

#include <cstdint>
#include <string>

class CUserInfo;

class CGameMain : public CLayer {
public:
    // Z-order of the loading layer, above every screen and popup.
    static constexpr int kLoadingLayerZ = 0x20000000;
    static constexpr int kErrorBoxZ = 0x20000001;
    static constexpr int kOneTimeMessageSlots = 5;

    static CGameMain* create();
    // The layer registered by the last set-up; null before it and after that
    // layer is destroyed.
    static CGameMain* getInstance();

    bool init() override;
    ~CGameMain() override;

    // Loading layer shown (on) or hidden (off) while a request is in flight,
    // and the running scene's touches locked (on) or given back (off). No
    // counting: one `false` hides it whatever came before.
    void setLoading(bool on);
    // Locks or unlocks every layer and menu item of the running scene, or of
    // the subtree under `node` only.
    void setTouch(bool enabled);
    void setTouchChildNode(CNode* node, bool enabled);
    bool isLoading() const { return m_isLoading; }

    // Opens the error box with `text` (copied) and `code`; `node` gets the
    // touches back when the box closes (null: the whole scene). Ignored while
    // a box is open: one box at a time.
    void setErrorMessage(const char* text, int code, CNode* node);
    // The box's OK: records the activity, ends a pending purchase's wait,
    // closes the box and gives the touches back (to its node, or to the whole
    // scene).
    void closeErrorMessage();
    bool isErrorMessageOpen() const { return m_ErrorBox != nullptr; }
    const std::string& getErrorMessageText() const { return m_ErrorBoxText; }
    int getErrorMessageCode() const { return m_ErrorBoxCode; }

    // Shows a one-time message (copied). At most five are stacked; a sixth
    // pushes the oldest out.
    void setOneTimeMessage(const char* text);
    int getOneTimeMessageCount() const { return m_OneTimeMessageCount; }
    // Slot 0 is the oldest; "" for an empty slot.
    const char* getOneTimeMessage(int slot) const;

    // Catch-up of HP, energy, power and gold after `seconds` away (-1: no
    // time of leaving): each value gains the ticks that fell due, up to its
    // maximum, and each countdown moves on by the time away.
    void setWillEnterForeground(int64_t seconds);

    // The loading layer (hidden unless a request is in flight).
    CLayer* m_LoadingLayer = nullptr;
    // The top status bar; null until the bars are built.
    CNode* m_FrameUserInfo = nullptr;
    // The player record of this login, owned: freed with the layer.
    CUserInfo* m_UserInfo = nullptr;
    bool m_isMyInformationOpen = false;
    bool m_isGuildChatOpen = false;
    bool m_isGuildChatRefreshing = false;
    bool m_isShopListRefresh = false;
    // Set by every path that replaces the main scene.
    bool m_isLeaving = false;
    // Time (seconds since the epoch) of the last touch, popup button or
    // stamped request; the mailbox poll's idle rule compares it with now.
    int64_t m_LastActivityTime = 0;
    // The idle-logout box was opened; the mailbox poll stops.
    bool m_isIdleLogout = false;
    // The open error box (null when none) and the node its OK gives the
    // touches back to.
    CNode* m_ErrorBox = nullptr;
    CNode* m_ErrorBoxNode = nullptr;

private:
    static CGameMain* s_Instance;

    bool m_isLoading = false;
    std::string m_ErrorBoxText;
    int m_ErrorBoxCode = 0;
    std::string m_OneTimeMessages[kOneTimeMessageSlots];
    int m_OneTimeMessageCount = 0;
};
