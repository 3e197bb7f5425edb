/*
 * Lays out two grids of auction entries, one under the other, in a single scrolling list, each
 * with a title or an empty text. The frame must be set up first, because the grids go into the
 * list it creates; the list height is then set before anything is placed, since positions count
 * down from the container's top. Each cell carries its entry's id in its tag. A touch turns that
 * tag back into a grid and an id, stores the id as the selected row and opens the window of that
 * grid.
 */
#include "auction/CAuctionGridScreen.h"

#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <string>

float CAuctionGridScreen::getGridsHeight(int64_t first, int64_t second, float firstTop)
{
    const float grid = CAuctionFrame::kGridLine;
    // An empty grid takes 80 for its text. With 7 and 0 entries and a firstTop of 73 this gives 73
    // + 2 * 230 = 533, then 613 with the second grid and 715 with the final 102, before the view's
    // minimum is applied.
    float height =
        first < 1 ? firstTop + 80 : firstTop + grid * static_cast<float>(CAuctionFrame::getGridLines(first));
    height += second < 1 ? 80 : grid * static_cast<float>(CAuctionFrame::getGridLines(second));
    return CAuctionFrame::atLeastView(height + 102);
}

bool CAuctionGridScreen::isHoldingFull() const
{
    // Reaching the limit already counts as full: with three buildings, 60 monsters leave no room.
    return m_UniqueCount >= CAuctionFrame::getHoldingLimit(m_BuildingCount);
}

void CAuctionGridScreen::setDisplayFrame()
{
    CAuctionFrame::add(this, m_Grids.m_Tab, &CAuctionGridScreen::touchEvent);
    CAuctionFrame::addList(this);
}

void CAuctionGridScreen::setGrids(const std::vector<CAuctionEntry>& first,
                                  const std::vector<CAuctionEntry>& second)
{
    const int64_t firstCount = static_cast<int64_t>(first.size());
    const int64_t secondCount = static_cast<int64_t>(second.size());
    // This has to come before the layout, because y below is taken from the container's height.
    CAuctionFrame::setListHeight(this, getGridsHeight(firstCount, secondCount, 73 + m_Grids.m_HeaderGap));
    setGameContents();
    if (!m_ListContainer) {
        return;
    }
    // getGridLines counts five cells to a line, so kColumns must agree with it or the second title
    // would not meet the end of the first grid.
    const int columns = CUniqueMonsterEntry::kColumns;
    const float grid = CAuctionFrame::kGridLine;
    float y = m_ListContainer->getContentSize().height - m_Grids.m_HeaderGap - 46;
    setTitleBar(y, 0);
    // Each title takes 51 and a gap of 6 before its cells begin; y3 below allows for the same 57.
    y -= 51 + 6;
    int n = 0;
    for (const CAuctionEntry& entry : first) {
        setFirstEntry(n % columns, y - static_cast<float>(n / columns) * grid, entry);
        ++n;
    }
    // With 7 entries the first grid has two lines and the second title stands 460 lower. An empty
    // grid has no lines, so the case below moves down by the text's 80, the same 80 that
    // getGridsHeight counts.
    float y2 = y - grid * static_cast<float>(CAuctionFrame::getGridLines(firstCount));
    if (firstCount < 1) {
        setEmptyText(y, m_Grids.m_EmptyTexts[0]);
        y2 = y - 80;
    }
    setTitleBar(y2, 1);
    const float y3 = y2 - 51 - 6;
    int k = 0;
    for (const CAuctionEntry& entry : second) {
        setSecondEntry(k % columns, y3 - static_cast<float>(k / columns) * grid, entry);
        ++k;
    }
    if (secondCount < 1) {
        setEmptyText(y3, m_Grids.m_EmptyTexts[1]);
    }
}

