// CGameMain: the tutorial's nickname window. The player types a name; an
// empty one (after trimming) or one longer than ten characters is refused
// in the window with the server's own texts, anything else is sent to the
// server, which may still refuse it (the error box then asks again).
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/ui/CTouchGroup.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const int kNicknameTextCount = 10;
const char* const kNicknameLayout = "uieditor/tutorialUi_ww_nickname.json";
const float kNicknameHeight = 421;

// As the roulette: no run position of its own while it is open.
CPopupSpec nicknameSpec(const CGameMain* main)
{
    const int position = main ? main->getRunPosition() : CRunPosition::kHome;
    return {kNicknameLayout, kNicknameHeight, CGameMain::kNicknameWindowTag, CGameMain::kNicknameDimTag,
            position,        false,           position};
}

CInputLabelTTF* nicknameInput(CTouchGroup* window)
{
    CWidget* holder = window ? window->getWidgetByName("empty_button") : nullptr;
    if (!holder) {
        return nullptr;
    }
    return dynamic_cast<CInputLabelTTF*>(holder->getChildByTag(CGameMain::kNicknameInputTag));
}

// A refusal text kept in the window when it opened.
std::string refusalText(CTouchGroup* window, int tag)
{
    auto* label = window ? dynamic_cast<CLabelTTF*>(window->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : std::string();
}

} // namespace

void CGameMain::setWindowMissionSetNick(const CServerTexts& texts)
{
    if (CPopupWindow::getWindow(kNicknameWindowTag)) {
        CPopupWindow::remove(nicknameSpec(this));
    }
    setTouch(false);
    CTouchGroup* window = CPopupWindow::open(nicknameSpec(this), this, &CGameMain::cbOpenSetNick);
    if (!window) {
        // Without its layout the window cannot be answered: the scene is
        // not left locked.
        setTouch(true);
        return;
    }
    m_isPopupConfirmed = false;
    CPopupWindow::setLabel(window, "name1", texts.get(5));
    CPopupWindow::setLabel(window, "name2", texts.get(5));
    CPopupWindow::setLabel(window, "confm_txt", texts.get(6));
    CPopupWindow::setLabel(window, "cfm_txt", texts.get(7));
    if (CWidget* close = window->getWidgetByName("close_button")) {
        close->setVisible(false);
    }
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameMain::touchSetNick);

    const int tags[] = {kNicknameEmptyTextTag, kNicknameLongTextTag};
    for (int i = 0; i < 2; ++i) {
        if (CLabelTTF* label = CLabelTTF::create(texts.get(8 + i), "unknown", 10)) {
            label->setOpacity(0);
            label->setVisible(false);
            window->addChild(label, 0, tags[i]);
        }
    }
}

void CGameMain::cbOpenSetNick(CNode* /*node*/, void* data)
{
    CTouchGroup* window = CPopupWindow::getWindow(kNicknameWindowTag);
    if (!window || data != window) {
        return;
    }
    CWidget* holder = window->getWidgetByName("empty_button");
    if (!holder || nicknameInput(window)) {
        return;
    }
    CInputLabelTTF* input = CInputLabelTTF::create(holder->getSize(), "");
    if (!input) {
        return;
    }
    input->setString("");
    input->setAnchorPoint(CPoint(0, 0));
    input->setPosition(0, 0);
    input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
    input->setInputFlag(CEditBoxInputFlag::NO_SUGGESTIONS);
    holder->addNode(input, kNicknameInputTag, kNicknameInputTag);
}

void CGameMain::touchSetNick(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    m_isPopupConfirmed = false;
    if (!CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    CTouchGroup* window = CPopupWindow::getWindow(kNicknameWindowTag);
    if (!window) {
        return;
    }
    CInputLabelTTF* input = nicknameInput(window);
    const char* typed = input ? input->getString() : nullptr;
    std::vector<char> buffer(typed ? std::strlen(typed) + 1 : 1, '\0');
    if (typed) {
        std::memcpy(buffer.data(), typed, buffer.size());
    }
    char* name = CUtility::getTrimString(buffer.data());
    CUtility::UTF8RemoveTagChar(name);
    if (!name || name[0] == '\0') {
        CPopupWindow::refuse(refusalText(window, kNicknameEmptyTextTag).c_str());
        return;
    }
    if (CUtility::UTF8StrLen(name) > kNicknameMaxChars) {
        CPopupWindow::refuse(refusalText(window, kNicknameLongTextTag).c_str());
        return;
    }
    std::memset(m_Nickname, 0, sizeof(m_Nickname));
    // Ten characters are at most 40 bytes: the whole name always fits.
    std::strncpy(m_Nickname, name, sizeof(m_Nickname) - 1);
    m_isPopupConfirmed = true;
    CPopupWindow::accept();
    setCloseSetNick();
}

void CGameMain::setCloseSetNick()
{
    CPopupWindow::close(nicknameSpec(this), this, &CGameMain::cbCloseSetNick);
}

void CGameMain::cbCloseSetNick(CNode* /*node*/, void* /*data*/)
{
    if (!CPopupWindow::getWindow(kNicknameWindowTag)) {
        return;
    }
    CPopupWindow::remove(nicknameSpec(this));
    if (!m_isPopupConfirmed) {
        setTouch(true);
        return;
    }
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestMissionSaveNickname(m_Nickname);
    } else {
        setTouch(true);
    }
}
