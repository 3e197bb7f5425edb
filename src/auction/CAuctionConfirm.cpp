/*
 * Puts a yes/no question over an auction popup and gives the touches back to that popup when the
 * box is declined or cannot be opened.
 */
#include "auction/CAuctionConfirm.h"

#include "kit/CUtility.h"
#include "main/CConfirmBox.h"
#include "main/CGameMain.h"
#include "main/CGameScreen.h"

#include <string>

CTouchGroup* CAuctionConfirm::openWindow(const CGameScreen* screen, const CPopupSpec& box,
                                         const CPopupSpec& parent, const CAuctionEntry* entry, int first)
{
    // A null entry opens no box, so the name read from the entry further down always has one
    // behind it.
    CTouchGroup* window = entry ? CPopupWindow::open(box) : nullptr;
    if (!window) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouchChildNode(CPopupWindow::getWindow(parent), true);
        }
        return nullptr;
    }
    const std::string question =
        CUtility::makeServerText(screen->getUiText(first + 1), entry->m_Monster.getFullName());
    CConfirmBox::setTexts(window, screen->getUiText(first), question.c_str(), screen->getUiText(first + 2),
                          screen->getUiText(first + 3));
    return window;
}

bool CAuctionConfirm::finish(const CPopupSpec& box, const CPopupSpec& parent, bool confirmed)
{
    if (confirmed) {
        CPopupWindow::finish(box, true, nullptr);
        return true;
    }
    // Declining passes the parent's window on, while confirming passes null, because the owner
    // closes the parent next.
    CPopupWindow::finish(box, false, CPopupWindow::getWindow(parent));
    return false;
}
