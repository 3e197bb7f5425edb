// Numbers with separators, their hidden form, the number readers and the
// time texts the screens show.
#include "CKitUtilityTest.h"

#include "kit/CUtility.h"

#include <climits>
#include <cstdint>
#include <string>

namespace {

class CNumberTextTest : public CKitUtilityTest {};

struct SGroupedCase {
    int64_t m_Value;
    const char* m_Comma;
    const char* m_Hidden;
};

TEST_F(CNumberTextTest, GroupsDigitsInThreesWithTheSignInFront)
{
    // The sign does not count towards a group of three: -999 has no comma, and -123456 gets one
    // after the third digit, not after the second.
    const SGroupedCase cases[] = {
        {0, "0", "?"},
        {7, "7", "?"},
        {999, "999", "???"},
        {1000, "1,000", "?,???"},
        {999999, "999,999", "???,???"},
        {1000000, "1,000,000", "?,???,???"},
        {1234567, "1,234,567", "?,???,???"},
        {-1, "-1", "??"},
        {-999, "-999", "????"},
        {-1000, "-1,000", "??,???"},
        {-1234, "-1,234", "??,???"},
        {-123456, "-123,456", "????,???"},
        {999999999999999999LL, "999,999,999,999,999,999", "???,???,???,???,???,???"},
        {INT64_MAX, "9,223,372,036,854,775,807", "?,???,???,???,???,???,???"},
        // The smallest value has no positive counterpart; it still gets all
        // its digits.
        {INT64_MIN, "-9,223,372,036,854,775,808", "??,???,???,???,???,???,???"},
    };
    for (const SGroupedCase& c : cases) {
        SCOPED_TRACE(c.m_Value);
        // Copying to std::string makes EXPECT_EQ compare characters instead of addresses, and
        // turns a null result into a readable mismatch.
        EXPECT_EQ(copyText(CUtility::getCommaNumber(c.m_Value)), c.m_Comma);
        EXPECT_EQ(copyText(CUtility::getQuestionMarkNumber(c.m_Value)), c.m_Hidden);
    }
}

// All three texts are held at once and checked only after the last call. One buffer shared between
// the calls would fail here, because the later texts would overwrite "1,000".
TEST_F(CNumberTextTest, TextsStayValidUntilTheFrameEnds)
{
    const char* first = CUtility::getCommaNumber(1000);
    const char* second = CUtility::getCommaNumber(-2000);
    const char* third = CUtility::getDateTimeToShortString(59);
    EXPECT_STREQ(first, "1,000");
    EXPECT_STREQ(second, "-2,000");
    EXPECT_STREQ(third, "59s");
}

// Leading spaces and one sign are accepted, and reading stops at the first character that is not a
// digit. A comma ends the number too, so "1,234" gives 1; CommaStringToLongLong is the reader for
// such texts.
TEST_F(CNumberTextTest, AtollReadsALeadingNumber)
{
    const struct {
        const char* m_Text;
        int64_t m_Value;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"abc", 0},
        {"123", 123},
        {"-45", -45},
        {"+5", 5},
        {"  77", 77},
        {"12abc", 12},
        {"1,234", 1},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        // Past the range the reader stops at the range's ends.
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Text ? c.m_Text : "(null)");
        EXPECT_EQ(CUtility::atoll(c.m_Text), c.m_Value);
    }
}

// Products keep only their low 64 bits, so 2^63 lands on INT64_MIN and 2^64 on 0. An exponent of
// zero or less gives 1 for any base listed, 0 included. With an exponent of 1000000000000, one
// multiplication per step would take far too long.
TEST_F(CNumberTextTest, PowMultipliesAndWrapsLikeTheMachine)
{
    const struct {
        int64_t m_Base;
        int64_t m_Exponent;
        int64_t m_Value;
    } wide[] = {
        {2, 10, 1024},
        {10, 18, 1000000000000000000LL},
        {5, 0, 1},
        {5, -3, 1},
        {0, 0, 1},
        {0, 5, 0},
        {-2, 3, -8},
        {-1, 1000001, -1},
        {2, 63, INT64_MIN},
        {2, 64, 0},
        {3, 40, -6289078614652622815LL},
        {-3, 41, 420491770248316829LL},
        // A huge exponent from a reply ends at once, with the wrapped product.
        {7, 1000000000000LL, -8074337051264843775LL},
    };
    for (const auto& c : wide) {
        SCOPED_TRACE(std::to_string(c.m_Base) + "^" + std::to_string(c.m_Exponent));
        EXPECT_EQ(CUtility::pow(c.m_Base, c.m_Exponent), c.m_Value);
    }

    // The int members select the int overload, which wraps at 32 bits: 10^10 less twice 2^32 is
    // 1410065408.
    const struct {
        int m_Base;
        int m_Exponent;
        int m_Value;
    } narrow[] = {
        {2, 10, 1024}, {10, 9, 1000000000}, {10, 10, 1410065408}, {2, 31, INT_MIN},
        {3, 0, 1},     {3, -1, 1},          {-3, 3, -27},         {3, 100, -818408495},
    };
    for (const auto& c : narrow) {
        SCOPED_TRACE(std::to_string(c.m_Base) + "^" + std::to_string(c.m_Exponent));
        EXPECT_EQ(CUtility::pow(c.m_Base, c.m_Exponent), c.m_Value);
    }
}

