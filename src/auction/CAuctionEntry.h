#pragma once

// One monster of an auction reply: the unique monster entry with what the
// auction adds to it (the asked or traded gold, the times, the seller). The
// search reply names the same facts differently (`type_skill`,
// `grade_skill`, `normal_grade`, `grade_attack`, `grade_defense`,
// `normal_attribute`); readSearch maps them onto the entry. The auction's
// popups draw the monster of its kind from the catalogue and show the kind
// as its rank.

#include "monsters/CUniqueMonsterEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CTouchGroup;

class CAuctionEntry {
  public:
    // A listing of the search reply.
    static CAuctionEntry readSearch(const tinyxml2::XMLElement* element);
    // A monster of the register, my-listings or completed replies.
    static CAuctionEntry readOwned(const tinyxml2::XMLElement* element);

    // The elements named `name` under `root` whose `id` lies in 0..count-1,
    // each id once, at most `count` of them, in document order.
    static std::vector<CAuctionEntry> collect(const tinyxml2::XMLElement* root, const char* name,
                                              int64_t count, bool search);
    // The entry of `id` in `entries`, or null.
    static const CAuctionEntry* find(const std::vector<CAuctionEntry>& entries, int id);
    static CAuctionEntry* find(std::vector<CAuctionEntry>& entries, int id);

    // The monster panel of an auction popup: "Rank <kind>", the animation
    // of the kind's catalogue pictures.
    void setPanel(CTouchGroup* window) const;

    int id() const { return m_Monster.id; }
    int32_t getRequestIdx() const { return m_Monster.getRequestIdx(); }

    CUniqueMonsterEntry m_Monster;
    // Gold asked (my listings) or traded (completed); the search's price.
    int64_t auction_price = 0;
    // Seconds since the listing went up or the trade was made.
    int32_t time = 0;
    int32_t time_regist = 0;
    int32_t time_cancel = 0;
    int32_t seller_uidx = 0;
    std::string seller_name;
};
