#pragma once

// One normal monster kind of the normal monster list or the clan pool (the
// player, or the clan, owns a count of it), and its kind cell
// "uieditor/monsterUi_mon_table_nn.json" with the tag 500000 + `id`.
//
// The lists index their kinds by `id`; `collect` takes the reply's `monster`
// elements whose id lies in 0 .. count - 1 and is not yet taken, so a hostile
// list can neither index past the screen's kinds nor size anything past what
// the reply holds.

#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
class CNode;
class CTouchGroup;

class CNormalMonsterEntry {
public:
    static constexpr int kCellTagBase = 500000;
    static constexpr const char* kCellLayout = "uieditor/monsterUi_mon_table_nn.json";
    static constexpr float kCellLeft = 4;
    static constexpr float kCellStep = 128;
    static constexpr float kCellDrop = 192;
    static constexpr int kCellZ = 10;
    static constexpr int kColumns = 5;
    static constexpr float kLineHeight = 198;

    static CNormalMonsterEntry read(const tinyxml2::XMLElement* element);
    // The reply's kinds in reply order, each id in 0 .. count - 1 once.
    static std::vector<CNormalMonsterEntry> collect(const tinyxml2::XMLElement* root, int count);
    // The `monster_count` (or any count) element's number, negative read as 0.
    static int readCount(const tinyxml2::XMLElement* root, const char* name);

    // Locked: no grade, or a negative count.
    bool isLocked() const { return grade < 1 || mon_count < 0; }
    // The owned count shown: a negative count as 0.
    int64_t getShownCount() const { return mon_count < 0 ? 0 : mon_count; }
    bool isKnownKind() const;
    std::string getIconFile() const;
    std::string getAnimationFile() const;

    // The cell at (4 + 128 x column, y - 192) in `container`, its icon
    // "monster_nn" wired to `handler`; `playerLevel` decides a locked higher
    // grade's "????".
    template <typename T>
    CTouchGroup* addCell(CNode* container, int column, float y, int playerLevel, T* target,
                         void (T::*handler)(CRef*, CTouchEventType)) const
    {
        CTouchGroup* cell = addCellLayout(container, column, y, playerLevel);
        if (CWidget* icon = getCellIcon(cell)) {
            icon->addTouchEventListener(target, handler);
        }
        return cell;
    }
    // The entry id of a pressed widget in a kind cell, or -1.
    static int getCellId(CRef* pressed);
    // "x%s" of a count with separators (the cell's "have_num").
    static std::string getHaveText(int64_t count);

    int32_t id = 0;
    int32_t idx = 0;
    std::string name;
    std::string comment;
    int32_t mon_count = 0;
    int32_t request_level = 0;
    int32_t grade = 0;
    int32_t attribute = 0;
    int32_t attack = 0;
    int32_t defense = 0;
    int32_t price_gold = 0;
    int32_t price_gem = 0;
    int32_t maintenance = 0;
    int32_t image_grade = 0;
    int32_t image_index = 0;

private:
    CTouchGroup* addCellLayout(CNode* container, int column, float y, int playerLevel) const;
    static CWidget* getCellIcon(CTouchGroup* cell);
};
