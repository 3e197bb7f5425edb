/*
 * Shows a movable container node through a fixed window and turns touches, direct calls and timed
 * slides into container positions. Each offset change ends in applyOffset, which moves the
 * container and then tells the delegate. A drag runs from onTouchBegan through onTouchMoved to
 * onTouchEnded, which slides the content back if it lies outside the limits. Slides advance in
 * update and are scheduled only while one is running. visit walks the tree itself when the
 * container has many rows, leaving out those outside the window.
 */
#include "platform/scene/CScrollView.h"

#include "platform/scene/CTouch.h"
#include "platform/scene/CTouchDispatcher.h"

#include <algorithm>
#include <typeinfo>
#include <cmath>

CScrollView* CScrollView::create()
{
    return vcCreate<CScrollView>();
}

CScrollView* CScrollView::create(const CSize& viewSize, CNode* container)
{
    return vcCreate<CScrollView>(viewSize, container);
}

CScrollView::CScrollView()
{
    m_isTouchEnabled = true;
}

CScrollView::~CScrollView()
{
    // This is the reference taken in setContainer, held besides the one that belongs to the child
    // list.
    if (m_Container) {
        m_Container->release();
    }
}

bool CScrollView::init()
{
    return init(CSize(200, 200), nullptr);
}

bool CScrollView::init(const CSize& viewSize, CNode* container)
{
    if (!CLayer::init()) {
        return false;
    }
    if (!container) {
        container = CLayer::create();
        if (!container) {
            return false;
        }
    }
    setViewSize(viewSize);
    setContainer(container);
    return true;
}

void CScrollView::setViewSize(const CSize& size)
{
    // The inherited size field is written directly because setContentSize is overridden to resize
    // the container instead.
    m_ViewSize = size;
    m_ContentSize = size;
}

void CScrollView::setContainer(CNode* container)
{
    if (!container || container == m_Container) {
        return;
    }
    // A running slide holds start and end points meant for the old container. The new one is
    // retained before the old is removed, since it could be a descendant that would otherwise be
    // destroyed with it.
    stopAnimatedScroll();
    container->retain();
    if (m_Container) {
        CNode* old = m_Container;
        // The member is cleared first, so code that runs during the removal finds no container
        // instead of one that is going away.
        m_Container = nullptr;
        old->removeFromParentAndCleanup(true);
        old->release();
    }
    m_Container = container;
    // The container leaves any earlier parent before it joins this one; the reference taken above
    // keeps it alive in between.
    container->removeFromParentAndCleanup(true);
    // With the anchor at (0, 0) the position is the lower left corner of the content, which the
    // offset limits rely on.
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(CPoint(0, 0));
    addChild(container);
}

CRect CScrollView::getViewRect() const
{
    return getNodeToWorldTransform().apply(CRect(0, 0, m_ViewSize.width, m_ViewSize.height));
}

void CScrollView::setContentSize(const CSize& size)
{
    // Without a container the size is dropped, not stored for a later one.
    if (m_Container) {
        m_Container->setContentSize(size);
    }
}

const CSize& CScrollView::getContentSize() const
{
    return m_Container ? m_Container->getContentSize() : m_ContentSize;
}

CPoint CScrollView::getContentOffset() const
{
    return m_Container ? m_Container->getPosition() : CPoint();
}

CPoint CScrollView::minContainerOffset() const
{
    if (!m_Container) {
        return CPoint();
    }
    const CSize& size = m_Container->getContentSize();
    // A view 200 high over content 500 high gives -300, the offset at which the top edges meet; at
    // scale 2 it gives -800.
    return CPoint(m_ViewSize.width - size.width * m_Container->getScaleX(),
                  m_ViewSize.height - size.height * m_Container->getScaleY());
}

CPoint CScrollView::maxContainerOffset() const
{
    return CPoint(0, 0);
}

