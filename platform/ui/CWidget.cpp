/*
 * Gives UI elements their size, pressed look, tree searches, touch test and touch events. A touch
 * is first checked with isTouchAcceptable; the press methods then record the finger's position,
 * update the highlight and tell the listener, in that order. The highlight also drives the zoom,
 * which remembers the unzoomed scale so that it can be put back. Searches and enabling go from
 * widget to widget through direct children, so a plain node ends the walk along its branch.
 */
#include "platform/ui/CWidget.h"

#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "platform/ui/CLayoutAnimationManager.h"

#include <algorithm>

CWidget* CWidget::create()
{
    return vcCreate<CWidget>();
}

CWidget::CWidget()
{
    m_AnchorPoint = CPoint(0.5f, 0.5f);
    m_isColorNode = true;
}

CWidget::~CWidget()
{
    // By now the parts of derived classes are gone, so the manager is handed little more than an
    // address to forget.
    if (m_isAnimationBound) {
        CLayoutAnimationManager::getInstance()->onWidgetDestroyed(this);
    }
}

bool CWidget::init()
{
    return CNode::init();
}

void CWidget::setSize(const CSize& size)
{
    // Turned off so that adaptSizeToPicture leaves this size alone from now on. Negative sides
    // become 0: -5 x 20 is stored as 0 x 20.
    m_isSizeFollowsPicture = false;
    setContentSize(CSize(std::max(0.0f, size.width), std::max(0.0f, size.height)));
}

CRect CWidget::getWorldBoundingBox() const
{
    const CSize& size = getContentSize();
    // All four corners are needed because rotation can make any of them the outermost: an unscaled
    // 40 x 20 box turned by 90 degrees has bounds of 20 x 40.
    const CPoint corners[4] = {CPoint(0, 0), CPoint(size.width, 0), CPoint(0, size.height),
                               CPoint(size.width, size.height)};
    CPoint low = convertToWorldSpace(corners[0]);
    CPoint high = low;
    for (const CPoint& corner : corners) {
        const CPoint p = convertToWorldSpace(corner);
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }
    return CRect(low.x, low.y, high.x - low.x, high.y - low.y);
}

CPoint CWidget::getWorldCenter() const
{
    const CSize& size = getContentSize();
    return convertToWorldSpace(CPoint(size.width / 2, size.height / 2));
}

// The value overwrites that of each widget reached, so enabling a panel also enables a button that
// had been disabled on its own. A pressed widget loses its pressed look when disabled.
void CWidget::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
    if (!enabled && m_isHighlighted) {
        setHighlighted(false);
    }
    for (CNode* child : m_Children) {
        if (CWidget* widget = dynamic_cast<CWidget*>(child)) {
            widget->setEnabled(enabled);
        }
    }
}

void CWidget::setPressedActionEnabled(bool enabled)
{
    m_isPressedActionEnabled = enabled;
    // The scale is restored at once, without waiting for the finger to lift.
    if (!enabled && m_isZoomed) {
        m_isZoomed = false;
        setScaleX(m_ZoomBaseScaleX);
        setScaleY(m_ZoomBaseScaleY);
    }
}

void CWidget::setHighlighted(bool highlighted)
{
    m_isHighlighted = highlighted;
    // onPressMoved calls this again for every move inside the box. Without the m_isZoomed check
    // the zoomed scale would be taken as the base, and a scale of 1 would grow to 1.1, then 1.21.
    if (highlighted && m_isPressedActionEnabled && !m_isZoomed) {
        m_isZoomed = true;
        m_ZoomBaseScaleX = m_ScaleX;
        m_ZoomBaseScaleY = m_ScaleY;
        setScaleX(m_ScaleX * kPressedZoom);
        setScaleY(m_ScaleY * kPressedZoom);
    } else if (!highlighted && m_isZoomed) {
        // Tests the zoom and not the setting, so what was enlarged is always put back. A scale set
        // by other code during the press is overwritten here.
        m_isZoomed = false;
        setScaleX(m_ZoomBaseScaleX);
        setScaleY(m_ZoomBaseScaleY);
    }
}

void CWidget::addNode(CNode* node)
{
    // A null node gets default values, as its own order and tag cannot be read.
    addNode(node, node ? node->getLocalZOrder() : 0, node ? node->getTag() : kNodeTagInvalid);
}

void CWidget::addNode(CNode* node, int zOrder)
{
    addNode(node, zOrder, node ? node->getTag() : kNodeTagInvalid);
}

void CWidget::addNode(CNode* node, int zOrder, int tag)
{
    // Straight under this widget, even where addChild places children
    // elsewhere (a scroll view's inner container).
    CNode::addChild(node, zOrder, tag);
}

CNode* CWidget::getNodeByTag(int tag) const
{
    return getChildByTag(tag);
}

