/*
 * Runs the login as a chain of steps, each of which moves the progress bar: setting up the layer
 * sends the login, its reply schedules the status request or opens the error box, and the status
 * reply builds the main scene or opens the box with the login-failed text. The newest layer
 * registers itself as the shared instance and takes a fresh ticket; leaving the stage ends that
 * registration and cancels pending timers. The OK of the box quits, opens the browser or goes back
 * into the chain at the status request, depending on the code kept as the button's tag.
 */
#include "app/CGameLoading.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CDrawLabelTTF.h"
#include "kit/CFadeLayer.h"
#include "kit/CScrollMenu.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CSprite.h"
#include "platform/scene/CTouchDispatcher.h"

#include <cstdlib>
#include <iterator>

namespace {

const char* const kLoginFailedText = "Login failed!!\nPlease connect to the internet and try again.";
// The text is UTF-8, with the accented letter written as two byte escapes. The space after \xA0
// also ends the escape, since a hex escape takes in every hex digit that follows it.
const char* const kLoginFailedTextPortuguese =
    "Falha no login.\nPor favor conecte-se \xC3\xA0 internet e tente novamente.";
const int kPortuguese = 10;

// Seconds from a login reply with `stats` 0 to the status request; after the OK of a box the
// shorter delay below applies.
const float kStatusDelay = 0.5f;
const float kStatusAgainDelay = 0.1f;
const float kErrorFontSize = 24;

// The error box's frame, text and button.
const float kBoxTextMargin = 80;
const float kBoxWrapWidth = 419;
// With the wrap width this leaves equal margins: 40 + 419 + 40 = 499, the frame's width.
const float kBoxTextX = 40;
const float kBoxTextY = 112;
const float kBoxButtonWidth = 176;
const float kBoxButtonY = 21;
// The fade lasts as long as the two scale steps together (0.1 + 0.1), so the box reaches full
// opacity and final size at the same moment.
const float kBoxFadeSeconds = 0.2f;
const float kBoxScaleSeconds = 0.1f;

// The codes the back key presses OK for, in the order it looks for them; a
// box with another code (the new-version box) waits for a tap.
const int kBackKeyCodes[] = {0x6000, 0x6001, 0x6002, 0x7000, 0x8000};

// A picture scaled to cover `width` x `height`, anchored at its bottom left.
CSprite* createStretched(const char* file, float width, float height)
{
    CSprite* sprite = CSprite::create(file);
    if (sprite) {
        const CSize size = sprite->getContentSize();
        sprite->setAnchorPoint(CPoint(0, 0));
        // The two axes scale separately, so the picture's proportions are not kept: a 10 x 10 dot
        // stretched to 500 x 5 gets 50 and 0.5. A side of length zero keeps scale 1 instead of
        // dividing by zero.
        sprite->setScale(size.width > 0 ? width / size.width : 1, size.height > 0 ? height / size.height : 1);
    }
    return sprite;
}

} // namespace

CGameLoading* CGameLoading::s_Instance = nullptr;
uint32_t CGameLoading::s_LastTicket = 0;

CGameLoading::CGameLoading() = default;

CGameLoading::~CGameLoading()
{
    // Non-null only when no status reply took the record; once handed to the main scene the
    // pointer is already null, so nothing is deleted twice.
    delete m_UserInfo;
    m_UserInfo = nullptr;
    if (m_MainScene) {
        // Balances the retain made when the main scene was built.
        m_MainScene->release();
        m_MainScene = nullptr;
    }
    // A newer loading layer may have registered before this one is destroyed, and its registration
    // must survive.
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
}

CGameLoading* CGameLoading::create()
{
    return vcCreate<CGameLoading>();
}

CScene* CGameLoading::scene()
{
    CScene* scene = CScene::create();
    CGameLoading* layer = create();
    if (scene && layer) {
        scene->addChild(layer);
    }
    return scene;
}

CGameLoading* CGameLoading::getInstance()
{
    return s_Instance;
}

const char* CGameLoading::getLoginFailedText(int language)
{
    return language == kPortuguese ? kLoginFailedTextPortuguese : kLoginFailedText;
}

