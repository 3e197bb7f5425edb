// CGameQuest: the hunting screen's list of stages, its title bar (area tabs,
// arrows, auto-play switch), the boss row, and the rules shared by the hunt.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "hunting/CGameQuestShared.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const uint8_t _hit_percent_table[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},          {45, 0, 0, 0, 0, 0, 0, 0},         {35, 25, 0, 0, 0, 0, 0, 0},
    {24, 26, 22, 0, 0, 0, 0, 0},       {19, 18, 20, 21, 0, 0, 0, 0},      {16, 15, 17, 15, 17, 0, 0, 0},
    {14, 13, 16, 14, 15, 13, 0, 0},    {12, 13, 11, 13, 12, 11, 12, 0},
};

namespace {

using questkit::options;
using questkit::autoPlay;
using questkit::network;
using questkit::setShown;

const char* const kTitleLayout = "uieditor/huntUi_titlemenu.json";
const char* const kTitleLayoutKey = "huntUi_titlemenu.json";
const char* const kRowLayout = "uieditor/huntUi_nomal.json";
const char* const kBossLayout = "uieditor/huntui_boss.json";
const char* const kRingPicture = "img/Common/tutorial_ring.png";
const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kErrorSound = "sounds/EFF/error.mp3";

const char* const kListWidgets[] = {"mon_icon_bo", "mon_icon1", "mon_icon2", "mon_icon3", "mon_icon4",
                                    "button_hunt", "button_hunt_lock", "Button_boss_att", "Button_boss_sum",
                                    "Button_boss_lock"};

bool isListWidget(const std::string& name)
{
    for (const char* widget : kListWidgets) {
        if (name == widget) {
            return true;
        }
    }
    return false;
}

CUserInfo* userInfo()
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

void setLabel(CTouchGroup* group, const char* name, const char* text)
{
    if (!group) {
        return;
    }
    if (auto* label = group->getWidgetByName<CTextLabel>(name)) {
        label->setText(text ? text : "");
    }
}

// A button made live or dead.
template <typename T>
void setButton(CTouchGroup* group, const char* name, bool live, T* target,
               void (T::*handler)(CRef*, CTouchEventType))
{
    CWidget* button = group ? group->getWidgetByName(name) : nullptr;
    if (!button) {
        return;
    }
    button->setVisible(live);
    button->setEnabled(live);
    button->setTouchEnabled(live);
    button->setPressedActionEnabled(live);
    if (live) {
        button->addTouchEventListener(target, handler);
    }
}

// The row a widget of a row layout belongs to: its nearest ancestor tagged
// as a row; -1 when none.
int rowOf(const CNode* node)
{
    for (const CNode* up = node; up; up = up->getParent()) {
        const int tag = up->getTag();
        if (tag >= CGameQuest::kRowTagBase && tag < CGameQuest::kRowTagBase + 0x10000) {
            return tag - CGameQuest::kRowTagBase;
        }
    }
    return -1;
}

CSprite* createTutorialRing()
{
    CSprite* ring = CSprite::create(kRingPicture);
    if (!ring) {
        return nullptr;
    }
    ring->setAnchorPoint(CPoint(0.5f, 0.5f));
    ring->setBlendFunc(CBlendFunc{vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE});
    ring->runAction(CRepeatForever::create(
        CSequence::create(CScaleTo::create(0.3f, 1.3f), CScaleTo::create(0.3f, 1.0f))));
    return ring;
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

CGameQuest* CGameQuest::create()
{
    return vcCreate<CGameQuest>();
}

bool CGameQuest::init()
{
    if (!CLayer::init()) {
        return false;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setRunPosition(kPositionList, 0);
    }
    return true;
}

CGameQuest::~CGameQuest() = default;

void CGameQuest::onExit()
{
    unscheduleAllSelectors();
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    animations->stopAnimation(kTitleLayoutKey, "auto_on");
    animations->stopAnimation(kTitleLayoutKey, "auto_off");
    CLayer::onExit();
    for (std::string& text : m_Texts) {
        text.clear();
    }
    m_AreaNames.clear();
    m_AreaRanks.clear();
    m_StageRows.clear();
    m_FightTurns.clear();
    m_Boss = CBossRecord();
}

bool CGameQuest::registerPopupRow(int position, int tag, const char* widget,
                                  void (CGameQuest::*handler)(CRef*, CTouchEventType))
{
    return CRunPosition::registerPopup(position, tag, widget, [handler](CGameMain* main, CWidget* pressed) {
        CGameQuest* quest = main ? main->m_GameQuest : nullptr;
        if (quest && handler) {
            (quest->*handler)(pressed, CTouchEventType::ENDED);
        }
    });
}

// ---------------------------------------------------------------------------
// Rules

void CGameQuest::splitHitDamage(int damage, int hitCount, int32_t (&hits)[kMaxHits])
{
    std::fill(std::begin(hits), std::end(hits), 0);
    if (hitCount < 1) {
        return;
    }
    hitCount = std::min(hitCount, kMaxHits);
    const uint8_t* row = _hit_percent_table[hitCount - 1];
    const int64_t whole = damage;
    int64_t rest = damage;
    for (int i = 0; i < hitCount; ++i) {
        const int64_t percent = row[i];
        // The last moment has a 0 entry; so does every one after a short row.
        if (percent == 0 || i == hitCount - 1) {
            hits[i] = static_cast<int32_t>(rest);
            break;
        }
        const int64_t hit = percent * whole < 200 ? 1 : percent * whole / 100;
        hits[i] = static_cast<int32_t>(hit);
        rest = std::max<int64_t>(rest - hit, 1);
    }
}

int CGameQuest::getDiscoveryChance(int stageProbability, int itemProbability, bool timeItem)
{
    const int k = timeItem ? 2 : 1;
    const int p = stageProbability + itemProbability;
    return p >= 50 ? 100 - (100 - p) / k : p * k;
}

int CGameQuest::getAreaRank() const
{
    if (m_AreaIndex >= 0 && m_AreaIndex < static_cast<int>(m_AreaRanks.size())) {
        return m_AreaRanks[static_cast<size_t>(m_AreaIndex)];
    }
    return 0;
}

bool CGameQuest::isStageOpen(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_StageRows.size())) {
        return false;
    }
    const int rank = getAreaRank();
    if (row > 0 && m_StageRows[static_cast<size_t>(row - 1)].grade > rank) {
        return true;
    }
    if (m_StageRows[static_cast<size_t>(row)].title_idx == 0) {
        if (m_AreaIndex == 0) {
            return true;
        }
        const int64_t previous = static_cast<int64_t>(m_AreaIndex) - 1;
        if (previous >= 0 && previous < static_cast<int>(m_AreaRanks.size()) &&
            m_AreaRanks[static_cast<size_t>(previous)] > 0) {
            return true;
        }
    }
    return rank > 0;
}

