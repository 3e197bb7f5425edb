/*
 * Exercises how server reply text becomes player state, from single text conversions up to a whole
 * XML reply. The first tests call CReplyReader directly for numeric limits and for cuts that
 * respect UTF-8 characters. The later ones parse an XML string with CParsed, hand its root or an
 * entry element to a CUserInfo, and compare the public fields with the attributes sent. Login
 * reading fills in defaults for what is absent, while the status tests run on an object that
 * already holds values, so they also show what a later reply must leave alone. Each test builds
 * its own objects, so the tests share no state.
 */
#include "net/CReplyReader.h"
#include "support/CReplyBuilder.h"
#include "net/CUserInfo.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Keeps the document and its root together because root points into memory owned by doc. Elements
// taken from root are valid only while this object lives, so keep it in a named variable for as
// long as they are used.
struct CParsed {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    explicit CParsed(const std::string& xml)
    {
        // A non-fatal check is used because the fatal ASSERT macros return from the function and
        // cannot be used in a constructor. A parse failure is therefore reported with the XML
        // text, and the test body still runs.
        EXPECT_EQ(doc.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS) << xml;
        root = doc.RootElement();
    }
};

// Builds one text element for each slot of CUserInfo::text. The login test expects slot i to hold
// the prefix followed by i, so with prefix "t" slot 155 reads "t155".
std::string allTexts(const std::string& prefix)
{
    return vctest::CReplyBuilder::texts(CUserInfo::kTextCount, prefix);
}

} // namespace

TEST(CReplyReaderTest, IntegersFromServerTextsNeverOverflow)
{
    // The table covers null and empty text, leading blanks, signs, trailing letters, hex with
    // either case of prefix, and both ends of the range. Digits count up to the first character
    // that does not fit, so "12abc" gives 12 and "abc" gives 0. Values out of range stick to the
    // nearest limit: 2147483648 becomes 2147483647 instead of wrapping to a negative number.
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {nullptr, 0},        {"", 0},           {"42", 42},         {"  -7", -7},
        {"+9", 9},           {"12abc", 12},     {"abc", 0},         {"0x6000", 0x6000},
        {"0X1f", 31},        {"2147483647", 2147483647},            {"2147483648", 2147483647},
        {"-2147483648", INT32_MIN},             {"-99999999999999999999", INT32_MIN},
        {"99999999999999999999999", INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CReplyReader::toInt(c.text), c.expected) << (c.text ? c.text : "(null)");
    }
    EXPECT_EQ(CReplyReader::toInt64("999999999999999999"), 999999999999999999LL);
    EXPECT_EQ(CReplyReader::toInt64("-9223372036854775808"), INT64_MIN);
    // One above the largest 64-bit value, so it is held at INT64_MAX, while the line before it is
    // exactly the minimum and is still representable.
    EXPECT_EQ(CReplyReader::toInt64("9223372036854775808"), INT64_MAX);
    EXPECT_EQ(CReplyReader::toInt64("123456789012"), 123456789012LL);
}

TEST(CReplyReaderTest, CopyCutsAtCharacterBoundary)
{
    // Eight bytes hold seven bytes of text plus the terminator. The buffer is reused without
    // clearing, so each string check also proves that the latest call wrote its own terminator
    // over older, longer text. The returned count leaves the terminator out.
    char field[8];
    // Fits exactly: seven bytes and the terminator.
    EXPECT_EQ(CReplyReader::copyText(field, sizeof(field), "abcdefg"), 7u);
    EXPECT_STREQ(field, "abcdefg");
    // One byte too many: cut to seven.
    EXPECT_EQ(CReplyReader::copyText(field, sizeof(field), "abcdefgh"), 7u);
    EXPECT_STREQ(field, "abcdefg");
    // "abcde" + a three-byte character: the character would end past byte 7.
    EXPECT_EQ(CReplyReader::copyText(field, sizeof(field), "abcde\xE3\x81\x82zz"), 5u);
    EXPECT_STREQ(field, "abcde");
    // A two-byte character ending exactly at byte 7 stays whole.
    EXPECT_EQ(CReplyReader::copyText(field, sizeof(field), "abcde\xC3\xA9zz"), 7u);
    EXPECT_STREQ(field, "abcde\xC3\xA9");
    // A four-byte character that starts in the last place is dropped whole.
    EXPECT_EQ(CReplyReader::copyText(field, sizeof(field), "abcdef\xF0\x9F\x98\x80"), 6u);
    EXPECT_STREQ(field, "abcdef");
    // Null must still write an empty string. Otherwise the field would keep "abcdef" from the call
    // before.
    EXPECT_EQ(CReplyReader::copyText(field, sizeof(field), nullptr), 0u);
    EXPECT_STREQ(field, "");
}

