// Medals, monster skill points, loading tips, the language and the local
// time.
#include "CKitUtilityTest.h"

#include "app/CGameApp.h"
#include "platform/base/CClock.h"
#include "kit/CUtility.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <set>
#include <string>

namespace {

// Only the local time test pins the clock, but the reset sits in the fixture so that it also runs
// when an ASSERT leaves a test early.
class CGameRulesTest : public CKitUtilityTest {
protected:
    void TearDown() override
    {
        // The clock setting is static, so a fixed time left in place would carry over into later
        // tests of the same process.
        CClock::setSystem();
        CKitUtilityTest::TearDown();
    }
};

// Both ends of each band are checked and every band starts one above the last one's end, so each
// threshold is pinned from both sides: 499 gives medal 1 and 500 gives medal 2.
TEST_F(CGameRulesTest, MedalFollowsTheHonorTable)
{
    // Each medal's lowest and highest honor.
    const struct {
        int m_Low;
        int m_High;
        int m_Medal;
    } rows[] = {
        {INT_MIN, 499, 1}, {500, 999, 2},   {1000, 1499, 3},  {1500, 1899, 4},   {1900, 2299, 5},
        {2300, 2699, 6},   {2700, 2999, 7}, {3000, 3299, 8},  {3300, 3599, 9},   {3600, 3999, 10},
        {4000, 4399, 11},  {4400, 4799, 12}, {4800, 5299, 13}, {5300, 5799, 14}, {5800, 6299, 15},
        {6300, 6899, 16},  {6900, 7499, 17}, {7500, 8099, 18}, {8100, INT_MAX, 19},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Medal);
        EXPECT_EQ(CUtility::getMedalIndex(row.m_Low), row.m_Medal);
        EXPECT_EQ(CUtility::getMedalIndex(row.m_High), row.m_Medal);
    }
    EXPECT_EQ(CUtility::getMedalIndex(0), 1);
}

// The values fit 10 x n(n+1)(n+2) / 6: grade 3 gives 10 x 60 / 6 = 100, grade 6 gives 10 x 336 / 6
// = 560.
TEST_F(CGameRulesTest, PointGradeIsTheCubicFormula)
{
    EXPECT_FLOAT_EQ(CUtility::getMonsterPointGrade(1), 10.0f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterPointGrade(2), 40.0f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterPointGrade(3), 100.0f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterPointGrade(6), 560.0f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterPointGrade(0), 0.0f);
}

TEST_F(CGameRulesTest, SkillPointUsesTheFactorOfItsType)
{
    // Type 1 has factor 2 and scales with grade + 2: 2 x 5 x 10 / 80 = 1.25. Type 19 has factor 7
    // and scales with the point grade: 100 x 7 x 10 = 7000.
    EXPECT_FLOAT_EQ(CUtility::getMonsterSkillPoint(3, 1, 10), 1.25f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterSkillPoint(3, 19, 10), 7000.0f);

    // With grade 1 and value 1, c is the factor: types 19..24 give
    // c x 10, every other type c x 3 / 80.
    const int factors[30] = {2, 3, 3, 3, 3, 2, 5, 7, 7, 7, 7, 5, 6, 8, 8,
                             8, 8, 6, 7, 10, 10, 10, 10, 7, 4, 5, 10, 10, 10, 5};
    // Types count from 1 while the array counts from 0, hence the type - 1 below.
    for (int type = 1; type <= 30; ++type) {
        SCOPED_TRACE(type);
        const int factor = factors[type - 1];
        // Dividing by 80.0 keeps the fraction. In whole numbers, type 1 would expect 2 x 3 / 80 =
        // 0 instead of 0.075.
        const float expected = (type >= 19 && type <= 24) ? static_cast<float>(factor * 10)
                                                          : static_cast<float>(factor * 3 / 80.0);
        EXPECT_FLOAT_EQ(CUtility::getMonsterSkillPoint(1, type, 1), expected);
    }

    // The point-grade types keep only the whole part: 7 x 7 x 40 = 1960,
    // 1 x 4 x 10 / 3 = 13.33 -> 13.
    EXPECT_FLOAT_EQ(CUtility::getMonsterSkillPoint(2, 19, 7), 1960.0f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterSkillPoint(1, 25, 1), 4 * 3 / 80.0f);
    EXPECT_FLOAT_EQ(CUtility::getMonsterSkillPoint(4, 20, 1), std::trunc(10 * (4.0f * 5 * 6 * 5 / 3)));

    // Values from a reply that would pass an int are taken whole.
    EXPECT_GT(CUtility::getMonsterSkillPoint(6, 20, INT_MAX), 0.0f);
    // At these sizes even grade + 2 would overflow an int, and a wrapped product could change
    // sign, so the checks look at the sign alone.
    EXPECT_GT(CUtility::getMonsterSkillPoint(INT_MAX, 20, INT_MAX), 0.0f);
    EXPECT_GT(CUtility::getMonsterSkillPoint(INT_MAX, 27, INT_MAX), 0.0f);
    EXPECT_LT(CUtility::getMonsterSkillPoint(INT_MAX, 27, INT_MIN), 0.0f);
}