void CWidget::removeNode(CNode* node)
{
    // Called on CNode directly, as in addNode, because a scroll view's removeChild would look in
    // its inner container.
    CNode::removeChild(node, true);
}

void CWidget::removeNodeByTag(int tag)
{
    if (CNode* node = getChildByTag(tag)) {
        CNode::removeChild(node, true);
    }
}

// The widget itself is tried first, then each child's whole branch in turn, so among duplicate
// names the first one met wins.
CWidget* CWidget::findWidget(const std::string& name) const
{
    if (m_Name == name) {
        return const_cast<CWidget*>(this);
    }
    for (CNode* child : m_Children) {
        if (const CWidget* widget = dynamic_cast<const CWidget*>(child)) {
            if (CWidget* found = widget->findWidget(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

CWidget* CWidget::findWidgetByTag(int tag) const
{
    if (m_Tag == tag) {
        return const_cast<CWidget*>(this);
    }
    for (CNode* child : m_Children) {
        if (const CWidget* widget = dynamic_cast<const CWidget*>(child)) {
            if (CWidget* found = widget->findWidgetByTag(tag)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Null for a root widget, whose parent is a plain node or missing.
CWidget* CWidget::getWidgetParent() const
{
    return dynamic_cast<CWidget*>(m_Parent);
}

std::vector<CWidget*> CWidget::getWidgetChildren() const
{
    std::vector<CWidget*> widgets;
    for (CNode* child : m_Children) {
        if (CWidget* widget = dynamic_cast<CWidget*>(child)) {
            widgets.push_back(widget);
        }
    }
    return widgets;
}

bool CWidget::hitTest(const CPoint& worldPoint) const
{
    const CSize& size = getContentSize();
    // Testing in the widget's own space takes in rotation and scale, the pressed zoom included: a
    // widget 100 wide accepts touches over 110 while zoomed.
    const CPoint local = convertToNodeSpace(worldPoint);
    return CRect(0, 0, size.width, size.height).containsPoint(local);
}

bool CWidget::isTouchAcceptable(const CPoint& worldPoint) const
{
    if (!m_isTouchEnabled || !m_isEnabled || !m_isRunning || !isVisibleInHierarchy()) {
        return false;
    }
    if (!hitTest(worldPoint)) {
        return false;
    }
    // Goes up through every node, so a plain node in between does not hide a clipping panel
    // further up. A button scrolled out of its view still contains the point itself but is refused
    // here, because the view does not.
    for (const CNode* node = m_Parent; node; node = node->getParent()) {
        const CWidget* widget = dynamic_cast<const CWidget*>(node);
        if (widget && widget->isClippingEnabled() && !widget->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

void CWidget::onPressBegan(const CPoint& worldPoint)
{
    // Stored before the listener is called, so it can read the current position from the getters.
    m_TouchStartPos = worldPoint;
    m_TouchMovePos = worldPoint;
    setHighlighted(true);
    dispatchTouchEvent(CTouchEventType::BEGAN);
}

void CWidget::onPressMoved(const CPoint& worldPoint)
{
    m_TouchMovePos = worldPoint;
    setHighlighted(hitTest(worldPoint));
    dispatchTouchEvent(CTouchEventType::MOVED);
}

void CWidget::onPressEnded(const CPoint& worldPoint)
{
    m_TouchEndPos = worldPoint;
    // Tested before the highlight goes, because ending the zoom shrinks the box. On a centred
    // widget 100 wide, a finger 53 from the centre is inside while zoomed (55) but outside
    // afterwards (50).
    const bool inside = hitTest(worldPoint);
    setHighlighted(false);
    dispatchTouchEvent(inside ? CTouchEventType::ENDED : CTouchEventType::CANCELED);
}

void CWidget::onPressCancelled()
{
    setHighlighted(false);
    dispatchTouchEvent(CTouchEventType::CANCELED);
}

// The press methods call this last: the listener may drop the final reference, and then the widget
// is gone when this returns.
void CWidget::dispatchTouchEvent(CTouchEventType type)
{
    if (!m_TouchListener) {
        return;
    }
    // A copy: the listener may replace itself or remove this widget.
    CTouchEventListener listener = m_TouchListener;
    CRefHolder<CWidget> keep(this);
    listener(this, type);
}

void CWidget::cleanup()
{
    CNode::cleanup();
    // The bound flag stays set, so the destructor still reports the widget later.
    if (m_isAnimationBound) {
        CLayoutAnimationManager::getInstance()->onWidgetCleanup(this);
    }
}

CTexture* CWidget::loadPicture(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    return CTextureCache::getInstance()->addImage(name);
}

void CWidget::adaptSizeToPicture(const CTexture* texture)
{
    if (m_isSizeFollowsPicture && texture) {
        // setSize would turn off m_isSizeFollowsPicture, and the next picture could no longer size
        // the widget.
        setContentSize(texture->getContentSize());
    }
}
