// CGameQuest: three episodes of a running hunt outside its turn loop: the
// item box that may stand in for an opponent between two fights, the
// revival after a lost fight, and leaving the hunt early.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "kit/CDrawNumberFont.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CConfirmBox.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The path loads the layout, while the key selects that layout's animations in the animation
// manager. Both refer to the same layout file, so they have to change together.
const char* const kItemBoxLayout = "uieditor/quest_itembox/quest_itembox.json";
const char* const kItemBoxKey = "quest_itembox.json";

// The calls run during static initialization; the bools exist to hold their results. A row ties a
// run position and a window tag to a button name and its touch handler, so the name has to be
// spelled as given here.
const bool s_isExitRow = CGameQuest::registerPopupRow(CGameQuest::kPositionExit, CGameQuest::kExitWindowTag, "button_cancle",
                                            &CGameQuest::touchExitConfirm);
const bool s_isRevivalRow = CGameQuest::registerPopupRow(CGameQuest::kPositionRevival, CGameQuest::kRevivalWindowTag,
                                               "button_cancle", &CGameQuest::touchRevival);

// The first widget added to the group is the layout itself, which is what animations are played
// on. A missing or an empty group gives null.
CWidget* rootOf(CTouchGroup* group)
{
    return group && !group->getWidgets().empty() ? group->getWidgets().front() : nullptr;
}

// The revival and leaving questions share one layout: its four texts are
// the quest texts from `firstText` on, and both answers go to `handler`.
// Without the window the hunt window takes the touches back.
void openQuestion(CGameQuest* quest, const CPopupSpec& popupSpec, int firstText,
                  void (CGameQuest::*handler)(CRef*, CTouchEventType))
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // Touches are switched off before the window opens, so the hunt underneath does not react
    // while the question is being set up.
    main->setTouch(false);
    // An earlier yes must not carry over: the closing callbacks read this flag to decide whether
    // to send their request.
    quest->m_isWindowConfirmed = false;
    CTouchGroup* window = CPopupWindow::open(popupSpec);
    if (!window) {
        if (CNode* hunt = quest->getHuntWindow()) {
            main->setTouchChildNode(hunt, true);
        }
        return;
    }
    // The four texts are consecutive: a firstText of 13 uses 13 to 16, and 9 uses 9 to 12.
    // Inserting a text into either range shifts what the window shows.
    CConfirmBox::setTexts(window, quest->getUiText(firstText), quest->getUiText(firstText + 1),
                          quest->getUiText(firstText + 2), quest->getUiText(firstText + 3));
    CConfirmBox::setAnswers(window, quest, handler);
}

// An answer to one of those questions: true, with the answer kept and the
// press accepted, when the window is to close.
bool takeAnswer(CGameQuest* quest, CRef* sender, CTouchEventType type)
{
    // The answer is written through the pointer into m_isWindowConfirmed and stays there until the
    // closing callback reads it.
    if (!CConfirmBox::isAnswer(sender, type, &quest->m_isWindowConfirmed)) {
        return false;
    }
    CPopupWindow::accept();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Item box

void CGameQuest::setNewItemBox()
{
    // The box takes the opponent's place in the hunt window, so the opponent's figures become
    // dashes, its gauge is full and its stars are cleared. From here the steps follow by callback:
    // fade in, attack, fade out, then cbNewItemBoxAttackFinished moves the hunt on.
    CTouchGroup* window = getHuntWindow();
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, "nphp_num", "-/-");
    if (CWidget* gauge = window->getWidgetByName("hp_gage_np")) {
        gauge->setScaleX(1.0f);
    }
    CWidgetSetter::setText(window, "attmy_num_np", "-");
    CWidgetSetter::setText(window, "shdmy_num_np", "-");
    if (auto* icon = window->getWidgetByName<CImageView>("mon_npc")) {
        icon->loadTexture("img/ItemBox/itembox.png");
    }
    CWidgetSetter::setStars(window, "star_n%d", 5, 0);
    m_TurnIndex = 0;
    m_EmptyFights += 1;
    // A box left from before is removed first, since cbNewItemBoxFadeInFinished finds the box by
    // this tag and has to get the new one.
    window->removeChildByTag(kItemBoxTag);
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(kItemBoxLayout);
    // A missing layout and a failed group both end in a null box, so one test covers the two
    // cases.
    CTouchGroup* box = layout ? CTouchGroup::create() : nullptr;
    if (!box) {
        // Without the box's pictures the hunt goes on at once.
        scheduleOnce(&CGameQuest::cbNewItemBoxAttackFinished, 0.0f);
        return;
    }
    box->addWidget(layout);
    box->setPosition(0, 0);
    // The box is for show: its layer lies over the hunt window and is not meant to take touches.
    box->setTouchEnabled(false);
    window->addChild(box, kItemBoxTag, kItemBoxTag);
    if (auto* item = box->getWidgetByName<CImageView>("item")) {
        // The type picks the picture: type 0 loads "img/ItemBox/0.png". Even an 11-character int
        // needs just 28 bytes with the terminator, so 48 are enough.
        char file[48];
        std::snprintf(file, sizeof(file), "img/ItemBox/%d.png", m_ItemBoxType);
        item->loadTexture(file);
    }
    // If the animation cannot start, its callback is not relied on; calling it directly keeps the
    // hunt from stopping at the box.
    if (!CLayoutAnimationManager::getInstance()->playAnimation(layout, kItemBoxKey, "Animation01", false, this,
                                                              &CGameQuest::cbNewItemBoxFadeInFinished)) {
        cbNewItemBoxFadeInFinished();
    }
}

