#pragma once

// The battle section's tab bar ("uieditor/battle_titlemenu.json") that the
// battle list, the clan revenge list and the boss raid list show at their
// top: the current tab lit and untouchable, the two others live with the
// screen's handler, the captions texts 0 to 2 of the screen.

#include "kit/CWidgetSetter.h"
#include "main/CGameScreen.h"
#include "platform/ui/CTouchGroup.h"

class CBattleTabBar {
public:
    CBattleTabBar() = delete;

    static constexpr int kTag = 10000;
    static constexpr const char* kLayout = "uieditor/battle_titlemenu.json";

    // Adds the bar to `screen` at (0, y), z 10, tag kTag, with tab `tab`
    // (1 to 3) current; null when the layout cannot be read.
    template <typename T>
    static CTouchGroup* add(T* screen, int tab, float y, void (T::*handler)(CRef*, CTouchEventType))
    {
        CTouchGroup* tabs = load(screen, tab, y);
        for (int other = 1; other <= 3; ++other) {
            if (other != tab) {
                CWidgetSetter::setLive(tabs, getOffName(other), screen, handler);
            }
        }
        return tabs;
    }

    // "button_%d_off" of `tab` (1 to 3).
    static const char* getOffName(int tab);

private:
    static CTouchGroup* load(CGameScreen* screen, int tab, float y);
};
