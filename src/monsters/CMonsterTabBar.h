#pragma once

// The tab bar of the monster screens ("uieditor/mon_titlemenu.json"):
// normal (1), unique (2), combination (3), reinforcement (4); the clan pool
// shows it with tab 1. The current tab's "_on" button stands lit; the other
// tabs' "_off" buttons go to the screen's touch handler, which hands their
// presses to `press`.

#include "platform/ui/CWidget.h"

class CGameScreen;
class CNode;
class CTouchGroup;
class CUserInfo;

class CMonsterTabBar {
public:
    CMonsterTabBar() = delete;

    static constexpr int kTag = 10000;
    static constexpr const char* kLayout = "uieditor/mon_titlemenu.json";
    static constexpr float kHeight = 103;
    static constexpr int kTabs = 4;
    static constexpr int kPortuguese = 10;

    // Adds the bar to `screen` at (0, screen height - 103) with tag 10000
    // and z order `z`, tab `current` lit, captions from the screen's texts
    // 0..3. Null when the layout cannot be read.
    template <typename T>
    static CTouchGroup* add(T* screen, int current, int z, void (T::*handler)(CRef*, CTouchEventType))
    {
        CTouchGroup* bar = addLayout(screen, screen, z);
        wireTabs(bar, current, [screen, handler](CRef* sender, CTouchEventType type) {
            (screen->*handler)(sender, type);
        });
        return bar;
    }

    // The tab a widget is the "_off" button of (1..4), or 0.
    static int getTab(CRef* sender);
    // A tab's press (touch ended): the button sound and the tab's list
    // request.
    static void press(int tab);

    // The combination tutorial stands at its start: the main track done
    // (0, or 19 at step 0), the combination track at 1 with step 0 and the
    // clan track done or waiting (0, or 1 at step 0). The bar's two marks
    // blink then.
    static bool isCombinationStart(const CUserInfo* info);
    // The same with the combination track anywhere in 1..3.
    static bool isCombinationUnderWay(const CUserInfo* info);

private:
    static CTouchGroup* addLayout(CNode* screen, const CGameScreen* texts, int z);
    static void wireTabs(CTouchGroup* bar, int current, const CTouchEventListener& listener);
};
