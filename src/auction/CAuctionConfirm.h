#pragma once

// The auction's yes/no box "uieditor/bazaarUi_ww_buy_confm.json" over the
// popup it confirms (buying, listing, withdrawing): the title twice, the
// question with the monster's full name, the two captions, "button_cfm"
// and "button_cancle". The owner keeps its own popup pair and flag.

#include "auction/CAuctionEntry.h"
#include "main/CPopupWindow.h"

class CGameScreen;

class CAuctionConfirm {
  public:
    CAuctionConfirm() = delete;

    // Opens `box` over `parent` for `entry` with the screen's texts
    // first..first+3 (title, question, confirm, cancel); without an entry or
    // a window the parent takes the touches again and null comes back.
    template <typename T>
    static CTouchGroup* open(T* screen, const CPopupSpec& box, const CPopupSpec& parent,
                             const CAuctionEntry* entry, int first,
                             void (T::*handler)(CRef*, CTouchEventType))
    {
        CTouchGroup* window = openWindow(screen, box, parent, entry, first);
        if (window) {
            CPopupWindow::wireButton(window, "button_cfm", screen, handler);
            CPopupWindow::wireButton(window, "button_cancle", screen, handler);
        }
        return window;
    }
    // A press in the box: true for "button_cfm" or "button_cancle", with
    // `confirmed` set to which.
    static bool isAnswer(CRef* sender, CTouchEventType type, bool* confirmed);
    // The box's end: confirmed, it goes and true comes back (the owner
    // closes the parent next); otherwise the parent takes the touches again.
    static bool finish(const CPopupSpec& box, const CPopupSpec& parent, bool confirmed);

  private:
    static CTouchGroup* openWindow(const CGameScreen* screen, const CPopupSpec& box, const CPopupSpec& parent,
                                   const CAuctionEntry* entry, int first);
};
