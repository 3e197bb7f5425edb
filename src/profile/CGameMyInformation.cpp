/*
 * Runs a player profile screen with three tabs (stats and records, owned items, achievements) and
 * two popups, one for spending stat points and one for looking at or selling an item. Callers size
 * a list with its count setter first, then fill it entry by entry, and the drawing methods hang
 * tagged layout groups on the shared list container. Touches find their entry again from those
 * tags, so a tag base and its row arithmetic must agree between drawing and touch code. Popups
 * record the choice in m_isConfirmed, and the request goes out in the close callback. The stat
 * popup edits separate added counts and leaves the stored stats as they were.
 */
#include "profile/CGameMyInformation.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CSaturating.h"
#include "kit/CTutorialRing.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using Set = CWidgetSetter;

// Language id compared with CUtility::getCurrentLanguage(); it selects the "Nv." level prefix and
// the Portuguese pictures below.
constexpr int kPortuguese = 10;
// Global text items: the main tutorial's refusal and its stat hint.
constexpr int kTutorialRefusalText = 5;
constexpr int kTutorialStatHintText = 6;

// Registration happens as a side effect of initializing this constant. The run position and 257
// also appear in kStatPointPopup, so change both places together.
const bool s_isStatPointRow = CRunPosition::registerPopup(CGameMyInformation::kStatPointRunPosition, 257, "close_button");
// Same arrangement for the item popup: 513 must match the value in kItemInfoPopup.
const bool s_isItemInfoRow = CRunPosition::registerPopup(CGameMyInformation::kItemInfoRunPosition, 513, "close_button");

// The result can be null, and the callers here test it before use.
CGameMain* mainScene()
{
    return CGameMain::getInstance();
}

// Stamps the current time on the main scene. The touch handlers call it before they filter the
// event type, so moves and cancels count as activity too.
void noteActivity()
{
    if (CGameMain* main = mainScene()) {
        main->m_LastActivityTime = CClock::now();
    }
}

float windowHeight()
{
    return CDirector::getInstance()->getWinSize().height;
}

// Height that the list and title are laid out against. Without a main scene it falls back to the
// full window height.
float hostHeight()
{
    CGameMain* main = mainScene();
    return main ? main->getContentHostHeight() : windowHeight();
}

std::string comma(int64_t value)
{
    return CUtility::getCommaNumber(value);
}

std::string decimal(int64_t value)
{
    return std::to_string(value);
}


// Takes a value already in percent and keeps one decimal, so 12.34 becomes "12.3%".
std::string percentText(double value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.1f%%", value);
    return text;
}

// A sender that is not a node gives an empty name, which matches no button. Callers copy the
// result into a std::string at once instead of holding the pointer.
const char* nameOf(CRef* sender)
{
    auto* node = dynamic_cast<CNode*>(sender);
    return node ? node->getName().c_str() : "";
}

// The row's touch group a widget belongs to (its tag names the row).
int rowTagOf(CRef* sender)
{
    // The walk starts at the sender itself and stops at the nearest touch group, so a button
    // nested deep in a row still finds that row's tag. With no group above it the result is -1,
    // and callers range-check after subtracting their tag base.
    for (auto* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            return node->getTag();
        }
    }
    return -1;
}

} // namespace

// The run position and 257 repeat the registration above. open, getWindow, close and finish are
// all given this same spec, which ties them to one popup.
const CPopupSpec CGameMyInformation::kStatPointPopup = {kStatPointLayout, 584, 257, 256, kStatPointRunPosition, true,
                                                        0};
const CPopupSpec CGameMyInformation::kItemInfoPopup = {kItemInfoLayout, 436, 513, 512, kItemInfoRunPosition, true, 0};

// Row order is a contract: row n serves button_plus(n+1), button_minor(n+1) and the stat(n+1)
// labels, and refreshStatRow and the step callbacks use the same indexes. The number is the cap on
// the raw stat, not on the displayed value: HP 179 shows as 179 * 5 + 100 = 995, energy 989 shows
// as 999, and attack 999 shows as 99.9%.
const CGameMyInformation::CStatRow CGameMyInformation::kStatRows[5] = {
    {&CGameMyInformation::m_StatAttack, &CGameMyInformation::m_AddedAttack, 999,
     &CGameMyInformation::cbTouchPressedStatPointAttackPlus, &CGameMyInformation::cbTouchPressedStatPointAttackMinus},
    {&CGameMyInformation::m_StatDefense, &CGameMyInformation::m_AddedDefense, 999,
     &CGameMyInformation::cbTouchPressedStatPointDefensePlus, &CGameMyInformation::cbTouchPressedStatPointDefenseMinus},
    {&CGameMyInformation::m_StatHp, &CGameMyInformation::m_AddedHp, 179, &CGameMyInformation::cbTouchPressedStatPointHPPlus,
     &CGameMyInformation::cbTouchPressedStatPointHPMinus},
    {&CGameMyInformation::m_StatEnergy, &CGameMyInformation::m_AddedEnergy, 989,
     &CGameMyInformation::cbTouchPressedStatPointEnergyPlus, &CGameMyInformation::cbTouchPressedStatPointEnergyMinus},
    {&CGameMyInformation::m_StatPower, &CGameMyInformation::m_AddedPower, 989,
     &CGameMyInformation::cbTouchPressedStatPointPowerPlus, &CGameMyInformation::cbTouchPressedStatPointPowerMinus},
};

// ---------------------------------------------------------------------------
// Rules

int64_t CGameMyInformation::getTabHeight(int tab, int entries)
{
    // Clamped to the same limit as setItemCount and setAchievementCount, so the height agrees with
    // the number of entries kept and a negative count adds nothing.
    const int64_t n = std::clamp(entries, 0, kMaxEntries);
    switch (tab) {
    case kTabInformation:
        return 1104;
    // Adding kItemsPerRow - 1 before dividing rounds up. With three items per row, 7 entries give
    // (7 + 2) / 3 = 3 rows, while 6 entries give 2.
    case kTabItems:
        // Every owned item shows, the last row partly filled.
        return 237 + (n + kItemsPerRow - 1) / kItemsPerRow * static_cast<int64_t>(kItemRowHeight);
    // One row per entry plus a fixed 106 + 80, so an empty list is still 186 high.
    case kTabAchievements:
        return 106 + n * static_cast<int64_t>(kAchievementHeight) + 80;
    default:
        return 46;
    }
}

