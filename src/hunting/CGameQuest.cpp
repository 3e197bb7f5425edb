// CGameQuest: the hunting screen's list of stages, its title bar (area tabs,
// arrows, auto-play switch), the boss row, and the rules shared by the hunt.
#include "hunting/CGameQuest.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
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
#include <limits>

// Percent of the whole damage per hit, one row per hit count: row n - 1 serves n hits. The 0 in
// each row marks the hit that takes what is left, so a row adds up to less than 100 on purpose.
// Three hits use {35, 25, 0}, which leaves 40 percent for the third.
const uint8_t _hit_percent_table[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},          {45, 0, 0, 0, 0, 0, 0, 0},         {35, 25, 0, 0, 0, 0, 0, 0},
    {24, 26, 22, 0, 0, 0, 0, 0},       {19, 18, 20, 21, 0, 0, 0, 0},      {16, 15, 17, 15, 17, 0, 0, 0},
    {14, 13, 16, 14, 15, 13, 0, 0},    {12, 13, 11, 13, 12, 11, 12, 0},
};

// Window tags need a free number directly below them, because each spec also uses its window tag
// minus 1. Two windows with adjacent tags would collide.
const CPopupSpec CGameQuest::kHuntPopup = {
    "uieditor/huntUi_nomal_hunt.json",
    494,
    kHuntWindowTag,
    kHuntWindowTag - 1,
    kPositionHunt,
    false,
    kPositionList,
};
// Uses the same layout file as kRevivalPopup, so the two windows can be told apart by tag and
// position but not by their widgets' names.
const CPopupSpec CGameQuest::kExitPopup = {
    "uieditor/bazaarUi_ww_buy_confm.json",
    318,
    kExitWindowTag,
    kExitWindowTag - 1,
    kPositionExit,
    false,
    kPositionHunt,
};
const CPopupSpec CGameQuest::kRevivalPopup = {
    "uieditor/bazaarUi_ww_buy_confm.json",
    318,
    kRevivalWindowTag,
    kRevivalWindowTag - 1,
    kPositionRevival,
    false,
    kPositionHunt,
};
const CPopupSpec CGameQuest::kMonsterInfoPopup = {
    "uieditor/monsterUi_ww_mix_success.json",
    707,
    kMonsterInfoWindowTag,
    kMonsterInfoWindowTag - 1,
    kPositionMonsterInfo,
    false,
    kPositionList,
};
const CPopupSpec CGameQuest::kBossInfoPopup = {
    "uieditor/huntUi_ww_bosssummon.json",
    603,
    kBossInfoWindowTag,
    kBossInfoWindowTag - 1,
    kPositionBossInfo,
    false,
    kPositionList,
};
// Takes kPositionHunt, the position kHuntPopup also uses, while its tag is its own; draw() finds
// the window by that tag.
const CPopupSpec CGameQuest::kCapturePopup = {
    "uieditor/QuestUi_w_monster_get_chance.json",
    683,
    kCaptureWindowTag,
    kCaptureWindowTag - 1,
    kPositionHunt,
    false,
    kPositionHunt,
};
const CPopupSpec CGameQuest::kLevelUpPopup = {
    "uieditor/questui_w_level_up.json",
    518,
    kLevelUpWindowTag,
    kLevelUpWindowTag - 1,
    kPositionLevelUp,
    false,
    kPositionList,
};
const CPopupSpec CGameQuest::kCompletePopup = {
    "uieditor/huntUi_nomal_hunt_victory.json",
    482,
    kCompleteWindowTag,
    kCompleteWindowTag - 1,
    kPositionComplete,
    true,
    0,
};