TEST_F(CGameRulesTest, SkillTypeOutsideTheTableReadsNothingAndShowsNoText)
{
    // 0 and 31 are the nearest neighbours of the valid range 1 to 30; the extremes would expose an
    // index computed before the range check.
    for (int type : {0, -1, 31, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(CUtility::isMonsterSkillType(type));
        EXPECT_EQ(CUtility::getMonsterSkillPoint(3, type, 10), 0.0f);
        EXPECT_STREQ(CUtility::getMonsterSkillText("+%.2f", 3, type, 10), "");
    }
    EXPECT_TRUE(CUtility::isMonsterSkillType(1));
    EXPECT_TRUE(CUtility::isMonsterSkillType(30));
    EXPECT_STREQ(CUtility::getMonsterSkillText("+%.2f", 3, 1, 10), "+1.25");
    EXPECT_STREQ(CUtility::getMonsterSkillText("HP +%.0f", 3, 19, 10), "HP +7000");
    // A skill format of the server with no real conversion prints as it is.
    EXPECT_STREQ(CUtility::getMonsterSkillText("%d%n", 3, 1, 10), "%d%n");
    // A null format yields an empty string, even for a valid type.
    EXPECT_STREQ(CUtility::getMonsterSkillText(nullptr, 3, 1, 10), "");
}

// Strict UTF-8: whole sequences only.
bool isWellFormedUtf8(const std::string& text)
{
    // Steps one whole sequence at a time. An empty string passes, which is why the tips are tested
    // for emptiness separately.
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // The lead byte decides the length. 0x80 to 0xBF can only continue a sequence, 0xC0 and
        // 0xC1 would be overlong forms, and anything above 0xF4 lies past U+10FFFF; all of these
        // get size 0.
        size_t size = lead < 0x80 ? 1 : (lead >= 0xC2 && lead <= 0xDF) ? 2 : (lead >= 0xE0 && lead <= 0xEF) ? 3
                                                                     : (lead >= 0xF0 && lead <= 0xF4) ? 4 : 0;
        // This must come before the inner loop, which would otherwise read past the end of a
        // cut-off sequence. Rejecting size 0 also keeps the outer loop advancing.
        if (size == 0 || at + size > text.size())
            return false;
        for (size_t k = 1; k < size; ++k) {
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
                return false;
        }
        at += size;
    }
    return true;
}

