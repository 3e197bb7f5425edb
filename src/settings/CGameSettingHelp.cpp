/*
 * Fills the settings tab whose buttons open web pages. setUrls stores texts from the reply, and
 * setHelp adds the panel, sets its captions for the current language and wires the buttons. A
 * press runs through touchEvent: isAction filters it, touchTab takes the tabs, and getPageAddress
 * turns what is left into an address for GateOpenBrowser. That address is built from kPages and
 * the host setting, not from m_Urls.
 */
#include "settings/CGameSettingHelp.h"

#include "app/CGateBridge.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "net/CReplyReader.h"
#include "platform/base/CSettings.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>

namespace {

using W = CWidgetSetter;

struct CHelpPage {
    const char* m_Button;
    const char* m_Path;
};

// Each path is used as a printf format with one int, the language index, so a new row needs
// exactly one %d. setHelp wires the same rows that getPageAddress searches.
const CHelpPage kPages[] = {
    {"use_button", "/vellumcrest/terms_global/index.php?lang=%d"},
    {"psinfo_button", "/vellumcrest/privacy_policy_global/index.php?lang=%d"},
    {"help_button", "/vellumcrest/help_global/index.php?lang=%d"},
    {"cafe_button", "/vellumcrest/link1_global/index.php?lang=%d"},
    {"facebook_button", "/vellumcrest/link2_global/index.php?lang=%d"},
};

} // namespace

void CGameSettingHelp::onExit()
{
    m_Urls.clear();
    m_UrlCount = 0;
    CGameSettingScreen::onExit();
}

const char* CGameSettingHelp::getForumCaption(int language)
{
    switch (language) {
    case 0:
    case 1:
    case 3:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
        return "Official forum";
    case 2:
        return "Forum officiel";
    case 4:
        return "Offizielles Forum";
    case 5:
        return "Foro Oficial";
    case 6:
        return "Официальный форум";
    case 7:
        return "공식 카페";
    case 8:
        return "公式フォーラム";
    case 10:
        return "Fórum oficial";
    default:
        return nullptr;
    }
}

// Returns null exactly when getForumCaption does, so setHelp can test the forum caption alone and
// set both.
const char* CGameSettingHelp::getSocialCaption(int language)
{
    if (!getForumCaption(language)) {
        return nullptr;
    }
    switch (language) {
    case 7:
        return "페이스북";
    case 8:
        return "フェイスブック";
    default:
        return "Facebook";
    }
}

// For "help_button" and language 7 the path ends in "lang=7". A host containing "://" gets no
// second scheme in front.
std::string CGameSettingHelp::getPageAddress(const std::string& button, const std::string& host, int language)
{
    if (host.empty()) {
        return std::string();
    }
    for (const CHelpPage& page : kPages) {
        if (button == page.m_Button) {
            char path[160];
            std::snprintf(path, sizeof(path), page.m_Path, language);
            const std::string base = host.find("://") != std::string::npos ? host : "http://" + host;
            return base + path;
        }
    }
    return std::string();
}

void CGameSettingHelp::setUrls(const tinyxml2::XMLElement* root)
{
    const int said = CReplyReader::intText(CReplyReader::firstChild(root, "url_count"));
    const tinyxml2::XMLElement* url = CReplyReader::firstChild(root, "url");
    int held = 0;
    for (const tinyxml2::XMLAttribute* a = url ? url->FirstAttribute() : nullptr; a && held < said;
         a = a->Next()) {
        ++held;
    }
    // The smaller of the two counts, never below 0: a count of 5 over 2 attributes gives 2, while
    // a count of -1 or no url element gives 0 and an empty list.
    m_UrlCount = std::max(0, std::min(said, held));
    m_Urls.assign(static_cast<size_t>(m_UrlCount), std::string());
    for (int i = 0; i < m_UrlCount; ++i) {
        char name[24];
        // Texts are fetched by name, from item0 up, so the order of the attributes does not
        // matter.
        std::snprintf(name, sizeof(name), "item%d", i);
        m_Urls[static_cast<size_t>(i)] = CReplyReader::textAttribute(url, name);
    }
}

void CGameSettingHelp::setHelp(float y)
{
    CTouchGroup* panel = addPanel(kPanelLayout, y, kPanelHeight);
    if (!panel) {
        return;
    }
    W::setText(panel, "use_txt", getUiText(23));
    W::setText(panel, "psinfo_txt", getUiText(24));
    W::setText(panel, "help_txt", getUiText(25));
    W::setText(panel, "tivra_txt", getUiText(27));
    const int language = CUtility::getCurrentLanguage();
    if (const char* forum = getForumCaption(language)) {
        W::setText(panel, "cafe_txt", forum);
        W::setText(panel, "facebook_txt", getSocialCaption(language));
    }
    for (const CHelpPage& page : kPages) {
        W::setLive(panel, page.m_Button, this, &CGameSettingHelp::touchEvent);
    }
    W::setVisible(panel, "tivra_button", false);
}

void CGameSettingHelp::touchEvent(CRef* sender, CTouchEventType type)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    std::string name;
    // A sender that is no widget makes isAction return false, so name is filled in whenever the
    // steps below run.
    if (!isAction(sender, type, widget && !isTabButton(widget->getName()), &name)) {
        return;
    }
    if (touchTab(name)) {
        return;
    }
    const std::string address =
        getPageAddress(name, CSettings::getInstance()->m_WebHost, CUtility::getCurrentLanguage());
    if (!address.empty()) {
        GateOpenBrowser(address.c_str());
    }
}