namespace {

const char* const kTitleLayout = "uieditor/huntUi_titlemenu.json";
// The animation manager is given the bare file name, while the layout reader takes the path with
// its folder. Both must name the same layout, or the auto-play animations would not belong to the
// title bar.
const char* const kTitleLayoutKey = "huntUi_titlemenu.json";
const char* const kRowLayout = "uieditor/huntUi_nomal.json";
const char* const kBossLayout = "uieditor/huntui_boss.json";
const char* const kRingPicture = "img/Common/tutorial_ring.png";
const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kErrorSound = "sounds/EFF/error.mp3";

// Widgets that sit inside the scrolling list. touchEvent() asks isPress() about these and takes a
// plain ENDED for the rest, so a new button in a row or boss layout has to be added here as well.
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

// A button made live with the screen's handler, or dead.
void setButton(CTouchGroup* group, const char* name, bool live, CGameQuest* quest)
{
    if (live) {
        CWidgetSetter::setLive(group, name, quest, &CGameQuest::touchEvent);
    } else {
        CWidgetSetter::setLive(group, name, false);
    }
}

// A wide value held to the range of T.
template <typename T> T clampTo(__int128 value)
{
    const __int128 high = std::numeric_limits<T>::max();
    const __int128 low = std::numeric_limits<T>::min();
    return static_cast<T>(value > high ? high : value < low ? low : value);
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

// Returns null when the picture cannot be loaded, so callers test it before placing the ring. The
// endless action swells it to 1.3 and back in 0.6 seconds, and the blend mode brightens what lies
// beneath instead of covering it.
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

CGameQuest::~CGameQuest() = default;

// Selectors stop first so that no timer callback runs on records that are about to be cleared. The
// animations stop too, because auto_off holds a callback to this screen. Once the lists are empty,
// getAreaRank() gives 0 and getRowLayout() gives null.
void CGameQuest::onExit()
{
    unscheduleAllSelectors();
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    animations->stopAnimation(kTitleLayoutKey, "auto_on");
    animations->stopAnimation(kTitleLayoutKey, "auto_off");
    CGameListScreen::onExit();
    m_AreaNames.clear();
    m_AreaRanks.clear();
    m_StageRows.clear();
    m_FightTurns.clear();
    m_Boss = CBossRecord();
}

// The row keeps the handler but no screen pointer: the current quest screen is looked up at the
// moment of the press, so a row may outlive the screen that was there when it was registered.
// Without a screen the press does nothing. Handlers receive ENDED, whatever the touch was.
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
    // Unused slots stay 0, and a hit count below 1 leaves the whole array 0. Counts above kMaxHits
    // are cut, which keeps the table index in range as long as the table has kMaxHits rows.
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
        // A share is at least 1, and the rest is held at 1 or more so that the last hit shows a
        // number too. Damage 1000 over three hits gives 350, 250 and 400. Damage 1 over three hits
        // gives 1, 1 and 1, so with tiny damage the hits can add up to more than the damage.
        const int64_t hit = percent * whole < 200 ? 1 : percent * whole / 100;
        hits[i] = static_cast<int32_t>(hit);
        rest = std::max<int64_t>(rest - hit, 1);
    }
}

// Each rank adds a twentieth of the base: attack 200 at rank 3 is 200 * 23 / 20 = 230. Rank 0
// leaves it unchanged.
int64_t CGameQuest::getPreviewAttack(int64_t attack, int32_t rank)
{
    return clampTo<int64_t>(static_cast<__int128>(attack) * (static_cast<__int128>(rank) + 20) / 20);
}

// Hit points grow twice as fast as attack, a tenth of the base per rank: 200 at rank 3 becomes 200
// * 13 / 10 = 260.
int64_t CGameQuest::getPreviewHp(int64_t hpMax, int32_t rank)
{
    return clampTo<int64_t>(static_cast<__int128>(hpMax) * (static_cast<__int128>(rank) + 10) / 10);
}

// The gold grows by a tenth per rank, so 500 at rank 2 pays 600. setContentBoss() shows this
// figure, not the raw reward.
int64_t CGameQuest::getBossBonus(int64_t gold, int32_t rank)
{
    return clampTo<int64_t>(static_cast<__int128>(gold) * (static_cast<__int128>(rank) + 10) / 10);
}

int64_t CGameQuest::getBossRemainingHp(int64_t hpMax, int64_t damage)
{
    if (hpMax <= 0) {
        return 0;
    }
    // Negative damage counts as none, which also keeps the subtraction from overflowing. Damage
    // beyond the maximum leaves 0.
    return std::clamp<int64_t>(hpMax - std::max<int64_t>(damage, 0), 0, hpMax);
}

