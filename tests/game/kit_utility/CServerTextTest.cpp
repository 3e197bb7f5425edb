// Server format texts: the server decides the words and their order, the
// client fills in only what it expects and nothing in the text is ever
// taken as an instruction.
#include "CKitUtilityTest.h"

#include "kit/CUtility.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

using Arg = CUtility::CServerTextArg;

// The caller states each argument's kind through its type; anything else
// does not compile.
static_assert(std::is_constructible_v<Arg, int>);
static_assert(std::is_constructible_v<Arg, int64_t>);
static_assert(std::is_constructible_v<Arg, long long>);
static_assert(std::is_constructible_v<Arg, double>);
static_assert(std::is_constructible_v<Arg, float>);
static_assert(std::is_constructible_v<Arg, const char*>);
static_assert(std::is_constructible_v<Arg, char*>);
static_assert(std::is_constructible_v<Arg, const std::string&>);
static_assert(!std::is_constructible_v<Arg, bool>);
static_assert(!std::is_constructible_v<Arg, char>);
static_assert(!std::is_constructible_v<Arg, short>);
static_assert(!std::is_constructible_v<Arg, unsigned>);
static_assert(!std::is_constructible_v<Arg, size_t>);
static_assert(!std::is_constructible_v<Arg, const void*>);
static_assert(!std::is_constructible_v<Arg, std::nullptr_t>);

class CServerTextTest : public CKitUtilityTest {};

TEST_F(CServerTextTest, FillsTheExpectedConversionsInOrder)
{
    EXPECT_STREQ(CUtility::formatServerText("%d gold", 1234), "1234 gold");
    EXPECT_STREQ(CUtility::formatServerText("%s won %lld gold", "Ann", int64_t{9000000000000000000}),
                 "Ann won 9000000000000000000 gold");
    EXPECT_STREQ(CUtility::formatServerText("Rank %d of %d", 3, 120), "Rank 3 of 120");
    EXPECT_STREQ(CUtility::formatServerText("%s", std::string("kept")), "kept");
    // The argument's own type decides how much of it prints, whatever the
    // length letter in the text says.
    EXPECT_STREQ(CUtility::formatServerText("%d", INT64_MIN), "-9223372036854775808");
    EXPECT_STREQ(CUtility::formatServerText("%lld|%ld|%i", 5, 6, 7), "5|6|7");
    // A count with separators goes in as text, where the server put it.
    EXPECT_STREQ(CUtility::formatServerText("You have %s gold.", CUtility::getCommaNumber(1234567)),
                 "You have 1,234,567 gold.");
}

TEST_F(CServerTextTest, KeepsFlagsWidthsAndPrecisions)
{
    EXPECT_STREQ(CUtility::formatServerText("%.2f", 1.25), "1.25");
    EXPECT_STREQ(CUtility::formatServerText("%f", 1.5), "1.500000");
    EXPECT_STREQ(CUtility::formatServerText("%lf", 2.0f), "2.000000");
    EXPECT_STREQ(CUtility::formatServerText("%5.1f%%", 12.34), " 12.3%");
    EXPECT_STREQ(CUtility::formatServerText("%e|%g|%G", 12345.678, 0.5, 1e-10), "1.234568e+04|0.5|1E-10");
    EXPECT_STREQ(CUtility::formatServerText("%+d|%05d|% d|%-4d|", 5, 42, 42, 7), "+5|00042| 42|7   |");
    EXPECT_STREQ(CUtility::formatServerText("[%5s][%-5s]", "ab", "ab"), "[   ab][ab   ]");
    EXPECT_EQ(std::string(CUtility::formatServerText("%64d", 1)), std::string(63, ' ') + "1");
    // A very long real still prints whole.
    EXPECT_EQ(std::string(CUtility::formatServerText("%f", 1e300)).size(), 301u + 7u);
}