bool CGameLoading::init()
{
    if (!CLayerColor::init(CColor4B(255, 255, 255, 255))) {
        return false;
    }
    s_Instance = this;
    // Counts up before use, so the first layer gets 1 and a layer that was never set up keeps 0.
    // It has to be taken before the login is sent below, because the request carries it.
    m_Ticket = ++s_LastTicket;
    CGameApp* app = CGameApp::getInstance();
    if (app) {
        app->m_GameScene = CGameApp::kSceneLoading;
    }
    m_UserInfo = nullptr;
    setRunPosition(kRunPositionLoading, 0);
    setKeypadEnabled(true);
    m_ErrorBox = nullptr;

    const CSize win = CDirector::getInstance()->getWinSize();
    CSize logoSize;
    if (CSprite* logo = CSprite::create("img/Common/loading.png")) {
        logo->setAnchorPoint(CPoint(0.5f, 0.5f));
        logo->setPosition(win.width / 2, win.height / 2);
        logoSize = logo->getContentSize();
        addChild(logo, 1, kLogoTag);
    }

    // The bar's lower left corner: flush with the logo's left edge and 50 below its bottom edge.
    // For a logo 200 high that is 150 below the middle of the window.
    const CPoint barOrigin(win.width / 2 - logoSize.width / 2, win.height / 2 - (50 + logoSize.height / 2));
    if (CSprite* background = createStretched("img/Common/dot_black.png", logoSize.width, 5)) {
        background->setPosition(barOrigin);
        addChild(background, 1);
    }
    // The white bar lies inside the black one with a border of 1 on each side: 2 narrower, 2 lower
    // (3 against 5) and shifted by 1 both ways.
    m_BarWidth = logoSize.width - 2;
    if (CSprite* bar = createStretched("img/Common/dot_white.png", m_BarWidth * kProgressLoginSent, 3)) {
        bar->setPosition(barOrigin.x + 1, barOrigin.y + 1);
        addChild(bar, 2, kProgressBarTag);
    }
    setProgress(kProgressLoginSent);

    // The tip drawn here is shown again on the main scene's splash.
    const int tip = static_cast<int>(lrand48() % CUtility::kTipCount);
    if (app) {
        app->m_TipIndex = tip;
    }
    const char* text = CUtility::getTip(app ? app->m_Option.language : 0, tip);
    if (CLabelTTF* label = CLabelTTF::create(text, "unknown", 20, CSize(600, 0), CTextHAlignment::CENTER,
                                             CTextVAlignment::CENTER)) {
        label->setAnchorPoint(CPoint(0.5f, 0.5f));
        label->setPosition(win.width / 2, win.height / 2 - (100 + logoSize.height / 2));
        label->setColor(CColor3B(119, 119, 119));
        addChild(label, 1, kTipTag);
    }

    // Sent last, when the instance, the ticket, the bar and the tip are all in place for the reply
    // to work on.
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestLogin();
    }
    return true;
}

void CGameLoading::onExit()
{
    // Drops a status request still waiting for its delay, so a layer that has left the stage does
    // not send it.
    unscheduleAllSelectors();
    // Off the stage it is no longer the scene replies are for.
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
    CLayerColor::onExit();
}

void CGameLoading::setProgress(float fraction)
{
    // Stored before the bar is looked up, so getProgress() is right even when the bar's picture
    // could not be loaded.
    m_Progress = fraction;
    CNode* bar = getChildByTag(kProgressBarTag);
    CSprite* sprite = dynamic_cast<CSprite*>(bar);
    if (!sprite) {
        return;
    }
    const float width = sprite->getContentSize().width;
    // Computed from the unscaled picture width, so repeated calls do not build on each other. With
    // a full width of 498 and a picture 10 wide, 0.4 gives a scale of 19.92, that is 199.2 on
    // screen; the left anchor makes the bar grow to the right.
    sprite->setScaleX(width > 0 ? m_BarWidth * fraction / width : 0);
}

// ---------------------------------------------------------------------------
// The login and the status request

