#include "kit/CUtility.h"

#include "platform/base/CManagedString.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Sign, 19 digits and 6 separators of the longest 64-bit value, and the
// terminator.
constexpr size_t kGroupedNumberSize = 28;
// Digits CommaStringToLongLong takes from a text.
constexpr int kMaxCommaDigits = 29;
// The largest width or precision a server format text may ask for.
constexpr int kMaxFieldSize = 64;

const char* managed(const char* text)
{
    const char* held = CManagedString::makeText(text);
    return held ? held : "";
}

const char* managed(const std::string& text)
{
    const char* held = CManagedString::makeText(text);
    return held ? held : "";
}

// The magnitude of a value as unsigned, the smallest value included (its
// magnitude has no signed counterpart).
uint64_t magnitudeOf(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// The grouped decimal text of a value into `out`; with `hidden` every digit
// and the sign become "?".
void writeGroupedNumber(int64_t value, bool hidden, char (&out)[kGroupedNumberSize])
{
    char digits[24];
    const int count =
        std::snprintf(digits, sizeof(digits), "%llu", static_cast<unsigned long long>(magnitudeOf(value)));
    size_t at = 0;
    if (value < 0)
        out[at++] = hidden ? '?' : '-';
    for (int i = 0; i < count; ++i) {
        out[at++] = hidden ? '?' : digits[i];
        const int onTheRight = count - 1 - i;
        if (onTheRight > 0 && onTheRight % 3 == 0)
            out[at++] = ',';
    }
    out[at] = '\0';
}

// Days, hours of the day, minutes of the hour and seconds of the minute, each
// truncated toward zero as C division is.
struct CTimeParts {
    explicit CTimeParts(int seconds)
        : m_Days(seconds / 86400), m_Hours(seconds / 3600 % 24), m_Minutes(seconds / 60 % 60),
          m_Seconds(seconds % 60)
    {
    }
    int m_Days;
    int m_Hours;
    int m_Minutes;
    int m_Seconds;
};

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

// The byte length of the character at `at` of a text of `length` bytes, cut to
// what is left of the text.
size_t charSizeWithin(const char* text, size_t at, size_t length)
{
    const size_t size = static_cast<size_t>(CUtility::UTF8CharSize(text + at));
    return size < length - at ? size : length - at;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The bytes of the character at `at` that really belong to it: its lead byte
// and the continuation bytes that follow, at most as many as the lead byte
// claims. The clean-up functions step by this, so that a stray lead byte
// cannot hide a "<" or a quotation mark behind it.
size_t wholeCharSize(const char* text, size_t at, size_t length)
{
    const size_t size = charSizeWithin(text, at, length);
    size_t whole = 1;
    while (whole < size && isContinuation(static_cast<unsigned char>(text[at + whole])))
        ++whole;
    return whole;
}

// The code point of a whole three-byte character, or 0 when the bytes do not
// form one.
uint32_t decodeThreeBytes(const unsigned char* bytes)
{
    if ((bytes[0] & 0xF0) != 0xE0 || !isContinuation(bytes[1]) || !isContinuation(bytes[2]))
        return 0;
    return (static_cast<uint32_t>(bytes[0] & 0x0F) << 12) | (static_cast<uint32_t>(bytes[1] & 0x3F) << 6)
        | static_cast<uint32_t>(bytes[2] & 0x3F);
}

bool isSpecialSpace(uint32_t code)
{
    return (code >= 0x2000 && code <= 0x200F) || (code >= 0x2028 && code <= 0x202F)
        || (code >= 0x205F && code <= 0x206F) || code == 0x3164;
}

// --- the server format text ---

// One conversion of a format text that the formatter can fill.
struct CConversion {
    CUtility::CServerTextArg::Kind m_Kind = CUtility::CServerTextArg::Kind::INTEGER;
    bool m_isLeft = false;   // "-"
    bool m_isPlus = false;   // "+"
    bool m_isSpace = false;  // " "
    bool m_isZero = false;   // "0"
    bool m_isAlternate = false; // "#"
    int m_Width = -1;
    int m_Precision = -1;
    char m_Letter = 'd';
};

// Reads the width or precision at `p`, at most two digits (kMaxFieldSize is
// below 100), into `value`, -1 when there is no digit; false for a longer or
// larger one.
bool readFieldSize(const char*& p, int& value)
{
    value = -1;
    int places = 0;
    int number = 0;
    while (isDigit(static_cast<unsigned char>(*p))) {
        if (++places > 2)
            return false;
        number = number * 10 + (*p - '0');
        ++p;
    }
    if (places == 0)
        return true;
    if (number > kMaxFieldSize)
        return false;
    value = number;
    return true;
}

// Parses the conversion that starts at the "%" at `p`; its length, or 0 when
// it is not one the formatter fills.
size_t parseConversion(const char* p, CConversion& conversion)
{
    const char* q = p + 1;
    for (;; ++q) {
        if (*q == '-')
            conversion.m_isLeft = true;
        else if (*q == '+')
            conversion.m_isPlus = true;
        else if (*q == ' ')
            conversion.m_isSpace = true;
        else if (*q == '0')
            conversion.m_isZero = true;
        else if (*q == '#')
            conversion.m_isAlternate = true;
        else
            break;
    }
    if (!readFieldSize(q, conversion.m_Width))
        return 0;
    if (*q == '.') {
        ++q;
        if (!readFieldSize(q, conversion.m_Precision))
            return 0;
        if (conversion.m_Precision < 0)
            conversion.m_Precision = 0;
    }
    int longs = 0;
    while (*q == 'l' && longs < 2) {
        ++longs;
        ++q;
    }
    using Kind = CUtility::CServerTextArg::Kind;
    const char letter = *q;
    switch (letter) {
    case 'd':
    case 'i':
        if (conversion.m_isAlternate)
            return 0;
        conversion.m_Kind = Kind::INTEGER;
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        if (longs > 1)
            return 0;
        conversion.m_Kind = Kind::REAL;
        break;
    case 's':
        if (longs > 0 || conversion.m_isPlus || conversion.m_isSpace || conversion.m_isZero
            || conversion.m_isAlternate)
            return 0;
        conversion.m_Kind = Kind::TEXT;
        break;
    default:
        return 0;
    }
    conversion.m_Letter = letter;
    return static_cast<size_t>(q + 1 - p);
}

// The printf format of a checked conversion, built here from its parts, with
// the length the argument's own type needs.
std::string buildNumberFormat(const CConversion& conversion)
{
    std::string format = "%";
    if (conversion.m_isLeft)
        format += '-';
    if (conversion.m_isPlus)
        format += '+';
    if (conversion.m_isSpace)
        format += ' ';
    if (conversion.m_isZero)
        format += '0';
    if (conversion.m_isAlternate)
        format += '#';
    if (conversion.m_Width >= 0)
        format += std::to_string(conversion.m_Width);
    if (conversion.m_Precision >= 0)
        format += "." + std::to_string(conversion.m_Precision);
    if (conversion.m_Kind == CUtility::CServerTextArg::Kind::INTEGER)
        format += "ll";
    format += conversion.m_Letter;
    return format;
}

template <typename T>
void appendPrinted(std::string& out, const std::string& format, T value)
{
    char small[128];
    const int length = std::snprintf(small, sizeof(small), format.c_str(), value);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof(small)) {
        out.append(small, static_cast<size_t>(length));
        return;
    }
    // Only a real of a very large magnitude in "%f" gets here.
    std::string large(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), format.c_str(), value);
    out.append(large.data(), static_cast<size_t>(length));
}

