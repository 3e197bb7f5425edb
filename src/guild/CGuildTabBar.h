#pragma once

// The tab bar that heads every clan screen: chat (or the join list), my clan
// (or creation), ranking and search. Each screen marks its own tab; the
// other three are live with the screen's handler, which hands their presses
// to `press`.

#include "kit/CWidgetSetter.h"
#include "platform/ui/CTouchGroup.h"

#include <functional>
#include <string>

class CGameListScreen;
class CGameScreen;

class CGuildTabBar {
public:
    CGuildTabBar() = delete;

    static constexpr const char* kLayout = "uieditor/clanUi_titlemenu.json";
    static constexpr int kTag = 10000;
    static constexpr int kZ = 10;
    static constexpr float kHeight = 103;
    static constexpr int kTabCount = 4;

    // The bar on `screen` at (0, screen height - 103) with `ownTab` (1..4)
    // marked; the other tabs' "off" buttons call `handler`. Null when the
    // layout cannot be read.
    template <typename T>
    static CTouchGroup* add(T* screen, int ownTab, void (T::*handler)(CRef*, CTouchEventType))
    {
        CTouchGroup* bar = build(screen, ownTab);
        for (int tab = 1; bar && tab <= kTabCount; ++tab) {
            if (tab != ownTab) {
                CWidgetSetter::setLive(bar, offName(tab).c_str(), screen, handler);
            }
        }
        return bar;
    }

    // "button_%d_off" of tab `tab`.
    static std::string offName(int tab);
    // Whether `name` is a tab's "off" button.
    static bool isTab(const std::string& name);
    // A tab pressed: the button sound and its request. False (nothing done)
    // when `name` is no tab.
    static bool press(const std::string& name);
    // A clan screen's touch up to its own buttons: the player's activity,
    // the drag rule (CGameListScreen::isPress) for the widgets `isRowButton`
    // names and a plain touch end for the others, then the tabs. True, with
    // the widget's name in `name`, when the screen's own buttons act.
    static bool takeTouch(CGameListScreen* screen, CRef* sender, CTouchEventType type,
                          const std::function<bool(const std::string&)>& isRowButton, std::string* name);

  private:
    static CTouchGroup* build(CGameScreen* screen, int ownTab);
};
