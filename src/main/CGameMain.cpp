// CGameMain: creation, the frame's assembly and splash, the loading layer,
// touch locks, run positions and the back key, the screen opening and the
// catch-up after an absence.
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMainBackground.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CSprite.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

// Set by `init()` and cleared by the destructor of the same object. It does not own the scene.
CGameMain* CGameMain::s_Instance = nullptr;

namespace {

const char* const kButtonEffect = "sounds/EFF/button.mp3";
const char* const kErrorEffect = "sounds/EFF/error.mp3";
const char* const kDayMusic = "sounds/BGM/default_day.mp3";
const char* const kNightMusic = "sounds/BGM/default_night.mp3";

// Ahead of every other handler, so that the main scene sees each touch that
// begins while its touches are on; it never claims one.
const int kActivityTouchPriority = INT_MIN + 1;
// The node that tells when a screen (or the overlay host) leaves the stage.
const int kStageWatchTag = -0x51a7;
const float kSplashDelay = 0.5f;
const float kSplashFade = 0.2f;

// Calls `m_OnLeave` once when the node it hangs under leaves the stage (not
// when it alone is taken off a node that stays).
class CStageWatch : public CNode {
public:
    bool init(std::function<void()> onLeave)
    {
        if (!CNode::init()) {
            return false;
        }
        m_OnLeave = std::move(onLeave);
        return true;
    }
    void onExit() override
    {
        // The parent tells the two cases apart. If it is still running, only the watch was taken
        // off; if it has stopped, the watched node itself is leaving. This relies on a node being
        // marked as stopped before its children get `onExit`.
        CNode* watched = getParent();
        CNode::onExit();
        if (m_OnLeave && watched && !watched->isRunning()) {
            // The callback is moved to the stack and the field emptied first, so it runs at most
            // once and stays alive even if the call leads to this node being destroyed.
            std::function<void()> call = std::move(m_OnLeave);
            m_OnLeave = nullptr;
            call();
        }
    }

private:
    std::function<void()> m_OnLeave;
};

// A picture stretched to `width` x `height`, anchored (0, 0).
CSprite* createStretched(const char* file, float width, float height)
{
    CSprite* sprite = CSprite::create(file);
    if (sprite) {
        const CSize size = sprite->getContentSize();
        sprite->setAnchorPoint(CPoint(0, 0));
        // Each axis is scaled on its own, so the picture's proportions are not kept: 4 x 4
        // stretched to 640 x 960 gets scales 160 and 240. An axis of size 0 keeps scale 1 instead
        // of dividing by zero.
        sprite->setScale(size.width > 0 ? width / size.width : 1, size.height > 0 ? height / size.height : 1);
    }
    return sprite;
}

// One regenerating value after an absence: the ticks that fell due are added
// (up to `cap`), and the countdown moves on by the time away.
template <typename Value>
void catchUp(Value& value, int32_t& countdown, int32_t period, int32_t perTick, int64_t cap, int64_t seconds)
{
    // A value without a period does not regenerate. The test also protects the division and the
    // remainder below.
    if (period <= 0) {
        return;
    }
    const int64_t timer = countdown;
    if (seconds > 0 && seconds >= timer) {
        // The first tick falls due when the countdown runs out, and one more after each full
        // period. With a countdown of 30, a period of 60 and 100 seconds away, that is 1 + 70 / 60
        // = 2 ticks.
        const int64_t ticks = 1 + (seconds - timer) / period;
        // A value already at or above the cap is left as it is, not pulled down to it.
        if (perTick > 0 && static_cast<int64_t>(value) < cap) {
            // Ticks and amounts both fit 32 bits; their product is kept in 64
            // and stopped at the cap before it can pass it.
            const int64_t room = cap - static_cast<int64_t>(value);
            // Dividing the room tests the cap without multiplying first. With room 5 and 2 per
            // tick, 3 ticks exceed 5 / 2 = 2, so the gain is 5; 2 ticks give 4.
            const int64_t gain = ticks > room / perTick ? room : ticks * perTick;
            value = static_cast<Value>(std::min<int64_t>(static_cast<int64_t>(value) + gain, cap));
        }
    }
    const int64_t left = timer - seconds;
    if (left >= 0) {
        // The clamp matters for negative `seconds`, which add no tick but lengthen the countdown,
        // possibly past 32 bits.
        countdown = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
    } else {
        // Continuing the example, 100 - 30 = 70 seconds have passed since the first tick, 70 % 60
        // = 10 of them since the last one, so 50 remain. A remainder of 0 gives a whole new
        // period.
        countdown = static_cast<int32_t>(period - ((seconds - timer) % period));
    }
}

// Frees `new[]` texts and the `new[]` array that holds them, then nulls the caller's pointer
// through the reference. `count` must still be the length the array was made with; null entries
// are harmless.
template <typename T>
void freeOwnedTexts(T**& texts, int count)
{
    if (texts) {
        for (int i = 0; i < count; ++i) {
            delete[] texts[i];
        }
        delete[] texts;
        texts = nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and destruction

CGameMain* CGameMain::create()
{
    return vcCreate<CGameMain>();
}

CGameMain* CGameMain::getInstance()
{
    return s_Instance;
}

// The record is only lent: it belongs to the main scene and is deleted with it, so callers must
// not keep the pointer beyond that. Null while there is no main scene.
CUserInfo* CGameMain::getCurrentUserInfo()
{
    return s_Instance ? s_Instance->m_UserInfo : nullptr;
}

// Takes ownership of `userInfo`. The layer deletes it in its destructor, or it is deleted here
// when no layer could be made; in that case the caller gets a scene without the main layer.
CScene* CGameMain::scene(CUserInfo* userInfo)
{
    CScene* scene = CScene::create();
    CGameMain* layer = create();
    if (!layer) {
        delete userInfo;
        return scene;
    }
    // The record has to be in place before `loadResource()`, whose parts are built from it.
    layer->m_UserInfo = userInfo;
    layer->loadResource();
    // The status bar shows the record and makes the first mailbox check.
    if (auto* status = layer->m_FrameUserInfo) {
        status->updateInformation();
        status->callbackCheckNews(0);
    }
    if (scene) {
        scene->addChild(layer);
    }
    if (CGameApp* app = CGameApp::getInstance()) {
        app->m_GameScene = CGameApp::kSceneMain;
    }
    return scene;
}

bool CGameMain::init()
{
    if (!CLayer::init()) {
        return false;
    }
    // Set before anything else is built, so that code called during the assembly can already reach
    // this object through `getInstance()`.
    s_Instance = this;
    setKeypadEnabled(true);
    setTouchPriority(kActivityTouchPriority);
    setTouchEnabled(true);

    // The splash covers the frame while it is assembled.
    const CSize win = CDirector::getInstance()->getWinSize();
    if (CSprite* white = createStretched("img/Common/dot_white.png", win.width, win.height)) {
        white->setPosition(0, 0);
        addChild(white, kSplashWhiteTag, kSplashWhiteTag);
    }
    CSize logoSize;
    if (CSprite* logo = CSprite::create("img/Common/loading.png")) {
        logo->setAnchorPoint(CPoint(0.5f, 0.5f));
        logo->setPosition(win.width / 2, win.height / 2);
        logoSize = logo->getContentSize();
        addChild(logo, kSplashLogoTag, kSplashLogoTag);
    }
    // The bar's lower left corner: as wide as the logo and 50 below its bottom edge. A 200 x 100
    // logo in a 640 x 960 window gives x = 320 - 100 = 220 and y = 480 - (50 + 50) = 380.
    const CPoint frameOrigin(win.width / 2 - logoSize.width / 2, win.height / 2 - (50 + logoSize.height / 2));
    if (CSprite* frame = createStretched("img/Common/dot_black.png", logoSize.width, 5)) {
        frame->setPosition(frameOrigin);
        addChild(frame, kSplashBarFrameTag, kSplashBarFrameTag);
    }
    // One unit smaller than the 5 high frame on every side, so the black shows round it as a
    // border.
    if (CSprite* fill = createStretched("img/Common/dot_white.png", logoSize.width - 2, 3)) {
        fill->setPosition(frameOrigin.x + 1, frameOrigin.y + 1);
        addChild(fill, kSplashBarFillTag, kSplashBarFillTag);
    }
    CGameApp* app = CGameApp::getInstance();
    const char* tip = CUtility::getTip(CUtility::getCurrentLanguage(), app ? app->m_TipIndex : 0);
    if (CLabelTTF* label = CLabelTTF::create(tip ? tip : "", "unknown", 20, CSize(600, 0), CTextHAlignment::CENTER,
                                             CTextVAlignment::CENTER)) {
        label->setColor(CColor3B(119, 119, 119));
        label->setAnchorPoint(CPoint(0.5f, 0.5f));
        label->setPosition(win.width / 2, win.height / 2 - (100 + logoSize.height / 2));
        addChild(label, kSplashTipTag, kSplashTipTag);
    }

    CGameSound::preloadEFF(kButtonEffect);
    CGameSound::preloadEFF(kErrorEffect);

    // The loading layer exists from the start, so that every request of the
    // game can show it whatever part of the frame is built.
    setLoadingLayer();
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(false);
    }
    // The creation counts as activity, so the field holds a real time before the first touch.
    m_LastActivityTime = CClock::now();
    return true;
}

CGameMain::~CGameMain()
{
    // A new main scene may have been created before this one is destroyed. The pointer is then the
    // new scene's and must stay.
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
    unscheduleAllSelectors();
    delete m_UserInfo;
    m_UserInfo = nullptr;
    // The counts are read here as array lengths, so they may change only together with their
    // arrays. `m_BannerCount` covers both the links and the images.
    freeOwnedTexts(m_MissionSpeechTexts, m_MissionSpeechCount);
    delete[] m_MissionSpeechCharacters;
    delete[] m_MissionSpeechPositions;
    freeOwnedTexts(m_BannerLinks, m_BannerCount);
    freeOwnedTexts(m_BannerImages, m_BannerCount);
    delete[] m_BannerIds;
    CGameSound::unloadEFF(kButtonEffect);
    CGameSound::unloadEFF(kErrorEffect);
}

// ---------------------------------------------------------------------------
// Assembly

void CGameMain::loadResource()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    setTouch(false);

    // The bottom cancels out, so the top edge always lies at the window's height minus 157: 803 in
    // a window 960 high.
    m_ContentHost = CScrollView::create(CSize(win.width, win.height - 158 - kContentHostBottom + 1));
    if (m_ContentHost) {
        m_ContentHost->setAnchorPoint(CPoint(0, 0));
        m_ContentHost->setPosition(0, kContentHostBottom);
        m_ContentHost->setDirection(CScrollViewDirection::VERTICAL);
        m_ContentHost->setBounceable(true);
        addChild(m_ContentHost, kContentHostZ);
    }
    setTouch(false);

    if (CFrameNavigator* navigator = CFrameNavigator::create()) {
        navigator->setPosition(0, 0);
        navigator->setContentSize(CSize(win.width, kNavigatorHeight));
        addChild(navigator, kBarZ);
        m_FrameNavigator = navigator;
        // The test inside keeps a late call for an old bar from clearing the pointer to a newer
        // one.
        watchNode(navigator, [this, navigator] {
            if (m_FrameNavigator == navigator) {
                m_FrameNavigator = nullptr;
            }
        });
    }
    setTouch(false);

    // The town's build makes home the current run position; without a town
    // (no record to build it from) the frame does so in its place.
    CGameMainBackground* town = CGameMainBackground::create();
    if (town) {
        setGameMainBackground(town);
    } else {
        setRunPosition(CRunPosition::kHome, 0);
    }
    setTouch(false);

    if (CFrameUserInfo* status = CFrameUserInfo::create()) {
        status->setPosition(0, 0);
        addChild(status, kBarZ);
        m_FrameUserInfo = status;
        watchNode(status, [this, status] {
            if (m_FrameUserInfo == status) {
                m_FrameUserInfo = nullptr;
            }
        });
    }
    setTouch(false);

    // Does nothing when `init()` already made the layer; otherwise this is a second attempt.
    setLoadingLayer();
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(false);
    }

