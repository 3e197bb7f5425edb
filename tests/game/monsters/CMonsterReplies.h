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
    const std::string name = k.name.empty() ? "Kind" + std::to_string(k.idx) : k.name;
    return "<monster id=\"" + std::to_string(k.id) + "\" idx=\"" + std::to_string(k.idx) + "\" name=\"" + name +
           "\" comment=\"About " + name + ".\" mon_count=\"" + std::to_string(k.count) + "\" request_level=\"" +
           std::to_string(k.requestLevel) + "\" grade=\"" + std::to_string(k.grade) +
           "\" attribute=\"2\" attack=\"1234\" defense=\"567\" price_gold=\"" + std::to_string(k.priceGold) +
           "\" price_gem=\"" + std::to_string(k.priceGem) + "\" maintenance=\"1\" image_grade=\"1\" image_index=\"" +
           std::to_string(k.idx) + "\"" + k.extra + "/>";
}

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

inline std::string normalList(int grade, const std::vector<CKind>& kinds, int sum = 40)
{
    return normalList(std::to_string(kinds.size()), grade, kinds, sum);
}

} // namespace montest
