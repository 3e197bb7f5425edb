/*
 * Routes one touch at a time to the widgets of a layer. onTouchBegan picks the topmost widget that
 * accepts the point and holds it in m_TouchedWidget; later events go to that widget wherever the
 * finger is, unless an enclosing scroll view takes the drag over. Ending, cancelling or disabling
 * touches empties m_TouchedWidget before the widget is told, so a listener that calls back into
 * the group finds no press to cancel twice.
 */
#include "platform/ui/CTouchGroup.h"

#include "platform/scene/CTouch.h"
#include "platform/ui/CUIScrollView.h"

#include <cmath>

CTouchGroup* CTouchGroup::create()
{
    return vcCreate<CTouchGroup>();
}

CTouchGroup::CTouchGroup() = default;

CTouchGroup::~CTouchGroup() = default;

bool CTouchGroup::init()
{
    if (!CLayer::init()) {
        return false;
    }
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void CTouchGroup::addWidget(CWidget* widget)
{
    addChild(widget);
}

void CTouchGroup::removeWidget(CWidget* widget)
{
    // Only direct children are removed; null or a widget nested deeper in a tree is ignored.
    if (widget && widget->getParent() == this) {
        removeChild(widget, true);
    }
}

void CTouchGroup::removeAllWidgets()
{
    // getWidgets returns a separate list, so removing children does not disturb this loop.
    for (CWidget* widget : getWidgets()) {
        removeWidget(widget);
    }
}

std::vector<CWidget*> CTouchGroup::getWidgets() const
{
    std::vector<CWidget*> widgets;
    for (CNode* child : m_Children) {
        if (CWidget* widget = dynamic_cast<CWidget*>(child)) {
            widgets.push_back(widget);
        }
    }
    return widgets;
}

CWidget* CTouchGroup::getWidgetByName(const std::string& name) const
{
    for (CNode* child : m_Children) {
        if (const CWidget* widget = dynamic_cast<const CWidget*>(child)) {
            if (CWidget* found = widget->findWidget(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

CWidget* CTouchGroup::getWidgetByTag(int tag) const
{
    for (CNode* child : m_Children) {
        if (const CWidget* widget = dynamic_cast<const CWidget*>(child)) {
            if (CWidget* found = widget->findWidgetByTag(tag)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Top first: the children drawn after the widget (z >= 0, later ones on
// top), the widget itself, then the children drawn before it.
CWidget* CTouchGroup::findTopmost(const CWidget* widget, const CPoint& worldPoint)
{
    // An invisible widget hides its whole subtree from touches, whereas a visible one that does
    // not accept the point still has its children searched.
    if (!widget->isVisible()) {
        return nullptr;
    }
    const std::vector<CNode*>& children = widget->getChildren();
    size_t i = children.size();
    // Relies on the children being sorted by z order. With z values -1, 0 and 2 this loop tries 2,
    // then 0, and leaves i at 1, so that the loop after the widget's own test tries only -1.
    while (i > 0 && children[i - 1]->getLocalZOrder() >= 0) {
        --i;
        if (const CWidget* child = dynamic_cast<const CWidget*>(children[i])) {
            if (CWidget* found = findTopmost(child, worldPoint)) {
                return found;
            }
        }
    }
    if (widget->isTouchAcceptable(worldPoint)) {
        return const_cast<CWidget*>(widget);
    }
    while (i > 0) {
        --i;
        if (const CWidget* child = dynamic_cast<const CWidget*>(children[i])) {
            if (CWidget* found = findTopmost(child, worldPoint)) {
                return found;
            }
        }
    }
    return nullptr;
}

CWidget* CTouchGroup::findTouchTarget(const CPoint& worldPoint) const
{
    for (size_t i = m_Children.size(); i > 0; --i) {
        if (const CWidget* widget = dynamic_cast<const CWidget*>(m_Children[i - 1])) {
            if (CWidget* found = findTopmost(widget, worldPoint)) {
                return found;
            }
        }
    }
    return nullptr;
}

CUIScrollView* CTouchGroup::findScrollingAncestor(const CWidget* widget)
{
    // Starts at the parent and passes over views that cannot scroll or are disabled, so an outer
    // view can still take the drag when an inner one has nothing to scroll.
    for (CWidget* up = widget->getWidgetParent(); up; up = up->getWidgetParent()) {
        CUIScrollView* view = dynamic_cast<CUIScrollView*>(up);
        if (view && view->canScroll() && view->isTouchEnabled() && view->isEnabled()) {
            return view;
        }
    }
    return nullptr;
}

void CTouchGroup::setTouchEnabled(bool enabled)
{
    if (!enabled && m_TouchedWidget) {
        // The local reference keeps the widget alive through the callback once the member is
        // emptied.
        CRefHolder<CWidget> widget = m_TouchedWidget;
        m_TouchedWidget = CRefHolder<CWidget>();
        widget->onPressCancelled();
    }
    CLayer::setTouchEnabled(enabled);
}

bool CTouchGroup::onTouchBegan(CTouch* touch)
{
    if (!touch || !isTouchAvailable()) {
        return false;
    }
    const CPoint location = touch->getLocation();
    CWidget* widget = findTouchTarget(location);
    if (!widget) {
        return false;
    }
    CRefHolder<CTouchGroup> keep(this);
    // Stored before the press is reported, so a listener that disables touches during onPressBegan
    // cancels this very press.
    m_TouchedWidget = CRefHolder<CWidget>(widget);
    widget->onPressBegan(location);
    return true;
}

void CTouchGroup::onTouchMoved(CTouch* touch)
{
    if (!touch || !m_TouchedWidget) {
        return;
    }
    CRefHolder<CTouchGroup> keep(this);
    CRefHolder<CWidget> widget = m_TouchedWidget;
    // A widget that has left the running scene is forgotten without a callback, and the rest of
    // the touch does nothing.
    if (!widget->isRunning()) {
        m_TouchedWidget = CRefHolder<CWidget>();
        return;
    }
    const CPoint location = touch->getLocation();
    // A drag on a widget inside a scroll view moves the view instead, once
    // the finger has gone far enough.
    if (!dynamic_cast<CUIScrollView*>(widget.get())) {
        if (CUIScrollView* view = findScrollingAncestor(widget.get())) {
            const CPoint start = touch->getStartLocation();
            const float dx = location.x - start.x;
            const float dy = location.y - start.y;
            // The distance is measured from where the touch began, not from the last move, so slow
            // drags add up; 6 across and 8 down count as 10.
            if (std::sqrt(dx * dx + dy * dy) >= CUIScrollView::kDragThreshold) {
                CRefHolder<CUIScrollView> keepView(view);
                // The view becomes the touched widget before the old one hears of the cancel. If
                // that callback disables touches or takes the group off the scene, m_TouchedWidget
                // no longer holds the view, and the check below then keeps the drag from starting.
                m_TouchedWidget = CRefHolder<CWidget>(view);
                widget->onPressCancelled();
                if (m_TouchedWidget.get() == view && view->isRunning()) {
                    view->takeOverDrag(start, location);
                }
                // Later moves find the view itself as the touched widget, skip the takeover test
                // and reach its onPressMoved.
                return;
            }
        }
    }
    widget->onPressMoved(location);
}

void CTouchGroup::onTouchEnded(CTouch* touch)
{
    if (!touch || !m_TouchedWidget) {
        return;
    }
    CRefHolder<CTouchGroup> keep(this);
    // Forgotten before the listener runs: it may lock this group's touches.
    CRefHolder<CWidget> widget = m_TouchedWidget;
    m_TouchedWidget = CRefHolder<CWidget>();
    if (widget->isRunning()) {
        widget->onPressEnded(touch->getLocation());
    }
}

void CTouchGroup::onTouchCancelled(CTouch* /*touch*/)
{
    if (!m_TouchedWidget) {
        return;
    }
    CRefHolder<CTouchGroup> keep(this);
    CRefHolder<CWidget> widget = m_TouchedWidget;
    m_TouchedWidget = CRefHolder<CWidget>();
    if (widget->isRunning()) {
        widget->onPressCancelled();
    }
}

void CTouchGroup::onExit()
{
    // Drops the press without telling the widget, so events still arriving for this touch find
    // nothing to act on.
    m_TouchedWidget = CRefHolder<CWidget>();
    CLayer::onExit();
}
