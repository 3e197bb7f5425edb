#pragma once

#include <cstdint>

namespace tinyxml2 {
class XMLElement;
}

// The player status record of one login: everything the client keeps about
// the player between server replies. The login status reply creates it
// zero-filled; the main scene then owns it and frees it (and its texts) when
// it goes. Reply values are read with the rules of CReplyReader: a missing
// attribute reads 0, a text never runs past its field.
class CUserInfo {
public:
    static constexpr int kTextCount = 156;
    static constexpr int kVipRows = 10;
    static constexpr int kUniqueSlots = 4;
    static constexpr int kNameSize = 52;
    // Largest gold a local addition may reach, and largest gem count.
    static constexpr int64_t kGoldCap = 999999999999999999LL;
    static constexpr int32_t kGemCap = 999999;

    // One row of the VIP table; VIP grade g (1..10) uses row g - 1.
    struct VipRow {
        int32_t grade;
        int32_t point;
        int32_t bonus_hp;
        int32_t bonus_energy;
        int32_t bonus_power;
        int32_t bonus_battle_gold;
        int32_t bonus_randomball_time;
    };

    // A new record, every field zero and every text null.
    static CUserInfo* create();

    CUserInfo() = default;
    ~CUserInfo();
    CUserInfo(const CUserInfo&) = delete;
    CUserInfo& operator=(const CUserInfo&) = delete;

    // The nickname, cut to 51 bytes at a character boundary; null reads as
    // "UNKNOWN", as the server's absent name does.
    void setName(const char* text);
    // Server text item `index`, "" for an index outside the table or a text
    // not sent. Never null, so it can go straight into a label.
    const char* getText(int index) const;
    // Frees the 156 server texts.
    void clearTexts();

    // The whole record from the login status reply's root (everything but the
    // options switches and the load time, which belong to the application and
    // the network manager).
    void readLoginReply(const tinyxml2::XMLElement* root);
    // The parts of the login reply, each from the reply's root element.
    void readEntry(const tinyxml2::XMLElement* entry);
    void readUniqueMonsters(const tinyxml2::XMLElement* root);
    void readBoss(const tinyxml2::XMLElement* root);
    void readTexts(const tinyxml2::XMLElement* root);
    void readVipTable(const tinyxml2::XMLElement* root);
    void readGameEnvironment(const tinyxml2::XMLElement* root);
    void readEnvironment(const tinyxml2::XMLElement* root);

    // The in-game status reply's entry: the values the status bar shows,
    // with the tutorial counters (their steps back to 0) ...
    void readStatusEntry(const tinyxml2::XMLElement* entry);
    // ... or without them, keeping the name when the reply has none.
    void readStatusEntryWithoutMission(const tinyxml2::XMLElement* entry);

    char name[kNameSize] = {};
    int32_t hp = 0;
    int32_t hp_max = 0;
    int32_t energy = 0;
    int32_t energy_max = 0;
    int32_t power = 0;
    int32_t power_max = 0;
    int32_t level = 0;
    int32_t experience = 0;
    int32_t exp_prev_level = 0;
    int32_t exp_next_level = 0;
    int32_t honor = 0;
    int64_t gold = 0;
    int32_t gem = 0;
    int32_t gold_add = 0;
    int32_t hp_add = 0;
    int32_t energy_add = 0;
    int32_t power_add = 0;
    int32_t gold_add_seconds = 0;
    int32_t hp_add_seconds = 0;
    int32_t energy_add_seconds = 0;
    int32_t power_add_seconds = 0;
    int32_t gold_add_timer = 0;
    int32_t hp_add_timer = 0;
    int32_t energy_add_timer = 0;
    int32_t power_add_timer = 0;
    int32_t stat_point = 0;
    int32_t stat_hp = 0;
    int32_t stat_energy = 0;
    int32_t stat_power = 0;
    int32_t stat_attack = 0;
    int32_t stat_defense = 0;
    int32_t vip_grade = 0;
    int32_t guild_idx = 0;
    // Tutorial tracks: the server's counter, then the client's step word.
    int32_t mission_idx = 0;
    int32_t mission_step = 0;
    int32_t mission_building_idx = 0;
    int32_t mission_building_step = 0;
    int32_t mission_monsterbuy_idx = 0;
    int32_t mission_monsterbuy_step = 0;
    int32_t mission_battle_idx = 0;
    int32_t mission_battle_step = 0;
    int32_t mission_randomball_idx = 0;
    int32_t mission_randomball_step = 0;
    int32_t mission_boss_idx = 0;
    int32_t mission_boss_step = 0;
    int32_t mission_combination_idx = 0;
    int32_t mission_combination_step = 0;
    int32_t mission_bank_idx = 0;
    int32_t mission_bank_step = 0;
    int32_t mission_clan_idx = 0;
    int32_t mission_clan_step = 0;
    int32_t battle_lose_count = 0;
    int32_t monster_unique_count = 0;
    int32_t monster_unique_idx[kUniqueSlots] = {};
    int32_t monster_unique_midx[kUniqueSlots] = {};
    int32_t boss_idx = 0;
    int32_t boss_midx = 0;
    // Heap copies owned by the record; null until a status reply sets them.
    char* text[kTextCount] = {};
    VipRow vip_table[kVipRows] = {};
    int32_t theme = 0;
    int32_t weather = 0;
    int32_t wind = 0;
    int32_t environment_quick_charge_price_hp = 0;
    int32_t environment_quick_charge_price_energy = 0;
    int32_t environment_quick_charge_price_power = 0;
    int32_t environment_interstitial_timer = 0;
    int32_t environment_quarlen_ios_show_enable_offerwall = 0;
    int32_t environment_quarlen_ios_show_enable_coupon = 0;
    int32_t environment_global_ios_show_enable_offerwall = 0;
    int32_t environment_global_ios_show_enable_coupon = 0;
    int32_t environment_global_show_iad = 0;
    int32_t environment_tivra_ios_show_enable_offerwall = 0;
    int32_t environment_tivra_ios_show_enable_coupon = 0;
    int32_t item_remove_ad = 0;
    int32_t interstitial_last_time = 0;

private:
    void readStatusValues(const tinyxml2::XMLElement* entry);
    void readTutorialCounters(const tinyxml2::XMLElement* entry);
};
