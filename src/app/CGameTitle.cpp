/*
 * Runs the start-up layer as a chain of one-shot timers and animation callbacks, in which a step
 * arms or calls the one after it. The notice arrays, m_NoticeIndex and m_NoticeCount are the state
 * of the notice loop: checkNotice picks an entry, setWindowNotice shows it, cbCloseNotice moves
 * the index on and comes back to checkNotice. Between steps the scene's touches are locked, which
 * keeps the tap menu quiet until the title is ready. init has to run first, since it registers the
 * layer, draws its ticket and builds the loading layer.
 */
#include "app/CGameTitle.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "app/CGateBridge.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CSprite.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kLogoLayout = "uieditor/company_logo/company_logo.json";
const char* const kLogoAnimationFile = "company_logo.json";
const char* const kTitleLayout = "uieditor/title/title.json";
const char* const kTitleAnimationFile = "title.json";
const char* const kNoticeLayout = "uieditor/loginUi_notice.json";
const char* const kAnimation = "Animation0";
const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kTitleMusic = "sounds/BGM/title.mp3";
const char* const kPressFont = "fonts/Kickass.ttf";

// The logo and title layouts are 480 x 320, centred on the window.
const float kLayoutWidth = 480;
const float kLayoutHeight = 320;

const float kLogoDelay = 0.1f;
const float kTitleDelay = 1.0f;
const float kNoticeRequestDelay = 2.0f;
const float kNextStepDelay = 0.01f;
const float kFadeSeconds = 0.2f;
// One scale step. The notice window uses two in a row, 0.1 + 0.1 = 0.2 s, which end together with
// the fade beside them.
const float kScaleSeconds = 0.1f;
const float kBlinkSeconds = 0.3f;
const float kSceneFadeSeconds = 0.3f;
const float kErrorFontSize = 24;

// The local notifications the status bar sets (HP, energy, power full and
// the come-back reminders): a new start drops them.
const int kLocalNotificationIds[] = {256, 257, 258, 272, 273, 274};

// count must be the number of texts the array was filled with; null entries are fine for delete[].
// The pointer comes by reference and ends up null, so a second call returns at once.
void freeTexts(char**& texts, int count)
{
    if (!texts) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete[] texts[i];
    }
    delete[] texts;
    texts = nullptr;
}

// Scales a picture from its bottom left corner: 4 x 4 asked to fill 960 x 640 gets the factors 240
// and 160. A side of 0 keeps the factor 1 instead of dividing by zero.
CSprite* createStretched(const char* file, float width, float height)
{
    CSprite* sprite = CSprite::create(file);
    if (sprite) {
        const CSize size = sprite->getContentSize();
        sprite->setAnchorPoint(CPoint(0, 0));
        sprite->setScale(size.width > 0 ? width / size.width : 1, size.height > 0 ? height / size.height : 1);
    }
    return sprite;
}

CTouchGroup* loadLayout(const char* file)
{
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(file);
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (group) {
        group->addWidget(layout);
    }
    return group;
}

CWidget* rootOf(CTouchGroup* group)
{
    if (!group) {
        return nullptr;
    }
    std::vector<CWidget*> roots = group->getWidgets();
    return roots.empty() ? nullptr : roots.front();
}

} // namespace

CGameTitle* CGameTitle::s_Instance = nullptr;
// init raises this before taking the value, so the first title holds 1 and a layer that is not set
// up yet holds 0.
uint32_t CGameTitle::s_LastTicket = 0;

CGameTitle::CGameTitle() = default;

// Frees the notices of a layer that dies without onExit. The comparison keeps an old title from
// clearing the registration of a newer one.
CGameTitle::~CGameTitle()
{
    unloadNoticeMem();
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
}

CGameTitle* CGameTitle::create()
{
    return vcCreate<CGameTitle>();
}

CScene* CGameTitle::scene()
{
    CScene* scene = CScene::create();
    CGameTitle* layer = create();
    if (scene && layer) {
        scene->addChild(layer);
    }
    return scene;
}

CGameTitle* CGameTitle::getInstance()
{
    return s_Instance;
}

const char* CGameTitle::getPressAnyKeyText(int language)
{
    switch (language) {
    case 2:
        // C3 A9 is the UTF-8 form of e with an acute accent. The escape ends at the m, which is no
        // hex digit; a letter from a to f there would be read as part of it.
        return "Appuyez pour d\xC3\xA9marrer...";
    case 4:
        return "Zum Starten antippen...";
    case 5:
        return "Toca para iniciar...";
    case 10:
        return "Toque para jogar...";
    default:
        return "Touch to start...";
    }
}

