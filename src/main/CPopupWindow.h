#pragma once

// The one way every popup of the game is built, shown, answered and closed,
// whether it belongs to a screen or to CGameMain itself.
//
// A popup is a UI layout in a touch group (its window), added to CGameMain
// with z = tag = the window tag, over the dim "img/Common/dot_black_alpha.png"
// stretched over the whole window (z = tag = the dim tag). The layout's
// "Panel_20" holds everything visible and carries the animations: it opens
// from scale 0.5 and opacity 0 (fade-in 0.2 s with a scale to 1.1 in 0.1 s
// then to 1.0 in 0.1 s) and closes the other way (1.1, then 0.5, fading out)
// before its owner's end call-back removes it. The owner (the screen, or
// CGameMain) keeps the popup's context and names its four operations
// setWindowX (open), touchX (buttons), setCloseX (close) and cbCloseX (end).
//
//   void CGameBank::setWindowSave()
//   {
//       CTouchGroup* window = CPopupWindow::open(kSave);       // locked scene, run position
//       if (!window) return;
//       CPopupWindow::wireButton(window, "close_button", this, &CGameBank::touchSave);
//       ...labels...
//   }
//   void CGameBank::touchSave(CRef* sender, CTouchEventType type)
//   {
//       if (!CPopupWindow::isPressed(sender, type)) return;
//       if (CPopupWindow::isNamed(sender, "close_button")) { CPopupWindow::accept(); setCloseSave(); }
//   }
//   void CGameBank::setCloseSave() { CPopupWindow::close(kSave, this, &CGameBank::cbCloseSave); }
//   void CGameBank::cbCloseSave(CNode*, void*) { CPopupWindow::finish(kSave, confirmed, nullptr); ... }

#include "platform/ui/CWidget.h"

#include <string>

class CFiniteTimeAction;
class CNode;
class CTouchGroup;

// What a popup is: its layout, where it sits and which run position it takes.
struct CPopupSpec {
    // "uieditor/....json"
    const char* m_Layout = nullptr;
    // The layout's design height H: the window is placed at (0, (window
    // height - H) / 2) so that the layout is centred vertically.
    float m_Height = 0;
    int m_WindowTag = 0;
    int m_DimTag = 0;
    // The popup's run position, and how it comes back: a push popup passes
    // the current code as parent and its close pops it; a fixed one passes 0
    // and its close sets m_CloseTo.
    int m_RunPosition = 0;
    bool m_isPush = true;
    int m_CloseTo = 0;
};

class CPopupWindow {
public:
    CPopupWindow() = delete;

    static constexpr const char* kDimPicture = "img/Common/dot_black_alpha.png";
    static constexpr const char* kPanelName = "Panel_20";
    static constexpr const char* kButtonSound = "sounds/EFF/button.mp3";
    static constexpr const char* kErrorSound = "sounds/EFF/error.mp3";
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kScaleStepSeconds = 0.1f;
    static constexpr float kSmallScale = 0.5f;
    static constexpr float kOverScale = 1.1f;

    // --- opening ---

    // Locks the scene's touches, loads the layout into a new touch group on
    // CGameMain with the window tag, adds the dim, starts the panel's opening
    // and sets the run position. `opened` (may be null) runs after the
    // opening animation. Null, with nothing changed, when there is no main
    // scene or the layout cannot be read.
    static CTouchGroup* open(const CPopupSpec& popupSpec, CFiniteTimeAction* opened = nullptr);
    // The same with an end-of-opening call-back `(node, data)` of the owner,
    // whose data is the window.
    template <typename T>
    static CTouchGroup* open(const CPopupSpec& popupSpec, T* target, void (T::*opened)(CNode*, void*));

    // The open window of a popupSpec or a tag (a child of CGameMain), or null.
    static CTouchGroup* getWindow(int windowTag);
    static CTouchGroup* getWindow(const CPopupSpec& popupSpec) { return getWindow(popupSpec.m_WindowTag); }
    static CWidget* getPanel(CTouchGroup* window);

    // A button made live: touch enabled, pressed zoom on, `handler` as its
    // listener, visible and enabled. Returns the widget (null when absent).
    template <typename T>
    static CWidget* wireButton(CTouchGroup* window, const char* name, T* target,
                               void (T::*handler)(CRef*, CTouchEventType));
    // A label's text (nothing when the label is absent or not a label).
    static void setLabel(CTouchGroup* window, const char* name, const char* text);

    // --- answering (the touch handler) ---

    // The first steps of every popup's touch handler: a null sender does
    // nothing; any event counts as the player's activity; only touch ended
    // goes on (true).
    static bool isPressed(CRef* sender, CTouchEventType type);
    static bool isNamed(CRef* sender, const char* name);
    // A refused press: the error sound and a one-time message; the popup
    // stays open and nothing is locked.
    static void refuse(const char* message);
    // An accepted press, before the owner's setClose: touches locked and the
    // button sound.
    static void accept();

    // --- closing ---

    // The panel scales to 1.1 then to 0.5 while fading out, then `ended`
    // runs with the window as data; the dim fades out. Without the window
    // or its panel nothing runs.
    template <typename T>
    static void close(const CPopupSpec& popupSpec, T* target, void (T::*ended)(CNode*, void*));
    // The end: the window and the dim are removed; the run position comes
    // back (the parent popped, or the fixed code); unless `confirmed`, the
    // touches come back to `node` alone or, with null, to the whole scene.
    // A confirmed popup leaves the scene locked for the request its owner
    // sends next, whose reply unlocks it.
    static void finish(const CPopupSpec& popupSpec, bool confirmed, CNode* node);
    // finish's steps one by one, for owners that do more between them.
    static void remove(const CPopupSpec& popupSpec);
    static void restoreRunPosition(const CPopupSpec& popupSpec);

private:
    // Opening steps without the panel's animation: lock, window, dim, run
    // position.
    static CTouchGroup* build(const CPopupSpec& popupSpec);
    static void startOpening(CTouchGroup* window, const CPopupSpec& popupSpec, CFiniteTimeAction* opened);
    static void startClosing(const CPopupSpec& popupSpec, CFiniteTimeAction* ended);
};

// ---- template bodies ----

#include "platform/scene/CInstantActions.h"
#include "platform/ui/CTouchGroup.h"

template <typename T>
CTouchGroup* CPopupWindow::open(const CPopupSpec& popupSpec, T* target, void (T::*opened)(CNode*, void*))
{
    // The call-back's data is the window, so the window comes first.
    CTouchGroup* window = build(popupSpec);
    if (window) {
        startOpening(window, popupSpec, (target && opened) ? CCallFuncND::create(target, opened, window) : nullptr);
    }
    return window;
}

template <typename T>
CWidget* CPopupWindow::wireButton(CTouchGroup* window, const char* name, T* target,
                                  void (T::*handler)(CRef*, CTouchEventType))
{
    CWidget* button = window ? window->getWidgetByName(name) : nullptr;
    if (button) {
        button->setTouchEnabled(true);
        button->setPressedActionEnabled(true);
        button->addTouchEventListener(target, handler);
        button->setVisible(true);
        button->setEnabled(true);
    }
    return button;
}

template <typename T>
void CPopupWindow::close(const CPopupSpec& popupSpec, T* target, void (T::*ended)(CNode*, void*))
{
    CTouchGroup* window = getWindow(popupSpec);
    startClosing(popupSpec, (window && target && ended) ? CCallFuncND::create(target, ended, window) : nullptr);
}
