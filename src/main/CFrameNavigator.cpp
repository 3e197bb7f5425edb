/*
 * Runs the bottom button bar from its layout. init fills the captions, hooks touchEventMenu to the
 * buttons, starts the hidden warning marks blinking and highlights the home tab. A finished press
 * passes the tutorial gate first, then plays its sound and either sends a network request or, for
 * home, puts an empty layer into the content host. The press itself leaves the highlight alone,
 * since m_MenuTab changes through setMenuAnimation. The user record and the network manager are
 * looked up anew for each use, and a missing one skips just the part that needs it.
 */
#include "main/CFrameNavigator.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CGameSound.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "main/CTutorial.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kButtonEffect = "sounds/EFF/button.mp3";
const char* const kErrorEffect = "sounds/EFF/error.mp3";

// The five buttons, their caption label prefixes and the server text items
// of the captions, in the bar's order.
struct CMenuButton {
    const char* name;
    // A printf format that takes the caption number: "battle_txt%d" with 3 names the label
    // "battle_txt3".
    const char* caption;
    int textItem;
};
// touchEventMenu accepts the names listed here and then picks the action by comparing the name
// again, so a new entry also needs a branch there.
const CMenuButton kMenuButtons[] = {
    {"quest_button", "quest_txt%d", 59},  {"battle_button", "battle_txt%d", 60}, {"home_button", "home_txt%d", 61},
    {"monster_button", "mon_txt%d", 62}, {"shop_button", "shop_txt%d", 63},
};
// Each button carries four caption labels, numbered from 1.
const int kCaptionsPerButton = 4;

const char* const kWarningMarks[] = {
    "warning_allim_hunt", "warning_allim_battle", "warning_allim_main", "warning_allim", "warning_allim_shop",
};

// Indexed by tab number, which is not the order of kMenuButtons: "battle_button" is entry 1 there,
// while the "battle" animation is tab 2.
const char* const kTabAnimations[CFrameNavigator::kTabCount] = {"normal", "hunt", "battle", "monster", "shop"};

// The hunting and the stat-point steps of the main tutorial track; a press
// of the level field after the stat-point step's first is refused with this
// text item.
const int kMissionHunting = 5;
const int kMissionStatPoint = 7;
const int kMissionStatPointRefusal = 5;
// The clan track's speeches follow its counter at this offset.
const int kClanSpeechOffset = 37;

// Blinks for ever: delay, fade out, delay, fade in.
CAction* makeBlink(float wait, float fadeOut, float pause, float fadeIn)
{
    return CRepeatForever::create(CSequence::create(CDelayTime::create(wait), CFadeOut::create(fadeOut),
                                                    CDelayTime::create(pause), CFadeIn::create(fadeIn)));
}

// Null while there is no main scene, or while the scene has no record, so callers test the result
// before each use.
CUserInfo* currentUserInfo()
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

CNetworkManager* networkManager()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

} // namespace

CFrameNavigator* CFrameNavigator::create()
{
    return vcCreate<CFrameNavigator>();
}