// A text argument: a precision cuts it, at a character boundary, to at most
// that many bytes; a width pads it with spaces to that many bytes.
void appendText(std::string& out, const CConversion& conversion, const char* text)
{
    if (text == nullptr)
        text = "";
    size_t length = std::strlen(text);
    if (conversion.m_Precision >= 0 && length > static_cast<size_t>(conversion.m_Precision)) {
        size_t cut = 0;
        while (cut < length) {
            const size_t size = charSizeWithin(text, cut, length);
            if (cut + size > static_cast<size_t>(conversion.m_Precision))
                break;
            cut += size;
        }
        length = cut;
    }
    const size_t width = conversion.m_Width > 0 ? static_cast<size_t>(conversion.m_Width) : 0;
    const size_t padding = width > length ? width - length : 0;
    if (!conversion.m_isLeft)
        out.append(padding, ' ');
    out.append(text, length);
    if (conversion.m_isLeft)
        out.append(padding, ' ');
}

} // namespace

// ----------------------------------------------------------------------
// Numbers
// ----------------------------------------------------------------------

const char* CUtility::getCommaNumber(int64_t value)
{
    char text[kGroupedNumberSize];
    writeGroupedNumber(value, false, text);
    return managed(text);
}

const char* CUtility::getQuestionMarkNumber(int64_t value)
{
    char text[kGroupedNumberSize];
    writeGroupedNumber(value, true, text);
    return managed(text);
}

