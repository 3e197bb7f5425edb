/*
 * Offers each new touch to the registered handlers in priority order and sends its later events to
 * those that claimed it. One touch is followed at a time. Callbacks may add or remove handlers, so
 * each walk runs over a list of order numbers and looks the handler up again around the calls.
 * Removed handlers are only marked dead while a dispatch is running, and the outermost one erases
 * them when it finishes.
 */
#include "platform/scene/CTouchDispatcher.h"

#include "platform/base/CRef.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CTouch.h"
#include "platform/scene/CTouchDelegate.h"

#include <algorithm>

CTouchDispatcher* CTouchDispatcher::getInstance()
{
    // The instance is never deleted, so it stays usable while other static objects are destroyed
    // at exit.
    static CTouchDispatcher* dispatcher = new CTouchDispatcher();
    return dispatcher;
}

void CTouchDispatcher::addTargetedDelegate(CTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate) {
        return;
    }
    // A delegate has at most one live handler; registering again replaces it and gives it a new
    // order number. If that happens during a dispatch, the new handler is not in the running walk
    // and waits for a later touch.
    removeDelegate(delegate);
    CHandler handler;
    handler.delegate = delegate;
    // This is null for a delegate that is not reference counted; such a delegate is called without
    // being held.
    handler.ref = dynamic_cast<CRef*>(delegate);
    handler.priority = priority;
    handler.swallows = swallowsTouches;
    handler.order = ++m_NextOrder;
    m_Handlers.push_back(handler);
    sortHandlers();
}

void CTouchDispatcher::sortHandlers()
{
    // Lower priority first; among equals the later registration first.
    std::stable_sort(m_Handlers.begin(), m_Handlers.end(), [](const CHandler& x, const CHandler& y) {
        if (x.priority != y.priority) {
            return x.priority < y.priority;
        }
        // With equal priority 0, order 7 is asked before order 3.
        return x.order > y.order;
    });
}

void CTouchDispatcher::removeDelegate(CTouchDelegate* delegate)
{
    for (CHandler& handler : m_Handlers) {
        if (handler.delegate == delegate) {
            handler.dead = true;
        }
    }
    sweep();
}

void CTouchDispatcher::setPriority(CTouchDelegate* delegate, int priority)
{
    for (CHandler& handler : m_Handlers) {
        if (handler.delegate == delegate && !handler.dead) {
            handler.priority = priority;
        }
    }
    // During a dispatch only the value changes; the sweep at its end puts the handlers in their
    // new order.
    if (m_DispatchDepth == 0) {
        sortHandlers();
    }
}

bool CTouchDispatcher::hasDelegate(const CTouchDelegate* delegate) const
{
    for (const CHandler& handler : m_Handlers) {
        if (handler.delegate == delegate && !handler.dead) {
            return true;
        }
    }
    return false;
}

void CTouchDispatcher::removeAllDelegates()
{
    for (CHandler& handler : m_Handlers) {
        handler.dead = true;
    }
    sweep();
}

size_t CTouchDispatcher::getDelegateCount() const
{
    size_t count = 0;
    for (const CHandler& handler : m_Handlers) {
        count += handler.dead ? 0 : 1;
    }
    return count;
}

void CTouchDispatcher::sweep()
{
    // Nested dispatches count too: erasing waits until the outermost one has finished.
    if (m_DispatchDepth > 0) {
        return;
    }
    m_Handlers.erase(std::remove_if(m_Handlers.begin(), m_Handlers.end(),
                                    [](const CHandler& h) { return h.dead; }),
                     m_Handlers.end());
    sortHandlers();
}

void CTouchDispatcher::touchBegan(float x, float y)
{
    // A second finger is ignored while the first is down.
    if (!m_isDispatchEnabled || m_isTouchActive) {
        return;
    }
    if (!m_Touch) {
        m_Touch = new CTouch();
    }
    // The same touch object serves one touch after another, so a delegate that keeps the pointer
    // must compare ids to tell them apart.
    m_Touch->setTouchInfo(++m_NextTouchId, CPoint(x, y));
    m_isTouchActive = true;
    // Claims left from an earlier touch must not receive this one's events.
    for (CHandler& handler : m_Handlers) {
        handler.claimed = false;
    }
    // The handlers registered now are asked, in order, by their sequence
    // number: the vector may change under the calls.
    std::vector<unsigned long long> orders;
    for (const CHandler& handler : m_Handlers) {
        if (!handler.dead) {
            orders.push_back(handler.order);
        }
    }
    CTouch* touch = m_Touch;
    touch->retain();
    ++m_DispatchDepth;
    for (unsigned long long order : orders) {
        auto it = std::find_if(m_Handlers.begin(), m_Handlers.end(),
                               [order](const CHandler& h) { return h.order == order; });
        if (it == m_Handlers.end() || it->dead) {
            continue;
        }
        // Both pointers are copied because the callback may change the vector and make the
        // iterator invalid.
        CTouchDelegate* delegate = it->delegate;
        CRef* ref = it->ref;
        if (!delegate->isTouchAvailable()) {
            continue;
        }
        if (ref) {
            ref->retain();
        }
        const bool claimed = delegate->onTouchBegan(touch);
        bool swallow = false;
        // Look again: the call may have changed the handlers.
        it = std::find_if(m_Handlers.begin(), m_Handlers.end(),
                          [order](const CHandler& h) { return h.order == order; });
        // A delegate removed during its own call neither claims nor swallows the touch, whatever
        // it returned.
        if (claimed && it != m_Handlers.end() && !it->dead) {
            it->claimed = true;
            swallow = it->swallows;
        }
        if (ref) {
            ref->release();
        }
        // Handlers further down never see a swallowed touch; earlier ones that claimed it without
        // swallowing keep their claim.
        if (swallow) {
            break;
        }
    }
    --m_DispatchDepth;
    touch->release();
    sweep();
}