    // Town music by the local hour, unless the town's rain has its own.
    if (!town || !town->m_isRaining) {
        // Hour 18 is included, so the day music is chosen from 7:00 to 18:59.
        const int hour = CClock::localHour();
        CGameSound::playBGM(hour >= 7 && hour <= 18 ? kDayMusic : kNightMusic, true);
    }

    // Starts the end of the splash: `setLoadingFadeOut` fades its pictures, then
    // `cbLoadingFadeOut` removes them and sends the attendance request.
    scheduleOnce(&CGameMain::setLoadingFadeOut, kSplashDelay);
}

void CGameMain::setGameMainBackground(CGameMainBackground* town)
{
    if (!town) {
        return;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    town->setAnchorPoint(CPoint(0, 0));
    // In a lower window the town is scaled so that 700 of its units span 640, and it starts at x
    // 0. At a height of 900 the y is 35 + (900 - 877.7) / 2, about 46; from a height of about 908
    // the limit of 50 applies.
    if (win.height < 960) {
        const float scale = 640.0f / 700.0f;
        town->setScale(scale);
        town->setPosition(0, std::min(35 + (win.height - 960 * scale) / 2, 50.0f));
    } else {
        // Centred vertically, but raised by no more than 50: a town 960 high in a window of 1136
        // would sit at 88 and is put at 50.
        town->setPosition(-30, std::min(50.0f, (win.height - town->getContentSize().height) / 2));
    }
    m_GameMainBackground = town;
    if (town->getParent() != this) {
        town->removeFromParent();
        addChild(town, kTownZ);
    }
    // A frame part that leaves the stage is not read again: its field would
    // otherwise outlive it.
    watchNode(town, [this, town] {
        if (m_GameMainBackground == town) {
            m_GameMainBackground = nullptr;
        }
    });
}

void CGameMain::setLoadingLayer()
{
    if (m_LoadingLayer) {
        return;
    }
    m_LoadingLayer = CLayer::create();
    if (!m_LoadingLayer) {
        return;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    const CPoint centre(win.width / 2, win.height / 2);
    if (CSprite* background = CSprite::create("img/Common/bg_loading.png")) {
        background->setPosition(centre);
        m_LoadingLayer->addChild(background, 0);
    }
    if (CSprite* icon = CSprite::create("img/Common/icon_loading.png")) {
        icon->setPosition(centre);
        icon->runAction(CRepeatForever::create(CRotateBy::create(1.0f, 360)));
        m_LoadingLayer->addChild(icon, 1);
    }
    addChild(m_LoadingLayer, kLoadingLayerZ);
}

void CGameMain::setLoadingFadeOut(float /*dt*/)
{
    // This loop and the one in `cbLoadingFadeOut` need the splash tags to be consecutive, with the
    // white sheet first and the bar's fill last. Any other child given a tag in that range would
    // be faded and removed too.
    for (int tag = kSplashWhiteTag; tag <= kSplashBarFillTag; ++tag) {
        CNode* node = getChildByTag(tag);
        if (!node) {
            continue;
        }
        // Only the white sheet carries the callback, so the removal and the request run once and
        // not once per picture. The fades share one duration, so the other pictures are finished
        // by then as well.
        if (tag == kSplashWhiteTag) {
            node->runAction(CSequence::create(CFadeOut::create(kSplashFade),
                                              CCallFuncND::create(this, &CGameMain::cbLoadingFadeOut, nullptr)));
        } else {
            node->runAction(CFadeOut::create(kSplashFade));
        }
    }
}

void CGameMain::cbLoadingFadeOut(CNode* /*node*/, void* /*data*/)
{
    for (int tag = kSplashWhiteTag; tag <= kSplashBarFillTag; ++tag) {
        removeChildByTag(tag);
    }
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestAttendanceList();
    }
}

void CGameMain::updateFrameUserInfo()
{
    if (auto* status = m_FrameUserInfo) {
        status->updateInformation();
    }
}

// ---------------------------------------------------------------------------
// Loading layer and touch locks

void CGameMain::setLoading(bool on)
{
    // Nothing counts nested calls: when two requests are waiting, the first `setLoading(false)`
    // hides the layer and turns touches on for both.
    setTouch(!on);
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(on);
    }
}

