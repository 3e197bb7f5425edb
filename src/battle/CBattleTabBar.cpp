#include "battle/CBattleTabBar.h"

#include "kit/CUtility.h"

#include <cstdio>

namespace {

const int kPortuguese = 10;

} // namespace

const char* CBattleTabBar::getOffName(int tab)
{
    static const char* const names[3] = {"button_1_off", "button_2_off", "button_3_off"};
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
        std::snprintf(on, sizeof(on), "button_%d_on", other);
        if (CWidget* widget = tabs->getWidgetByName(on)) {
            widget->setVisible(other == tab);
            widget->setEnabled(other == tab);
        }
        if (other == tab) {
            CWidgetSetter::setLive(tabs, getOffName(other), false);
        }
    }
    const char* const captions[3][3] = {{"button_1_txt", "button_1_txt_0", "button_1_off_txt"},
                                        {"button_2_txt", "button_2_txt_0", "button_2_off_txt"},
                                        {"button_3_txt", "button_3_txt_0", "button_3_off_txt"}};
    for (int caption = 0; caption < 3; ++caption) {
        for (const char* name : captions[caption]) {
            CWidgetSetter::setText(tabs, name, screen->getUiText(caption));
        }
    }
    return tabs;
}
