// CGameQuest: after the last won fight of a hunt. The discovery roll decides
// whether the stage's capture monster shows up; the completion request
// reports the rewards, the capture and a level-up; then the capture
// animation, the completion window and, when the hunt window closes, the
// level-up window.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

const char* const kButtonSound = "sounds/EFF/button.mp3";
// The layout is loaded by its path, but its animations are played and stopped by the bare file
// name below, so the two constants must name the same file.
const char* const kCaptureLayout = "uieditor/quest_capture/NewProject_1.json";
const char* const kCaptureLayoutKey = "NewProject_1.json";

// The bool only gives the call a place to run: it is evaluated during static initialization, so
// the back key's row exists before any completion window opens. The handler is the one the
// window's own button uses.
const bool s_isCompleteRow = CGameQuest::registerPopupRow(CGameQuest::kPositionComplete, CGameQuest::kCompleteWindowTag,
                                                "button_cfm", &CGameQuest::touchDoItAniComplete);
const bool s_isLevelUpRow = CGameQuest::registerPopupRow(CGameQuest::kPositionLevelUp, CGameQuest::kLevelUpWindowTag,
                                               "button_cfm", &CGameQuest::touchLevelUp);

// The named widget may be an image in one layout and a button in another, so both types are tried.
// A null group or an unknown name leaves everything as it is.
void setIcon(CTouchGroup* group, const char* name, int kind)
{
    if (auto* image = group ? group->getWidgetByName<CImageView>(name) : nullptr) {
        image->loadTexture(CMonsterTable::getIconFile(kind));
    } else if (auto* button = group ? group->getWidgetByName<CButton>(name) : nullptr) {
        button->loadTextureNormal(CMonsterTable::getIconFile(kind));
    }
}

// One full turn takes 20 seconds and repeats without end; a missing widget is skipped.
void turnForever(CTouchGroup* group, const char* name)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->runAction(CRepeatForever::create(CRotateBy::create(20, 360)));
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Discovery and capture offer

void CGameQuest::sendQuestDoIt(int isdm, int issm)
{
    // The flags tell three outcomes apart: 0, 0 when no monster was offered, 1, 0 for the plain
    // attempt (button_nng or the expired countdown) and 1, 1 for the attempt paid with gems
    // (button_kkg). Without a selected stage, title 0 is sent.
    const CStageRow* stage = getSelectedStage();
    if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
        // All four slots go out whether filled or not; an unused one travels as kind 0, count 0.
        const CObtained* s = m_ObtainedMonsters;
        app->m_NetworkManager->RequestQuestDoIt(m_AreaIndex, stage ? stage->title_idx : 0, isdm, issm,
                                                s[0].kind, s[0].count, s[1].kind, s[1].count, s[2].kind,
                                                s[2].count, s[3].kind, s[3].count);
    }
}

// Takes one of two ways to the completion request. With an offer, the request waits for the
// player's choice or the countdown; without one, it is sent from here.
void CGameQuest::checkMonsterCapture()
{
    const CStageRow* stage = getSelectedStage();
    const CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    if (stage && stage->capture_idx > 0) {
        const int chance = getDiscoveryChance(stage->discovery_probability, m_ItemDiscoveryProbability,
                                              m_ItemTimeDiscoveryProbability > 0);
        // The roll is 0 to 99, so a chance of 30 wins on 0 to 29, a chance of 0 never wins and 100
        // always does.
        const int roll = static_cast<int>(lrand48() % 100);
        // During mission 7 the offer is suppressed even on a winning roll, and the hunt goes
        // straight to completion.
        if (roll < chance && !(info && info->mission_idx == 7)) {
            setWindowMonsterCapture();
            m_isCaptureOffered = true;
            return;
        }
    }
    // No window will open whose buttons could send the request, so it goes out at once with both
    // flags 0.
    m_isCaptureOffered = false;
    sendQuestDoIt(0, 0);
}

