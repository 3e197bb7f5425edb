/*
 * Turns the elements of an auction reply into entries and looks them up again by id. The
 * collecting loop picks one of two readers, since search listings and the player's own monsters
 * carry different attributes, and drops ids that are out of range or repeated. Screens then rely
 * on an id naming one entry within its list. The panel drawing works on a copy, so showing an
 * entry leaves it as it was read.
 */
#include "auction/CAuctionEntry.h"

#include "kit/CMonsterTable.h"
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <set>

namespace {

// Turns a missing attribute into an empty text, because a std::string must not be built from a
// null pointer.
std::string textOf(const tinyxml2::XMLElement* element, const char* name)
{
    const char* text = CReplyReader::textAttribute(element, name);
    return text ? text : "";
}

} // namespace

CAuctionEntry CAuctionEntry::readSearch(const tinyxml2::XMLElement* element)
{
    CAuctionEntry entry;
    CUniqueMonsterEntry& m = entry.m_Monster;
    m.id = CReplyReader::intAttribute(element, "id");
    m.idx = CReplyReader::intAttribute(element, "idx");
    m.midx = CReplyReader::intAttribute(element, "midx");
    m.name = textOf(element, "name");
    m.comment = textOf(element, "comment");
    m.name_add_0 = textOf(element, "name_add_0");
    m.name_add_1 = textOf(element, "name_add_1");
    m.attack = CReplyReader::intAttribute(element, "grade_attack");
    m.defense = CReplyReader::intAttribute(element, "grade_defense");
    m.skill_0 = CReplyReader::intAttribute(element, "type_skill");
    m.skill_1 = CReplyReader::intAttribute(element, "grade_skill");
    m.grade = CReplyReader::intAttribute(element, "normal_grade");
    m.attrubute = CReplyReader::intAttribute(element, "normal_attribute");
    m.skill_name_short = textOf(element, "skill_name_short");
    m.skill_name_long = textOf(element, "skill_name_long");
    // Built from the long skill name, the grade and both skill numbers, so it has to come after
    // those are read.
    m.m_SkillText =
        CUniqueMonsterEntry::makeSkillText(m.skill_name_long.c_str(), m.grade, m.skill_0, m.skill_1);
    // The pictures come from the catalogue by midx, not from the reply, so midx must already be
    // set.
    m.image_grade = CMonsterTable::getImageGrade(m.midx);
    m.image_index = CMonsterTable::getImageIndex(m.midx);
    entry.auction_price = CReplyReader::int64Attribute(element, "price");
    m.price = entry.auction_price;
    entry.time = CReplyReader::intAttribute(element, "time");
    entry.seller_uidx = CReplyReader::intAttribute(element, "seller_uidx");
    entry.seller_name = textOf(element, "seller_name");
    return entry;
}

CAuctionEntry CAuctionEntry::readOwned(const tinyxml2::XMLElement* element)
{
    CAuctionEntry entry;
    entry.m_Monster = CUniqueMonsterEntry::read(element, CUniqueMonsterEntry::EIdxWidth::Bits32);
    entry.auction_price = CReplyReader::int64Attribute(element, "auction_price");
    entry.time = CReplyReader::intAttribute(element, "time");
    entry.time_regist = CReplyReader::intAttribute(element, "time_regist");
    entry.time_cancel = CReplyReader::intAttribute(element, "time_cancel");
    return entry;
}

std::vector<CAuctionEntry> CAuctionEntry::collect(const tinyxml2::XMLElement* root, const char* name,
                                                  int64_t count, bool search)
{
    std::vector<CAuctionEntry> entries;
    std::set<int> taken;
    // A null root, or a count of zero or less, ends the loop before anything is read and gives an
    // empty list.
    for (const tinyxml2::XMLElement* element = root ? root->FirstChildElement(name) : nullptr;
         element && static_cast<int64_t>(entries.size()) < count;
         element = element->NextSiblingElement(name)) {
        CAuctionEntry entry = search ? readSearch(element) : readOwned(element);
        // The insert stands last so that only ids in range are remembered. With count 3 and the
        // ids 0, 0, 5, 2, the second 0 and the 5 are skipped and the entries 0 and 2 remain.
        if (entry.id() < 0 || entry.id() >= count || !taken.insert(entry.id()).second) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

const CAuctionEntry* CAuctionEntry::find(const std::vector<CAuctionEntry>& entries, int id)
{
    auto at =
        std::find_if(entries.begin(), entries.end(), [id](const CAuctionEntry& e) { return e.id() == id; });
    // The pointer leads into the caller's vector and goes stale once that vector is reassigned or
    // grows.
    return at == entries.end() ? nullptr : &*at;
}

CAuctionEntry* CAuctionEntry::find(std::vector<CAuctionEntry>& entries, int id)
{
    auto at =
        std::find_if(entries.begin(), entries.end(), [id](const CAuctionEntry& e) { return e.id() == id; });
    return at == entries.end() ? nullptr : &*at;
}

void CAuctionEntry::setPanel(CTouchGroup* window) const
{
    // The method is const, so the catalogue pictures are put into a copy and the stored entry
    // keeps its own.
    CUniqueMonsterEntry shown = m_Monster;
    shown.image_grade = CMonsterTable::getImageGrade(shown.midx);
    shown.image_index = CMonsterTable::getImageIndex(shown.midx);
    shown.setPanel(window, shown.midx);
}
