/*
 * Checks how CUtility stores small records in the documents folder and reads them back: the
 * options, the quest offset and the notice marks. Tests create a temporary CDocumentsFolder, write
 * or read raw bytes in it and compare them with byte lists built here, so the file layout is
 * tested and not just the round trip. The device language comes from the process environment and
 * the time from CClock; both are process-wide, so tests that change them put them back.
 */
#include "CAppTestFolder.h"

#include "platform/base/CClock.h"
#include "kit/CUtility.h"
#include "kit/_OPTION.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using apptest::CDocumentsFolder;

// Sets the device language (the process locale) for one test and puts the
// old one back.
class CDeviceLanguage {
public:
    explicit CDeviceLanguage(const char* locale)
    {
        // All three variables are cleared, not just LC_ALL, so that with a null locale no language
        // from the machine running the test shows through.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            // isSet is kept apart from the value, so a variable that was set but empty comes back
            // empty instead of being removed. The text is copied, because the pointer from getenv
            // may not survive the changes below.
            m_Saved.push_back({variable, value != nullptr, value != nullptr ? value : ""});
            ::unsetenv(variable);
        }
        if (locale != nullptr)
            ::setenv("LC_ALL", locale, 1);
    }
    ~CDeviceLanguage()
    {
        for (const CSaved& saved : m_Saved) {
            if (saved.isSet)
                ::setenv(saved.name, saved.value.c_str(), 1);
            else
                ::unsetenv(saved.name);
        }
    }

private:
    struct CSaved {
        // Points at a string literal from the constructor's list, so it stays valid without a
        // copy.
        const char* name;
        bool isSet;
        std::string value;
    };
    std::vector<CSaved> m_Saved;
};

std::vector<unsigned char> littleEndianWords(const std::vector<int32_t>& words)
{
    std::vector<unsigned char> bytes;
    for (int32_t word : words) {
        // Unsigned bits make the shifts well defined for negative words. Lowest byte first: -1007
        // is 0xFFFFFC11 and gives 11 FC FF FF.
        const uint32_t bits = static_cast<uint32_t>(word);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(bits >> shift));
    }
    return bytes;
}

std::vector<int32_t> wordsOf(const _OPTION& option)
{
    std::vector<int32_t> words;
    for (int i = 0; i < _OPTION::kWordCount; ++i)
        words.push_back(option.getWord(i));
    return words;
}

std::vector<int32_t> defaultWords(int32_t language)
{
    std::vector<int32_t> words(_OPTION::kWordCount, 0);
    words[0] = language;
    // Words 1 to 18 are on by default; from word 19, which is auto_play, to word 26 everything
    // stays 0.
    for (int i = 1; i <= 18; ++i)
        words[i] = 1;
    return words;
}

// A record whose every word differs from the defaults and from the others.
std::vector<int32_t> distinctWords()
{
    std::vector<int32_t> words;
    // Word 0 is the language and must be one that loading accepts, or it would be replaced; 8 is.
    // The rest run from -1007 at word 1 to -26007 at word 26.
    for (int i = 0; i < _OPTION::kWordCount; ++i)
        words.push_back(i == 0 ? 8 : -1000 * i - 7);
    return words;
}

_OPTION loaded()
{
    _OPTION option;
    // Filled with junk first, so a word that loadOption leaves unwritten shows up as 0x5a5a5a5a
    // instead of passing for a default 0.
    std::memset(&option, 0x5a, sizeof(option));
    CUtility::loadOption(&option);
    return option;
}

} // namespace

TEST(CUtilityOptionTest, NamedWordsSitWhereTheFileHasThem)
{
    _OPTION option = {};
    // Each value is 10 plus the word's index, so a field in the wrong place gives a number that
    // tells where it sits: auto_play holds 29 and must be word 19.
    option.music = 11;
    option.sfx = 12;
    option.anibttl = 13;
    option.anitake = 14;
    option.local_push_full = 19;
    option.push_friend_support = 24;
    option.push_dummy3 = 28;
    option.auto_play = 29;
    EXPECT_EQ(option.getWord(1), 11);
    EXPECT_EQ(option.getWord(2), 12);
    EXPECT_EQ(option.getWord(3), 13);
    EXPECT_EQ(option.getWord(4), 14);
    EXPECT_EQ(option.getWord(9), 19);
    EXPECT_EQ(option.getWord(14), 24);
    EXPECT_EQ(option.getWord(18), 28);
    EXPECT_EQ(option.getWord(19), 29);
    // Valid indices are 0 to 26. Just outside them, a write is dropped and a read gives 0.
    option.setWord(27, 5);
    option.setWord(-1, 5);
    EXPECT_EQ(option.getWord(27), 0);
    EXPECT_EQ(option.getWord(-1), 0);
}