float CGameQuest::getBossGauge(int64_t hpMax, int64_t damage)
{
    if (hpMax <= 0) {
        return 0;
    }
    // The division is done in whole percent first, so the bar moves in steps of 0.01 and rounds
    // down: 100 left of 300 gives 0.33, and 1 left of 300 gives an empty bar although the boss
    // still lives.
    const __int128 percent = static_cast<__int128>(getBossRemainingHp(hpMax, damage)) * 100 / hpMax;
    return static_cast<float>(std::min<__int128>(percent, 100)) / 100.0f;
}

// No fights to do counts as finished. The result rounds down, 3 of 7 being 42, and is not capped
// at 100: 9 of 6 gives 150.
int CGameQuest::getHuntPercent(int64_t done, int64_t fights)
{
    if (fights <= 0) {
        return 100;
    }
    return clampTo<int>(static_cast<__int128>(done) * 100 / fights);
}

int CGameQuest::getDiscoveryChance(int stageProbability, int itemProbability, bool timeItem)
{
    // Without the time item k is 1 and both branches return the plain sum. With it, a sum below 50
    // is doubled, 30 giving 60, and from 50 on the chance of missing is halved instead, 70 giving
    // 100 - 30 / 2 = 85, so the result cannot pass 100 for sums up to 100.
    const int k = timeItem ? 2 : 1;
    const int p = stageProbability + itemProbability;
    return p >= 50 ? 100 - (100 - p) / k : p * k;
}

int CGameQuest::getAutoPlay()
{
    const CGameApp* app = CGameApp::getInstance();
    return app ? app->m_Option.auto_play : 0;
}

// Rank of the area on show. It is 0 when the index is out of range, which includes the time before
// any area ranks have been read, so callers need no check of their own.
int CGameQuest::getAreaRank() const
{
    if (m_AreaIndex >= 0 && m_AreaIndex < static_cast<int>(m_AreaRanks.size())) {
        return m_AreaRanks[static_cast<size_t>(m_AreaIndex)];
    }
    return 0;
}

// Decides between the hunt button and its lock. Once the area's rank is above 0, every row in
// range is open. At rank 0, a row opens when the row before it has a grade above 0, so stages
// unlock one after another.
bool CGameQuest::isStageOpen(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_StageRows.size())) {
        return false;
    }
    const int rank = getAreaRank();
    if (row > 0 && m_StageRows[static_cast<size_t>(row - 1)].grade > rank) {
        return true;
    }
    // A stage with title_idx 0 has no earlier stage to wait for in its area. It is open in area 0,
    // and in later areas once the area before has a rank above 0. The bound allows m_AreaIndex to
    // equal the size because the entry read is the one before it.
    if (m_StageRows[static_cast<size_t>(row)].title_idx == 0) {
        if (m_AreaIndex == 0) {
            return true;
        }
        if (m_AreaIndex > 0 && m_AreaIndex <= static_cast<int>(m_AreaRanks.size()) &&
            m_AreaRanks[static_cast<size_t>(m_AreaIndex - 1)] > 0) {
            return true;
        }
    }
    return rank > 0;
}

// The pointer leads into m_StageRows, so it must not be kept across a resize or clear of that
// vector. Null means that no valid row is selected.
const CGameQuest::CStageRow* CGameQuest::getSelectedStage() const
{
    if (m_SelectedRow >= 0 && m_SelectedRow < static_cast<int>(m_StageRows.size())) {
        return &m_StageRows[static_cast<size_t>(m_SelectedRow)];
    }
    return nullptr;
}

// Null for a row past the end, which cbAutoHuntingNextPlay() relies on to stop after the last
// stage.
CTouchGroup* CGameQuest::getRowLayout(int row) const
{
    if (!m_ListContainer || row < 0 || row >= static_cast<int>(m_StageRows.size())) {
        return nullptr;
    }
    return dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + row));
}

// ---------------------------------------------------------------------------
// Building

