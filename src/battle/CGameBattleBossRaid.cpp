/*
 * Shows the list of raids and opens the one the player taps. init clears the town's raid boss;
 * setTitle and setBoss add the section titles and rows, placed from the y they are given. setBoss
 * keeps each raid's values in vectors indexed by row, which callbackTimer uses to count the time
 * and touchEvent to choose the request. The vectors must be sized and m_BossCount set before
 * setBoss is called. Rows are found again through their tags, which are kRowTagBase plus the row
 * index.
 */
#include "battle/CGameBattleBossRaid.h"

#include "app/CGameApp.h"
#include "battle/CBattleTabBar.h"
#include "platform/base/CClock.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>

namespace {

using Rank = CGameBossBattleRank;
using Widgets = CWidgetSetter;

const char* const kSectionLayout = "uieditor/battleUi_bosslist_listba.json";
const char* const kRowLayout = "uieditor/battleUi_bosslist_table.json";
const char* const kButtonSound = "sounds/EFF/button.mp3";

// These buttons sit inside the list's rows, so touchEvent passes them to isPress instead of
// reacting to each release.
bool isListWidget(const std::string& name)
{
    return name == "button_att" || name == "button_detail";
}

} // namespace

CGameBattleBossRaid* CGameBattleBossRaid::create()
{
    return vcCreate<CGameBattleBossRaid>();
}

CGameBattleBossRaid::CGameBattleBossRaid() : CGameListScreen(kRunPosition) {}

bool CGameBattleBossRaid::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    // The town's raid boss is chosen again from this list.
    if (CUserInfo* info = CGameMain::getCurrentUserInfo()) {
        info->boss_idx = 0;
        info->boss_midx = 0;
    }
    return true;
}

void CGameBattleBossRaid::onExit()
{
    CGameListScreen::onExit();
    // The timer stops before the vectors it reads are emptied. m_BossCount keeps its value, which
    // is why callbackTimer and touchEvent also check the vector sizes.
    unscheduleAllSelectors();
    m_BossIdx.clear();
    m_BossMidx.clear();
    m_BossNames.clear();
    m_BossLevels.clear();
    m_BossTimes.clear();
    m_BossDamages.clear();
    m_BossHpMax.clear();
    m_BossGrades.clear();
    m_SummonerNames.clear();
    m_isRowSet.clear();
    m_isRowBuilt.clear();
    m_TimeLabels.clear();
}

void CGameBattleBossRaid::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    const float height = Rank::getScreenHeight(this);

    CBattleTabBar::add(this, 3, height - 103, &CGameBattleBossRaid::touchEvent);
    addList(CSize(win.width, height - 57));
}

// Each section without raids adds 50, the height of the notice that setTitle puts there: 186 with
// both filled, 236 with one empty, 286 with none. The result is at least hostHeight - 103, so a
// short list still fills the view. A negative count adds no rows.
float CGameBattleBossRaid::getListHeight(int bossCount, int liveCount, int closedCount, float hostHeight)
{
    float base = liveCount > 0 ? 186 : 236;
    if (closedCount == 0) {
        base += 50;
    }
    const float list = base + kRowHeight * static_cast<float>(std::max(bossCount, 0));
    return std::max(list, hostHeight - 103);
}

// time is the age of the raid in seconds, not the time left, so a raid past its life shows zero.
const char* CGameBattleBossRaid::getCountdownText(int time)
{
    // The time left, from a 64-bit difference so that no reply value can
    // overflow it.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(kBossRaidLifeSeconds) - time);
    return CUtility::getDateTimeToShortString(static_cast<int>(left));
}

void CGameBattleBossRaid::setTitle(float y, int section, int count)
{
    if (!m_ListContainer) {
        return;
    }
    // section picks the texts: 0 uses 36 for the title and 38 for the empty notice, 1 uses 37 and
    // 39. The title is written to both labels.
    if (CTouchGroup* group = Widgets::loadGroup(kSectionLayout)) {
        group->setPosition(0, y - 49);
        m_ListContainer->addChild(group, 10, kSectionTitleTag);
        const std::string title = CUtility::makeServerText(getText(36 + section), count);
        Widgets::setText(group, "list_txt", title);
        Widgets::setText(group, "list_txt_0", title);
    }
    if (count == 0) {
        CLabelTTF* empty = CLabelTTF::create(getText(38 + section), "unknown", 20, CSize(600, 50),
                                             CTextHAlignment::LEFT, CTextVAlignment::CENTER);
        if (empty) {
            empty->setAnchorPoint(CPoint(0, 0));
            empty->setPosition(20, y - 99);
            empty->setColor(CColor3B(255, 255, 255));
            m_ListContainer->addChild(empty, 20);
        }
    }
}

