// CGameMain: the error box, a modal box with a text and one OK button whose
// OK acts on the code the box was opened with, and the system popup, which
// acts on a code at once.
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "base/CClock.h"
#include "kit/CFadeLayer.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "scene/CDirector.h"
#include "scene/CInstantActions.h"
#include "scene/CIntervalActions.h"
#include "scene/CLabelTTF.h"
#include "scene/CMenu.h"
#include "scene/CMenuItem.h"
#include "scene/CScene.h"
#include "scene/CSprite.h"

#include <cstdint>

namespace {

const float kBoxWidth = 499;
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

// The window frame of the box: 499 wide, its middle piece stretched to the
// text's height.
CNode* createBoxFrame(float height)
{
    CFadeLayer* box = CFadeLayer::create();
    if (!box) {
        return nullptr;
    }
    box->setContentSize(CSize(kBoxWidth, height));
    struct CPiece {
        const char* file;
        float y;
        float scaleY;
    } pieces[] = {
        {"img/Common/win_00_00.png", height - 53, 1},  {"img/Common/win_00_01.png", 112, height - 165},
        {"img/Common/win_00_02.png", 99, 1},           {"img/Common/win_00_03.png", 29, 70},
        {"img/Common/win_00_04.png", 0, 1},
    };
    for (const CPiece& piece : pieces) {
        if (CSprite* sprite = CSprite::create(piece.file)) {
            sprite->setAnchorPoint(CPoint(0, 0));
            sprite->setPosition(0, piece.y);
            sprite->setScaleY(piece.scaleY);
            box->addChild(sprite, 1);
        }
    }
    return box;
}

// The captioned "OK" button (tag = code) in a one-item menu.
CMenu* createOkButton(CGameMain* main, int code)
{
    const char* picture = "img/Common/button_00.png";
    CMenuItemImage* item =
        CMenuItemImage::create(picture, picture, std::string(), main, &CGameMain::menuCallbackErrorMessage);
    if (!item) {
        return nullptr;
    }
    item->setAnchorPoint(CPoint(0, 0));
    item->setPosition(0, 0);
    item->setTag(code);
    CNode* pictures[] = {item->getNormalImage(), item->getSelectedImage()};
    for (CNode* image : pictures) {
        if (!image) {
            continue;
        }
        if (image == item->getSelectedImage()) {
            // The pressed picture grows about its centre.
            const CSize size = image->getContentSize();
            image->setScale(1.1f);
            image->setPosition(image->getPositionX() - (size.width * 1.1f - size.width) * 0.5f,
                               image->getPositionY() - (size.height * 1.1f - size.height) * 0.5f);
        }
        if (CLabelTTF* caption = CLabelTTF::create("OK", "unknown", kFontSize)) {
            const CSize size = image->getContentSize();
            const CSize text = caption->getContentSize();
            caption->setAnchorPoint(CPoint(0, 0));
            caption->setTag(code);
            caption->setPosition((size.width - text.width) * 0.5f, 5 + (size.height - text.height) * 0.5f);
            image->addChild(caption, 1);
        }
    }
    return CMenu::create(item);
}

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

    m_ErrorBox = createBoxFrame(textHeight + 165);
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
    if (CMenu* ok = createOkButton(this, code)) {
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
    // The nickname window comes with the tutorial; until its request
    // (CNetworkManager::RequestMissionNickname) exists the scene's touches
    // come back here.
    ++m_NicknameRetryCalls;
    setTouch(true);
}

CScene* CGameMain::createLoadingScene()
{
    // Stands in for the loading scene (CGameLoading::scene), which logs in
    // again, until it is part of the game.
    return CScene::create();
}

CScene* CGameMain::createTitleScene()
{
    // Stands in for the title scene (CGameTitle::scene) in the same way.
    return CScene::create();
}
