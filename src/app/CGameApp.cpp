/*
 * Starts the game, carries it through trips to the background, and delivers purchase and
 * advertisement results once the player is back. Launch sets up the screen, options and network
 * manager before the title scene runs. Going to the background notes the time, and the return uses
 * it with the current scene to choose between resuming and a new loading scene. Results wait in
 * two status members, which delayed callbacks on the main scene read and reset. Static helpers
 * give other code the single app object's network manager and shop texts, with null, -1 or empty
 * text when there is no app.
 */
#include "app/CGameApp.h"

#include "app/CGameLoading.h"
#include "app/CGameTitle.h"
#include "app/CGateBridge.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CClock.h"
#include "platform/base/CLog.h"
#include "kit/CGameSound.h"
#include "kit/CKitEnvironment.h"
#include "kit/CUtility.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "platform/net/CHttpClient.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"

#include <cstdio>
#include <cstring>

namespace {

const float kDesignWidth = 640.0f;
const double kFrameInterval = 1.0 / 30;
const float kSceneFadeSeconds = 0.3f;
const float kPurchaseReportDelay = 0.3f;
const float kAdvertisementReplayDelay = 0.5f;
const float kAdvertisementRetryDelay = 0.3f;
const int kErrorCodeClose = 0x6000;

// The local notifications the status bar sets: HP, energy and power full,
// and the come-back reminders after 3, 7 and 30 days.
const int kLocalNotificationIds[] = {256, 257, 258, 272, 273, 274};

} // namespace

// Not owned: the constructor and the launch set it, and the destructor clears it. Callers of
// getInstance must expect null outside that span.
CGameApp* CGameApp::s_Instance = nullptr;

CGameApp::CGameApp()
    : m_Option(),
      m_Latitude(),
      m_Longitude(),
      m_GameScene(kSceneNone),
      m_NetworkManager(nullptr),
      m_isPurchasing(false),
      m_isBackground(false),
      m_isForegroundHandled(false),
      m_AndroidIABStatus(0),
      m_AndroidADStatus(-1),
      m_TipIndex(0),
      m_BackgroundTime(0)
{
    s_Instance = this;
    // The kit works on this object's own options through a plain pointer, so the destructor has to
    // take it back.
    CKitEnvironment::getInstance()->m_Option = &m_Option;
}

CGameApp::~CGameApp()
{
    // Balances the retain made at launch. The pointer is null if launch never ran or creation
    // failed.
    if (m_NetworkManager != nullptr) {
        m_NetworkManager->release();
        m_NetworkManager = nullptr;
    }
    CHttpClient::destroyInstance();
    CAudioEngine::getInstance()->end();
    // Cleared only if it still points here, so that destroying an older object does not unregister
    // a newer one. The option pointer below follows the same rule.
    if (s_Instance == this)
        s_Instance = nullptr;
    if (CKitEnvironment::getInstance()->m_Option == &m_Option)
        CKitEnvironment::getInstance()->m_Option = nullptr;
}

CGameApp* CGameApp::getInstance()
{
    return s_Instance;
}

CNetworkManager* CGameApp::getNetworkManager()
{
    return s_Instance ? s_Instance->m_NetworkManager : nullptr;
}

bool CGameApp::applicationDidFinishLaunching()
{
    s_Instance = this;
    CKitEnvironment::getInstance()->m_Option = &m_Option;
    // The host has already given the director the window (its size in
    // pixels); there is no separate view object to hand over.
    CDirector* director = CDirector::getInstance();

    // Every screen is laid out for a 640-wide design; the height follows the
    // window's aspect and the screens shift by it.
    const CSize& window = director->getWindowSizeInPixels();
    // A window of 1080 x 1920 gives 640 * 1920 / 1080, about 1138. A width of 0 would divide by
    // zero, so it falls back to a square design.
    const float height = window.width > 0 ? kDesignWidth * window.height / window.width : kDesignWidth;
    // EXACT_FIT stretches each axis separately, but as the height was derived from the window's
    // aspect, both scales are equal and nothing is distorted.
    director->setDesignResolutionSize(kDesignWidth, height, CDirector::CResolutionPolicy::EXACT_FIT);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);

    CUtility::loadOption(&m_Option);

    // Cleared first, so nothing old is left if GateLocation does not fill a buffer.
    std::memset(m_Latitude, 0, sizeof(m_Latitude));
    std::memset(m_Longitude, 0, sizeof(m_Longitude));
    GateLocation(m_Latitude, m_Longitude);

    // Made before the first scene, so that code reached from the title already finds it through
    // getNetworkManager. A failed creation leaves null, and users here check for that.
    m_NetworkManager = CNetworkManager::create();
    if (m_NetworkManager != nullptr)
        m_NetworkManager->retain();

    director->runWithScene(createTitleScene());
    return true;
}