// Reached from the end of Animation01 or straight from setNewItemBox. Animation02 is started
// without a callback, so the next step hangs on the timer below and not on the animation's end.
void CGameQuest::cbNewItemBoxFadeInFinished()
{
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    animations->stopAnimation(kItemBoxKey, "Animation01");
    CTouchGroup* window = getHuntWindow();
    CTouchGroup* box = window ? window->getChildByTag<CTouchGroup>(kItemBoxTag) : nullptr;
    animations->playAnimation(rootOf(box), kItemBoxKey, "Animation02", false);
    // The player's monster (turn 0, even) attacks the box.
    m_TurnIndex = 0;
    scheduleOnce(&CGameQuest::setDoItAttack, 0.7f);
}

void CGameQuest::cbNewItemBoxFadeOutFinished()
{
    // The animation is stopped before the widgets it moves are removed with the box. The hunt then
    // waits one second before it goes to the next fight.
    CLayoutAnimationManager::getInstance()->stopAnimation(kItemBoxKey, "Animation03");
    if (CTouchGroup* window = getHuntWindow()) {
        window->removeChildByTag(kItemBoxTag);
    }
    scheduleOnce(&CGameQuest::cbNewItemBoxAttackFinished, 1.0f);
}

void CGameQuest::cbNewItemBoxCountStart(float /*dt*/)
{
    // The window is needed for the floating number alone. The amount is still added to the user's
    // figures when there is no window.
    CTouchGroup* window = getHuntWindow();
    if (window) {
        if (CDrawNumberFont* number = CDrawNumberFont::create()) {
            number->LoadingImage(6);
            number->setNumber(m_ItemBoxCount, false);
            number->setPosition(500, 350);
            // Scaling, rising and fading run together and are over after 0.3 seconds. The separate
            // sequence removes the number at 0.4 seconds, once it is invisible.
            number->runAction(CSpawn::create(CScaleTo::create(0.1f, 0.5f), CMoveBy::create(0.3f, CPoint(0, 30)),
                                             CFadeOut::create(0.3f)));
            number->runAction(CSequence::create(CDelayTime::create(0.4f), CRemoveSelf::create()));
            window->addChild(number, kHitNumberTag, kHitNumberTag);
        }
    }
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (!info) {
        return;
    }
    // Type 0 adds gold and type 1 adds gems. Other types leave both figures as they are.
    if (m_ItemBoxType == 0) {
        const int64_t count = std::max<int64_t>(m_ItemBoxCount, 0);
        // Comparing with the cap less the count avoids adding first, which could overflow. With a
        // cap of 1000 and a count of 80, 950 is above 920 and becomes 1000, while 900 becomes 980.
        // A negative count was already raised to 0.
        info->gold = info->gold > CUserInfo::kGoldCap - count ? CUserInfo::kGoldCap : info->gold + count;
        main->updateFrameUserInfo();
    } else if (m_ItemBoxType == 1) {
        // Gems are stored in 32 bits, so the sum is made in 64 bits and capped before it is
        // narrowed again.
        const int64_t gem = static_cast<int64_t>(info->gem) + std::max(m_ItemBoxCount, 0);
        info->gem = static_cast<int32_t>(std::min<int64_t>(gem, CUserInfo::kGemCap));
        main->updateFrameUserInfo();
    }
}

void CGameQuest::cbNewItemBoxAttackFinished(float /*dt*/)
{
    // The index moves first because the percentage, the gauge and the request below all use the
    // new value. With 5 monsters, going from 2 to 3 sets the gauge to 0.6 and asks for fight 3.
    m_FightIndex += 1;
    m_TurnIndex = 0;
    CTouchGroup* window = getHuntWindow();
    const int count = m_QuestMonsterCount;
    CWidgetSetter::setText(window, "que_percent_num", std::to_string(getHuntPercent(m_FightIndex, count)));
    if (CWidget* gauge = window ? window->getWidgetByName("que_exp_gage02") : nullptr) {
        // The casts keep 3 / 5 from becoming 0 in integer division. A count of zero shows a full
        // gauge instead of dividing by zero.
        gauge->setScaleX(count > 0 ? static_cast<float>(m_FightIndex) / static_cast<float>(count) : 1.0f);
    }
    const CStageRow* stage = getSelectedStage();
    if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
        // A revival sends a target and its hp in the last two arguments. Here there is no fight to
        // take up again, so both are -1.
        app->m_NetworkManager->RequestQuestDoGetInfo(m_AreaIndex, stage ? stage->title_idx : 0, m_FightIndex,
                                                     -1, -1);
    }
    m_isItemBoxTurn = false;
}

