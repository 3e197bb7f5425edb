// CGameMain: the error box, a modal box with a text and one OK button whose
// OK acts on the code the box was opened with, and the system popup, which
// acts on a code at once.
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "app/CGameTitle.h"
#include "app/CGateBridge.h"
#include "platform/base/CClock.h"
#include "kit/CDrawLabelTTF.h"
#include "kit/CFadeLayer.h"
#include "kit/CScrollMenu.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CSprite.h"

#include <cstdint>

namespace {

const float kBoxWidth = CUtility::kMessageBoxWidth;
const float kTextMargin = 80;
const float kWrapWidth = 419;
const float kFontSize = 28;
const float kButtonWidth = 176;
const float kSceneFadeSeconds = 0.3f;

// The codes the back key presses OK for, in the order it looks for them.
const int kBackKeyCodes[] = {CGameMain::MessageCodeOk, CGameMain::MessageCodeNicknameRetry,
                             CGameMain::MessageCodeClose, CGameMain::MessageCodeQuit,
                             CGameMain::MessageCodeRelogin};

void pressErrorBoxOk(CGameMain* main)
{
    CNode* menu = main->m_ErrorBox ? main->m_ErrorBox->getChildByTag(CGameMain::kErrorBoxMenuTag) : nullptr;
    if (!menu) {
        return;
    }
    for (int code : kBackKeyCodes) {
        if (CNode* item = menu->getChildByTag(code)) {
            main->menuCallbackErrorMessage(item);
            return;
        }
    }
}

// On the error box the back key presses OK, whatever is locked; a box with
// a code of its own waits for a tap.
const bool s_isErrorBoxRowRegistered = CRunPosition::registerRule(CRunPosition::kErrorBox, pressErrorBoxOk);

// At home the back key asks the activity whether to leave the game.
const bool s_isHomeRowRegistered = CRunPosition::registerRule(CRunPosition::kHome, [](CGameMain*) {
    GateBackKeyPressedExit();
});

} // namespace

int CGameMain::getErrorMessageCode() const
{
    CNode* menu = m_ErrorBox ? m_ErrorBox->getChildByTag(kErrorBoxMenuTag) : nullptr;
    if (!menu || menu->getChildren().empty()) {
        return 0;
    }
    return menu->getChildren().front()->getTag();
}

void CGameMain::setErrorMessage(const char* text, int code, CNode* node)
{
    if (m_ErrorBox) {
        return;
    }
    setTouch(false);
    m_ErrorBoxNode = node;
    m_ErrorBoxText = text ? text : "";

    // One line while it fits the box, else wrapped at 419.
    CLabelTTF* label = CLabelTTF::create(m_ErrorBoxText, "unknown", kFontSize);
    if (label && label->getContentSize().width + kTextMargin > kBoxWidth) {
        label = CLabelTTF::create(m_ErrorBoxText, "unknown", kFontSize, CSize(kWrapWidth, 0), CTextHAlignment::LEFT);
    }
    const float textHeight = label ? label->getContentSize().height : 0;

    m_ErrorBox = CUtility::createMessageBox(textHeight + CUtility::kMessageBoxFixedHeight);
    if (!m_ErrorBox) {
        // No box to wait on: give the touches back at once.
        m_ErrorBoxText.clear();
        setTouch(true);
        return;
    }
    if (label) {
        label->setAnchorPoint(CPoint(0, 0));
        label->setPosition(40, 112);
        label->setColor(CColor3B(0, 0, 0));
        m_ErrorBox->addChild(label, 2);
    }
    const CSize boxSize = m_ErrorBox->getContentSize();
    if (CScrollMenu* ok = CUtility::createMenuButtonWithString(
            "img/Common/button_00.png", this, &CGameMain::menuCallbackErrorMessage, code, "OK", "unknown", kFontSize,
            kDrawLabelTTFShadowBottom, 1, false, CColor3B(255, 255, 255), CColor3B(0, 0, 0))) {
        ok->setAnchorPoint(CPoint(0, 0));
        ok->setPosition((boxSize.width - kButtonWidth) / 2, 21);
        m_ErrorBox->addChild(ok, kErrorBoxMenuTag, kErrorBoxMenuTag);
    }

    const CSize win = CDirector::getInstance()->getWinSize();
    m_ErrorBox->setAnchorPoint(CPoint(0.5f, 0.5f));
    m_ErrorBox->setPosition((win.width - boxSize.width) / 2, (win.height - boxSize.height) / 2);
    addChild(m_ErrorBox, kErrorBoxZ);

    if (CSprite* dim = CSprite::create("img/Common/dot_black_alpha.png")) {
        const CSize size = dim->getContentSize();
        dim->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
        dim->setAnchorPoint(CPoint(0, 0));
        dim->setPosition(0, 0);
        dim->setOpacity(0);
        dim->runAction(CFadeIn::create(0.2f));
        addChild(dim, kErrorBoxDimZ);
        m_ErrorBoxDim = dim;
    }

    m_ErrorBox->setOpacity(0);
    m_ErrorBox->setScale(0.5f);
    m_ErrorBox->runAction(CSpawn::create(CFadeIn::create(0.2f), CSequence::create(CScaleTo::create(0.1f, 1.1f),
                                                                                  CScaleTo::create(0.1f, 1.0f))));
    setRunPosition(CRunPosition::kErrorBox, getRunPosition());
}

