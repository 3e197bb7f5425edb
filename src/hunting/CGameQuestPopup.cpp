// CGameQuest: the monster information window (a row icon, or a monster
// captured in a hunt) and the area boss summon window.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "hunting/CGameQuestShared.h"
#include "hunting/CQuestPopups.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <string>

namespace {

using questkit::autoPlay;
using questkit::network;
using questkit::setLabel;

const bool s_isInfoRow = CGameQuest::registerPopupRow(CGameQuest::kPositionMonsterInfo, CGameQuest::kMonsterInfoWindowTag,
                                            "button_cfm", &CGameQuest::touchMonsterInfo);
const bool s_isBossRow = CGameQuest::registerPopupRow(CGameQuest::kPositionBossInfo, CGameQuest::kBossInfoWindowTag,
                                            "button_wclose", &CGameQuest::touchBossInfo);

// The boss tutorial's first step: the summon window cannot be left unsummoned.
bool isBossTutorialStart(const CGameQuest* quest)
{
    const CGameMain* main = CGameMain::getInstance();
    const CUserInfo* info = main ? main->m_UserInfo : nullptr;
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
    CLabelTTF* label = CLabelTTF::create(comment ? comment : "", "unknown", 24, CSize(size.width, 0),
                                         CTextHAlignment::LEFT, CTextVAlignment::TOP);
    if (!label) {
        return;
    }
    label->setColor(CColor3B{0, 0, 0});
    label->setAnchorPoint(CPoint(0, 0));
    const float textHeight = label->getContentSize().height;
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
    view->setBounceable(textHeight > size.height);
    view->setContentSize(container->getContentSize());
    view->setContentOffset(CPoint(0, size.height - height), false);
    box->addNode(view, 1);
}

} // namespace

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
    m_isNewMonsterInfo = obtained;
    CTouchGroup* window = CPopupWindow::open(kQuestMonsterInfoPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameQuest::touchMonsterInfo);
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameQuest::touchMonsterInfo);
    if (CWidget* have = window->getWidgetByName("have")) {
        have->setVisible(false);
    }
    const std::string monsterName = name ? name : "";
    setLabel(window, "name_01", monsterName);
    setLabel(window, "name_02", monsterName);
    if (obtained) {
        setLabel(window, "mix_txt", getText(27));
        setLabel(window, "mixexpl_txt", getText(28));
    } else {
        setLabel(window, "mix_txt", CUtility::formatServerText(getText(1), monsterName));
        setLabel(window, "mixexpl_txt", getText(2));
    }
    setLabel(window, "att_num", CUtility::getCommaNumber(attack));
    setLabel(window, "def_num", CUtility::getCommaNumber(defense));
    setLabel(window, "cfm_txt", getText(3));
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", idx);
    setLabel(window, "rank_num", rank);
    setComment(window, comment);
    setStars(window, "star_%d", grade);
    setAttributeIcons(window, attribute);
    addInfoMonster(window, "info_mon_mix", imageGrade, imageIndex, CPoint(-10, 10));
    if (obtained && autoPlay() >= 1) {
        main->setTouch(false);
        scheduleOnce(&CGameQuest::cbWindowMonsterInfo, 0.7f);
    }
}

void CGameQuest::cbWindowMonsterInfo(float /*dt*/)
{
    if (CTouchGroup* window = CPopupWindow::getWindow(kQuestMonsterInfoPopup)) {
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
    unschedule(&CGameQuest::cbWindowMonsterInfo);
    CPopupWindow::accept();
    setCloseMonsterInfo();
}

void CGameQuest::setCloseMonsterInfo()
{
    CPopupWindow::close(kQuestMonsterInfoPopup, this, &CGameQuest::cbCloseMonsterInfo);
}

void CGameQuest::cbCloseMonsterInfo(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CPopupWindow::remove(kQuestMonsterInfoPopup);
    if (m_isNewMonsterInfo) {
        main->setRunPosition(kPositionHunt, 0);
        if (CNode* hunt = getHuntWindow()) {
            main->setTouchChildNode(hunt, true);
        }
        setWindowDoItComplete();
        return;
    }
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
    m_isWindowConfirmed = false;
    main->setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kQuestBossInfoPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameQuest::touchBossInfo);
    CPopupWindow::wireButton(window, "button_boss", this, &CGameQuest::touchBossInfo);
    const int rank = getAreaRank();
    char level[32];
    std::snprintf(level, sizeof(level), CUtility::getCurrentLanguage() == 10 ? "Nv.%d" : "Lv.%d",
                  m_Boss.boss_level != 0 ? m_Boss.boss_level : getAreaLevel(rank));
    setLabel(window, "monlv_num", level);
    const std::string title = CUtility::formatServerText(getText(35), m_Boss.boss_name);
    setLabel(window, "name_01", title);
    setLabel(window, "name_02", title);
    const int64_t attack = static_cast<int64_t>(m_Boss.boss_attack) * (rank + 20) / 20;
    setLabel(window, "att_num", CUtility::getCommaNumber(attack));
    setLabel(window, "def_num", CUtility::getCommaNumber(attack));
    setLabel(window, "bonus_txt", getText(36));
    setLabel(window, "boss_txt", getText(37));
    setLabel(window, "bonus_num", CUtility::getCommaNumber(m_Boss.reward_gold * (rank + 10) / 10));
    const int64_t left = m_Boss.boss_hp_max - m_Boss.boss_damage > 0 ? m_Boss.boss_hp_max - m_Boss.boss_damage : 0;
    setLabel(window, "hp_num", std::string(CUtility::getCommaNumber(left)) + " / " +
                                   CUtility::getCommaNumber(m_Boss.boss_hp_max));
    if (CWidget* gauge = window->getWidgetByName("hp_gage")) {
        gauge->setScaleX(m_Boss.boss_hp_max > 0 ? static_cast<float>(left * 100 / m_Boss.boss_hp_max) / 100.0f : 0);
    }
    setStars(window, "star_%d", m_Boss.boss_grade);
    setAttributeIcons(window, m_Boss.boss_attribute);
    addInfoMonster(window, "info_mon_mix", CMonsterTable::getImageGrade(m_Boss.boss_midx),
                   CMonsterTable::getImageIndex(m_Boss.boss_midx), CPoint(-10, 10));
    if (isBossTutorialStart(this)) {
        if (CNetworkManager* net = network()) {
            net->RequestMissionSetSpeech(main->m_UserInfo->mission_boss_idx + 21);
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
    if (CPopupWindow::isNamed(sender, "button_boss")) {
        main->removeChildByTag(kTutorialRingTag);
        CUtility::saveQuestOffset(m_AreaIndex, getAreaRank(), 1, m_ListView ? m_ListView->getContentOffset().y : 0);
        m_isWindowConfirmed = true;
    } else if (CPopupWindow::isNamed(sender, "button_wclose")) {
        if (isBossTutorialStart(this)) {
            CPopupWindow::refuse(main->m_UserInfo->getText(64));
            return;
        }
        m_isWindowConfirmed = false;
    } else {
        return;
    }
    CPopupWindow::accept();
    setCloseBossInfo();
}

void CGameQuest::setCloseBossInfo()
{
    CPopupWindow::close(kQuestBossInfoPopup, this, &CGameQuest::cbCloseBossInfo);
}

void CGameQuest::cbCloseBossInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kQuestBossInfoPopup, m_isWindowConfirmed, nullptr);
    if (m_isWindowConfirmed) {
        if (CNetworkManager* net = network()) {
            net->RequestQuestCallBoss(m_AreaIndex);
        }
    }
}
