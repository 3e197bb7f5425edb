// CGameQuest: the monster information window (a row icon, or a monster
// captured in a hunt) and the area boss summon window.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <string>

namespace {

// Each window registers one of its two buttons. For the boss window that is the closing button and
// not the summoning one, so this row does not stand for a summon.
const bool s_isInfoRow = CGameQuest::registerPopupRow(CGameQuest::kPositionMonsterInfo, CGameQuest::kMonsterInfoWindowTag,
                                            "button_cfm", &CGameQuest::touchMonsterInfo);
const bool s_isBossRow = CGameQuest::registerPopupRow(CGameQuest::kPositionBossInfo, CGameQuest::kBossInfoWindowTag,
                                            "button_wclose", &CGameQuest::touchBossInfo);

// The boss tutorial's first step: the summon window cannot be left unsummoned.
bool isBossTutorialStart(const CGameQuest* quest)
{
    const CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
    // All four conditions must hold, and missing user data gives false. A true result therefore
    // also tells the callers that main->m_UserInfo is not null, and they use it without another
    // test.
    return info && info->mission_boss_idx == 1 && info->mission_boss_step == 0 && quest->m_AreaIndex == 0 &&
           quest->getAreaRank() == 0;
}

// The comment in a vertical scroll view filling the text box.
void setComment(CTouchGroup* window, const char* comment)
{
    CWidget* box = window ? window->getWidgetByName("exptxt_box") : nullptr;
    if (!box) {
        return;
    }
    const CSize size = box->getSize();
    // The fixed width wraps the text and the height of 0 lets the label grow as tall as it needs,
    // so its content size can be measured below.
    CLabelTTF* label = CLabelTTF::create(comment ? comment : "", "unknown", 24, CSize(size.width, 0),
                                         CTextHAlignment::LEFT, CTextVAlignment::TOP);
    if (!label) {
        return;
    }
    label->setColor(CColor3B{0, 0, 0});
    label->setAnchorPoint(CPoint(0, 0));
    const float textHeight = label->getContentSize().height;
    // The container is at least as tall as the box, and the label is placed against its top. In a
    // box 100 high, a text of 60 gives a container of 100 with the label at 40; a text of 150
    // gives 150 with the label at 0.
    const float height = textHeight > size.height ? textHeight : size.height;
    CLayer* container = CLayer::create();
    container->setContentSize(CSize(size.width, height));
    label->setPosition(0, height - textHeight);
    container->addChild(label);
    CScrollView* view = CScrollView::create(size, container);
    if (!view) {
        return;
    }
    view->setDirection(CScrollViewDirection::VERTICAL);
    // A text that fits has nothing to scroll to, so the view does not bounce.
    view->setBounceable(textHeight > size.height);
    view->setContentSize(container->getContentSize());
    // The y axis points up, so an offset of 0 would show the end of a long text. A box of 100 and
    // a container of 150 give -50, which shows the beginning; a short text gives 0.
    view->setContentOffset(CPoint(0, size.height - height), false);
    box->addNode(view, 1);
}

} // namespace

// Both information windows use this to put an animated monster into a holder widget. The result is
// null when the holder is missing or the animation cannot be created; in the second case the
// holder has already been made transparent.
CMonsterAnimation* CGameQuest::addInfoMonster(CTouchGroup* window, const char* holder, int imageGrade,
                                              int imageIndex, const CPoint& position)
{
    CWidget* box = window ? window->getWidgetByName(holder) : nullptr;
    if (!box) {
        return nullptr;
    }
    box->setOpacity(0);
    CMonsterAnimation* monster = CMonsterAnimation::create();
    if (!monster) {
        return nullptr;
    }
    char file[64];
    // The index is padded to two digits: grade 3 and index 7 give "monster/battle/n_3_07.ans.lz".
    // Two ints of any size still fit into the 64 bytes.
    std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", imageGrade, imageIndex);
    monster->LoadAnimation(file, CMonsterAnimation::kAnimationIdle, true, false);
    monster->setPosition(position);
    box->addNode(monster, 0, kMonsterNodeTag);
    return monster;
}

// ---------------------------------------------------------------------------
// Monster information

