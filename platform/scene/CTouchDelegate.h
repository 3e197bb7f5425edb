#pragma once

class CTouch;

// A targeted touch handler. `onTouchBegan` claims the touch by returning
// true; only a claimed touch's moved, ended and cancelled events come back.
class CTouchDelegate {
public:
    virtual ~CTouchDelegate() = default;
    virtual bool onTouchBegan(CTouch* touch) = 0;
    virtual void onTouchMoved(CTouch* /*touch*/) {}
    virtual void onTouchEnded(CTouch* /*touch*/) {}
    virtual void onTouchCancelled(CTouch* /*touch*/) {}
    // Whether a new touch may be offered now (layers: running, visible
    // through all ancestors and touch-enabled).
    virtual bool isTouchAvailable() const { return true; }
};
