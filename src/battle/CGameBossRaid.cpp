/*
 * Builds the list of raid bosses and sends each press in it to the matching server request.
 * setDisplayFrame makes the title bar and the drag list, and setTitle and setBoss then fill the
 * list's container, so the frame has to come before them and the texts before the frame. setBoss
 * copies a boss into parallel arrays under its row id and tags the row's widget with kRowTagBase
 * plus that id. callbackTimer and touchEvent use the tag to get from widget to data or back. The
 * arrays must already have their size when setBoss runs, since it refuses an id beyond them.
 */
#include "battle/CGameBossRaid.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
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

const char* const kTitleLayout = "uieditor/battle_titlemenu.json";
const char* const kSectionLayout = "uieditor/battleUi_bosslist_listba.json";
const char* const kRowLayout = "uieditor/battleUi_bosslist_table.json";
const char* const kButtonSound = "sounds/EFF/button.mp3";

// Null while there is no app object; touchEvent then drops the press.
CNetworkManager* network()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

// Null while there is no main object, so both users of the town's boss choice test the result
// first.
CUserInfo* userInfo()
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

// These two buttons lie inside the scrolling list, so touchEvent has to offer their touches to the
// drag list before it treats them as presses. A list button missing here would act on release even
// after a drag that began on it.
bool isListWidget(const std::string& name)
{
    return name == "button_att" || name == "button_detail";
}

} // namespace

CGameBattleBossRaid* CGameBattleBossRaid::create()
{
    return vcCreate<CGameBattleBossRaid>();
}

bool CGameBattleBossRaid::init()
{
    if (!CLayer::init()) {
        return false;
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setRunPosition(kRunPosition, 0);
    }
    // The town's raid boss is chosen again from this list.
    if (CUserInfo* info = userInfo()) {
        // Both values at zero mean "none chosen yet", which is the state setBoss tests before it
        // picks a raid. Without this reset the choice from an earlier visit would stay, even if
        // that raid has ended since.
        info->boss_idx = 0;
        info->boss_midx = 0;
    }
    return true;
}

// m_BossCount keeps its value here, so it no longer matches the emptied arrays. That is why
// setBoss, callbackTimer and touchEvent compare an id with an array's size as well as with the
// count.
void CGameBattleBossRaid::onExit()
{
    CLayer::onExit();
    unscheduleAllSelectors();
    for (std::string& text : m_Texts) {
        text.clear();
    }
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
}

const char* CGameBattleBossRaid::getText(int index) const
{
    return Rank::text(m_Texts, index);
}

void CGameBattleBossRaid::setUiText(const char** texts)
{
    Rank::setTexts(m_Texts, texts);
}

// Captions are read from m_Texts once, while the bar is built, so setUiText has to run first; a
// later change of the texts doesn't reach the labels.
void CGameBattleBossRaid::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    const float height = Rank::getScreenHeight(this);

    if (CTouchGroup* title = Rank::loadLayout(kTitleLayout, CPoint(0, height - 103))) {
        addChild(title, 10, kTitleMenuTag);
        if (CUtility::getCurrentLanguage() == 10) {
            Rank::loadImage(title, "title_img", "localization/portuguese/t_battle.png");
        }
        auto listener = [this](CRef* sender, CTouchEventType type) { touchEvent(sender, type); };
        // Tabs 1 and 2 lead to other screens: their lit form is hidden and the unlit one is wired
        // to touchEvent. Tab 3 is this screen, so below it gets the reverse and stays lit.
        for (int tab = 1; tab <= 2; ++tab) {
            char name[24];
            std::snprintf(name, sizeof(name), "button_%d_on", tab);
            if (CWidget* on = title->getWidgetByName(name)) {
                on->setVisible(false);
                on->setEnabled(false);
            }
            std::snprintf(name, sizeof(name), "button_%d_off", tab);
            Rank::wireButton(title, name, listener);
        }
        if (CWidget* on = title->getWidgetByName("button_3_on")) {
            on->setVisible(true);
            on->setEnabled(true);
        }
        if (CWidget* off = title->getWidgetByName("button_3_off")) {
            off->setVisible(false);
            off->setEnabled(false);
        }
        // Each tab has three labels that carry the same text, and tab 0, 1 or 2 of this table
        // takes the text of the same index.
        const char* const captions[3][3] = {{"button_1_txt", "button_1_txt_0", "button_1_off_txt"},
                                            {"button_2_txt", "button_2_txt_0", "button_2_off_txt"},
                                            {"button_3_txt", "button_3_txt_0", "button_3_off_txt"}};
        for (int tab = 0; tab < 3; ++tab) {
            for (const char* caption : captions[tab]) {
                Rank::setLabel(title, caption, getText(tab));
            }
        }
    }

    Rank::addDragList(this, CSize(win.width, height - 57), m_ListContainer, m_ListView);
}