bool CGameTitle::init()
{
    if (!CLayerColor::init(CColor4B(255, 255, 255, 255))) {
        return false;
    }
    s_Instance = this;
    m_Ticket = ++s_LastTicket;
    if (CGameApp* app = CGameApp::getInstance()) {
        app->m_GameScene = CGameApp::kSceneTitle;
    }
    setKeypadEnabled(true);
    setRunPosition(kRunPositionTitle);
    for (int id : kLocalNotificationIds) {
        GateRemoveLocalNotification(id);
    }
    m_NoticeIndex = 0;
    m_NoticeCount = 0;
    m_NoticeIdx = nullptr;
    m_NoticeLinks = nullptr;
    m_NoticeImages = nullptr;
    m_NoticeText = nullptr;
    setLoadingLayer();
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(false);
    }
    // The first step waits for a timer because setTouch climbs from this layer to the scene, and
    // scene() adds the layer to its parent only after create has returned.
    scheduleOnce(&CGameTitle::setCompanyLogo, kLogoDelay);
    GateGPGSSignIn();
    return true;
}

void CGameTitle::onExit()
{
    unloadNoticeMem();
    unscheduleAllSelectors();
    // Off the stage it is no longer the title the notices reply is for.
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
    CLayerColor::onExit();
}

// ---------------------------------------------------------------------------
// Loading layer and touch locks

void CGameTitle::setLoadingLayer()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    m_LoadingLayer = CLayer::create();
    if (!m_LoadingLayer) {
        return;
    }
    m_LoadingLayer->setContentSize(win);
    if (CSprite* background = CSprite::create("img/Common/bg_loading.png")) {
        background->setAnchorPoint(CPoint(0.5f, 0.5f));
        background->setPosition(win.width / 2, win.height / 2);
        m_LoadingLayer->addChild(background, 0);
    }
    if (CSprite* icon = CSprite::create("img/Common/icon_loading.png")) {
        icon->setAnchorPoint(CPoint(0.5f, 0.5f));
        icon->setPosition(win.width / 2, win.height / 2);
        icon->runAction(CRepeatForever::create(CRotateBy::create(1.0f, 360)));
        m_LoadingLayer->addChild(icon, 1);
    }
    // The tag is also the z order: 0x20000000 is above the notice window's 0x100a1000, so the
    // loading picture covers an open notice.
    addChild(m_LoadingLayer, kLoadingLayerTag, kLoadingLayerTag);
}

// The lock follows the flag even without a loading layer, though isLoading then answers false. To
// hide the layer and keep the touches locked, call setTouch(false) afterwards, as setWindowNotice
// does.
void CGameTitle::setLoading(bool on)
{
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(on);
    }
    setTouch(!on);
}

bool CGameTitle::isLoading() const
{
    return m_LoadingLayer && m_LoadingLayer->isVisible();
}

void CGameTitle::_setDisableTouch(CNode* node, bool enabled)
{
    CTouchDispatcher::setTouchEnabledInTree(node, enabled);
}

void CGameTitle::setTouch(bool enabled)
{
    // The whole scene this title is part of; during the cross-fade to the
    // loading scene a late step of the title never locks the new scene.
    CNode* root = this;
    while (root->getParent()) {
        root = root->getParent();
    }
    _setDisableTouch(root, enabled);
}

void CGameTitle::setTouchChildNode(CNode* node, bool enabled)
{
    if (node) {
        _setDisableTouch(node, enabled);
    }
}

// ---------------------------------------------------------------------------
// Logo and title

void CGameTitle::setCompanyLogo(float /*dt*/)
{
    setTouch(false);
    const CSize win = CDirector::getInstance()->getWinSize();
    CTouchGroup* logo = loadLayout(kLogoLayout);
    bool playing = false;
    if (logo) {
        logo->setPosition((win.width - kLayoutWidth) / 2, (win.height - kLayoutHeight) / 2);
        addChild(logo, kLogoLayoutTag, kLogoLayoutTag);
        playing = CLayoutAnimationManager::getInstance()->playAnimation(
            rootOf(logo), kLogoAnimationFile, kAnimation, false, this, &CGameTitle::cbCompanyLogoFinished);
    }
    CGameSound::playEFF("sounds/EFF/bi.mp3");
    if (!playing) {
        // Without its animation the logo still gives way to the title.
        cbCompanyLogoFinished();
    }
}

