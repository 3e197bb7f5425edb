#pragma once

#include "platform/base/CGeometry.h"

#include <cstddef>
#include <vector>

class CNode;
class CRef;
class CTouch;
class CTouchDelegate;

// Targeted touch handlers by priority: a lower number is asked first; among
// equal priorities the one registered last is asked first (layers register
// when they enter the stage, so the later-added one, drawn on top, comes
// first). A began touch is offered to every available handler in that order
// until one claims it with swallowing; claiming without swallowing lets the
// next handlers see it too. Moved, ended and cancelled go to the handlers
// that claimed the touch. Handlers added during a dispatch are not asked
// about the touch in progress; removed ones are never called again.
// Single touch: a began while a touch is down is ignored.
//
// The host and tests inject touches in design coordinates (y up); the
// director converts window pixels (CDirector::convertWindowToDesign).
class CTouchDispatcher {
public:
    static CTouchDispatcher* getInstance();

    void addTargetedDelegate(CTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(CTouchDelegate* delegate);
    void setPriority(CTouchDelegate* delegate, int priority);
    bool hasDelegate(const CTouchDelegate* delegate) const;
    void removeAllDelegates();
    size_t getDelegateCount() const;

    // Injection.
    void touchBegan(float x, float y);
    void touchMoved(float x, float y);
    void touchEnded(float x, float y);
    void touchCancelled();
    bool isTouchActive() const;

    // While off (the director's scene cross-fade) touches are dropped; turning
    // it off cancels a touch in progress.
    void setDispatchEnabled(bool enabled);
    bool isDispatchEnabled() const { return m_isDispatchEnabled; }

    // The subtree walk that locks or unlocks touches below `node`: each node's
    // `applyTreeTouchEnabled` (layers: touch-enabled flag; menu items:
    // enabled state), depth first.
    static void setTouchEnabledInTree(CNode* node, bool enabled);

    // Drops handlers and the touch in progress (director reset).
    void reset();

private:
    struct CHandler {
        CTouchDelegate* delegate = nullptr;
        CRef* ref = nullptr; // the delegate as a reference-counted object, kept alive while called
        int priority = 0;
        bool swallows = false;
        bool claimed = false;
        bool dead = false;
        unsigned long long order = 0;
    };
    enum class CPhase { MOVED, ENDED, CANCELLED };

    void sortHandlers();
    void deliver(CPhase phase, const CPoint& location);
    void sweep();

    std::vector<CHandler> m_Handlers;
    CTouch* m_Touch = nullptr;
    bool m_isTouchActive = false;
    bool m_isDispatchEnabled = true;
    int m_DispatchDepth = 0;
    unsigned long long m_NextOrder = 0;
    int m_NextTouchId = 0;
};