bool CFrameNavigator::init()
{
    if (!CLayer::init()) {
        return false;
    }
    CTouchGroup* group = CTouchGroup::create();
    if (!group) {
        return false;
    }
    // A layout that fails to load does not fail init. The group is still added, the widget lookups
    // below find nothing, and setMenuAnimation tests m_Layout before it plays.
    m_Layout = CLayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (m_Layout) {
        m_Layout->setPosition(0, 0);
        group->addWidget(m_Layout);
    }
    // setTutorialWarningEnable, called at the end of init, finds the group as the child with this
    // tag, so the group has to be added before that call.
    addChild(group, 0, kTouchGroupTag);

    const CUserInfo* info = currentUserInfo();
    for (const CMenuButton& button : kMenuButtons) {
        for (int i = 1; i <= kCaptionsPerButton; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, button.caption, i);
            if (auto* label = group->getWidgetByName<CTextLabel>(name)) {
                label->setText(info ? info->getText(button.textItem) : "");
            }
        }
        if (CWidget* widget = group->getWidgetByName(button.name)) {
            widget->setTouchEnabled(true);
            widget->setPressedActionEnabled(true);
            widget->addTouchEventListener(this, &CFrameNavigator::touchEventMenu);
        }
    }
    for (const char* mark : kWarningMarks) {
        if (CWidget* widget = group->getWidgetByName(mark)) {
            // One blink cycle takes 0.18 + 0.28 + 0.08 + 0.28 = 0.82 seconds. The fades change the
            // opacity and setVisible decides whether the mark is drawn, so the action can run for
            // good and setTutorialWarningEnable only has to switch visibility.
            widget->runAction(makeBlink(0.18f, 0.28f, 0.08f, 0.28f));
            widget->setVisible(false);
        }
    }

    // With kTabNone stored, the call below is not taken for a repeat of the current tab and really
    // plays the home pose.
    m_MenuTab = kTabNone;
    setMenuAnimation(kTabHome);
    setTutorialWarningEnable();
    return true;
}

void CFrameNavigator::onExit()
{
    unscheduleAllSelectors();
    CLayer::onExit();
}

CTouchGroup* CFrameNavigator::getTouchGroup() const
{
    return getChildByTag<CTouchGroup>(kTouchGroupTag);
}

const char* CFrameNavigator::getTabAnimationName(int tab)
{
    // Null for kTabNone and for numbers from kTabCount up; setMenuAnimation relies on this to play
    // nothing for them.
    return tab >= 0 && tab < kTabCount ? kTabAnimations[tab] : nullptr;
}

void CFrameNavigator::setMenuAnimation(int tab)
{
    if (tab == m_MenuTab) {
        return;
    }
    m_MenuTab = tab;
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    // Goes through the whole table instead of stopping only the previous tab's animation, so the
    // result does not depend on which one was running. Names the layout does not have are passed
    // over.
    for (const char* name : kTabAnimations) {
        if (animations->hasAnimation(kLayoutKey, name)) {
            animations->stopAnimation(kLayoutKey, name);
        }
    }
    const char* name = getTabAnimationName(tab);
    if (name && m_Layout) {
        // The home tab shows its pose once; the others pulse until replaced.
        animations->playAnimation(m_Layout, kLayoutKey, name, tab != kTabHome);
    }
}

void CFrameNavigator::setTutorialWarningEnable()
{
    CTouchGroup* group = getTouchGroup();
    const CUserInfo* info = currentUserInfo();
    if (!group || !info) {
        return;
    }
    // A mission_idx of 0 means the main track is finished. With mission_idx 0, mission_battle_idx
    // 1 and mission_battle_step 0 the battle mark shows; with mission_idx 5 and the same battle
    // fields no mark does.
    const bool isMainDone = info->mission_idx == 0;
    const bool battle = isMainDone && info->mission_battle_idx == 1 && info->mission_battle_step == 0;
    const bool monster = isMainDone && ((info->mission_monsterbuy_idx == 1 && info->mission_monsterbuy_step == 0) ||
                                        (info->mission_combination_idx == 1 && info->mission_combination_step == 0));
    const bool shop = isMainDone && info->mission_randomball_idx == 1 && info->mission_randomball_step == 0;
    // The hunt and main marks have no condition of their own; they are listed with false so that
    // each call hides them as well.
    const struct {
        const char* name;
        bool visible;
    } marks[] = {
        {"warning_allim_battle", battle}, {"warning_allim", monster},         {"warning_allim_shop", shop},
        {"warning_allim_hunt", false},    {"warning_allim_main", false},
    };
    for (const auto& mark : marks) {
        if (CWidget* widget = group->getWidgetByName(mark.name)) {
            widget->setVisible(mark.visible);
        }
    }
}

int CFrameNavigator::passTutorialGate(const char* buttonName)
{
    return CTutorial::passGate(CTutorial::EGates::Bar, buttonName);
}