void CAuctionGridScreen::setGameContents()
{
    CTouchGroup* header = m_ListContainer ? CWidgetSetter::loadGroup(m_Grids.m_HeaderLayout) : nullptr;
    if (!header) {
        return;
    }
    const float gap = m_Grids.m_HeaderGap;
    const float container = m_ListContainer->getContentSize().height;
    const float window = CDirector::getInstance()->getWinSize().height;
    header->setPosition(0, container - gap - 46);
    m_ListContainer->removeChildByTag(CAuctionFrame::kHeaderTag);
    m_ListContainer->addChild(header, 1, CAuctionFrame::kHeaderTag);
    CWidgetSetter::setText(header, "expl_txt", getUiText(m_Grids.m_HeaderText));
    // The backing's top edge meets the header's position, and its bottom lies below the container.
    // In a window 960 high it starts at -752, and the height adds those 752 back.
    CAuctionFrame::addBackground(m_ListContainer, -(window - 158 - 50),
                                 (container - gap - 46) + (window - 158 - 50));
}

void CAuctionGridScreen::setTitleBar(float y, int which)
{
    CAuctionFrame::addGridTitle(m_ListContainer, y, getUiText(m_Grids.m_Titles[which == 0 ? 0 : 1]));
}

void CAuctionGridScreen::setEmptyText(float y, int item)
{
    CAuctionFrame::addEmptyText(m_ListContainer, y, getUiText(item));
}

void CAuctionGridScreen::addFirstCell(int column, float y, const CAuctionEntry& entry)
{
    entry.m_Monster.addCell(m_ListContainer, column, y, CAuctionFrame::kCellOffset, this,
                            &CAuctionGridScreen::touchEvent);
}

void CAuctionGridScreen::addSecondCell(int column, float y, const CAuctionEntry& entry)
{
    if (CTouchGroup* cell = entry.m_Monster.addCell(m_ListContainer, column, y, CAuctionFrame::kCellOffset,
                                                    this, &CAuctionGridScreen::touchEvent)) {
        // Ids in both grids may start at 0, so the second grid's cells get their own tag range: id
        // 3 becomes 700003. The first grid's tags must stay below 700000 for touchEvent to tell
        // the two apart.
        cell->setTag(CAuctionFrame::kEndedCellTagBase + entry.id());
    }
}

void CAuctionGridScreen::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    // Tabs are handled before the cell checks and leave here in any case, so a tab touch never
    // reaches the grids. Only a release that did not drag the list switches the tab.
    if (const int tab = CAuctionFrame::getTab(sender)) {
        if (type == CTouchEventType::ENDED && !isDragging()) {
            CAuctionFrame::press(tab);
        }
        return;
    }
    if (!isPress(sender, type) || !CPopupWindow::isNamed(sender, "monster_kk")) {
        return;
    }
    const int tag = CAuctionFrame::getGroupTag(sender);
    const bool isFirst = tag < CAuctionFrame::kEndedCellTagBase;
    const int id = tag - (isFirst ? CUniqueMonsterEntry::kCellTagBase : CAuctionFrame::kEndedCellTagBase);
    // The id must still name an entry of its grid before it is stored, so the window opened below
    // can find the selected row.
    if (!CAuctionEntry::find(isFirst ? getFirst() : getSecond(), id)) {
        return;
    }
    m_SelectedRow = id;
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    if (isFirst) {
        setWindowFirst();
    } else {
        setWindowSecond();
    }
}

void CAuctionGridScreen::setHoldingFullMessage(const CPopupSpec& popup)
{
    if (CGameMain* main = CGameMain::getInstance()) {
        // The text receives the number held first and the limit second, the same two values that
        // isHoldingFull compares.
        const std::string text = CUtility::makeServerText(getUiText(86), static_cast<int64_t>(m_UniqueCount),
                                                          CAuctionFrame::getHoldingLimit(m_BuildingCount));
        main->setErrorMessage(text.c_str(), CAuctionFrame::kCloseCode, CPopupWindow::getWindow(popup));
    }
}
