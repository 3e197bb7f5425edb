#include "auction/CAuctionConfirm.h"

#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CGameScreen.h"

CTouchGroup* CAuctionConfirm::openWindow(const CGameScreen* screen, const CPopupSpec& box,
                                         const CPopupSpec& parent, const CAuctionEntry* entry, int first)
{
    CTouchGroup* window = entry ? CPopupWindow::open(box) : nullptr;
    if (!window) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouchChildNode(CPopupWindow::getWindow(parent), true);
        }
        return nullptr;
    }
    CWidgetSetter::setText(window, "title_1", screen->getUiText(first));
    CWidgetSetter::setText(window, "title_2", screen->getUiText(first));
    CWidgetSetter::setText(
        window, "monbuy_txt",
        CUtility::makeServerText(screen->getUiText(first + 1), entry->m_Monster.getFullName()));
    CWidgetSetter::setText(window, "cfm_txt", screen->getUiText(first + 2));
    CWidgetSetter::setText(window, "cancle_txt", screen->getUiText(first + 3));
    return window;
}

bool CAuctionConfirm::isAnswer(CRef* sender, CTouchEventType type, bool* confirmed)
{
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

bool CAuctionConfirm::finish(const CPopupSpec& box, const CPopupSpec& parent, bool confirmed)
{
    if (confirmed) {
        CPopupWindow::finish(box, true, nullptr);
        return true;
    }
    CPopupWindow::finish(box, false, CPopupWindow::getWindow(parent));
    return false;
}
