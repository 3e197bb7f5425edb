#pragma once

#include "platform/app/CApplication.h"
#include "kit/_OPTION.h"

#include <cstdint>
#include <string>

class CNetworkManager;
class CScene;

// The game's application object. The engine (the activity's native start,
// the host, the test driver) creates exactly one before anything else and
// calls it when the window exists, when the application goes to the
// background and when it comes back. It holds the options record, the
// location texts, the current scene id, the one network manager, and the
// purchase and advertisement results that arrive while the game is in the
// background, which it shows once the game is back on the main scene.
class CGameApp : public CApplication {
public:
    // Scene ids kept in m_GameScene; each scene's set-up code writes its own.
    static constexpr int kSceneNone = 0;
    static constexpr int kSceneTitle = 10;
    static constexpr int kSceneLoading = 20;
    static constexpr int kSceneMain = 30;

    // A return from the background of at most this long resumes the main
    // scene; a longer one logs in again.
    static constexpr int64_t kShortAbsenceSeconds = 300;

    CGameApp();
    ~CGameApp() override;

    // The one application object: registered as it is made (and again at
    // start), null after its destruction.
    static CGameApp* getInstance();
    // The running application's network manager; null without one.
    static CNetworkManager* getNetworkManager();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // One-shot timer bodies, scheduled on the main scene's layer (so they go
    // with it); the elapsed time is not used.
    // Shows the purchase failure that arrived in the background.
    void setIABErrorMessage(float dt);
    // Replays the advertisement result that arrived in the background, or
    // tries again 0.3 s later while the game is back in the background.
    void setADErrorMessage(float dt);

    // What the purchase and advertisement results show or send, shared with
    // the activity's call-backs (CGateCallback.cpp).
    // The gem shop's own server text `item` (89, 90, 91: purchase failures);
    // "" when there is none.
    static const char* getGemShopText(int item);
    // The item number (`itemdbidx`) of the gem shop row whose purchase is
    // under way; -1 when there is none.
    static int getGemShopPurchaseItem();
    // The gem purchase the player confirmed: the pack's item number and the
    // gem shop's failure texts 89, 90 and 91, kept here from the
    // confirmation to the report's reply, so that neither depends on the
    // gem shop still being shown when the store answers.
    void setGemShopPurchase(int item, const char* text89, const char* text90, const char* text91);
    // The report's reply has come back: no purchase is under way any more.
    void clearGemShopPurchaseItem();
    // The free charge a rewarded advertisement paid for: 0 HP, 1 energy,
    // 2 power.
    static void requestFreeCharge(int kind);
    // The player record's global server text `item`; "" without a record.
    static const char* getGlobalText(int item);

    _OPTION m_Option;
    char m_Latitude[30];
    char m_Longitude[30];
    int32_t m_GameScene;
    CNetworkManager* m_NetworkManager;
    bool m_isPurchasing;
    bool m_isBackground;
    bool m_isForegroundHandled;
    // 0 none, or the failure 10, 20, 30, 40 of a purchase flow.
    int32_t m_AndroidIABStatus;
    // -1 none, or the result 0, 1, 2, 100, 101, 102, 1000 of an advertisement.
    int32_t m_AndroidADStatus;
    // The loading tip 0..16, drawn by the loading scene and shown again on
    // the main scene's splash.
    int32_t m_TipIndex;
    // time() when the application last went to the background; 0 = never.
    int32_t m_BackgroundTime;
    // The confirmed gem purchase (see setGemShopPurchase); -1 none.
    int32_t m_GemShopPurchaseItem = -1;
    std::string m_GemShopTexts[3];

private:
    // The scene a re-login starts from (after a long absence, or any return
    // to the loading scene), run through a 0.3 s cross-fade.
    void replaceWithNewLoadingScene();
    static CScene* createLoadingScene();
    static CScene* createTitleScene();

    static CGameApp* s_Instance;
};