void CTouchDispatcher::deliver(CPhase phase, const CPoint& location)
{
    if (!m_isTouchActive || !m_Touch) {
        return;
    }
    CTouch* touch = m_Touch;
    touch->retain();
    // A cancelled touch keeps its last location and delta.
    if (phase == CPhase::MOVED || phase == CPhase::ENDED) {
        touch->moveTo(location);
    }
    if (phase != CPhase::MOVED) {
        // The touch counts as over before the calls, so a handler that disables dispatching from
        // its ended event does not cause a cancel as well.
        m_isTouchActive = false;
    }
    std::vector<unsigned long long> orders;
    for (const CHandler& handler : m_Handlers) {
        if (!handler.dead && handler.claimed) {
            orders.push_back(handler.order);
        }
    }
    ++m_DispatchDepth;
    for (unsigned long long order : orders) {
        auto it = std::find_if(m_Handlers.begin(), m_Handlers.end(),
                               [order](const CHandler& h) { return h.order == order; });
        // The claim is checked again because an earlier callback may have cancelled the touch. The
        // rest of a move is then skipped.
        if (it == m_Handlers.end() || it->dead || !it->claimed) {
            continue;
        }
        CTouchDelegate* delegate = it->delegate;
        CRef* ref = it->ref;
        if (phase != CPhase::MOVED) {
            // Dropping the claim before the call means a handler gets one ended or cancelled event
            // for a touch, not both.
            it->claimed = false;
        }
        if (ref) {
            ref->retain();
        }
        switch (phase) {
        case CPhase::MOVED:
            delegate->onTouchMoved(touch);
            break;
        case CPhase::ENDED:
            delegate->onTouchEnded(touch);
            break;
        case CPhase::CANCELLED:
            delegate->onTouchCancelled(touch);
            break;
        }
        if (ref) {
            ref->release();
        }
    }
    --m_DispatchDepth;
    touch->release();
    sweep();
}

void CTouchDispatcher::touchMoved(float x, float y)
{
    deliver(CPhase::MOVED, CPoint(x, y));
}

void CTouchDispatcher::touchEnded(float x, float y)
{
    deliver(CPhase::ENDED, CPoint(x, y));
}

void CTouchDispatcher::touchCancelled()
{
    // The location only fills the parameter; deliver does not move the touch for a cancel.
    deliver(CPhase::CANCELLED, m_Touch ? m_Touch->getLocation() : CPoint());
}

bool CTouchDispatcher::isTouchActive() const
{
    return m_isTouchActive;
}

void CTouchDispatcher::setDispatchEnabled(bool enabled)
{
    // The claimants get a cancel first, so that a drag in progress is finished. The flag itself
    // only stops new touches.
    if (!enabled && m_isTouchActive) {
        touchCancelled();
    }
    m_isDispatchEnabled = enabled;
}

void CTouchDispatcher::setTouchEnabledInTree(CNode* node, bool enabled)
{
    if (!node) {
        return;
    }
    // The change may alter the tree, so the node is held and the child count is read again at each
    // step. The parent is handled before its children.
    node->retain();
    node->applyTreeTouchEnabled(enabled);
    const std::vector<CNode*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        setTouchEnabledInTree(children[i], enabled);
    }
    node->release();
}

// Drops everything without sending a cancel. Order numbers keep counting, so a walk still running
// cannot mistake a newly added handler for an old one.
void CTouchDispatcher::reset()
{
    m_isTouchActive = false;
    m_isDispatchEnabled = true;
    m_Handlers.clear();
    // During a dispatch the touch object stays, ready for the next touch to use.
    if (m_DispatchDepth == 0 && m_Touch) {
        m_Touch->release();
        m_Touch = nullptr;
    }
}