TEST_F(CGameRulesTest, TipsComeInSeventeensPerLanguage)
{
    EXPECT_STREQ(CUtility::getTip(0, 0), "The power of Monster from the same grade depends on their rank.");
    EXPECT_STREQ(CUtility::getTip(0, 5), "Each building has the maximum number that  you can own.");
    EXPECT_STREQ(CUtility::getTip(0, 16), "Press the Clan button in the Monster menu to request clan support.");
    // Languages without a block of their own read the English tips.
    for (int language : {1, 3, 6, 9, 11, 12, 13, 14, -1, 99}) {
        SCOPED_TRACE(language);
        for (int index = 0; index < CUtility::kTipCount; ++index)
            EXPECT_STREQ(CUtility::getTip(language, index), CUtility::getTip(0, index));
    }
    // The English block and the six translated ones: whole, well-formed, and
    // each tip its own.
    std::set<std::string> all;
    // These are exactly the languages left out of the fallback list above.
    for (int language : {0, 2, 4, 5, 7, 8, 10}) {
        SCOPED_TRACE(language);
        for (int index = 0; index < CUtility::kTipCount; ++index) {
            const std::string tip = CUtility::getTip(language, index);
            EXPECT_FALSE(tip.empty()) << index;
            EXPECT_TRUE(isWellFormedUtf8(tip)) << index;
            all.insert(tip);
        }
    }
    // The set drops duplicates, so a tip repeated within a language or left untranslated in
    // another lowers the total: 7 x 17 = 119.
    EXPECT_EQ(all.size(), 7u * CUtility::kTipCount);
    // An index just outside a block must give an empty string, not a tip from the neighbouring
    // block.
    for (int language : {0, 7}) {
        EXPECT_STREQ(CUtility::getTip(language, -1), "");
        EXPECT_STREQ(CUtility::getTip(language, 17), "");
    }
}

TEST_F(CGameRulesTest, CurrentLanguageIsTheOptionsRecordsFirstWord)
{
    // The language falls back to 0 while no app exists, so an instance left alive elsewhere would
    // spoil the next check.
    ASSERT_EQ(CGameApp::getInstance(), nullptr);
    EXPECT_EQ(CUtility::getCurrentLanguage(), 0);
    {
        // Constructing the app makes it the current instance. The inner scope destroys it before
        // the last check, which expects the fallback again.
        auto app = std::make_unique<CGameApp>();
        app->m_Option.language = 7;
        EXPECT_EQ(CUtility::getCurrentLanguage(), 7);
        // Word 0 and the language field are two views of one value, so writing the word changes
        // the language.
        app->m_Option.setWord(0, 10);
        EXPECT_EQ(CUtility::getCurrentLanguage(), 10);
    }
    EXPECT_EQ(CUtility::getCurrentLanguage(), 0);
}

TEST_F(CGameRulesTest, LocalTimeIsTheClocksTimeBrokenDown)
{
    const int64_t now = 1400000000; // May 2014
    CClock::setFixed(now);
    struct tm expected {};
    const time_t t = static_cast<time_t>(now);
    // The expected parts come from the same machine's time zone, so the test holds wherever it
    // runs. The literal year is also good in every zone, since the moment is far from New Year.
    ASSERT_NE(localtime_r(&t, &expected), nullptr);

    // Zero is a valid hour, minute and second, so those start at -1 to reveal an output that was
    // never written.
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    const struct tm parts = CUtility::getLocalTime(&year, &month, &day, &hour, &minute, &second);
    EXPECT_EQ(year, expected.tm_year + 1900);
    EXPECT_EQ(year, 2014);
    EXPECT_EQ(month, expected.tm_mon + 1);
    EXPECT_EQ(day, expected.tm_mday);
    EXPECT_EQ(hour, expected.tm_hour);
    EXPECT_EQ(minute, expected.tm_min);
    EXPECT_EQ(second, expected.tm_sec);
    // The day of the year has no output pointer, so it is checked through the returned struct.
    EXPECT_EQ(parts.tm_yday, expected.tm_yday);

    // Any output may be left out.
    int onlyHour = -1;
    CUtility::getLocalTime(nullptr, nullptr, nullptr, &onlyHour, nullptr, nullptr);
    EXPECT_EQ(onlyHour, expected.tm_hour);
    CUtility::getLocalTime(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace
