#pragma once

// The yes/no box many screens ask their questions in: the title on
// "title_1" and "title_2", the question on "monbuy_txt", the captions on
// "cfm_txt" and "cancle_txt", the answers "button_cfm" and "button_cancle".
// The owner opens and closes the popup; this fills it and reads the answer.

#include "main/CPopupWindow.h"

class CConfirmBox {
  public:
    CConfirmBox() = delete;

    static void setTexts(CTouchGroup* window, const char* title, const char* question, const char* confirm,
                         const char* cancel);
    // Both answers to `handler` on `target`.
    template <typename T>
    static void setAnswers(CTouchGroup* window, T* target, void (T::*handler)(CRef*, CTouchEventType))
    {
        CPopupWindow::wireButton(window, "button_cfm", target, handler);
        CPopupWindow::wireButton(window, "button_cancle", target, handler);
    }
    // A press of one of the answers: true, with `confirmed` set to which;
    // false (and `confirmed` untouched) for anything else.
    static bool isAnswer(CRef* sender, CTouchEventType type, bool* confirmed);
};