CPoint CScrollView::clampOffset(const CPoint& offset) const
{
    const CPoint lo = minContainerOffset();
    const CPoint hi = maxContainerOffset();
    // When the content is smaller than the view the minimum wins.
    return CPoint(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
}

// Sets the offset as given; limits are the caller's business. The delegate is told even if the
// position did not change.
void CScrollView::applyOffset(const CPoint& offset)
{
    if (!m_Container) {
        return;
    }
    m_Container->setPosition(offset);
    if (m_Delegate) {
        // The delegate may drop the last outside reference to this view, so it is held until the
        // call returns.
        retain();
        m_Delegate->scrollViewDidScroll(this);
        release();
    }
}

void CScrollView::setContentOffset(const CPoint& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopAnimatedScroll();
    CPoint target = offset;
    if (!m_isBounceable) {
        target = clampOffset(offset);
    }
    applyOffset(target);
}

void CScrollView::setContentOffsetInDuration(const CPoint& offset, float duration)
{
    // A slide needs a positive duration, because update divides by it.
    if (duration <= 0) {
        setContentOffset(offset, false);
        return;
    }
    startAnimation(offset, duration);
}

void CScrollView::startAnimation(const CPoint& to, float duration)
{
    // Starting from the present offset lets a new slide replace a running one without a jump.
    m_AnimationFrom = getContentOffset();
    m_AnimationTo = to;
    m_AnimationDuration = duration;
    m_AnimationElapsed = 0;
    m_isAnimating = true;
    scheduleUpdate();
}

void CScrollView::stopAnimatedScroll()
{
    if (m_isAnimating) {
        m_isAnimating = false;
        unscheduleUpdate();
    }
}

void CScrollView::update(float dt)
{
    if (!m_isAnimating) {
        unscheduleUpdate();
        return;
    }
    m_AnimationElapsed += dt;
    // With frames of 0.05 s a slide of 0.15 s ends on the third frame, since the allowance absorbs
    // rounding. The exact target is then applied, not an interpolated value.
    if (m_AnimationElapsed + kTimeEpsilon >= m_AnimationDuration) {
        // Stopping comes before the last notification, so a delegate that starts another slide
        // from it does not have that slide cancelled here.
        stopAnimatedScroll();
        applyOffset(m_AnimationTo);
        return;
    }
    // Progress is linear: 0.05 s into 0.15 s puts the content a third of the way.
    const float t = static_cast<float>(m_AnimationElapsed / m_AnimationDuration);
    applyOffset(m_AnimationFrom + (m_AnimationTo - m_AnimationFrom) * t);
}

void CScrollView::relocateContainer(bool animated)
{
    const CPoint current = getContentOffset();
    const CPoint target = clampOffset(current);
    // Content already within the limits causes neither a slide nor a delegate call.
    if (target == current) {
        return;
    }
    if (animated) {
        startAnimation(target, kBounceDuration);
    } else {
        applyOffset(target);
    }
}

void CScrollView::registerWithTouchDispatcher()
{
    CTouchDispatcher::getInstance()->addTargetedDelegate(this, m_TouchPriority, false);
}

bool CScrollView::onTouchBegan(CTouch* touch)
{
    // One drag at a time: a further touch is refused until the current one ends, is cancelled or
    // the view leaves the stage.
    if (!m_Container || m_isDragging || !isVisibleInHierarchy()) {
        return false;
    }
    if (!getViewRect().containsPoint(touch->getLocation())) {
        return false;
    }
    // Touching sliding content catches it where it is; onTouchEnded starts the way back again if
    // needed.
    stopAnimatedScroll();
    m_isDragging = true;
    m_isTouchMoved = false;
    return true;
}

void CScrollView::onTouchMoved(CTouch* touch)
{
    if (!m_isDragging || !m_Container) {
        return;
    }
    CPoint delta = touch->getDelta();
    if (!m_isTouchMoved) {
        // The distance counts both axes, whatever the scroll direction. If the finger moves 5
        // points and then 4 along one line, the first event is ignored and the second applies all
        // 9, so the content catches up with the finger.
        const CPoint moved = touch->getLocation() - touch->getStartLocation();
        if (std::hypot(moved.x, moved.y) < kScrollDragThreshold) {
            return;
        }
        m_isTouchMoved = true;
        delta = moved;
    }
    switch (m_Direction) {
    case CScrollViewDirection::NONE:
        // The touch already counts as moved here, though the content stays put.
        return;
    case CScrollViewDirection::HORIZONTAL:
        delta.y = 0;
        break;
    case CScrollViewDirection::VERTICAL:
        delta.x = 0;
        break;
    case CScrollViewDirection::BOTH:
        break;
    }
    // Drag distances are in world points; the container moves in our space.
    const float sx = getNodeToWorldTransform().a;
    const float sy = getNodeToWorldTransform().d;
    // In a view shown at scale 2, a drag of 10 world points moves the container by 5. A zero scale
    // is left out to avoid dividing by it.
    if (sx != 0) {
        delta.x /= sx;
    }
    if (sy != 0) {
        delta.y /= sy;
    }
    CPoint next = getContentOffset() + delta;
    if (!m_isBounceable) {
        next = clampOffset(next);
    }
    applyOffset(next);
}

void CScrollView::onTouchEnded(CTouch* /*touch*/)
{
    if (!m_isDragging) {
        return;
    }
    m_isDragging = false;
    m_isTouchMoved = false;
    relocateContainer(true);
}

void CScrollView::onTouchCancelled(CTouch* touch)
{
    onTouchEnded(touch);
}

void CScrollView::onExit()
{
    // A drag cut off by leaving the stage must not stay set, or onTouchBegan would refuse later
    // touches.
    m_isDragging = false;
    m_isTouchMoved = false;
    CLayer::onExit();
}

bool CScrollView::isCulling() const
{
    // Only a plain container is visited here on its behalf; one of a kind
    // with its own visit keeps it.
    return m_isClippingToBounds && m_Container && m_Container->getChildren().size() >= kCullFromRows &&
           (typeid(*m_Container) == typeid(CLayer) || typeid(*m_Container) == typeid(CNode));
}

bool CScrollView::isRowInView(const CNode* row) const
{
    // When nothing can be measured the row counts as visible, so that it is drawn rather than
    // lost.
    if (!row || !m_Container) {
        return true;
    }
    return isRowInView(row, m_Container->getNodeToParentTransform());
}

bool CScrollView::isRowInView(const CNode* row, const CAffineTransform& containerToView) const
{
    if (!row || !m_Container) {
        return true;
    }
    // The box is in the container's space. A row with just one positive dimension is still
    // measured by its own box.
    CRect box = row->getBoundingBox();
    if (box.size.width <= 0 && box.size.height <= 0) {
        // A holder without a size of its own (a touch group around a
        // layout): its children say where it is.
        const std::vector<CNode*>& children = row->getChildren();
        if (children.empty()) {
            return true;
        }
        const CAffineTransform toContainer = row->getNodeToParentTransform();
        bool first = true;
        for (const CNode* child : children) {
            // A child's box is relative to the row, so the row's transform brings it into the
            // container's space.
            const CRect childBox = toContainer.apply(child->getBoundingBox());
            if (childBox.size.width <= 0 && childBox.size.height <= 0 && !child->getChildren().empty()) {
                return true; // deeper than one level: not worth measuring, keep it
            }
            // The first child replaces the empty box; merging with it would wrongly stretch the
            // result to the row's own origin.
            if (first) {
                box = childBox;
                first = false;
            } else {
                const float minX = std::min(box.getMinX(), childBox.getMinX());
                const float minY = std::min(box.getMinY(), childBox.getMinY());
                const float maxX = std::max(box.getMaxX(), childBox.getMaxX());
                const float maxY = std::max(box.getMaxY(), childBox.getMaxY());
                box = CRect(minX, minY, maxX - minX, maxY - minY);
            }
        }
    }
    // The test is made in this view's own space, so its place and scale on the screen do not
    // matter.
    const CRect inView = containerToView.apply(box);
    return inView.intersectsRect(CRect(0, 0, m_ViewSize.width, m_ViewSize.height));
}

void CScrollView::visit()
{
    if (!isVisible()) {
        return;
    }
    if (!isCulling()) {
        CLayer::visit();
        return;
    }
    // CNode::visit, with the container's rows culled.
    auto visitChild = [this](CNode* child) {
        // A visit may remove the node from its parent, so it is held for the length of the call.
        child->retain();
        if (child == m_Container) {
            if (child->isVisible()) {
                const CAffineTransform toView = child->getNodeToParentTransform();
                const std::vector<CNode*>& rows = child->getChildren();
                size_t r = 0;
                // Rows with a negative z order go beneath the container's own drawing and the rest
                // above it. The split at a single index relies on the children being sorted by z
                // order.
                for (; r < rows.size() && rows[r]->getLocalZOrder() < 0; ++r) {
                    if (isRowInView(rows[r], toView)) {
                        rows[r]->retain();
                        rows[r]->visit();
                        rows[r]->release();
                    }
                }
                // The container's own visit is bypassed, so its drawing has to be called here.
                child->draw();
                for (; r < rows.size(); ++r) {
                    if (isRowInView(rows[r], toView)) {
                        rows[r]->retain();
                        rows[r]->visit();
                        rows[r]->release();
                    }
                }
            }
        } else {
            child->visit();
        }
        child->release();
    };
    const std::vector<CNode*>& children = getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        visitChild(children[i]);
    }
    draw();
    for (; i < children.size(); ++i) {
        visitChild(children[i]);
    }
}