void CGameLoading::callbackLogin(bool failed)
{
    setProgress(kProgressLoginAnswered);
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* network = app ? app->m_NetworkManager : nullptr;
    const int language = app ? app->m_Option.language : 0;
    // Tested before `m_Stats` is read: after a failed request that value says nothing about this
    // login, and without a manager there is none to read.
    if (failed || !network) {
        setErrorMessage(getLoginFailedText(language), MessageCodeQuit);
        return;
    }
    switch (network->m_Stats) {
    case 0:
        scheduleOnce(&CGameLoading::callRequestUserAbilityValue, kStatusDelay);
        break;
    case 1:
        // The message is shown, and its OK goes on with the status request.
        setErrorMessage(network->m_Message, MessageCodeOk);
        break;
    case 10:
    case 20:
    case 30:
        // These answers end the login: the server's own message is shown, and its OK closes the
        // application.
        setErrorMessage(network->m_Message, MessageCodeQuit);
        break;
    case 100:
        setErrorMessage(network->m_Message, MessageCodeUpdate);
        break;
    default:
        // No answer the game knows (a reply without `stats` among them):
        // the login failed, rather than leaving the player at 0.4.
        setErrorMessage(getLoginFailedText(language), MessageCodeQuit);
        break;
    }
}

void CGameLoading::callRequestUserAbilityValue(float /*dt*/)
{
    // A scene already replaced by a newer login sends nothing more.
    if (s_Instance != this) {
        return;
    }
    setProgress(kProgressStatusSent);
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestUserAbilityValueForLogin(app->m_Option.language);
    }
}

// The record must already be in m_UserInfo when this is called. A missing record counts as a
// failure even when `failed` is false.
void CGameLoading::callbackUserAbilityValue(bool failed)
{
    setProgress(kProgressStatusAnswered);
    if (!failed && m_UserInfo) {
        // The main scene takes the record over.
        CUserInfo* info = m_UserInfo;
        // Cleared before the main scene is built, so that neither the clean-up below nor the
        // destructor deletes a record that has been given away.
        m_UserInfo = nullptr;
        CScene* main = CGameMain::scene(info);
        if (main) {
            if (m_MainScene) {
                m_MainScene->release();
            }
            m_MainScene = main;
            m_MainScene->retain();
            GateTapjoyPreloadPlacement();
            CDirector::getInstance()->replaceScene(main);
            return;
        }
    }
    CGameApp* app = CGameApp::getInstance();
    // Reached on a failed reply and also when the main scene could not be made. In the second case
    // m_UserInfo is already null and the delete below does nothing.
    setErrorMessage(getLoginFailedText(app ? app->m_Option.language : 0), MessageCodeQuit);
    delete m_UserInfo;
    m_UserInfo = nullptr;
}

// ---------------------------------------------------------------------------
// The error box