std::string CGameMyInformation::getWinRate(int64_t wins, int64_t losses)
{
    // Saturating, so two huge counts cannot wrap to a negative total. A total of zero or less
    // returns "0.0%" and avoids the division; 3 wins and 1 loss give "75.0%".
    const int64_t total = CSaturating::add(wins, losses);
    if (total <= 0) {
        return "0.0%";
    }
    return percentText(static_cast<float>(static_cast<double>(wins) * 100.0 / static_cast<double>(total)));
}

int64_t CGameMyInformation::getStatBonus(int64_t sum, int stat)
{
    // The stat counts tenths of a percent: a sum of 2000 with stat 150 gives 2000 * 150 / 1000 =
    // 300, which is 15%. The product needs 128 bits because a large sum times the stat can exceed
    // 64 bits; the quotient truncates toward zero and is then clamped back into range.
    const __int128 product = static_cast<__int128>(sum) * stat / 1000;
    return static_cast<int64_t>(std::clamp<__int128>(product, std::numeric_limits<int64_t>::min(),
                                                    std::numeric_limits<int64_t>::max()));
}

int64_t CGameMyInformation::getItemBonus(int64_t sum, int itemCount)
{
    // A flat tenth as soon as one item counts; more items do not raise it. Integer division drops
    // the remainder, so 1999 gives 199.
    return itemCount >= 1 ? sum / 10 : 0;
}

// Progress as a horizontal scale from 0 to 1. A target of zero or less gives an empty gauge,
// overshoot stops at 1, and a negative value stops at 0, so the bar can neither mirror nor outgrow
// its frame.
float CGameMyInformation::getGaugeScale(int64_t value, int64_t target)
{
    if (target <= 0) {
        return 0;
    }
    const float ratio = static_cast<float>(static_cast<double>(value) / static_cast<double>(target));
    return std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
}

// ---------------------------------------------------------------------------
// Life

CGameMyInformation* CGameMyInformation::create()
{
    return vcCreate<CGameMyInformation>();
}

// The two casts to void only keep the registration constants referenced; they have no effect at
// run time.
CGameMyInformation::CGameMyInformation() : CGameListScreen(kRunPosition)
{
    (void)s_isStatPointRow;
    (void)s_isItemInfoRow;
}

CGameMyInformation::~CGameMyInformation() = default;

// Tears down in order: timers first, then the base class, then the data.
void CGameMyInformation::onExit()
{
    // A step callback reschedules itself for as long as its button is held, so leaving the screen
    // in the middle of a press has to stop all ten.
    for (const CStatRow& row : kStatRows) {
        unschedule(row.m_Plus);
        unschedule(row.m_Minus);
    }
    CGameListScreen::onExit();
    // The flag is cleared only while the main scene still points at this object. If another
    // instance has taken its place, that one's open flag is left alone.
    if (CGameMain* main = mainScene(); main && main->m_GameMyInformation == this) {
        main->m_isMyInformationOpen = false;
    }
    m_AchievementIdx.clear();
    m_ItemIdx.clear();
    m_ItemName.clear();
    m_ItemComment.clear();
    m_ItemDuration.clear();
    m_ItemPriceGold.clear();
    m_ItemPerformance.clear();
    m_ItemOwned.clear();
    m_ItemSet.clear();
    // The counts drop to zero together with the vectors. Index checks elsewhere compare against
    // the counts, so a late callback fails its range check instead of reading an emptied vector.
    m_ItemCount = 0;
    m_AchievementCount = 0;
}

// Null when there is no list yet, when no child has the tag, or when that child is not a touch
// group.
CTouchGroup* CGameMyInformation::getListGroup(int tag) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(tag)) : nullptr;
}

// True at mission 7, step 1. This one test drives the ring on the page, the refusal of other
// buttons, the hint in the stat popup and the mission change on cancel. With no user info it is
// false.
bool CGameMyInformation::isMainTutorialStatStep() const
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    return info && info->mission_idx == 7 && info->mission_step == 1;
}

// ---------------------------------------------------------------------------
// Frame

void CGameMyInformation::setDisplayFrame()
{
    const CSize win = CDirector::getInstance()->getWinSize();
    addList(CSize(win.width, hostHeight() - 57));
}

void CGameMyInformation::setDisplayFrame(int tab)
{
    m_Tab = tab;
    // The old title goes first, so switching tabs replaces the bar instead of stacking a second
    // one under the same tag.
    removeChildByTag(kTitleTag);
    CTouchGroup* title = Set::loadGroup(kTitleLayout);
    if (title) {
        title->setPosition(0, hostHeight() - 103);
        addChild(title, 15, kTitleTag);
        for (int i = 1; i <= 3; ++i) {
            char on[32];
            char off[32];
            std::snprintf(on, sizeof(on), "button_%d_on", i);
            std::snprintf(off, sizeof(off), "button_%d_off", i);
            // The tab number is zero-based while the widget names start at 1, so tab 0 lights
            // button_1_on.
            const bool current = i - 1 == tab;
            // The "on" picture is switched off for every tab, then shown again for the current one
            // without being given a handler. Only the "off" buttons of the other two tabs are
            // passed touchEvent, so the open tab is not requested again from here.
            Set::setLive(title, on, false);
            if (current) {
                Set::setVisible(title, on, true);
                if (CWidget* widget = title->getWidgetByName(on)) {
                    widget->setEnabled(true);
                }
                Set::setLive(title, off, false);
            } else {
                Set::setLive(title, off, this, &CGameMyInformation::touchEvent);
            }
            // Tabs 1 to 3 take texts 48 to 50.
            Set::setTabCaption(title, i, getUiText(47 + i));
        }
        // One blink lasts 0.18 + 0.28 + 0.08 + 0.28 = 0.82 seconds. The action works on opacity,
        // while visibility is set separately below, so it can run while the mark is hidden.
        if (CWidget* mark = title->getWidgetByName("warning_allim_1")) {
            mark->runAction(CRepeatForever::create(CSequence::create(CDelayTime::create(0.18f), CFadeOut::create(0.28f),
                                                                     CDelayTime::create(0.08f),
                                                                     CFadeIn::create(0.28f))));
            CGameMain* main = mainScene();
            auto* bar = main ? dynamic_cast<CFrameUserInfo*>(main->m_FrameUserInfo) : nullptr;
            // Without a main scene or user info bar the mark stays hidden. The count comes from
            // the bar, not from this screen's own m_AchievementCount, which may not be filled yet.
            mark->setVisible(bar && bar->m_AchievementCount > 0);
        }
    }
    // Set even if the title layout failed to load; onExit is the counterpart that clears it.
    if (CGameMain* main = mainScene()) {
        main->m_isMyInformationOpen = true;
    }
}

