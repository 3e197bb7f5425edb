/*
 * Scrolls a list vertically from touches its owner forwards in the order beginTouch, moveTouch,
 * endTouch. m_isDragging means the touch no longer counts as a press, and m_isDragBlocked that it
 * must not move the content either. m_DragPoint holds the last point followed, so each move adds
 * only the difference.
 */
#include "kit/CDragList.h"

#include "platform/base/CRef.h"
#include "platform/scene/CDirector.h"

#include <cmath>

CDragList* CDragList::create(const CSize& viewSize, CNode* container, float band)
{
    CDragList* list = new CDragList();
    list->m_Band = band;
    if (!list->init(viewSize, container)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool CDragList::onTouchBegan(CTouch* /*touch*/)
{
    return false;
}

void CDragList::beginTouch(const CPoint& point)
{
    const float height = CDirector::getInstance()->getWinSize().height;
    m_DragStart = point;
    m_isDragging = false;
    m_isDragBlocked = false;
    if (point.y < kBlockedBelow || point.y > height - m_Band) {
        // Marking a blocked touch as a drag makes endTouch return false, so the row under it is
        // not pressed.
        m_isDragging = true;
        m_isDragBlocked = true;
        m_DragPoint = point;
    }
}

void CDragList::moveTouch(const CPoint& point)
{
    if (!m_isDragging) {
        if (std::fabs(point.y - m_DragStart.y) > kDragThreshold) {
            m_isDragging = true;
            // Following from the start point loses no distance: a touch from y 300 to 325 moves
            // the list by the full 25.
            m_DragPoint = m_DragStart;
        } else {
            return;
        }
    }
    if (m_isDragBlocked) {
        return;
    }
    CPoint offset = getContentOffset();
    offset.y += point.y - m_DragPoint.y;
    setContentOffset(offset, false);
    m_DragPoint = point;
}

bool CDragList::endTouch()
{
    if (!m_isDragging) {
        return true;
    }
    m_isDragging = false;
    const CPoint snapped = getSnappedOffset();
    if (snapped.y != getContentOffset().y) {
        setContentOffset(snapped, true);
    }
    return false;
}

void CDragList::setTouchCanceled(bool canceled)
{
    m_isDragging = canceled;
    if (!canceled) {
        m_isDragBlocked = false;
    }
}

CPoint CDragList::getSnappedOffset() const
{
    CPoint offset = getContentOffset();
    // Valid offsets run from -range to 0. Content 1000 high in a view of 600 has range 400, so 30
    // becomes 0 and -450 becomes -400.
    const float range = getContentSize().height - getViewSize().height;
    if (offset.y > 0) {
        offset.y = 0;
    } else if (offset.y < -range) {
        offset.y = -range;
    }
    return offset;
}