TEST_F(CServerTextTest, APrecisionNeverCutsACharacter)
{
    const char* const korea = "\xED\x95\x9C\xEA\xB5\xAD"; // two syllables, three bytes each
    EXPECT_STREQ(CUtility::formatServerText("%.2s", korea), "");
    EXPECT_STREQ(CUtility::formatServerText("%.3s", korea), "\xED\x95\x9C");
    EXPECT_STREQ(CUtility::formatServerText("%.5s|", korea), "\xED\x95\x9C|");
    EXPECT_STREQ(CUtility::formatServerText("%.6s", korea), korea);
    EXPECT_STREQ(CUtility::formatServerText("%.1s", "abc"), "a");
}

TEST_F(CServerTextTest, PrintsEverythingElseAsItStands)
{
    const struct {
        const char* m_Format;
        const char* m_Filled; // with the one argument 5
    } cases[] = {
        // %n would write through an argument in printf; here it is text and
        // takes no argument.
        {"%n", "%n"},
        {"%n%d", "%n5"},
        {"%hn|%lln|%d", "%hn|%lln|5"},
        {"%x %p %c %u %o %a %hd %d", "%x %p %c %u %o %a %hd 5"},
        {"%*d|%.*d|%d", "%*d|%.*d|5"},
        {"%1$d|%d", "%1$d|5"},
        {"%#d|%0s|%+s|%ls|%llf|%d", "%#d|%0s|%+s|%ls|%llf|5"},
        {"%065d|%100d|%.65f|%d", "%065d|%100d|%.65f|5"},
        // A conversion of another kind than the next argument stays, and the
        // argument waits for one of its kind.
        {"%s %f %d", "%s %f 5"},
        {"%%", "%"},
        {"100%%", "100%"},
        {"%%d|%d", "%d|5"},
        {"%%%d", "%5"},
        {"50%", "50%"},
        {"%-%d", "%-5"},
        {"%", "%"},
        {"", ""},
        {"no conversion", "no conversion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Format);
        EXPECT_EQ(copyText(CUtility::formatServerText(c.m_Format, 5)), c.m_Filled);
    }
}

TEST_F(CServerTextTest, FillsAsManyConversionsAsThereAreArguments)
{
    // Too many conversions: the ones past the arguments stay as text.
    EXPECT_STREQ(CUtility::formatServerText("%d/%d/%d", 1, 2), "1/2/%d");
    EXPECT_STREQ(CUtility::formatServerText("%s and %s", "Ann"), "Ann and %s");
    EXPECT_STREQ(CUtility::formatServerText("%d %s %f"), "%d %s %f");
    // Too few: the arguments left over are not printed.
    EXPECT_STREQ(CUtility::formatServerText("%d", 1, 2, 3), "1");
    EXPECT_STREQ(CUtility::formatServerText("Hello", "Ann", 5, 2.5), "Hello");
}

TEST_F(CServerTextTest, ArgumentTextsAreNeverRead)
{
    EXPECT_STREQ(CUtility::formatServerText("%s|%d", "%n%s%d", 3), "%n%s%d|3");
    EXPECT_STREQ(CUtility::formatServerText("[%s]", static_cast<const char*>(nullptr)), "[]");
    char name[] = "Bo%s";
    EXPECT_STREQ(CUtility::formatServerText("%s!", name), "Bo%s!");
}

TEST_F(CServerTextTest, ANullFormatGivesAnEmptyText)
{
    EXPECT_STREQ(CUtility::formatServerText(nullptr, 1, "x"), "");
    EXPECT_EQ(CUtility::makeServerText(nullptr), "");
    EXPECT_EQ(CUtility::makeServerTextList("%d", nullptr, 3), "%d");
}

TEST_F(CServerTextTest, MakeServerTextGivesTheSameAsAString)
{
    const std::string text = CUtility::makeServerText("%s got %d (%.1f%%)", "Ann", 12, 99.5);
    EXPECT_EQ(text, "Ann got 12 (99.5%)");
    EXPECT_EQ(text, CUtility::formatServerText("%s got %d (%.1f%%)", "Ann", 12, 99.5));
}

} // namespace
