/*
 * Places the explanation panel and backdrop of the join list and works out the content height;
 * rows and touches come from the base list.
 */
#include "guild/CGameGuildJoin.h"

#include "kit/CWidgetSetter.h"
#include "platform/ui/CTouchGroup.h"

CGameGuildJoin* CGameGuildJoin::create()
{
    return vcCreate<CGameGuildJoin>();
}

float CGameGuildJoin::getContentHeight(int count)
{
    // Three rows give 3 * 63 + 170 = 359; an empty list gives 170 + 80 = 250.
    return kRowHeight * static_cast<float>(count) + 170 + (count < 1 ? 80 : 0);
}

void CGameGuildJoin::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    const float height = m_ListContainer->getContentSize().height;
    if (CTouchGroup* panel = CWidgetSetter::loadGroup(kPanelLayout)) {
        panel->setPosition(0, height - 118);
        m_ListContainer->addChild(panel, 1, kPanelTag);
        CWidgetSetter::setText(panel, "expl_txt", getUiText(18));
    }
    setBackdrop(height - 118);
}