// Fills the offer from the selected stage's capture fields. It sends nothing itself:
// touchMonsterCapture or the countdown does, and setAnimationCapture later plays the outcome.
void CGameQuest::setWindowMonsterCapture()
{
    CGameMain* main = CGameMain::getInstance();
    const CStageRow* stage = getSelectedStage();
    if (!main || !stage) {
        return;
    }
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kCapturePopup);
    if (!window) {
        return;
    }
    // The offer must end in one of its two choices, because these send the completion request. A
    // plain close would leave the hunt without one, so the close button is hidden and also made
    // deaf to touches.
    if (CWidget* close = window->getWidgetByName("button_wclose")) {
        close->setVisible(false);
        close->setTouchEnabled(false);
    }
    CPopupWindow::wireButton(window, "button_nng", this, &CGameQuest::touchMonsterCapture);
    CPopupWindow::wireButton(window, "button_kkg", this, &CGameQuest::touchMonsterCapture);
    CWidgetSetter::setText(window, "monsearch_txt", getUiText(45));
    CWidgetSetter::setText(window, "monsearch_num", getUiText(46));
    // This mark appears only while the timed discovery item counts, the same test that feeds the
    // discovery chance in checkMonsterCapture.
    CWidgetSetter::setVisible(window, "mon_search", m_ItemTimeDiscoveryProbability > 0);
    CWidgetSetter::setVisible(window, "have", false);
    char text[64];
    std::snprintf(text, sizeof(text), "Rank %d", stage->capture_idx);
    CWidgetSetter::setText(window, "rank_num", text);
    setAttributeIcons(window, stage->capture_monster_attribute);
    CWidgetSetter::setStars(window, "star_%d", 5, stage->capture_monster_grade);
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(stage->capture_monster_attack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(stage->capture_monster_defense));
    addInfoMonster(window, "info_mon_mix", CMonsterTable::getImageGrade(stage->capture_idx),
                   CMonsterTable::getImageIndex(stage->capture_idx), CPoint(-10, 10));
    CWidgetSetter::setText(window, "name_01", stage->capture_monster_name);
    CWidgetSetter::setText(window, "name_02", stage->capture_monster_name);
    CWidgetSetter::setText(window, "mfind_txt", getUiText(17));
    CWidgetSetter::setText(window, "mfindget_txt",
                           CUtility::formatServerText(getUiText(18), stage->capture_monster_name));
    CWidgetSetter::setText(window, "nnper_txt", getUiText(19));
    CWidgetSetter::setText(window, "kkper_txt", getUiText(19));
    // The plain attempt shows the stage's own probability, while the gem attempt is shown as a
    // fixed 100%. The item's bonus is not added in but shown separately as "+n%".
    std::snprintf(text, sizeof(text), "%d%%", stage->capture_probability);
    CWidgetSetter::setText(window, "nnper_num", text);
    CWidgetSetter::setText(window, "kkper_num", "100%");
    CWidgetSetter::setText(window, "kkcost_txt", getUiText(21));
    CWidgetSetter::setText(window, "kkcost_num", std::to_string(stage->capture_monster_price_gem));
    CWidgetSetter::setText(window, "nng_txt", getUiText(22));
    CWidgetSetter::setText(window, "kkg_txt", getUiText(23));
    CWidgetSetter::setText(window, "itemper_txt", getUiText(40));
    std::snprintf(text, sizeof(text), "+%d%%", m_ItemCaptureProbability);
    CWidgetSetter::setText(window, "itemper_num", text);
    // The counter must be reset for each offer, since the last countdown may have left it at any
    // value from 3 down to 0.
    m_CaptureCountdown = 3;
    if (getAutoPlay() >= 1) {
        // Four calls are needed: three show 3, 2 and 1, and the fourth finds 0 and sends the
        // request. The repeat count of 3 comes on top of the first call.
        schedule(&CGameQuest::setMonsterCaptureAutoHungintCountdown, 1.0f, 3, 0.2f);
    }
}