TEST(CUtilityOptionTest, SaveWritesTheRecordByteForByteAndLoadReadsItBack)
{
    CDocumentsFolder folder;
    CDeviceLanguage device("en_US.UTF-8");
    _OPTION option = {};
    const std::vector<int32_t> words = distinctWords();
    for (int i = 0; i < _OPTION::kWordCount; ++i)
        option.setWord(i, words[i]);

    ASSERT_TRUE(CUtility::saveOption(&option));
    // Compares the raw file, so a save and a load that share the same wrong byte order would still
    // fail.
    EXPECT_EQ(folder.read("option.sav"), littleEndianWords(words));
    EXPECT_EQ(wordsOf(loaded()), words);
}

TEST(CUtilityOptionTest, MissingOrWrongSizedFilesGiveTheDefaultsAndStayAsTheyAre)
{
    CDocumentsFolder folder;
    CDeviceLanguage device("en_GB.UTF-8");

    EXPECT_EQ(wordsOf(loaded()), defaultWords(0));
    EXPECT_FALSE(folder.exists("option.sav")) << "loading writes no file";

    std::vector<unsigned char> whole = littleEndianWords(distinctWords());
    // A whole record is 108 bytes. resize cuts it or pads it with 0x33, giving an empty file, a
    // single word, one byte too few, one too many and exactly double.
    for (size_t size : {size_t{0}, size_t{4}, size_t{107}, size_t{109}, size_t{216}}) {
        std::vector<unsigned char> bytes = whole;
        bytes.resize(size, 0x33);
        folder.write("option.sav", bytes);
        EXPECT_EQ(wordsOf(loaded()), defaultWords(0)) << size << " bytes";
        EXPECT_EQ(folder.read("option.sav"), bytes) << "the file stays until the next save";
    }
}

TEST(CUtilityOptionTest, AStoredLanguageOutsideTheTablesFallsBackToTheDefault)
{
    CDocumentsFolder folder;
    // Stored values 0 to 14 are kept whatever the device says: 0 stays 0 on a German device.
    // Others give the device's start language, so 15 becomes 2 in French, while 99 becomes 0 in
    // Italian, which is not offered at first start.
    struct Case {
        const char* device;
        int32_t stored;
        int32_t expected;
    } cases[] = {
        {"en_US.UTF-8", -1, 0},  {"en_US.UTF-8", 15, 0},        {"en_US.UTF-8", 1000000, 0},
        {"fr_FR.UTF-8", 15, 2},  {"ko_KR.UTF-8", INT32_MIN, 7}, {"it_IT.UTF-8", 99, 0},
        {"en_US.UTF-8", 14, 14}, {"en_US.UTF-8", 3, 3},          {"de_DE.UTF-8", 0, 0},
    };
    for (const Case& c : cases) {
        CDeviceLanguage device(c.device);
        std::vector<int32_t> words = distinctWords();
        words[0] = c.stored;
        folder.write("option.sav", littleEndianWords(words));
        std::vector<int32_t> expected = words;
        // Only the language is replaced; a bad word 0 does not throw away the other 26.
        expected[0] = c.expected;
        EXPECT_EQ(wordsOf(loaded()), expected) << c.device << " stored " << c.stored;
    }
}

