/*
 * Keeps the top bar of player values up to date. New server values enter through the long
 * updateInformation, which stores them in the shared CUserInfo record and calls the short one to
 * redraw, restart the four one-second timers and renew the notifications. Between updates
 * tickRegen raises HP, energy, power and gold in that same record, timed against the network
 * manager's m_StatusLoadTime. Apart from this run the news poll, which setNewsCount arms again,
 * and the announcement ticker, whose texts are heap copies held in m_Announcements. Number fonts
 * live under the touch group and are found there by tag.
 */
#include "main/CFrameUserInfo.h"

#include "app/CGameApp.h"
#include "app/CGateBridge.h"
#include "kit/CDrawNumberFont.h"
#include "kit/CGameSound.h"
#include "kit/CSaturating.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "main/CGameMainBackground.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kButtonEffect = "sounds/EFF/button.mp3";
const char* const kColonPicture = "fonts/font_numerical/num_05_b.png";
const char* const kFreeGemPicture = "uieditor/ar_item/FreeGem.png";
const char* const kPortugueseBackground = "localization/portuguese/UI_up brazil.png";
const char* const kTickerStrip = "img/Common/dot_black_alpha.png";
const int kLanguagePortuguese = 10;
// The ticker runs this far below the window's top edge.
const float kTickerBelowTop = 200;
const int kTickerFontSize = 24;

// The buttons that act, in no particular order ("bt_tropy" only records the
// activity time).
const char* const kActingButtons[] = {
    "bt_jewel", "bt_money", "bt_health", "bt_energy", "bt_stamina", "bt_lv", "button_news", "button_news_new",
    "button_setting",
};

// Server text items of the notifications: HP, energy, power full, and the
// come-back reminder.
const int kFullTextItem[3] = {107, 108, 109};
const int kComeBackTextItem = 110;
// Waits in seconds, at 86400 to the day: 259200 is 3 days, 604800 is 7 and 2592000 is 30.
const struct {
    int seconds;
    int id;
} kComeBack[] = {
    {259200, CFrameUserInfo::kNotifyComeBack3},
    {604800, CFrameUserInfo::kNotifyComeBack7},
    {2592000, CFrameUserInfo::kNotifyComeBack30},
};

// Number fonts of the bar's minutes and seconds, per regenerating value
// (gold's are the town's gold-mine countdown).
const int kCountdownTags[3][2] = {
    {CFrameUserInfo::kHpMinuteTag, CFrameUserInfo::kHpSecondTag},
    {CFrameUserInfo::kEnergyMinuteTag, CFrameUserInfo::kEnergySecondTag},
    {CFrameUserInfo::kPowerMinuteTag, CFrameUserInfo::kPowerSecondTag},
};
// Indexed by the Regen values, as are kFullTextItem and kCountdownTags, so the order HP, energy,
// power, gold must be the same in all of them. Gold comes last because the other two tables stop
// after power.
const int kValueTags[CFrameUserInfo::RegenCount] = {CFrameUserInfo::kHpTag, CFrameUserInfo::kEnergyTag,
                                                    CFrameUserInfo::kPowerTag, CFrameUserInfo::kGoldTag};

CAction* makeBlink(float wait, float fadeOut, float pause, float fadeIn)
{
    return CRepeatForever::create(CSequence::create(CDelayTime::create(wait), CFadeOut::create(fadeOut),
                                                    CDelayTime::create(pause), CFadeIn::create(fadeIn)));
}

int32_t clampToInt32(int64_t value)
{
    // Holds the value at the nearest 32-bit limit, where a plain cast would change it: 3000000000
    // becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}


CNetworkManager* networkManager()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

// One regenerating value of the record, read and written in 64 bits.
struct CRegenValue {
    int64_t value;
    int64_t maximum;
    int64_t amount;
    // Seconds between two amounts; countdown is what is left of the current wait.
    int64_t interval;
    int64_t countdown;
};

// Returns a copy, so changes reach the record only through writeRegen. Gold is the default case,
// and since the record has no maximum for it, kGoldCap stands in.
CRegenValue readRegen(const CUserInfo* info, int regen)
{
    switch (regen) {
    case CFrameUserInfo::RegenHp:
        return {info->hp, info->hp_max, info->hp_add, info->hp_add_seconds, info->hp_add_timer};
    case CFrameUserInfo::RegenEnergy:
        return {info->energy, info->energy_max, info->energy_add, info->energy_add_seconds, info->energy_add_timer};
    case CFrameUserInfo::RegenPower:
        return {info->power, info->power_max, info->power_add, info->power_add_seconds, info->power_add_timer};
    default:
        return {info->gold, CFrameUserInfo::kGoldCap, info->gold_add, info->gold_add_seconds, info->gold_add_timer};
    }
}

// Writes back only the value and the countdown, the two members that a tick changes. The maximum,
// amount and interval stay as the last update set them.
void writeRegen(CUserInfo* info, int regen, const CRegenValue& v)
{
    // HP, energy and power stay within their 32-bit maxima (or below a sum
    // that was smaller than one).
    switch (regen) {
    case CFrameUserInfo::RegenHp:
        info->hp = clampToInt32(v.value);
        info->hp_add_timer = clampToInt32(v.countdown);
        break;
    case CFrameUserInfo::RegenEnergy:
        info->energy = clampToInt32(v.value);
        info->energy_add_timer = clampToInt32(v.countdown);
        break;
    case CFrameUserInfo::RegenPower:
        info->power = clampToInt32(v.value);
        info->power_add_timer = clampToInt32(v.countdown);
        break;
    default:
        info->gold = v.value;
        info->gold_add_timer = clampToInt32(v.countdown);
        break;
    }
}

} // namespace

