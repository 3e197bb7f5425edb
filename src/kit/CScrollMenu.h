#pragma once

#include "platform/scene/CMenu.h"

#include <vector>

class CMenuItem;

// A menu whose buttons can sit on scrolling content without stealing its
// drags. It is registered at priority 0 without swallowing, so scroll views
// and every other handler see the same touch; it takes only touches that
// start inside its touch area (edges included; the whole window unless set
// otherwise); and a press whose finger lifts more than kCancelDistance
// points away from where it went down, along either axis, is cancelled
// instead of activating the item.
class CScrollMenu : public CMenu {
public:
    static constexpr float kCancelDistance = 20;
    static constexpr int kTouchPriority = 0;

    // The items up to the first null; touch area: the whole window.
    template <typename... I>
    static CScrollMenu* create(CMenuItem* first, I... rest)
    {
        return createWithItems(first, {static_cast<CMenuItem*>(rest)...});
    }
    static CScrollMenu* createWithItem(CMenuItem* item);
    // The first item and the following ones up to a null.
    static CScrollMenu* createWithItems(CMenuItem* first, const std::vector<CMenuItem*>& rest);
    // The items as they are (nulls skipped); the touch area stays empty
    // until setTouchArea.
    static CScrollMenu* createWithArray(const std::vector<CMenuItem*>& items);
    CScrollMenu();

    // Touches are taken only when they start inside this rectangle (window
    // coordinates).
    void setTouchArea(const CPoint& origin, const CSize& size);
    const CPoint& getTouchAreaOrigin() const { return m_TouchAreaOrigin; }
    const CSize& getTouchAreaSize() const { return m_TouchAreaSize; }

    bool onTouchBegan(CTouch* touch) override;
    void onTouchMoved(CTouch* touch) override;
    void onTouchEnded(CTouch* touch) override;
    void registerWithTouchDispatcher() override;

    CPoint m_StartPoint;
    CPoint m_EndPoint;
    CPoint m_TouchAreaOrigin;
    CSize m_TouchAreaSize;
};