// Stores one raid's values and builds its row. The row must exist already: an id outside
// m_BossCount or the sized vectors is dropped. The check measures m_BossIdx alone, so the other
// value vectors have to be the same size.
void CGameBattleBossRaid::setBoss(float y, int id, int idx, int midx, const char* name, int level, int time,
                                  int64_t damage, int64_t hpMax, int grade, const char* summoner)
{
    if (id < 0 || id >= m_BossCount || static_cast<size_t>(id) >= m_BossIdx.size() || !m_ListContainer) {
        return;
    }
    const size_t row = static_cast<size_t>(id);
    m_BossIdx[row] = idx;
    m_BossMidx[row] = midx;
    m_BossNames[row] = name ? name : "";
    m_BossLevels[row] = level;
    m_BossTimes[row] = time;
    m_BossDamages[row] = damage;
    m_BossHpMax[row] = hpMax;
    m_BossGrades[row] = grade;
    m_SummonerNames[row] = summoner ? summoner : "";
    // The values count as set even if the layout below fails to load; m_isRowBuilt marks the rows
    // that really have widgets, and callbackTimer skips the rest.
    m_isRowSet[row] = true;

    CTouchGroup* group = Widgets::loadGroup(kRowLayout);
    if (!group) {
        return;
    }
    group->setPosition(0, y - 150);
    m_ListContainer->addChild(group, 10, kRowTagBase + id);
    if (m_isRowBuilt.size() <= row) {
        m_isRowBuilt.resize(row + 1, false);
        m_TimeLabels.resize(row + 1);
    }
    m_isRowBuilt[row] = true;
    m_TimeLabels[row] = CRefHolder<CTextLabel>(group->getWidgetByName<CTextLabel>("time_num"));

    Widgets::setText(group, "time_txt", getText(32));
    Widgets::setText(group, "summoner", getText(33));
    Widgets::setText(group, "att_txt", getText(34));
    Widgets::setText(group, "att_txt_0", getText(34));
    Widgets::setText(group, "detail_txt", getText(35));
    Widgets::setText(group, "detail_txt_0", getText(35));
    if (CUtility::getCurrentLanguage() == 10) {
        Widgets::setImage(group, "win", "localization/portuguese/boss_win.png");
        Widgets::setImage(group, "fail", "localization/portuguese/boss_fail.png");
    }
    Widgets::setText(group, "boss_name_txt", Rank::getNameLevel(name, level));
    Widgets::setText(group, "summoner_txt", summoner ? summoner : "");

    const int64_t remaining = Rank::getRemainingHp(hpMax, damage);
    const std::string hp = std::string(CUtility::getCommaNumber(remaining)) + " / " + CUtility::getCommaNumber(hpMax);
    Widgets::setText(group, "hp_num", hp);
    if (CWidget* gauge = group->getWidgetByName("hp_gage")) {
        gauge->setScaleX(Rank::getGaugeScale(hpMax, damage));
    }
    if (CMonsterTable::isKind(midx)) {
        Widgets::setButtonImage(group, "boss_mon",
                              Rank::getIconFile(CMonsterTable::getImageGrade(midx), CMonsterTable::getImageIndex(midx)));
    }
    Widgets::setStars(group, "star_n%d", 5, grade);

    // At exactly the life span the row still shows a countdown of zero; past it the time is
    // hidden.
    if (time > kBossRaidLifeSeconds) {
        Widgets::setVisible(group, "time_num", false);
        Widgets::setVisible(group, "time_txt", false);
    } else {
        Widgets::setText(group, "time_num", getCountdownText(time));
    }

    // A live raid gets the attack button and a closed one the detail button. The other is disabled
    // as well as hidden, so it cannot be pressed. For a closed raid, damage decides: full damage
    // is a win even when the time is over too.
    const bool live = Rank::isRaidLive(time, damage, hpMax);
    if (live) {
        Widgets::setVisible(group, "win_g", false);
        Widgets::setVisible(group, "fail_g", false);
        if (CWidget* detail = group->getWidgetByName("button_detail")) {
            detail->setVisible(false);
            detail->setEnabled(false);
        }
        Widgets::setLive(group, "button_att", this, &CGameBattleBossRaid::touchEvent);
    } else {
        Widgets::setVisible(group, "win_g", damage >= hpMax);
        Widgets::setVisible(group, "fail_g", damage < hpMax);
        if (CWidget* attack = group->getWidgetByName("button_att")) {
            attack->setVisible(false);
            attack->setEnabled(false);
        }
        Widgets::setLive(group, "button_detail", this, &CGameBattleBossRaid::touchEvent);
    }

    // The town shows the first raid still inside its time.
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // The first fitting row in call order wins, since it fills the values and later rows then find
    // them set. This relies on init having zeroed them.
    if (info && info->boss_idx == 0 && info->boss_midx == 0 && time < kBossRaidLifeSeconds && damage < hpMax) {
        info->boss_idx = idx;
        info->boss_midx = midx;
    }
}