void CGameQuest::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    CGameMain* main = CGameMain::getInstance();
    float height = getContentSize().height;
    // The screen may not have its size yet when it is built; the height of the main window's
    // content host then stands in, because both the title bar and the list are placed by it.
    if (height <= 0 && main) {
        height = main->getContentHostHeight();
    }

    CWidget* layout = CLayoutReader::getInstance()->widgetFromJsonFile(kTitleLayout);
    CTouchGroup* title = layout ? CTouchGroup::create() : nullptr;
    if (title) {
        title->addWidget(layout);
        // Positions count upwards from the bottom, so the bar hangs 103 below the top: with a
        // height of 960 it sits at 857 and the list is 903 tall. If the title layout fails to
        // load, the list is still added.
        title->setPosition(0, height - 103);
        addChild(title, 10, kTitleMenuTag);
        // Language 10 uses Portuguese pictures. Words drawn into an image cannot be replaced with
        // setText(), so the texture is swapped, here and in the rows.
        if (CUtility::getCurrentLanguage() == 10) {
            if (auto* image = title->getWidgetByName<CImageView>("title_img")) {
                image->loadTexture("localization/portuguese/t_hunt.png");
            }
        }
        CWidgetSetter::setText(title, "on_txt", getUiText(51));
        CWidgetSetter::setText(title, "off_txt", getUiText(51));
        setButton(title, "btt_arr_left", true, this);
        setButton(title, "btt_arr_right", true, this);
        char name[32];
        for (int t = 1; t <= 3; ++t) {
            std::snprintf(name, sizeof(name), "button_%d_off", t);
            // All three tabs start in the unselected state; setAreaTabEnable() picks the selected
            // one once the area names and index are known.
            setButton(title, name, true, this);
            std::snprintf(name, sizeof(name), "button_%d_on", t);
            setButton(title, name, false, this);
            std::snprintf(name, sizeof(name), "button_%d_lock", t);
            if (CWidget* lock = title->getWidgetByName(name)) {
                lock->addTouchEventListener(this, &CGameQuest::touchEvent);
                lock->setVisible(false);
                lock->setEnabled(false);
                lock->setTouchEnabled(false);
            }
        }
        // At this point just the button matching the stored option gets the handler. setAutoPlay()
        // later attaches it to both and settles which of them takes touches.
        const char* wired = getAutoPlay() > 0 ? "button_on" : "button_off";
        if (CWidget* button = title->getWidgetByName(wired)) {
            button->addTouchEventListener(this, &CGameQuest::touchEvent);
        }
    }

    addList(CSize(win.width, height - 57));
    // The switch's state (setAutoPlay) needs the area ranks: the list reply
    // sets it once it has read them.
}

// Lays the background strip behind the rows, which are added at a higher z-order. The container
// must already have its final size, since the strip's height is taken from it.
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
    // One screen height is added at either end, so pulling the list past its edge still shows
    // background. With 1500 of content and a 960 screen the strip is 3420 tall and runs from -960
    // to 2460.
    const float tall = m_ListContainer->getContentSize().height + 2 * win.height;
    strip->setScale(size.width > 0 ? 640 / size.width : 1, size.height > 0 ? tall / size.height : 1);
    m_ListContainer->addChild(strip, 0);
}

// The tabs are a window of up to three areas that starts at m_FirstAreaTab. Call this after a
// change of that value, of m_AreaIndex or of the names. With m_FirstAreaTab at 2, tab 1 stands for
// area 2 and tab 3 for area 4.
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
                // The width is read after the text is set, because it depends on the text. Long
                // names shrink to the button's width less 6: with room for 144, a name 180 wide is
                // scaled to 0.8. Short names go back to 1, which undoes an earlier shrink.
                const float width = label->getSize().width;
                label->setScale(width > room && width > 0 && room > 0 ? room / width : 1.0f);
            }
        }
        std::snprintf(name, sizeof(name), "button_%d_on", t);
        // For the chosen area the on button is live and the off button dead, and the other way
        // round elsewhere. touchEvent() has no case for the on buttons, so pressing the current
        // tab does not load its list again.
        setButton(title, name, area == m_AreaIndex, this);
        std::snprintf(name, sizeof(name), "button_%d_off", t);
        setButton(title, name, area != m_AreaIndex, this);
    }
}

