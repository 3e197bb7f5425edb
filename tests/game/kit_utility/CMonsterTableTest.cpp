// The built-in catalogue of the 264 monster kinds.
#include "CKitUtilityTest.h"

#include "kit/CMonsterTable.h"

#include <climits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Row = std::vector<int>;

// The array is taken by reference, so its length stays part of the type and std::end works. A
// vector compares by content, which a bare array does not.
Row rowOf(const int32_t (&row)[CMonsterTable::kSoundMoments])
{
    return Row(std::begin(row), std::end(row));
}

// Zero stands for no sound, and repeats count separately: {53, 53, 0, 0, 0, 0} gives 2.
int soundsIn(const int32_t (&row)[CMonsterTable::kSoundMoments])
{
    int count = 0;
    for (int32_t sound : row)
        count += sound != 0 ? 1 : 0;
    return count;
}

// Four grades (0 to 3) times 66 indices (0 to 65) make exactly 264 pairs. With all 264 kinds
// inside those ranges and 264 different pairs in the set, no pair is missing or used twice. A
// single duplicate would leave the set at 263.
TEST(CMonsterTableTest, PictureSetsAreEveryGradeAndIndexPairOnce)
{
    std::set<std::pair<int, int>> pairs;
    for (int kind = 1; kind <= CMonsterTable::kKindCount; ++kind) {
        // Kinds count from 1 and table rows from 0, so direct table reads in these tests subtract
        // one.
        const int grade = _monster_image_table[kind - 1][0];
        const int index = _monster_image_table[kind - 1][1];
        EXPECT_GE(grade, 0) << kind;
        EXPECT_LE(grade, 3) << kind;
        EXPECT_GE(index, 0) << kind;
        EXPECT_LE(index, 65) << kind;
        pairs.insert({grade, index});
    }
    EXPECT_EQ(pairs.size(), 264u);
}

TEST(CMonsterTableTest, GradesAndElementsKeepTheirCounts)
{
    std::map<int, int> grades;
    std::map<int, int> elements;
    for (int kind = 1; kind <= CMonsterTable::kKindCount; ++kind) {
        ++grades[_monster_kind_grade[kind - 1]];
        ++elements[_monster_attribute_table[kind - 1]];
    }
    // The counts add up to 264. Comparing the whole map also rejects a grade outside 1 to 6, since
    // it would show up as an extra key.
    EXPECT_EQ(grades, (std::map<int, int>{{1, 89}, {2, 45}, {3, 40}, {4, 35}, {5, 30}, {6, 25}}));
    for (const auto& [element, count] : elements) {
        EXPECT_GE(element, 1);
        EXPECT_LE(element, 5);
        EXPECT_GT(count, 0);
    }
    // Five different keys, each within 1 to 5, mean that every element is in use.
    EXPECT_EQ(elements.size(), 5u);
}