void CFrameNavigator::refuseByTutorial(int textItem)
{
    // The sound needs no scene, so a refused press is heard even when there is no record to take
    // the message text from.
    CGameSound::playEFF(kErrorEffect);
    CGameMain* main = CGameMain::getInstance();
    if (main && main->m_UserInfo) {
        main->setOneTimeMessage(main->m_UserInfo->getText(textItem));
    }
}

void CFrameNavigator::setTownAnimation(bool on)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    if (auto* town = main->m_GameMainBackground) {
        town->setAnimation(on);
    }
}

void CFrameNavigator::removeTutorialRing()
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->removeChildByTag(kTutorialRingTag);
    }
}

void CFrameNavigator::goHome()
{
    // The other four buttons switch the town's animation off, so going home has to switch it on
    // again. The empty layer then takes the place of whatever screen the content host was showing.
    setTownAnimation(true);
    CGameMain* main = CGameMain::getInstance();
    if (main && main->m_ContentHost) {
        if (CLayer* empty = CLayer::create()) {
            main->setContentScreen(empty, false);
        }
    }
}

void CFrameNavigator::touchEventMenu(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Counts as activity for each touch phase, also for presses that are refused or ignored
        // below.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (type != CTouchEventType::ENDED || !widget) {
        return;
    }
    const std::string& name = widget->getName();
    bool isMenuButton = false;
    for (const CMenuButton& button : kMenuButtons) {
        isMenuButton = isMenuButton || name == button.name;
    }
    if (!isMenuButton) {
        return;
    }
    // Asked only for a finished press on a known button, and once per press, because letting a
    // press through may already move the tutorial on. It comes before the sound and the request so
    // that a refused press has neither.
    const int refusal = passTutorialGate(name.c_str());
    if (refusal >= 0) {
        refuseByTutorial(refusal);
        return;
    }
    CGameSound::playEFF(kButtonEffect);

    CUserInfo* info = currentUserInfo();
    CNetworkManager* network = networkManager();
    if (name == "quest_button") {
        setTownAnimation(false);
        // Area -1: the list where the player last left it (the tutorial's
        // first hunt reads the step before it moves on).
        if (network) {
            network->RequestQuestGetList(-1, false, false);
        }
        // Only the first press at this step moves it from 0 to 1 and takes the ring away; a second
        // press finds step 1 and just sends the request.
        if (info && info->mission_idx == kMissionHunting && info->mission_step == 0) {
            info->mission_step = 1;
            removeTutorialRing();
        }
    } else if (name == "battle_button") {
        setTownAnimation(false);
        // Worked out before the step changes: the first press sends 1 and sets the step to 1, so
        // the next press sends 0, unless the long CFrameUserInfo::updateInformation has put the
        // step back to 0 in between.
        const bool isTutorial = info && info->mission_battle_idx == 1 && info->mission_battle_step == 0;
        if (network) {
            network->RequestBattleUser(isTutorial ? 1 : 0);
        }
        if (isTutorial) {
            info->mission_battle_step = 1;
        }
    } else if (name == "home_button") {
        goHome();
    } else if (name == "monster_button") {
        setTownAnimation(false);
        if (network) {
            network->RequestMonsterNormalGetList(1);
        }
    } else if (name == "shop_button") {
        setTownAnimation(false);
        if (network) {
            network->RequestShopItem(0, false, -1);
        }
    }
}

void CFrameNavigator::cbSetBankTutorial(float /*dt*/)
{
    goHome();
    CUserInfo* info = currentUserInfo();
    CNetworkManager* network = networkManager();
    if (info && network) {
        network->RequestMissionSetSpeech(info->mission_idx);
    }
}

void CFrameNavigator::cbSetClanTutorial(float /*dt*/)
{
    goHome();
    CUserInfo* info = currentUserInfo();
    CNetworkManager* network = networkManager();
    if (info && network) {
        network->RequestMissionSetSpeech(info->mission_clan_idx + kClanSpeechOffset);
    }
}
