/*
 * Builds the three-tab bar of a battle screen: loads the layout, places it on the screen, swaps in
 * the Portuguese title and fills the captions. The lit button of the current tab is shown and
 * enabled, and its unlit one is made inert.
 */
#include "battle/CBattleTabBar.h"

#include "kit/CUtility.h"

#include <cstdio>

namespace {

const int kPortuguese = 10;

} // namespace

const char* CBattleTabBar::getOffName(int tab)
{
    static const char* const names[3] = {"button_1_off", "button_2_off", "button_3_off"};
    // Tab 1 reads names[0]; a tab outside 1 to 3 gives an empty string, not null.
    return tab >= 1 && tab <= 3 ? names[tab - 1] : "";
}

CTouchGroup* CBattleTabBar::load(CGameScreen* screen, int tab, float y)
{
    CTouchGroup* tabs = screen ? CWidgetSetter::loadGroup(kLayout) : nullptr;
    if (!tabs) {
        return nullptr;
    }
    tabs->setPosition(0, y);
    screen->addChild(tabs, 10, kTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        CWidgetSetter::setImage(tabs, "title_img", "localization/portuguese/t_battle.png");
    }
    for (int other = 1; other <= 3; ++other) {
        char on[16];
        // The longest result, "button_3_on", takes 12 of the 16 bytes.
        std::snprintf(on, sizeof(on), "button_%d_on", other);
        if (CWidget* widget = tabs->getWidgetByName(on)) {
            widget->setVisible(other == tab);
            widget->setEnabled(other == tab);
        }
        if (other == tab) {
            CWidgetSetter::setLive(tabs, getOffName(other), false);
        }
    }
    for (int caption = 0; caption < 3; ++caption) {
        CWidgetSetter::setTabCaption(tabs, caption + 1, screen->getUiText(caption));
    }
    return tabs;
}
