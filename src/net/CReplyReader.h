#pragma once

#include <cstddef>
#include <cstdint>

namespace tinyxml2 {
class XMLElement;
}

// Small readers over a deciphered server reply. Every reply is outside input:
// a missing element or attribute reads as 0 or as an empty text, numbers never
// overflow, and a text copied into a fixed field never runs past it.
class CReplyReader {
public:
    // Decimal text (or "0x" hexadecimal, as the parser of attributes accepts)
    // as an integer: leading blanks and a sign allowed, reading stops at the
    // first other character, out-of-range values saturate; null or empty is 0.
    static int32_t toInt(const char* text);
    static int64_t toInt64(const char* text);

    // An attribute of `element` as an integer or text; absent (or no element)
    // reads 0 or "".
    static int32_t intAttribute(const tinyxml2::XMLElement* element, const char* name);
    static int64_t int64Attribute(const tinyxml2::XMLElement* element, const char* name);
    static const char* textAttribute(const tinyxml2::XMLElement* element, const char* name);
    // The element's own text as an integer or text; no text reads 0 or "".
    static int32_t intText(const tinyxml2::XMLElement* element);
    static const char* text(const tinyxml2::XMLElement* element);

    // Arithmetic on server numbers: computed in 128 bits, saturated to the
    // 64-bit range; a zero divisor gives 0.
    static int64_t saturate(__int128 value);
    static int64_t mulDiv(int64_t value, int64_t times, int64_t by);

    // First child element of `parent` named `name`; null when none.
    static const tinyxml2::XMLElement* firstChild(const tinyxml2::XMLElement* parent, const char* name);

    // Copies `source` (null reads as empty) into `field` of `size` bytes,
    // always terminated. A text that does not fit is cut before the first
    // UTF-8 character that would not fit whole. Returns the bytes copied.
    static size_t copyText(char* field, size_t size, const char* source);
    // The length `copyText` keeps of `source` for a field of `size` bytes.
    static size_t fittingLength(const char* source, size_t size);
};
