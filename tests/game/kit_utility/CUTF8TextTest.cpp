// The UTF-8 helpers behind the name, chat and coupon inputs.
#include "CKitUtilityTest.h"

#include "kit/CUtility.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hangul syllables: HAN ends in a final consonant, HA does not.
const char* const kHan = "\xED\x95\x9C";   // U+D55C
const char* const kHa = "\xED\x95\x98";    // U+D558
const char* const kSmile = "\xF0\x9F\x98\x80"; // U+1F600, four bytes

class CUTF8TextTest : public CKitUtilityTest {};

// A function that cleans a text in place, run on a writable copy.
std::string cleaned(char* (*clean)(char*), const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* result = clean(buffer.data());
    EXPECT_EQ(result, buffer.data());
    return std::string(buffer.data());
}

std::string trimTail(const char* text, int width)
{
    std::unique_ptr<char, decltype(&std::free)> copy(CUtility::UTF8StrLenOldStyleTrimTail(text, width),
                                                     &std::free);
    return copy ? std::string(copy.get()) : std::string("(null)");
}

TEST_F(CUTF8TextTest, CharSizeComesFromTheLeadByte)
{
    const struct {
        unsigned char m_Lead;
        int m_Size;
    } cases[] = {
        {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
        {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1}, {0xFF, 1}, {0x00, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.m_Lead));
        const char text[2] = {static_cast<char>(c.m_Lead), '\0'};
        EXPECT_EQ(CUtility::UTF8CharSize(text), c.m_Size);
    }
    EXPECT_EQ(CUtility::UTF8CharSize(nullptr), 0);
}

TEST_F(CUTF8TextTest, LengthsCountCharactersAndDisplayWidth)
{
    const struct {
        std::string m_Text;
        int m_Length;
        int m_Width;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {std::string(kHan) + "a", 2, 3},
        {std::string(kHan) + kHa + kHan, 3, 6},
        {std::string("a") + kSmile + "b", 3, 4},
        {"caf\xC3\xA9", 4, 5},
        // Cut short by the end of the text: the character still counts once.
        {"\xE0\x80", 1, 2},
        {"a\xF0", 2, 3},
        {"ab\xED\x95", 3, 4},
        // Stray continuation bytes and bytes that lead nothing count alone.
        {"\x80\x80", 2, 2},
        {"\xF8\xFF", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Text);
        EXPECT_EQ(CUtility::UTF8StrLen(c.m_Text.c_str()), c.m_Length);
        EXPECT_EQ(CUtility::UTF8StrLenOldStyle(c.m_Text.c_str()), c.m_Width);
    }
    EXPECT_EQ(CUtility::UTF8StrLen(nullptr), 0);
    EXPECT_EQ(CUtility::UTF8StrLenOldStyle(nullptr), 0);
}

TEST_F(CUTF8TextTest, TrimTailCutsBeforeTheCharacterThatPassesTheWidth)
{
    const std::string hanA = std::string(kHan) + "a";
    const std::string aHan = std::string("a") + kHan;
    EXPECT_EQ(trimTail("abc", 2), "ab");
    EXPECT_EQ(trimTail("abc", 3), "abc");
    EXPECT_EQ(trimTail("abc", 10), "abc");
    EXPECT_EQ(trimTail("abc", 0), "");
    EXPECT_EQ(trimTail("abc", -4), "");
    EXPECT_EQ(trimTail(hanA.c_str(), 2), kHan);
    EXPECT_EQ(trimTail(hanA.c_str(), 1), "");
    // Never half a character: the syllable would need width 3 here.
    EXPECT_EQ(trimTail(aHan.c_str(), 2), "a");
    EXPECT_EQ(trimTail(aHan.c_str(), 3), aHan);
    // A character cut short by the end of the text is copied as it is.
    EXPECT_EQ(trimTail("a\xE0", 3), "a\xE0");
    EXPECT_EQ(trimTail("a\xE0", 2), "a");
    EXPECT_EQ(trimTail(nullptr, 5), "(null)");
}