TEST(CUserInfoTest, FullLoginReplyFillsEveryPart)
{
    // Nearly every attribute has its own value, so a field filled from a neighbouring attribute
    // shows up as a mismatch. The order of the vip_table rows matters: id 10 comes before id 1,
    // which is what lets the test see that reading stops there.
    std::string xml =
        "<result><error code=\"0\" message=\"\"/>"
        "<entry name=\"Rowan\" hp=\"90\" hp_max=\"100\" energy=\"20\" energy_max=\"30\" power=\"4\" power_max=\"5\""
        " level=\"12\" experience=\"3400\" exp_prev_level=\"3000\" exp_next_level=\"4000\" honor=\"1550\""
        " gold=\"123456789012345\" gem=\"77\" gold_add=\"100\" hp_add=\"2\" energy_add=\"1\" power_add=\"1\""
        " gold_add_seconds=\"600\" hp_add_seconds=\"60\" energy_add_seconds=\"120\" power_add_seconds=\"300\""
        " gold_add_timer=\"599\" hp_add_timer=\"59\" energy_add_timer=\"0\" power_add_timer=\"10\""
        " stat_point=\"3\" stat_hp=\"4\" stat_energy=\"5\" stat_power=\"6\" stat_attack=\"7\" stat_defense=\"8\""
        " vip_grade=\"2\" guild_idx=\"55\" mission_idx=\"1\" mission_building_idx=\"2\" mission_monsterbuy_idx=\"3\""
        " mission_battle_idx=\"4\" mission_randomball_idx=\"5\" mission_boss_idx=\"6\" mission_combination_idx=\"7\""
        " mission_bank_idx=\"8\" mission_clan_idx=\"9\" battle_lose_count=\"2\" item_remove_ad=\"1\"/>"
        "<monster_unique_count>3</monster_unique_count>"
        "<monster_unique id=\"0\" idx=\"1001\" midx=\"11\"/>"
        "<monster_unique id=\"3\" idx=\"1004\" midx=\"44\"/>"
        "<monster_unique id=\"5\" idx=\"9999\" midx=\"99\"/>"
        "<monster_unique id=\"-1\" idx=\"8888\" midx=\"88\"/>"
        "<boss idx=\"7\" midx=\"70\"/><boss idx=\"8\" midx=\"80\"/>" +
        allTexts("t") +
        "<vip_table id=\"0\" grade=\"1\" point=\"100\" bonus_hp=\"1\" bonus_energy=\"2\" bonus_power=\"3\""
        " bonus_battle_gold=\"4\" bonus_randomball_time=\"5\"/>"
        "<vip_table id=\"9\" grade=\"10\" point=\"9000\" bonus_hp=\"10\" bonus_energy=\"20\" bonus_power=\"30\""
        " bonus_battle_gold=\"40\" bonus_randomball_time=\"50\"/>"
        "<vip_table id=\"10\" grade=\"11\" point=\"1\"/>"
        "<vip_table id=\"1\" grade=\"2\" point=\"200\"/>"
        "<game_environment theme=\"2\" weather=\"4\" wind=\"1\"/>"
        "<environment environment_quick_charge_price_hp=\"10\" environment_quick_charge_price_energy=\"11\""
        " environment_quick_charge_price_power=\"12\" environment_interstitial_timer=\"15\""
        " environment_quarlen_ios_show_enable_offerwall=\"1\" environment_quarlen_ios_show_enable_coupon=\"2\""
        " environment_global_ios_show_enable_offerwall=\"3\" environment_global_ios_show_enable_coupon=\"4\""
        " environment_global_show_iad=\"5\" environment_tivra_ios_show_enable_offerwall=\"6\""
        " environment_tivra_ios_show_enable_coupon=\"7\"/>"
        "</result>";
    CParsed reply(xml);
    // The object from create() is owned by the caller, so it goes straight into a unique_ptr.
    std::unique_ptr<CUserInfo> info(CUserInfo::create());
    info->readLoginReply(reply.root);

    EXPECT_STREQ(info->name, "Rowan");
    EXPECT_EQ(info->hp, 90);
    EXPECT_EQ(info->hp_max, 100);
    EXPECT_EQ(info->energy, 20);
    EXPECT_EQ(info->energy_max, 30);
    EXPECT_EQ(info->power, 4);
    EXPECT_EQ(info->power_max, 5);
    EXPECT_EQ(info->level, 12);
    EXPECT_EQ(info->experience, 3400);
    EXPECT_EQ(info->exp_prev_level, 3000);
    EXPECT_EQ(info->exp_next_level, 4000);
    EXPECT_EQ(info->honor, 1550);
    // This amount does not fit in 32 bits, so gold needs the 64-bit conversion.
    EXPECT_EQ(info->gold, 123456789012345LL);
    EXPECT_EQ(info->gem, 77);
    EXPECT_EQ(info->gold_add, 100);
    EXPECT_EQ(info->hp_add, 2);
    EXPECT_EQ(info->energy_add, 1);
    EXPECT_EQ(info->power_add, 1);
    EXPECT_EQ(info->gold_add_seconds, 600);
    EXPECT_EQ(info->hp_add_seconds, 60);
    EXPECT_EQ(info->energy_add_seconds, 120);
    EXPECT_EQ(info->power_add_seconds, 300);
    // Countdowns are stored one second longer.
    EXPECT_EQ(info->gold_add_timer, 600);
    EXPECT_EQ(info->hp_add_timer, 60);
    EXPECT_EQ(info->energy_add_timer, 1);
    EXPECT_EQ(info->power_add_timer, 11);
    EXPECT_EQ(info->stat_point, 3);
    EXPECT_EQ(info->stat_hp, 4);
    EXPECT_EQ(info->stat_energy, 5);
    EXPECT_EQ(info->stat_power, 6);
    EXPECT_EQ(info->stat_attack, 7);
    EXPECT_EQ(info->stat_defense, 8);
    EXPECT_EQ(info->vip_grade, 2);
    EXPECT_EQ(info->guild_idx, 55);
    // The reply numbers the nine mission attributes 1 to 9 in this same order, so track i must
    // hold i + 1. Keep both arrays in step with the XML when a track is added.
    const int32_t counters[9] = {info->mission_idx,           info->mission_building_idx,
                                 info->mission_monsterbuy_idx, info->mission_battle_idx,
                                 info->mission_randomball_idx, info->mission_boss_idx,
                                 info->mission_combination_idx, info->mission_bank_idx,
                                 info->mission_clan_idx};
    // The reply carries no step attributes, yet every step must be 0 after a login.
    const int32_t steps[9] = {info->mission_step,           info->mission_building_step,
                              info->mission_monsterbuy_step, info->mission_battle_step,
                              info->mission_randomball_step, info->mission_boss_step,
                              info->mission_combination_step, info->mission_bank_step,
                              info->mission_clan_step};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(counters[i], i + 1) << "track " << i;
        EXPECT_EQ(steps[i], 0) << "track " << i;
    }
    EXPECT_EQ(info->battle_lose_count, 2);
    EXPECT_EQ(info->item_remove_ad, 1);

    // The count comes from its own element and is not the number of slots filled: it is 3 here
    // although only two rows land in a slot.
    EXPECT_EQ(info->monster_unique_count, 3);
    // Slots 0 and 3 filled; ids 5 and -1 name no place and are ignored.
    EXPECT_EQ(info->monster_unique_idx[0], 1001);
    EXPECT_EQ(info->monster_unique_midx[0], 11);
    EXPECT_EQ(info->monster_unique_idx[1], 0);
    EXPECT_EQ(info->monster_unique_idx[2], 0);
    EXPECT_EQ(info->monster_unique_idx[3], 1004);
    EXPECT_EQ(info->monster_unique_midx[3], 44);
    // The last boss wins.
    EXPECT_EQ(info->boss_idx, 8);
    EXPECT_EQ(info->boss_midx, 80);

    for (int i = 0; i < CUserInfo::kTextCount; ++i) {
        // A fatal check is needed here, since building a std::string from a null pointer on the
        // next line would be undefined behaviour.
        ASSERT_NE(info->text[i], nullptr) << i;
        EXPECT_EQ(std::string(info->text[i]), "t" + std::to_string(i));
    }
    // Valid indexes run from 0 to 155. An index just outside either end gives an empty string, not
    // null, so callers can use the result directly.
    EXPECT_STREQ(info->getText(155), "t155");
    EXPECT_STREQ(info->getText(156), "");
    EXPECT_STREQ(info->getText(-1), "");

    // Rows 0 and 9 read; the row with id 10 ends the scan, so row 1 stays empty.
    EXPECT_EQ(info->vip_table[0].grade, 1);
    EXPECT_EQ(info->vip_table[0].point, 100);
    EXPECT_EQ(info->vip_table[0].bonus_hp, 1);
    EXPECT_EQ(info->vip_table[0].bonus_energy, 2);
    EXPECT_EQ(info->vip_table[0].bonus_power, 3);
    EXPECT_EQ(info->vip_table[0].bonus_battle_gold, 4);
    EXPECT_EQ(info->vip_table[0].bonus_randomball_time, 5);
    EXPECT_EQ(info->vip_table[9].grade, 10);
    EXPECT_EQ(info->vip_table[9].bonus_randomball_time, 50);
    EXPECT_EQ(info->vip_table[1].grade, 0);
    EXPECT_EQ(info->vip_table[1].point, 0);

    EXPECT_EQ(info->theme, 2);
    EXPECT_EQ(info->weather, 0); // 4 is stored as 0
    EXPECT_EQ(info->wind, 1);
    EXPECT_EQ(info->environment_quick_charge_price_hp, 10);
    EXPECT_EQ(info->environment_quick_charge_price_energy, 11);
    EXPECT_EQ(info->environment_quick_charge_price_power, 12);
    EXPECT_EQ(info->environment_interstitial_timer, 15);
    EXPECT_EQ(info->environment_quarlen_ios_show_enable_offerwall, 1);
    EXPECT_EQ(info->environment_quarlen_ios_show_enable_coupon, 2);
    EXPECT_EQ(info->environment_global_ios_show_enable_offerwall, 3);
    EXPECT_EQ(info->environment_global_ios_show_enable_coupon, 4);
    EXPECT_EQ(info->environment_global_show_iad, 5);
    EXPECT_EQ(info->environment_tivra_ios_show_enable_offerwall, 6);
    EXPECT_EQ(info->environment_tivra_ios_show_enable_coupon, 7);
}

TEST(CUserInfoTest, EmptyLoginReplyReadsDefaults)
{
    CParsed reply("<result/>");
    std::unique_ptr<CUserInfo> info(CUserInfo::create());
    info->readLoginReply(reply.root);
    EXPECT_STREQ(info->name, "UNKNOWN");
    EXPECT_EQ(info->level, 0);
    // A missing timer reads as 0 and is then stored one second longer, which gives 1.
    EXPECT_EQ(info->hp_add_timer, 1);
    for (int i = 0; i < CUserInfo::kTextCount; ++i) {
        ASSERT_NE(info->text[i], nullptr);
        EXPECT_STREQ(info->text[i], "");
    }
    // No root element at all reads the same way.
    std::unique_ptr<CUserInfo> none(CUserInfo::create());
    // A null root still writes the defaults, unlike the status readers, which leave the object as
    // it was when given null.
    none->readLoginReply(nullptr);
    EXPECT_STREQ(none->name, "UNKNOWN");
}

TEST(CUserInfoTest, LongNameIsCutAtCharacterBoundary)
{
    // 50 ASCII bytes and a three-byte character: 53 bytes, the field keeps 51.
    std::string name(50, 'n');
    // After 50 bytes only one of the 51 places is left, so the three-byte character is dropped
    // whole and the name ends at 50 bytes.
    name += "\xE6\x97\xA5";
    CParsed reply("<result><entry name=\"" + name + "\" level=\"1\"/></result>");
    std::unique_ptr<CUserInfo> info(CUserInfo::create());
    info->readLoginReply(reply.root);
    EXPECT_EQ(std::string(info->name), std::string(50, 'n'));

    // 49 bytes and a two-byte character: exactly 51, kept whole.
    std::string fits = std::string(49, 'm') + "\xC3\xA9";
    // Calling setName directly shows that the same 51-byte limit holds outside a login reply.
    info->setName(fits.c_str());
    EXPECT_EQ(std::string(info->name), fits);
}

