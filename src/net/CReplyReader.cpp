/*
 * Turns the text of tinyxml2 elements and attributes into bounded numbers and strings that need no
 * null check. The integer readers fetch the raw text, null when it is absent, and pass it through
 * toInt or toInt64 to one shared parser that clamps to the target range. Text found in a reply is
 * returned as a pointer into its document and lasts no longer than that; copyText keeps it in a
 * fixed buffer instead.
 */
#include "net/CReplyReader.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

int64_t parseSaturated(const char* text, int64_t low, int64_t high)
{
    if (!text) {
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    unsigned base = 10;
    // p[1] is read only after p[0] proved to be '0', so an empty text is not read past its
    // terminator. A bare "0x" gives 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // Accumulate the magnitude with a ceiling so that no step overflows.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(low + 1)) + 1 : static_cast<uint64_t>(high);
    uint64_t magnitude = 0;
    for (;; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9') {
            digit = *p - '0';
        } else if (base == 16 && *p >= 'a' && *p <= 'f') {
            digit = *p - 'a' + 10;
        } else if (base == 16 && *p >= 'A' && *p <= 'F') {
            digit = *p - 'A' + 10;
        } else {
            break;
        }
        // Testing before multiplying keeps the next line within the limit. For "2147483648" as 32
        // bits, the last digit finds 214748364 above (2147483647 - 8) / 10 = 214748363, so the
        // result is 2147483647.
        if (magnitude > (limit - digit) / base) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * base + digit;
    }
    if (negative) {
        // In the 64-bit range the largest negative magnitude is 2^63, which int64_t cannot hold,
        // so it returns low instead of being negated.
        return magnitude == limit ? low : -static_cast<int64_t>(magnitude);
    }
    return static_cast<int64_t>(magnitude);
}

} // namespace

int32_t CReplyReader::toInt(const char* text)
{
    return static_cast<int32_t>(parseSaturated(text, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

int64_t CReplyReader::toInt64(const char* text)
{
    return parseSaturated(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

int32_t CReplyReader::intAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    return element ? toInt(element->Attribute(name)) : 0;
}

int64_t CReplyReader::int64Attribute(const tinyxml2::XMLElement* element, const char* name)
{
    return element ? toInt64(element->Attribute(name)) : 0;
}

const char* CReplyReader::textAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "";
}

int32_t CReplyReader::intText(const tinyxml2::XMLElement* element)
{
    return element ? toInt(element->GetText()) : 0;
}

const char* CReplyReader::text(const tinyxml2::XMLElement* element)
{
    const char* value = element ? element->GetText() : nullptr;
    return value ? value : "";
}

const tinyxml2::XMLElement* CReplyReader::firstChild(const tinyxml2::XMLElement* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

size_t CReplyReader::fittingLength(const char* source, size_t size)
{
    if (!source || size == 0) {
        return 0;
    }
    size_t length = strnlen(source, size);
    if (length < size) {
        return length;
    }
    // Too long: step back from the last byte that fits to the start of the
    // character it belongs to, so no character is left half.
    size_t cut = size - 1;
    // source[cut] is the first byte to drop, and 10xxxxxx marks the inside of a character. With
    // size 4 and the bytes 61 62 C3 A9, cut goes from 3 to 2 and "ab" remains.
    while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

size_t CReplyReader::copyText(char* field, size_t size, const char* source)
{
    if (!field || size == 0) {
        return 0;
    }
    size_t length = fittingLength(source, size);
    if (length > 0) {
        memcpy(field, source, length);
    }
    field[length] = '\0';
    return length;
}

int64_t CReplyReader::saturate(__int128 value)
{
    if (value > static_cast<__int128>(INT64_MAX)) {
        return INT64_MAX;
    }
    if (value < static_cast<__int128>(INT64_MIN)) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

int64_t CReplyReader::mulDiv(int64_t value, int64_t times, int64_t by)
{
    if (by == 0) {
        return 0;
    }
    // The product of two 64-bit values fits in 128 bits, so only the quotient can need clamping.
    // Division truncates toward zero: 7 * 3 / 2 gives 10.
    return saturate(static_cast<__int128>(value) * times / by);
}