void CGameApp::applicationDidEnterBackground()
{
    m_isBackground = true;
    // Opens a new absence: the flag lets each one be acted on once, even if the foreground call
    // comes again.
    m_isForegroundHandled = false;
    m_BackgroundTime = static_cast<int32_t>(CClock::now());
    CDirector::getInstance()->stopAnimation();
    CAudioEngine::getInstance()->pauseBackgroundMusic();
}

void CGameApp::applicationWillEnterForeground()
{
    m_isBackground = false;
    for (int id : kLocalNotificationIds)
        GateRemoveLocalNotification(id);

    // Signed and 64-bit: a clock set back gives a negative time away, which
    // counts as a long absence like the -1 of no recorded time.
    const int64_t timeAway = m_BackgroundTime > 0 ? CClock::now() - static_cast<int64_t>(m_BackgroundTime) : -1;

    // The loop has to run again before the cases below, whose delayed calls and scene fade advance
    // with its frames.
    CDirector::getInstance()->startAnimation();
    CAudioEngine::getInstance()->resumeBackgroundMusic();

    switch (m_GameScene) {
    case kSceneMain: {
        CGameMain* main = CGameMain::getInstance();
        if (main == nullptr)
            return;
        // Checked before m_isForegroundHandled and the time away, and it leaves that flag alone,
        // so a repeated foreground call during a purchase schedules the report again.
        if (m_isPurchasing) {
            // The store's answer is shown however long the absence; the
            // purchase must not be lost to a new login.
            main->setWillEnterForeground(timeAway);
            main->scheduleOnce(this, &CGameApp::setIABErrorMessage, kPurchaseReportDelay);
        } else if (m_isForegroundHandled) {
            // This return has been acted on already.
        } else if (timeAway >= 0 && timeAway <= kShortAbsenceSeconds) {
            // A short absence keeps the scene: it learns the time away, the ability values are
            // requested afresh, and a waiting advertisement result is looked at after half a
            // second.
            main->setWillEnterForeground(timeAway);
            if (m_NetworkManager != nullptr)
                m_NetworkManager->RequestUserAbilityValueForGameWithoutMission();
            main->scheduleOnce(this, &CGameApp::setADErrorMessage, kAdvertisementReplayDelay);
            m_isForegroundHandled = true;
        } else {
            // The old scene can still be on stage during the fade, so its user-info timers are
            // stopped and it is marked as leaving before the replacement starts.
            if (main->m_FrameUserInfo != nullptr)
                main->m_FrameUserInfo->unscheduleAllSelectors();
            main->m_isLeaving = true;
            replaceWithNewLoadingScene();
            m_isForegroundHandled = true;
        }
        break;
    }
    case kSceneLoading:
        // A login interrupted by the background starts over, however short
        // the absence.
        if (!m_isForegroundHandled) {
            replaceWithNewLoadingScene();
            m_isForegroundHandled = true;
        }
        break;
    default:
        // The title (and nothing yet) simply resumes.
        break;
    }
}

// Turns the store's status into one of the texts kept by setGemShopPurchase: 10 and 20 show text
// 89, 30 shows 90 and 40 shows 91. Other values, such as the initial 0, mean there is nothing to
// report.
void CGameApp::setIABErrorMessage(float /*dt*/)
{
    const char* text = nullptr;
    switch (m_AndroidIABStatus) {
    case 10:
    case 20:
        text = getGemShopText(89);
        break;
    case 30:
        text = getGemShopText(90);
        break;
    case 40:
        text = getGemShopText(91);
        break;
    default:
        return;
    }
    // Comes before the status is reset, so a result that cannot be shown now stays waiting for a
    // later call.
    if (m_GameScene != kSceneMain || CGameMain::getInstance() == nullptr)
        return;
    // Reset before showing, so a second scheduled call does not repeat the message.
    m_AndroidIABStatus = 0;
    CGameMain::getInstance()->setLoading(false);
    CGameMain::getInstance()->setErrorMessage(text, kErrorCodeClose, nullptr);
}