const CGameQuest::CStageRow* CGameQuest::getSelectedStage() const
{
    if (m_SelectedRow >= 0 && m_SelectedRow < static_cast<int>(m_StageRows.size())) {
        return &m_StageRows[static_cast<size_t>(m_SelectedRow)];
    }
    return nullptr;
}

const char* CGameQuest::getText(int index) const
{
    return index >= 0 && index < kTextCount ? m_Texts[index].c_str() : "";
}

CTouchGroup* CGameQuest::getRowLayout(int row) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + row)) : nullptr;
}

// ---------------------------------------------------------------------------
// Building

void CGameQuest::setUiText(const char** texts)
{
    for (int i = 0; i < kTextCount; ++i) {
        const char* text = texts ? texts[i] : nullptr;
        m_Texts[i] = text ? text : "";
    }
}

void CGameQuest::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    CGameMain* main = CGameMain::getInstance();
    float height = getContentSize().height;
    if (height <= 0 && main) {
        height = main->getContentHostHeight();
    }

    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(kTitleLayout);
    CTouchGroup* title = layout ? CTouchGroup::create() : nullptr;
    if (title) {
        title->addWidget(layout);
        title->setPosition(0, height - 103);
        addChild(title, 10, kTitleMenuTag);
        if (CUtility::getCurrentLanguage() == 10) {
            if (auto* image = title->getWidgetByName<CImageView>("title_img")) {
                image->loadTexture("localization/portuguese/t_hunt.png");
            }
        }
        setLabel(title, "on_txt", getText(51));
        setLabel(title, "off_txt", getText(51));
        setButton(title, "btt_arr_left", true, this, &CGameQuest::touchEvent);
        setButton(title, "btt_arr_right", true, this, &CGameQuest::touchEvent);
        char name[32];
        for (int t = 1; t <= 3; ++t) {
            std::snprintf(name, sizeof(name), "button_%d_off", t);
            setButton(title, name, true, this, &CGameQuest::touchEvent);
            std::snprintf(name, sizeof(name), "button_%d_on", t);
            setButton(title, name, false, this, &CGameQuest::touchEvent);
            std::snprintf(name, sizeof(name), "button_%d_lock", t);
            if (CWidget* lock = title->getWidgetByName(name)) {
                lock->addTouchEventListener(this, &CGameQuest::touchEvent);
                lock->setVisible(false);
                lock->setEnabled(false);
                lock->setTouchEnabled(false);
            }
        }
        const char* wired = autoPlay() > 0 ? "button_on" : "button_off";
        if (CWidget* button = title->getWidgetByName(wired)) {
            button->addTouchEventListener(this, &CGameQuest::touchEvent);
        }
    }

    m_ListContainer = CLayer::create();
    m_ListView = CDragList::create(CSize(win.width, height - 57), m_ListContainer);
    if (m_ListView) {
        m_ListView->setAnchorPoint(CPoint(0, 0));
        m_ListView->setPosition(0, 0);
        m_ListView->setDirection(CScrollViewDirection::VERTICAL);
        m_ListView->setBounceable(true);
        addChild(m_ListView, 5);
    }
    // The switch's state (setAutoPlay) needs the area ranks: the list reply
    // sets it once it has read them.
}

