#pragma once

#include "platform/scene/CNode.h"
#include "platform/scene/CTouchDelegate.h"

// A full-window node that can receive touches and the device back key.
// Its origin sits at its position (the anchor is ignored for positioning).
// With touch enabled it registers a targeted handler (priority, swallowing)
// while on stage; with the keypad enabled it gets `keyBackClicked`.
class CLayer : public CNode, public CTouchDelegate {
public:
    static CLayer* create();
    CLayer();
    ~CLayer() override;
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    // Whether the layer accepts touches (its own flag).
    bool isTouchEnabled() const { return m_isTouchEnabled; }
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return m_TouchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_isSwallowsTouches; }
    // Registers the handler with the dispatcher; a subclass may register with
    // its own priority and swallowing.
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    // CTouchDelegate: the default claims nothing.
    bool onTouchBegan(CTouch* touch) override;
    void onTouchMoved(CTouch* touch) override;
    void onTouchEnded(CTouch* touch) override;
    void onTouchCancelled(CTouch* touch) override;
    bool isTouchAvailable() const override;

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_isKeypadEnabled; }
    // The device back key, while the layer is on stage with the keypad on.
    virtual void keyBackClicked() {}

    void onEnter() override;
    void onExit() override;
    void applyTreeTouchEnabled(bool enabled) override { setTouchEnabled(enabled); }

protected:
    bool m_isTouchEnabled = false;
    bool m_isSwallowsTouches = false;
    bool m_isKeypadEnabled = false;
    bool m_isTouchRegistered = false;
    bool m_isKeypadRegistered = false;
    int m_TouchPriority = 0;
};