CNode* CGameLoading::openErrorBox(CNode* owner, const char* text, int code, float fontSize,
                                  CUtility::CMenuCallback onOk, CSprite** dim)
{
    // Cleared first, so that a caller whose box or dim cannot be made is not left with a stale
    // pointer.
    if (dim) {
        *dim = nullptr;
    }
    if (!owner) {
        return nullptr;
    }
    const std::string message = text ? text : "";
    CLabelTTF* label = CLabelTTF::create(message, "unknown", fontSize);
    // The first label is made on one line only to measure it. A text 419 wide still fits (419 + 80
    // = 499); at 420 it is made again, wrapped and left-aligned.
    if (label && label->getContentSize().width + kBoxTextMargin > CUtility::kMessageBoxWidth) {
        label = CLabelTTF::create(message, "unknown", fontSize, CSize(kBoxWrapWidth, 0), CTextHAlignment::LEFT);
    }
    const float textHeight = label ? label->getContentSize().height : 0;
    // The frame grows with the text: the fixed part holds the button and margins, and the measured
    // height, after any wrapping, is added to it.
    CFadeLayer* box = CUtility::createMessageBox(textHeight + CUtility::kMessageBoxFixedHeight);
    if (!box) {
        return nullptr;
    }
    if (label) {
        label->setColor(CColor3B(0, 0, 0));
        label->setAnchorPoint(CPoint(0, 0));
        // Anchored at the bottom left, so extra lines extend upwards and the distance to the
        // button below stays the same.
        label->setPosition(kBoxTextX, kBoxTextY);
        box->addChild(label, 2);
    }
    const CSize boxSize = box->getContentSize();
    CScrollMenu* menu = CUtility::createMenuButtonWithStringCallback(
        "img/Common/button_00.png", nullptr, std::move(onOk), code, "OK", "unknown", 28, kDrawLabelTTFShadowBottom, 1,
        false, CColor3B(255, 255, 255), CColor3B(0, 0, 0));
    if (menu) {
        menu->setAnchorPoint(CPoint(0, 0));
        menu->setPosition((boxSize.width - kBoxButtonWidth) / 2, kBoxButtonY);
        // This tag is how getErrorBoxCode() and findErrorBoxItem() find the menu again; without it
        // the back key would find no button to press.
        box->addChild(menu, kErrorBoxMenuTag, kErrorBoxMenuTag);
    }

    const CSize win = CDirector::getInstance()->getWinSize();
    box->setAnchorPoint(CPoint(0.5f, 0.5f));
    box->setPosition((win.width - boxSize.width) / 2, (win.height - boxSize.height) / 2);
    owner->addChild(box, kErrorBoxZ);

    if (CSprite* shade = createStretched("img/Common/dot_black_alpha.png", win.width, win.height)) {
        shade->setPosition(0, 0);
        shade->setOpacity(0);
        shade->runAction(CFadeIn::create(kBoxFadeSeconds));
        // One level below the box, so the dim covers the rest of the owner's children but not the
        // box itself.
        owner->addChild(shade, kErrorBoxDimZ);
        if (dim) {
            *dim = shade;
        }
    }

    box->setOpacity(0);
    box->setScale(0.5f);
    // Starts at half size, overshoots to 1.1 and settles at 1.0 while it fades in.
    box->runAction(CSpawn::create(CFadeIn::create(kBoxFadeSeconds),
                                  CSequence::create(CScaleTo::create(kBoxScaleSeconds, 1.1f),
                                                    CScaleTo::create(kBoxScaleSeconds, 1.0f))));
    return box;
}

// Only animates: both nodes remain children of their owner until the caller removes them, normally
// from `ended`. With a null box the dim still fades, but `ended` is not run.
void CGameLoading::closeErrorBox(CNode* box, CNode* dim, CFiniteTimeAction* ended)
{
    if (dim) {
        dim->stopAllActions();
        dim->runAction(CFadeOut::create(kBoxFadeSeconds));
    }
    if (!box) {
        return;
    }
    // No second press while it closes.
    CTouchDispatcher::setTouchEnabledInTree(box, false);
    // The opening animation may still be running, and would work against the closing one over
    // scale and opacity.
    box->stopAllActions();
    CFiniteTimeAction* shrink = CSpawn::create(CSequence::create(CScaleTo::create(kBoxScaleSeconds, 1.1f),
                                                                 CScaleTo::create(kBoxScaleSeconds, 0.5f)),
                                               CFadeOut::create(kBoxFadeSeconds));
    box->runAction(ended ? static_cast<CFiniteTimeAction*>(CSequence::create(shrink, ended)) : shrink);
}

int CGameLoading::getErrorBoxCode(const CNode* box)
{
    const CNode* menu = box ? box->getChildByTag(kErrorBoxMenuTag) : nullptr;
    if (!menu || menu->getChildren().empty()) {
        return 0;
    }
    // The menu holds the OK as its first item, and that item's tag is the code the box was opened
    // with.
    return menu->getChildren().front()->getTag();
}

CNode* CGameLoading::findErrorBoxItem(const CNode* box, const int* codes, int count)
{
    const CNode* menu = box ? box->getChildByTag(kErrorBoxMenuTag) : nullptr;
    if (!menu) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (CNode* item = menu->getChildByTag(codes[i])) {
            return item;
        }
    }
    return nullptr;
}

int CGameLoading::getErrorMessageCode() const
{
    return getErrorBoxCode(m_ErrorBox);
}