void CGameQuest::setGameContents()
{
    if (!m_ListContainer) {
        return;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    CSprite* strip = CSprite::create("img/Common/dot_battleresult.png");
    if (!strip) {
        return;
    }
    const CSize size = strip->getContentSize();
    strip->setAnchorPoint(CPoint(0, 0));
    strip->setPosition(0, -win.height);
    const float tall = m_ListContainer->getContentSize().height + 2 * win.height;
    strip->setScale(size.width > 0 ? 640 / size.width : 1, size.height > 0 ? tall / size.height : 1);
    m_ListContainer->addChild(strip, 0);
}

void CGameQuest::setAreaTabEnable()
{
    CTouchGroup* title = getChildByTag<CTouchGroup>(kTitleMenuTag);
    if (!title) {
        return;
    }
    const CWidget* first = title->getWidgetByName("button_1_off");
    const float room = first ? first->getSize().width - 6 : 0;
    char name[48];
    for (int t = 1; t <= std::min(m_AreaCount, 3); ++t) {
        const int area = m_FirstAreaTab + t - 1;
        const char* areaName =
            area >= 0 && area < static_cast<int>(m_AreaNames.size()) ? m_AreaNames[static_cast<size_t>(area)].c_str()
                                                                      : "";
        for (const char* format : {"button_%d_area_off_txt", "button_%d_area_txt_0", "button_%d_area_txt"}) {
            std::snprintf(name, sizeof(name), format, t);
            if (auto* label = title->getWidgetByName<CTextLabel>(name)) {
                label->setText(areaName);
                const float width = label->getSize().width;
                label->setScale(width > room && width > 0 && room > 0 ? room / width : 1.0f);
            }
        }
        std::snprintf(name, sizeof(name), "button_%d_on", t);
        setButton(title, name, area == m_AreaIndex, this, &CGameQuest::touchEvent);
        std::snprintf(name, sizeof(name), "button_%d_off", t);
        setButton(title, name, area != m_AreaIndex, this, &CGameQuest::touchEvent);
    }
}

void CGameQuest::setContents(float y, int row, const CStageRow& record)
{
    if (!m_ListContainer || row < 0 || row >= static_cast<int>(m_StageRows.size())) {
        return;
    }
    m_StageRows[static_cast<size_t>(row)] = record;
    m_StageRows[static_cast<size_t>(row)].isPresent = true;

    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(kRowLayout);
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (!group) {
        return;
    }
    group->addWidget(layout);
    group->setPosition(0, y - kRowHeight);
    m_ListContainer->addChild(group, 1, kRowTagBase + row);

    const bool portuguese = CUtility::getCurrentLanguage() == 10;
    if (portuguese) {
        if (auto* gold = group->getWidgetByName<CImageView>("gold_icon")) {
            gold->loadTexture("localization/portuguese/gold_n01.png");
        }
        if (auto* clear = group->getWidgetByName<CImageView>("clear")) {
            clear->loadTexture("localization/portuguese/btt_Clear.png");
        }
    }
    const CUserInfo* info = userInfo();
    if (row == 0 && info && info->mission_idx == 5 && info->mission_step == 1) {
        if (CSprite* ring = createTutorialRing()) {
            ring->setPosition(550, y - 130);
            m_ListContainer->addChild(ring, kTutorialRingTag, kTutorialRingTag);
        }
    }
    const int rank = getAreaRank();
    setLabel(group, "quest_title", record.title_name.c_str());
    setLabel(group, "que_rank", portuguese ? "Nível" : "Level");
    char number[32];
    std::snprintf(number, sizeof(number), "%d", getAreaLevel(rank));
    setLabel(group, "que_rank_num", number);
    setLabel(group, "gold_num", CUtility::getCommaNumber(record.reward_max));
    setLabel(group, "exp_num", CUtility::getCommaNumber(record.reward_experience));
    setLabel(group, "hunt_txt", getText(0));
    setLabel(group, "hunt_txt_0", getText(0));
    std::snprintf(number, sizeof(number), "-%d", record.request_energy);
    setLabel(group, "energy_qqnum", number);

    const char* const icons[kMonsterBlocks] = {"mon_icon1", "mon_icon2", "mon_icon3", "mon_icon4", "mon_icon_bo"};
    for (int block = 0; block < kMonsterBlocks; ++block) {
        const CMonsterBlock& monster = record.monsters[block];
        auto* icon = group->getWidgetByName<CButton>(icons[block]);
        if (!icon) {
            continue;
        }
        if (monster.idx == 0) {
            icon->setVisible(false);
            icon->setEnabled(false);
            icon->setTouchEnabled(false);
            continue;
        }
        icon->loadTextureNormal(CMonsterTable::getIconFile(monster.idx));
        icon->setVisible(true);
        icon->setEnabled(true);
        icon->addTouchEventListener(this, &CGameQuest::touchEvent);
        const bool grey = monster.count < 0;
        icon->setColor(grey ? CColor3B{80, 80, 80} : CColor3B{255, 255, 255});
        icon->setTouchEnabled(!grey);
        icon->setPressedActionEnabled(!grey);
    }
    setStars(group, "star_n%d", record.monsters[kBossBlock].grade);
    setShown(group, "clear", record.grade > rank || record.grade == kMaxRank);
    setStageButtons(row);
}

void CGameQuest::setStageButtons(int row)
{
    CTouchGroup* group = getRowLayout(row);
    if (!group) {
        return;
    }
    const bool open = isStageOpen(row);
    setButton(group, "button_hunt", open, this, &CGameQuest::touchEvent);
    setButton(group, "button_hunt_lock", !open, this, &CGameQuest::touchEvent);
}

void CGameQuest::setContentBoss(float y, const char* caption, bool canSummon)
{
    if (!m_ListContainer) {
        return;
    }
    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(kBossLayout);
    CTouchGroup* group = layout ? CTouchGroup::create() : nullptr;
    if (!group) {
        return;
    }
    group->addWidget(layout);
    group->setPosition(0, y - kRowHeight);
    m_ListContainer->addChild(group, 1);
    if (CUtility::getCurrentLanguage() == 10) {
        if (auto* level = group->getWidgetByName<CImageView>("level_icon")) {
            level->loadTexture("localization/portuguese/level_bl.png");
        }
    }
    const int rank = getAreaRank();
    setLabel(group, "bossatt", caption);
    setLabel(group, "boss_name", m_Boss.boss_name.c_str());
    setLabel(group, "boss_level_num", CUtility::getCommaNumber(m_Boss.boss_level != 0 ? m_Boss.boss_level
                                                                                      : getAreaLevel(rank)));
    const int64_t bonus = CReplyReader::mulDiv(m_Boss.reward_gold, static_cast<int64_t>(rank) + 10, 10);
    setLabel(group, "gold_num", CUtility::getCommaNumber(bonus));
    for (const char* name : {"boss_sum_txt", "boss_sum_txt_0", "sumlock_txt", "sumlock_txt_0"}) {
        setLabel(group, name, getText(32));
    }
    setLabel(group, "boss_att_txt", getText(34));
    setLabel(group, "boss_att_txt_0", getText(34));
    setLabel(group, "bonus_txt", getText(53));
    if (auto* icon = group->getWidgetByName<CImageView>("bossmon")) {
        icon->loadTexture(CMonsterTable::getIconFile(m_Boss.boss_midx));
    }
    setStars(group, "star_n%d", m_Boss.boss_grade);

    const bool live = m_Boss.boss_idx > 0 && m_Boss.boss_damage < m_Boss.boss_hp_max;
    setShown(group, "bonus", !live);
    setShown(group, "boss_hp", live);
    if (live) {
        const int64_t left = std::max<int64_t>(
            CReplyReader::saturate(static_cast<__int128>(m_Boss.boss_hp_max) - m_Boss.boss_damage), 0);
        const std::string remaining = CUtility::getCommaNumber(left);
        const std::string full = CUtility::getCommaNumber(m_Boss.boss_hp_max);
        char hp[96];
        std::snprintf(hp, sizeof(hp), "%s / %s", remaining.c_str(), full.c_str());
        setLabel(group, "hp_num", hp);
        if (CWidget* gauge = group->getWidgetByName("hp_gage")) {
            // boss_hp_max > boss_damage >= ... so the divisor is positive here.
            gauge->setScaleX(static_cast<float>(CReplyReader::mulDiv(left, 100, m_Boss.boss_hp_max)) / 100.0f);
        }
        setButton(group, "Button_boss_sum", false, this, &CGameQuest::touchEvent);
        setButton(group, "Button_boss_lock", false, this, &CGameQuest::touchEvent);
        setButton(group, "Button_boss_att", true, this, &CGameQuest::touchEvent);
        if (CUserInfo* info = userInfo()) {
            if (info->boss_idx == 0 && info->boss_midx == 0) {
                info->boss_idx = m_Boss.boss_idx;
                info->boss_midx = m_Boss.boss_midx;
            }
            if (info->mission_boss_idx == 2 && m_AreaIndex == 0 && rank == 0) {
                if (CSprite* ring = createTutorialRing()) {
                    ring->setPosition(551, 78);
                    group->addChild(ring, kTutorialRingTag, kTutorialRingTag);
                }
            }
        }
    } else {
        setButton(group, "Button_boss_att", false, this, &CGameQuest::touchEvent);
        setButton(group, "Button_boss_sum", canSummon, this, &CGameQuest::touchEvent);
        setButton(group, "Button_boss_lock", !canSummon, this, &CGameQuest::touchEvent);
    }
}

void CGameQuest::setStars(CTouchGroup* window, const char* format, int grade)
{
    char name[32];
    for (int star = 1; star <= 5; ++star) {
        std::snprintf(name, sizeof(name), format, star);
        setShown(window, name, star < grade);
    }
}

void CGameQuest::setAttributeIcons(CTouchGroup* window, int attribute)
{
    const char* const icons[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};
    for (int i = 0; i < 5; ++i) {
        setShown(window, icons[i], attribute == i + 1);
    }
}

// ---------------------------------------------------------------------------
// Auto play

void CGameQuest::setAutoPlay(bool on, bool store)
{
    if (m_AreaRanks.empty() || m_AreaRanks[0] <= 0) {
        on = false;
        store = true;
    }
    CTouchGroup* title = getChildByTag<CTouchGroup>(kTitleMenuTag);
    if (title) {
        if (CWidget* button = title->getWidgetByName("button_on")) {
            button->setTouchEnabled(on);
            button->setPressedActionEnabled(on);
            button->addTouchEventListener(this, &CGameQuest::touchEvent);
        }
        if (CWidget* button = title->getWidgetByName("button_off")) {
            button->setTouchEnabled(!on);
            button->setPressedActionEnabled(!on);
            button->addTouchEventListener(this, &CGameQuest::touchEvent);
        }
    }
    CGameMain* main = CGameMain::getInstance();
    if (on && store && main) {
        main->setOneTimeMessage(getText(48));
    }
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    if (store && autoPlay() > 0) {
        animations->stopAnimation(kTitleLayoutKey, "auto_on");
    }
    CWidget* root = title && !title->getWidgets().empty() ? title->getWidgets().front() : nullptr;
    if (on) {
        animations->playAnimation(root, kTitleLayoutKey, "auto_on", true);
    } else {
        animations->playAnimation(root, kTitleLayoutKey, "auto_off", false, this, &CGameQuest::cbTitleMenuAniFinished);
    }
    if (store) {
        if (_OPTION* option = options()) {
            option->auto_play = on ? 1 : 0;
            CUtility::saveOption(option);
        }
    }
}

void CGameQuest::cbTitleMenuAniFinished()
{
    CLayoutAnimationManager::getInstance()->stopAnimation(kTitleLayoutKey, "auto_off");
}

void CGameQuest::cbAutoHuntingNextPlay(float /*dt*/)
{
    CGameMain* main = CGameMain::getInstance();
    CTouchGroup* next = getRowLayout(m_SelectedRow + 1);
    CWidget* hunt = next ? next->getWidgetByName("button_hunt") : nullptr;
    // A locked next stage is not started: the server would only refuse it.
    if (!hunt || !hunt->isVisible()) {
        if (main) {
            main->setTouch(true);
        }
        return;
    }
    m_isDragging = false;
    if (m_ListView) {
        m_ListView->setTouchCanceled(false);
    }
    touchEvent(hunt, CTouchEventType::ENDED);
}

void CGameQuest::scrollToNextRow()
{
    if (!m_ListView) {
        return;
    }
    const float y = m_ListView->getContentOffset().y;
    m_ListView->setContentOffsetInDuration(CPoint(0, y + kRowHeight < 0 ? y + kRowHeight : 0), 1.0f);
}

// ---------------------------------------------------------------------------
// Touches

bool CGameQuest::isTutorialRefused(bool mainOnly, bool bossOnly)
{
    const CUserInfo* info = userInfo();
    CGameMain* main = CGameMain::getInstance();
    if (!info || !main) {
        return false;
    }
    if (info->mission_idx == 5) {
        if (!bossOnly && info->mission_step == 1) {
            CGameSound::playEFF(kErrorSound);
            main->setOneTimeMessage(info->getText(2));
            return true;
        }
        return false;
    }
    if (!mainOnly && info->mission_boss_idx == 2) {
        CGameSound::playEFF(kErrorSound);
        main->setOneTimeMessage(info->getText(65));
        return true;
    }
    return false;
}

void CGameQuest::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || !main) {
        return;
    }
    const std::string name = widget->getName();

    if (isListWidget(name) && m_ListView) {
        switch (type) {
        case CTouchEventType::BEGAN:
            m_ListView->beginTouch(widget->getTouchStartPos());
            break;
        case CTouchEventType::MOVED:
            m_ListView->moveTouch(widget->getTouchMovePos());
            break;
        case CTouchEventType::ENDED:
        case CTouchEventType::CANCELED: {
            const bool press = m_ListView->endTouch() && type == CTouchEventType::ENDED;
            m_isDragging = m_ListView->m_isDragging;
            m_isDragBlocked = m_ListView->m_isDragBlocked;
            m_DragPoint = m_ListView->m_DragPoint;
            if (!press) {
                return;
            }
            break;
        }
        }
        m_isDragging = m_ListView->m_isDragging;
        m_isDragBlocked = m_ListView->m_isDragBlocked;
        m_DragPoint = m_ListView->m_DragPoint;
        if (type != CTouchEventType::ENDED) {
            return;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }

    CUserInfo* info = main->m_UserInfo;
    CNetworkManager* net = network();
    const int rank = getAreaRank();

    if (name == "btt_arr_left" || name == "btt_arr_right") {
        if (isTutorialRefused(false, false)) {
            return;
        }
        if (name == "btt_arr_left") {
            m_FirstAreaTab = std::max(m_FirstAreaTab - 1, 0);
        } else {
            m_FirstAreaTab = std::max(std::min(m_FirstAreaTab + 1, m_AreaCount - 3), 0);
        }
        CGameSound::playEFF(kButtonSound);
        setAreaTabEnable();
        return;
    }
    for (int t = 1; t <= 3; ++t) {
        char tab[16];
        std::snprintf(tab, sizeof(tab), "button_%d_off", t);
        if (name == tab) {
            if (isTutorialRefused(false, false)) {
                return;
            }
            CGameSound::playEFF(kButtonSound);
            if (net) {
                net->RequestQuestGetList(m_FirstAreaTab + t - 1, false, false);
            }
            return;
        }
    }
    if (name == "button_off" || name == "button_on") {
        if (!m_AreaRanks.empty() && m_AreaRanks[0] > 0) {
            setAutoPlay(name == "button_off", true);
        } else {
            CGameSound::playEFF(kErrorSound);
            main->setOneTimeMessage(getText(54));
        }
        return;
    }

    const int row = rowOf(widget);
    if (name.rfind("mon_icon", 0) == 0) {
        if (isTutorialRefused(false, false) || row < 0 || row >= static_cast<int>(m_StageRows.size())) {
            return;
        }
        m_SelectedRow = row;
        const CStageRow& stage = m_StageRows[static_cast<size_t>(row)];
        int block = kBossBlock;
        if (name != "mon_icon_bo") {
            block = name.back() - '1';
        }
        if (block < 0 || block >= kMonsterBlocks) {
            return;
        }
        const CMonsterBlock& monster = stage.monsters[block];
        CGameSound::playEFF(kButtonSound);
        setWindowMonsterInfo(monster.idx, monster.grade, monster.attribute, monster.attack, monster.defense,
                             CMonsterTable::getImageGrade(monster.idx), CMonsterTable::getImageIndex(monster.idx),
                             block == kBossBlock ? monster.count : 0, monster.name.c_str(), monster.comment.c_str(),
                             false);
        return;
    }
    if (name == "button_hunt") {
        if (isTutorialRefused(false, true) || row < 0 || row >= static_cast<int>(m_StageRows.size()) || !info) {
            return;
        }
        m_SelectedRow = row;
        const CStageRow& stage = m_StageRows[static_cast<size_t>(row)];
        if (info->energy < stage.request_energy) {
            CGameSound::playEFF(kErrorSound);
            main->setWindowQuickADChargeQuestion(getText(41), getText(59), getText(60), getText(63), getText(66),
                                                 getText(61), getText(65), getText(67), 0, CGameMain::kChargeEnergy,
                                                 nullptr, nullptr, nullptr);
            return;
        }
        if (info->hp <= info->hp_max / 5) {
            CGameSound::playEFF(kErrorSound);
            main->setWindowQuickADChargeQuestion(getText(43), getText(58), getText(60), getText(62), getText(66),
                                                 getText(61), getText(64), getText(67), 3, CGameMain::kChargeHP,
                                                 nullptr, nullptr, nullptr);
            return;
        }
        if (info->mission_idx == 5 && info->mission_step == 1) {
            info->mission_step = 2;
            if (m_ListContainer) {
                m_ListContainer->removeChildByTag(kTutorialRingTag);
            }
        }
        CUtility::saveQuestOffset(m_AreaIndex, rank, 0, m_ListView ? m_ListView->getContentOffset().y : 0);
        CGameSound::playEFF(kButtonSound);
        if (net) {
            net->RequestQuestDoGetInfo(m_AreaIndex, stage.title_idx, 0, -1, -1);
        }
        return;
    }
    if (name == "button_hunt_lock") {
        if (row < 0) {
            return;
        }
        m_SelectedRow = row;
        main->setOneTimeMessage(getText(row == 0 ? 49 : 50));
        return;
    }
    if (name == "Button_boss_att") {
        if (isTutorialRefused(true, false)) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        if (info && info->mission_boss_idx == 2) {
            info->mission_boss_idx += 1;
            if (net) {
                net->RequestMissionBossSave(info->mission_boss_idx);
            }
        } else if (net) {
            net->RequestBattleBossBattle(m_Boss.boss_idx);
        }
        return;
    }
    if (name == "Button_boss_sum") {
        if (isTutorialRefused(false, false)) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        setWindowBossInfo();
        return;
    }
    if (name == "Button_boss_lock") {
        if (isTutorialRefused(false, false)) {
            return;
        }
        CGameSound::playEFF(kErrorSound);
        main->setOneTimeMessage(getText(rank < kMaxRank ? 38 : 47));
    }
}