void CGameMain::setTouch(bool enabled)
{
    // Works on the running scene, which need not be the one this layer belongs to; during
    // `scene()` the layer has not been added to any scene yet. Without a running scene nothing
    // happens, and the state is not remembered for a later one.
    if (CScene* running = CDirector::getInstance()->getRunningScene()) {
        _setDisableTouch(running, enabled);
    }
}

void CGameMain::setTouchChildNode(CNode* node, bool enabled)
{
    if (node) {
        _setDisableTouch(node, enabled);
    }
}

void CGameMain::_setDisableTouch(CNode* node, bool enabled)
{
    // Menu items change their enabled state, layers of every kind (menus,
    // scroll views, touch groups, this layer) their touch flag, depth first.
    CTouchDispatcher::setTouchEnabledInTree(node, enabled);
}

bool CGameMain::onTouchBegan(CTouch* /*touch*/)
{
    m_LastActivityTime = CClock::now();
    // Refusing the touch also means this layer gets no moves or end for it, so only the start of a
    // touch renews the activity time; a long drag does not.
    return false;
}

// ---------------------------------------------------------------------------
// Run positions and the back key

void CGameMain::setRunPosition(int position, int parent)
{
    CRunPosition::set(m_RunPosition, m_RunPositionParent, position, parent);
}