TEST_F(CUTF8TextTest, RemoveTagCharDropsMarkupBytesAndKeepsCharactersWhole)
{
    const struct {
        std::string m_Text;
        std::string m_Cleaned;
    } cases[] = {
        {"<b>", "b"},
        {"it's \"ok\"", "its ok"},
        {"<<>>''\"\"", ""},
        {std::string(kHan) + "<" + kHa + ">", std::string(kHan) + kHa},
        {std::string("a") + kSmile + "'", std::string("a") + kSmile},
        {"plain", "plain"},
        // A lead byte without its continuation bytes stands alone and does
        // not shield the markup after it.
        {"\xE3<b>", "\xE3" "b"},
        {"x\xF0\"", "x\xF0"},
        // A character cut short by the end of the text stays.
        {"ok\xED\x95", "ok\xED\x95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Text);
        EXPECT_EQ(cleaned(&CUtility::UTF8RemoveTagChar, c.m_Text), c.m_Cleaned);
    }
    EXPECT_EQ(CUtility::UTF8RemoveTagChar(nullptr), nullptr);
}

TEST_F(CUTF8TextTest, RemoveSpecialCharDropsInvisibleSpacing)
{
    // Each range's first and last character goes; its neighbours stay.
    const std::string removed[] = {
        "\xE2\x80\x80", "\xE2\x80\x8F", // U+2000, U+200F
        "\xE2\x80\xA8", "\xE2\x80\xAF", // U+2028, U+202F
        "\xE2\x81\x9F", "\xE2\x81\xAF", // U+205F, U+206F
        "\xE3\x85\xA4",                 // U+3164, the Hangul filler
    };
    const std::string kept[] = {
        "\xE2\x80\x90", // U+2010 hyphen
        "\xE2\x80\xA7", // U+2027
        "\xE2\x80\xB0", // U+2030 per mille
        "\xE2\x81\x9E", // U+205E
        "\xE2\x81\xB0", // U+2070
        "\xE3\x85\xA3", // U+3163
        "\xE1\xBF\xBF", // U+1FFF
    };
    for (const std::string& character : removed) {
        SCOPED_TRACE(character);
        EXPECT_EQ(cleaned(&CUtility::UTF8RemoveSpecialChar, "a" + character + "b" + kHan), std::string("ab") + kHan);
    }
    for (const std::string& character : kept) {
        SCOPED_TRACE(character);
        EXPECT_EQ(cleaned(&CUtility::UTF8RemoveSpecialChar, "a" + character + "b"), "a" + character + "b");
    }
    // A removable character cut short is not one: its bytes stay.
    EXPECT_EQ(cleaned(&CUtility::UTF8RemoveSpecialChar, "a\xE2\x80"), "a\xE2\x80");
    EXPECT_EQ(CUtility::UTF8RemoveSpecialChar(nullptr), nullptr);
}

TEST_F(CUTF8TextTest, JongSungLooksAtTheLastCharacter)
{
    const struct {
        std::string m_Text;
        bool m_hasFinal;
    } cases[] = {
        {kHan, true},
        {kHa, false},
        {"\xEA\xB0\x80", false},                 // U+AC00, the first syllable
        {"\xEA\xB0\x81", true},                  // U+AC01
        {"\xED\x9E\xA3", true},                  // U+D7A3, the last syllable
        {std::string(kHan) + kHa, false},
        {std::string(kHa) + kHan, true},
        {"0", true}, {"1", true}, {"2", false}, {"3", true}, {"4", false},
        {"5", false}, {"6", true}, {"7", true}, {"8", true}, {"9", false},
        {"L", true}, {"m", true}, {"N", true}, {"r", true}, {"a", false}, {"Z", false},
        {"team", true}, {"Pikachu", false},
        {kSmile, false},
        {"\xED\x95", false}, // a syllable cut short
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Text);
        EXPECT_EQ(CUtility::UTF8CheckJongSung(c.m_Text.c_str()), c.m_hasFinal);
    }
    EXPECT_FALSE(CUtility::UTF8CheckJongSung(nullptr));
}

TEST_F(CUTF8TextTest, TrimStringSkipsLeadingAndCutsTrailingSpaces)
{
    char text[] = "  ab c  ";
    char* trimmed = CUtility::getTrimString(text);
    EXPECT_EQ(trimmed, text + 2);
    EXPECT_STREQ(trimmed, "ab c");
    EXPECT_EQ(text[6], '\0');
    EXPECT_EQ(text[7], '\0');

    // Only " " counts as a space.
    char tabbed[] = "\tx\t ";
    EXPECT_STREQ(CUtility::getTrimString(tabbed), "\tx\t");

    // A text of spaces becomes empty, and nothing before it is touched.
    char spaces[] = "#   ";
    char* empty = CUtility::getTrimString(spaces + 1);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(spaces[0], '#');

    char nothing[] = "";
    EXPECT_EQ(CUtility::getTrimString(nothing), nothing);
    EXPECT_EQ(CUtility::getTrimString(nullptr), nullptr);
}

} // namespace