// Everything but digits is skipped, the minus sign included, so "-12" gives 12. Too large a number
// stops at INT64_MAX, where pow would wrap.
TEST_F(CNumberTextTest, CommaStringsKeepOnlyTheirDigits)
{
    const struct {
        const char* m_Text;
        int64_t m_Value;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"abc", 0},
        {",,,", 0},
        {"1,234,567", 1234567},
        {"-12", 12},
        {"1 2 3", 123},
        {"gold: 5,000 G", 5000},
        {"0,001", 1},
        {"9,223,372,036,854,775,807", INT64_MAX},
        // More than the range holds gives the largest value.
        {"9,223,372,036,854,775,808", INT64_MAX},
        {"1111111111111111111111111111111111111111", INT64_MAX},
        // Only the first 29 digits count: the 30th, a 5, is dropped.
        {"000000000000000000000000000005", 0},
        {"00000000000000000000000000012", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Text ? c.m_Text : "(null)");
        EXPECT_EQ(CUtility::CommaStringToLongLong(c.m_Text), c.m_Value);
    }

    EXPECT_EQ(CUtility::CommaStringToInt("1,000"), 1000);
    EXPECT_EQ(CUtility::CommaStringToInt("2,147,483,647"), INT_MAX);
    // The int form stops at its own limit. Plain truncation of 3,000,000,000 to 32 bits would give
    // -1294967296.
    EXPECT_EQ(CUtility::CommaStringToInt("3,000,000,000"), INT_MAX);
    EXPECT_EQ(CUtility::CommaStringToInt(nullptr), 0);
}

// An empty text passes because no character in it breaks the rule, while null fails. A caller that
// needs a number has to check for the empty text itself.
TEST_F(CNumberTextTest, NumericTextsHoldOnlyAsciiDigits)
{
    EXPECT_TRUE(CUtility::checkNumeric(""));
    EXPECT_TRUE(CUtility::checkNumeric("0123456789"));
    EXPECT_FALSE(CUtility::checkNumeric("12a"));
    EXPECT_FALSE(CUtility::checkNumeric("-1"));
    EXPECT_FALSE(CUtility::checkNumeric("1,000"));
    EXPECT_FALSE(CUtility::checkNumeric("\xEF\xBC\x91")); // a full-width 1
    EXPECT_FALSE(CUtility::checkNumeric(nullptr));
}

struct STimeCase {
    int m_Seconds;
    const char* m_Short;
    const char* m_Item;
    const char* m_Chat;
    const char* m_Full;
};

// 90061 is 86400 + 3600 + 60 + 1, one of each unit. The short form shows the largest unit and the
// one below it, even when that is zero (3600 gives "1h 0m"). The item form differs only at zero
// and below. The chat form says "new" under a minute and drops the seconds after that. The full
// form lists every unit from the largest down.
TEST_F(CNumberTextTest, TimeTextsTakeTheLargestUnitThatIsNotZero)
{
    // For negative times the seconds are the remainder of a division by 60 that rounds towards
    // zero: -90061 leaves -1 and INT_MIN leaves -8.
    const STimeCase cases[] = {
        {90061, "1d 1h", "1d 1h", "1d 1h ago", "1d 1h 1m 1s"},
        {59, "59s", "59s", "new", "59s"},
        {0, "0s", "-", "new", "0s"},
        {1, "1s", "1s", "new", "1s"},
        {60, "1m 0s", "1m 0s", "1m ago", "1m 0s"},
        {3599, "59m 59s", "59m 59s", "59m ago", "59m 59s"},
        {3600, "1h 0m", "1h 0m", "1h 0m ago", "1h 0m 0s"},
        {3661, "1h 1m", "1h 1m", "1h 1m ago", "1h 1m 1s"},
        {86399, "23h 59m", "23h 59m", "23h 59m ago", "23h 59m 59s"},
        {86400, "1d 0h", "1d 0h", "1d 0h ago", "1d 0h 0m 0s"},
        {172800 + 7200 + 5, "2d 2h", "2d 2h", "2d 2h ago", "2d 2h 0m 5s"},
        {INT_MAX, "24855d 3h", "24855d 3h", "24855d 3h ago", "24855d 3h 14m 7s"},
        // Negative times: no unit is above zero, so the seconds (negative)
        // show, the item form shows "-" and the chat form "new".
        {-5, "-5s", "-", "new", "-5s"},
        {-90061, "-1s", "-", "new", "-1s"},
        {INT_MIN, "-8s", "-", "new", "-8s"},
    };
    for (const STimeCase& c : cases) {
        SCOPED_TRACE(c.m_Seconds);
        EXPECT_EQ(copyText(CUtility::getDateTimeToShortString(c.m_Seconds)), c.m_Short);
        EXPECT_EQ(copyText(CUtility::getDateTimeToItemString(c.m_Seconds)), c.m_Item);
        EXPECT_EQ(copyText(CUtility::getDateTimeToChatString(c.m_Seconds)), c.m_Chat);
        EXPECT_EQ(copyText(CUtility::getDateTimeToString(c.m_Seconds)), c.m_Full);
    }
}

} // namespace