// The y given is the row's upper edge, and the group goes one row height below it. m_StageRows
// must already have its full size, and rows should be filled from 0 upwards, because the lock of a
// row at rank 0 depends on the stored grade of the row before it.
void CGameQuest::setContents(float y, int row, const CStageRow& record)
{
    if (!m_ListContainer || row < 0 || row >= static_cast<int>(m_StageRows.size())) {
        return;
    }
    m_StageRows[static_cast<size_t>(row)] = record;
    // Stored before the layout is loaded, so the record is available to the rules even when the
    // row cannot be drawn.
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
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    // During this tutorial step the ring marks the hunt button of the first row. It belongs to the
    // list container, not to the row, and touchEvent() removes it from there by its tag when the
    // hunt begins.
    if (row == 0 && info && info->mission_idx == 5 && info->mission_step == 1) {
        if (CSprite* ring = createTutorialRing()) {
            ring->setPosition(550, y - 130);
            m_ListContainer->addChild(ring, kTutorialRingTag, kTutorialRingTag);
        }
    }
    const int rank = getAreaRank();
    CWidgetSetter::setText(group, "quest_title", record.title_name.c_str());
    CWidgetSetter::setText(group, "que_rank", portuguese ? "Nível" : "Level");
    char number[32];
    // The level comes from the area's rank, so all rows of an area show the same number.
    std::snprintf(number, sizeof(number), "%d", getAreaLevel(rank));
    CWidgetSetter::setText(group, "que_rank_num", number);
    CWidgetSetter::setText(group, "gold_num", CUtility::getCommaNumber(record.reward_max));
    CWidgetSetter::setText(group, "exp_num", CUtility::getCommaNumber(record.reward_experience));
    CWidgetSetter::setText(group, "hunt_txt", getUiText(0));
    CWidgetSetter::setText(group, "hunt_txt_0", getUiText(0));
    std::snprintf(number, sizeof(number), "-%d", record.request_energy);
    CWidgetSetter::setText(group, "energy_qqnum", number);

    // The order has to match record.monsters and the way touchEvent() turns a name back into an
    // index: mon_icon1 is block 0 and mon_icon4 is block 3.
    const char* const icons[kMonsterBlocks] = {"mon_icon1", "mon_icon2", "mon_icon3", "mon_icon4", "mon_icon_bo"};
    for (int block = 0; block < kMonsterBlocks; ++block) {
        const CMonsterBlock& monster = record.monsters[block];
        auto* icon = group->getWidgetByName<CButton>(icons[block]);
        if (!icon) {
            continue;
        }
        // An idx of 0 marks an empty block. Its icon is hidden and also disabled, so it cannot
        // take a touch meant for the row.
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
        // A negative count greys the monster out and blocks its touches, so its info window cannot
        // be opened from here.
        const bool grey = monster.count < 0;
        icon->setColor(grey ? CColor3B{80, 80, 80} : CColor3B{255, 255, 255});
        icon->setTouchEnabled(!grey);
        icon->setPressedActionEnabled(!grey);
    }
    CWidgetSetter::setStars(group, "star_n%d", 5, record.monsters[kBossBlock].grade);
    // A stage is cleared for the current round when its grade is above the area's rank: grade 3 at
    // rank 2 shows the mark. At kMaxRank the grade is no longer above the rank, so the second test
    // keeps the mark there.
    CWidgetSetter::setVisible(group, "clear", record.grade > rank || record.grade == kMaxRank);
    setStageButtons(row);
}

// Exactly one of the two buttons is live. As a row's lock can depend on the grade of the row
// before it, a changed grade calls for refreshing the next row too. A row without a layout is
// skipped.
void CGameQuest::setStageButtons(int row)
{
    CTouchGroup* group = getRowLayout(row);
    if (!group) {
        return;
    }
    const bool open = isStageOpen(row);
    setButton(group, "button_hunt", open, this);
    setButton(group, "button_hunt_lock", !open, this);
}

// The caption and the right to summon come from the caller; the rest is read from m_Boss and the
// area's rank, so both must be set before this runs.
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
    // The group gets no row tag: the three boss buttons act on m_Boss and do not use the result of
    // rowOf().
    m_ListContainer->addChild(group, 1);
    if (CUtility::getCurrentLanguage() == 10) {
        if (auto* level = group->getWidgetByName<CImageView>("level_icon")) {
            level->loadTexture("localization/portuguese/level_bl.png");
        }
    }
    const int rank = getAreaRank();
    CWidgetSetter::setText(group, "bossatt", caption);
    CWidgetSetter::setText(group, "boss_name", m_Boss.boss_name.c_str());
    CWidgetSetter::setText(
        group, "boss_level_num",
        CUtility::getCommaNumber(m_Boss.boss_level != 0 ? m_Boss.boss_level : getAreaLevel(rank)));
    CWidgetSetter::setText(group, "gold_num",
                           CUtility::getCommaNumber(getBossBonus(m_Boss.reward_gold, rank)));
    for (const char* name : {"boss_sum_txt", "boss_sum_txt_0", "sumlock_txt", "sumlock_txt_0"}) {
        CWidgetSetter::setText(group, name, getUiText(32));
    }
    CWidgetSetter::setText(group, "boss_att_txt", getUiText(34));
    CWidgetSetter::setText(group, "boss_att_txt_0", getUiText(34));
    CWidgetSetter::setText(group, "bonus_txt", getUiText(53));
    if (auto* icon = group->getWidgetByName<CImageView>("bossmon")) {
        icon->loadTexture(CMonsterTable::getIconFile(m_Boss.boss_midx));
    }
    CWidgetSetter::setStars(group, "star_n%d", 5, m_Boss.boss_grade);

    // A boss is alive while it has an index and its damage is below its hit points. With 1000 hit
    // points, damage 999 still shows the gauge and the attack button; damage 1000 shows the bonus
    // and either the summon button or its lock.
    const bool live = m_Boss.boss_idx > 0 && m_Boss.boss_damage < m_Boss.boss_hp_max;
    CWidgetSetter::setVisible(group, "bonus", !live);
    CWidgetSetter::setVisible(group, "boss_hp", live);
    if (live) {
        const std::string remaining =
            CUtility::getCommaNumber(getBossRemainingHp(m_Boss.boss_hp_max, m_Boss.boss_damage));
        const std::string full = CUtility::getCommaNumber(m_Boss.boss_hp_max);
        char hp[96];
        std::snprintf(hp, sizeof(hp), "%s / %s", remaining.c_str(), full.c_str());
        CWidgetSetter::setText(group, "hp_num", hp);
        if (CWidget* gauge = group->getWidgetByName("hp_gage")) {
            gauge->setScaleX(getBossGauge(m_Boss.boss_hp_max, m_Boss.boss_damage));
        }
        setButton(group, "Button_boss_sum", false, this);
        setButton(group, "Button_boss_lock", false, this);
        setButton(group, "Button_boss_att", true, this);
        if (CUserInfo* info = CGameMain::getCurrentUserInfo()) {
            // The user's record takes over the living boss when it holds none. If either of its
            // fields is already set, both are left as they are.
            if (info->boss_idx == 0 && info->boss_midx == 0) {
                info->boss_idx = m_Boss.boss_idx;
                info->boss_midx = m_Boss.boss_midx;
            }
            // The boss lesson marks the attack button in the first area at rank 0. This ring is a
            // child of the boss group, so its position is counted from the group's corner and not
            // from the list's.
            if (info->mission_boss_idx == 2 && m_AreaIndex == 0 && rank == 0) {
                if (CSprite* ring = createTutorialRing()) {
                    ring->setPosition(551, 78);
                    group->addChild(ring, kTutorialRingTag, kTutorialRingTag);
                }
            }
        }
    } else {
        setButton(group, "Button_boss_att", false, this);
        setButton(group, "Button_boss_sum", canSummon, this);
        setButton(group, "Button_boss_lock", !canSummon, this);
    }
}

// Attributes 1 to 5 follow the order of the array: 1 shows ic_light and 5 shows ic_water. Any
// other value, such as 0, hides all five.
void CGameQuest::setAttributeIcons(CTouchGroup* window, int attribute)
{
    const char* const icons[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};
    for (int i = 0; i < 5; ++i) {
        CWidgetSetter::setVisible(window, icons[i], attribute == i + 1);
    }
}

// ---------------------------------------------------------------------------
// Auto play

void CGameQuest::setAutoPlay(bool on, bool store)
{
    // Auto play needs a rank above 0 in the first area. Otherwise the switch is forced off and
    // that is saved, even when the caller asked for display alone. Calling this before the ranks
    // are read would therefore overwrite the user's stored choice.
    if (m_AreaRanks.empty() || m_AreaRanks[0] <= 0) {
        on = false;
        store = true;
    }
    CTouchGroup* title = getChildByTag<CTouchGroup>(kTitleMenuTag);
    if (title) {
        if (CWidget* button = title->getWidgetByName("button_on")) {
            // The touchable button is the one showing the current state, and pressing it asks for
            // the opposite: touchEvent() switches auto play on for button_off and off for
            // button_on.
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
        main->setOneTimeMessage(getUiText(48));
    }
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    CGameApp* app = CGameApp::getInstance();
    // This reads the old option, so it has to run before the new value is written at the end. The
    // auto_on animation is stopped before the one for the new state starts.
    if (store && app && app->m_Option.auto_play > 0) {
        animations->stopAnimation(kTitleLayoutKey, "auto_on");
    }
    CWidget* root = title && !title->getWidgets().empty() ? title->getWidgets().front() : nullptr;
    if (on) {
        animations->playAnimation(root, kTitleLayoutKey, "auto_on", true);
    } else {
        // The switch-off animation reports its end to cbTitleMenuAniFinished(), which then stops
        // it by name.
        animations->playAnimation(root, kTitleLayoutKey, "auto_off", false, this, &CGameQuest::cbTitleMenuAniFinished);
    }
    if (store) {
        if (app) {
            app->m_Option.auto_play = on ? 1 : 0;
            CUtility::saveOption(&app->m_Option);
        }
    }
}

void CGameQuest::cbTitleMenuAniFinished()
{
    CLayoutAnimationManager::getInstance()->stopAnimation(kTitleLayoutKey, "auto_off");
}

void CGameQuest::cbAutoHuntingNextPlay(float /*dt*/)
{
    // Touches come back whatever follows: the press below may be refused,
    // open the free-charge window or start the next hunt (whose loading
    // layer and window then take the touches).
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setTouch(true);
    }
    // Continues with the row after the last one hunted. The press below makes that row the
    // selected one, so the next call moves on by one more, and past the last row there is no
    // layout and the chain ends.
    CTouchGroup* next = getRowLayout(m_SelectedRow + 1);
    CWidget* hunt = next ? next->getWidgetByName("button_hunt") : nullptr;
    if (!hunt) {
        return;
    }
    // The row's hunt button is pressed as it is, shown or locked: its own
    // rules decide.
    setTouchCanceled(false);
    touchEvent(hunt, CTouchEventType::ENDED);
}

// Moves the list by one row over a second, so that the next stage comes into view. The offset is
// negative and rises to 0 at the lower end: if a row were 200 tall, -500 would go to -300 while
// -100 would stop at 0.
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
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    CGameMain* main = CGameMain::getInstance();
    if (!info || !main) {
        return false;
    }
    // While mission_idx is 5 the boss lesson is not looked at, so the two lessons never refuse the
    // same press.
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

