/*
 * Turns one finger's touch into the selection and activation of a menu item. onTouchBegan starts
 * tracking on the item hit, onTouchMoved shifts the selection, and onTouchEnded or
 * onTouchCancelled finishes it. They share m_isTracking and m_SelectedItem; the latter may be null
 * during tracking, when the finger has slid off the items.
 */
#include "platform/scene/CMenu.h"

#include "platform/scene/CDirector.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CTouch.h"
#include "platform/scene/CTouchDispatcher.h"

CMenu* CMenu::create()
{
    return createWithArray({});
}

CMenu* CMenu::createWithItem(CMenuItem* item)
{
    return createWithArray({item});
}

CMenu* CMenu::createWithArray(const std::vector<CMenuItem*>& items)
{
    CMenu* menu = new CMenu();
    if (!menu->initWithArray(items)) {
        // The menu is not yet autoreleased here, so it can be deleted directly; after autorelease
        // a delete would leave the pool with a dead pointer.
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

CMenu::CMenu()
{
    m_isColorNode = true;
    m_isCascadeOpacityEnabled = true;
    m_isCascadeColorEnabled = true;
    // The flags are written directly because the menu is not on stage yet; CLayer::onEnter does
    // the registering.
    m_isTouchEnabled = true;
    m_isSwallowsTouches = true;
    m_TouchPriority = kMenuTouchPriority;
}

bool CMenu::init()
{
    return initWithArray({});
}

bool CMenu::initWithArray(const std::vector<CMenuItem*>& items)
{
    if (!CLayer::init()) {
        return false;
    }
    m_Position = CPoint(0, 0);
    int z = 0;
    for (CMenuItem* item : items) {
        // Null entries use up no z value: {a, null, b} puts a at 0 and b at 1, so later items lie
        // above earlier ones.
        if (item) {
            addChild(item, z);
            ++z;
        }
    }
    m_SelectedItem = nullptr;
    m_isTracking = false;
    return true;
}

void CMenu::setTouchPriority(int priority)
{
    CLayer::setTouchPriority(priority);
}

void CMenu::registerWithTouchDispatcher()
{
    CTouchDispatcher::getInstance()->addTargetedDelegate(this, m_TouchPriority, m_isSwallowsTouches);
}

CMenuItem* CMenu::itemForTouch(CTouch* touch) const
{
    if (!touch) {
        return nullptr;
    }
    const CPoint location = touch->getLocation();
    // The topmost item first (children are kept in drawing order).
    for (size_t i = m_Children.size(); i-- > 0;) {
        // Children that are not menu items give null here and are passed over.
        auto* item = dynamic_cast<CMenuItem*>(m_Children[i]);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(location)) {
            return item;
        }
    }
    return nullptr;
}

bool CMenu::onTouchBegan(CTouch* touch)
{
    // A second finger is refused during tracking, so the selection belongs to one touch.
    if (m_isTracking || !m_isEnabled || !isVisibleInHierarchy()) {
        return false;
    }
    CMenuItem* item = itemForTouch(touch);
    if (!item) {
        return false;
    }
    m_SelectedItem = item;
    m_isTracking = true;
    item->selected();
    return true;
}

void CMenu::onTouchMoved(CTouch* touch)
{
    if (!m_isTracking) {
        return;
    }
    CMenuItem* item = itemForTouch(touch);
    if (item == m_SelectedItem) {
        return;
    }
    if (m_SelectedItem) {
        m_SelectedItem->unselected();
    }
    m_SelectedItem = item;
    if (m_SelectedItem) {
        m_SelectedItem->selected();
    }
}

void CMenu::onTouchEnded(CTouch* /*touch*/)
{
    if (!m_isTracking) {
        return;
    }
    // The state is cleared before the call-back runs: if that takes the menu off stage, onExit
    // finds no tracking and does not unselect the item again.
    m_isTracking = false;
    CMenuItem* item = m_SelectedItem;
    m_SelectedItem = nullptr;
    if (item) {
        // m_SelectedItem is a plain pointer, so this reference keeps the item alive until activate
        // has returned, even if the call-back removes it.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
}

void CMenu::onTouchCancelled(CTouch* /*touch*/)
{
    if (!m_isTracking) {
        return;
    }
    m_isTracking = false;
    if (m_SelectedItem) {
        m_SelectedItem->unselected();
    }
    m_SelectedItem = nullptr;
}

void CMenu::removeChild(CNode* child, bool cleanup)
{
    // Forgets the item before it may be destroyed. Tracking goes on, so the finger can still
    // select another item.
    if (child && child == m_SelectedItem) {
        m_SelectedItem = nullptr;
    }
    CLayer::removeChild(child, cleanup);
}

void CMenu::onExit()
{
    // Without this reset m_isTracking would stay true and onTouchBegan would refuse every touch
    // once the menu is back on stage.
    if (m_isTracking) {
        if (m_SelectedItem) {
            m_SelectedItem->unselected();
        }
        m_SelectedItem = nullptr;
        m_isTracking = false;
    }
    CLayer::onExit();
}

void CMenu::alignItemsVertically(float padding)
{
    // Starts at minus one padding because n items have n - 1 gaps. Heights 40 and 20 with padding
    // 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5.
    float height = -padding;
    for (CNode* child : m_Children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (CNode* child : m_Children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(CPoint(0, y - h / 2));
        y -= h + padding;
    }
}

void CMenu::alignItemsHorizontally(float padding)
{
    // Same scheme from left to right: widths 30 and 50 with padding 10 give 90, x starts at -45,
    // and the centres land at -30 and 20.
    float width = -padding;
    for (CNode* child : m_Children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2;
    for (CNode* child : m_Children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(CPoint(x + w / 2, 0));
        x += w + padding;
    }
}