// Comes from the end of the animation, or straight from setCompanyLogo when nothing plays. The
// logo stays on screen during the 1.0 s wait; setGameTitle takes it away.
void CGameTitle::cbCompanyLogoFinished()
{
    CLayoutAnimationManager::getInstance()->stopAnimation(kLogoAnimationFile, kAnimation);
    scheduleOnce(&CGameTitle::setGameTitle, kTitleDelay);
}

void CGameTitle::setGameTitle(float /*dt*/)
{
    setTouch(false);
    removeChildByTag(kLogoLayoutTag);
    const CSize win = CDirector::getInstance()->getWinSize();

    if (CTouchGroup* title = loadLayout(kTitleLayout)) {
        title->setAnchorPoint(CPoint(0, 0));
        // The left edge is fixed at 80, which leaves 80 on the right in a 640 wide window (80 +
        // 480 + 80). The bottom edge follows the height: 1200 gives 440, and 1136 gives 440 - 32 =
        // 408, so the layout stays centred vertically.
        title->setPosition(80, 440 + (win.height - 1200) / 2);
        addChild(title, kTitleLayoutTag, kTitleLayoutTag);
        // The result is not needed: the next step hangs on the timer at the end of this method,
        // and the callback merely stops the animation.
        CLayoutAnimationManager::getInstance()->playAnimation(rootOf(title), kTitleAnimationFile, kAnimation, false,
                                                              this, &CGameTitle::cbGameTitleAnimationFinished);
    }

    // A tap anywhere, once the title is unlocked.
    const char* blank = "img/Common/dot_blank.png";
    if (CMenuItemImage* item = CMenuItemImage::create(blank, blank, this, &CGameTitle::menuCallbackTitle)) {
        const CSize size = item->getContentSize();
        item->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
        item->setAnchorPoint(CPoint(0, 0));
        item->setPosition(0, 0);
        item->setName("title_tap");
        if (CMenu* menu = CMenu::create(item)) {
            menu->setPosition(0, 0);
            addChild(menu, kTapMenuTag, kTapMenuTag);
        }
    }
    // The lock at the top came before the tap menu existed. This one covers the new item, which
    // could otherwise be tapped before the notices are done.
    setTouch(false);

    if (CSprite* corner = CSprite::create("img/Common/GRB_12.png")) {
        const CSize size = corner->getContentSize();
        corner->setAnchorPoint(CPoint(0, 0));
        corner->setPosition(win.width - size.width - 5, win.height - size.height - 5);
        corner->setOpacity(0);
        corner->runAction(CSequence::create(CDelayTime::create(0.5f), CFadeIn::create(0.5f)));
        addChild(corner, kCornerTag, kCornerTag);
    }

    CGameApp* app = CGameApp::getInstance();
    const char* press = getPressAnyKeyText(app ? app->m_Option.language : 0);
    // The same text twice: black at y 50 and white one unit higher. The tags 10 and 11 are also
    // the z order, so white covers black and a dark edge shows below. Both stay at opacity 0 until
    // setEnableTouchPressAnykey.
    struct CPressLabel {
        int tag;
        CColor3B color;
        float y;
    } labels[] = {{kPressLabelBlackTag, CColor3B(0, 0, 0), 50}, {kPressLabelWhiteTag, CColor3B(255, 255, 255), 51}};
    for (const CPressLabel& pressLabel : labels) {
        if (CLabelTTF* label = CLabelTTF::create(press, kPressFont, 30)) {
            label->setColor(pressLabel.color);
            label->setPosition(win.width / 2, pressLabel.y);
            label->setOpacity(0);
            addChild(label, pressLabel.tag, pressLabel.tag);
        }
    }

    scheduleOnce(&CGameTitle::cbGameTitleFinished, kNoticeRequestDelay);
    CGameSound::playBGM(kTitleMusic, true);
}

void CGameTitle::cbGameTitleAnimationFinished()
{
    CLayoutAnimationManager::getInstance()->stopAnimation(kTitleAnimationFile, kAnimation);
}

