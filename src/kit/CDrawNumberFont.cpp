/*
 * Turns an integer into text and draws it by stamping digit pictures side by side. Loading a style
 * fills the glyph array and the two advances; setting a number rewrites the text buffer, derives
 * the content size and lays the stamps out again. The width uses the style's advances, so the
 * style has to be loaded before the number is set. A separate one-shot timer posts a notification
 * named after the object's address, and leaving the stage drops glyphs, observer and timer
 * together.
 */
#include "kit/CDrawNumberFont.h"

#include "platform/files/CTexture.h"
#include "platform/files/CTextureCache.h"
#include "platform/scene/CSprite.h"

#include <cstdio>
#include <cstring>

namespace {

struct CAdvance {
    int32_t digit;
    int32_t comma;
};

// An unknown style gets zero advances, so its content width is 0.
CAdvance advanceOfStyle(int style)
{
    if (style >= 0 && style <= 4) {
        return {13, 7};
    }
    if (style == 5) {
        return {9, 4};
    }
    if (style == 6) {
        return {43, 43};
    }
    return {0, 0};
}

// The magnitude in thousands groups, with "-" in front when negative, into
// `out` (capacity bytes); false, leaving `out` empty, when it does not fit.
bool formatGrouped(uint64_t magnitude, bool negative, char* out, size_t capacity)
{
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
    if (n <= 0) {
        out[0] = '\0';
        return false;
    }
    // The first digit never has a comma before it, and every three digits after it add one: 7
    // digits give (7 - 1) / 3 = 2 commas and a length of 9, while 3 digits give none. The 1 added
    // in the check below is the terminator.
    const size_t length = (negative ? 1 : 0) + static_cast<size_t>(n) + static_cast<size_t>(n - 1) / 3;
    if (length + 1 > capacity) {
        out[0] = '\0';
        return false;
    }
    size_t k = 0;
    if (negative) {
        out[k++] = '-';
    }
    for (int i = 0; i < n; ++i) {
        out[k++] = digits[i];
        // A comma follows a digit when the number of digits still to come is a multiple of three:
        // in 1234 it follows the 1, with 3 left.
        const int right = n - 1 - i;
        if (right > 0 && right % 3 == 0) {
            out[k++] = ',';
        }
    }
    out[k] = '\0';
    return true;
}

} // namespace

CDrawNumberFont* CDrawNumberFont::create()
{
    return vcCreate<CDrawNumberFont>();
}

CDrawNumberFont::CDrawNumberFont() = default;

CDrawNumberFont::~CDrawNumberFont()
{
    releaseGlyphs();
}

bool CDrawNumberFont::init()
{
    if (!CStampSprite::init()) {
        return false;
    }
    m_Target = nullptr;
    m_isSelectorSet = false;
    return true;
}

std::string CDrawNumberFont::getGlyphFileName(int style, int glyph)
{
    char name[64];
    std::snprintf(name, sizeof name, "fonts/font_numerical/num_%02d_%x.png", style, static_cast<unsigned>(glyph));
    return name;
}

// Each released pointer is set to null, so onExit and the destructor can both run this without
// releasing a glyph twice.
void CDrawNumberFont::releaseGlyphs()
{
    // The stamps hold the glyphs too; they go first.
    removeAllStamps();
    for (CSprite*& glyph : m_Glyph) {
        if (glyph) {
            glyph->release();
            glyph = nullptr;
        }
    }
}

void CDrawNumberFont::LoadingImage(int style)
{
    releaseGlyphs();
    m_Style = style;
    for (int i = 0; i < kGlyphCount; ++i) {
        CTexture* texture = CTextureCache::getInstance()->addImage(getGlyphFileName(style, i));
        if (!texture || texture->isPlaceholder()) {
            continue;
        }
        CSprite* glyph = CSprite::createWithTexture(texture);
        if (glyph) {
            glyph->retain();
            m_Glyph[i] = glyph;
        }
    }
    const CAdvance advance = advanceOfStyle(style);
    m_DigitAdvance = advance.digit;
    m_CommaAdvance = advance.comma;
    layoutGlyphs();
}

void CDrawNumberFont::setNumber(int64_t value, bool commas)
{
    m_isComma = commas;
    int64_t width = 0;
    if (commas) {
        m_Number = value;
        const bool negative = value < 0;
        // Subtracting in unsigned arithmetic also works for the smallest int64 value, whose
        // magnitude has no signed counterpart.
        const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        if (!formatGrouped(magnitude, negative, m_Text, sizeof m_Text)) {
            // The largest number of the same sign the buffer holds.
            formatGrouped(negative ? 99999999999999999ULL : 999999999999999999ULL, negative, m_Text,
                          sizeof m_Text);
        }
        const int64_t n = static_cast<int64_t>(std::strlen(m_Text));
        // For 1,234,567 in style 0, n is 9 and n / 4 is 2, so the width is 13 x 7 + 7 x 2 = 105.
        width = int64_t{m_DigitAdvance} * (n - n / 4) + int64_t{m_CommaAdvance} * (n / 4);
    } else {
        // The smallest int64 value takes 20 characters with its sign, so it just fits.
        char text[kPlainTextLength + 1];
        std::snprintf(text, sizeof text, m_Style == 5 ? "%02lld" : "%lld", static_cast<long long>(value));
        std::memcpy(m_Text, text, sizeof text);
        const int64_t n = static_cast<int64_t>(std::strlen(m_Text));
        width = int64_t{m_DigitAdvance} * n;
    }
    const float height = m_Glyph[0] ? m_Glyph[0]->getContentSize().height : 0;
    setContentSize(CSize(static_cast<float>(width), height));
    layoutGlyphs();
}

void CDrawNumberFont::layoutGlyphs()
{
    removeAllStamps();
    const int copies = (m_Style == 0 || m_Style == 1) ? 2 : 1;
    int x = 0;
    for (const char* p = m_Text; *p; ++p) {
        int glyph = -1;
        int advance = 0;
        if (*p >= '0' && *p <= '9') {
            glyph = *p - '0';
            advance = m_DigitAdvance;
        } else if (*p == ',') {
            glyph = kCommaGlyph;
            advance = m_CommaAdvance;
        } else {
            // A minus sign ends up here and takes no space, so the digits still start at x 0.
            continue;
        }
        if (m_Glyph[glyph]) {
            for (int i = 0; i < copies; ++i) {
                addStamp(m_Glyph[glyph], CPoint(static_cast<float>(x), 0));
            }
        }
        x += advance;
    }
}

// The address keeps the names of live numbers apart, and building the name afresh gives the same
// one for adding, posting and removing.
std::string CDrawNumberFont::getNotificationName() const
{
    char name[48];
    std::snprintf(name, sizeof name, "_cb_nf_%p", static_cast<const void*>(this));
    return name;
}

void CDrawNumberFont::startTimer(float delay)
{
    scheduleOnce(&CDrawNumberFont::cbTimer, delay);
}

void CDrawNumberFont::removeTargetObserver()
{
    if (m_Target && m_isSelectorSet) {
        CNotificationCenter::getInstance()->removeObserver(m_Target, getNotificationName());
    }
}

void CDrawNumberFont::cbTimer(float /*elapsed*/)
{
    if (m_Target && m_isSelectorSet) {
        CNotificationCenter::getInstance()->postNotification(getNotificationName(), this);
    }
}

void CDrawNumberFont::onExit()
{
    releaseGlyphs();
    removeTargetObserver();
    unschedule(&CDrawNumberFont::cbTimer);
    CStampSprite::onExit();
}
