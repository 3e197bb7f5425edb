/*
 * Puts the bar of four monster tabs at the top of a screen and sends the request that belongs to a
 * pressed tab. addLayout builds the bar, wireTabs lights the current tab and connects the others
 * to the screen's listener, and that listener hands its sender to getTab and the number to press.
 * Nothing is stored between calls: the tutorial state is read from the user info when the bar is
 * built, for the blinking marks, and again on a press, for the way tab 4 leads.
 */
#include "monsters/CMonsterTabBar.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CGameScreen.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <cstring>

namespace {

// The three caption labels of each tab.
const char* const kCaptions[CMonsterTabBar::kTabs][3] = {
    {"button_1_txt", "button_1_txt_0", "Label_16573"},
    {"button_2_txt", "button_2_txt_0", "Label_16575"},
    {"button_3_txt", "button_3_txt_0", "Label_16577"},
    {"button_4_txt", "button_4_txt_0", "Label_16579"},
};

// Mission 19 at step 0 counts as done, because it has not moved past its first step. The caller
// must have checked info for null.
bool isMainDone(const CUserInfo* info)
{
    return info->mission_idx == 0 || (info->mission_idx == 19 && info->mission_step == 0);
}

bool isClanFree(const CUserInfo* info)
{
    return info->mission_clan_idx == 0 || (info->mission_clan_idx == 1 && info->mission_clan_step == 0);
}

// Gives nullptr as long as there is no CGameMain; both combination checks accept that and answer
// false.
CUserInfo* currentUserInfo()
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

} // namespace

// Narrower than isCombinationUnderWay: mission 1 at step 0 passes both, mission 1 at step 1 only
// the other one.
bool CMonsterTabBar::isCombinationStart(const CUserInfo* info)
{
    return info && isMainDone(info) && info->mission_combination_idx == 1 && info->mission_combination_step == 0 &&
           isClanFree(info);
}

bool CMonsterTabBar::isCombinationUnderWay(const CUserInfo* info)
{
    return info && isMainDone(info) && info->mission_combination_idx >= 1 && info->mission_combination_idx <= 3 &&
           isClanFree(info);
}

CTouchGroup* CMonsterTabBar::addLayout(CNode* screen, const CGameScreen* texts, int z)
{
    if (!screen) {
        return nullptr;
    }
    CTouchGroup* bar = CWidgetSetter::loadGroup(kLayout);
    if (!bar) {
        return nullptr;
    }
    bar->setPosition(0, screen->getContentSize().height - kHeight);
    // Removes a bar added earlier, so that a repeated call does not leave two under the same tag.
    screen->removeChildByTag(kTag);
    screen->addChild(bar, z, kTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        CWidgetSetter::setImage(bar, "title_img", "localization/portuguese/t_monster.png");
    }
    for (int tab = 1; tab <= kTabs; ++tab) {
        // Tabs count from 1 but texts and captions from 0, so tab 4 takes text 3. Without a text
        // source the labels are emptied.
        const char* caption = texts ? texts->getUiText(tab - 1) : "";
        for (const char* label : kCaptions[tab - 1]) {
            CWidgetSetter::setText(bar, label, caption);
        }
    }
    const bool blink = isCombinationStart(currentUserInfo());
    for (const char* mark : {"warning_allim_1", "warning_allim_2"}) {
        CWidget* widget = bar->getWidgetByName(mark);
        if (!widget) {
            continue;
        }
        widget->setVisible(blink);
        if (blink) {
            // One round lasts 0.18 + 0.28 + 0.08 + 0.28 = 0.82 seconds and ends faded in, so the
            // next one starts without a jump.
            widget->runAction(CRepeatForever::create(CSequence::create(
                CDelayTime::create(0.18f), CFadeOut::create(0.28f), CDelayTime::create(0.08f), CFadeIn::create(0.28f))));
        }
    }
    return bar;
}

// Every tab has a lit and an unlit widget, of which one is shown. Only unlit tabs get the
// listener, so touching the current tab requests nothing.
void CMonsterTabBar::wireTabs(CTouchGroup* bar, int current, const CTouchEventListener& listener)
{
    if (!bar) {
        return;
    }
    for (int tab = 1; tab <= kTabs; ++tab) {
        char on[32];
        char off[32];
        std::snprintf(on, sizeof(on), "button_%d_on", tab);
        std::snprintf(off, sizeof(off), "button_%d_off", tab);
        CWidget* lit = bar->getWidgetByName(on);
        CWidget* unlit = bar->getWidgetByName(off);
        const bool isCurrent = tab == current;
        if (lit) {
            lit->setVisible(isCurrent);
            lit->setEnabled(isCurrent);
            lit->setTouchEnabled(false);
        }
        if (unlit) {
            CWidgetSetter::setLive(unlit, !isCurrent);
            if (!isCurrent) {
                unlit->addTouchEventListener(listener);
            }
        }
    }
}

// Recognises a tab by the name of its unlit button, the only one that wireTabs connects. The 0 for
// other senders lets callers use the result as a condition.
int CMonsterTabBar::getTab(CRef* sender)
{
    for (int tab = 1; tab <= kTabs; ++tab) {
        char off[32];
        std::snprintf(off, sizeof(off), "button_%d_off", tab);
        if (CPopupWindow::isNamed(sender, off)) {
            return tab;
        }
    }
    return 0;
}

void CMonsterTabBar::press(int tab)
{
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!manager || tab < 1 || tab > kTabs) {
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    CGameMain* main = CGameMain::getInstance();
    auto* navigator = main ? dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator) : nullptr;
    // Read at the moment of the press, since the tutorial may have moved on after the bar was
    // built.
    const bool combination = isCombinationUnderWay(currentUserInfo());
    switch (tab) {
    case 1:
        manager->RequestMonsterNormalGetList(1);
        break;
    case 2:
        // Opens the unique list by attack, whatever order was chosen there before.
        manager->RequestMonsterUniqueGetList(0, false);
        break;
    case 3:
        // The tutorial affects only the warning here; the request is the same with or without it.
        if (combination && navigator) {
            navigator->setTutorialWarningEnable();
        }
        manager->RequestMonsterCombinationList(false);
        break;
    case 4:
        // The combination tutorial leads through its own screen first.
        if (combination) {
            if (navigator) {
                navigator->setTutorialWarningEnable();
            }
            manager->RequestMonsterCombinationList(false);
        } else {
            manager->RequestMonsterReinforcementList(false);
        }
        break;
    }
}
