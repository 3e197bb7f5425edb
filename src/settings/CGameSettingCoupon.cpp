/*
 * Builds the coupon panel and turns a press of its button into a request to the server.
 * setGameContents puts a text field into the panel's "input_box", and getInput finds it again by
 * its tag, so no pointer to it is kept. touchEvent reads the field through getInput, trims the
 * text and passes it to the network manager unless it is empty.
 */
#include "settings/CGameSettingCoupon.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/ui/CTouchGroup.h"

#include <cstring>
#include <vector>

namespace {

using W = CWidgetSetter;

} // namespace

void CGameSettingCoupon::setGameContents(float y)
{
    CTouchGroup* panel = addPanel(kPanelLayout, y, kPanelHeight);
    if (!panel) {
        return;
    }
    W::setText(panel, "coupone_txt", getUiText(29));
    W::setText(panel, "coupone_txt_0", getUiText(29));
    W::setText(panel, "expl_txt", getUiText(30));
    W::setText(panel, "cp_txt", getUiText(31));
    if (CWidget* box = panel->getWidgetByName("input_box")) {
        if (CInputLabelTTF* input = CInputLabelTTF::create(box->getSize(), "")) {
            input->setString("");
            input->setAnchorPoint(CPoint(0, 0));
            input->setPosition(0, 0);
            input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
            input->setInputFlag(CEditBoxInputFlag::NO_SUGGESTIONS);
            box->addNode(input, kInputTag, kInputTag);
        }
    }
    W::setLive(panel, "cf_button", this, &CGameSettingCoupon::touchEvent);
}

CInputLabelTTF* CGameSettingCoupon::getInput() const
{
    CTouchGroup* panel = getPanel();
    CWidget* box = panel ? panel->getWidgetByName("input_box") : nullptr;
    return box ? dynamic_cast<CInputLabelTTF*>(box->getChildByTag(kInputTag)) : nullptr;
}

void CGameSettingCoupon::touchEvent(CRef* sender, CTouchEventType type)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    std::string name;
    if (!isAction(sender, type, widget && !isTabButton(widget->getName()), &name)) {
        return;
    }
    // Tab presses arrive here too, and touchTab gets the first chance to handle them.
    if (touchTab(name) || name != "cf_button") {
        return;
    }
    // A copy of the field's text, trimmed of its spaces: the field keeps
    // what the player typed.
    CInputLabelTTF* input = getInput();
    const char* typed = input ? input->getString() : nullptr;
    // The extra byte lets the copy below include the terminating zero. Without a field the buffer
    // is a single zero, which ends up refused as an empty code.
    std::vector<char> buffer(typed ? std::strlen(typed) + 1 : 1, '\0');
    if (typed) {
        std::memcpy(buffer.data(), typed, buffer.size());
    }
    // The result can point into buffer, so buffer has to live until the request has been made.
    const char* code = CUtility::getTrimString(buffer.data());
    if (!code || code[0] == '\0') {
        CPopupWindow::refuse(getUiText(32));
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestSettingCouponCheck(code);
    }
}