CFrameUserInfo* CFrameUserInfo::create()
{
    return vcCreate<CFrameUserInfo>();
}

CFrameUserInfo::~CFrameUserInfo()
{
    // Frees texts still held when the bar goes. After onExit the slots are already null, so
    // freeing them a second time does nothing.
    freeAnnouncements();
}

bool CFrameUserInfo::init()
{
    if (!CLayer::init()) {
        return false;
    }
    resetRegenTicks();
    m_NewsCount = 0;
    m_AchievementCount = 0;
    m_isHonorAchievementPending = false;

    CTouchGroup* group = CTouchGroup::create();
    if (!group) {
        return false;
    }
    m_Layout = CLayoutReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    // The number fonts are children of the group and not of the layout, so they are still created
    // when the layout did not load; only the widget lookups then find nothing.
    if (m_Layout) {
        group->addWidget(m_Layout);
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    // The positions below are made for a height of 960. Lifting the group by the difference keeps
    // the bar at the top edge: a window 1136 high moves it up by 176.
    group->setPosition(0, win.height - 960);
    // addNumberFont and addColon look the group up through its tag, so it must be a child before
    // the first of them runs; otherwise they would add nothing.
    addChild(group, kTouchGroupZ, kTouchGroupTag);

    if (CUtility::getCurrentLanguage() == kLanguagePortuguese) {
        if (auto* background = group->getWidgetByName<CImageView>("mainUi_top")) {
            background->loadTexture(kPortugueseBackground);
        }
    }

    // The numbers passed here are placeholders that stand until updateInformation writes the real
    // values.
    addNumberFont(kGoldTag, 4, CPoint(1, 0), CPoint(503, 910), 1, 123456789012345678LL, true);
    addNumberFont(kHonorTag, 0, CPoint(1, 0), CPoint(232, 910), 1, 1234, true);
    addNumberFont(kGemTag, 0, CPoint(0.5f, 0), CPoint(590, 869), 0.8f, 123456, true);
    addNumberFont(kLevelTag, 0, CPoint(1, 0), CPoint(78, 868), 0.85f, 999, true);
    // The value is anchored at its right edge and the maximum at its left, so longer numbers grow
    // away from the gap between 118 and 134 and not into it. Energy and power are laid out the
    // same way.
    addNumberFont(kHpTag, 2, CPoint(1, 0), CPoint(118, 822), 1, 123, false);
    addNumberFont(kHpMaxTag, 2, CPoint(0, 0), CPoint(134, 822), 1, 123, false);
    addNumberFont(kHpMinuteTag, 5, CPoint(1, 0), CPoint(150, 804), 1, 0, false);
    addColon(kHpColonTag, CPoint(154, 804));
    addNumberFont(kHpSecondTag, 5, CPoint(1, 0), CPoint(172, 804), 1, 0, false);
    addNumberFont(kEnergyTag, 1, CPoint(1, 0), CPoint(323, 822), 1, 123, false);
    addNumberFont(kEnergyMaxTag, 1, CPoint(0, 0), CPoint(339, 822), 1, 123, false);
    addNumberFont(kEnergyMinuteTag, 5, CPoint(1, 0), CPoint(356, 804), 1, 0, false);
    addColon(kEnergyColonTag, CPoint(360, 804));
    addNumberFont(kEnergySecondTag, 5, CPoint(1, 0), CPoint(378, 804), 1, 0, false);
    addNumberFont(kPowerTag, 3, CPoint(1, 0), CPoint(530, 822), 1, 123, false);
    addNumberFont(kPowerMaxTag, 3, CPoint(0, 0), CPoint(545, 822), 1, 123, false);
    addNumberFont(kPowerMinuteTag, 5, CPoint(1, 0), CPoint(562, 804), 1, 0, false);
    addColon(kPowerColonTag, CPoint(566, 804));
    addNumberFont(kPowerSecondTag, 5, CPoint(1, 0), CPoint(584, 804), 1, 0, false);

    // Buttons: the level field and the gem counter zoom when pressed; the
    // counters of gold, honor and the three stats do not.
    const struct {
        const char* name;
        bool pressedAction;
    } buttons[] = {
        {"bt_jewel", true},     {"bt_lv", true},      {"bt_money", false},  {"bt_tropy", false},
        {"bt_stamina", false},  {"bt_energy", false}, {"bt_health", false}, {"button_news_new", true},
        {"button_news", true},  {"button_setting", true},
    };
    // A name the layout lacks is skipped, so the other buttons still get their listener.
    for (const auto& button : buttons) {
        CWidget* widget = group->getWidgetByName(button.name);
        if (!widget) {
            continue;
        }
        widget->setTouchEnabled(true);
        if (button.pressedAction) {
            widget->setPressedActionEnabled(true);
        }
        widget->addTouchEventListener(this, &CFrameUserInfo::touchEvent);
    }
    // Has to follow the loop above, which made this button touchable. It shares its role with
    // "button_news": one of the two is shown at a time, and setNewsCount swaps them.
    if (CWidget* fresh = group->getWidgetByName("button_news_new")) {
        fresh->setTouchEnabled(false);
        fresh->setVisible(false);
        fresh->runAction(makeBlink(0.3f, 0.2f, 0.1f, 0.2f));
    }
    if (CWidget* news = group->getWidgetByName("button_news")) {
        news->setVisible(true);
    }
    if (CWidget* warning = group->getWidgetByName("alim_warning")) {
        warning->runAction(makeBlink(0.2f, 0.3f, 0.1f, 0.3f));
        warning->setVisible(false);
    }

    freeAnnouncements();
    // No announcement is running; cbAnnouncement frees no slot while the index is -1.
    m_AnnouncementIndex = -1;

    if (CWidget* jewel = group->getWidgetByName("bt_jewel")) {
        if (CSprite* freeGem = CSprite::create(kFreeGemPicture)) {
            freeGem->setAnchorPoint(CPoint(0.5f, 0.5f));
            freeGem->setPosition(-1, 8);
            freeGem->setScale(0.75f);
            freeGem->runAction(makeBlink(0.3f, 0.4f, 0.1f, 0.4f));
            // The tag is what touchEvent uses to find the picture again under the button and hide
            // it.
            jewel->addNode(freeGem, kFreeGemTag, kFreeGemTag);
        }
    }
    return true;
}

CDrawNumberFont* CFrameUserInfo::addNumberFont(int tag, int style, const CPoint& anchor, const CPoint& position,
                                               float scale, int64_t placeholder, bool commas)
{
    // Without the group there is nowhere to attach the font, so the result is null and nothing is
    // added. Later calls of setNumber for that tag then do nothing.
    CTouchGroup* group = getTouchGroup();
    CDrawNumberFont* font = CDrawNumberFont::create();
    if (!group || !font) {
        return nullptr;
    }
    font->LoadingImage(style);
    font->setAnchorPoint(anchor);
    font->setPosition(position);
    font->setScale(scale);
    font->setNumber(placeholder, commas);
    group->addChild(font, kNumberZ, tag);
    return font;
}

void CFrameUserInfo::addColon(int tag, const CPoint& position)
{
    CTouchGroup* group = getTouchGroup();
    CSprite* colon = CSprite::create(kColonPicture);
    if (!group || !colon) {
        return;
    }
    colon->setAnchorPoint(CPoint(1, 0));
    colon->setPosition(position);
    group->addChild(colon, kNumberZ, tag);
}

void CFrameUserInfo::onExit()
{
    CLayer::onExit();
    // Ends the regeneration timers and the waiting news poll together, so none of them fires for a
    // bar that has left the scene.
    stopAllTimers();
    freeAnnouncements();
}

CTouchGroup* CFrameUserInfo::getTouchGroup() const
{
    return getChildByTag<CTouchGroup>(kTouchGroupTag);
}

CDrawNumberFont* CFrameUserInfo::getNumberFont(int tag) const
{
    CTouchGroup* group = getTouchGroup();
    return group ? group->getChildByTag<CDrawNumberFont>(tag) : nullptr;
}

const char* CFrameUserInfo::getAnnouncement(int slot) const
{
    // The text still belongs to its slot: the pointer is valid until the announcement has run or
    // freeAnnouncements is called. Null for an empty slot or a number out of range.
    return slot >= 0 && slot < kAnnouncementSlots ? m_Announcements[slot] : nullptr;
}

CUserInfo* CFrameUserInfo::getUserInfo() const
{
    CGameMain* main = CGameMain::getInstance();
    return main ? main->m_UserInfo : nullptr;
}

void CFrameUserInfo::setNumber(int tag, int64_t value, bool commas)
{
    if (CDrawNumberFont* font = getNumberFont(tag)) {
        font->setNumber(value, commas);
    }
}

void CFrameUserInfo::resetRegenTicks()
{
    // Each entry holds the seconds since the status base at that value's last tick. They are
    // cleared together with taking the new base, because old entries would be measured from a
    // different moment.
    std::fill(std::begin(m_RegenTick), std::end(m_RegenTick), 0);
    CNetworkManager* network = networkManager();
    m_RegenBase = network ? network->m_StatusLoadTime : 0;
}

void CFrameUserInfo::stopRegenTimers()
{
    unschedule(&CFrameUserInfo::callbackGoldTimer);
    unschedule(&CFrameUserInfo::callbackHPTimer);
    unschedule(&CFrameUserInfo::callbackEnergyTimer);
    unschedule(&CFrameUserInfo::callbackPowerTimer);
}

void CFrameUserInfo::stopAllTimers()
{
    // Also drops the news poll, unlike stopRegenTimers, which updateInformation can call without
    // disturbing the poll.
    unscheduleAllSelectors();
}

bool CFrameUserInfo::isRegenTimerRunning(int regen) const
{
    switch (regen) {
    case RegenHp:
        return isScheduled(&CFrameUserInfo::callbackHPTimer);
    case RegenEnergy:
        return isScheduled(&CFrameUserInfo::callbackEnergyTimer);
    case RegenPower:
        return isScheduled(&CFrameUserInfo::callbackPowerTimer);
    case RegenGold:
        return isScheduled(&CFrameUserInfo::callbackGoldTimer);
    default:
        return false;
    }
}

bool CFrameUserInfo::isNewsPollScheduled() const
{
    return isScheduled(&CFrameUserInfo::callbackCheckNews);
}

// ---------------------------------------------------------------------------
// Redrawing from the record

void CFrameUserInfo::updateInformation()
{
    // Stopped before the record is tested, so without a record no timer goes on running. With one,
    // all four are scheduled again below and their next second counts from this redraw.
    stopRegenTimers();
    CUserInfo* info = getUserInfo();
    if (!info) {
        return;
    }

    // Gold, scaled down (once, and kept) when it grows wider than its place.
    if (CDrawNumberFont* gold = getNumberFont(kGoldTag)) {
        // The cap applies to the drawn number only; info->gold is left as it is.
        gold->setNumber(std::min(info->gold, kGoldCap), true);
        const float width = gold->getContentSize().width;
        if (width > kGoldMaxWidth) {
            gold->setScale(kGoldMaxWidth / width);
            // The smaller digits are also moved up in proportion to the unscaled width: 538 gives
            // 3 * 538 / 269 = 6, so y becomes 916.
            gold->setPosition(503, 910 + 3 * width / 269);
        }
    }
    setNumber(kHonorTag, info->honor, true);
    if (CTouchGroup* group = getTouchGroup()) {
        if (auto* medal = group->getWidgetByName<CImageView>("medal")) {
            char file[32];
            // The index is padded to two digits, so 3 loads "img/Medal/03.png".
            std::snprintf(file, sizeof file, "img/Medal/%02d.png", CUtility::getMedalIndex(info->honor));
            medal->loadTexture(file);
        }
    }
    setNumber(kGemTag, std::min<int64_t>(info->gem, kGemShownCap), true);
    setNumber(kLevelTag, info->level, true);

    // The experience gauge: the share of this level's span already gained.
    const double gained = static_cast<double>(static_cast<int64_t>(info->experience) - info->exp_prev_level);
    const double span = static_cast<double>(static_cast<int64_t>(info->exp_next_level) - info->exp_prev_level);
    double width = gained / span * kGaugeWidth;
    // A span of 0 makes the division infinite or not a number, and the gauge is then drawn full.
    // An experience below the level's start gives a negative width, which the max below turns into
    // 0.
    if (!std::isfinite(width) || width >= kGaugeWidth) {
        width = kGaugeWidth;
    }
    if (CTouchGroup* group = getTouchGroup()) {
        if (CWidget* gauge = group->getWidgetByName("gage")) {
            gauge->setSize(static_cast<float>(std::max(width, 0.0)), 6);
        }
    }

    setNumber(kHpTag, info->hp, false);
    setNumber(kHpMaxTag, info->hp_max, false);
    setNumber(kEnergyTag, info->energy, false);
    setNumber(kEnergyMaxTag, info->energy_max, false);
    setNumber(kPowerTag, info->power, false);
    setNumber(kPowerMaxTag, info->power_max, false);

    // Started even for values that are already full: the first tick of such a value shows a
    // countdown of 0 and takes its own timer off again.
    schedule(&CFrameUserInfo::callbackGoldTimer, 1.0f);
    schedule(&CFrameUserInfo::callbackHPTimer, 1.0f);
    schedule(&CFrameUserInfo::callbackEnergyTimer, 1.0f);
    schedule(&CFrameUserInfo::callbackPowerTimer, 1.0f);

    // Comes after each redraw so that the planned times follow the values just shown.
    planNotifications(info);

    // The flag asks for one report of the honor. It waits until here so that the report carries
    // the updated number, and is cleared so that the next redraw does not send it again.
    if (m_isHonorAchievementPending) {
        CUtility::setAchievementHonorGameCenterAndPlayService(info->honor);
        m_isHonorAchievementPending = false;
    }
}

void CFrameUserInfo::planNotifications(const CUserInfo* info)
{
    CGameApp* app = CGameApp::getInstance();
    const bool isFullWanted = app && app->m_Option.local_push_full == 1;
    const int ids[3] = {kNotifyHpFull, kNotifyEnergyFull, kNotifyPowerFull};
    for (int regen = RegenHp; regen <= RegenPower; ++regen) {
        const CRegenValue v = readRegen(info, regen);
        // A value that is full, or an option that is off, takes the second branch, which removes
        // the notification planned earlier under the same id.
        if (v.value < v.maximum && isFullWanted) {
            // One point per period until full; the product can pass 32 bits.
            const int64_t seconds = (v.maximum - v.value - 1) * v.interval + v.countdown;
            // With 7 of 10, an interval of 60 and a countdown of 20 the wait is (10 - 7 - 1) * 60
            // + 20 = 140 seconds: 20 for the next point and 60 for each of the two after it. The
            // clamp makes the result fit the int parameter.
            GateSetLocalNotification(info->getText(kFullTextItem[regen]),
                                     static_cast<int>(std::clamp<int64_t>(seconds, 0, INT32_MAX)), ids[regen]);
        } else {
            GateRemoveLocalNotification(ids[regen]);
        }
    }
    for (const auto& comeBack : kComeBack) {
        GateSetLocalNotification(info->getText(kComeBackTextItem), comeBack.seconds, comeBack.id);
    }
}

void CFrameUserInfo::updateInformation(
    const char* name, int hp, int hp_max, int energy, int energy_max, int power, int power_max, int level,
    int experience, int exp_prev_level, int exp_next_level, int honor, int64_t gold, int gem, int gold_add,
    int hp_add, int energy_add, int power_add, int gold_add_seconds, int hp_add_seconds, int energy_add_seconds,
    int power_add_seconds, int gold_add_timer, int hp_add_timer, int energy_add_timer, int power_add_timer,
    int stat_point, int stat_hp, int stat_energy, int stat_power, int stat_attack, int stat_defense, int guild_idx,
    int battle_lose_count, int mission_idx, int mission_building_idx, int mission_monsterbuy_idx,
    int mission_battle_idx, int mission_randomball_idx, int mission_boss_idx, int mission_combination_idx,
    int mission_bank_idx, int mission_clan_idx)
{
    // Without a record the values are dropped, but the redraw at the end is still called and stops
    // the timers.
    CUserInfo* info = getUserInfo();
    if (info) {
        info->setName(name);
        info->hp = hp;
        info->hp_max = hp_max;
        info->energy = energy;
        info->energy_max = energy_max;
        info->power = power;
        info->power_max = power_max;
        info->level = level;
        info->experience = experience;
        info->exp_prev_level = exp_prev_level;
        info->exp_next_level = exp_next_level;
        info->honor = honor;
        info->gold = gold;
        info->gem = gem;
        info->gold_add = gold_add;
        info->hp_add = hp_add;
        info->energy_add = energy_add;
        info->power_add = power_add;
        info->gold_add_seconds = gold_add_seconds;
        info->hp_add_seconds = hp_add_seconds;
        info->energy_add_seconds = energy_add_seconds;
        info->power_add_seconds = power_add_seconds;
        // The server counts the second under way; the bar counts from the next.
        info->gold_add_timer = clampToInt32(static_cast<int64_t>(gold_add_timer) + 1);
        // A timer of 30 is stored as 31, and a first tick one second after the status base brings
        // it back to 30. The sum is made in 64 bits so that the largest int is clamped and does
        // not overflow.
        info->hp_add_timer = clampToInt32(static_cast<int64_t>(hp_add_timer) + 1);
        info->energy_add_timer = clampToInt32(static_cast<int64_t>(energy_add_timer) + 1);
        info->power_add_timer = clampToInt32(static_cast<int64_t>(power_add_timer) + 1);
        info->stat_point = stat_point;
        info->stat_hp = stat_hp;
        info->stat_energy = stat_energy;
        info->stat_power = stat_power;
        info->stat_attack = stat_attack;
        info->stat_defense = stat_defense;
        info->guild_idx = guild_idx;
        info->battle_lose_count = battle_lose_count;
        info->mission_idx = mission_idx;
        // The arguments carry an index for each tutorial track but no step, so each update starts
        // the current step at 0 again. The steps that button presses had set in the record are
        // lost here.
        info->mission_step = 0;
        info->mission_building_idx = mission_building_idx;
        info->mission_building_step = 0;
        info->mission_monsterbuy_idx = mission_monsterbuy_idx;
        info->mission_monsterbuy_step = 0;
        info->mission_battle_idx = mission_battle_idx;
        info->mission_battle_step = 0;
        info->mission_randomball_idx = mission_randomball_idx;
        info->mission_randomball_step = 0;
        info->mission_boss_idx = mission_boss_idx;
        info->mission_boss_step = 0;
        info->mission_combination_idx = mission_combination_idx;
        info->mission_combination_step = 0;
        info->mission_bank_idx = mission_bank_idx;
        info->mission_bank_step = 0;
        info->mission_clan_idx = mission_clan_idx;
        info->mission_clan_step = 0;
    }
    updateInformation();
}

// ---------------------------------------------------------------------------
// Regeneration

void CFrameUserInfo::callbackHPTimer(float /*dt*/)
{
    tickRegen(RegenHp);
}

void CFrameUserInfo::callbackEnergyTimer(float /*dt*/)
{
    tickRegen(RegenEnergy);
}

void CFrameUserInfo::callbackPowerTimer(float /*dt*/)
{
    tickRegen(RegenPower);
}

void CFrameUserInfo::callbackGoldTimer(float /*dt*/)
{
    tickRegen(RegenGold);
}

void CFrameUserInfo::tickRegen(int regen)
{
    CUserInfo* info = getUserInfo();
    CNetworkManager* network = networkManager();
    if (!info || regen < 0 || regen >= RegenCount) {
        return;
    }
    CRegenValue v = readRegen(info, regen);
    const int64_t base = network ? network->m_StatusLoadTime : 0;
    // The first of the four timers to notice the new base clears the ticks of all four and stores
    // the base. The other three then find it equal and do not clear again, which would wipe out a
    // tick already counted.
    if (base != m_RegenBase) {
        // A status reply set a new base: every tick counts from it.
        resetRegenTicks();
        m_RegenBase = base;
    }
    // Seconds since the status base at this tick, and at the previous one
    // plus a second: normally equal, apart by the frames that did not run.
    const int64_t tick = static_cast<int64_t>(m_RegenTick[regen]) + 1;
    // Real time from the clock, not a count of calls, so seconds in which the timer could not run
    // are still charged.
    const int64_t elapsed = CClock::now() - base;

    // Takes off the seconds that really passed. If the last tick was at 10, tick is 11; with
    // elapsed 11 a countdown of 30 becomes 29, and with elapsed 15 it becomes 30 - 1 + 11 - 15 =
    // 25.
    v.countdown = v.countdown - 1 + tick - elapsed;
    if (v.countdown < 1) {
        // One amount per tick at most, however long the gap was.
        v.countdown = tick - elapsed + v.interval;
        const int64_t raised = CSaturating::add(v.value, v.amount);
        // The last amount may be cut short: 98 plus 5 with a maximum of 100 gives 100.
        v.value = raised < v.maximum ? raised : v.maximum;
    }
    // Stores the measured seconds and not tick, so a late tick is charged once and the next one is
    // compared with the true time.
    m_RegenTick[regen] = clampToInt32(elapsed);

    const bool isFull = v.value >= v.maximum;
    if (isFull) {
        // The record gets a whole interval while the bar shows 0 minutes and 0 seconds. The timer
        // is then taken off and stays off until updateInformation schedules it again.
        v.countdown = v.interval;
    }
    writeRegen(info, regen, v);

    setNumber(kValueTags[regen], v.value, regen == RegenGold);
    showCountdown(regen, isFull ? 0 : v.countdown);
    if (isFull) {
        switch (regen) {
        case RegenHp:
            unschedule(&CFrameUserInfo::callbackHPTimer);
            break;
        case RegenEnergy:
            unschedule(&CFrameUserInfo::callbackEnergyTimer);
            break;
        case RegenPower:
            unschedule(&CFrameUserInfo::callbackPowerTimer);
            break;
        default:
            unschedule(&CFrameUserInfo::callbackGoldTimer);
            break;
        }
    }
}

void CFrameUserInfo::showCountdown(int regen, int64_t seconds)
{
    // 125 seconds are shown as 2 minutes and 5 seconds, in two separate number fonts.
    const int64_t minutes = seconds / 60;
    const int64_t rest = seconds % 60;
    if (regen >= RegenHp && regen <= RegenPower) {
        setNumber(kCountdownTags[regen][0], minutes, false);
        setNumber(kCountdownTags[regen][1], rest, false);
        return;
    }
    // Gold's countdown is the town's, shown only while the town is built.
    CGameMain* main = CGameMain::getInstance();
    auto* town = main ? main->m_GameMainBackground : nullptr;
    if (!town) {
        return;
    }
    if (CDrawNumberFont* font = town->getGoldMineMinutes()) {
        font->setNumber(minutes, false);
    }
    if (CDrawNumberFont* font = town->getGoldMineSeconds()) {
        font->setNumber(rest, false);
    }
}

// ---------------------------------------------------------------------------
// Mailbox badge and poll

void CFrameUserInfo::setNewsCount(int news, int achievements)
{
    CTouchGroup* group = getTouchGroup();
    // A negative count means "no news about this one": the stored number and its widgets stay as
    // they are. The same holds for achievements below, so a caller can update one without the
    // other.
    if (news >= 0) {
        m_NewsCount = news;
        const bool isNew = news > 0;
        if (CWidget* fresh = group ? group->getWidgetByName("button_news_new") : nullptr) {
            fresh->setTouchEnabled(isNew);
            fresh->setVisible(isNew);
        }
        if (CWidget* plain = group ? group->getWidgetByName("button_news") : nullptr) {
            // The opposite of the fresh button in both touch and visibility, so exactly one of the
            // pair can be pressed.
            plain->setTouchEnabled(!isNew);
            plain->setVisible(!isNew);
        }
    }
    CGameMain* main = CGameMain::getInstance();
    if (achievements >= 0) {
        m_AchievementCount = achievements;
        const bool isPending = achievements > 0;
        if (CWidget* warning = group ? group->getWidgetByName("alim_warning") : nullptr) {
            warning->setVisible(isPending);
        }
        // The own-information screen, while shown, is the content host's
        // content and carries the same mark in its layout.
        if (main && main->m_isMyInformationOpen && main->m_ContentHost) {
            CNode* screen = main->m_ContentHost->getContainer();
            auto* layout = screen ? screen->getChildByTag<CTouchGroup>(CGameMain::kScreenLayoutTag) : nullptr;
            if (CWidget* mark = layout ? layout->getWidgetByName("warning_allim_1") : nullptr) {
                mark->setVisible(isPending);
            }
        }
    }
    // The poll is a one-shot timer that is armed only here, also when both counts were negative.
    // Once the idle logout is set it is not armed again, and polling ends.
    if (!main || !main->m_isIdleLogout) {
        scheduleOnce(&CFrameUserInfo::callbackCheckNews, kNewsPollSeconds);
    }
}

void CFrameUserInfo::callbackCheckNews(float /*dt*/)
{
    // Only sends the question. The next poll follows when setNewsCount is called again, so
    // requests do not pile up while one is unanswered.
    if (CNetworkManager* network = networkManager()) {
        network->RequestNewsCheckNew();
    }
}

// ---------------------------------------------------------------------------
// Announcement ticker

void CFrameUserInfo::setNewAnnouncement(const char* text)
{
    if (!text) {
        return;
    }
    // Takes a heap copy into the first empty slot, which owns it until the text has run or the
    // slots are freed. When all slots are taken the text is dropped. Nothing starts moving here;
    // setAnnouncement does that.
    for (char*& slot : m_Announcements) {
        if (!slot) {
            slot = strdup(text);
            return;
        }
    }
}

void CFrameUserInfo::setAnnouncement()
{
    // One announcement at a time: while either node is present the call does nothing, and the
    // waiting texts get their turn from cbAnnouncement.
    if (getChildByTag(kAnnouncementLabelTag) || getChildByTag(kAnnouncementStripTag)) {
        return;
    }
    // The lowest filled slot goes next, so the order follows the slots and not the time of
    // arrival: a text put into a freed slot 0 runs before one waiting in slot 2.
    int slot = 0;
    while (slot < kAnnouncementSlots && !m_Announcements[slot]) {
        ++slot;
    }
    if (slot == kAnnouncementSlots) {
        return;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    CLabelTTF* label = CLabelTTF::create(m_Announcements[slot], "unknown", kTickerFontSize);
    if (!label) {
        return;
    }
    const CSize size = label->getContentSize();
    const CPoint start(win.width, win.height - kTickerBelowTop);
    // The text starts just outside the right edge and stops when its own width has passed the left
    // one. In a window 640 wide a text of 300 travels 940 units, and since the duration is fixed,
    // longer texts move faster.
    const CPoint end(-size.width, win.height - kTickerBelowTop);
    label->setColor(CColor3B(255, 255, 255));
    label->setAnchorPoint(CPoint(0, 0));
    label->setPosition(start);
    // Only the label carries the callback that ends the run; the strip has just the move and is
    // removed by the same callback.
    label->runAction(CSequence::create(CMoveTo::create(kAnnouncementSeconds, end),
                                       CCallFunc::create(this, &CFrameUserInfo::cbAnnouncement)));
    addChild(label, 5, kAnnouncementLabelTag);

    if (CSprite* strip = CSprite::create(kTickerStrip)) {
        const CSize picture = strip->getContentSize();
        // Stretches the picture to the size of the text, so a picture 10 wide under a text of 300
        // is scaled by 30. An empty picture gets scale 0 instead of a division by zero.
        strip->setScaleX(picture.width > 0 ? size.width / picture.width : 0);
        strip->setScaleY(picture.height > 0 ? size.height / picture.height : 0);
        strip->setAnchorPoint(CPoint(0, 0));
        strip->setPosition(start);
        // Same start, end and duration as the label, which keeps the strip exactly behind the
        // text; its z of 4 puts it below the label's 5.
        strip->runAction(CMoveTo::create(kAnnouncementSeconds, end));
        addChild(strip, 4, kAnnouncementStripTag);
    }
    // Remembers which slot cbAnnouncement has to free. The text stays in its slot during the run,
    // so no new one can take its place.
    m_AnnouncementIndex = slot;
}

void CFrameUserInfo::cbAnnouncement()
{
    // Both nodes must be gone before setAnnouncement is called below, because it returns at once
    // while one of them is still there.
    removeChildByTag(kAnnouncementLabelTag);
    removeChildByTag(kAnnouncementStripTag);
    // The slot may have been emptied by freeAnnouncements during the run, so it is tested before
    // it is freed.
    if (m_AnnouncementIndex >= 0 && m_AnnouncementIndex < kAnnouncementSlots &&
        m_Announcements[m_AnnouncementIndex]) {
        std::free(m_Announcements[m_AnnouncementIndex]);
        m_Announcements[m_AnnouncementIndex] = nullptr;
    }
    m_AnnouncementIndex = -1;
    // Starts the next waiting text, if there is one; with all slots empty the ticker rests until
    // setAnnouncement is called again.
    setAnnouncement();
}

void CFrameUserInfo::freeAnnouncements()
{
    for (char*& slot : m_Announcements) {
        std::free(slot);
        // Setting the slot to null marks it as empty for setNewAnnouncement and makes a repeated
        // call harmless.
        slot = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Buttons

void CFrameUserInfo::touchEvent(CRef* sender, CTouchEventType type)
{
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Recorded for each touch phase and each button, before the tests below can return.
        main->m_LastActivityTime = CClock::now();
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (type != CTouchEventType::ENDED || !widget) {
        return;
    }
    const std::string name = widget->getName();
    bool isActing = false;
    for (const char* button : kActingButtons) {
        isActing = isActing || name == button;
    }
    if (!isActing) {
        return;
    }

    // Asked only for finished presses on acting buttons, and before any effect, since passing the
    // gate may itself move the tutorial on. The bottom bar uses the same gate and the same
    // refusal.
    const int refusal = CFrameNavigator::passTutorialGate(name.c_str());
    if (refusal >= 0) {
        CFrameNavigator::refuseByTutorial(refusal);
        return;
    }
    CGameSound::playEFF(kButtonEffect);
    // Each button that gets this far leads away from the town, so its animation stops here once
    // for all branches.
    CFrameNavigator::setTownAnimation(false);

    CNetworkManager* network = networkManager();
    if (!network) {
        return;
    }
    if (name == "bt_jewel") {
        network->RequestShopGem(false);
        // The picture is only hidden, not removed; it stays under the button with its blink.
        if (CNode* freeGem = widget->getNodeByTag(kFreeGemTag)) {
            freeGem->setVisible(false);
        }
    } else if (name == "bt_money") {
        network->RequestShopItem(1, false, 111);
    } else if (name == "bt_health") {
        network->RequestShopItem(1, false, 131);
    } else if (name == "bt_energy") {
        network->RequestShopItem(1, false, 132);
    } else if (name == "bt_stamina") {
        network->RequestShopItem(1, false, 133);
    } else if (name == "bt_lv") {
        network->RequestMyInformation(0, false);
    } else if (name == "button_news" || name == "button_news_new") {
        // The two news buttons are two looks of one button, so both ask for the same list.
        network->RequestNewsList(0, 1);
    } else if (name == "button_setting") {
        network->RequestSettingOption();
    }
}