// ---------------------------------------------------------------------------
// Drawing

void CGameQuest::followPanelOpacity(int windowTag, const char* holder)
{
    CGameMain* main = CGameMain::getInstance();
    auto* window = main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(windowTag)) : nullptr;
    if (!window) {
        return;
    }
    const CWidget* panel = window->getWidgetByName("Panel_20");
    CWidget* box = window->getWidgetByName(holder);
    if (!panel || !box) {
        return;
    }
    if (CNode* monster = box->getNodeByTag(kMonsterNodeTag)) {
        monster->setOpacity(panel->getOpacity());
    }
}

void CGameQuest::draw()
{
    followPanelOpacity(kHuntWindowTag, "mon_left");
    followPanelOpacity(kHuntWindowTag, "mon_right");
    followPanelOpacity(kCaptureWindowTag, "info_mon_mix");
    followPanelOpacity(kMonsterInfoWindowTag, "info_mon_mix");
    followPanelOpacity(kBossInfoWindowTag, "info_mon_mix");
    CGameMain* main = CGameMain::getInstance();
    if (auto* capture = main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(kCaptureAnimationTag)) : nullptr) {
        if (CWidget* image = capture->getWidgetByName("ImageView_104")) {
            image->setOpacity(0);
        }
    }
    CLayer::draw();
}
