/*
 * Fills a yes/no popup's labels and turns a button event into an answer, leaving the label writing
 * and the press detection to CPopupWindow.
 */
#include "main/CConfirmBox.h"

void CConfirmBox::setTexts(CTouchGroup* window, const char* title, const char* question, const char* confirm,
                           const char* cancel)
{
    CPopupWindow::setLabel(window, "title_1", title);
    CPopupWindow::setLabel(window, "title_2", title);
    CPopupWindow::setLabel(window, "monbuy_txt", question);
    CPopupWindow::setLabel(window, "cfm_txt", confirm);
    CPopupWindow::setLabel(window, "cancle_txt", cancel);
}

bool CConfirmBox::isAnswer(CRef* sender, CTouchEventType type, bool* confirmed)
{
    // The press test comes before the names are compared, so an event it turns down gives no
    // answer even on the two answer buttons.
    if (!CPopupWindow::isPressed(sender, type)) {
        return false;
    }
    if (CPopupWindow::isNamed(sender, "button_cfm")) {
        *confirmed = true;
    } else if (CPopupWindow::isNamed(sender, "button_cancle")) {
        *confirmed = false;
    } else {
        return false;
    }
    return true;
}
