/*
 * Scrolls a panel by moving one inner container, which holds the panel's children, behind a fixed
 * clipping view. Child calls on the view are redirected to that container, while sizes, jumps,
 * timed scrolls and finger drags all end in a position for it. Except for the reset to the top
 * left on a new size, each position goes through the same clamp before it is used. With y pointing
 * up, the lowest container position shows the top of the content and 0 shows the bottom. A running
 * timed scroll is one tagged action, stopped before anything else places the container.
 */
#include "platform/ui/CUIScrollView.h"

#include "platform/scene/CIntervalActions.h"

#include <algorithm>

CUIScrollView* CUIScrollView::create()
{
    return vcCreate<CUIScrollView>();
}

CUIScrollView::CUIScrollView()
{
    // Widgets start with touch off, and isTouchAcceptable would then refuse every press, so no
    // drag could begin on the view itself.
    m_isTouchEnabled = true;
    m_isClippingEnabled = true;
}

CUIScrollView::~CUIScrollView() = default;

bool CUIScrollView::init()
{
    if (!CLayout::init()) {
        return false;
    }
    m_InnerContainer = CLayout::create();
    if (!m_InnerContainer) {
        return false;
    }
    // m_InnerContainer is a plain pointer, so it relies on the container staying a child of the
    // view; removeChild and removeAllChildrenWithCleanup both leave it in place.
    CNode::addChild(m_InnerContainer, 0, kNodeTagInvalid);
    return true;
}

void CUIScrollView::addChild(CNode* child, int zOrder, int tag)
{
    // Until init has made the container there is nowhere to redirect to, and the container cannot
    // be put into itself.
    if (!m_InnerContainer || child == m_InnerContainer) {
        CNode::addChild(child, zOrder, tag);
        return;
    }
    m_InnerContainer->addChild(child, zOrder, tag);
}

void CUIScrollView::removeChild(CNode* child, bool cleanup)
{
    // The parent decides: a node hung straight on the view with addNode is not in the container
    // and goes on to the base class below.
    if (m_InnerContainer && child && child->getParent() == m_InnerContainer) {
        m_InnerContainer->removeChild(child, cleanup);
        return;
    }
    if (child == m_InnerContainer) {
        return; // the container stays for the view's life
    }
    CLayout::removeChild(child, cleanup);
}

void CUIScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    // Only the container is emptied. Nodes hung on the view with addNode stay.
    if (m_InnerContainer) {
        m_InnerContainer->removeAllChildrenWithCleanup(cleanup);
    }
}

void CUIScrollView::setInnerContainerSize(const CSize& size)
{
    if (!m_InnerContainer) {
        return;
    }
    const CSize& view = getContentSize();
    // Each axis is raised to the view's size on its own: a view of 200 x 100 asked for 150 x 300
    // gets a container of 200 x 300.
    m_InnerContainer->setSize(CSize(std::max(size.width, view.width), std::max(size.height, view.height)));
    // A move still running would carry the container away from the position set next.
    stopScroll();
    m_InnerContainer->setPosition(0, getMinContainerPosition().y);
}

const CSize& CUIScrollView::getInnerContainerSize() const
{
    static const CSize none;
    return m_InnerContainer ? m_InnerContainer->getContentSize() : none;
}

void CUIScrollView::setSize(const CSize& size)
{
    // The view's size must change first, because setInnerContainerSize compares with it. Passing
    // the container's present size lets it grow with the view and returns the content to its top
    // left.
    CLayout::setSize(size);
    if (m_InnerContainer) {
        setInnerContainerSize(m_InnerContainer->getContentSize());
    }
}

