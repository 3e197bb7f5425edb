/*
 * Keeps small records in the document folder: the options, a quest offset and one time stamp per
 * notice. Each record is a run of 32-bit words, lowest byte first, and is accepted only if its
 * file has exactly the expected size. The loaders free the buffer they get from FileOperationRead
 * on every path. When there is no usable option record, the language comes from the process
 * locale, narrowed to those the game offers.
 */
#include "kit/CUtility.h"

#include "platform/base/CClock.h"
#include "kit/CFileOperation.h"
#include "kit/_OPTION.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kOptionFile = "option.sav";
const char* const kQuestOffsetFile = "qoffset.sav";
const int kQuestOffsetFileSize = 16;
const int kNoticeFlagFileSize = 4;
const int64_t kNoticeHiddenSeconds = 86400;

// Assembles the value byte by byte, so the result doesn't depend on the machine's byte order: 2C
// 01 00 00 gives 300. The bytes are widened to unsigned first, because shifting into the sign bit
// of an int is unsafe.
int32_t readLE32(const unsigned char* bytes)
{
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8)
        | (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

void writeLE32(unsigned char* bytes, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    bytes[0] = static_cast<unsigned char>(bits);
    bytes[1] = static_cast<unsigned char>(bits >> 8);
    bytes[2] = static_cast<unsigned char>(bits >> 16);
    bytes[3] = static_cast<unsigned char>(bits >> 24);
}

// The language a first start begins in: the device's, when the game can be
// played in it, else English.
int32_t getDefaultLanguage()
{
    const int language = CUtility::getSystemLanguage();
    switch (language) {
    // French, German, Spanish, Korean, Japanese and Portuguese in the numbering of
    // getSystemLanguage. Others it recognises, such as Italian (3) or Russian (6), become 0 here.
    case 2: case 4: case 5: case 7: case 8: case 10:
        return language;
    default:
        return 0;
    }
}

void fillDefaultOption(_OPTION* option)
{
    option->setWord(0, getDefaultLanguage());
    // Words 1 to 18 start at 1 and everything after them at 0, so a new word's position decides
    // its default.
    for (int word = 1; word <= 18; ++word)
        option->setWord(word, 1);
    for (int word = 19; word < _OPTION::kWordCount; ++word)
        option->setWord(word, 0);
}

} // namespace

void CUtility::loadOption(_OPTION* option)
{
    if (option == nullptr)
        return;
    const std::string path = FileOperationGetDocumentPath(kOptionFile);
    int size = 0;
    unsigned char* bytes = FileOperationRead(path.c_str(), &size);
    if (bytes == nullptr || size != _OPTION::kFileSize) {
        // A missing, damaged or foreign record gives the defaults; the file
        // stays as it is until something saves the record.
        std::free(bytes);
        fillDefaultOption(option);
        return;
    }
    // Word n sits at byte 4n, the same layout saveOption writes; changing one side alone would
    // misread existing files.
    for (int word = 0; word < _OPTION::kWordCount; ++word)
        option->setWord(word, readLE32(bytes + word * 4));
    std::free(bytes);
    // Every language-indexed table has 15 rows: a language word beyond them
    // (a damaged file) would index past every one of them.
    if (option->language < 0 || option->language > 14)
        option->language = getDefaultLanguage();
}

bool CUtility::saveOption(const _OPTION* option)
{
    if (option == nullptr)
        return false;
    // The loop below fills four bytes per word, so kFileSize must stay at four times kWordCount.
    unsigned char bytes[_OPTION::kFileSize];
    for (int word = 0; word < _OPTION::kWordCount; ++word)
        writeLE32(bytes + word * 4, option->getWord(word));
    const std::string path = FileOperationGetDocumentPath(kOptionFile);
    return FileOperationSave(path.c_str(), bytes, _OPTION::kFileSize) == _OPTION::kFileSize;
}

namespace {

// The device language as its two-letter code ("fr"), lower case; empty when
// the device names none. The engine's application base has no language
// query of its own, so the desktop engine takes the process locale, in the
// order the C library consults it.
std::string deviceLanguageCode()
{
    // The first variable that isn't empty decides, even if its language is unknown: LC_ALL set to
    // "C" yields "c" and LANG is not consulted.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        std::string code;
        // Stops at the first separator, so "fr_FR.UTF-8" becomes "fr". The cast is needed because
        // tolower is undefined for negative char values.
        for (const char* c = value; *c != '\0' && *c != '_' && *c != '-' && *c != '.' && *c != '@'; ++c)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        return code;
    }
    return std::string();
}

} // namespace