// With a network manager the chain rests here until the reply's handler calls checkNotice. Without
// one checkNotice runs at once, finds no arrays and goes on to the ready step.
void CGameTitle::cbGameTitleFinished(float /*dt*/)
{
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestNotice();
    } else {
        // Nobody to ask: no notices.
        checkNotice(0);
    }
}

void CGameTitle::setEnableTouchPressAnykey(float /*dt*/)
{
    for (int tag : {kPressLabelBlackTag, kPressLabelWhiteTag}) {
        if (CNode* label = getChildByTag(tag)) {
            label->runAction(CRepeatForever::create(
                CSequence::create(CFadeIn::create(kBlinkSeconds), CFadeOut::create(kBlinkSeconds))));
        }
    }
    setLoading(false);
}

void CGameTitle::menuCallbackTitle(CRef* /*sender*/)
{
    if (m_isLeaving) {
        return;
    }
    // Set before the fade starts, so that a second tap during its 0.3 s cannot replace the scene
    // twice.
    m_isLeaving = true;
    CGameSound::stopBGM(true);
    unschedule(&CGameTitle::cbGameTitleFinished);
    if (CScene* loading = CGameLoading::scene()) {
        CDirector::getInstance()->replaceSceneWithFade(loading, kSceneFadeSeconds);
    }
}

// ---------------------------------------------------------------------------
// Notices

void CGameTitle::unloadNoticeMem()
{
    // The text arrays are freed while m_NoticeCount still holds their length, so the count may be
    // cleared only after them.
    freeTexts(m_NoticeLinks, m_NoticeCount);
    freeTexts(m_NoticeImages, m_NoticeCount);
    delete[] m_NoticeIdx;
    m_NoticeIdx = nullptr;
    delete[] m_NoticeText;
    m_NoticeText = nullptr;
    m_NoticeIndex = 0;
    m_NoticeCount = 0;
}

CNode* CGameTitle::getNoticeWindow() const
{
    return getChildByTag(kNoticeWindowTag);
}

// Called with m_NoticeIndex on the next entry, so the one just closed is at index - 1. With three
// notices and the first one hidden, the loop goes from 0 to 1 and opens the second; its close
// makes the index 2, and the next call saves the mark for entry 1 before it looks at entry 2. A
// notice skipped for want of a picture saves nothing, because setWindowNotice has reset
// m_isNoticeToday.
void CGameTitle::checkNotice(float /*dt*/)
{
    // The notice just closed is hidden for a day when its box was ticked.
    if (m_NoticeIndex > 0 && m_NoticeIndex <= m_NoticeCount && m_isNoticeToday && m_NoticeIdx) {
        CUtility::saveNoticeFlag(m_NoticeIdx[m_NoticeIndex - 1]);
    }
    while (m_NoticeIdx && m_NoticeIndex >= 0 && m_NoticeIndex < m_NoticeCount) {
        if (!CUtility::checkNoticeFlag(m_NoticeIdx[m_NoticeIndex])) {
            setWindowNotice(0);
            return;
        }
        ++m_NoticeIndex;
    }
    scheduleOnce(&CGameTitle::setEnableTouchPressAnykey, kNextStepDelay);
}

