#pragma once

// Run positions and the device back key.
//
// A run position is the number (1 to 115) of the frontmost screen or popup.
// CGameMain keeps the current one and a stack of ten parents; the rules of
// that stack are here, on CGameMain's two fields. The back key acts on the
// current position through one table: each screen and popup registers the
// row of its own positions (usually from its own source, with a file-scope
// `static const bool` initialised by a register call), and a position with no
// row presses the bottom bar's home button.
//
//   - a popup row presses one widget of the popup's window (a child of
//     CGameMain with the window tag) while that window accepts touches: the
//     row's handler is called with the widget and the touch-ended event, as a
//     finger lifting from the button would; without a handler the widget's own
//     listener (the handler the popup wired to it) is told;
//   - a rule row runs its own action (home, the error box, the screens with a
//     rule of their own).
//
// Codes below 5 belong to the title and loading scenes' own counters; the
// back key does nothing on them, nor above 115.

#include "platform/ui/CWidget.h"

#include <functional>
#include <string>

class CGameMain;
class CTouchGroup;

class CRunPosition {
public:
    CRunPosition() = delete;

    static constexpr int kParentCount = 10;
    static constexpr int kFirst = 5;
    static constexpr int kLast = 115;

    // The positions of the main scene itself: home, the attendance window,
    // the error box.
    static constexpr int kHome = 5;
    static constexpr int kAttendance = 6;
    static constexpr int kErrorBox = 14;

    // The bottom bar's layout (child tag of the bar) and its home button.
    static constexpr int kNavigatorLayoutTag = 1;
    static constexpr const char* kHomeButtonName = "home_button";

    // --- the stack (on CGameMain's m_RunPosition and m_RunPositionParent) ---

    // `position` becomes current. A parent other than 0 is pushed (the oldest
    // of ten is lost); parent 0 with position 5 (home) empties the stack; any
    // other parent-0 call leaves it as it is.
    static void set(int& current, int (&parents)[kParentCount], int position, int parent);
    // Pops the newest parent (0 when the stack is empty).
    static int pop(int (&parents)[kParentCount]);

    // --- the back-key table ---

    // Called with the widget to press; it calls the popup's touch handler with
    // the widget and CTouchEventType::ENDED.
    using CPressHandler = std::function<void(CGameMain* main, CWidget* widget)>;
    // Chooses the widget to press from the window's state; null presses nothing.
    using CWidgetChooser = std::function<CWidget*(CGameMain* main, CTouchGroup* window)>;
    // A row with a rule of its own.
    using CRule = std::function<void(CGameMain* main)>;

    // Each call replaces the row the position had. Return true, so that a
    // source can register at load time:
    //   static const bool s_BackKey = CRunPosition::registerPopup(37, 513, "close_button", ...);
    static bool registerPopup(int position, int windowTag, const std::string& widgetName,
                              CPressHandler handler = nullptr);
    static bool registerPopup(int position, int windowTag, CWidgetChooser chooser, CPressHandler handler = nullptr);
    // A popup of CGameMain itself: its handler is a member of CGameMain.
    static bool registerPopup(int position, int windowTag, const std::string& widgetName,
                              void (CGameMain::*handler)(CRef* sender, CTouchEventType type));
    static bool registerRule(int position, CRule rule);
    // Whether the position has a row of its own (else the home press).
    static bool hasRow(int position);
    // Drops a row (a test that registered one of its own puts things back).
    static void removeRow(int position);

    // The device back key on `main`'s current position.
    static void dispatchBackKey(CGameMain* main);

    // The press of a position without a row: the bottom bar's home button,
    // while the bar's layout accepts touches.
    static void pressHomeButton(CGameMain* main);
    // Tells a widget's own listener that a finger lifted from it.
    static void pressWidget(CWidget* widget);
};
