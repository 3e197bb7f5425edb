#pragma once

#include <cstdint>
#include <string>

// The client's built-in catalogue of the 264 monster kinds. Replies name a
// monster by its kind, a number 1..264 (`midx`, `monster_idx` and the like);
// the tables below turn it into the picture set of its icon, battle
// animation and field figure, its catalogue star grade, its element and the
// effect sounds of its attack and skill animations. Every table is indexed
// by kind - 1. The data is read-only and defined once (CMonsterTable.cpp).
//
// The raw tables are for code that walks them; everything that starts from
// a kind a reply sent goes through the checked accessors of CMonsterTable,
// which answer a neutral value (-1, 0, "" or no sound) for a kind outside
// 1..264 instead of reading past a table.
class CMonsterTable {
public:
    CMonsterTable() = delete;

    static constexpr int kKindCount = 264;
    // Sound moments a row holds; later moments of an animation play nothing.
    static constexpr int kSoundMoments = 6;
    // Grades of the star texts (1..7).
    static constexpr int kStarTextCount = 7;

    // The animations of a monster figure that have sound rows.
    static constexpr int kAnimationAttack = 3;
    static constexpr int kAnimationSkill = 4;

    // Elements of _monster_attribute_table.
    static constexpr int kAttributeLight = 1;
    static constexpr int kAttributeFire = 2;
    static constexpr int kAttributeDark = 3;
    static constexpr int kAttributeTree = 4;
    static constexpr int kAttributeWater = 5;

    // True for a kind the catalogue knows (1..264).
    static bool isKind(int kind);

    // The kind's picture set: image grade 0..3 and image index 0..65; -1 for
    // an unknown kind.
    static int getImageGrade(int kind);
    static int getImageIndex(int kind);
    // Asset names from the picture set; "" for an unknown kind.
    // "monster/battle/n_%d_%02d.ans.lz" (grade, index).
    static std::string getBattleAnimationFile(int kind);
    // "monster/icon/n_%d_%02d.png" (grade, index).
    static std::string getIconFile(int kind);
    // The battle show's small field figure,
    // "monster/field_monster/m_f_%d_%d.png" (grade mod 2, index).
    static std::string getFieldFigureFile(int kind);

    // The catalogue star grade 1..6; 0 for an unknown kind.
    static int getKindGrade(int kind);
    // Whether star widget `star` (numbered from 1) shows for the kind: while
    // its number is below the grade, so grade 1 shows none and grade 6 five.
    static bool isStarShown(int kind, int star);
    // "☆" for grade 1 up to six filled stars for grade 7; "" outside 1..7.
    static const char* getGradeStarText(int grade);

    // The element 1..5 (light, fire, dark, tree, water); 0 for an unknown
    // kind.
    static int getAttribute(int kind);
    // The name of the layout's element icon that shows for the kind:
    // "ic_light", "ic_fire", "ic_dark", "ic_tree" or "ic_water"; "" for an
    // unknown kind.
    static const char* getAttributeIconName(int kind);

    // The effect number of sound moment `moment` (0 upward) of the kind's
    // attack or skill animation; 0 (no sound) for an unknown kind, a moment
    // outside 0..5 or another animation. A non-zero number is played with
    // CGameSound::playEFF(number).
    static int getAttackSound(int kind, int moment);
    static int getSkillSound(int kind, int moment);
    // The same by animation number (kAnimationAttack, kAnimationSkill).
    static int getAnimationSound(int kind, int animation, int moment);
};

// {image grade 0..3, image index 0..65} per kind.
extern const int32_t _monster_image_table[CMonsterTable::kKindCount][2];
// Catalogue star grade 1..6 per kind.
extern const int32_t _monster_kind_grade[CMonsterTable::kKindCount];
// Element 1..5 per kind.
extern const int32_t _monster_attribute_table[CMonsterTable::kKindCount];
// Effect numbers (14..82, 0 for none) of the six sound moments of the attack
// animation (3) and of the skill animation (4), per kind.
extern const int32_t _monster_attack_sound_table[CMonsterTable::kKindCount][CMonsterTable::kSoundMoments];
extern const int32_t _monster_skill_sound_table[CMonsterTable::kKindCount][CMonsterTable::kSoundMoments];
// Star texts indexed by grade - 1 (grades 1..7).
extern const char* const _grade_star_text[CMonsterTable::kStarTextCount];
