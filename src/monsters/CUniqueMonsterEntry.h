#pragma once

// One unique monster as the monster replies describe it (the unique list,
// the auction's lists and the reinforcement list share the element shape),
// with what every screen that shows such monsters does alike: the skill
// text, the full name, the grid cell "uieditor/monsterUi_inch_table_kk.json"
// and the monster panel of the information popups.
//
// A screen keeps its entries by their `id` (the entry's place in the reply)
// and owns their texts; a cell carries the tag kCellTagBase + `id`, so a
// pressed icon finds its entry again through getCellId.

#include "platform/base/CGeometry.h"
#include "platform/ui/CWidget.h"

#include <cstdint>
#include <string>

namespace tinyxml2 {
class XMLElement;
}
class CMonsterAnimation;
class CNode;
class CTouchGroup;
class CUserInfo;

class CUniqueMonsterEntry {
public:
    static constexpr int kCellTagBase = 600000;
    static constexpr const char* kCellLayout = "uieditor/monsterUi_inch_table_kk.json";
    static constexpr int kCellZ = 10;
    static constexpr float kCellLeft = 4;
    static constexpr float kCellStep = 128;
    static constexpr int kColumns = 5;
    static constexpr int kStars = 5;
    // The town shows the first four of the unique list.
    static constexpr int kTownSlots = 4;
    // The panel's comment view and monster, as children of their widgets.
    static constexpr int kCommentViewTag = 10;
    static constexpr int kPanelMonsterTag = 10;
    static constexpr float kCommentFontSize = 24;

    // Which width `idx` has in the reply: 64 bits in the unique list, 32 in
    // the others.
    enum class EIdxWidth { Bits32, Bits64 };

    // Reads one element; a missing attribute reads 0 or "". The skill text
    // is built as well.
    static CUniqueMonsterEntry read(const tinyxml2::XMLElement* element, EIdxWidth width);

    // The skill text: types 26, 28, 29, 30 fill the long template with
    // value / 2; a type below 1 has none; the other types fill it with the
    // skill's point value and value / 2, in that order. Only those values go
    // into the server's template. A type past the known ones (above 30) has
    // no point value: no text.
    static std::string makeSkillText(const char* longTemplate, int grade, int type, int value);

    // The number the requests send for this monster: the low 32 bits of idx.
    int32_t getRequestIdx() const { return static_cast<int32_t>(static_cast<uint32_t>(idx)); }
    // "title name" without a skill, "title title2 name" with one.
    std::string getFullName() const;
    // The panel's skill line: " " without a skill, else "[short] text".
    std::string getSkillLine() const;
    // The kind is one the catalogue knows (1..264); any other gets no icon
    // and an empty animation.
    bool isKnownKind() const;
    // "monster/icon/n_%d_%02d.png" and "monster/battle/n_%d_%02d.ans.lz" of
    // (image_grade, image_index).
    std::string getIconFile() const;
    std::string getAnimationFile() const;

    // Slot `id` (0..3) of the town's unique monsters; other ids change nothing.
    void copyToTown(CUserInfo* userInfo) const;

    // The grid cell: the layout at (4 + 128 x column, y - offset) in
    // `container` (z 10, tag 600000 + id), its labels, icon and stars; the
    // icon "monster_kk" is wired to `handler`. Null when the layout cannot be
    // read.
    template <typename T>
    CTouchGroup* addCell(CNode* container, int column, float y, float offset, T* target,
                         void (T::*handler)(CRef*, CTouchEventType)) const
    {
        CTouchGroup* cell = addCellLayout(container, column, y, offset);
        if (CWidget* icon = getCellIcon(cell)) {
            icon->addTouchEventListener(target, handler);
        }
        return cell;
    }
    // The entry id of a pressed widget inside a cell (its touch group's tag
    // less 600000), or -1 when the widget is in no cell.
    static int getCellId(CRef* pressed);

    // The monster panel of an information popup for this entry; `rank` is
    // the number its "rank_num" shows ("Rank %d").
    void setPanel(CTouchGroup* window, int rank) const;

    // --- the panel's parts, shared with the normal monsters' popups ---

    // "exptxt_box": the comment in a vertical scroll view of the box's size.
    static void setCommentBox(CTouchGroup* window, const char* comment);
    // Element icons "ic_light" .. "ic_water": the one of `attribute` shown.
    static void setAttributeIcons(CTouchGroup* window, int attribute);
    // The idle monster in `holder` at (-10, 10), the holder itself made
    // transparent; nothing is loaded for an unknown kind (an empty player).
    static CMonsterAnimation* addPanelMonster(CTouchGroup* window, const char* holder, bool knownKind,
                                              int imageGrade, int imageIndex);
    // Gives the panel monster of window `windowTag` (a CGameMain child) the
    // opacity of its "Panel_20", so it fades with the popup.
    static void followPanelOpacity(int windowTag, const char* holder = "info_mon_mix");

    int32_t id = 0;
    int64_t idx = 0;
    int32_t midx = 0;
    std::string name;
    std::string comment;
    std::string name_add_0;
    std::string name_add_1;
    int32_t request_level = 0;
    int32_t grade = 0;
    int32_t attack = 0;
    int32_t defense = 0;
    int32_t image_grade = 0;
    int32_t image_index = 0;
    int32_t skill_0 = 0;
    int32_t skill_1 = 0;
    int32_t normal_attack = 0;
    int32_t normal_defense = 0;
    std::string skill_name_short;
    std::string skill_name_long;
    int32_t attrubute = 0;
    int64_t price = 0;
    // Built from the skill attributes (makeSkillText).
    std::string m_SkillText;

private:
    CTouchGroup* addCellLayout(CNode* container, int column, float y, float offset) const;
    static CWidget* getCellIcon(CTouchGroup* cell);
};