// Acts on an advertisement result at most once, and only with the main scene up and the app in
// front. Until then the status is kept: without a main scene the call just ends, and in the
// background it schedules itself again.
void CGameApp::setADErrorMessage(float /*dt*/)
{
    char line[128];
    std::snprintf(line, sizeof(line), "setADErrorMessage status %d background %s scene %d",
                  static_cast<int>(m_AndroidADStatus), m_isBackground ? "true" : "false",
                  static_cast<int>(m_GameScene));
    CLog::write(line);

    CGameMain* main = CGameMain::getInstance();
    if (m_GameScene != kSceneMain || main == nullptr)
        return;
    if (m_isBackground) {
        // Back in the background before the replay: look again in 0.3 s, so
        // that the result is acted on only once the player is back.
        main->scheduleOnce(this, &CGameApp::setADErrorMessage, kAdvertisementRetryDelay);
        return;
    }
    // Read once, so the case chosen and the value used inside it agree even if the member changes
    // meanwhile.
    const int status = m_AndroidADStatus;
    switch (status) {
    case 0:
    case 1:
    case 2:
        // Back to -1 before the request goes out, so that another pending call falls to the
        // default case and does not ask for the same charge twice.
        m_AndroidADStatus = -1;
        requestFreeCharge(status);
        break;
    case 100:
    case 101:
    case 102:
        m_AndroidADStatus = -1;
        main->setLoading(false);
        // The text number follows the status: 101 gives 150 + 101 - 100 = 151.
        main->setOneTimeMessage(getGlobalText(150 + status - 100));
        break;
    case 1000:
        m_AndroidADStatus = -1;
        main->setLoading(false);
        break;
    // With no result waiting, the music is left as it is; the cases above all go on to resume it.
    default:
        return;
    }
    CGameSound::resumeBGM();
}

// Maps 89 to 91 onto the three stored texts, so 90 reads index 1. The pointer leads into the app's
// own string and holds only until setGemShopPurchase replaces the texts.
const char* CGameApp::getGemShopText(int item)
{
    CGameApp* app = getInstance();
    if (app == nullptr || item < 89 || item > 91)
        return "";
    return app->m_GemShopTexts[item - 89].c_str();
}

int CGameApp::getGemShopPurchaseItem()
{
    CGameApp* app = getInstance();
    // -1 stands both for no purchase item and for no app.
    return app ? app->m_GemShopPurchaseItem : -1;
}

// The texts are copied, so the caller's buffers may go away before the store answers. Null becomes
// empty text, because a std::string cannot be assigned from a null pointer.
void CGameApp::setGemShopPurchase(int item, const char* text89, const char* text90, const char* text91)
{
    m_GemShopPurchaseItem = item;
    m_GemShopTexts[0] = text89 ? text89 : "";
    m_GemShopTexts[1] = text90 ? text90 : "";
    m_GemShopTexts[2] = text91 ? text91 : "";
}

void CGameApp::clearGemShopPurchaseItem()
{
    // The texts stay, so setIABErrorMessage can still show its message after the item is cleared.
    m_GemShopPurchaseItem = -1;
}

// The kind is the advertisement status 0, 1 or 2 passed on unchanged. Without a network manager,
// or for another kind, nothing is sent.
void CGameApp::requestFreeCharge(int kind)
{
    CGameApp* app = getInstance();
    CNetworkManager* manager = app ? app->m_NetworkManager : nullptr;
    if (manager == nullptr)
        return;
    switch (kind) {
    case 0:
        manager->RequestShopFreeChargeHP(0);
        break;
    case 1:
        manager->RequestShopFreeChargeEnergy(0);
        break;
    case 2:
        manager->RequestShopFreeChargePower(0);
        break;
    default:
        break;
    }
}

// The texts belong to the main scene's user info, so before it exists the answer is empty text and
// never null.
const char* CGameApp::getGlobalText(int item)
{
    CGameMain* main = CGameMain::getInstance();
    if (main == nullptr || main->m_UserInfo == nullptr)
        return "";
    return main->m_UserInfo->getText(item);
}

void CGameApp::replaceWithNewLoadingScene()
{
    CScene* scene = createLoadingScene();
    // If no loading scene could be made, the current scene simply stays.
    if (scene != nullptr)
        CDirector::getInstance()->replaceSceneWithFade(scene, kSceneFadeSeconds);
}

CScene* CGameApp::createLoadingScene()
{
    return CGameLoading::scene();
}

CScene* CGameApp::createTitleScene()
{
    return CGameTitle::scene();
}