TEST(CMonsterTableTest, KindsNameTheirPicturesGradesAndElements)
{
    // The picture grade is separate from the kind's own grade: kind 38 has picture grade 2 but
    // grade 1. Battle and icon names pad the index to two digits, field names do not (n_1_03
    // against m_f_1_3). The field names of picture grades 2 and 3 carry 0 and 1, so kinds 2 and 38
    // share m_f_0_12.
    const struct {
        int m_Kind;
        int m_ImageGrade;
        int m_ImageIndex;
        int m_Grade;
        int m_Element;
        const char* m_Animation;
        const char* m_Icon;
        const char* m_Field;
        const char* m_ElementIcon;
    } cases[] = {
        {1, 0, 44, 1, 1, "monster/battle/n_0_44.ans.lz", "monster/icon/n_0_44.png",
         "monster/field_monster/m_f_0_44.png", "ic_light"},
        {2, 0, 12, 1, 2, "monster/battle/n_0_12.ans.lz", "monster/icon/n_0_12.png",
         "monster/field_monster/m_f_0_12.png", "ic_fire"},
        {3, 0, 23, 1, 4, "monster/battle/n_0_23.ans.lz", "monster/icon/n_0_23.png",
         "monster/field_monster/m_f_0_23.png", "ic_tree"},
        {13, 1, 3, 2, 5, "monster/battle/n_1_03.ans.lz", "monster/icon/n_1_03.png",
         "monster/field_monster/m_f_1_3.png", "ic_water"},
        {38, 2, 12, 1, 2, "monster/battle/n_2_12.ans.lz", "monster/icon/n_2_12.png",
         "monster/field_monster/m_f_0_12.png", "ic_fire"},
        {68, 3, 11, 1, 2, "monster/battle/n_3_11.ans.lz", "monster/icon/n_3_11.png",
         "monster/field_monster/m_f_1_11.png", "ic_fire"},
        // The last kind reads the last entry of every table.
        {264, 3, 65, 6, 3, "monster/battle/n_3_65.ans.lz", "monster/icon/n_3_65.png",
         "monster/field_monster/m_f_1_65.png", "ic_dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Kind);
        EXPECT_TRUE(CMonsterTable::isKind(c.m_Kind));
        EXPECT_EQ(CMonsterTable::getImageGrade(c.m_Kind), c.m_ImageGrade);
        EXPECT_EQ(CMonsterTable::getImageIndex(c.m_Kind), c.m_ImageIndex);
        EXPECT_EQ(CMonsterTable::getKindGrade(c.m_Kind), c.m_Grade);
        EXPECT_EQ(CMonsterTable::getAttribute(c.m_Kind), c.m_Element);
        EXPECT_EQ(CMonsterTable::getBattleAnimationFile(c.m_Kind), c.m_Animation);
        EXPECT_EQ(CMonsterTable::getIconFile(c.m_Kind), c.m_Icon);
        EXPECT_EQ(CMonsterTable::getFieldFigureFile(c.m_Kind), c.m_Field);
        EXPECT_STREQ(CMonsterTable::getAttributeIconName(c.m_Kind), c.m_ElementIcon);
    }
}

// A star widget shows for a star of at least 1 that is still below the kind's grade. Grade 6
// therefore shows five, and grade 1 shows none.
TEST(CMonsterTableTest, StarsShowBelowTheGrade)
{
    // Kind 1 has grade 1: no star widget and the empty star.
    for (int star = 0; star <= 7; ++star)
        EXPECT_FALSE(CMonsterTable::isStarShown(1, star)) << star;
    EXPECT_STREQ(CMonsterTable::getGradeStarText(CMonsterTable::getKindGrade(1)), "☆");
    // Kind 264 has grade 6: stars 1 to 5.
    for (int star = 1; star <= 5; ++star)
        EXPECT_TRUE(CMonsterTable::isStarShown(264, star)) << star;
    EXPECT_FALSE(CMonsterTable::isStarShown(264, 6));
    EXPECT_FALSE(CMonsterTable::isStarShown(264, 0));

    // From grade 2 on, the text has one solid star fewer than the grade. Grade 7 has a text as
    // well, although the catalogue's grades end at 6.
    const char* const texts[] = {"☆", "★", "★★", "★★★", "★★★★", "★★★★★", "★★★★★★"};
    for (int grade = 1; grade <= 7; ++grade) {
        EXPECT_STREQ(_grade_star_text[grade - 1], texts[grade - 1]);
        EXPECT_STREQ(CMonsterTable::getGradeStarText(grade), texts[grade - 1]);
    }
    // Grades on either side of the table give an empty text and not null, which EXPECT_STREQ would
    // tell apart.
    EXPECT_STREQ(CMonsterTable::getGradeStarText(0), "");
    EXPECT_STREQ(CMonsterTable::getGradeStarText(8), "");
}

// The row counts add up to 264. No row has five sounds, so 5 is missing from the expected map; a
// key with a zero count would make the maps differ.
TEST(CMonsterTableTest, AttackRowsStartWithTheirSoundsInTheStatedCounts)
{
    std::map<int, int> rows;
    for (int kind = 1; kind <= CMonsterTable::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        // The reference keeps the row an array of known length. A plain auto would decay to a
        // pointer, which soundsIn does not accept.
        const auto& row = _monster_attack_sound_table[kind - 1];
        EXPECT_NE(row[0], 0);
        const int sounds = soundsIn(row);
        // With 53, 67, 34, 31, 0, 0 there are four sounds, so moments 0 to 3 must be filled and 4
        // and 5 empty. A gap such as 53, 0, 67 counts two sounds and fails at moments 1 and 2.
        for (int moment = 0; moment < CMonsterTable::kSoundMoments; ++moment) {
            // Sounds come first: a row's sounds fill its first columns.
            EXPECT_EQ(row[moment] != 0, moment < sounds) << moment;
            if (row[moment] != 0) {
                EXPECT_GE(row[moment], 14);
                EXPECT_LE(row[moment], 82);
            }
        }
        ++rows[sounds];
    }
    EXPECT_EQ(rows, (std::map<int, int>{{1, 224}, {2, 24}, {3, 12}, {4, 2}, {6, 2}}));
}

// The expected map has no key 0, so each of the 264 rows holds at least one sound. Unlike the
// attack test, this one does not check that the sounds come before the zeros.
TEST(CMonsterTableTest, SkillRowsHaveASoundInTheStatedCounts)
{
    std::map<int, int> rows;
    for (int kind = 1; kind <= CMonsterTable::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const auto& row = _monster_skill_sound_table[kind - 1];
        for (int32_t sound : row) {
            if (sound != 0) {
                EXPECT_GE(sound, 14);
                EXPECT_LE(sound, 82);
            }
        }
        ++rows[soundsIn(row)];
    }
    EXPECT_EQ(rows, (std::map<int, int>{{1, 106}, {2, 104}, {3, 40}, {4, 10}, {5, 4}}));
}

TEST(CMonsterTableTest, KnownRowsAreKeptExactly)
{
    // These rows pin order and repeats, which the counting tests cannot see: swapping the 31 and
    // 54 of kind 2's skill would leave every count unchanged.
    const struct {
        int m_Kind;
        Row m_Attack;
        Row m_Skill;
    } rows[] = {
        {1, {52, 0, 0, 0, 0, 0}, {53, 53, 0, 0, 0, 0}},
        {2, {31, 0, 0, 0, 0, 0}, {31, 54, 0, 0, 0, 0}},
        {5, {58, 0, 0, 0, 0, 0}, {48, 0, 0, 0, 0, 0}},
        {6, {59, 0, 0, 0, 0, 0}, {14, 36, 0, 0, 0, 0}},
        {58, {61, 0, 0, 0, 0, 0}, {25, 26, 22, 25, 26, 0}},
        {102, {53, 67, 34, 31, 0, 0}, {56, 49, 49, 49, 0, 0}},
        {163, {80, 81, 0, 0, 0, 0}, {80, 81, 80, 81, 80, 0}},
        {202, {67, 53, 67, 53, 67, 53}, {65, 31, 0, 0, 0, 0}},
        {264, {55, 0, 0, 0, 0, 0}, {55, 31, 0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.m_Kind);
        EXPECT_EQ(rowOf(_monster_attack_sound_table[r.m_Kind - 1]), r.m_Attack);
        EXPECT_EQ(rowOf(_monster_skill_sound_table[r.m_Kind - 1]), r.m_Skill);
    }
}

TEST(CMonsterTableTest, SoundMomentsPlayTheirColumn)
{
    // Kind 2 attacking: 31 at its first moment, nothing later; its skill
    // plays 31 and then 54.
    EXPECT_EQ(CMonsterTable::getAnimationSound(2, CMonsterTable::kAnimationAttack, 0), 31);
    // A row has six columns, so moments 1 to 5 read stored zeros, while 6 to 9 lie past its end
    // and must give 0 without reading the next kind's row.
    for (int moment = 1; moment < 10; ++moment)
        EXPECT_EQ(CMonsterTable::getAnimationSound(2, CMonsterTable::kAnimationAttack, moment), 0) << moment;
    EXPECT_EQ(CMonsterTable::getAnimationSound(2, CMonsterTable::kAnimationSkill, 0), 31);
    EXPECT_EQ(CMonsterTable::getAnimationSound(2, CMonsterTable::kAnimationSkill, 1), 54);
    EXPECT_EQ(CMonsterTable::getSkillSound(2, 2), 0);
    // The sixth moment is the last with a column.
    EXPECT_EQ(CMonsterTable::getAttackSound(202, 5), 53);
    // Index 6 is the first one past the row. Kind 202 fills all six columns, so the 0 here comes
    // from the range check and not from an empty column.
    EXPECT_EQ(CMonsterTable::getAttackSound(202, 6), 0);
    EXPECT_EQ(CMonsterTable::getAttackSound(202, -1), 0);
    EXPECT_EQ(CMonsterTable::getAttackSound(202, INT_MAX), 0);
    // Other animations (idle, hit, ...) have no sounds.
    for (int animation : {0, 1, 2, 5, -1})
        EXPECT_EQ(CMonsterTable::getAnimationSound(202, animation, 0), 0) << animation;
}

TEST(CMonsterTableTest, UnknownKindsReadNoTable)
{
    // 0 and 265 are the direct neighbours of the valid range 1 to 264. The extreme values catch a
    // check that overflows when it subtracts one.
    for (int kind : {0, -1, 265, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(CMonsterTable::isKind(kind));
        // Picture grade and index answer -1 because 0 is a valid value for both. Grade and element
        // start at 1, so 0 is free to mean unknown there.
        EXPECT_EQ(CMonsterTable::getImageGrade(kind), -1);
        EXPECT_EQ(CMonsterTable::getImageIndex(kind), -1);
        EXPECT_EQ(CMonsterTable::getKindGrade(kind), 0);
        EXPECT_EQ(CMonsterTable::getAttribute(kind), 0);
        EXPECT_EQ(CMonsterTable::getBattleAnimationFile(kind), "");
        EXPECT_EQ(CMonsterTable::getIconFile(kind), "");
        EXPECT_EQ(CMonsterTable::getFieldFigureFile(kind), "");
        // The icon name is a C string, and even for an unknown kind it must be an empty text, not
        // null.
        EXPECT_STREQ(CMonsterTable::getAttributeIconName(kind), "");
        EXPECT_FALSE(CMonsterTable::isStarShown(kind, 1));
        EXPECT_EQ(CMonsterTable::getAttackSound(kind, 0), 0);
        EXPECT_EQ(CMonsterTable::getSkillSound(kind, 0), 0);
    }
}

} // namespace