// ---------------------------------------------------------------------------
// Revival

void CGameQuest::setWindowRevival()
{
    openQuestion(this, kRevivalPopup, 13, &CGameQuest::touchRevival);
}

void CGameQuest::touchRevival(CRef* sender, CTouchEventType type)
{
    if (takeAnswer(this, sender, type)) {
        setCloseRevival();
    }
}

void CGameQuest::setCloseRevival()
{
    // Nothing is requested yet: the answer is acted on in cbCloseRevival, which the popup code
    // calls for the closed window.
    CPopupWindow::close(kRevivalPopup, this, &CGameQuest::cbCloseRevival);
}

void CGameQuest::cbCloseRevival(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CPopupWindow::remove(kRevivalPopup);
    CPopupWindow::restoreRunPosition(kRevivalPopup);
    // The hunt window gets its touches back after either answer, so it can still be used after a
    // no.
    if (CNode* hunt = getHuntWindow()) {
        main->setTouchChildNode(hunt, true);
    }
    // A yes asks for the same m_FightIndex again, with the first target and the hp it had in the
    // played turn, so the fight goes on against a weakened opponent. Without a played turn the hp
    // sent is 0.
    if (m_isWindowConfirmed) {
        const CFightTurn* turn = getPlayedTurn();
        const CStageRow* stage = getSelectedStage();
        if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestQuestDoGetInfo(m_AreaIndex, stage ? stage->title_idx : 0,
                                                         m_FightIndex, m_FightTarget[0],
                                                         turn ? turn->target_hp : 0);
        }
    }
}

void CGameQuest::setRevival()
{
    CGameMain* main = CGameMain::getInstance();
    CTouchGroup* window = getHuntWindow();
    if (!main || !window) {
        return;
    }
    // The user's figures and the hunt's hp display are set from the same m_HuntUserHp, so the two
    // agree after the revival.
    if (main->m_UserInfo) {
        main->m_UserInfo->hp = m_HuntUserHp;
        main->updateFrameUserInfo();
    }
    setPlayerHp(m_HuntUserHp);
    if (CMonsterAnimation* player = getMonster(false)) {
        player->SetAnimationIndex(CMonsterAnimation::kAnimationIdle);
        // The move of 0.3 seconds and the wait of 0.7 add up to one second before the attack
        // button is enabled. The branch without a monster waits the same second by timer; change
        // both together.
        player->runAction(CSequence::create(CMoveBy::create(0.3f, CPoint(200, 0)), CDelayTime::create(0.7f),
                                            CCallFunc::create(this, &CGameQuest::cgWindowDoItSetEnableAttackButton)));
    } else {
        scheduleOnce(&CGameQuest::cbEnableAttackButton, 1.0f);
    }
    if (CWidget* failure = window->getWidgetByName("hunt_failure")) {
        failure->setVisible(false);
    }
    // The two buttons offered after a defeat stop taking touches, so they cannot be pressed once
    // the fight has resumed.
    for (const char* name : {"button_revival", "button_out"}) {
        if (CWidget* button = window->getWidgetByName(name)) {
            button->setTouchEnabled(false);
        }
    }
    // The hunt resumes under manual control. The flag and the widgets have to match: the glow and
    // the active button are hidden, and the button that turns automatic hunting on is shown and
    // enabled.
    m_isAutoHunt = false;
    if (CWidget* glow = window->getWidgetByName("auto_glow")) {
        glow->setVisible(false);
    }
    if (CWidget* act = window->getWidgetByName("button_auto_act")) {
        act->setVisible(false);
        act->setEnabled(false);
    }
    if (CWidget* button = window->getWidgetByName("button_auto")) {
        button->setVisible(true);
        button->setEnabled(true);
        button->setTouchEnabled(true);
    }
}

// ---------------------------------------------------------------------------
// Leaving

void CGameQuest::setWindowExitConfirm()
{
    openQuestion(this, kExitPopup, 9, &CGameQuest::touchExitConfirm);
}

void CGameQuest::touchExitConfirm(CRef* sender, CTouchEventType type)
{
    if (takeAnswer(this, sender, type)) {
        setCloseExitConfirm();
    }
}

void CGameQuest::setCloseExitConfirm()
{
    // As with the revival, the answer takes effect in the callback and not at the touch.
    CPopupWindow::close(kExitPopup, this, &CGameQuest::cbCloseExitConfirm);
}

void CGameQuest::cbCloseExitConfirm(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CPopupWindow::remove(kExitPopup);
    if (CNode* hunt = getHuntWindow()) {
        main->setTouchChildNode(hunt, true);
    }
    CPopupWindow::restoreRunPosition(kExitPopup);
    // A no leaves the hunt running. A yes sends the hp to be saved: the user's hp from the played
    // turn, or m_HuntUserHp when no turn has been played.
    if (m_isWindowConfirmed) {
        const CFightTurn* turn = getPlayedTurn();
        if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestQuestExitSaveHP(turn ? turn->user_hp : m_HuntUserHp);
        }
    }
}