// ---------------------------------------------------------------------------
// Information tab

void CGameMyInformation::setUserInfo(float y, int statPoint, int statHp, int statEnergy, int statPower, int statAttack,
                                     int statDefense, int midx, int grade, int imageGrade, int imageIndex, int clanIdx,
                                     int clanGrade, int clanIcon, const char* clanName, int hunting, int attWin,
                                     int attLose, int defWin, int defLose, int /*countHaveNormal*/,
                                     int /*countHaveUnique*/, int /*countLimitGuild*/, int /*countBattleNormal*/,
                                     int /*countBattleUnique*/, int /*countBattleGuild*/, int64_t attackNormal,
                                     int64_t attackUnique, int64_t attackGuild, int64_t defenseNormal,
                                     int64_t defenseUnique, int64_t defenseGuild, int countItemAddAttdef)
{
    // The stats are stored before the list is checked, because the stat button and its popup read
    // these members and not the page.
    m_StatPoint = statPoint;
    m_StatHp = statHp;
    m_StatEnergy = statEnergy;
    m_StatPower = statPower;
    m_StatAttack = statAttack;
    m_StatDefense = statDefense;
    if (!m_ListContainer) {
        return;
    }
    CTouchGroup* page = Set::loadGroup(kInfoLayout);
    if (!page) {
        return;
    }
    // y is the top edge of the space given to the page, and the group is placed by its bottom, 998
    // lower. The other drawing methods take y the same way.
    page->setPosition(0, y - 998);
    m_ListContainer->addChild(page, 10, kInfoTag);
    // The ring is a child of the list, not of the page, so touchEvent can remove it by its tag
    // once the stat button is pressed.
    if (isMainTutorialStatStep()) {
        CTutorialRing::addTo(m_ListContainer, CPoint(320, y - 400), CTutorialRing::kTag, 1.3f, 1.5f);
    }

    // 1. Captions.
    Set::setText(page, "ability_txt", getUiText(4));
    Set::setText(page, "ability_txt_0", getUiText(4));
    Set::setText(page, "record_txt", getUiText(5));
    Set::setText(page, "record_txt_0", getUiText(5));
    Set::setText(page, "power_txt", getUiText(75));
    Set::setText(page, "power_txt_0", getUiText(75));
    // The order follows texts 9 to 14, so a caption moved here takes the wrong text.
    const char* const captions[] = {"att_txt", "shd_txt", "heart_txt", "energy_txt", "gi_txt", "stat_txt"};
    for (int i = 0; i < 6; ++i) {
        Set::setText(page, captions[i], getUiText(9 + i));
    }
    Set::setText(page, "battle_rc", getUiText(16));
    Set::setText(page, "attack_rc", getUiText(17));
    Set::setText(page, "defenc_rc", getUiText(18));
    Set::setText(page, "huntcpm_txt", CUtility::makeServerText(getUiText(15), comma(hunting).c_str()));

    // 2. Records, in 64 bits: the sums of two server counts.
    const int64_t wins = static_cast<int64_t>(attWin) + defWin;
    const int64_t losses = static_cast<int64_t>(attLose) + defLose;
    Set::setText(page, "btt_win_num", CUtility::makeServerText(getUiText(19), comma(wins).c_str()));
    Set::setText(page, "btt_lose_num", CUtility::makeServerText(getUiText(20), comma(losses).c_str()));
    Set::setText(page, "btt_percent", getWinRate(wins, losses));
    Set::setText(page, "att_win_num", CUtility::makeServerText(getUiText(19), comma(attWin).c_str()));
    Set::setText(page, "att_lose_num", CUtility::makeServerText(getUiText(20), comma(attLose).c_str()));
    Set::setText(page, "att_percent", getWinRate(attWin, attLose));
    Set::setText(page, "def_win_num", CUtility::makeServerText(getUiText(19), comma(defWin).c_str()));
    Set::setText(page, "def_lose_num", CUtility::makeServerText(getUiText(20), comma(defLose).c_str()));
    Set::setText(page, "def_percent", getWinRate(defWin, defLose));

    // 3. Name and level; 5. experience; 6. trophies.
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (info) {
        Set::setText(page, "id", info->name);
        char level[32];
        std::snprintf(level, sizeof(level), CUtility::getCurrentLanguage() == kPortuguese ? "Nv.%d" : "Lv.%d",
                      info->level);
        Set::setText(page, "id_0", level);
        // Experience is a running total, so both numbers are taken relative to the start of the
        // level. With 1500 points in a level from 1000 to 2000 the page shows 500 and 1,000, and
        // the gauge stands at half.
        const int64_t done = static_cast<int64_t>(info->experience) - info->exp_prev_level;
        const int64_t span = static_cast<int64_t>(info->exp_next_level) - info->exp_prev_level;
        Set::setText(page, "exp_num_1", comma(done));
        Set::setText(page, "exp_num_2", comma(span));
        // The factor 0.5 cancels out and serves to make the division floating point. A span of
        // zero or less counts as a full gauge and avoids dividing by zero.
        const float ratio = span > 0 ? static_cast<float>(done * 0.5 / (span * 0.5)) : 1.0f;
        if (CWidget* gauge = page->getWidgetByName("gage")) {
            // A ratio of 1 or more and a non-finite one both show full; a negative ratio, from
            // experience below the level's start, shows empty.
            gauge->setScaleX(std::isfinite(ratio) && ratio < 1 ? std::max(ratio, 0.0f) : 1.0f);
        }
        Set::setText(page, "tro_num", comma(info->honor));
        char medal[32];
        std::snprintf(medal, sizeof(medal), "img/Medal/%02d.png", CUtility::getMedalIndex(info->honor));
        Set::setImage(page, "tro_icon", medal);
    }

    // 4. The leader monster.
    if (midx > 0) {
        // Without a leader, midx below 1, the button image is not touched here.
        char icon[48];
        std::snprintf(icon, sizeof(icon), "monster/icon/n_%d_%02d.png", imageGrade, imageIndex);
        Set::setButtonImage(page, "my_mon", icon);
    }
    Set::setStars(page, "star_kk0%d", 5, grade);

    // 7. Clan.
    if (clanIdx < 1) {
        // A clan index below 1 means no clan: the name line shows "-" and the grade text is
        // hidden.
        Set::setText(page, "clanname_txt", CUtility::makeServerText(getUiText(0), "-"));
        Set::setVisible(page, "grade_txt", false);
    } else {
        Set::setText(page, "clanname_txt", CUtility::makeServerText(getUiText(0), clanName ? clanName : ""));
        // The icon index is zero-based and the pictures start at 01, so 0 loads coat_of_arms01 and
        // 53 loads coat_of_arms54. Any other value requests no picture.
        if (clanIcon >= 0 && clanIcon <= 53) {
            char mark[64];
            std::snprintf(mark, sizeof(mark), "uieditor/ar_clma/coat_of_arms%02d.png", clanIcon + 1);
            Set::setImage(page, "clan_mark", mark);
        }
        // A grade past the text table reads no text.
        Set::setText(page, "grade_txt", clanGrade >= 0 && clanGrade < kTextCount ? getUiText(clanGrade) : "");
    }

    // 8. Stats.
    Set::setText(page, "statpoint_txt", CUtility::makeServerText(getUiText(8), comma(statPoint).c_str()));
    // The raw stat stands beside its percentage in tenths: 150 shows as "150" and "(+15.0%)", the
    // same scale getStatBonus applies.
    Set::setText(page, "att_num", decimal(statAttack));
    Set::setText(page, "att_num2", "(+" + percentText(statAttack / 10.0f) + ")");
    Set::setText(page, "shd_num", decimal(statDefense));
    Set::setText(page, "shd_num2", "(+" + percentText(statDefense / 10.0f) + ")");
    // Stored stats are offsets from a base: HP 20 shows 20 * 5 + 100 = 200, energy or power 20
    // shows 30. refreshStatRow repeats these formulas and has to change with them.
    Set::setText(page, "heart_num", decimal(static_cast<int64_t>(statHp) * 5 + 100));
    Set::setText(page, "energy_num", decimal(static_cast<int64_t>(statEnergy) + 10));
    Set::setText(page, "gi_num", decimal(static_cast<int64_t>(statPower) + 10));
    Set::setLive(page, "button_stat", this, &CGameMyInformation::touchEvent);

    // 9. The power breakdown, saturating in 64 bits.
    auto breakdown = [&](int64_t normal, int64_t unique, int64_t guild, int stat, const char* suffix) {
        // Both bonuses are taken from the plain sum, so they add up and do not compound. With a
        // sum of 2000, stat 150 and at least one item, the bonuses are 300 and 200 and the total
        // is 2,500.
        const int64_t sum = CSaturating::add(CSaturating::add(normal, unique), guild);
        const int64_t statBonus = getStatBonus(sum, stat);
        const int64_t itemBonus = getItemBonus(sum, countItemAddAttdef);
        // The suffix completes the widget names, for example "total_" + "att" + "_num", so one
        // lambda fills both columns.
        const std::string s(suffix);
        Set::setText(page, ("total_" + s + "_num").c_str(), comma(CSaturating::add(CSaturating::add(sum, statBonus), itemBonus)));
        Set::setText(page, ("kkmon_" + s + "_num").c_str(), comma(unique));
        Set::setText(page, ("nnmon_" + s + "_num").c_str(), comma(normal));
        Set::setText(page, ("clmon_" + s + "_num").c_str(), comma(guild));
        Set::setText(page, ("stbonus_" + s + "_num").c_str(), comma(statBonus));
        Set::setText(page, ("itbonus_" + s + "_num").c_str(), comma(itemBonus));
    };
    breakdown(attackNormal, attackUnique, attackGuild, statAttack, "att");
    breakdown(defenseNormal, defenseUnique, defenseGuild, statDefense, "def");
    // Order follows texts 51 to 58, which the loop below reaches by adding the index.
    const char* const powerCaptions[] = {"total_attpower_txt", "total_defpower_txt", "total_txt",    "kkmon_txt",
                                         "nnmon_txt",          "clmon_txt",          "statbonus_txt", "itembonus_txt"};
    for (int i = 0; i < 8; ++i) {
        Set::setText(page, powerCaptions[i], getUiText(51 + i));
    }
}