void CGameLoading::setErrorMessage(const char* text, int code)
{
    // One box at a time: a second message is dropped.
    if (m_ErrorBox) {
        return;
    }
    m_ErrorBox = openErrorBox(this, text, code, kErrorFontSize,
                              CUtility::makeMenuCallback(this, &CGameLoading::menuCallbackErrorMessage),
                              &m_ErrorBoxDim);
    if (!m_ErrorBox) {
        return;
    }
    m_ErrorBoxText = text ? text : "";
    m_isErrorBoxClosing = false;
    // Pushes the current position, normally 3, as the parent of 4, so that closing the box can
    // return to it.
    setRunPosition(kRunPositionErrorBox, getRunPosition());
}

void CGameLoading::menuCallbackErrorMessage(CRef* item)
{
    // Disabling touches does not stop the back key, which calls this directly; the flag keeps a
    // second press from starting another closing sequence and running the callback twice.
    if (!m_ErrorBox || m_isErrorBoxClosing) {
        return;
    }
    m_isErrorBoxClosing = true;
    closeErrorBox(m_ErrorBox, m_ErrorBoxDim, CCallFuncND::create(this, &CGameLoading::callbackErrorMessage, item));
}

void CGameLoading::callbackErrorMessage(CNode* /*node*/, void* item)
{
    // Goes back through CRef because the pointer was a CRef* when it became void*; a direct cast
    // to CNode* could give a wrong address. The tag is read first, since removing the box below
    // takes the item with it.
    const int code = item ? static_cast<CNode*>(static_cast<CRef*>(item))->getTag() : 0;
    if (code == MessageCodeQuit) {
        CDirector::getInstance()->end();
        return;
    }
    if (code == MessageCodeUpdate) {
        // The faded box stays, so no other box opens: the scene waits for
        // the return from the browser, which starts a new login.
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            GateOpenBrowser(app->m_NetworkManager->m_UpdateUrl);
        }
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
    m_ErrorBoxText.clear();
    m_isErrorBoxClosing = false;
    // Pops the position saved when the box opened. That is normally 3, which with parent 0 also
    // clears the stack.
    setRunPosition(getRunPositionParent(), 0);
    // Any code other than quit and update gets here, including 0 for a missing item, and asks for
    // the status without a new login.
    scheduleOnce(&CGameLoading::callRequestUserAbilityValue, kStatusAgainDelay);
}

// ---------------------------------------------------------------------------
// Run positions and the back key

void CGameLoading::setRunPosition(int position, int parent)
{
    m_RunPosition = position;
    if (parent != 0) {
        // Runs from the end so that each entry is copied before it is overwritten. Pushing 4 onto
        // [3, 0, ...] gives [4, 3, 0, ...]; with all ten places used, the oldest parent is lost.
        for (int i = kRunPositionParentCount - 1; i > 0; --i) {
            m_RunPositionParent[i] = m_RunPositionParent[i - 1];
        }
        m_RunPositionParent[0] = parent;
    } else if (position == kRunPositionLoading) {
        for (int32_t& entry : m_RunPositionParent) {
            entry = 0;
        }
    }
}

int CGameLoading::getRunPositionParent()
{
    const int top = m_RunPositionParent[0];
    for (int i = 0; i < kRunPositionParentCount - 1; ++i) {
        m_RunPositionParent[i] = m_RunPositionParent[i + 1];
    }
    // The freed last place is filled with 0, which is why popping an empty stack yields 0 however
    // often it is done.
    m_RunPositionParent[kRunPositionParentCount - 1] = 0;
    return top;
}

void CGameLoading::keyBackClicked()
{
    if (m_RunPosition != kRunPositionErrorBox || !m_ErrorBox) {
        return;
    }
    CNode* item = findErrorBoxItem(m_ErrorBox, kBackKeyCodes, static_cast<int>(std::size(kBackKeyCodes)));
    if (item) {
        // Takes the same path as a tap, with the found item as argument, so its tag decides what
        // happens once the box has closed.
        menuCallbackErrorMessage(item);
    }
}