// Handles the title bar, the stage rows and the boss row by comparing widget names, so a renamed
// widget in a layout silently stops working. cbAutoHuntingNextPlay() calls it as well, which puts
// automatic hunts through the same checks as a finger press.
void CGameQuest::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Set before any filtering, so touches that are later ignored still count as activity.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || !main) {
        return;
    }
    const std::string name = widget->getName();

    if (isListWidget(name) ? !isPress(sender, type) : type != CTouchEventType::ENDED) {
        return;
    }

    CUserInfo* info = main->m_UserInfo;
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* net = app ? app->m_NetworkManager : nullptr;
    const int rank = getAreaRank();

    if (name == "btt_arr_left" || name == "btt_arr_right") {
        if (isTutorialRefused(false, false)) {
            return;
        }
        if (name == "btt_arr_left") {
            m_FirstAreaTab = std::max(m_FirstAreaTab - 1, 0);
        } else {
            // The window stops when the last area is in the third tab: with five areas the first
            // tab goes no further than 2. With fewer than three areas the inner result is
            // negative, and the outer max holds it at 0. The arrows redraw the tabs but do not
            // load another list.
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
                // The tab asks for the list of its area and leaves m_AreaIndex as it is, so the
                // rows on show keep matching the index until something else changes it.
                net->RequestQuestGetList(m_FirstAreaTab + t - 1, false, false);
            }
            return;
        }
    }
    if (name == "button_off" || name == "button_on") {
        // The same condition as in setAutoPlay(). Testing it here lets the user see why the switch
        // does not move, where setAutoPlay() alone would just save it as off.
        if (!m_AreaRanks.empty() && m_AreaRanks[0] > 0) {
            setAutoPlay(name == "button_off", true);
        } else {
            CGameSound::playEFF(kErrorSound);
            main->setOneTimeMessage(getUiText(54));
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
            // The last character gives the block: mon_icon3 yields '3' - '1' = 2. The range check
            // below catches a name that ends in something else.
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
        // The row becomes the selected one before energy and hit points are checked, so a refused
        // hunt moves the selection too.
        m_SelectedRow = row;
        const CStageRow& stage = m_StageRows[static_cast<size_t>(row)];
        // Energy is checked first, so a user short of both is asked about energy. Having exactly
        // the required amount is enough.
        if (info->energy < stage.request_energy) {
            CGameSound::playEFF(kErrorSound);
            main->setWindowQuickADChargeQuestion(getUiText(41), getUiText(59), getUiText(60), getUiText(63),
                                                 getUiText(66), getUiText(61), getUiText(65), getUiText(67),
                                                 0, CGameMain::kChargeEnergy, nullptr, nullptr, nullptr);
            return;
        }
        // A hunt needs more than a fifth of the hit points: with a maximum of 100, 20 is refused
        // and 21 is accepted.
        if (info->hp <= info->hp_max / 5) {
            CGameSound::playEFF(kErrorSound);
            main->setWindowQuickADChargeQuestion(getUiText(43), getUiText(58), getUiText(60), getUiText(62),
                                                 getUiText(66), getUiText(61), getUiText(64), getUiText(67),
                                                 3, CGameMain::kChargeHP, nullptr, nullptr, nullptr);
            return;
        }
        // Reaching this point completes the tutorial step. Moving mission_step on lifts the
        // refusal in isTutorialRefused(), and the ring goes with it.
        if (info->mission_idx == 5 && info->mission_step == 1) {
            info->mission_step = 2;
            if (m_ListContainer) {
                m_ListContainer->removeChildByTag(kTutorialRingTag);
            }
        }
        // The scroll position is saved together with the area and rank before the request is sent.
        // The request itself names the stage by its title_idx, not by its row.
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
        // The first row gets its own text, because it waits for the area before it, while later
        // rows wait for the stage above them.
        main->setOneTimeMessage(getUiText(row == 0 ? 49 : 50));
        return;
    }
    if (name == "Button_boss_att") {
        if (isTutorialRefused(true, false)) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        // In the boss lesson the press moves the mission on and saves that step instead of
        // requesting a battle. The new value also ends the refusals of isTutorialRefused().
        // Outside the lesson the battle is requested for the boss on show.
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
        // Opens the boss window; no summon request is sent from this branch.
        setWindowBossInfo();
        return;
    }
    if (name == "Button_boss_lock") {
        if (isTutorialRefused(false, false)) {
            return;
        }
        CGameSound::playEFF(kErrorSound);
        // Below the highest rank the hint is text 38. At kMaxRank there is no further rank to
        // reach, and text 47 is shown.
        main->setOneTimeMessage(getUiText(rank < kMaxRank ? 38 : 47));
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

// Runs for every frame, which is what lets the monsters follow a fade as it happens. The windows
// are children of the main window and not of this screen, so they are looked up by tag each time
// and no pointer to a closed window is kept.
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
            // Repeated on each draw, so the image stays hidden even if its opacity is raised in
            // between.
            image->setOpacity(0);
        }
    }
    CLayer::draw();
}
