/*
 * Puts the four-tab bar on a clan screen and turns a press on one of its tabs into a server
 * request. A screen's touch handler goes through takeTouch, which filters the touch and hands the
 * widget's name to press; the name, compared with offName, is what tells the tabs apart. The
 * player's clan index, 0 for no clan, decides the first two captions when the bar is built and the
 * second tab's request when it is pressed.
 */
#include "guild/CGuildTabBar.h"

#include "app/CGameApp.h"
#include "guild/CGuildText.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CGameListScreen.h"
#include "main/CGameMain.h"
#include "main/CGameScreen.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/ui/CImageView.h"

#include <cstdio>

namespace {

const int kPortuguese = 10;

int guildIdx()
{
    CGameMain* main = CGameMain::getInstance();
    return main && main->m_UserInfo ? main->m_UserInfo->guild_idx : 0;
}

} // namespace

std::string CGuildTabBar::offName(int tab)
{
    // Room for any int: 7 characters, up to 11 for the number, 4 more and the terminator make 23.
    char name[32];
    std::snprintf(name, sizeof(name), "button_%d_off", tab);
    return name;
}

bool CGuildTabBar::isTab(const std::string& name)
{
    for (int tab = 1; tab <= kTabCount; ++tab) {
        if (name == offName(tab)) {
            return true;
        }
    }
    return false;
}

CTouchGroup* CGuildTabBar::build(CGameScreen* screen, int ownTab)
{
    if (!screen) {
        return nullptr;
    }
    CTouchGroup* bar = CWidgetSetter::loadGroup(kLayout);
    if (!bar) {
        return nullptr;
    }
    bar->setPosition(0, screen->getContentSize().height - kHeight);
    screen->addChild(bar, kZ, kTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        if (auto* title = bar->getWidgetByName<CImageView>("title_img")) {
            title->loadTexture("localization/portuguese/t_clan.png");
        }
    }
    const bool noClan = guildIdx() == 0;
    for (int tab = 1; tab <= kTabCount; ++tab) {
        char on[32];
        std::snprintf(on, sizeof(on), "button_%d_on", tab);
        const bool own = tab == ownTab;
        CWidgetSetter::setLive(bar, on, own);
        if (CWidget* onButton = bar->getWidgetByName(on)) {
            // The own tab is shown, never pressed.
            onButton->setTouchEnabled(false);
        }
        CWidgetSetter::setLive(bar, offName(tab).c_str(), !own);
        int text = tab - 1;
        if (noClan && tab <= 2) {
            // Without a clan tabs 1 and 2 take texts 4 and 5 instead of 0 and 1; tabs 3 and 4 keep
            // 2 and 3.
            text = tab + 3;
        }
        CWidgetSetter::setTabCaption(bar, tab, screen->getUiText(text));
    }
    return bar;
}

bool CGuildTabBar::press(const std::string& name)
{
    if (!isTab(name)) {
        return false;
    }
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* network = app ? app->m_NetworkManager : nullptr;
    CGameSound::playEFF(CPopupWindow::kButtonSound, false);
    // Still true without a network manager: the name was a tab's, so the caller must not take it
    // for its own button.
    if (!network) {
        return true;
    }
    if (name == offName(1)) {
        network->RequestGuildGateway();
    } else if (name == offName(2)) {
        if (guildIdx() < 1) {
            network->RequestGuildCreate();
        } else {
            network->RequestGuildMyGuild();
        }
    } else if (name == offName(3)) {
        network->RequestGuildRanking();
    } else {
        // isTab has let only the four names through, so this is tab 4: a search with no keyword.
        network->RequestGuildSearch(nullptr, 0);
    }
    return true;
}

bool CGuildTabBar::takeTouch(CGameListScreen* screen, CRef* sender, CTouchEventType type,
                             const std::function<bool(const std::string&)>& isRowButton, std::string* name)
{
    CGuildText::touchActivity();
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return false;
    }
    *name = widget->getName();
    if (isRowButton(*name)) {
        if (!screen->isPress(sender, type)) {
            return false;
        }
    } else if (type != CTouchEventType::ENDED) {
        return false;
    }
    // Inverted: a press taken by a tab leaves nothing for the screen to do.
    return !press(*name);
}