// Each call either shows one digit and counts down, or, once the counter is at 0, makes the plain
// attempt in the player's place.
void CGameQuest::setMonsterCaptureAutoHungintCountdown(float /*dt*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    if (m_CaptureCountdown >= 1) {
        char file[64];
        std::snprintf(file, sizeof(file), "fonts/font_numerical/num_06_%d.png", m_CaptureCountdown);
        if (CSprite* digit = CSprite::create(file)) {
            const CSize win = CDirector::getInstance()->getWinSize();
            digit->setAnchorPoint(CPoint(0.5f, 0.5f));
            digit->setPosition(win.width / 2, win.height / 2);
            // The digit starts invisible at triple size, fades in over 0.1 s, then shrinks to
            // normal size while fading out over 0.6 s. That is 0.7 s in all, so it is gone before
            // the next call a second later.
            digit->setScale(3.0f);
            digit->setOpacity(0);
            digit->runAction(CSequence::create(
                CFadeIn::create(0.1f), CSpawn::create(CFadeOut::create(0.6f), CScaleTo::create(0.6f, 1.0f)),
                CCallFuncN::create(this, &CGameQuest::cbMonsterCaptureAutoHungintCountdown)));
            // A digit still on screen under this tag is dropped first, so two never overlap.
            main->removeChildByTag(kCountdownTag);
            main->addChild(digit, kCountdownTag, kCountdownTag);
        }
        m_CaptureCountdown -= 1;
        return;
    }
    // The timer is stopped before the request goes out, so that the countdown cannot send a second
    // one.
    unschedule(&CGameQuest::setMonsterCaptureAutoHungintCountdown);
    CGameSound::playEFF(kButtonSound);
    sendQuestDoIt(1, 0);
}

// Runs as the last step of the digit's action sequence and takes the faded digit off the screen.
void CGameQuest::cbMonsterCaptureAutoHungintCountdown(CNode* node)
{
    if (node) {
        node->removeFromParent();
    }
}

void CGameQuest::touchMonsterCapture(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Any accepted press ends the countdown, even one refused below for lack of gems. The offer
    // then stays open without a timer, and the player has to choose by hand.
    unschedule(&CGameQuest::setMonsterCaptureAutoHungintCountdown);
    CGameMain* main = CGameMain::getInstance();
    const CStageRow* stage = getSelectedStage();
    if (!main || !stage) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_nng")) {
        CGameSound::playEFF(kButtonSound);
        sendQuestDoIt(1, 0);
    } else if (CPopupWindow::isNamed(sender, "button_kkg")) {
        // Gems equal to the price are enough: with a price of 80, 80 passes and 79 only brings the
        // message. Without user information the purchase is refused too. Nothing is deducted here;
        // the request merely carries the choice.
        if (!main->m_UserInfo || main->m_UserInfo->gem < stage->capture_monster_price_gem) {
            main->setOneTimeMessage(getUiText(55));
            return;
        }
        CGameSound::playEFF(kButtonSound);
        sendQuestDoIt(1, 1);
    }
}

// ---------------------------------------------------------------------------
// The capture animation

void CGameQuest::setAnimationCapture(bool captured)
{
    // Plays the outcome of the attempt over the offer window. Every path that gets past the null
    // check ends in cbAnimationCaptureFinished, which carries the hunt on.
    CGameMain* main = CGameMain::getInstance();
    const CStageRow* stage = getSelectedStage();
    if (!main) {
        return;
    }
    main->setTouch(false);
    // Stored before anything is played, because the fallback just below may run the end callback
    // at once, and that leads to cbCloseMonsterCapture, which reads it. The completion window
    // reads it as well.
    m_isCaptured = captured;
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(kCaptureLayout);
    CTouchGroup* window = layout ? CTouchGroup::create() : nullptr;
    if (!window) {
        // Nothing to play: go on as its end would.
        cbAnimationCaptureFinished();
        return;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    window->addWidget(layout);
    // Vertically this is centring for a height of 407, moved up by 21: a screen height of 1207
    // gives 400 - 59 + 80 = 421.
    window->setPosition(79, (win.height - 407) / 2 - 59 + 80);
    main->addChild(window, kCaptureAnimationTag, kCaptureAnimationTag);
    if (CSprite* dim = CSprite::create(CPopupWindow::kDimPicture)) {
        const CSize size = dim->getContentSize();
        // The picture is stretched to cover the screen, each axis by its own factor: 64 wide on a
        // 640 wide screen gives 10. A size of zero falls back to a factor of 1 instead of dividing
        // by it.
        dim->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
        dim->setAnchorPoint(CPoint(0, 0));
        dim->setOpacity(0);
        dim->runAction(CFadeIn::create(0.1f));
        // One less in both order and tag puts the dim directly beneath the animation and lets the
        // end callback find it.
        main->addChild(dim, kCaptureAnimationTag - 1, kCaptureAnimationTag - 1);
    }
    // Language 10 has its own success and failure lettering. It is swapped in before playback
    // starts, so the default pictures are not seen first.
    if (CUtility::getCurrentLanguage() == 10) {
        const char* const pictures[4][2] = {{"ImageView_34", "localization/portuguese/success_01.png"},
                                            {"ImageView_35", "localization/portuguese/success_02.png"},
                                            {"ImageView_39", "localization/portuguese/Fail_01.png"},
                                            {"ImageView_33", "localization/portuguese/Fail_02.png"}};
        for (const auto& picture : pictures) {
            if (auto* image = window->getWidgetByName<CImageView>(picture[0])) {
                image->loadTexture(picture[1]);
            }
        }
    }
    // The music stays paused until cbAnimationCaptureFinished resumes it.
    CGameSound::pauseBGM();
    CGameSound::playEFF(captured ? "sounds/EFF/capture_success.mp3" : "sounds/EFF/capture_fail.mp3");
    const int kind = stage ? stage->capture_idx : 0;
    addInfoMonster(window, "ImageView_104", CMonsterTable::getImageGrade(kind), CMonsterTable::getImageIndex(kind),
                   CPoint(-20, -30));
    // The layout holds one animation per outcome. If the chosen one does not start, no end
    // callback can be expected, so it is called directly; otherwise the hunt would stay stuck with
    // touches off.
    if (!CLayoutAnimationManager::getInstance()->playAnimation(layout, kCaptureLayoutKey,
                                                              captured ? "capture00" : "capture00_Copy0", false, this,
                                                              &CGameQuest::cbAnimationCaptureFinished)) {
        cbAnimationCaptureFinished();
    }
}

// Shared end of the capture animation, reached by its callback or directly when the layout or the
// animation fails. Each step therefore has to cope with nothing having been played.
void CGameQuest::cbAnimationCaptureFinished()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    // Both animations are stopped because this callback is not told which one ran.
    animations->stopAnimation(kCaptureLayoutKey, "capture00");
    animations->stopAnimation(kCaptureLayoutKey, "capture00_Copy0");
    CGameSound::resumeBGM();
    main->removeChildByTag(kCaptureAnimationTag);
    main->removeChildByTag(kCaptureAnimationTag - 1);
    setCloseMonsterCapture();
}

void CGameQuest::setCloseMonsterCapture()
{
    // Without an offer window there is no closing animation to wait for, so its end callback is
    // called straight away. The null arguments are fine, as the callback ignores both.
    if (!CPopupWindow::getWindow(kCapturePopup)) {
        cbCloseMonsterCapture(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kCapturePopup, this, &CGameQuest::cbCloseMonsterCapture);
}

// Chooses what follows the offer: the information window of the captured monster, or the
// completion window.
void CGameQuest::cbCloseMonsterCapture(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CPopupWindow::remove(kCapturePopup);
    const CStageRow* stage = getSelectedStage();
    // The details shown come from the row's boss block, not from the capture_monster fields used
    // in the offer. The completion window is not opened on this path, hence the early return.
    if (m_isCaptured && stage) {
        const CMonsterBlock& boss = stage->monsters[kBossBlock];
        setWindowMonsterInfo(boss.idx, boss.grade, boss.attribute, boss.attack, boss.defense,
                             CMonsterTable::getImageGrade(boss.idx), CMonsterTable::getImageIndex(boss.idx),
                             boss.count, boss.name.c_str(), boss.comment.c_str(), true);
        return;
    }
    // The hunt window below gets its touches back before the completion window is put over it.
    if (CNode* window = main->getChildByTag(kHuntWindowTag)) {
        main->setTouchChildNode(window, true);
    }
    setWindowDoItComplete();
}

// ---------------------------------------------------------------------------
// Completion

void CGameQuest::setWindowDoItComplete()
{
    // Opens the completion window first, then brings the list beneath it up to date with the
    // result: clear mark, grades, icons and buttons. This spares a new list request unless the
    // whole area has moved on.
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CUserInfo* info = main->m_UserInfo;
    if (info && info->mission_idx == 7) {
        main->removeChildByTag(kTutorialRingTag);
    }
    setWindowDoItAniComplete();

    const int rank = getAreaRank();
    m_isListChanged = false;
    if (CTouchGroup* row = getRowLayout(m_SelectedRow)) {
        CWidgetSetter::setVisible(row, "clear", true);
        CStageRow& stage = m_StageRows[static_cast<size_t>(m_SelectedRow)];
        // Only a stage still at the area's rank moves up, so repeating one already done changes
        // nothing. The limit test keeps rank + 1 from overflowing.
        if (stage.grade == rank && rank < std::numeric_limits<int32_t>::max()) {
            stage.grade = rank + 1;
            // The list counts as changed once every stage has passed the rank. At rank 4 with
            // grades 5, 5 and 4, finishing the third makes it 5 and sets the flag; one absent or
            // lagging row keeps it false. cbCloseLevelUp then asks for a fresh list.
            bool every = true;
            for (const CStageRow& other : m_StageRows) {
                if (!other.isPresent || other.grade <= rank) {
                    every = false;
                }
            }
            m_isListChanged = every;
        }
    }
    for (int r = 0; r < static_cast<int>(m_StageRows.size()); ++r) {
        CStageRow& stage = m_StageRows[static_cast<size_t>(r)];
        CTouchGroup* row = getRowLayout(r);
        if (!row) {
            continue;
        }
        // Turns an icon into a working button again: white removes any tint, and the listener and
        // touch flags make it open through touchEvent.
        auto restore = [this, row](const char* name) {
            if (CWidget* icon = row->getWidgetByName(name)) {
                icon->setColor(CColor3B{255, 255, 255});
                icon->setTouchEnabled(true);
                icon->setPressedActionEnabled(true);
                icon->addTouchEventListener(this, &CGameQuest::touchEvent);
                icon->setVisible(true);
                icon->setEnabled(true);
            }
        };
        // The test above 0 matters because an empty block has index 0 and would otherwise match an
        // empty capture result.
        if (m_CaptureResultIdx > 0 && m_CaptureResultIdx == stage.monsters[kBossBlock].idx) {
            restore("mon_icon_bo");
        }
        // Blocks 0 to 3 are the ordinary monsters; block 4, the boss block, was handled just
        // above.
        for (int block = 0; block < 4; ++block) {
            CMonsterBlock& monster = stage.monsters[block];
            if (monster.idx <= 0) {
                continue;
            }
            for (const CObtained& slot : m_ObtainedMonsters) {
                if (slot.kind == monster.idx && slot.count > 0) {
                    int32_t sum = 0;
                    // A negative count means not obtained yet, so it is replaced rather than added
                    // to: -1 with 3 gained becomes 3, not 2. Otherwise the gain is added, and a
                    // sum past the 32-bit range is held at INT32_MAX.
                    monster.count = monster.count < 0                                         ? slot.count
                                    : __builtin_add_overflow(monster.count, slot.count, &sum) ? INT32_MAX
                                                                                              : sum;
                }
            }
            // Zero already counts as known, so only a negative count leaves the icon untouched.
            if (monster.count >= 0) {
                char name[16];
                std::snprintf(name, sizeof(name), "mon_icon%d", block + 1);
                restore(name);
            }
        }
    }
    // Finishing one stage can open another, so the buttons of every row are set again, after all
    // grades and counts are final.
    for (int r = 0; r < static_cast<int>(m_StageRows.size()); ++r) {
        setStageButtons(r);
    }
    if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
        app->m_NetworkManager->RequestUserAbilityValueForGameWithoutMission();
    }
}

// Shows the rewards already stored in the members, so these must be set before the call. Closing
// this window goes on to close the hunt window.
void CGameQuest::setWindowDoItAniComplete()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kCompletePopup);
    if (!window) {
        return;
    }
    if (CUtility::getCurrentLanguage() == 10) {
        if (auto* image = window->getWidgetByName<CImageView>("victory_ic")) {
            image->loadTexture("localization/portuguese/t_complete.png");
        }
        if (auto* image = window->getWidgetByName<CImageView>("gold_icon")) {
            image->loadTexture("localization/portuguese/gold_n01.png");
        }
    }
    CWidgetSetter::setText(window, "gold_bonus_num", CUtility::getCommaNumber(m_RewardGold));
    CWidgetSetter::setText(window, "exp_bonus_num", CUtility::getCommaNumber(m_RewardExperience));
    CWidgetSetter::setText(window, "cfm_txt", getUiText(6));
    CWidgetSetter::setText(window, "cfm_txt_0", getUiText(6));
    turnForever(window, "bit_rotate");
    char name[32];
    for (int i = 1; i <= kObtainedSlots; ++i) {
        const CObtained& slot = m_ObtainedMonsters[i - 1];
        // A kind below 1 marks an unused slot, which shows its "miss" picture in place of the
        // monster.
        const bool has = slot.kind >= 1;
        std::snprintf(name, sizeof(name), "gmon_g%d", i);
        CWidgetSetter::setVisible(window, name, has);
        std::snprintf(name, sizeof(name), "gmon_g%d_miss", i);
        CWidgetSetter::setVisible(window, name, !has);
        if (!has) {
            continue;
        }
        std::snprintf(name, sizeof(name), "gmon%d", i);
        setIcon(window, name, slot.kind);
        std::snprintf(name, sizeof(name), "gmon%d_num", i);
        CWidgetSetter::setText(window, name, CUtility::getCommaNumber(slot.count));
        for (int star = 1; star <= 5; ++star) {
            std::snprintf(name, sizeof(name), "star_n%d_%d", i, star);
            CWidgetSetter::setVisible(window, name, CMonsterTable::isStarShown(slot.kind, star));
        }
    }
    // The fifth place belongs to the captured monster and needs both a success and a valid index.
    // It is a single monster, so its number and the number's background are hidden.
    if (m_isCaptured && m_CaptureResultIdx > 0) {
        CWidgetSetter::setVisible(window, "gmon_g5_miss", false);
        CWidgetSetter::setVisible(window, "gmon_g5", true);
        CWidgetSetter::setVisible(window, "gmon5", true);
        setIcon(window, "gmon5", m_CaptureResultIdx);
        CWidgetSetter::setVisible(window, "gmon5_num", false);
        CWidgetSetter::setVisible(window, "num_bgbg5", false);
        for (int star = 1; star <= 5; ++star) {
            // The stars of the fifth place do not follow the star_n%d_%d pattern above: they run
            // from star_n4_1_0 to star_n4_5_0.
            std::snprintf(name, sizeof(name), "star_n4_%d_0", star);
            CWidgetSetter::setVisible(window, name, CMonsterTable::isStarShown(m_CaptureResultIdx, star));
        }
    } else {
        CWidgetSetter::setVisible(window, "gmon_g5", false);
        CWidgetSetter::setVisible(window, "gmon_g5_miss", true);
    }
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameQuest::touchDoItAniComplete);
    CGameSound::playEFF("sounds/EFF/complete.mp3");
    // With auto-play on, touches are kept off and the timer confirms in the player's place after
    // 0.7 s.
    if (getAutoPlay() >= 1) {
        main->setTouch(false);
        scheduleOnce(&CGameQuest::cbWindowDoItAniComplete, 0.7f);
    }
}

void CGameQuest::cbWindowDoItAniComplete(float /*dt*/)
{
    // The window is looked up again rather than remembered, since it may have been closed before
    // the timer fired. The simulated press then takes the same path as a real one.
    if (CTouchGroup* window = CPopupWindow::getWindow(kCompletePopup)) {
        touchDoItAniComplete(window->getWidgetByName("button_cfm"), CTouchEventType::ENDED);
    }
}