void CGameTitle::setWindowNotice(float /*dt*/)
{
    m_isNoticeToday = false;
    if (!m_NoticeIdx || m_NoticeIndex < 0 || m_NoticeIndex >= m_NoticeCount) {
        return;
    }
    const char* image = m_NoticeImages ? m_NoticeImages[m_NoticeIndex] : nullptr;
    char name[48];
    // The notice's number names the file, so 12 gives notice_12.png. The longest name has 7 + 11 +
    // 4 = 22 characters and fits the 48 bytes with its closing zero.
    std::snprintf(name, sizeof(name), "notice_%d.png", static_cast<int>(m_NoticeIdx[m_NoticeIndex]));
    const char* downloaded = (image && image[0]) ? CUtility::createPNGFromURL(image, name) : nullptr;
    CTouchGroup* window = downloaded ? loadLayout(kNoticeLayout) : nullptr;
    // Closing also serves a window that never opened, be it for the picture or the layout. It
    // comes back to checkNotice through a timer, so a row of failing notices does not nest calls
    // ever deeper.
    if (!window) {
        // No picture, no notice.
        cbCloseNotice();
        return;
    }
    const std::string picture = downloaded;

    setLoading(false);
    // setLoading(false) hides the loading layer but unlocks the scene as well, so this lock has to
    // come after it; the other way round the tap menu would be live under the notice.
    setTouch(false);

    const CSize win = CDirector::getInstance()->getWinSize();
    window->setPosition(0, (win.height - kNoticeHeight) / 2);
    addChild(window, kNoticeWindowTag, kNoticeWindowTag);
    // Its buttons wait for the end of the opening.
    setTouchChildNode(window, false);
    if (CSprite* dim = createStretched("img/Common/dot_black_alpha.png", win.width, win.height)) {
        dim->setPosition(0, 0);
        dim->setOpacity(0);
        dim->runAction(CFadeIn::create(kFadeSeconds));
        // Added after the window yet drawn below it, because its z of 0x100a0000 is lower than the
        // window's 0x100a1000.
        addChild(dim, kNoticeDimTag, kNoticeDimTag);
    }

    if (CImageView* view = window->getWidgetByName<CImageView>("event_img")) {
        view->loadTexture(picture);
    }

    if (CWidget* panel = window->getWidgetByName("Panel_20")) {
        // Scaled about the window's centre, where it stays.
        const float height = panel->getContentSize().height;
        // The anchor and the position move by the same distance, so the panel stays put if it was
        // anchored at its bottom left and is 640 wide. A height of 624 gives the anchor 312 / 624
        // = 0.5; a height of 800 gives 312 / 800 = 0.39, still 312 above the bottom.
        panel->setAnchorPoint(CPoint(0.5f, height > 0 ? (kNoticeHeight / 2) / height : 0.5f));
        panel->setPosition(panel->getPositionX() + 320, panel->getPositionY() + kNoticeHeight / 2);
        CUtility::setWidgetChildOpacityFlag(panel, true);
        panel->setOpacity(0);
        panel->setScale(0.5f);
        // Grows from 0.5 to 1.1 and settles at 1.0 while it fades in. cbOpenNotice ends the
        // sequence, so the buttons get their listeners only when the panel is at rest.
        panel->runAction(CSequence::create(
            CSpawn::create(CFadeIn::create(kFadeSeconds), CSequence::create(CScaleTo::create(kScaleSeconds, 1.1f),
                                                                             CScaleTo::create(kScaleSeconds, 1.0f))),
            CCallFunc::create(this, &CGameTitle::cbOpenNotice)));
    } else {
        cbOpenNotice();
    }

    if (m_NoticeText) {
        for (const char* label : {"txt_today", "txt_today_bl"}) {
            if (CTextLabel* text = window->getWidgetByName<CTextLabel>(label)) {
                text->setText(m_NoticeText);
            }
        }
    }
    if (CWidget* tick = window->getWidgetByName("today_checkon")) {
        tick->setVisible(false);
    }
    setRunPosition(kRunPositionNotice);
}

void CGameTitle::cbOpenNotice()
{
    auto* window = dynamic_cast<CTouchGroup*>(getNoticeWindow());
    if (!window) {
        return;
    }
    // Only the window's subtree is unlocked; the tap menu outside it stays locked while the notice
    // is open.
    setTouchChildNode(window, true);
    // The close button of the notice before left this set. Without the reset the next one could
    // not be closed.
    m_isNoticeClosing = false;
    for (const char* name : {"close_button", "today_button", "touch_button"}) {
        if (CWidget* button = window->getWidgetByName(name)) {
            button->setTouchEnabled(true);
            button->setPressedActionEnabled(true);
            button->addTouchEventListener(this, &CGameTitle::touchNotice);
        }
    }
}

void CGameTitle::touchNotice(CRef* sender, CTouchEventType type)
{
    auto* window = dynamic_cast<CTouchGroup*>(getNoticeWindow());
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!window || !widget || type != CTouchEventType::ENDED) {
        return;
    }
    const std::string& name = widget->getName();
    if (name == "close_button") {
        if (m_isNoticeClosing) {
            return;
        }
        m_isNoticeClosing = true;
        setTouch(false);
        CGameSound::playEFF(kButtonSound);
        setCloseNotice();
    } else if (name == "today_button") {
        CGameSound::playEFF(kButtonSound);
        // Only the flag and the tick change here. checkNotice saves the mark after the close, so a
        // second press still takes it back.
        m_isNoticeToday = !m_isNoticeToday;
        if (CWidget* tick = window->getWidgetByName("today_checkon")) {
            tick->setVisible(m_isNoticeToday);
        }
    } else if (name == "touch_button") {
        const bool known = m_NoticeLinks && m_NoticeIndex >= 0 && m_NoticeIndex < m_NoticeCount;
        const char* link = known ? m_NoticeLinks[m_NoticeIndex] : nullptr;
        if (link && std::strlen(link) > kMinLinkLength) {
            GateOpenBrowser(link);
        }
    }
}

