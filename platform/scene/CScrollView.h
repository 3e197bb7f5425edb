#pragma once

#include "platform/scene/CLayer.h"

class CScrollView;

enum class CScrollViewDirection { NONE, HORIZONTAL, VERTICAL, BOTH };

// Told whenever the content offset changes (drag, animation, set).
class CScrollViewDelegate {
public:
    virtual ~CScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(CScrollView* view) = 0;
};

// A window of `view size` onto a container node that is dragged by touch.
// The content offset is the container's position; it is allowed between the
// minimum (view size - scaled content size) and (0, 0); when the content is
// smaller than the view the minimum wins, so vertical content sits at the
// top. With bounce on a drag may pass the limits and the content slides back
// (0.15 s) when the finger lifts; with bounce off it stops at them. No
// inertia. A drag starts after the finger moved kScrollDragThreshold points.
// Touches are taken inside the view rectangle, priority 0, not swallowed, so
// items on the content (scrolling menus) see the same touch. The clipping
// rectangle (the view in world space) is kept for the renderer.
//
// Content size means the container's size (set and get), as the game uses
// it; the view size is the scroll view's own size.
class CScrollView : public CLayer {
public:
    static constexpr float kScrollDragThreshold = 8;
    static constexpr float kBounceDuration = 0.15f;

    static CScrollView* create();
    // A null container gives the default one, an empty layer.
    static CScrollView* create(const CSize& viewSize, CNode* container = nullptr);
    CScrollView();
    ~CScrollView() override;
    bool init() override;
    bool init(const CSize& viewSize, CNode* container);

    void setViewSize(const CSize& size);
    const CSize& getViewSize() const { return m_ViewSize; }
    // The old container is removed (cleaned up and released); the new one is
    // anchored (0, 0) and keeps its position.
    void setContainer(CNode* container);
    CNode* getContainer() const { return m_Container; }
    void setDirection(CScrollViewDirection direction) { m_Direction = direction; }
    CScrollViewDirection getDirection() const { return m_Direction; }
    void setBounceable(bool bounceable) { m_isBounceable = bounceable; }
    bool isBounceable() const { return m_isBounceable; }
    void setClippingToBounds(bool clipping) { m_isClippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_isClippingToBounds; }

    // A list's rows (the container's children) wholly outside a clipping
    // view are neither visited nor drawn, so a frame costs the same for 30
    // rows as for 300; their actions and timers run as always. A row is
    // measured by its bounding box, or, when it has no size of its own, by
    // its children's.
    static constexpr size_t kCullFromRows = 8;
    bool isCulling() const;
    bool isRowInView(const CNode* row) const;
    // The same with the container's transform (getNodeToParentTransform)
    // computed once for all the rows of a walk.
    bool isRowInView(const CNode* row, const CAffineTransform& containerToView) const;
    void visit() override;
    // The view in world space: the renderer's scissor rectangle.
    CRect getViewRect() const;

    void setContentSize(const CSize& size) override;
    const CSize& getContentSize() const override;

    // Animated: over kBounceDuration.
    void setContentOffset(const CPoint& offset, bool animated = false);
    void setContentOffsetInDuration(const CPoint& offset, float duration);
    CPoint getContentOffset() const;
    CPoint minContainerOffset() const;
    CPoint maxContainerOffset() const;
    bool isAnimating() const { return m_isAnimating; }
    void stopAnimatedScroll();

    void setDelegate(CScrollViewDelegate* delegate) { m_Delegate = delegate; }
    CScrollViewDelegate* getDelegate() const { return m_Delegate; }
    bool isDragging() const { return m_isDragging; }
    bool isTouchMoved() const { return m_isTouchMoved; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(CTouch* touch) override;
    void onTouchMoved(CTouch* touch) override;
    void onTouchEnded(CTouch* touch) override;
    void onTouchCancelled(CTouch* touch) override;

    void update(float dt) override;
    void onExit() override;

protected:
    CPoint clampOffset(const CPoint& offset) const;
    void applyOffset(const CPoint& offset);
    void relocateContainer(bool animated);
    void startAnimation(const CPoint& to, float duration);

    CSize m_ViewSize;
    CNode* m_Container = nullptr;
    CScrollViewDirection m_Direction = CScrollViewDirection::BOTH;
    bool m_isBounceable = true;
    bool m_isClippingToBounds = true;
    CScrollViewDelegate* m_Delegate = nullptr;
    bool m_isDragging = false;
    bool m_isTouchMoved = false;
    bool m_isAnimating = false;
    CPoint m_AnimationFrom;
    CPoint m_AnimationTo;
    double m_AnimationDuration = 0;
    double m_AnimationElapsed = 0;
};