// ---------------------------------------------------------------------------
// Items tab

void CGameMyInformation::setItemCount(int count)
{
    // Must run before setItemEntry. It discards earlier entries and clears the filled marks, and
    // since all the vectors get the same length, a check against m_ItemCount covers each of them.
    m_ItemCount = std::clamp(count, 0, kMaxEntries);
    const size_t n = static_cast<size_t>(m_ItemCount);
    m_ItemIdx.assign(n, 0);
    m_ItemName.assign(n, std::string());
    m_ItemComment.assign(n, std::string());
    m_ItemDuration.assign(n, 0);
    m_ItemPriceGold.assign(n, 0);
    m_ItemPerformance.assign(n, 0);
    m_ItemOwned.assign(n, 0);
    m_ItemSet.assign(n, false);
}

// Fills one entry at most once per setItemCount: an id out of range or already filled returns
// false and leaves the stored data as it was. Null strings are stored as empty ones.
bool CGameMyInformation::setItemEntry(int id, int idx, const char* name, const char* comment, int duration,
                                      int64_t priceGold, int performance, int owned)
{
    if (id < 0 || id >= m_ItemCount || m_ItemSet[static_cast<size_t>(id)]) {
        return false;
    }
    const size_t i = static_cast<size_t>(id);
    m_ItemSet[i] = true;
    m_ItemIdx[i] = idx;
    m_ItemName[i] = name ? name : "";
    m_ItemComment[i] = comment ? comment : "";
    m_ItemDuration[i] = duration;
    m_ItemPriceGold[i] = priceGold;
    m_ItemPerformance[i] = performance;
    m_ItemOwned[i] = owned;
    return true;
}

void CGameMyInformation::setItemTitle(float y)
{
    CTouchGroup* title = m_ListContainer ? Set::loadGroup(kItemTitleLayout) : nullptr;
    if (!title) {
        return;
    }
    title->setPosition(0, y - 131);
    m_ListContainer->addChild(title, 11, kItemTitleTag);
    Set::setText(title, "item_txt", getUiText(59));
    Set::setText(title, "list_txt", getUiText(60));
    Set::setText(title, "list_txt_0", getUiText(60));
}