int64_t CUtility::atoll(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtoll reads what "%lld" reads and stops at the range's ends.
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

int64_t CUtility::pow(int64_t base, int64_t exponent)
{
    // Multiplication that wraps gives the same product in any order, so the
    // product is built by squaring rather than `exponent` steps.
    uint64_t result = 1;
    if (exponent <= 0)
        return 1;
    uint64_t factor = static_cast<uint64_t>(base);
    for (uint64_t left = static_cast<uint64_t>(exponent); left != 0; left >>= 1) {
        if (left & 1)
            result *= factor;
        factor *= factor;
    }
    return static_cast<int64_t>(result);
}

int CUtility::pow(int base, int exponent)
{
    uint32_t result = 1;
    if (exponent <= 0)
        return 1;
    uint32_t factor = static_cast<uint32_t>(base);
    for (uint32_t left = static_cast<uint32_t>(exponent); left != 0; left >>= 1) {
        if (left & 1)
            result *= factor;
        factor *= factor;
    }
    return static_cast<int>(result);
}

int64_t CUtility::CommaStringToLongLong(const char* text)
{
    if (text == nullptr)
        return 0;
    uint64_t number = 0;
    int digits = 0;
    bool isPastRange = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p && digits < kMaxCommaDigits;
         ++p) {
        if (!isDigit(*p))
            continue;
        ++digits;
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        if (number > (static_cast<uint64_t>(INT64_MAX) - digit) / 10)
            isPastRange = true;
        else
            number = number * 10 + digit;
    }
    return isPastRange ? INT64_MAX : static_cast<int64_t>(number);
}

int CUtility::CommaStringToInt(const char* text)
{
    const int64_t number = CommaStringToLongLong(text);
    return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

bool CUtility::checkNumeric(const char* text)
{
    if (text == nullptr)
        return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (!isDigit(*p))
            return false;
    }
    return true;
}

// ----------------------------------------------------------------------
// Time texts
// ----------------------------------------------------------------------

const char* CUtility::getDateTimeToShortString(int seconds)
{
    const CTimeParts t(seconds);
    char text[64];
    if (t.m_Days > 0)
        std::snprintf(text, sizeof(text), "%dd %dh", t.m_Days, t.m_Hours);
    else if (t.m_Hours > 0)
        std::snprintf(text, sizeof(text), "%dh %dm", t.m_Hours, t.m_Minutes);
    else if (t.m_Minutes > 0)
        std::snprintf(text, sizeof(text), "%dm %ds", t.m_Minutes, t.m_Seconds);
    else
        std::snprintf(text, sizeof(text), "%ds", t.m_Seconds);
    return managed(text);
}

const char* CUtility::getDateTimeToItemString(int seconds)
{
    const CTimeParts t(seconds);
    if (t.m_Days <= 0 && t.m_Hours <= 0 && t.m_Minutes <= 0 && t.m_Seconds <= 0)
        return managed("-");
    return getDateTimeToShortString(seconds);
}

const char* CUtility::getDateTimeToChatString(int seconds)
{
    const CTimeParts t(seconds);
    char text[64];
    if (t.m_Days > 0)
        std::snprintf(text, sizeof(text), "%dd %dh ago", t.m_Days, t.m_Hours);
    else if (t.m_Hours > 0)
        std::snprintf(text, sizeof(text), "%dh %dm ago", t.m_Hours, t.m_Minutes);
    else if (t.m_Minutes > 0)
        std::snprintf(text, sizeof(text), "%dm ago", t.m_Minutes);
    else
        std::snprintf(text, sizeof(text), "new");
    return managed(text);
}

const char* CUtility::getDateTimeToString(int seconds)
{
    const CTimeParts t(seconds);
    char text[64];
    if (t.m_Days > 0)
        std::snprintf(text, sizeof(text), "%dd %dh %dm %ds", t.m_Days, t.m_Hours, t.m_Minutes, t.m_Seconds);
    else if (t.m_Hours > 0)
        std::snprintf(text, sizeof(text), "%dh %dm %ds", t.m_Hours, t.m_Minutes, t.m_Seconds);
    else if (t.m_Minutes > 0)
        std::snprintf(text, sizeof(text), "%dm %ds", t.m_Minutes, t.m_Seconds);
    else
        std::snprintf(text, sizeof(text), "%ds", t.m_Seconds);
    return managed(text);
}

// ----------------------------------------------------------------------
// UTF-8
// ----------------------------------------------------------------------

int CUtility::UTF8CharSize(const char* p)
{
    if (p == nullptr)
        return 0;
    const unsigned char lead = static_cast<unsigned char>(*p);
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    return 1;
}

int CUtility::UTF8StrLen(const char* text)
{
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    int count = 0;
    for (size_t at = 0; at < length; at += charSizeWithin(text, at, length))
        ++count;
    return count;
}

