/*
 * Builds the scrolling menus and decides which touches reach the base menu. The factories all end
 * in createWithArray; the item and list forms then open the touch area to the whole window. A
 * press is filtered twice: its start point is stored and checked against the area, and at the lift
 * the distance from that point chooses between the base menu's end and cancel handling.
 */
#include "kit/CScrollMenu.h"

#include "platform/scene/CDirector.h"
#include "platform/scene/CTouch.h"
#include "platform/scene/CTouchDispatcher.h"

CScrollMenu* CScrollMenu::createWithItem(CMenuItem* item)
{
    return createWithItems(item, {});
}

CScrollMenu* CScrollMenu::createWithItems(CMenuItem* first, const std::vector<CMenuItem*>& rest)
{
    std::vector<CMenuItem*> items;
    // A null first item gives an empty list, whatever follows it.
    if (first) {
        items.push_back(first);
        for (CMenuItem* item : rest) {
            if (!item) {
                break;
            }
            items.push_back(item);
        }
    }
    CScrollMenu* menu = createWithArray(items);
    if (menu) {
        menu->setTouchArea(CPoint(0, 0), CDirector::getInstance()->getWinSize());
    }
    return menu;
}

CScrollMenu* CScrollMenu::createWithArray(const std::vector<CMenuItem*>& items)
{
    CScrollMenu* menu = new CScrollMenu();
    if (!menu->initWithArray(items)) {
        // Deleted directly because it has not been handed to the autorelease pool yet.
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

CScrollMenu::CScrollMenu()
{
    m_TouchPriority = kTouchPriority;
    m_isSwallowsTouches = false;
}

void CScrollMenu::setTouchArea(const CPoint& origin, const CSize& size)
{
    m_TouchAreaOrigin = origin;
    m_TouchAreaSize = size;
}

void CScrollMenu::registerWithTouchDispatcher()
{
    // Never swallowing: the scroll view and the other handlers under the
    // menu see the same touch.
    CTouchDispatcher::getInstance()->addTargetedDelegate(this, m_TouchPriority, false);
}

bool CScrollMenu::onTouchBegan(CTouch* touch)
{
    if (!touch) {
        return false;
    }
    // Stored before the area check, since onTouchEnded measures from it.
    m_StartPoint = touch->getLocation();
    if (m_StartPoint.x < m_TouchAreaOrigin.x || m_StartPoint.y < m_TouchAreaOrigin.y ||
        m_StartPoint.x > m_TouchAreaOrigin.x + m_TouchAreaSize.width ||
        m_StartPoint.y > m_TouchAreaOrigin.y + m_TouchAreaSize.height) {
        return false;
    }
    return CMenu::onTouchBegan(touch);
}

void CScrollMenu::onTouchMoved(CTouch* touch)
{
    CMenu::onTouchMoved(touch);
}

void CScrollMenu::onTouchEnded(CTouch* touch)
{
    if (!touch) {
        CMenu::onTouchCancelled(touch);
        return;
    }
    m_EndPoint = touch->getLocation();
    const CPoint d = m_EndPoint - m_StartPoint;
    // Only the lift point counts, not the path. From (100, 100), a lift at (120, 120) still
    // activates, while (121, 100) gives d.x = 21 and cancels.
    if (d.x > kCancelDistance || d.y > kCancelDistance || d.x < -kCancelDistance || d.y < -kCancelDistance) {
        CMenu::onTouchCancelled(touch);
    } else {
        CMenu::onTouchEnded(touch);
    }
}
