/*
 * Builds reply payloads by joining strings, for the normal list from CKind values and for the
 * unique list from CUnique values; both lists embed the same screen texts. The functions keep no
 * state, so they can be called in any order. Values go in without XML escaping, so names and extra
 * attributes must already be valid inside a quoted attribute.
 */
#pragma once

// Replies of "/monster_dev.php" built for the monster screens' tests.

#include <string>
#include <vector>

namespace montest {

// The screen texts "t0".."t106", with templates where the screens fill
// values in.
inline std::string screenTexts()
{
    std::string text = "<text";
    // Covers items 0 to 106. A template's placeholder has to keep its type: items 66 and 71 take a
    // number, the other templates a string.
    for (int i = 0; i < 107; ++i) {
        std::string value = "t" + std::to_string(i);
        switch (i) {
        case 17: value = "buy %s"; break;
        case 24: value = "sell %s"; break;
        case 62: value = "sell %s?"; break;
        case 65: value = "have %s"; break;
        case 66: value = "rank %d first"; break;
        case 70: value = "at most %s"; break;
        case 71: value = "level %d first"; break;
        default: break;
        }
        text += " item" + std::to_string(i) + "=\"" + value + "\"";
    }
    return text + "/>";
}

// Tests fill this by position, so the field order matters: {0, 2, 0, 1, 1, 50} is id 0, idx 2,
// count 0, grade 1, request level 1 and 50 gold. New fields belong at the end.
struct CKind {
    int id;
    int idx;
    int count = 0;
    int grade = 1;
    int requestLevel = 1;
    int priceGold = 100;
    int priceGem = 0;
    std::string name = "";
    std::string extra = "";
};

inline std::string kindElement(const CKind& k)
{
    // An empty name falls back to the idx, not the id: idx 2 becomes "Kind2" with the comment
    // "About Kind2.".
    const std::string name = k.name.empty() ? "Kind" + std::to_string(k.idx) : k.name;
    return "<monster id=\"" + std::to_string(k.id) + "\" idx=\"" + std::to_string(k.idx) + "\" name=\"" + name +
           "\" comment=\"About " + name + ".\" mon_count=\"" + std::to_string(k.count) + "\" request_level=\"" +
           std::to_string(k.requestLevel) + "\" grade=\"" + std::to_string(k.grade) +
           "\" attribute=\"2\" attack=\"1234\" defense=\"567\" price_gold=\"" + std::to_string(k.priceGold) +
           "\" price_gem=\"" + std::to_string(k.priceGem) + "\" maintenance=\"1\" image_grade=\"1\" image_index=\"" +
           std::to_string(k.idx) + "\"" + k.extra + "/>";
}

// The count is a free string, so a test can announce a number that differs from the kinds sent.
inline std::string normalList(const std::string& count, int grade, const std::vector<CKind>& kinds,
                              int sum = 40, int itemCount = 12)
{
    std::string payload = "<monster_count>" + count + "</monster_count><grade>" + std::to_string(grade) +
                          "</grade>" + screenTexts() + "<data sum=\"" + std::to_string(sum) + "\" item_count=\"" +
                          std::to_string(itemCount) + "\"/>";
    for (const CKind& k : kinds) {
        payload += kindElement(k);
    }
    return payload;
}

// Announces the true number of kinds: three kinds give "3", while item_count stays at its default
// 12.
inline std::string normalList(int grade, const std::vector<CKind>& kinds, int sum = 40)
{
    return normalList(std::to_string(kinds.size()), grade, kinds, sum);
}

} // namespace montest

namespace montest {

struct CUnique {
    int id;
    long long idx;
    int attack = 1000;
    int defense = 1000;
    int skill = 0;
    int price = 1000;
    int midx = 5;
};

// Several values follow from the id: id 3 is named "Mon3" and requires level 13. The skill's long
// name is a template with a number placeholder.
inline std::string uniqueElement(const CUnique& u)
{
    return "<monster id=\"" + std::to_string(u.id) + "\" idx=\"" + std::to_string(u.idx) + "\" midx=\"" +
           std::to_string(u.midx) + "\" name=\"Mon" + std::to_string(u.id) +
           "\" comment=\"Lore.\" name_add_0=\"Brave\" name_add_1=\"Old\" request_level=\"" +
           std::to_string(10 + u.id) + "\" grade=\"3\" attack=\"" + std::to_string(u.attack) + "\" defense=\"" +
           std::to_string(u.defense) + "\" image_grade=\"2\" image_index=\"4\" skill_0=\"" + std::to_string(u.skill) +
           "\" skill_1=\"10\" skill_name_short=\"Roar\" skill_name_long=\"heals %d\" attrubute=\"3\" price=\"" +
           std::to_string(u.price) + "\"/>";
}

// The count is not taken from the list, so the two may differ. The leader is given as an idx, not
// as an id.
inline std::string uniqueList(int count, int buildings, long long leader, int sort, const std::vector<CUnique>& all)
{
    std::string payload = "<monster_count>" + std::to_string(count) + "</monster_count><building_count>" +
                          std::to_string(buildings) + "</building_count><delegate_unique_idx>" +
                          std::to_string(leader) + "</delegate_unique_idx><sort>" + std::to_string(sort) + "</sort>" +
                          screenTexts();
    for (const CUnique& u : all) {
        payload += uniqueElement(u);
    }
    return payload;
}

// `count` monsters with ids 0.. and attack and defence by `key(id)`.
template <typename Key>
std::vector<CUnique> uniques(int count, Key key)
{
    std::vector<CUnique> all;
    for (int id = 0; id < count; ++id) {
        CUnique u{id, 1000 + id};
        // The key is called twice for each id, so it must return the same pair both times; first
        // is the attack, second the defence. Id 2 gets idx 1002.
        u.attack = key(id).first;
        u.defense = key(id).second;
        all.push_back(u);
    }
    return all;
}

} // namespace montest