void CGameMain::menuCallbackErrorMessage(CRef* item)
{
    m_LastActivityTime = CClock::now();
    if (CGameApp* app = CGameApp::getInstance()) {
        app->m_isPurchasing = false;
    }
    if (m_ErrorBoxDim) {
        m_ErrorBoxDim->runAction(CFadeOut::create(0.2f));
    }
    if (m_ErrorBox) {
        m_ErrorBox->runAction(CSequence::create(
            CSpawn::create(CSequence::create(CScaleTo::create(0.1f, 1.1f), CScaleTo::create(0.1f, 0.5f)),
                           CFadeOut::create(0.2f)),
            CCallFuncND::create(this, &CGameMain::callbackErrorMessage, static_cast<void*>(item))));
    }
}

void CGameMain::closeErrorMessage()
{
    if (!m_ErrorBox) {
        return;
    }
    m_LastActivityTime = CClock::now();
    if (CGameApp* app = CGameApp::getInstance()) {
        app->m_isPurchasing = false;
    }
    dismissErrorBox(0);
}

void CGameMain::callbackErrorMessage(CNode* /*node*/, void* item)
{
    // The item lives in the box, which is still there: read its code first.
    const int code = item ? static_cast<CNode*>(static_cast<CRef*>(item))->getTag() : 0;
    if (code == MessageCodeQuit) {
        CDirector::getInstance()->end();
    } else if (code == MessageCodeRelogin) {
        leaveForScene(createLoadingScene());
    }

    dismissErrorBox(code);
}

void CGameMain::dismissErrorBox(int code)
{
    if (m_ErrorBox) {
        m_ErrorBox->removeFromParent();
        m_ErrorBox = nullptr;
    }
    if (m_ErrorBoxDim) {
        m_ErrorBoxDim->removeFromParent();
        m_ErrorBoxDim = nullptr;
    }
    m_ErrorBoxText.clear();
    setRunPosition(getRunPositionParent(), 0);

    CNode* node = m_ErrorBoxNode;
    m_ErrorBoxNode = nullptr;
    if (node) {
        setTouchChildNode(node, true);
    } else if (code == MessageCodeNicknameRetry) {
        requestNicknameAgain();
    } else {
        setTouch(true);
    }
}

void CGameMain::setErrorMessageSystemPopup(const char* /*text*/, int code)
{
    if (code == MessageCodeRelogin) {
        leaveForScene(createTitleScene());
    } else if (code == MessageCodeUpdate) {
        leaveForScene(createLoadingScene());
    } else if (code == MessageCodeQuit) {
        CDirector::getInstance()->end();
    }
}

void CGameMain::leaveForScene(CScene* scene)
{
    CGameSound::stopBGM();
    m_isLeaving = true;
    if (m_FrameUserInfo) {
        m_FrameUserInfo->unscheduleAllSelectors();
    }
    if (scene) {
        CDirector::getInstance()->replaceSceneWithFade(scene, kSceneFadeSeconds);
    }
}

void CGameMain::requestNicknameAgain()
{
    // Its request turns the loading layer on; its reply opens the nickname
    // window, which gives the touches back.
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestMissionNickname();
    } else {
        setTouch(true);
    }
}

CScene* CGameMain::createLoadingScene()
{
    // A new loading scene logs in again as it is made.
    return CGameLoading::scene();
}

CScene* CGameMain::createTitleScene()
{
    return CGameTitle::scene();
}