TEST(CUserInfoTest, StatusEntriesWithAndWithoutTutorialCounters)
{
    std::unique_ptr<CUserInfo> info(CUserInfo::create());
    // These starting values differ from both the defaults and the entry below, so an untouched
    // field can be told from one that was overwritten or reset.
    info->setName("Before");
    info->vip_grade = 3;
    info->mission_idx = 5;
    info->mission_step = 2;

    // The entry leaves out the name but does send mission_idx and vip_grade, so the checks show
    // that these are ignored by choice and not merely absent.
    CParsed noName("<result><entry hp=\"1\" level=\"4\" gold=\"5000000000\" hp_add_timer=\"59\" mission_idx=\"6\""
                   " guild_idx=\"12\" vip_grade=\"9\"/></result>");
    // With this reader a missing name keeps the old one, and the mission fields stay as they were
    // even though the entry sends mission_idx 6.
    info->readStatusEntryWithoutMission(noName.root->FirstChildElement("entry"));
    EXPECT_STREQ(info->name, "Before");
    EXPECT_EQ(info->hp, 1);
    EXPECT_EQ(info->level, 4);
    EXPECT_EQ(info->gold, 5000000000LL);
    EXPECT_EQ(info->hp_add_timer, 60);
    EXPECT_EQ(info->guild_idx, 12);
    EXPECT_EQ(info->mission_idx, 5); // untouched
    EXPECT_EQ(info->mission_step, 2);
    EXPECT_EQ(info->vip_grade, 3); // never touched after login

    // The same entry through the full reader gives a different result: the missing name becomes
    // "UNKNOWN", mission_idx moves from 5 to 6 and mission_step drops from 2 to 0.
    info->readStatusEntry(noName.root->FirstChildElement("entry"));
    EXPECT_STREQ(info->name, "UNKNOWN");
    EXPECT_EQ(info->mission_idx, 6);
    EXPECT_EQ(info->mission_step, 0);
    EXPECT_EQ(info->vip_grade, 3);

    // No entry at all: nothing changes.
    info->readStatusEntry(nullptr);
    info->readStatusEntryWithoutMission(nullptr);
    // Level 4 came from the entry read earlier. Had null been treated as an empty entry, it would
    // be expected to fall to 0, as in the empty login reply.
    EXPECT_EQ(info->level, 4);
}