int CUtility::getSystemLanguage()
{
    struct CLanguage {
        const char* code;
        int index;
    };
    // These numbers end up in the option file as the default language, so a language must keep its
    // number.
    static const CLanguage kLanguages[] = {
        {"en", 0}, {"zh", 1}, {"fr", 2}, {"it", 3}, {"de", 4},  {"es", 5},  {"nl", 12},
        {"ru", 6}, {"ko", 7}, {"ja", 8}, {"hu", 9}, {"pt", 10}, {"ar", 11},
    };
    const std::string code = deviceLanguageCode();
    for (const CLanguage& language : kLanguages) {
        if (code == language.code)
            return language.index;
    }
    return 0;
}

bool CUtility::saveQuestOffset(int area, int areaRank, int isBoss, float offset)
{
    unsigned char bytes[kQuestOffsetFileSize];
    uint32_t offsetBits = 0;
    // Copies the float's bits unchanged, so the loader gets back exactly the same value; 1.0 is
    // stored as 00 00 80 3F.
    std::memcpy(&offsetBits, &offset, sizeof(offsetBits));
    writeLE32(bytes, area);
    writeLE32(bytes + 4, areaRank);
    writeLE32(bytes + 8, isBoss);
    writeLE32(bytes + 12, static_cast<int32_t>(offsetBits));
    const std::string path = FileOperationGetDocumentPath(kQuestOffsetFile);
    return FileOperationSave(path.c_str(), bytes, kQuestOffsetFileSize) == kQuestOffsetFileSize;
}

bool CUtility::loadQuestOffset(int* area, int* areaRank, int* isBoss, float* offset)
{
    // These values reach the caller when no valid record exists: -1 for the three numbers and 0
    // for the offset, along with a false result. Any output pointer may be null.
    int32_t values[3] = {-1, -1, -1};
    float savedOffset = 0.0f;
    const std::string path = FileOperationGetDocumentPath(kQuestOffsetFile);
    int size = 0;
    unsigned char* bytes = FileOperationRead(path.c_str(), &size);
    const bool found = bytes != nullptr && size == kQuestOffsetFileSize;
    if (found) {
        for (int field = 0; field < 3; ++field)
            values[field] = readLE32(bytes + field * 4);
        const uint32_t offsetBits = static_cast<uint32_t>(readLE32(bytes + 12));
        std::memcpy(&savedOffset, &offsetBits, sizeof(savedOffset));
    }
    std::free(bytes);
    if (area != nullptr)
        *area = values[0];
    if (areaRank != nullptr)
        *areaRank = values[1];
    if (isBoss != nullptr)
        *isBoss = values[2];
    if (offset != nullptr)
        *offset = savedOffset;
    return found;
}

namespace {

std::string noticeFlagPath(int notice)
{
    char name[32];
    // Each notice has a file of its own, such as "notice_7". The longest int takes 11 characters,
    // so the name always fits.
    std::snprintf(name, sizeof(name), "notice_%d", notice);
    return FileOperationGetDocumentPath(name);
}

} // namespace

// Saving again replaces the stamp, and the hidden time starts over.
bool CUtility::saveNoticeFlag(int notice)
{
    unsigned char bytes[kNoticeFlagFileSize];
    writeLE32(bytes, static_cast<int32_t>(CClock::now()));
    const std::string path = noticeFlagPath(notice);
    return FileOperationSave(path.c_str(), bytes, kNoticeFlagFileSize) == kNoticeFlagFileSize;
}

bool CUtility::checkNoticeFlag(int notice)
{
    const std::string path = noticeFlagPath(notice);
    int size = 0;
    unsigned char* bytes = FileOperationRead(path.c_str(), &size);
    bool hidden = false;
    // A stamp of 1000000 hides the notice up to and including 1086400; one second later it shows
    // again. A missing file or one of another size leaves it shown.
    if (bytes != nullptr && size == kNoticeFlagFileSize)
        hidden = static_cast<int64_t>(readLE32(bytes)) >= CClock::now() - kNoticeHiddenSeconds;
    std::free(bytes);
    return hidden;
}