int CGameMain::getRunPositionParent()
{
    return CRunPosition::pop(m_RunPositionParent);
}

void CGameMain::keyBackClicked()
{
    CRunPosition::dispatchBackKey(this);
}

// ---------------------------------------------------------------------------
// Drawing

void CGameMain::draw()
{
    // The event window's banners fade with its panel.
    auto* window = dynamic_cast<CTouchGroup*>(getChildByTag(kEventWindowTag));
    if (!window) {
        return;
    }
    CWidget* panel = window->getWidgetByName("Panel_20");
    CWidget* box = window->getWidgetByName("scroll_box");
    if (!panel || !box) {
        return;
    }
    // The banners may hang in the box as a plain node or as a child widget, so both lookups are
    // tried.
    CNode* banners = box->getNodeByTag(10);
    if (!banners) {
        banners = box->getChildByTag(10);
    }
    if (banners) {
        // Copied at every draw, so the banners follow a running fade without an action of their
        // own.
        banners->setOpacity(panel->getOpacity());
    }
}

// ---------------------------------------------------------------------------
// Screens

float CGameMain::getContentHostHeight() const
{
    if (m_ContentHost) {
        return m_ContentHost->getViewSize().height;
    }
    return CDirector::getInstance()->getWinSize().height - kContentHostShorter;
}