void CGameQuest::touchDoItAniComplete(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type) || !CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    // Stops the auto-play timer, so that it cannot press the button again while the window is
    // closing.
    unschedule(&CGameQuest::cbWindowDoItAniComplete);
    CPopupWindow::accept();
    setCloseDoItAniComplete();
}

void CGameQuest::setCloseDoItAniComplete()
{
    CPopupWindow::close(kCompletePopup, this, &CGameQuest::cbCloseDoItAniComplete);
}

// The run position is put back before setCloseDoIt, so that the hunt window is the current one
// when it starts to close.
void CGameQuest::cbCloseDoItAniComplete(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kCompletePopup);
    CPopupWindow::restoreRunPosition(kCompletePopup);
    setCloseDoIt();
}

// ---------------------------------------------------------------------------
// Level up

void CGameQuest::setWindowLevelUp()
{
    // Same pattern as the completion window: fill, wire the one button, and let a 0.7 s timer
    // press it under auto-play.
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kLevelUpPopup);
    if (!window) {
        // Touches were switched off just above, and without a window no button could lead to their
        // return, so they are restored here.
        main->setTouch(true);
        return;
    }
    if (CUtility::getCurrentLanguage() == 10) {
        if (auto* image = window->getWidgetByName<CImageView>("levelup_ic")) {
            image->loadTexture("localization/portuguese/t_levelup.png");
        }
        if (auto* image = window->getWidgetByName<CImageView>("congrt_ic")) {
            image->loadTexture("localization/portuguese/t_congraturation.png");
        }
    }
    // The level is read from the user information, so that must hold the new level by now; without
    // it, 0 is shown.
    const std::string level = std::to_string(main->m_UserInfo ? main->m_UserInfo->level : 0);
    CWidgetSetter::setText(window, "level_num", level);
    CWidgetSetter::setText(window, "level_num_0", level);
    CWidgetSetter::setText(window, "stat_txt", getUiText(24));
    CWidgetSetter::setVisible(window, "area_txt", false);
    CWidgetSetter::setText(window, "cfm_txt", getUiText(26));
    CWidgetSetter::setText(window, "cfm_txt_0", getUiText(26));
    turnForever(window, "bit_ratate");
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameQuest::touchLevelUp);
    CGameSound::playEFF("sounds/EFF/levelup.mp3");
    if (getAutoPlay() >= 1) {
        main->setTouch(false);
        scheduleOnce(&CGameQuest::cbWindowLevelUp, 0.7f);
    }
}

