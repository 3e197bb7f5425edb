/*
 * Ties a layer's touch and back-key handling to its time on stage. For each of the two inputs one
 * flag holds what the owner asked for and another whether the layer is registered now. The setters
 * change the first flag at any time but register only while the layer is running; onEnter and
 * onExit bring the registration in line with it.
 */
#include "platform/scene/CLayer.h"

#include "platform/scene/CDirector.h"
#include "platform/scene/CTouchDispatcher.h"

CLayer* CLayer::create()
{
    return vcCreate<CLayer>();
}

CLayer::CLayer()
{
    m_isIgnoreAnchorPointForPosition = true;
    m_AnchorPoint = CPoint(0.5f, 0.5f);
}

CLayer::~CLayer()
{
    // Done whatever the registered flags say, so that neither singleton is left holding this layer
    // after it is gone.
    CTouchDispatcher::getInstance()->removeDelegate(this);
    CDirector::getInstance()->removeKeypadLayer(this);
}

bool CLayer::init()
{
    // Set directly: subclasses give "content size" a meaning of their own.
    m_ContentSize = CDirector::getInstance()->getWinSize();
    return true;
}

void CLayer::setTouchEnabled(bool enabled)
{
    if (m_isTouchEnabled == enabled) {
        return;
    }
    m_isTouchEnabled = enabled;
    // Off stage only the wish is recorded; onEnter registers later.
    if (!m_isRunning) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
        // Set by the caller because registerWithTouchDispatcher is virtual and an override need
        // not touch the flag. The unregister method is not virtual and clears the flag itself.
        m_isTouchRegistered = true;
    } else {
        unregisterWithTouchDispatcher();
    }
}

void CLayer::setTouchPriority(int priority)
{
    m_TouchPriority = priority;
    // Off stage the stored priority is enough, as the next registration reads it.
    if (m_isTouchRegistered) {
        CTouchDispatcher::getInstance()->setPriority(this, priority);
    }
}

void CLayer::setSwallowsTouches(bool swallows)
{
    if (m_isSwallowsTouches == swallows) {
        return;
    }
    m_isSwallowsTouches = swallows;
    if (m_isTouchRegistered) {
        // Goes through the virtual method, so a subclass that registers with its own priority or
        // swallowing keeps them.
        registerWithTouchDispatcher();
    }
}

void CLayer::registerWithTouchDispatcher()
{
    CTouchDispatcher::getInstance()->addTargetedDelegate(this, m_TouchPriority, m_isSwallowsTouches);
}

void CLayer::unregisterWithTouchDispatcher()
{
    CTouchDispatcher::getInstance()->removeDelegate(this);
    m_isTouchRegistered = false;
}

bool CLayer::onTouchBegan(CTouch* /*touch*/)
{
    return false;
}

void CLayer::onTouchMoved(CTouch* /*touch*/)
{
}

void CLayer::onTouchEnded(CTouch* /*touch*/)
{
}

void CLayer::onTouchCancelled(CTouch* /*touch*/)
{
}

bool CLayer::isTouchAvailable() const
{
    return m_isRunning && m_isTouchEnabled && isVisibleInHierarchy();
}

void CLayer::setKeypadEnabled(bool enabled)
{
    if (m_isKeypadEnabled == enabled) {
        return;
    }
    m_isKeypadEnabled = enabled;
    if (!m_isRunning) {
        return;
    }
    if (enabled) {
        CDirector::getInstance()->addKeypadLayer(this);
        m_isKeypadRegistered = true;
    } else {
        CDirector::getInstance()->removeKeypadLayer(this);
        m_isKeypadRegistered = false;
    }
}

void CLayer::onEnter()
{
    // Registered before the children, so that children (drawn above) are
    // asked first among equal priorities.
    if (m_isTouchEnabled) {
        registerWithTouchDispatcher();
        m_isTouchRegistered = true;
    }
    if (m_isKeypadEnabled) {
        CDirector::getInstance()->addKeypadLayer(this);
        m_isKeypadRegistered = true;
    }
    CNode::onEnter();
}

void CLayer::onExit()
{
    // Tests the registration, not the wish: m_isTouchEnabled stays set, so a layer that is put
    // back on stage registers again in onEnter.
    if (m_isTouchRegistered) {
        unregisterWithTouchDispatcher();
    }
    if (m_isKeypadRegistered) {
        CDirector::getInstance()->removeKeypadLayer(this);
        m_isKeypadRegistered = false;
    }
    CNode::onExit();
}
