#pragma once

// The auction's yes/no box "uieditor/bazaarUi_ww_buy_confm.json" (a
// CConfirmBox) over the popup it confirms (buying, listing, withdrawing),
// its question with the monster's full name. The owner keeps its own popup
// pair and flag and reads the answer with CConfirmBox::isAnswer.

#include "auction/CAuctionEntry.h"
#include "main/CConfirmBox.h"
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
            CConfirmBox::setAnswers(window, screen, handler);
        }
        return window;
    }
    // The box's end: confirmed, it goes and true comes back (the owner
    // closes the parent next); otherwise the parent takes the touches again.
    static bool finish(const CPopupSpec& box, const CPopupSpec& parent, bool confirmed);

  private:
    static CTouchGroup* openWindow(const CGameScreen* screen, const CPopupSpec& box, const CPopupSpec& parent,
                                   const CAuctionEntry* entry, int first);
};
