/*
 * Opens, animates and takes down popups while keeping no state of its own: the later steps find
 * the window and the dim again by their tags on the current CGameMain. Opening runs build and then
 * startOpening; closing runs startClosing, whose end action lets the owner call finish. The spec
 * given at the close must therefore match the one used to open.
 */
#include "main/CPopupWindow.h"

#include "platform/base/CClock.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"

CTouchGroup* CPopupWindow::build(const CPopupSpec& popupSpec)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !popupSpec.m_Layout) {
        return nullptr;
    }
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(popupSpec.m_Layout);
    CTouchGroup* window = layout ? CTouchGroup::create() : nullptr;
    if (!window) {
        return nullptr;
    }
    // The new window is made after the lock, so it alone accepts touches.
    main->setTouch(false);
    const CSize win = CDirector::getInstance()->getWinSize();
    window->addWidget(layout);
    // In a window 1136 high, a layout of height 960 is placed at y = 88.
    window->setPosition(0, (win.height - popupSpec.m_Height) / 2);
    main->addChild(window, popupSpec.m_WindowTag, popupSpec.m_WindowTag);

    if (CSprite* dim = CSprite::create(kDimPicture)) {
        const CSize size = dim->getContentSize();
        dim->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
        dim->setAnchorPoint(CPoint(0, 0));
        dim->setPosition(0, 0);
        dim->setOpacity(0);
        dim->runAction(CFadeIn::create(kFadeSeconds));
        main->addChild(dim, popupSpec.m_DimTag, popupSpec.m_DimTag);
    }

    main->setRunPosition(popupSpec.m_RunPosition, popupSpec.m_isPush ? main->getRunPosition() : 0);
    return window;
}

void CPopupWindow::startOpening(CTouchGroup* window, const CPopupSpec& popupSpec, CFiniteTimeAction* opened)
{
    CWidget* panel = getPanel(window);
    if (!panel) {
        return;
    }
    // Scale about the layout's centre.
    const float height = panel->getContentSize().height;
    const float half = popupSpec.m_Height / 2;
    // The anchor is a fraction of the panel's own height, which may differ from the design height:
    // 480 of a panel 1136 high is about 0.42. The shift by 320 and half on the next line makes up
    // for the moved anchor, so a panel anchored at its lower left corner stays where it was.
    panel->setAnchorPoint(CPoint(0.5f, height > 0 ? half / height : 0.5f));
    panel->setPosition(panel->getPositionX() + 320, panel->getPositionY() + half);
    CUtility::setWidgetChildOpacityFlag(panel, true);
    panel->setOpacity(0);
    panel->setScale(kSmallScale);
    CFiniteTimeAction* grow = CSpawn::create(
        CFadeIn::create(kFadeSeconds), CSequence::create(CScaleTo::create(kScaleStepSeconds, kOverScale),
                                                         CScaleTo::create(kScaleStepSeconds, 1.0f)));
    // The owner's action follows the growth in one sequence. If the layout has no panel, this is
    // not reached and the action does not run, although open still returns the window.
    panel->runAction(opened ? static_cast<CFiniteTimeAction*>(CSequence::create(grow, opened)) : grow);
}

CTouchGroup* CPopupWindow::open(const CPopupSpec& popupSpec, CFiniteTimeAction* opened)
{
    CTouchGroup* window = build(popupSpec);
    if (window) {
        startOpening(window, popupSpec, opened);
    }
    return window;
}

CTouchGroup* CPopupWindow::getWindow(int windowTag)
{
    CGameMain* main = CGameMain::getInstance();
    // A child with this tag that is not a touch group counts as no window.
    return main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(windowTag)) : nullptr;
}

CWidget* CPopupWindow::getPanel(CTouchGroup* window)
{
    return window ? window->getWidgetByName(kPanelName) : nullptr;
}

void CPopupWindow::setLabel(CTouchGroup* window, const char* name, const char* text)
{
    if (auto* label = window ? window->getWidgetByName<CTextLabel>(name) : nullptr) {
        label->setText(text);
    }
}

bool CPopupWindow::isPressed(CRef* sender, CTouchEventType type)
{
    if (!sender) {
        return false;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_LastActivityTime = CClock::now();
    }
    return type == CTouchEventType::ENDED;
}

bool CPopupWindow::isNamed(CRef* sender, const char* name)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    // A null sender, or one that is not a widget, simply does not match.
    return widget && name && widget->getName() == name;
}

void CPopupWindow::refuse(const char* message)
{
    CGameSound::playEFF(kErrorSound);
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setOneTimeMessage(message);
    }
}

void CPopupWindow::accept()
{
    if (CGameMain* main = CGameMain::getInstance()) {
        // Locked at once, so a second press cannot land while the closing animation plays.
        main->setTouch(false);
    }
    CGameSound::playEFF(kButtonSound);
}

void CPopupWindow::startClosing(const CPopupSpec& popupSpec, CFiniteTimeAction* ended)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CTouchGroup* window = getWindow(popupSpec);
    if (CWidget* panel = getPanel(window)) {
        CFiniteTimeAction* shrink =
            CSpawn::create(CSequence::create(CScaleTo::create(kScaleStepSeconds, kOverScale),
                                             CScaleTo::create(kScaleStepSeconds, kSmallScale)),
                           CFadeOut::create(kFadeSeconds));
        // A close during the opening would otherwise leave two animations driving the same scale
        // and opacity. It also drops an opening call-back that has not run yet.
        panel->stopAllActions();
        panel->runAction(ended ? static_cast<CFiniteTimeAction*>(CSequence::create(shrink, ended)) : shrink);
    }
    if (CNode* dim = main->getChildByTag(popupSpec.m_DimTag)) {
        dim->stopAllActions();
        dim->runAction(CFadeOut::create(kFadeSeconds));
    }
}

void CPopupWindow::remove(const CPopupSpec& popupSpec)
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->removeChildByTag(popupSpec.m_WindowTag);
        main->removeChildByTag(popupSpec.m_DimTag);
    }
}

void CPopupWindow::restoreRunPosition(const CPopupSpec& popupSpec)
{
    if (CGameMain* main = CGameMain::getInstance()) {
        // A push popup with code 30 opened over code 5 passes 5 as its parent, and closing it sets
        // 5 again.
        main->setRunPosition(popupSpec.m_isPush ? main->getRunPositionParent() : popupSpec.m_CloseTo, 0);
    }
}

void CPopupWindow::finish(const CPopupSpec& popupSpec, bool confirmed, CNode* node)
{
    // Both nodes go before the touches come back, so the unlock does not reach a popup that is
    // already closed.
    remove(popupSpec);
    restoreRunPosition(popupSpec);
    if (confirmed) {
        return;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        if (node) {
            main->setTouchChildNode(node, true);
        } else {
            main->setTouch(true);
        }
    }
}