void CGameBattleBossRaid::setGameContents()
{
}

// Gives the container height for both sections. An empty section adds 50, the height of the line
// setTitle writes in place of rows. With live and closed raids the base is 186, with one kind
// missing it is 236, and with no raids at all 286; each boss then adds kRowHeight.
float CGameBattleBossRaid::getListHeight(int bossCount, int liveCount, int closedCount, float hostHeight)
{
    float base = liveCount > 0 ? 186 : 236;
    if (closedCount == 0) {
        base += 50;
    }
    // A negative count is taken as no rows. The result is at least the host height less the title
    // bar's 103, so a short list still fills the area under the bar.
    const float list = base + kRowHeight * static_cast<float>(std::max(bossCount, 0));
    return std::max(list, hostHeight - 103);
}

const char* CGameBattleBossRaid::getCountdownText(int time)
{
    // The time left, from a 64-bit difference so that no reply value can
    // overflow it.
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(kBossRaidLifeSeconds) - time);
    return CUtility::getDateTimeToShortString(static_cast<int>(left));
}

// The y given is the section's top edge. Section 0 takes text 36 for its title and 38 for its
// empty line, section 1 takes 37 and 39, and the count is put into the title text.
void CGameBattleBossRaid::setTitle(float y, int section, int count)
{
    if (!m_ListContainer) {
        return;
    }
    if (CTouchGroup* group = Rank::loadLayout(kSectionLayout, CPoint(0, y - 49))) {
        m_ListContainer->addChild(group, 10, kSectionTitleTag);
        const std::string title = CUtility::makeServerText(getText(36 + section), count);
        Rank::setLabel(group, "list_txt", title);
        Rank::setLabel(group, "list_txt_0", title);
    }
    // The line is 50 high and sits at y - 99, directly under the title placed at y - 49. Its 50
    // are part of getListHeight's sum, so the two must change together.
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

// Stores one boss and draws its row with the top edge at y. The id counts through the whole list,
// not within a section, because it is both the array index and the tag offset. The data is kept
// even if the layout fails to load.
void CGameBattleBossRaid::setBoss(float y, int id, int idx, int midx, const char* name, int level, int time,
                                  int64_t damage, int64_t hpMax, int grade, const char* summoner)
{
    // Just m_BossIdx is measured, yet the same index is used on all the arrays below, so they must
    // be sized alike.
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
    m_isRowSet[row] = true;

    CTouchGroup* group = Rank::loadLayout(kRowLayout, CPoint(0, y - 150));
    if (!group) {
        return;
    }
    // getRow finds the row again through this tag and getRowOf turns it back into the id, so the
    // offset must be the same in all three places.
    m_ListContainer->addChild(group, 10, kRowTagBase + id);

    Rank::setLabel(group, "time_txt", getText(32));
    Rank::setLabel(group, "summoner", getText(33));
    Rank::setLabel(group, "att_txt", getText(34));
    Rank::setLabel(group, "att_txt_0", getText(34));
    Rank::setLabel(group, "detail_txt", getText(35));
    Rank::setLabel(group, "detail_txt_0", getText(35));
    if (CUtility::getCurrentLanguage() == 10) {
        Rank::loadImage(group, "win", "localization/portuguese/boss_win.png");
        Rank::loadImage(group, "fail", "localization/portuguese/boss_fail.png");
    }
    Rank::setLabel(group, "boss_name_txt", Rank::getNameLevel(name, level));
    Rank::setLabel(group, "summoner_txt", summoner ? summoner : "");

    const int64_t remaining = Rank::getRemainingHp(hpMax, damage);
    const std::string hp = std::string(CUtility::getCommaNumber(remaining)) + " / " + CUtility::getCommaNumber(hpMax);
    Rank::setLabel(group, "hp_num", hp);
    if (CWidget* gauge = group->getWidgetByName("hp_gage")) {
        gauge->setScaleX(Rank::getGaugeScale(hpMax, damage));
    }
    // A midx that the monster table doesn't know leaves the picture of the layout in place.
    if (CMonsterTable::isKind(midx)) {
        Rank::loadButtonImage(group, "boss_mon",
                              Rank::getIconFile(CMonsterTable::getImageGrade(midx), CMonsterTable::getImageIndex(midx)));
    }
    Rank::setStars(group, "star_n%d", grade);

    // time counts the seconds since the raid began. At exactly the limit the row still shows a
    // countdown of zero; one second later both time labels are hidden.
    if (time > kBossRaidLifeSeconds) {
        Rank::setShown(group, "time_num", false);
        Rank::setShown(group, "time_txt", false);
    } else {
        Rank::setLabel(group, "time_num", getCountdownText(time));
    }

    // A live raid offers the attack button, a finished one the detail button with a win or fail
    // mark. For a finished raid with 500 HP, damage of 500 marks a win and 499 a fail; touchEvent
    // repeats this comparison to choose the result screen.
    const bool live = Rank::isRaidLive(time, damage, hpMax);
    auto listener = [this](CRef* sender, CTouchEventType type) { touchEvent(sender, type); };
    if (live) {
        Rank::setShown(group, "win_g", false);
        Rank::setShown(group, "fail_g", false);
        if (CWidget* detail = group->getWidgetByName("button_detail")) {
            detail->setVisible(false);
            detail->setEnabled(false);
        }
        Rank::wireButton(group, "button_att", listener);
    } else {
        Rank::setShown(group, "win_g", damage >= hpMax);
        Rank::setShown(group, "fail_g", damage < hpMax);
        if (CWidget* attack = group->getWidgetByName("button_att")) {
            attack->setVisible(false);
            attack->setEnabled(false);
        }
        Rank::wireButton(group, "button_detail", listener);
    }

    // The town shows the first raid still inside its time.
    CUserInfo* info = userInfo();
    // The first row that passes fills both values, which makes this test fail for the rows after
    // it. The order of the setBoss calls therefore decides which raid the town shows.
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

// Adds one second per call whatever time has really passed, so it must be scheduled at one call a
// second. The times aren't asked from the server again.
void CGameBattleBossRaid::callbackTimer(float /*dt*/)
{
    for (int i = 0; i < m_BossCount && static_cast<size_t>(i) < m_BossTimes.size(); ++i) {
        CTouchGroup* row = getRow(i);
        if (!row) {
            continue;
        }
        int32_t& time = m_BossTimes[static_cast<size_t>(i)];
        // Stops at the largest value, as one more step would overflow a signed integer.
        if (time < INT32_MAX) {
            time += 1;
        }
        Rank::setLabel(row, "time_num", getCountdownText(time));
    }
}

// Climbs from a button to the ancestor that is a direct child of the list container and reads the
// row from its tag: kRowTagBase + 3 gives 3. A tag outside the rows, or a node that isn't in the
// list, gives -1.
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
        // Stamped before any filtering, so every phase of a touch counts as activity, even one
        // that is dropped below.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return;
    }
    const std::string name = widget->getName();
    // For a list button the drag list follows the whole touch, and the release goes on to the
    // requests below if endTouch returns true. Other buttons have no drag to follow and act on
    // release alone.
    if (isListWidget(name) && m_ListView) {
        switch (type) {
        case CTouchEventType::BEGAN:
            m_ListView->beginTouch(widget->getTouchStartPos());
            return;
        case CTouchEventType::MOVED:
            m_ListView->moveTouch(widget->getTouchMovePos());
            return;
        case CTouchEventType::CANCELED:
            m_ListView->endTouch();
            return;
        case CTouchEventType::ENDED:
            if (!m_ListView->endTouch()) {
                return;
            }
            break;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }

    CNetworkManager* net = network();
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
        // The button's name is the same in every row, so the row is found through its place in the
        // widget tree.
        const int row = getRowOf(widget);
        if (row < 0 || static_cast<size_t>(row) >= m_BossIdx.size()) {
            return;
        }
        CGameSound::playEFF(kButtonSound);
        m_SelectedRow = row;
        const size_t r = static_cast<size_t>(row);
        if (name == "button_att") {
            net->RequestBattleBossBattle(m_BossIdx[r]);
        } else if (m_BossDamages[r] >= m_BossHpMax[r]) {
            net->RequestBattleBossBattleWin(m_BossIdx[r]);
        } else {
            net->RequestBattleBossBattleLose(m_BossIdx[r]);
        }
    }
}