void CGameMyInformation::setItem(float y)
{
    if (!m_ListContainer) {
        return;
    }
    // Rounded up as in getTabHeight, so the rows drawn fit the height reserved for them.
    const int rows = (m_ItemCount + kItemsPerRow - 1) / kItemsPerRow;
    for (int r = 0; r < rows; ++r) {
        // A layout that fails to load ends the loop; rows already added stay in the list.
        CTouchGroup* row = Set::loadGroup(kItemRowLayout);
        if (!row) {
            return;
        }
        // Row 0 lies directly under y and each later one a row height further down; the + 1 is
        // there because a group is placed by its bottom edge.
        row->setPosition(0, y - (r + 1) * kItemRowHeight);
        // The tag carries the row number, which touchEvent gets back by subtracting the same base.
        m_ListContainer->addChild(row, 11, kItemRowTagBase + r);
        int64_t bonus = 0;
        for (int s = 1; s <= kItemsPerRow; ++s) {
            // Slots are numbered from 1 in the layout and entries from 0. With three per row, row
            // 2 and slot 3 give entry 3 * 2 + 3 - 1 = 8.
            const int i = kItemsPerRow * r + s - 1;
            char item[16];
            char empty[24];
            char number[24];
            char background[24];
            std::snprintf(item, sizeof(item), "item%d", s);
            std::snprintf(empty, sizeof(empty), "item_empty%d", s);
            std::snprintf(number, sizeof(number), "item_num%d", s);
            std::snprintf(background, sizeof(background), "itembgg%d", s);
            // The range test must come first, because the last row may have slots past the end of
            // the vector. An entry with an owned count below 1 is drawn as an empty slot but keeps
            // its place, so later entries do not shift.
            const bool owned = i < m_ItemCount && m_ItemOwned[static_cast<size_t>(i)] >= 1;
            if (!owned) {
                Set::setVisible(row, empty, true);
                Set::setLive(row, background, false);
                Set::setVisible(row, item, false);
                Set::setVisible(row, number, false);
                continue;
            }
            char picture[48];
            std::snprintf(picture, sizeof(picture), "uieditor/ar_item/item%02d.png", m_ItemIdx[static_cast<size_t>(i)]);
            Set::setImage(row, item, picture);
            Set::setVisible(row, item, true);
            Set::setText(row, number, comma(m_ItemOwned[static_cast<size_t>(i)]));
            Set::setVisible(row, number, true);
            Set::setVisible(row, empty, false);
            Set::setLive(row, background, this, &CGameMyInformation::touchEvent);
            // Adds each owned item's performance once, however many pieces are owned, and
            // saturates instead of wrapping.
            bonus = CSaturating::add(bonus, m_ItemPerformance[static_cast<size_t>(i)]);
        }
        // Rows 0 to 16 take texts 61 to 77; for later rows no description is set.
        if (r <= 16) {
            Set::setText(row, "itemex_txt", getUiText(61 + r));
        }
        // Zero means that no bonus line is written, which is the case for rows past 7.
        int bonusText = 0;
        if (r <= 2 || r == 7) {
            bonusText = 71;
        } else if (r <= 5) {
            bonusText = 73;
        } else if (r == 6) {
            bonusText = 74;
        }
        if (bonusText > 0) {
            Set::setText(row, "itemex_num", CUtility::makeServerText(getUiText(bonusText), comma(bonus).c_str()));
        }
    }
}

// ---------------------------------------------------------------------------
// Achievements tab

void CGameMyInformation::setGameCenterAndGameServices(float y)
{
    if (!m_ListContainer) {
        return;
    }
    const char* picture = CUtility::getCurrentLanguage() == kPortuguese ? "img/Common/service_google_services_pt.png"
                                                                         : "img/Common/service_google_services_us.png";
    CMenuItemImage* item =
        CUtility::createMenuItemImage(picture, this, &CGameMyInformation::menuCallbackGameCenterAndGameServices);
    // Guards both steps: a picture that yields no item makes no menu, and without a menu nothing
    // is added to the list.
    CMenu* menu = item ? CMenu::create(item) : nullptr;
    if (!menu) {
        return;
    }
    const CSize size = item->getContentSize();
    const float width = CDirector::getInstance()->getWinSize().width;
    // Menu and item are both anchored at their lower left corner and the menu sits at 0,0, so the
    // item's position can be given directly in list coordinates: centred across the window, with
    // its top edge at y.
    menu->setAnchorPoint(CPoint(0, 0));
    menu->setPosition(0, 0);
    item->setAnchorPoint(CPoint(0, 0));
    item->setPosition((width - size.width) / 2, y - size.height);
    m_ListContainer->addChild(menu, 100, kServicesTag);
}

void CGameMyInformation::menuCallbackGameCenterAndGameServices(CRef* /*sender*/)
{
    noteActivity();
    GateGPGSShowAchievement();
}

void CGameMyInformation::setAchievementCount(int count)
{
    // Must run before setAchievement, which rejects ids at or above this count. The stored idx
    // values start again at 0.
    m_AchievementCount = std::clamp(count, 0, kMaxEntries);
    m_AchievementIdx.assign(static_cast<size_t>(m_AchievementCount), 0);
}

// Draws one row per call with its top edge at y, so the caller moves y down between calls;
// setItem, in contrast, stacks its own rows. The row is tagged with its id, which both blocks
// duplicates and lets the reward button find its entry.
void CGameMyInformation::setAchievement(float y, int id, int idx, const char* title, const char* comment,
                                        int gradeNow, int /*gradeReward*/, int gradeRewardButtons, int64_t termValue,
                                        int64_t termTarget, int rewardGem, int gradeCount)
{
    if (!m_ListContainer || id < 0 || id >= m_AchievementCount ||
        m_ListContainer->getChildByTag(kAchievementTagBase + id)) {
        return; // no entry for it, or one shown already
    }
    // Stored apart from the row because the reward request needs this idx, while the tag holds
    // only the list position.
    m_AchievementIdx[static_cast<size_t>(id)] = idx;
    CTouchGroup* row = Set::loadGroup(kAchievementLayout);
    if (!row) {
        return;
    }
    row->setPosition(0, y - kAchievementHeight);
    m_ListContainer->addChild(row, 11, kAchievementTagBase + id);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Set::setImage(row, "compl_ic", "localization/portuguese/complete_ic.png");
    }
    // The backgrounds show how many grades exist and the lit stars how many are reached. With
    // gradeNow 2 and gradeCount 4, four places appear, two are lit and the fifth stays hidden.
    for (int k = 1; k <= 5; ++k) {
        char on[24];
        char background[24];
        std::snprintf(on, sizeof(on), "star_achon_0%d", k);
        std::snprintf(background, sizeof(background), "star_bg%d", k);
        Set::setVisible(row, on, k <= gradeNow);
        Set::setVisible(row, background, k <= gradeCount);
    }
    Set::setText(row, "bonus_txt", getUiText(21));
    Set::setText(row, "get_txt", getUiText(22));
    Set::setText(row, "title_txt", title);
    // The printed progress stops at 9,999,999, while the gauge and the target below use the full
    // values.
    Set::setText(row, "exp_num_1", comma(std::min<int64_t>(termValue, 9999999)));
    Set::setText(row, "exp_num_2", comma(termTarget));
    if (CWidget* gauge = row->getWidgetByName("gage")) {
        gauge->setScaleX(getGaugeScale(termValue, termTarget));
    }
    // The comment is the pattern into which the formatted target is put; a null comment counts as
    // an empty pattern.
    Set::setText(row, "require_txt", CUtility::makeServerText(comment ? comment : "", comma(termTarget).c_str()));
    Set::setText(row, "jw_num", decimal(rewardGem));
    Set::setVisible(row, "bonus_button_g", false);
    Set::setVisible(row, "complete_g", false);
    // Three states are possible. With gradeRewardButtons 1 and gradeNow 2 a reward is waiting and
    // the button shows; with 2, 2 and gradeCount 5 neither group shows; with 5, 5 and 5 the
    // complete mark shows. A waiting reward is tested first, so it wins over completion.
    if (gradeRewardButtons < gradeNow) {
        Set::setVisible(row, "bonus_button_g", true);
        Set::setLive(row, "button_get", this, &CGameMyInformation::touchEvent);
    } else if (gradeRewardButtons >= gradeCount) {
        Set::setVisible(row, "complete_g", true);
    }
}

