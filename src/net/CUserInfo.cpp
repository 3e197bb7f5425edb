/*
 * Fills the player record from status replies. At login, readLoginReply hands each section under
 * the root to its own reader; later in-game replies go through one of the two status entry
 * readers, which refresh the status values, the name and, in one case, the tutorial counters. A
 * missing entry reads as zeros at login, but leaves the record untouched in the game. The server
 * texts are heap copies that the record owns: readTexts replaces the whole set and the destructor
 * frees it.
 */
#include "net/CUserInfo.h"

#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using tinyxml2::XMLElement;

namespace {

// Countdowns are stored one second longer than the server says, so that the
// status bar's first tick lands after the server's own.
int32_t countdownOf(const XMLElement* entry, const char* name)
{
    // A missing timer reads as 0 and is therefore stored as 1.
    int32_t value = CReplyReader::intAttribute(entry, name);
    // The largest value is kept as it is, because adding one would overflow; the reader returns it
    // for any larger number too.
    return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

char* copyOfText(const char* text)
{
    size_t length = strlen(text);
    // Allocated with malloc because clearTexts releases it with free. The extra byte holds the
    // terminator, which the memcpy below brings along.
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) {
        memcpy(copy, text, length + 1);
    }
    return copy;
}

} // namespace

CUserInfo* CUserInfo::create()
{
    return new CUserInfo();
}

CUserInfo::~CUserInfo()
{
    clearTexts();
}

void CUserInfo::clearTexts()
{
    for (char*& entry : text) {
        free(entry);
        // Nulling each pointer lets this run again, from readTexts or the destructor, without
        // freeing a text twice.
        entry = nullptr;
    }
}

void CUserInfo::setName(const char* value)
{
    // Only a null name becomes "UNKNOWN"; a name that is present but empty stays empty.
    CReplyReader::copyText(name, sizeof(name), value ? value : "UNKNOWN");
}

const char* CUserInfo::getText(int index) const
{
    // A slot is null before the first readTexts, after clearTexts, or when its copy could not be
    // allocated. The pointer returned otherwise belongs to the record and dies with the next
    // clearTexts.
    if (index < 0 || index >= kTextCount || !text[index]) {
        return "";
    }
    return text[index];
}

void CUserInfo::readLoginReply(const XMLElement* root)
{
    // A null root or a missing entry is accepted: the level then reads 0, and the login callback
    // tests for a level below 1 when it hands the record over.
    readEntry(CReplyReader::firstChild(root, "entry"));
    // This count is the element's own text, not an attribute, and it is not derived from the
    // monster_unique elements read next.
    monster_unique_count = CReplyReader::intText(CReplyReader::firstChild(root, "monster_unique_count"));
    readUniqueMonsters(root);
    readBoss(root);
    readTexts(root);
    readVipTable(root);
    readGameEnvironment(root);
    readEnvironment(root);
}

void CUserInfo::readTutorialCounters(const XMLElement* entry)
{
    mission_idx = CReplyReader::intAttribute(entry, "mission_idx");
    // The step is not sent by the server. It restarts at 0 on each call, even if the counter
    // beside it has not changed, so a reply that must not disturb a running tutorial has to go
    // through readStatusEntryWithoutMission.
    mission_step = 0;
    mission_building_idx = CReplyReader::intAttribute(entry, "mission_building_idx");
    mission_building_step = 0;
    mission_monsterbuy_idx = CReplyReader::intAttribute(entry, "mission_monsterbuy_idx");
    mission_monsterbuy_step = 0;
    mission_battle_idx = CReplyReader::intAttribute(entry, "mission_battle_idx");
    mission_battle_step = 0;
    mission_randomball_idx = CReplyReader::intAttribute(entry, "mission_randomball_idx");
    mission_randomball_step = 0;
    mission_boss_idx = CReplyReader::intAttribute(entry, "mission_boss_idx");
    mission_boss_step = 0;
    mission_combination_idx = CReplyReader::intAttribute(entry, "mission_combination_idx");
    mission_combination_step = 0;
    mission_bank_idx = CReplyReader::intAttribute(entry, "mission_bank_idx");
    mission_bank_step = 0;
    mission_clan_idx = CReplyReader::intAttribute(entry, "mission_clan_idx");
    mission_clan_step = 0;
}

// The status bar's values, the same in every status reply; a missing entry
// or attribute reads as 0.
void CUserInfo::readStatusValues(const XMLElement* entry)
{
    hp = CReplyReader::intAttribute(entry, "hp");
    hp_max = CReplyReader::intAttribute(entry, "hp_max");
    energy = CReplyReader::intAttribute(entry, "energy");
    energy_max = CReplyReader::intAttribute(entry, "energy_max");
    power = CReplyReader::intAttribute(entry, "power");
    power_max = CReplyReader::intAttribute(entry, "power_max");
    level = CReplyReader::intAttribute(entry, "level");
    experience = CReplyReader::intAttribute(entry, "experience");
    exp_prev_level = CReplyReader::intAttribute(entry, "exp_prev_level");
    exp_next_level = CReplyReader::intAttribute(entry, "exp_next_level");
    honor = CReplyReader::intAttribute(entry, "honor");
    // Gold is the one 64-bit value here; the 32-bit reader would stop it at 2147483647.
    gold = CReplyReader::int64Attribute(entry, "gold");
    gem = CReplyReader::intAttribute(entry, "gem");
    gold_add = CReplyReader::intAttribute(entry, "gold_add");
    hp_add = CReplyReader::intAttribute(entry, "hp_add");
    energy_add = CReplyReader::intAttribute(entry, "energy_add");
    power_add = CReplyReader::intAttribute(entry, "power_add");
    gold_add_seconds = CReplyReader::intAttribute(entry, "gold_add_seconds");
    hp_add_seconds = CReplyReader::intAttribute(entry, "hp_add_seconds");
    energy_add_seconds = CReplyReader::intAttribute(entry, "energy_add_seconds");
    power_add_seconds = CReplyReader::intAttribute(entry, "power_add_seconds");
    // Only the running countdowns get the extra second: a server value of 59 is stored as 60,
    // while the gold_add_seconds group above is kept as sent.
    gold_add_timer = countdownOf(entry, "gold_add_timer");
    hp_add_timer = countdownOf(entry, "hp_add_timer");
    energy_add_timer = countdownOf(entry, "energy_add_timer");
    power_add_timer = countdownOf(entry, "power_add_timer");
    stat_point = CReplyReader::intAttribute(entry, "stat_point");
    stat_hp = CReplyReader::intAttribute(entry, "stat_hp");
    stat_energy = CReplyReader::intAttribute(entry, "stat_energy");
    stat_power = CReplyReader::intAttribute(entry, "stat_power");
    stat_attack = CReplyReader::intAttribute(entry, "stat_attack");
    stat_defense = CReplyReader::intAttribute(entry, "stat_defense");
    guild_idx = CReplyReader::intAttribute(entry, "guild_idx");
    battle_lose_count = CReplyReader::intAttribute(entry, "battle_lose_count");
}

void CUserInfo::readEntry(const XMLElement* entry)
{
    setName(entry ? entry->Attribute("name") : nullptr);
    readStatusValues(entry);
    // The VIP grade and item_remove_ad are read only here, so in-game status replies leave them at
    // their login values.
    vip_grade = CReplyReader::intAttribute(entry, "vip_grade");
    readTutorialCounters(entry);
    item_remove_ad = CReplyReader::intAttribute(entry, "item_remove_ad");
}

void CUserInfo::readUniqueMonsters(const XMLElement* root)
{
    // Clearing first matters because the loop below writes only the slots the reply names; the
    // others must not keep earlier monsters.
    for (int slot = 0; slot < kUniqueSlots; ++slot) {
        monster_unique_idx[slot] = 0;
        monster_unique_midx[slot] = 0;
    }
    for (const XMLElement* e = CReplyReader::firstChild(root, "monster_unique"); e;
         e = e->NextSiblingElement("monster_unique")) {
        // A missing id reads as 0 and so fills the first slot. If two elements share an id, the
        // later one wins.
        int32_t slot = CReplyReader::intAttribute(e, "id");
        // The town has four places; a slot number past them names none.
        if (slot < 0 || slot >= kUniqueSlots) {
            continue;
        }
        monster_unique_idx[slot] = CReplyReader::intAttribute(e, "idx");
        monster_unique_midx[slot] = CReplyReader::intAttribute(e, "midx");
    }
}

void CUserInfo::readBoss(const XMLElement* root)
{
    boss_idx = 0;
    boss_midx = 0;
    // The record has room for one boss, so with several elements the last one stays; with none,
    // both numbers remain 0.
    for (const XMLElement* e = CReplyReader::firstChild(root, "boss"); e; e = e->NextSiblingElement("boss")) {
        boss_idx = CReplyReader::intAttribute(e, "idx");
        boss_midx = CReplyReader::intAttribute(e, "midx");
    }
}

void CUserInfo::readTexts(const XMLElement* root)
{
    const XMLElement* table = CReplyReader::firstChild(root, "text");
    char key[16];
    // The old copies must be freed before the loop overwrites their pointers, or they would leak.
    clearTexts();
    for (int i = 0; i < kTextCount; ++i) {
        snprintf(key, sizeof(key), "item%d", i);
        // The attribute text lives in the reply's document, so it is copied to outlast it. An item
        // that was not sent becomes an allocated empty string, since textAttribute does not return
        // null.
        text[i] = copyOfText(CReplyReader::textAttribute(table, key));
    }
}

void CUserInfo::readVipTable(const XMLElement* root)
{
    for (const XMLElement* e = CReplyReader::firstChild(root, "vip_table"); e;
         e = e->NextSiblingElement("vip_table")) {
        int32_t row = CReplyReader::intAttribute(e, "id");
        // Unlike a bad monster slot, which is skipped, the first row number outside 0..9 ends the
        // reading, and the rows after it are not looked at. Rows the reply does not name keep what
        // they held.
        if (row < 0 || row >= kVipRows) {
            break;
        }
        VipRow& r = vip_table[row];
        r.grade = CReplyReader::intAttribute(e, "grade");
        r.point = CReplyReader::intAttribute(e, "point");
        r.bonus_hp = CReplyReader::intAttribute(e, "bonus_hp");
        r.bonus_energy = CReplyReader::intAttribute(e, "bonus_energy");
        r.bonus_power = CReplyReader::intAttribute(e, "bonus_power");
        r.bonus_battle_gold = CReplyReader::intAttribute(e, "bonus_battle_gold");
        r.bonus_randomball_time = CReplyReader::intAttribute(e, "bonus_randomball_time");
    }
}

void CUserInfo::readGameEnvironment(const XMLElement* root)
{
    // Without this element e is null and theme, weather and wind all read as 0.
    const XMLElement* e = CReplyReader::firstChild(root, "game_environment");
    theme = CReplyReader::intAttribute(e, "theme");
    weather = CReplyReader::intAttribute(e, "weather");
    // Weather 4 has no look of its own in the town; it shows as clear sky.
    if (weather == 4) {
        weather = 0;
    }
    wind = CReplyReader::intAttribute(e, "wind");
}

void CUserInfo::readEnvironment(const XMLElement* root)
{
    // Each attribute carries the same name as its field. A missing element or attribute sets the
    // field to 0 rather than keeping the previous value.
    const XMLElement* e = CReplyReader::firstChild(root, "environment");
    environment_quick_charge_price_hp = CReplyReader::intAttribute(e, "environment_quick_charge_price_hp");
    environment_quick_charge_price_energy = CReplyReader::intAttribute(e, "environment_quick_charge_price_energy");
    environment_quick_charge_price_power = CReplyReader::intAttribute(e, "environment_quick_charge_price_power");
    environment_interstitial_timer = CReplyReader::intAttribute(e, "environment_interstitial_timer");
    environment_quarlen_ios_show_enable_offerwall =
        CReplyReader::intAttribute(e, "environment_quarlen_ios_show_enable_offerwall");
    environment_quarlen_ios_show_enable_coupon =
        CReplyReader::intAttribute(e, "environment_quarlen_ios_show_enable_coupon");
    environment_global_ios_show_enable_offerwall =
        CReplyReader::intAttribute(e, "environment_global_ios_show_enable_offerwall");
    environment_global_ios_show_enable_coupon =
        CReplyReader::intAttribute(e, "environment_global_ios_show_enable_coupon");
    environment_global_show_iad = CReplyReader::intAttribute(e, "environment_global_show_iad");
    environment_tivra_ios_show_enable_offerwall =
        CReplyReader::intAttribute(e, "environment_tivra_ios_show_enable_offerwall");
    environment_tivra_ios_show_enable_coupon =
        CReplyReader::intAttribute(e, "environment_tivra_ios_show_enable_coupon");
}

void CUserInfo::readStatusEntry(const XMLElement* entry)
{
    // Without this check a null entry would overwrite the status values and counters with zeros,
    // because the readers below accept null.
    if (!entry) {
        return;
    }
    // An entry without a name sets "UNKNOWN" here, whereas the variant below keeps the current
    // name.
    setName(entry->Attribute("name"));
    readStatusValues(entry);
    readTutorialCounters(entry);
}

void CUserInfo::readStatusEntryWithoutMission(const XMLElement* entry)
{
    if (!entry) {
        return;
    }
    if (const char* value = entry->Attribute("name")) {
        setName(value);
    }
    // The tutorial counters and their steps are deliberately left out, so progress held by the
    // client survives this refresh.
    readStatusValues(entry);
}