void CGameQuest::setWindowMonsterInfo(int idx, int grade, int attribute, int attack, int defense, int imageGrade,
                                      int imageIndex, int /*count*/, const char* name, const char* comment,
                                      bool obtained)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    main->setTouch(false);
    // The flag outlives this call because cbCloseMonsterInfo needs it to choose between returning
    // to the hunt and returning to the list.
    m_isNewMonsterInfo = obtained;
    CTouchGroup* window = CPopupWindow::open(kMonsterInfoPopup);
    // Touches were switched off above, and without a window no closing callback would switch them
    // on again.
    if (!window) {
        main->setTouch(true);
        return;
    }
    // Both buttons do the same thing here: either one closes the window through touchMonsterInfo.
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameQuest::touchMonsterInfo);
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameQuest::touchMonsterInfo);
    if (CWidget* have = window->getWidgetByName("have")) {
        have->setVisible(false);
    }
    // A std::string must not be built from a null pointer, so a missing name becomes an empty one.
    const std::string monsterName = name ? name : "";
    CWidgetSetter::setText(window, "name_01", monsterName);
    CWidgetSetter::setText(window, "name_02", monsterName);
    // A captured monster gets two fixed texts. One opened from the list has its name put into text
    // 1 instead.
    if (obtained) {
        CWidgetSetter::setText(window, "mix_txt", getUiText(27));
        CWidgetSetter::setText(window, "mixexpl_txt", getUiText(28));
    } else {
        CWidgetSetter::setText(window, "mix_txt", CUtility::formatServerText(getUiText(1), monsterName));
        CWidgetSetter::setText(window, "mixexpl_txt", getUiText(2));
    }
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(attack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(defense));
    CWidgetSetter::setText(window, "cfm_txt", getUiText(3));
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", idx);
    CWidgetSetter::setText(window, "rank_num", rank);
    setComment(window, comment);
    CWidgetSetter::setStars(window, "star_%d", 5, grade);
    setAttributeIcons(window, attribute);
    addInfoMonster(window, "info_mon_mix", imageGrade, imageIndex, CPoint(-10, 10));
    // In automatic play a captured monster's window closes itself after 0.7 seconds, so the hunt
    // can go on without the player. Touches stay off in the meantime.
    if (obtained && getAutoPlay() >= 1) {
        main->setTouch(false);
        scheduleOnce(&CGameQuest::cbWindowMonsterInfo, 0.7f);
    }
}

void CGameQuest::cbWindowMonsterInfo(float /*dt*/)
{
    // The timer acts as a press on the closing button, so automatic and manual closing share one
    // path. The window is looked up again because it may be gone by now.
    if (CTouchGroup* window = CPopupWindow::getWindow(kMonsterInfoPopup)) {
        touchMonsterInfo(window->getWidgetByName("button_wclose"), CTouchEventType::ENDED);
    }
}

void CGameQuest::touchMonsterInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_wclose") && !CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    // A manual press cancels the automatic one; otherwise the timer could press the button again
    // while the window is closing.
    unschedule(&CGameQuest::cbWindowMonsterInfo);
    CPopupWindow::accept();
    setCloseMonsterInfo();
}

void CGameQuest::setCloseMonsterInfo()
{
    CPopupWindow::close(kMonsterInfoPopup, this, &CGameQuest::cbCloseMonsterInfo);
}

void CGameQuest::cbCloseMonsterInfo(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CPopupWindow::remove(kMonsterInfoPopup);
    // After a capture, touches go back to the hunt window and setWindowDoItComplete continues the
    // hunt. That call comes last, when the information window is gone and the run position is the
    // hunt's again.
    if (m_isNewMonsterInfo) {
        main->setRunPosition(kPositionHunt, 0);
        if (CNode* hunt = getHuntWindow()) {
            main->setTouchChildNode(hunt, true);
        }
        setWindowDoItComplete();
        return;
    }
    // Opened from the list, the window simply hands the run position and the touches back.
    main->setRunPosition(kPositionList, 0);
    main->setTouch(true);
}

// ---------------------------------------------------------------------------
// Boss summon