CPoint CUIScrollView::getMinContainerPosition() const
{
    const CSize& view = getContentSize();
    const CSize& inner = getInnerContainerSize();
    // A view 100 high with content 300 high gives -200. Content that just fits gives 0, and the
    // upper bound of 0 keeps the range valid for std::clamp.
    return CPoint(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

CPoint CUIScrollView::clampContainerPosition(const CPoint& position) const
{
    const CPoint low = getMinContainerPosition();
    return CPoint(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

// An axis counts only if the direction allows it and its lowest position is below 0, so NONE never
// scrolls, however large the content is.
bool CUIScrollView::canScroll() const
{
    const CPoint low = getMinContainerPosition();
    const bool vertical =
        m_Direction == CUIScrollDirection::VERTICAL || m_Direction == CUIScrollDirection::BOTH;
    const bool horizontal =
        m_Direction == CUIScrollDirection::HORIZONTAL || m_Direction == CUIScrollDirection::BOTH;
    return (vertical && low.y < 0) || (horizontal && low.x < 0);
}

// The common end of the jumps and the timed scrolls. The target is clamped here, so callers may
// pass a position out of range; the direction setting is not consulted, so a jump works on either
// axis.
void CUIScrollView::moveContainerTo(const CPoint& position, float seconds)
{
    if (!m_InnerContainer) {
        return;
    }
    stopScroll();
    const CPoint target = clampContainerPosition(position);
    if (seconds <= 0) {
        m_InnerContainer->setPosition(target);
        return;
    }
    CAction* move = CMoveTo::create(seconds, target);
    if (move) {
        // stopScroll finds the move by this tag; without it a drag and the move would both set the
        // position.
        move->setTag(kScrollActionTag);
        m_InnerContainer->runAction(move);
    }
}

void CUIScrollView::stopScroll()
{
    if (m_InnerContainer) {
        m_InnerContainer->stopActionByTag(kScrollActionTag);
    }
}

void CUIScrollView::jumpToTop()
{
    const CPoint at = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    // The lowest y lines up the top edges of container and view; x is kept.
    moveContainerTo(CPoint(at.x, getMinContainerPosition().y), 0);
}

void CUIScrollView::jumpToBottom()
{
    const CPoint at = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    moveContainerTo(CPoint(at.x, 0), 0);
}

void CUIScrollView::jumpToLeft()
{
    const CPoint at = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    moveContainerTo(CPoint(0, at.y), 0);
}

void CUIScrollView::jumpToRight()
{
    const CPoint at = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    moveContainerTo(CPoint(getMinContainerPosition().x, at.y), 0);
}

void CUIScrollView::jumpToPercentVertical(float percent)
{
    scrollToPercentVertical(percent, 0);
}

void CUIScrollView::jumpToPercentHorizontal(float percent)
{
    scrollToPercentHorizontal(percent, 0);
}

void CUIScrollView::scrollToTop(float seconds)
{
    scrollToPercentVertical(0, seconds);
}

void CUIScrollView::scrollToBottom(float seconds)
{
    scrollToPercentVertical(100, seconds);
}

void CUIScrollView::scrollToPercentVertical(float percent, float seconds)
{
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    const CPoint at = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    // Runs backwards because the top is the lowest position: with a lowest y of -200, 25 percent
    // gives -200 * 0.75 = -150, and 100 percent gives 0.
    moveContainerTo(CPoint(at.x, getMinContainerPosition().y * (1 - p)), seconds);
}

void CUIScrollView::scrollToPercentHorizontal(float percent, float seconds)
{
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    const CPoint at = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    // Left is 0 and right is the lowest x, so here the percentage is used directly.
    moveContainerTo(CPoint(getMinContainerPosition().x * p, at.y), seconds);
}

void CUIScrollView::dragTo(const CPoint& worldPoint)
{
    if (!m_InnerContainer) {
        return;
    }
    // Finger movement in this widget's own space (scale and rotation apply).
    const CPoint delta = convertToNodeSpace(worldPoint) - convertToNodeSpace(m_DragStartWorld);
    const bool vertical =
        m_Direction == CUIScrollDirection::VERTICAL || m_Direction == CUIScrollDirection::BOTH;
    const bool horizontal =
        m_Direction == CUIScrollDirection::HORIZONTAL || m_Direction == CUIScrollDirection::BOTH;
    // Counted from the start of the drag, not from the last move. With a lowest y of -200 and a
    // start at -150, a finger 200 up is held at 0, and the content moves down again only once the
    // finger is back below 150.
    CPoint to = m_DragStartPosition;
    if (horizontal) {
        to.x += delta.x;
    }
    if (vertical) {
        to.y += delta.y;
    }
    m_InnerContainer->setPosition(clampContainerPosition(to));
}

// Does the work of onPressBegan without the highlight or a BEGAN for this view's listener. Since
// the drag counts from where the finger first went down, the distance covered before the takeover
// is applied at once.
void CUIScrollView::takeOverDrag(const CPoint& startWorld, const CPoint& worldPoint)
{
    stopScroll();
    m_isDragging = true;
    m_DragStartWorld = startWorld;
    m_DragStartPosition = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    m_TouchStartPos = startWorld;
    m_TouchMovePos = worldPoint;
    dragTo(worldPoint);
}

void CUIScrollView::onPressBegan(const CPoint& worldPoint)
{
    // Stopped before the position is read, so that the drag starts from where the content came to
    // rest under the finger.
    stopScroll();
    m_isDragging = true;
    m_DragStartWorld = worldPoint;
    m_DragStartPosition = m_InnerContainer ? m_InnerContainer->getPosition() : CPoint();
    CLayout::onPressBegan(worldPoint);
}

void CUIScrollView::onPressMoved(const CPoint& worldPoint)
{
    // The content moves before the base class tells the listener, which therefore sees the new
    // position.
    if (m_isDragging) {
        dragTo(worldPoint);
    }
    CLayout::onPressMoved(worldPoint);
}

void CUIScrollView::onPressEnded(const CPoint& worldPoint)
{
    // Cleared before the listener is told, so isDragging is already false inside its ENDED or
    // CANCELED call.
    m_isDragging = false;
    CLayout::onPressEnded(worldPoint);
}

void CUIScrollView::onPressCancelled()
{
    m_isDragging = false;
    CLayout::onPressCancelled();
}
