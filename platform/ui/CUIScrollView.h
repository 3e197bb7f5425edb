#pragma once

#include "platform/ui/CLayout.h"

// Which ways a layout scroll view's content moves.
enum class CUIScrollDirection { NONE, VERTICAL, HORIZONTAL, BOTH };

// A clipping panel whose children live in an inner container that the finger
// drags. The inner container is never smaller than the view (the widget's
// own size); its position stays between (view - inner) and (0, 0) on each
// axis the direction allows (no bounce, no inertia). A new inner size, or a
// new view size, shows the top left of the content. A drag that begins on a
// widget inside the view takes over from that widget once the finger has
// moved kDragThreshold points (the widget is told CANCELED). Children added
// to the scroll view go into the inner container, and removing children (one
// or all) acts there too. Touch-enabled when created.
class CUIScrollView : public CLayout {
public:
    static constexpr float kDragThreshold = 8;
    static constexpr int kScrollActionTag = 0x5c011;

    static CUIScrollView* create();
    CUIScrollView();
    ~CUIScrollView() override;
    bool init() override;

    using CNode::addChild;
    void addChild(CNode* child, int zOrder, int tag) override;
    void removeChild(CNode* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setDirection(CUIScrollDirection direction) { m_Direction = direction; }
    CUIScrollDirection getDirection() const { return m_Direction; }
    void setBounceEnabled(bool enabled) { m_isBounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_isBounceEnabled; }
    CLayout* getInnerContainer() const { return m_InnerContainer; }
    void setInnerContainerSize(const CSize& size);
    const CSize& getInnerContainerSize() const;
    using CLayout::setSize;
    void setSize(const CSize& size) override;
    bool isClippingEnabled() const override { return true; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Moves there over `seconds` (at once for 0 or less).
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollToPercentVertical(float percent, float seconds);
    void scrollToPercentHorizontal(float percent, float seconds);
    void stopScroll();

    // Whether the content is larger than the view along a direction allowed.
    bool canScroll() const;
    // Where the inner container may go.
    CPoint getMinContainerPosition() const;
    CPoint clampContainerPosition(const CPoint& position) const;
    bool isDragging() const { return m_isDragging; }

    // Starts a drag from a touch that began at `startWorld` (on a widget
    // inside the view) and is now at `worldPoint`.
    void takeOverDrag(const CPoint& startWorld, const CPoint& worldPoint);

    void onPressBegan(const CPoint& worldPoint) override;
    void onPressMoved(const CPoint& worldPoint) override;
    void onPressEnded(const CPoint& worldPoint) override;
    void onPressCancelled() override;

protected:
    void moveContainerTo(const CPoint& position, float seconds);
    void dragTo(const CPoint& worldPoint);

    CLayout* m_InnerContainer = nullptr;
    CUIScrollDirection m_Direction = CUIScrollDirection::VERTICAL;
    bool m_isBounceEnabled = false;
    bool m_isDragging = false;
    CPoint m_DragStartWorld;
    CPoint m_DragStartPosition;
};
