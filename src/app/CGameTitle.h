#pragma once

#include "platform/scene/CLayerColor.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>

class CLayer;
class CScene;
class CSprite;

// The first scene (scene id 10): the maker's logo animation, the title
// animation with its music, then the gate server's notices shown one by one
// as downloaded pictures (each can be hidden for a day), and last a blinking
// touch-to-start text; a tap anywhere then cross-fades to the loading scene.
//
// The steps follow one another through timers and animation ends:
// setCompanyLogo (0.1 s after set-up) -> cbCompanyLogoFinished -> 1.0 s ->
// setGameTitle -> 2.0 s -> cbGameTitleFinished (the notices request) ->
// CNetworkManager::CallbackNotice -> checkNotice -> setWindowNotice ->
// cbOpenNotice ... setCloseNotice -> cbCloseNotice -> 0.01 s -> checkNotice
// ... -> 0.01 s -> setEnableTouchPressAnykey (ready) -> menuCallbackTitle.
class CGameTitle : public CLayerColor {
public:
    // Children by tag (z the same).
    static constexpr int kTapMenuTag = 0;
    static constexpr int kLogoLayoutTag = 1;
    static constexpr int kTitleLayoutTag = 3;
    static constexpr int kPressLabelBlackTag = 10;
    static constexpr int kPressLabelWhiteTag = 11;
    static constexpr int kCornerTag = 30;
    static constexpr int kNoticeDimTag = 0x100a0000;
    static constexpr int kNoticeWindowTag = 0x100a1000;
    static constexpr int kLoadingLayerTag = 0x20000000;
    // The error box (nothing opens it on the title).
    static constexpr int kErrorBoxDimZ = 0x20000000;
    static constexpr int kErrorBoxZ = 0x20000001;
    // Run positions: the title, and a notice open.
    static constexpr int kRunPositionTitle = 1;
    static constexpr int kRunPositionNotice = 2;
    // The notice layout's design height (the window is centred on it).
    static constexpr float kNoticeHeight = 624;
    // Notices a reply can bring; a larger count is cut to it.
    static constexpr int kMaxNotices = 64;
    // A link this long or shorter opens nothing.
    static constexpr size_t kMinLinkLength = 7;

    static CGameTitle* create();
    // A new scene holding a new title layer.
    static CScene* scene();
    // The layer registered by the last set-up; null once it has left the
    // stage or is destroyed.
    static CGameTitle* getInstance();

    CGameTitle();
    ~CGameTitle() override;
    bool init() override;
    void onExit() override;
    void keyBackClicked() override;

    void setRunPosition(int position) { m_RunPosition = position; }
    int getRunPosition() const { return m_RunPosition; }

    // On: the loading layer shown and every touch locked; off: hidden and
    // unlocked.
    void setLoading(bool on);
    bool isLoading() const;
    // Locks or unlocks every menu item and every layer of this scene, or of
    // the subtree under `node`.
    void setTouch(bool enabled);
    void setTouchChildNode(CNode* node, bool enabled);
    static void _setDisableTouch(CNode* node, bool enabled);

    // --- the steps ---
    void setCompanyLogo(float dt);
    void cbCompanyLogoFinished();
    void setGameTitle(float dt);
    void cbGameTitleAnimationFinished();
    // Sends the notices request.
    void cbGameTitleFinished(float dt);
    // Ready: the touch-to-start text blinks and the title unlocks.
    void setEnableTouchPressAnykey(float dt);
    // The tap anywhere: to the loading scene.
    void menuCallbackTitle(CRef* sender);
    void setLoadingLayer();

    // --- the notices ---
    // Saves the not-today mark of the notice just closed, then opens the
    // next notice that is not hidden, or makes the title ready.
    void checkNotice(float dt);
    // Downloads the picture of notice m_NoticeIndex and opens its window;
    // a picture that cannot be had skips the notice.
    void setWindowNotice(float dt);
    void setCloseNotice();
    void cbOpenNotice();
    void cbCloseNotice();
    void touchNotice(CRef* sender, CTouchEventType type);
    // Frees the notices' texts and arrays; index and count back to 0.
    void unloadNoticeMem();
    // The notice window (a touch group), or null when none is open.
    CNode* getNoticeWindow() const;

    // --- the error box (built like the loading scene's) ---
    void setErrorMessage(const char* text, int code, CNode* node);
    void menuCallbackErrorMessage(CRef* item);
    void callbackErrorMessage(CNode* node, void* item);

    // The touch-to-start text of a language index.
    static const char* getPressAnyKeyText(int language);
    // The ticket the network manager tags this title's notices request
    // with; a reply for an older title is dropped.
    uint32_t getTicket() const { return m_Ticket; }

    // ---- fields ----

    int32_t m_NoticeIndex = 0;
    int32_t m_NoticeCount = 0;
    // Per notice (m_NoticeCount entries, new[]; texts new[] copies, null
    // when the reply had none).
    int32_t* m_NoticeIdx = nullptr;
    char** m_NoticeLinks = nullptr;
    char** m_NoticeImages = nullptr;
    bool m_isNoticeToday = false;
    // The not-today box's caption (new[] copy), null when the reply has none.
    char* m_NoticeText = nullptr;
    int32_t m_RunPosition = 0;
    CLayer* m_LoadingLayer = nullptr;
    bool m_isNoticeClosing = false;
    // The error box, its dim, and the node its OK gives the touches back to.
    CNode* m_ErrorBox = nullptr;
    CSprite* m_ErrorBoxDim = nullptr;
    CNode* m_ErrorBoxNode = nullptr;

private:
    static CGameTitle* s_Instance;
    static uint32_t s_LastTicket;

    uint32_t m_Ticket = 0;
    // The tap was taken: the loading scene is on its way.
    bool m_isLeaving = false;
};