TEST(CUtilityOptionTest, FirstStartLanguageFollowsTheDeviceWhenTheGameOffersIt)
{
    CDocumentsFolder folder;
    // system is the language detected, start the one the game begins with. They differ where the
    // game does not offer the language: Italian is detected as 3 but starts as 0.
    struct Case {
        const char* locale;
        int system;
        int32_t start;
    } cases[] = {
        {"en_US.UTF-8", 0, 0}, {"zh_CN.UTF-8", 1, 0},  {"fr_FR.UTF-8", 2, 2},  {"it_IT.UTF-8", 3, 0},
        {"de_DE", 4, 4},       {"es_ES.UTF-8", 5, 5},  {"ru_RU.UTF-8", 6, 0},  {"ko_KR.UTF-8", 7, 7},
        {"ja_JP.UTF-8", 8, 8}, {"hu_HU.UTF-8", 9, 0},  {"pt_BR.UTF-8", 10, 10}, {"ar_EG.UTF-8", 11, 0},
        {"nl_NL.UTF-8", 12, 0}, {"sv_SE.UTF-8", 0, 0}, {"C", 0, 0},            {"POSIX", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        CDeviceLanguage device(c.locale);
        EXPECT_EQ(CUtility::getSystemLanguage(), c.system) << (c.locale ? c.locale : "(none)");
        // Loading writes no file, so the folder stays empty and every case is a first start.
        EXPECT_EQ(loaded().language, c.start) << (c.locale ? c.locale : "(none)");
    }
}

TEST(CUtilityOptionTest, QuestOffsetRoundTripAndItsAbsence)
{
    CDocumentsFolder folder;
    // Start values that no check expects, so the -1 and 0 results must have been written by the
    // failed load.
    int area = 7, rank = 7, boss = 7;
    float offset = 7.0f;
    EXPECT_FALSE(CUtility::loadQuestOffset(&area, &rank, &boss, &offset));
    EXPECT_EQ(area, -1);
    EXPECT_EQ(rank, -1);
    EXPECT_EQ(boss, -1);
    EXPECT_EQ(offset, 0.0f);

    ASSERT_TRUE(CUtility::saveQuestOffset(3, 2, 1, -546.5f));
    // Three 4-byte integers, then the float's bits, all lowest byte first: -546.5 is 0xC408A000,
    // stored as 00 A0 08 C4.
    EXPECT_EQ(folder.read("qoffset.sav"),
              std::vector<unsigned char>({3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x00, 0xa0, 0x08, 0xc4}));
    EXPECT_TRUE(CUtility::loadQuestOffset(&area, &rank, &boss, &offset));
    EXPECT_EQ(area, 3);
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(boss, 1);
    EXPECT_EQ(offset, -546.5f);
    // Null outputs are accepted, and the result still tells that the file is there.
    EXPECT_TRUE(CUtility::loadQuestOffset(nullptr, nullptr, nullptr, nullptr));

    // 15 bytes, one short of the 16 in a whole record. The load fails and resets the outputs, so
    // the 3 read earlier does not linger.
    folder.write("qoffset.sav", {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(CUtility::loadQuestOffset(&area, &rank, &boss, &offset));
    EXPECT_EQ(area, -1);
    EXPECT_EQ(offset, 0.0f);
}

TEST(CUtilityOptionTest, NoticeHiddenForExactlyOneDay)
{
    CDocumentsFolder folder;
    const int64_t start = 1800000000;
    CClock::setFixed(start);
    EXPECT_FALSE(CUtility::checkNoticeFlag(12));
    ASSERT_TRUE(CUtility::saveNoticeFlag(12));
    // The mark is the save time as one 32-bit word. 1800000000 is below 2147483647, so the cast
    // loses nothing.
    EXPECT_EQ(folder.read("notice_12"), littleEndianWords({static_cast<int32_t>(start)}));
    EXPECT_TRUE(CUtility::checkNoticeFlag(12));
    // Each notice number has its own file, so hiding 12 leaves 13 visible.
    EXPECT_FALSE(CUtility::checkNoticeFlag(13));

    CClock::setFixed(start + 86400);
    // The limit is inclusive: after exactly 86400 seconds the notice is still hidden, one second
    // later it is not.
    EXPECT_TRUE(CUtility::checkNoticeFlag(12));
    CClock::setFixed(start + 86401);
    EXPECT_FALSE(CUtility::checkNoticeFlag(12));

    folder.write("notice_12", {0, 0, 0, 0, 0});
    CClock::setFixed(start);
    EXPECT_FALSE(CUtility::checkNoticeFlag(12)) << "a wrong-sized mark counts as not hidden";
    // Returns to real time, since the fixed value would otherwise carry over to tests that run
    // later in the same process.
    CClock::setSystem();
}