void CGameQuest::setWindowBossInfo()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // The flag starts as false, so closing without a summon sends no request in cbCloseBossInfo.
    m_isWindowConfirmed = false;
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kBossInfoPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameQuest::touchBossInfo);
    CPopupWindow::wireButton(window, "button_boss", this, &CGameQuest::touchBossInfo);
    const int rank = getAreaRank();
    char level[32];
    // A boss_level of 0 means that the boss has no level of its own, and the area's level at this
    // rank is shown. A level of 30 reads "Lv.30", or "Nv.30" in language 10.
    std::snprintf(level, sizeof(level), CUtility::getCurrentLanguage() == 10 ? "Nv.%d" : "Lv.%d",
                  m_Boss.boss_level != 0 ? m_Boss.boss_level : getAreaLevel(rank));
    CWidgetSetter::setText(window, "monlv_num", level);
    const std::string title = CUtility::formatServerText(getUiText(35), m_Boss.boss_name);
    CWidgetSetter::setText(window, "name_01", title);
    CWidgetSetter::setText(window, "name_02", title);
    // The attack of the boss a summon brings, at this rank.
    const int64_t attack = getPreviewAttack(m_Boss.boss_attack, rank);
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(attack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(attack));
    CWidgetSetter::setText(window, "bonus_txt", getUiText(36));
    CWidgetSetter::setText(window, "boss_txt", getUiText(37));
    CWidgetSetter::setText(window, "bonus_num",
                           CUtility::getCommaNumber(getBossBonus(m_Boss.reward_gold, rank)));
    // The remaining hp and the gauge are both worked out from boss_hp_max and boss_damage, so the
    // number and the bar describe the same state.
    const int64_t left = getBossRemainingHp(m_Boss.boss_hp_max, m_Boss.boss_damage);
    CWidgetSetter::setText(window, "hp_num",
                           std::string(CUtility::getCommaNumber(left)) + " / " +
                               CUtility::getCommaNumber(m_Boss.boss_hp_max));
    if (CWidget* gauge = window->getWidgetByName("hp_gage")) {
        gauge->setScaleX(getBossGauge(m_Boss.boss_hp_max, m_Boss.boss_damage));
    }
    CWidgetSetter::setStars(window, "star_%d", 5, m_Boss.boss_grade);
    setAttributeIcons(window, m_Boss.boss_attribute);
    addInfoMonster(window, "info_mon_mix", CMonsterTable::getImageGrade(m_Boss.boss_midx),
                   CMonsterTable::getImageIndex(m_Boss.boss_midx), CPoint(-10, 10));
    // The test allows this for mission_boss_idx 1 alone, so the speech requested is 1 + 21 = 22.
    if (isBossTutorialStart(this)) {
        if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestMissionSetSpeech(main->m_UserInfo->mission_boss_idx + 21);
        }
    }
}

void CGameQuest::touchBossInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // A summon removes the tutorial ring and saves the list's scroll offset with the area and rank
    // before the window closes. Without a list view the saved offset is 0.
    if (CPopupWindow::isNamed(sender, "button_boss")) {
        main->removeChildByTag(kTutorialRingTag);
        CUtility::saveQuestOffset(m_AreaIndex, getAreaRank(), 1, m_ListView ? m_ListView->getContentOffset().y : 0);
        m_isWindowConfirmed = true;
    } else if (CPopupWindow::isNamed(sender, "button_wclose")) {
        // During the tutorial's first step the press is refused with a message. The return skips
        // the closing below, so the window stays open until the boss is summoned.
        if (isBossTutorialStart(this)) {
            CPopupWindow::refuse(main->m_UserInfo->getText(64));
            return;
        }
        m_isWindowConfirmed = false;
    } else {
        // Other senders are ignored, so accept and close are reached from the two known buttons
        // and with the flag freshly set.
        return;
    }
    CPopupWindow::accept();
    setCloseBossInfo();
}

void CGameQuest::setCloseBossInfo()
{
    CPopupWindow::close(kBossInfoPopup, this, &CGameQuest::cbCloseBossInfo);
}

void CGameQuest::cbCloseBossInfo(CNode* /*node*/, void* /*data*/)
{
    // The popup is finished first and is told the answer. The summon request follows for a yes
    // alone, and it names the boss by its area index.
    CPopupWindow::finish(kBossInfoPopup, m_isWindowConfirmed, nullptr);
    if (m_isWindowConfirmed) {
        if (CGameApp* app = CGameApp::getInstance(); app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestQuestCallBoss(m_AreaIndex);
        }
    }
}