float CGameMain::getListHeight(const CScreenOpening& opening, int rows) const
{
    // A negative row count is taken as 0. With a base of 100 and 10 rows of 120, the content is
    // 1300 high.
    const float content = opening.m_BaseHeight + static_cast<float>(std::max(rows, 0)) * opening.m_RowHeight;
    // A host 700 high gives a minimum of 597. At that height the opening offset of
    // `setListHeightBelowBar` is -(597 - 700 + 103) = 0, so a short list rests at offset 0.
    return std::max(content, getContentHostHeight() - 103);
}

// The caller must stop on an empty reply. On success the loading layer is left as it was, and
// `finishScreenReply` hides it once the screen is in place.
CReply CGameMain::beginScreenReply(CHttpResponse* response)
{
    CGameApp* app = CGameApp::getInstance();
    if (!app || !app->m_NetworkManager) {
        setLoading(false);
        return CReply();
    }
    CReply reply = app->m_NetworkManager->getReply(response);
    if (reply && !m_ContentHost) {
        // No frame to show a screen in.
        setLoading(false);
        return CReply();
    }
    return reply;
}

void CGameMain::setContentScreen(CNode* screen, bool overlay)
{
    // Without a screen or a content host nothing is changed, and an open overlay stays.
    if (!screen || !m_ContentHost) {
        return;
    }
    CScrollView* host = m_ContentHost;
    if (overlay) {
        // There is one overlay at a time, so the earlier host goes, with its screen, before the
        // new one is made.
        if (m_OverlayHost) {
            m_OverlayHost->removeFromParent();
            m_OverlayHost = nullptr;
        }
        // The overlay gets its own host of the same size and place as the content host, at another
        // z, so the screen in the content host is not replaced.
        host = CScrollView::create(m_ContentHost->getViewSize());
        if (!host) {
            return;
        }
        host->setAnchorPoint(CPoint(0, 0));
        host->setPosition(0, kContentHostBottom);
        host->setDirection(CScrollViewDirection::VERTICAL);
        host->setBounceable(true);
        addChild(host, kOverlayHostZ);
        m_OverlayHost = host;
        CGameMain* owner = this;
        watchNode(host, [owner, host] {
            // The instance is compared first, because the host can leave while the main scene is
            // being destroyed. `owner` is read only when it is still the current main scene.
            if (CGameMain::getInstance() == owner && owner->m_OverlayHost == host) {
                owner->m_OverlayHost = nullptr;
            }
        });
    }
    const CSize view = host->getViewSize();
    // The screen is made exactly as large as the view, which leaves the host nothing to scroll.
    // Bouncing is therefore turned off below, also for an overlay host that was created with it
    // on.
    screen->setContentSize(view);
    host->setContainer(screen);
    host->setContentSize(view);
    host->setBounceable(false);
    host->setContentOffset(CPoint(0, 0), false);
}