void CGameTitle::setCloseNotice()
{
    auto* window = dynamic_cast<CTouchGroup*>(getNoticeWindow());
    CWidget* panel = window ? window->getWidgetByName("Panel_20") : nullptr;
    if (CNode* dim = getChildByTag(kNoticeDimTag)) {
        dim->stopAllActions();
        dim->runAction(CFadeOut::create(kFadeSeconds));
    }
    if (!panel) {
        cbCloseNotice();
        return;
    }
    // A close during the opening ends the opening: the window opens no more.
    panel->stopAllActions();
    // Up to 1.1 and down to 0.5, with the fade-out beside it. cbCloseNotice follows at the end, so
    // the window is removed only once it has faded.
    panel->runAction(CSequence::create(
        CSpawn::create(CSequence::create(CScaleTo::create(kScaleSeconds, 1.1f), CScaleTo::create(kScaleSeconds, 0.5f)),
                       CFadeOut::create(kFadeSeconds)),
        CCallFunc::create(this, &CGameTitle::cbCloseNotice)));
}

void CGameTitle::cbCloseNotice()
{
    ++m_NoticeIndex;
    removeChildByTag(kNoticeWindowTag);
    removeChildByTag(kNoticeDimTag);
    setRunPosition(kRunPositionTitle);
    setLoading(true);
    // Through a timer, so that the action or the touch which led here is done before the next
    // window is built.
    scheduleOnce(&CGameTitle::checkNotice, kNextStepDelay);
}

// ---------------------------------------------------------------------------
// The back key

void CGameTitle::keyBackClicked()
{
    if (m_RunPosition == kRunPositionTitle) {
        GateBackKeyPressedExit();
    } else if (m_RunPosition == kRunPositionNotice) {
        auto* window = dynamic_cast<CTouchGroup*>(getNoticeWindow());
        if (CWidget* close = window ? window->getWidgetByName("close_button") : nullptr) {
            // Goes the way of the button itself, so the sound, the lock and the guard against a
            // second close apply to the key too.
            touchNotice(close, CTouchEventType::ENDED);
        }
    }
}

// ---------------------------------------------------------------------------
// The error box

void CGameTitle::setErrorMessage(const char* text, int code, CNode* node)
{
    if (m_ErrorBox) {
        return;
    }
    setTouch(false);
    m_ErrorBoxNode = node;
    m_ErrorBox = CGameLoading::openErrorBox(this, text, code, kErrorFontSize,
                                            CUtility::makeMenuCallback(this, &CGameTitle::menuCallbackErrorMessage),
                                            &m_ErrorBoxDim);
}

void CGameTitle::menuCallbackErrorMessage(CRef* item)
{
    if (!m_ErrorBox) {
        return;
    }
    // The pressed item travels along as the callback's data, because its tag decides what happens
    // after the closing.
    CGameLoading::closeErrorBox(m_ErrorBox, m_ErrorBoxDim,
                                CCallFuncND::create(this, &CGameTitle::callbackErrorMessage, item));
}

void CGameTitle::callbackErrorMessage(CNode* /*node*/, void* item)
{
    // The item was passed as a CRef pointer, so it has to come back from void as that same type
    // before the step to CNode. No item counts as code 0.
    const int code = item ? static_cast<CNode*>(static_cast<CRef*>(item))->getTag() : 0;
    if (code == CGameLoading::MessageCodeQuit) {
        CDirector::getInstance()->end();
        return;
    }
    if (m_ErrorBox) {
        m_ErrorBox->removeFromParent();
        m_ErrorBox = nullptr;
    }
    if (m_ErrorBoxDim) {
        m_ErrorBoxDim->removeFromParent();
        m_ErrorBoxDim = nullptr;
    }
    CNode* node = m_ErrorBoxNode;
    m_ErrorBoxNode = nullptr;
    // setErrorMessage locked the whole scene. With a node only its subtree is given back and the
    // rest stays locked; without one the whole scene is unlocked.
    if (node) {
        setTouchChildNode(node, true);
    } else {
        setTouch(true);
    }
}
