/*
 * Fills the account panel with its texts and the support address, hides three of its widgets, and
 * passes touches on to the shared tab handling.
 */
#include "settings/CGameSettingUserInfo.h"

#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "platform/ui/CTouchGroup.h"

namespace {

using W = CWidgetSetter;

} // namespace

void CGameSettingUserInfo::setOption(float y)
{
    CTouchGroup* panel = addPanel(kPanelLayout, y, kPanelHeight);
    if (!panel) {
        return;
    }
    W::setText(panel, "kaid_txt", getUiText(53));
    const char* desk = CUtility::formatServerText(getUiText(35), kSupportAddress);
    W::setText(panel, "desk_txt_0", desk);
    W::setText(panel, "desk_txt_0_0", desk);
    for (const char* name : {"allim", "button_logout", "button_gameout"}) {
        W::setVisible(panel, name, false);
    }
}

void CGameSettingUserInfo::touchEvent(CRef* sender, CTouchEventType type)
{
    std::string name;
    // With false, isAction accepts any touch end; touchTab then ignores names that are not tabs.
    if (isAction(sender, type, false, &name)) {
        touchTab(name);
    }
}
