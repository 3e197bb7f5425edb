/*
 * Provides the title bar, tab handling, list sizing and touch filter that the settings tabs share.
 * setDisplayFrame() comes first, since it adds the title and the list; setListHeight must then run
 * before a caller places a panel by the container's height. Touches pass isAction first and then
 * touchTab, which sends the request for the chosen tab.
 */
#include "settings/CGameSettingScreen.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>

namespace {

using W = CWidgetSetter;

const int kPortuguese = 10;

} // namespace

void CGameSettingScreen::setDisplayFrame()
{
    const float height = getContentSize().height;
    if (CTouchGroup* title = W::loadGroup(kTitleLayout)) {
        title->setPosition(0, height - 103);
        // Added under its tag before setDisplayFrame(0) runs, because that call finds the title by
        // tag.
        addChild(title, 10, kTitleTag);
        if (CUtility::getCurrentLanguage() == kPortuguese) {
            W::setImage(title, "title_img", "localization/portuguese/t_settings.png");
        }
    }
    setDisplayFrame(0);
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, height - 57));
}

// Tabs count from 0 and the layout's buttons from 1, so tab 2 lights "button_3_on". The tab is
// remembered even when there is no title to draw.
void CGameSettingScreen::setDisplayFrame(int tab)
{
    m_SelectedTab = tab;
    auto* title = dynamic_cast<CTouchGroup*>(getChildByTag(kTitleTag));
    if (!title) {
        return;
    }
    for (int k = 1; k <= kTabCount; ++k) {
        char name[32];
        const bool isCurrent = k - 1 == tab;
        std::snprintf(name, sizeof(name), "button_%d_on", k);
        if (CWidget* on = title->getWidgetByName(name)) {
            on->setVisible(isCurrent);
            on->setEnabled(isCurrent);
        }
        std::snprintf(name, sizeof(name), "button_%d_off", k);
        // The current tab's off button is made inactive, so only the other tabs can be requested.
        if (isCurrent) {
            W::setLive(title, name, false);
        } else {
            W::setLive(title, name, this, &CGameSettingScreen::touchEvent);
        }
        for (const char* format : {"button_%d_txt", "button_%d_txt_0", "button_%d_off_txt"}) {
            std::snprintf(name, sizeof(name), format, k);
            W::setText(title, name, getUiText(k - 1));
        }
    }
}

// With a host height of 800 and a minimum of 860, the list is 860, the container 906 and the
// offset -163. With a height of 1000 the list is 897 and the offset 0.
void CGameSettingScreen::setListHeight(float minimum)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main || !m_ListContainer || !m_ListView) {
        return;
    }
    const float viewHeight = main->getContentHostHeight();
    const float list = std::max(viewHeight - 103, minimum);
    m_ListContainer->setContentSize(CSize(640, list + kContainerExtra));
    m_ListView->setContentSize(m_ListContainer->getContentSize());
    m_ListView->setContentOffset(CPoint(0, -(list - viewHeight + 103)), false);
}

CTouchGroup* CGameSettingScreen::addPanel(const char* layout, float y, float height)
{
    if (!m_ListContainer) {
        return nullptr;
    }
    CTouchGroup* panel = W::loadGroup(layout);
    if (panel) {
        // The position is the panel's lower edge: a top of 860 and a height of 734 put it at 126.
        panel->setPosition(0, y - height);
        m_ListContainer->addChild(panel, 10, kPanelTag);
    }
    return panel;
}

CTouchGroup* CGameSettingScreen::getPanel() const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kPanelTag)) : nullptr;
}

bool CGameSettingScreen::isAction(CRef* sender, CTouchEventType type, bool isPanelButton, std::string* name)
{
    // Stamped before any test, so touches that lead to no action count as activity too.
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return false;
    }
    *name = widget->getName();
    if (isPanelButton) {
        return isPress(sender, type);
    }
    return type == CTouchEventType::ENDED;
}

bool CGameSettingScreen::isTabButton(const std::string& name)
{
    return name == "button_1_off" || name == "button_2_off" || name == "button_3_off" ||
           name == "button_4_off";
}

bool CGameSettingScreen::touchTab(const std::string& name)
{
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* net = app ? app->m_NetworkManager : nullptr;
    if (isTabButton(name)) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        if (!net) {
            // The press still counts as handled without a network manager, so the caller does not
            // go on to treat it as a panel button.
            return true;
        }
        // Character 7 is the digit after "button_". isTabButton has already limited the names, so
        // the default can only be tab 4.
        switch (name[7]) {
        case '1':
            net->RequestSettingOption();
            break;
        case '2':
            net->RequestSettingHelp();
            break;
        case '3':
            net->RequestSettingCoupon();
            break;
        default:
            net->RequestSettingUserInfo();
            break;
        }
        return true;
    }
    return false;
}