CTouchGroup* CGameBattleBossRaid::getRow(int id) const
{
    if (!m_ListContainer || id < 0 || id >= m_BossCount) {
        return nullptr;
    }
    return dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id));
}

// Each call adds one second whatever dt is, so it has to run once per second. Just the time text
// changes; the buttons stay as setBoss placed them.
void CGameBattleBossRaid::callbackTimer(float /*dt*/)
{
    const size_t rows = std::min({static_cast<size_t>(std::max(m_BossCount, 0)), m_BossTimes.size(), m_isRowBuilt.size()});
    for (size_t i = 0; i < rows; ++i) {
        if (!m_isRowBuilt[i]) {
            continue;
        }
        int32_t& time = m_BossTimes[i];
        // Stops at INT32_MAX, as one more would overflow.
        if (time < INT32_MAX) {
            time += 1;
        }
        if (CTextLabel* label = m_TimeLabels[i].get()) {
            label->setText(getCountdownText(time));
        }
    }
}

// Climbs from the touched button to the direct child of m_ListContainer, whose tag holds the row:
// a tag of kRowTagBase + 4 is row 4. A tag outside the rows, or a node outside the list, gives -1.
int CGameBattleBossRaid::getRowOf(const CNode* node) const
{
    for (const CNode* up = node; up; up = up->getParent()) {
        if (up->getParent() == m_ListContainer) {
            const int id = up->getTag() - kRowTagBase;
            return id >= 0 && id < m_BossCount ? id : -1;
        }
    }
    return -1;
}

void CGameBattleBossRaid::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return;
    }
    const std::string name = widget->getName();
    if (isListWidget(name)) {
        if (!isPress(sender, type)) {
            return;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }

    CNetworkManager* net = CGameApp::getNetworkManager();
    if (!net) {
        return;
    }
    if (name == "button_1_off") {
        CGameSound::playEFF(kButtonSound);
        net->RequestBattleUser(0);
    } else if (name == "button_2_off") {
        CGameSound::playEFF(kButtonSound);
        net->RequestBattleClanRevenge();
    } else if (name == "button_3_off") {
        CGameSound::playEFF(kButtonSound);
        net->RequestBattleBossRaid();
    } else if (name == "button_att" || name == "button_detail") {
        const int row = getRowOf(widget);
        if (row < 0 || static_cast<size_t>(row) >= m_BossIdx.size()) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        m_SelectedRow = row;
        const size_t r = static_cast<size_t>(row);
        // The attack button leads to the battle. The detail button uses the same damage test as
        // the win and fail marks, so the screen opened matches the mark on the row.
        if (name == "button_att") {
            net->RequestBattleBossBattle(m_BossIdx[r]);
        } else if (m_BossDamages[r] >= m_BossHpMax[r]) {
            net->RequestBattleBossBattleWin(m_BossIdx[r]);
        } else {
            net->RequestBattleBossBattleLose(m_BossIdx[r]);
        }
    }
}
