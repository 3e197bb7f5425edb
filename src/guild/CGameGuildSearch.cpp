/*
 * Builds the keyword panel above the found clans and turns a tap on its button into a search
 * request. setGameContents hangs the panel and its input field in the list container, which must
 * exist by then. getInput later finds that field again by name and tag instead of through a stored
 * pointer. touchSearch cleans the typed text in a copy, shows the result in the field and then
 * either reports an error or hands the keyword to the network manager.
 */
#include "guild/CGameGuildSearch.h"

#include "app/CGameApp.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/ui/CTouchGroup.h"

#include <cstring>
#include <vector>

CGameGuildSearch* CGameGuildSearch::create()
{
    return vcCreate<CGameGuildSearch>();
}

float CGameGuildSearch::getContentHeight(int count)
{
    // 241 is added whatever the count, and an empty result gets 80 more: no rows give 321, three
    // rows give 3 * kRowHeight + 241.
    return kRowHeight * static_cast<float>(count) + 241 + (count < 1 ? 80 : 0);
}

void CGameGuildSearch::setGameContents(const char* keyword)
{
    if (!m_ListContainer) {
        return;
    }
    const float height = m_ListContainer->getContentSize().height;
    if (CTouchGroup* panel = CWidgetSetter::loadGroup(kPanelLayout)) {
        panel->setPosition(0, height - 186);
        m_ListContainer->addChild(panel, 1, kPanelTag);
        CWidgetSetter::setText(panel, "sch_txt", getUiText(21));
        CWidgetSetter::setText(panel, "find_txt", getUiText(22));
        if (CWidget* box = panel->getWidgetByName("button_empty")) {
            if (CInputLabelTTF* input = CInputLabelTTF::create(box->getContentSize(), getUiText(23))) {
                input->setAnchorPoint(CPoint(0, 0));
                input->setPosition(0, 0);
                input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
                input->setInputFlag(CEditBoxInputFlag::CAPS_SENTENCES);
                if (keyword && *keyword) {
                    input->setString(keyword);
                }
                box->addChild(input, kInputTag, kInputTag);
            }
        }
        CWidgetSetter::setLive<CGameGuildList>(panel, "button_sch", this, &CGameGuildList::touchEvent);
    }
    setBackdrop(height - 186);
}

CInputLabelTTF* CGameGuildSearch::getInput() const
{
    CTouchGroup* panel = getPanel();
    CWidget* box = panel ? panel->getWidgetByName("button_empty") : nullptr;
    return box ? dynamic_cast<CInputLabelTTF*>(box->getChildByTag(kInputTag)) : nullptr;
}

bool CGameGuildSearch::isListButton(const std::string& name) const
{
    return name == "button_emp" || name == "button_sch";
}

void CGameGuildSearch::touchButton(const std::string& name)
{
    if (name == "button_sch") {
        touchSearch();
    }
}

void CGameGuildSearch::touchSearch()
{
    CInputLabelTTF* input = getInput();
    CGameMain* main = CGameMain::getInstance();
    if (!input || !main) {
        return;
    }
    // Cleaned in the field itself: the trimmed tail goes, the leading
    // spaces stay in the field and count towards the length.
    const char* typed = input->getString();
    // One byte more than the text keeps the terminator; a null text becomes an empty string and
    // ends in the first refusal below.
    std::vector<char> field(typed ? std::strlen(typed) + 1 : 1, '\0');
    if (typed) {
        std::memcpy(field.data(), typed, field.size());
    }
    char* keyword = CUtility::getTrimString(field.data());
    CUtility::UTF8RemoveTagChar(keyword);
    input->setString(field.data());
    if (!keyword || !*keyword) {
        CGameSound::playEFF(CPopupWindow::kErrorSound, false);
        main->setOneTimeMessage(getUiText(25));
        return;
    }
    // The length is taken from the whole field and not from keyword: two leading spaces and nine
    // letters make 11, over the limit of 10, and are refused.
    if (CUtility::UTF8StrLen(field.data()) > kMaxKeywordChars) {
        CGameSound::playEFF(CPopupWindow::kErrorSound, false);
        main->setOneTimeMessage(getUiText(26));
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestGuildSearch(keyword, 0);
    }
}
