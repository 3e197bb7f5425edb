/*
 * Turns the `monster` elements of a server reply into plain value entries and draws an entry as a
 * grid cell. `collect` walks the reply and fills each entry through `read`; `addCellLayout` then
 * combines the fields with the widgets of a loaded layout. The id links both directions: it is
 * added to the tag base when the cell is attached, and `getCellId` subtracts the base again when a
 * widget in the cell is pressed. An entry keeps no pointer to its cell, so changing a field does
 * not change what is already drawn.
 */
#include "monsters/CNormalMonsterEntry.h"

#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "net/CReplyReader.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <set>
#include <cstdio>

namespace {

constexpr const char* kCountBacking = "img/Common/dot_black_alpha.png";

std::string textOf(const tinyxml2::XMLElement* element, const char* name)
{
    // A std::string must not be built from a null pointer, so null becomes "" before it reaches a
    // field.
    const char* text = CReplyReader::textAttribute(element, name);
    return text ? text : "";
}

} // namespace

CNormalMonsterEntry CNormalMonsterEntry::read(const tinyxml2::XMLElement* element)
{
    CNormalMonsterEntry entry;
    entry.id = CReplyReader::intAttribute(element, "id");
    entry.idx = CReplyReader::intAttribute(element, "idx");
    entry.name = textOf(element, "name");
    entry.comment = textOf(element, "comment");
    entry.mon_count = CReplyReader::intAttribute(element, "mon_count");
    entry.request_level = CReplyReader::intAttribute(element, "request_level");
    entry.grade = CReplyReader::intAttribute(element, "grade");
    entry.attribute = CReplyReader::intAttribute(element, "attribute");
    entry.attack = CReplyReader::intAttribute(element, "attack");
    entry.defense = CReplyReader::intAttribute(element, "defense");
    entry.price_gold = CReplyReader::intAttribute(element, "price_gold");
    entry.price_gem = CReplyReader::intAttribute(element, "price_gem");
    entry.maintenance = CReplyReader::intAttribute(element, "maintenance");
    entry.image_grade = CReplyReader::intAttribute(element, "image_grade");
    entry.image_index = CReplyReader::intAttribute(element, "image_index");
    return entry;
}

int CNormalMonsterEntry::readCount(const tinyxml2::XMLElement* root, const char* name)
{
    return std::max(0, CReplyReader::intText(CReplyReader::firstChild(root, name)));
}

