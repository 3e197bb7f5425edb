#pragma once

// The main scene's bottom bar: five buttons (hunting, battles, home, monsters,
// shop). A press asks the server for that area's first screen, or goes home
// to the town; every screen-opening reply then tells the bar which tab to
// highlight (`setMenuAnimation`), which plays that tab's named animation of
// the bar's layout. Blinking warning marks show on the battle, monster and
// shop buttons while a tutorial track waits for the player there.

#include "platform/scene/CLayer.h"
#include "platform/ui/CWidget.h"

class CTouchGroup;
class CUserInfo;

class CFrameNavigator : public CLayer {
public:
    // The layout and its touch group (child tag 1, z 0).
    static constexpr const char* kLayoutFile = "uieditor/MainUi_bottom.json";
    static constexpr const char* kLayoutKey = "MainUi_bottom.json";
    static constexpr int kTouchGroupTag = 1;
    // Tabs: 0 home and every screen of no other tab, 1 hunting, 2 battles,
    // 3 monsters and auction, 4 shops; -1 before the first highlight.
    static constexpr int kTabNone = -1;
    static constexpr int kTabHome = 0;
    static constexpr int kTabHunting = 1;
    static constexpr int kTabBattle = 2;
    static constexpr int kTabMonster = 3;
    static constexpr int kTabShop = 4;
    static constexpr int kTabCount = 5;
    // The main scene's tutorial ring, which the press it points to removes.
    static constexpr int kTutorialRingTag = 0x10000f00;

    static CFrameNavigator* create();
    bool init() override;
    // Stops every timer of the bar, then leaves as a layer does.
    void onExit() override;

    // Highlights a tab: its animation plays (looped for 1 to 4, once for 0);
    // the same tab again does nothing, any other value stops every
    // highlight and plays none.
    void setMenuAnimation(int tab);
    int getMenuTab() const { return m_MenuTab; }
    // The three warning marks from the tutorial tracks (only while the main
    // track is done).
    void setTutorialWarningEnable();

    // The listener of the five buttons; the back key presses "home_button"
    // through it as well.
    void touchEventMenu(CRef* sender, CTouchEventType type);

    // Nothing schedules these two: each would go home and ask for the
    // tutorial speech of the bank (main track) or the clan track.
    void cbSetBankTutorial(float dt);
    void cbSetClanTutorial(float dt);

    CTouchGroup* getTouchGroup() const;
    // The layout's root widget (null when the layout did not load).
    CWidget* getLayout() const { return m_Layout; }

    // The tutorial's gate for a press on a button of the two bars, before
    // any other effect of the press: the server text item that refuses it,
    // or -1 to let it through (what an accepted press moves is moved).
    static int passTutorialGate(const char* buttonName);
    // A refused press: the error sound and the text item as a one-time
    // message.
    static void refuseByTutorial(int textItem);
    // What the buttons of both bars do to the rest of the main scene: the
    // town's animation on or off, and the tutorial ring taken away.
    static void setTownAnimation(bool on);
    static void removeTutorialRing();

    // The animation name of each tab, "normal" for tab 0.
    static const char* getTabAnimationName(int tab);

private:
    // The town on again and an empty layer as the content host's content.
    void goHome();

    int m_MenuTab = kTabNone;
    CWidget* m_Layout = nullptr;
};