void CGameMain::sizeScreenList(CScrollView* listView, CNode* listContainer, float listHeight)
{
    if (listContainer) {
        listContainer->setContentSize(CSize(640, listHeight));
    }
    if (listView) {
        if (listContainer) {
            listView->setContentSize(listContainer->getContentSize());
        }
        // Brings the list's top to the host's top: a host of 700 and a list of 1000 give -300. A
        // list shorter than the host gets a positive offset.
        listView->setContentOffset(CPoint(0, getContentHostHeight() - listHeight), false);
    }
}

void CGameMain::finishScreenReply(int tab, const std::function<void()>& beforeTab)
{
    // Loading ends before `beforeTab` runs, so a `beforeTab` that turns it on again for a further
    // request is not undone here.
    setLoading(false);
    if (beforeTab) {
        beforeTab();
    }
    // Stored even without a navigator, so the current tab is known whether or not the bar is
    // there.
    m_SectionTab = tab;
    if (auto* navigator = m_FrameNavigator) {
        navigator->setMenuAnimation(tab);
    }
}

void CGameMain::watchNode(CNode* node, std::function<void()> onLeave)
{
    if (!node) {
        return;
    }
    // A node has one watch, so a second call replaces the earlier callback. Removing the old watch
    // from a node that is on the stage does not fire it.
    node->removeChildByTag(kStageWatchTag);
    if (CStageWatch* watch = vcCreate<CStageWatch>(std::move(onLeave))) {
        watch->setVisible(false);
        // The node owns its watch, and the callback lives as long as that. Whatever the callback
        // captures must stay valid until the node leaves the stage, or be checked before use.
        node->addChild(watch, INT_MIN, kStageWatchTag);
    }
}

// ---------------------------------------------------------------------------
// Catch-up after an absence

void CGameMain::setWillEnterForeground(int64_t seconds)
{
    CUserInfo* info = m_UserInfo;
    if (!info) {
        return;
    }
    // HP, energy and power stop at the record's own maxima, gold at the fixed cap. Each value has
    // its own countdown and period, so the same absence can bring them different numbers of ticks.
    catchUp(info->hp, info->hp_add_timer, info->hp_add_seconds, info->hp_add, info->hp_max, seconds);
    catchUp(info->energy, info->energy_add_timer, info->energy_add_seconds, info->energy_add, info->energy_max,
            seconds);
    catchUp(info->power, info->power_add_timer, info->power_add_seconds, info->power_add, info->power_max, seconds);
    catchUp(info->gold, info->gold_add_timer, info->gold_add_seconds, info->gold_add, CUserInfo::kGoldCap, seconds);
    // Has to come last: the bar redraws, restarts its timers and plans the notifications from the
    // record, so it must find the values already caught up.
    updateFrameUserInfo();
}