int CUtility::UTF8StrLenOldStyle(const char* text)
{
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    int width = 0;
    for (size_t at = 0; at < length;) {
        width += UTF8CharSize(text + at) == 1 ? 1 : 2;
        at += charSizeWithin(text, at, length);
    }
    return width;
}

char* CUtility::UTF8StrLenOldStyleTrimTail(const char* text, int width)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    size_t cut = 0;
    int shown = 0;
    while (cut < length) {
        shown += UTF8CharSize(text + cut) == 1 ? 1 : 2;
        if (shown > width)
            break;
        cut += charSizeWithin(text, cut, length);
    }
    char* copy = static_cast<char*>(std::malloc(cut + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, cut);
    copy[cut] = '\0';
    return copy;
}

char* CUtility::UTF8RemoveTagChar(char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    size_t kept = 0;
    for (size_t at = 0; at < length;) {
        const size_t size = wholeCharSize(text, at, length);
        const char byte = text[at];
        const bool isTag = size == 1 && (byte == '<' || byte == '>' || byte == '\'' || byte == '"');
        if (!isTag) {
            std::memmove(text + kept, text + at, size);
            kept += size;
        }
        at += size;
    }
    text[kept] = '\0';
    return text;
}

char* CUtility::UTF8RemoveSpecialChar(char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    size_t kept = 0;
    for (size_t at = 0; at < length;) {
        const size_t size = wholeCharSize(text, at, length);
        const bool isSpecial =
            size == 3 && isSpecialSpace(decodeThreeBytes(reinterpret_cast<const unsigned char*>(text + at)));
        if (!isSpecial) {
            std::memmove(text + kept, text + at, size);
            kept += size;
        }
        at += size;
    }
    text[kept] = '\0';
    return text;
}

bool CUtility::UTF8CheckJongSung(const char* text)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen(text);
    if (length == 0)
        return false;
    size_t last = 0;
    size_t lastSize = 0;
    for (size_t at = 0; at < length; at += lastSize) {
        last = at;
        lastSize = charSizeWithin(text, at, length);
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text + last);
    if (lastSize == 1) {
        switch (bytes[0]) {
        // Digits read 영, 일, 삼, 육, 칠, 팔; letters 엘, 엠, 엔, 알.
        case '0': case '1': case '3': case '6': case '7': case '8':
        case 'L': case 'M': case 'N': case 'R':
        case 'l': case 'm': case 'n': case 'r':
            return true;
        default:
            return false;
        }
    }
    if (lastSize != 3)
        return false;
    const uint32_t code = decodeThreeBytes(bytes);
    // Hangul syllables come in runs of 28 finals, the first of them none.
    return code >= 0xAC00 && code <= 0xD7A3 && (code - 0xAC00) % 28 != 0;
}

char* CUtility::getTrimString(char* text)
{
    if (text == nullptr)
        return nullptr;
    char* start = text;
    while (*start == ' ')
        ++start;
    size_t length = std::strlen(start);
    while (length > 0 && start[length - 1] == ' ')
        start[--length] = '\0';
    return start;
}

// ----------------------------------------------------------------------
// Server format texts
// ----------------------------------------------------------------------

std::string CUtility::makeServerTextList(const char* format, const CServerTextArg* args, size_t count)
{
    std::string out;
    if (format == nullptr)
        return out;
    if (args == nullptr)
        count = 0;
    size_t next = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            const char* mark = std::strchr(p, '%');
            const size_t run = mark ? static_cast<size_t>(mark - p) : std::strlen(p);
            out.append(p, run);
            p += run;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        CConversion conversion;
        const size_t used = parseConversion(p, conversion);
        if (used == 0 || next >= count || args[next].m_Kind != conversion.m_Kind) {
            // Not ours to fill: the "%" and what follows it print as text.
            out += '%';
            ++p;
            continue;
        }
        const CServerTextArg& arg = args[next++];
        switch (conversion.m_Kind) {
        case CServerTextArg::Kind::INTEGER:
            appendPrinted(out, buildNumberFormat(conversion), static_cast<long long>(arg.m_Integer));
            break;
        case CServerTextArg::Kind::REAL:
            appendPrinted(out, buildNumberFormat(conversion), arg.m_Real);
            break;
        case CServerTextArg::Kind::TEXT:
            appendText(out, conversion, arg.m_Text);
            break;
        }
        p += used;
    }
    return out;
}

const char* CUtility::formatServerTextList(const char* format, const CServerTextArg* args, size_t count)
{
    return managed(makeServerTextList(format, args, count));
}