std::vector<CNormalMonsterEntry> CNormalMonsterEntry::collect(const tinyxml2::XMLElement* root, int count)
{
    std::vector<CNormalMonsterEntry> entries;
    if (!root || count <= 0) {
        return entries;
    }
    std::set<int> taken; // grows with the kinds the reply holds, never with the count
    // Stepping by element name passes over other children that stand between the monsters.
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("monster"); element;
         element = element->NextSiblingElement("monster")) {
        CNormalMonsterEntry entry = read(element);
        // The range is tested before the insert, so a rejected id never enters the set. The first
        // element with an id wins: with count 3, the ids 0, 2, 2, 3 keep only the first two
        // elements.
        if (entry.id < 0 || entry.id >= count || !taken.insert(entry.id).second) {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool CNormalMonsterEntry::isKnownKind() const
{
    // The kind cell's icon comes from the reply's picture pair; a kind the
    // catalogue does not know shows none (and animates nothing).
    return CMonsterTable::isKind(idx);
}

std::string CNormalMonsterEntry::getIconFile() const
{
    char file[64];
    // Grade 2 with index 7 gives "monster/icon/n_2_07.png". A 32-bit number takes at most 11
    // characters, so both names fit their 64 bytes.
    std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", image_grade, image_index);
    return file;
}

std::string CNormalMonsterEntry::getAnimationFile() const
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", image_grade, image_index);
    return file;
}

std::string CNormalMonsterEntry::getHaveText(int64_t count)
{
    return std::string("x") + CUtility::getCommaNumber(count);
}

CTouchGroup* CNormalMonsterEntry::addCellLayout(CNode* container, int column, float y, int playerLevel) const
{
    if (!container) {
        return nullptr;
    }
    CTouchGroup* cell = CWidgetSetter::loadGroup(kCellLayout);
    if (!cell) {
        return nullptr;
    }
    cell->setPosition(kCellLeft + kCellStep * static_cast<float>(column), y - kCellDrop);
    // Drawing the same id again replaces its cell instead of stacking a second one under the same
    // tag. This comes after the load, so a layout that fails to load leaves the old cell standing.
    container->removeChildByTag(kCellTagBase + id);
    container->addChild(cell, kCellZ, kCellTagBase + id);

    if (isLocked()) {
        CWidgetSetter::setVisible(cell, "have_num", false);
        CWidgetSetter::setText(cell, "nn_att_num", CUtility::getQuestionMarkNumber(attack));
        CWidgetSetter::setText(cell, "nn_shd_num", CUtility::getQuestionMarkNumber(defense));
        if (grade > 1 && request_level < playerLevel) {
            CWidgetSetter::setText(cell, "nn_mon_name", "????");
        } else {
            char rank[32];
            std::snprintf(rank, sizeof(rank), "Rank %d", request_level);
            CWidgetSetter::setText(cell, "nn_mon_name", rank);
        }
    } else {
        // An unknown kind keeps the picture the layout came with.
        if (isKnownKind()) {
            if (auto* icon = cell->getWidgetByName<CButton>("monster_nn")) {
                const std::string file = getIconFile();
                icon->loadTextureNormal(file);
                icon->loadTexturePressed(file);
            }
        }
        CWidgetSetter::setText(cell, "nn_att_num", CUtility::getCommaNumber(attack));
        CWidgetSetter::setText(cell, "nn_shd_num", CUtility::getCommaNumber(defense));
        CWidgetSetter::setText(cell, "nn_mon_name", name);
        CWidgetSetter::setText(cell, "have_num", getHaveText(getShownCount()));
        if (CWidget* have = cell->getWidgetByName("have_num")) {
            if (CSprite* backing = CSprite::create(kCountBacking)) {
                const CSize label = have->getContentSize();
                const CSize dot = backing->getContentSize();
                // Stretches the dot to the label's size: a label 60 wide over a dot 20 wide gives
                // scale 3. An empty dot size keeps scale 1 and avoids dividing by zero.
                backing->setScaleX(dot.width > 0 ? label.width / dot.width : 1);
                backing->setScaleY(dot.height > 0 ? label.height / dot.height : 1);
                backing->setAnchorPoint(have->getAnchorPoint());
                backing->setPosition(have->getPosition());
                // The label's anchor and position hold only within the label's own parent, so the
                // backing goes there, one z step lower to lie behind the text.
                if (auto* parent = dynamic_cast<CWidget*>(have->getParent())) {
                    parent->addNode(backing, have->getLocalZOrder() - 1);
                }
            }
        }
    }
    CWidgetSetter::setStars(cell, "star_nn_%d", 5, grade);
    if (CWidget* icon = cell->getWidgetByName<CButton>("monster_nn")) {
        CWidgetSetter::setLive(icon, true);
    }
    return cell;
}

CWidget* CNormalMonsterEntry::getCellIcon(CTouchGroup* cell)
{
    return cell ? cell->getWidgetByName<CButton>("monster_nn") : nullptr;
}

int CNormalMonsterEntry::getCellId(CRef* pressed)
{
    // Climbs from the pressed widget to the nearest touch group, which alone decides: tag 500007
    // gives 7, a foreign tag gives -1 without looking further up. A null `pressed` skips the loop.
    for (auto* node = dynamic_cast<CNode*>(pressed); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            const int tag = node->getTag();
            return tag >= kCellTagBase && tag < kCellTagBase + 100000 ? tag - kCellTagBase : -1;
        }
    }
    return -1;
}
