/*
 * Feeds the touches of a screen's row buttons to a draggable list and decides which of them count
 * as presses. `addList` creates the list and its container together, and the two height setters
 * then size both and place the view. They must follow `addList`, because without a list and
 * container they change nothing.
 */
#include "main/CGameListScreen.h"

#include "main/CGameMain.h"
#include "platform/scene/CLayer.h"

#include <algorithm>

CGameListScreen::CGameListScreen(int runPosition, float band) : CGameScreen(runPosition), m_Band(band) {}

void CGameListScreen::onExit()
{
    // The screen can leave in the middle of a touch whose end may never reach it. Clearing both
    // flags keeps the list from coming back blocked or still dragging.
    if (m_ListView) {
        m_ListView->setTouchCanceled(false);
        m_ListView->m_isDragging = false;
    }
    CGameScreen::onExit();
}

CDragList* CGameListScreen::addList(const CSize& viewSize, const CPoint& position, int z)
{
    // A second call replaces the first list. Both pointers are cleared before the creation below,
    // so a failure there leaves null and not a stale pointer.
    if (m_ListView) {
        m_ListView->removeFromParent();
        m_ListView = nullptr;
        m_ListContainer = nullptr;
    }
    CLayer* container = CLayer::create();
    CDragList* list = container ? CDragList::create(viewSize, container, m_Band) : nullptr;
    if (!list) {
        return nullptr;
    }
    list->setAnchorPoint(CPoint(0, 0));
    list->setPosition(position);
    list->setDirection(CScrollViewDirection::VERTICAL);
    list->setBounceable(true);
    addChild(list, z);
    m_ListView = list;
    m_ListContainer = container;
    return list;
}

bool CGameListScreen::isPress(CRef* sender, CTouchEventType type)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return false;
    }
    if (!m_ListView) {
        return type == CTouchEventType::ENDED;
    }
    switch (type) {
    case CTouchEventType::BEGAN:
        m_ListView->beginTouch(widget->getTouchStartPos());
        return false;
    case CTouchEventType::MOVED:
        m_ListView->moveTouch(widget->getTouchMovePos());
        return false;
    case CTouchEventType::ENDED:
        return m_ListView->endTouch();
    case CTouchEventType::CANCELED:
        // The list still has to finish its touch, but its answer is dropped because a cancelled
        // touch is not a press.
        m_ListView->endTouch();
        return false;
    }
    return false;
}

void CGameListScreen::setTouchCanceled(bool canceled)
{
    if (m_ListView) {
        m_ListView->setTouchCanceled(canceled);
    }
}

CNode* CGameListScreen::getListContainer() const
{
    return m_ListContainer;
}

void CGameListScreen::setListHeightBelowBar(float listHeight, bool keepOffset, float offset)
{
    CGameMain* main = CGameMain::getInstance();
    const CSize container(640, listHeight + 46);
    if (m_ListContainer) {
        m_ListContainer->setContentSize(container);
    }
    if (m_ListView && main) {
        m_ListView->setContentSize(container);
        // With a list 1000 high and a host 700 high this is -(1000 - 700 + 103) = -403.
        const float top = -(listHeight - main->getContentHostHeight() + 103);
        m_ListView->setContentOffset(CPoint(0, keepOffset ? offset : top), false);
    }
}

void CGameListScreen::setListHeightInView(float listHeight, bool keepOffset, float offset)
{
    const CSize container(640, listHeight + 46);
    if (m_ListContainer) {
        m_ListContainer->setContentSize(container);
    }
    if (m_ListView) {
        m_ListView->setContentSize(container);
        // A view 700 high with a list of 1000 gives 700 - 1046 = -346. A kept offset of -500 then
        // becomes -346, while -100 stays.
        const float top = m_ListView->getViewSize().height - container.height;
        // A kept offset past the new top (the list shrank) stops at the top.
        m_ListView->setContentOffset(CPoint(0, keepOffset ? std::max(offset, top) : top), false);
    }
}
