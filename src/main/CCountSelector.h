#pragma once

// The count selector of every count or amount popup (monster buy and sale,
// building buy and sale, bank deposit and withdrawal): a slider, a plus and a
// minus button that repeat faster while held, the chosen value, and a total
// recomputed after every change; a purchase popup also shows whether the
// player can pay it.
//
// A screen keeps one selector for its count popups (only one is open at a
// time) and forwards its popup's events:
//
//   void CGameBuilding::setWindowBuyCount()
//   {
//       ...CPopupWindow::open(kBuyPopup)...
//       m_CountSelector.open(this, rules, maximum);   // slider 0 %, value 1, totals shown
//   }
//   void CGameBuilding::sliderEventBuyCount(CRef* s, CSliderEventType t) { m_CountSelector.sliderEvent(s, t); }
//   void CGameBuilding::touchBuyCount(CRef* s, CTouchEventType t)
//   {
//       if (m_CountSelector.touchStep(s, t)) return;   // plus or minus
//       ...close and confirm...
//   }
//
// The values keep their range: 1..maximum (or 0..maximum, the bank's form);
// a maximum below the floor leaves the floor as the only value.
//
// The popup is found, at every event, as the CGameMain child with the rules'
// window tag; without it the slider does nothing and a pending step only
// ends its timer.

#include "platform/ui/CSlider.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <functional>
#include <string>

class CNode;
class CTouchGroup;

class CCountSelector {
public:
    static constexpr const char* kSlider = "slider";
    static constexpr const char* kPlus = "sbutton_pl";
    static constexpr const char* kMinus = "sbutton_mi";
    static constexpr const char* kCount = "buy_count";
    static constexpr const char* kTotal = "scost_num";
    static constexpr const char* kConfirmText = "confm_txt";
    static constexpr const char* kConfirmButton = "button_buy";
    static constexpr const char* kLockButton = "button_buy_lock";

    // The hold-repeat: the first wait, the shortest, and the re-arm count
    // past which the wait no longer halves.
    static constexpr float kFirstWait = 0.5f;
    static constexpr float kShortestWait = 0.005f;
    static constexpr int kMaxRepeat = 30;

    // The lowest value: 1 for counts, 0 for the bank's amounts.
    enum class EFloor { One, Zero };

    struct CRules {
        int m_WindowTag = 0;
        EFloor m_Floor = EFloor::One;
        // The total of a value (price, refund, fee); null: 0.
        std::function<int64_t(int64_t count)> m_Total;
        // Purchase popups: true while the total cannot be paid (red texts,
        // the lock button instead of the confirm button). Null: no test.
        std::function<bool(int64_t total)> m_isShort;
        // Purchase popups: the confirmation line for a total that can (false)
        // or cannot (true) be paid. Null: the line is left alone.
        std::function<std::string(bool isShort)> m_ConfirmText;
        // The lock button takes touches when shown (the way to the shop);
        // otherwise it is only shown.
        bool m_isLockTouchable = true;
        // The bank's popups: the slider and the steps write the value into
        // the typed field (the text input under "empty_button").
        bool m_hasTypedField = false;
        // Called after every refresh with the open popup, for labels of the
        // owner's own (the bank's fee and total).
        std::function<void(CTouchGroup* window, int64_t count, int64_t total)> m_Refreshed;
    };

    static constexpr const char* kTypedHolder = "empty_button";
    static constexpr int kTypedFieldTag = 10;

    // --- the arithmetic (pure) ---

    // The value of a slider position p (0..100) over the maximum.
    static int64_t countFromPercent(int percent, int64_t maximum, EFloor floor);
    // One step up or down.
    static int64_t stepCount(int64_t count, int64_t maximum, bool plus, EFloor floor);
    // The slider position of a value: trunc(count x 100 / maximum), 0 for a
    // maximum below 1, within 0..100.
    static int percentFromCount(int64_t count, int64_t maximum);
    // The wait before repeat n of a hold: 0.5 / 2^n, never below 0.005 s.
    static float getRepeatWait(int repeat);
    // A typed amount: more than 18 characters read as 999999999999999999;
    // else its value when above 0, else 0.
    static int64_t parseTypedAmount(const char* text);

    // --- the popup ---

    // A count popup has opened: value the floor's first count (1, or 0 for
    // the bank), the maximum kept, the slider at 0 % and the displays
    // refreshed. `owner` (the screen) carries the repeat timer.
    void open(CNode* owner, const CRules& rules, int64_t maximum);
    // The slider handler: a percent change sets the value (the slider stays
    // where the finger put it); other events are ignored.
    void sliderEvent(CRef* sender, CSliderEventType type);
    // The plus and minus part of the popup's touch handler: every event is
    // the player's activity; began starts a hold (one step at once), ended
    // and cancelled end it. True when `sender` is the plus or minus button.
    bool touchStep(CRef* sender, CTouchEventType type);
    // A typed amount: the value, the displays and the slider follow it (not
    // clamped to the maximum; the owner's confirm check decides).
    void setTypedAmount(const char* text);
    // Ends a running hold (the popup closes, the screen leaves).
    void stopRepeat();
    // Shows the value and total, and the purchase state, in the popup.
    void refresh();
    // The popup window, or null when it is not open.
    CTouchGroup* getWindow() const;
    bool isShort() const { return m_isShortNow; }

    // The step handler the repeat timer calls.
    void cbTouchPressed(float elapsed);

    int64_t m_Count = 1;
    int64_t m_CountMax = 0;
    int64_t m_CountTotal = 0;
    bool m_isStepPlus = false;
    int32_t m_StepRepeat = 0;

private:
    void setSliderFromCount(CTouchGroup* window);
    void writeTypedField();

    CRules m_Rules;
    CNode* m_Owner = nullptr;
    bool m_isShortNow = false;
};