// ---------------------------------------------------------------------------
// Touches

void CGameMyInformation::touchEvent(CRef* sender, CTouchEventType type)
{
    noteActivity();
    const std::string name = nameOf(sender);
    const bool isItem = name == "itembgg1" || name == "itembgg2" || name == "itembgg3";
    const bool isRowButton = name == "button_stat" || name == "button_get" || isItem;
    // Buttons that sit inside the list have to pass isPress, while the title tabs react to the end
    // of a touch alone.
    if (isRowButton) {
        if (!isPress(sender, type)) {
            return;
        }
    } else if (type != CTouchEventType::ENDED) {
        return;
    }
    const bool isTab = name == "button_1_off" || name == "button_2_off" || name == "button_3_off";
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // During the stat step tabs, rewards and items are refused, leaving button_stat as the way on.
    // This stands before the branches below so that none of them can send a request first.
    if (isMainTutorialStatStep() && (isTab || name == "button_get" || isItem)) {
        CPopupWindow::refuse(info ? info->getText(kTutorialRefusalText) : "");
        return;
    }
    CNetworkManager* net = CGameApp::getNetworkManager();
    if (isTab) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        if (net) {
            // Character 7 of "button_2_off" is '2', so subtracting '1' yields tab 1, zero-based as
            // setDisplayFrame(int) expects. Renaming the buttons would break this.
            net->RequestMyInformation(name[7] - '1', false);
        }
    } else if (name == "button_stat") {
        // With no points to spend the popup would have nothing to offer, so it stays closed and
        // the tutorial ring stays in place.
        if (m_StatPoint < 1) {
            CPopupWindow::refuse(getUiText(33));
            return;
        }
        if (isMainTutorialStatStep() && m_ListContainer) {
            m_ListContainer->removeChildByTag(CTutorialRing::kTag);
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowStatPoint();
    } else if (name == "button_get") {
        // The tag gives the list position, which is checked against the count before it indexes
        // m_AchievementIdx.
        const int id = rowTagOf(sender) - kAchievementTagBase;
        if (id < 0 || id >= m_AchievementCount) {
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // The item branch writes this same member, so its meaning depends on which list was
        // touched last.
        m_SelectedIndex = id;
        if (net) {
            net->RequestMyInformationIAchievementGetReward(m_AchievementIdx[static_cast<size_t>(id)]);
        }
    } else if (isItem) {
        const int row = rowTagOf(sender) - kItemRowTagBase;
        // The row comes from the group's tag and the slot from the last character of the name.
        // With three per row, itembgg3 in row 2 gives 2 * 3 + 2 = 8, the reverse of the
        // calculation in setItem.
        const int id = row * kItemsPerRow + (name.back() - '1');
        if (row < 0 || id < 0 || id >= m_ItemCount) {
            return;
        }
        m_SelectedIndex = id;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowItemInfo();
    }
}

// ---------------------------------------------------------------------------
// The stat point window

void CGameMyInformation::setWindowStatPoint()
{
    // If no window is returned, the method leaves before resetting, so the counters below keep
    // their values.
    CTouchGroup* window = CPopupWindow::open(kStatPointPopup);
    if (!window) {
        return;
    }
    // The popup works on copies. m_StatPoint keeps the starting value, so the confirm button can
    // tell whether any points were spent, and cancelling needs no undo.
    m_StatPointLeft = m_StatPoint;
    m_AddedHp = m_AddedEnergy = m_AddedPower = m_AddedAttack = m_AddedDefense = 0;
    m_isConfirmed = false;
    Set::setText(window, "name_1", getUiText(23));
    Set::setText(window, "name_1_0", getUiText(23));
    const char* const captions[] = {"attack_txt", "defense_txt", "heart_txt", "energy_txt", "gi_txt"};
    // The captions follow the row order of kStatRows and take texts 25 to 29.
    for (int i = 0; i < 5; ++i) {
        Set::setText(window, captions[i], getUiText(25 + i));
    }
    Set::setText(window, "cfm_txt", getUiText(30));
    Set::setText(window, "cancel_txt", getUiText(31));
    refreshStatPointsLeft(window);
    for (int row = 0; row < 5; ++row) {
        refreshStatRow(window, row);
    }
    for (const char* name : {"close_button", "button_cfm", "button_cancel"}) {
        CPopupWindow::wireButton(window, name, this, &CGameMyInformation::touchStatPoint);
    }
    for (int n = 1; n <= 5; ++n) {
        char plus[24];
        char minus[24];
        std::snprintf(plus, sizeof(plus), "button_plus%d", n);
        std::snprintf(minus, sizeof(minus), "button_minor%d", n);
        CPopupWindow::wireButton(window, plus, this, &CGameMyInformation::touchStatPoint);
        CPopupWindow::wireButton(window, minus, this, &CGameMyInformation::touchStatPoint);
    }
    if (isMainTutorialStatStep()) {
        if (CGameMain* main = mainScene(); main && main->m_UserInfo) {
            main->setOneTimeMessage(main->m_UserInfo->getText(kTutorialStatHintText));
        }
    }
}

void CGameMyInformation::refreshStatPointsLeft(CTouchGroup* window)
{
    Set::setText(window, "statpoint_txt", CUtility::makeServerText(getUiText(24), comma(m_StatPointLeft).c_str()));
}

// Shows stored plus added points with the formulas of setUserInfo: attack 150 with 5 added reads
// "+15.5%", HP 20 with 1 added reads 205. The added count gets its own label.
void CGameMyInformation::refreshStatRow(CTouchGroup* window, int row)
{
    const CStatRow& rule = kStatRows[row];
    const int64_t total = static_cast<int64_t>(this->*rule.m_Stat) + this->*rule.m_Added;
    std::string shown;
    switch (row) {
    case 0:
    case 1:
        shown = "+" + percentText(static_cast<float>(total) / 10.0f);
        break;
    case 2:
        shown = comma(total * 5 + 100);
        break;
    default:
        shown = comma(total + 10);
        break;
    }
    char totalName[24];
    char addedName[24];
    std::snprintf(totalName, sizeof(totalName), "stat%d1_num", row + 1);
    std::snprintf(addedName, sizeof(addedName), "stat%d2_num", row + 1);
    Set::setText(window, totalName, shown);
    Set::setText(window, addedName, comma(this->*rule.m_Added));
    if (CWidget* label = window ? window->getWidgetByName(totalName) : nullptr) {
        // The total turns light red while points are added and returns to white when the last one
        // is taken back.
        label->setColor(this->*rule.m_Added > 0 ? CColor3B(255, 170, 170) : CColor3B(255, 255, 255));
    }
}

// Plus and minus follow the whole press: BEGAN takes the first step and starts the repeat, ENDED
// or CANCELED stops it. The other buttons act on ENDED only.
void CGameMyInformation::touchStatPoint(CRef* sender, CTouchEventType type)
{
    noteActivity();
    const std::string name = nameOf(sender);
    for (int n = 1; n <= 5; ++n) {
        const CStatRow& rule = kStatRows[n - 1];
        const bool isPlus = name == "button_plus" + std::to_string(n);
        const bool isMinus = name == "button_minor" + std::to_string(n);
        if (!isPlus && !isMinus) {
            continue;
        }
        // Release is handled before any rule check, so the repeat stops even when no points are
        // left or the cap has been reached during the press.
        if (type == CTouchEventType::ENDED || type == CTouchEventType::CANCELED) {
            unschedule(isPlus ? rule.m_Plus : rule.m_Minus);
            return;
        }
        if (type != CTouchEventType::BEGAN) {
            return;
        }
        const int64_t total = static_cast<int64_t>(this->*rule.m_Stat) + this->*rule.m_Added;
        if (isPlus) {
            if (m_StatPointLeft < 1) {
                CGameSound::playEFF(CPopupWindow::kErrorSound);
                return;
            }
            // The same as total >= cap: HP at 179, counting points added in this window, takes no
            // more.
            if (total > rule.m_Cap - 1) {
                CPopupWindow::refuse(getUiText(32));
                return;
            }
        } else if (this->*rule.m_Added < 1) {
            // Minus takes back only points added in this window; points already stored cannot be
            // removed.
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // The count restarts so that each press begins at the slow pace. Calling the callback
        // directly makes the first step at once, and the callback then schedules its own repeats.
        m_StepRepeat = 0;
        (this->*(isPlus ? rule.m_Plus : rule.m_Minus))(0);
        return;
    }
    if (type != CTouchEventType::ENDED) {
        return;
    }
    if (name == "button_cancel" || name == "close_button") {
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseStatPoint();
    } else if (name == "button_cfm") {
        // Compares the balance, not the clicks: adding a point and taking it back leaves both
        // values equal, so there is nothing to send and the window stays open.
        if (m_StatPointLeft == m_StatPoint) {
            CPopupWindow::refuse(getUiText(35));
            return;
        }
        // Read later in cbCloseStatPoint, so it must be set before the close begins.
        m_isConfirmed = true;
        CPopupWindow::accept();
        setCloseStatPoint();
    }
}

// Makes one step for a row and arms the next. The parameter self is the callback that called,
// needed because the timer is set and cleared by that member pointer.
void CGameMyInformation::stepStatPoint(int row, int delta, void (CGameMyInformation::*self)(float))
{
    // Clears any pending timer of this callback first, so that one press cannot have two repeats
    // running.
    unschedule(self);
    const CStatRow& rule = kStatRows[row];
    int32_t& added = this->*rule.m_Added;
    const int64_t total = static_cast<int64_t>(this->*rule.m_Stat) + added;
    bool changed = false;
    // The limits are tested again because repeats arrive from the timer and do not pass through
    // touchStatPoint.
    if (delta > 0 && m_StatPointLeft > 0 && total <= rule.m_Cap - 1) {
        ++added;
        // Both counters move together, so the five added counts plus m_StatPointLeft always equal
        // the m_StatPoint the popup opened with.
        --m_StatPointLeft;
        changed = true;
    } else if (delta < 0 && added > 0) {
        --added;
        ++m_StatPointLeft;
        changed = true;
    }
    // The labels are rebuilt only after a real change; at a limit the timer goes on running
    // without touching them.
    if (changed) {
        CTouchGroup* window = CPopupWindow::getWindow(kStatPointPopup);
        refreshStatPointsLeft(window);
        refreshStatRow(window, row);
    }
    // The count selector's pace: 0.5 s, then halving down to 5 ms.
    const float delay = std::max(0.005f, 0.5f / static_cast<float>(1u << std::min(m_StepRepeat, 30)));
    // The waits run 0.5, 0.25, 0.125 seconds and so on; at the eighth step 0.5 / 128 = 0.0039
    // falls below the floor, and 0.005 holds from there. Stopping the count at 30 keeps the shift
    // inside 32 bits.
    m_StepRepeat = std::min(m_StepRepeat + 1, 30);
    // Scheduled even when nothing changed, so the repeat ends through an unschedule on release, on
    // closing or in onExit.
    scheduleOnce(self, delay);
}

// Each button has its own callback because the timer passes no row and is identified by the member
// pointer. The row number and the pointer given here must match the entry in kStatRows.
void CGameMyInformation::cbTouchPressedStatPointAttackPlus(float)
{
    stepStatPoint(0, +1, &CGameMyInformation::cbTouchPressedStatPointAttackPlus);
}
void CGameMyInformation::cbTouchPressedStatPointAttackMinus(float)
{
    stepStatPoint(0, -1, &CGameMyInformation::cbTouchPressedStatPointAttackMinus);
}
void CGameMyInformation::cbTouchPressedStatPointDefensePlus(float)
{
    stepStatPoint(1, +1, &CGameMyInformation::cbTouchPressedStatPointDefensePlus);
}
void CGameMyInformation::cbTouchPressedStatPointDefenseMinus(float)
{
    stepStatPoint(1, -1, &CGameMyInformation::cbTouchPressedStatPointDefenseMinus);
}
void CGameMyInformation::cbTouchPressedStatPointHPPlus(float)
{
    stepStatPoint(2, +1, &CGameMyInformation::cbTouchPressedStatPointHPPlus);
}
void CGameMyInformation::cbTouchPressedStatPointHPMinus(float)
{
    stepStatPoint(2, -1, &CGameMyInformation::cbTouchPressedStatPointHPMinus);
}
void CGameMyInformation::cbTouchPressedStatPointEnergyPlus(float)
{
    stepStatPoint(3, +1, &CGameMyInformation::cbTouchPressedStatPointEnergyPlus);
}
void CGameMyInformation::cbTouchPressedStatPointEnergyMinus(float)
{
    stepStatPoint(3, -1, &CGameMyInformation::cbTouchPressedStatPointEnergyMinus);
}
void CGameMyInformation::cbTouchPressedStatPointPowerPlus(float)
{
    stepStatPoint(4, +1, &CGameMyInformation::cbTouchPressedStatPointPowerPlus);
}
void CGameMyInformation::cbTouchPressedStatPointPowerMinus(float)
{
    stepStatPoint(4, -1, &CGameMyInformation::cbTouchPressedStatPointPowerMinus);
}

void CGameMyInformation::setCloseStatPoint()
{
    // A button may still be held when the window closes. Stopping its timer first keeps the added
    // counts fixed until cbCloseStatPoint sends them.
    for (const CStatRow& row : kStatRows) {
        unschedule(row.m_Plus);
        unschedule(row.m_Minus);
    }
    CPopupWindow::close(kStatPointPopup, this, &CGameMyInformation::cbCloseStatPoint);
}

void CGameMyInformation::cbCloseStatPoint(CNode* /*node*/, void* /*data*/)
{
    // The popup is finished before the network check, so it is completed even when no request can
    // be made.
    CPopupWindow::finish(kStatPointPopup, false, nullptr);
    CNetworkManager* net = CGameApp::getNetworkManager();
    if (!net) {
        return;
    }
    if (m_isConfirmed) {
        // Sends the amounts added, not the new totals. The arguments run HP, energy, power,
        // attack, defense, which is not the row order of kStatRows.
        net->RequestMyInformationSetStatPoint(m_AddedHp, m_AddedEnergy, m_AddedPower, m_AddedAttack, m_AddedDefense);
    } else if (isMainTutorialStatStep()) {
        // Cancelling during the tutorial step moves the mission on to 8, locally and by request.
        // From then on isMainTutorialStatStep is false, so the other buttons respond again. The
        // user info is not null here, because that check has just passed.
        CGameMain::getCurrentUserInfo()->mission_idx = 8;
        net->RequestMissionSave(8);
    }
}

// ---------------------------------------------------------------------------
// The item information popup

void CGameMyInformation::setWindowItemInfo()
{
    // The index is checked before the popup opens, since everything below reads the item vectors
    // with it.
    if (m_SelectedIndex < 0 || m_SelectedIndex >= m_ItemCount) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kItemInfoPopup);
    if (!window) {
        return;
    }
    m_isConfirmed = false;
    const size_t i = static_cast<size_t>(m_SelectedIndex);
    char picture[48];
    std::snprintf(picture, sizeof(picture), "uieditor/ar_item/item%02d.png", m_ItemIdx[i]);
    Set::setImage(window, "item", picture);
    // The same name goes into three labels of the layout.
    for (const char* name : {"name1", "name2", "item_name"}) {
        Set::setText(window, name, m_ItemName[i]);
    }
    Set::setText(window, "have_txt", getUiText(36));
    Set::setText(window, "have_num", comma(m_ItemOwned[i]));
    Set::setText(window, "item_expl", m_ItemComment[i]);
    Set::setText(window, "itemeff_txt", getUiText(38));
    Set::setText(window, "price_txt", getUiText(37));
    Set::setText(window, "price_num", comma(m_ItemPriceGold[i]));
    Set::setText(window, "sale_txt", getUiText(39));
    Set::setText(window, "close_txt", getUiText(40));
    for (const char* name : {"close_button", "button_sale", "button_close"}) {
        CPopupWindow::wireButton(window, name, this, &CGameMyInformation::touchItemInfo);
    }
}

void CGameMyInformation::touchItemInfo(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "button_close") || CPopupWindow::isNamed(sender, "close_button")) {
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseItemInfo();
    } else if (CPopupWindow::isNamed(sender, "button_sale")) {
        // The two range tests guard the vector access and must come first. Ownership is read at
        // the moment of the press, not remembered from when the window opened.
        const bool owned = m_SelectedIndex >= 0 && m_SelectedIndex < m_ItemCount &&
                           m_ItemOwned[static_cast<size_t>(m_SelectedIndex)] >= 1;
        if (!owned) {
            CPopupWindow::refuse(getUiText(41));
            return;
        }
        // Only marks the intent; the sale is requested from cbCloseItemInfo once the window has
        // closed.
        m_isConfirmed = true;
        CPopupWindow::accept();
        setCloseItemInfo();
    }
}

void CGameMyInformation::setCloseItemInfo()
{
    CPopupWindow::close(kItemInfoPopup, this, &CGameMyInformation::cbCloseItemInfo);
}

void CGameMyInformation::cbCloseItemInfo(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kItemInfoPopup, false, nullptr);
    CNetworkManager* net = CGameApp::getNetworkManager();
    // The index is tested again because the list can be emptied or resized between the press and
    // this callback, as onExit and setItemCount do. The request uses the item's stored idx, not
    // its position in the list.
    if (m_isConfirmed && net && m_SelectedIndex >= 0 && m_SelectedIndex < m_ItemCount) {
        net->RequestMyInformationItemSale(m_ItemIdx[static_cast<size_t>(m_SelectedIndex)], 1);
    }
}