void CGameQuest::cbWindowLevelUp(float /*dt*/)
{
    // Does nothing if the window has closed in the meantime; otherwise it confirms exactly as a
    // tap would.
    if (CTouchGroup* window = CPopupWindow::getWindow(kLevelUpPopup)) {
        touchLevelUp(window->getWidgetByName("button_cfm"), CTouchEventType::ENDED);
    }
}

void CGameQuest::touchLevelUp(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type) || !CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    // As with the completion window, a tap ahead of the timer must cancel it, or the close would
    // be started twice.
    unschedule(&CGameQuest::cbWindowLevelUp);
    CPopupWindow::accept();
    setCloseLevelUp();
}

void CGameQuest::setCloseLevelUp()
{
    CPopupWindow::close(kLevelUpPopup, this, &CGameQuest::cbCloseLevelUp);
}

// Ends the whole hunt and picks one of four ways on: leave the screen in mission 7, ask for a
// fresh list, hand control back to the player, or let auto-play start the next hunt.
void CGameQuest::cbCloseLevelUp(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CPopupWindow::remove(kLevelUpPopup);
    main->setRunPosition(kPositionList, 0);
    CUserInfo* info = main->m_UserInfo;
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* net = app ? app->m_NetworkManager : nullptr;
    if (info && info->mission_idx == 7) {
        if (auto* town = dynamic_cast<CGameMainBackground*>(main->m_GameMainBackground)) {
            town->setAnimation(true);
        }
        // An empty layer takes this screen's place. From here on only local variables are used, so
        // nothing depends on the screen still being there; keep it so when adding steps.
        main->setContentScreen(CLayer::create(), false);
        if (net) {
            net->RequestMissionSetSpeech(7);
        }
        return;
    }
    // Either index above 0 marks a level-up, which lets area 0 qualify through its title: area 0
    // with title 5 counts, 0 with 0 does not. It must also concern the area on display. The reply
    // builds a new screen, so neither scrolling nor touches are dealt with on this path.
    if (((m_LevelUpAreaIdx > 0 || m_LevelUpTitleIdx > 0) && m_LevelUpAreaIdx == m_AreaIndex) || m_isListChanged) {
        if (net) {
            net->RequestQuestGetList(m_AreaIndex, true, false);
        }
    } else if (getAutoPlay() < 1) {
        main->setTouch(true);
    } else {
        // Auto-play leaves touches off, moves the list one row on and starts the next hunt half a
        // second later.
        scheduleOnce(&CGameQuest::cbAutoHuntingNextPlay, 0.5f);
        scrollToNextRow();
    }
}
