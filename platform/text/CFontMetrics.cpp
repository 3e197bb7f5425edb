/*
 * Measures text with FreeType and lays it out in lines. Each public call turns the size into 26.6
 * fixed point and takes a cached face for the resolved file, or the default file's face. Text is
 * cut into paragraphs, each is decoded and measured into a run, and layoutText wraps that run when
 * the box has a width. Widths stay in 16.16 integers until a line is finished, so rounding happens
 * once per line. The face and glyph caches are shared by every call and used without a lock, so
 * callers must not measure from two threads at once.
 */
#include "platform/text/CFontMetrics.h"

#include "platform/text/CUtf8Decoder.h"

#include "platform/files/CFileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

#ifndef VC_DEFAULT_FONT
#define VC_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

// Font sizes are kept in 26.6 fixed point; larger sizes are clamped.
constexpr int64_t kMaxSize26 = 1024 * 64;

struct CGlyph {
    // Index 0 is the font's missing glyph; kerning is skipped next to it.
    FT_UInt index = 0;
    int64_t advance = 0; // 16.16 points
};

// One face opened at one size, with the advances it has measured so far.
struct CFace {
    FT_Face face = nullptr;
    bool kerning = false;
    int64_t lineHeight = 0; // whole points
    float ascender = 0;
    std::unordered_map<uint32_t, CGlyph> glyphs;
};

struct CFontState {
    FT_Library library = nullptr;
    // Remembers a failed start, so FreeType is not initialised again on every call.
    bool libraryFailed = false;
    // Keyed by path and 26.6 size; a null value records that opening failed.
    std::map<std::pair<std::string, int64_t>, CFace*> faces;
    std::map<std::string, bool> openable; // by file: FreeType can open it
};

// Faces live as long as the process; the state is never destroyed, so that
// nothing tears the faces down while a late caller might still measure.
CFontState& fontState()
{
    static CFontState* state = new CFontState();
    return *state;
}

// Starts FreeType on first use. Returns null once that has failed, and callers then measure by
// estimate.
FT_Library fontLibrary()
{
    CFontState& state = fontState();
    if (state.library == nullptr && !state.libraryFailed) {
        if (FT_Init_FreeType(&state.library) != 0) {
            state.library = nullptr;
            state.libraryFailed = true;
        }
    }
    return state.library;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens the file once as a trial and remembers the answer, good or bad, for the life of the
// process.
bool canOpenFont(const std::string& path)
{
    CFontState& state = fontState();
    auto found = state.openable.find(path);
    if (found != state.openable.end()) {
        return found->second;
    }
    bool result = false;
    FT_Library library = fontLibrary();
    if (library != nullptr && isRegularFile(path)) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
            // Bitmap-only fonts are refused, since the line measures are scaled from the font's
            // design units.
            result = FT_IS_SCALABLE(face);
            FT_Done_Face(face);
        }
    }
    state.openable[path] = result;
    return result;
}

// Returns the cached face for this path and size, or null when it cannot be used. The cache owns
// the result, so callers must not free it.
CFace* openFace(const std::string& path, int64_t size26)
{
    CFontState& state = fontState();
    const auto key = std::make_pair(path, size26);
    auto found = state.faces.find(key);
    if (found != state.faces.end()) {
        return found->second;
    }
    CFace* result = nullptr;
    FT_Library library = fontLibrary();
    FT_Face face = nullptr;
    if (library != nullptr && canOpenFont(path) && FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        // At 72 dpi one point is one pixel, so the font size is the em in pixels. The zero width
        // means the same as the height.
        if (face->units_per_EM > 0 && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size26), 72, 72) == 0) {
            result = new CFace();
            result->face = face;
            result->kerning = FT_HAS_KERNING(face);
            // From the font's own units, unhinted, so that the numbers do not
            // depend on the hinting engine.
            const int64_t em = static_cast<int64_t>(face->units_per_EM) * 64;
            int64_t height = face->height;
            if (height <= 0) {
                // The descender is negative below the baseline, so subtracting it adds its depth.
                height = static_cast<int64_t>(face->ascender) - face->descender;
            }
            // Adding em - 1 rounds the division up. With size 20 (1280 in 26.6), 2048 units per em
            // and a height of 2384, em is 131072 and 23.28 becomes 24.
            result->lineHeight = (height * size26 + em - 1) / em;
            result->ascender = static_cast<float>(static_cast<double>(face->ascender) * size26 / em);
        } else {
            FT_Done_Face(face);
        }
    }
    // Failures are stored too, so a bad file is not tried again at this size.
    state.faces[key] = result;
    return result;
}

using CChar = CUtf8Char;

// Scripts written without spaces: a line may break before or after any of
// their characters.
bool isBreakAnywhere(uint32_t code)
{
    return (code >= 0x2E80 && code <= 0x9FFF) || // radicals, CJK symbols, kana, ideographs
           (code >= 0xAC00 && code <= 0xD7AF) || // Hangul syllables
           (code >= 0xF900 && code <= 0xFAFF) || // compatibility ideographs
           (code >= 0xFE30 && code <= 0xFE4F) || // CJK compatibility forms
           (code >= 0xFF00 && code <= 0xFFEF) || // full-width forms
           (code >= 0x20000 && code <= 0x3FFFF);
}

// Measures of one font at one size; without any usable font (no FreeType, no
// default font file) a plain estimate keeps layouts finite.
class CMeasurer {
public:
    CMeasurer(CFace* face, int64_t size26) : m_Face(face), m_Size26(size26) {}

    // Gives the advance in 16.16 and the glyph index that kerning needs. The first request for a
    // code asks FreeType; later ones come from the face's glyph map.
    int64_t advance(uint32_t code, FT_UInt* index)
    {
        if (m_Face == nullptr) {
            *index = 0;
            // Size 20 is 1280 in 26.6, and 1280 << 9 is 655360, which is 10 points.
            return m_Size26 << 9; // half an em, in 16.16
        }
        auto found = m_Face->glyphs.find(code);
        if (found == m_Face->glyphs.end()) {
            CGlyph glyph;
            glyph.index = FT_Get_Char_Index(m_Face->face, code);
            FT_Fixed value = 0;
            // If this fails the glyph keeps advance 0, and that is cached as well.
            if (FT_Get_Advance(m_Face->face, glyph.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &value) == 0) {
                glyph.advance = value;
            }
            found = m_Face->glyphs.emplace(code, glyph).first;
        }
        *index = found->second.index;
        return found->second.advance;
    }

    int64_t kerning(FT_UInt left, FT_UInt right)
    {
        // Nothing is added without a kerning table or when either glyph is the missing one.
        if (m_Face == nullptr || !m_Face->kerning || left == 0 || right == 0) {
            return 0;
        }
        FT_Vector delta{0, 0};
        // Unfitted kerning is scaled but not snapped to whole pixels, which matches the unhinted
        // advances.
        if (FT_Get_Kerning(m_Face->face, left, right, FT_KERNING_UNFITTED, &delta) != 0) {
            return 0;
        }
        // 16.16 has ten more fraction bits than 26.6, so -64 (one point closer) becomes -65536.
        return static_cast<int64_t>(delta.x) * 1024; // 26.6 to 16.16
    }

    int64_t lineHeight() const
    {
        // The estimate is 1.2 times the size, rounded up: for size 20, 1280 * 6 / 5 is 1536, which
        // gives 24.
        return m_Face != nullptr ? m_Face->lineHeight : (m_Size26 * 6 / 5 + 63) / 64;
    }

    float ascender() const
    {
        return m_Face != nullptr ? m_Face->ascender : static_cast<float>(m_Size26) / 64.0f;
    }

private:
    CFace* m_Face;
    int64_t m_Size26;
};

int64_t toSize26(float fontSize)
{
    // Written as a negation so that NaN also ends here. A result of 0 tells the public methods
    // that there is nothing to measure.
    if (!(fontSize > 0)) {
        return 0;
    }
    // Clamping comes before the conversion to an integer, so an infinite or huge size is never
    // passed to llround.
    const double size = std::min(static_cast<double>(fontSize) * 64.0, static_cast<double>(kMaxSize26));
    // A tiny positive size stays at least 1, because 0 would mean no size: 0.001 * 64 rounds to 0
    // and is raised to 1.
    return std::max<int64_t>(1, std::llround(size));
}

// Falls back to the default file when the resolved one fails at this size. The result may still be
// null, which CMeasurer accepts.
CFace* faceFor(const CFontMetrics* metrics, const std::string& fontName, int64_t size26)
{
    CFace* face = openFace(metrics->resolveFontFile(fontName), size26);
    if (face == nullptr) {
        face = openFace(VC_DEFAULT_FONT, size26);
    }
    return face;
}

// Rounds 16.16 up to whole points: 655360 gives 10, 655361 gives 11. A negative sum, possible
// through kerning, gives 0.
float pointsUp(int64_t width16)
{
    if (width16 <= 0) {
        return 0;
    }
    return static_cast<float>((width16 + 0xFFFF) >> 16);
}

// One paragraph's characters with their measures: own advance and the kerning
// against the character before; prefix[i] is the pen position before i.
struct CRun {
    std::vector<CChar> chars;
    std::vector<int64_t> kern;
    std::vector<int64_t> prefix;
    // The byte just past the paragraph, needed as the end of its last character.
    size_t endByte = 0;

    // Replaces all earlier contents, so one run can serve paragraph after paragraph. prefix gets
    // one entry more than chars, the last being the full width.
    void measure(CMeasurer& measurer, const std::string& text, size_t begin, size_t end)
    {
        CUtf8Decoder::decode(text, begin, end, chars);
        endByte = end;
        kern.assign(chars.size(), 0);
        prefix.assign(chars.size() + 1, 0);
        FT_UInt previous = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            FT_UInt index = 0;
            const int64_t advance = measurer.advance(chars[i].code, &index);
            if (i > 0) {
                kern[i] = measurer.kerning(previous, index);
            }
            prefix[i + 1] = prefix[i] + kern[i] + advance;
            previous = index;
        }
    }

    // Width of characters [a, b); the kerning in front of a belongs to the
    // line before.
    int64_t width(size_t a, size_t b) const
    {
        if (a >= b) {
            return 0;
        }
        // With advances 10, 8, 9 and kerning 0, -1, -2, prefix is 0, 10, 17, 24. Characters 1 to 2
        // measure 24 - 10 + 1 = 15, which is 8 - 2 + 9.
        return prefix[b] - prefix[a] - kern[a];
    }

    size_t byteAt(size_t i) const { return i < chars.size() ? chars[i].start : endByte; }
};

// A finished line as a byte range of the whole text, end excluded, with its width in 16.16.
struct CPiece {
    size_t begin = 0; // bytes
    size_t end = 0;
    int64_t width = 0;
};

// Greedy wrapping of one paragraph at `limit` (16.16).
void wrapRun(const CRun& run, int64_t limit, std::vector<CPiece>& out)
{
    const size_t count = run.chars.size();
    // An empty paragraph still yields one empty line, so blank lines keep their height.
    if (count == 0) {
        out.push_back(CPiece{run.endByte, run.endByte, 0});
        return;
    }
    size_t start = 0;
    while (start < count) {
        // breakEnd is where the line's text stops and breakNext where the next line may start. For
        // "aa bb" at 10 per character and a limit of 45, the space sets them to 2 and 3. The last
        // b reaches 50, so the line is "aa" and the next begins at 3.
        size_t breakEnd = 0; // 0: no break seen on this line yet
        size_t breakNext = 0;
        size_t end = count;
        size_t next = count;
        for (size_t i = start; i < count; ++i) {
            const uint32_t code = run.chars[i].code;
            if (code == ' ') {
                // Steps back over a row of spaces, so that the line ends at its last visible
                // character.
                size_t trimmed = i;
                while (trimmed > start && run.chars[trimmed - 1].code == ' ') {
                    --trimmed;
                }
                // Spaces that open a line offer no break, as it would leave an empty line.
                if (trimmed > start) {
                    breakEnd = trimmed;
                    breakNext = i + 1;
                }
                continue; // spaces at a break are dropped, so they never overflow
            }
            // After a space the break is already recorded with the space dropped, so it is not
            // replaced here.
            if (i > start && run.chars[i - 1].code != ' ' &&
                (isBreakAnywhere(code) || isBreakAnywhere(run.chars[i - 1].code))) {
                breakEnd = i;
                breakNext = i;
            }
            if (run.width(start, i + 1) > limit) {
                if (i == start) {
                    // Taking one character even when it does not fit makes each pass advance, so
                    // the loop ends at any limit.
                    end = start + 1; // a character wider than the line stands alone
                    next = start + 1;
                } else if (breakEnd > start) {
                    end = breakEnd;
                    next = breakNext;
                } else {
                    end = i; // a word too wide for a line breaks between characters
                    next = i;
                }
                break;
            }
        }
        // A line that runs to the paragraph's end keeps its trailing spaces, and they count in its
        // width.
        out.push_back(CPiece{run.byteAt(start), run.byteAt(end), run.width(start, end)});
        if (next >= count) {
            break;
        }
        start = next;
        // Drops the rest of a row of spaces after a break. If only spaces remain, start reaches
        // count and no further line is added.
        while (start < count && run.chars[start].code == ' ') {
            ++start;
        }
    }
}

// Paragraph boundaries: '\n', with a '\r' just before it (or at the very end)
// left out of the text.
void splitParagraphs(const std::string& text, std::vector<std::pair<size_t, size_t>>& out)
{
    out.clear();
    if (text.empty()) {
        return;
    }
    size_t begin = 0;
    for (;;) {
        size_t end = text.find('\n', begin);
        const bool last = end == std::string::npos;
        if (last) {
            end = text.size();
        }
        size_t stop = end;
        // The test against begin keeps an empty paragraph from looking at the byte before it, or
        // before the text.
        if (stop > begin && text[stop - 1] == '\r') {
            --stop;
        }
        out.emplace_back(begin, stop);
        if (last) {
            break;
        }
        // A final '\n' leaves begin at the text's size, so "a\n" gives two paragraphs, the second
        // empty.
        begin = end + 1;
    }
}

// Negative, NaN and infinite box sides become 0, which the layout treats as not given.
float finiteOrZero(float value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}

} // namespace

CFontMetrics* CFontMetrics::getInstance()
{
    static CFontMetrics* instance = new CFontMetrics();
    return instance;
}

// Unknown names and files that fail the trial open give the default path, which is returned
// without being tried.
std::string CFontMetrics::resolveFontFile(const std::string& fontName) const
{
    if (fontName.empty() || fontName == "unknown") {
        return VC_DEFAULT_FONT;
    }
    const std::string path = CFileUtils::getInstance()->fullPathForFilename(fontName);
    if (!path.empty() && canOpenFont(path)) {
        return path;
    }
    return VC_DEFAULT_FONT;
}

float CFontMetrics::lineHeight(const std::string& fontName, float fontSize)
{
    const int64_t size26 = toSize26(fontSize);
    if (size26 == 0) {
        return 0;
    }
    CMeasurer measurer(faceFor(this, fontName, size26), size26);
    return static_cast<float>(measurer.lineHeight());
}

float CFontMetrics::ascender(const std::string& fontName, float fontSize)
{
    const int64_t size26 = toSize26(fontSize);
    if (size26 == 0) {
        return 0;
    }
    CMeasurer measurer(faceFor(this, fontName, size26), size26);
    return measurer.ascender();
}

// Measures each paragraph unwrapped and keeps the widest, rounding only that one.
float CFontMetrics::measureWidth(const std::string& text, const std::string& fontName, float fontSize)
{
    const int64_t size26 = toSize26(fontSize);
    if (size26 == 0 || text.empty()) {
        return 0;
    }
    CMeasurer measurer(faceFor(this, fontName, size26), size26);
    std::vector<std::pair<size_t, size_t>> paragraphs;
    splitParagraphs(text, paragraphs);
    CRun run;
    int64_t widest = 0;
    for (const auto& paragraph : paragraphs) {
        run.measure(measurer, text, paragraph.first, paragraph.second);
        widest = std::max(widest, run.width(0, run.chars.size()));
    }
    return pointsUp(widest);
}

// Works in two passes: the first collects pieces and their widths, the second places them once the
// number of lines and the box are known.
CTextLayout CFontMetrics::layoutText(const std::string& text, const std::string& fontName, float fontSize,
                                     const CSize& dimensions, CTextHAlignment hAlign, CTextVAlignment vAlign)
{
    CTextLayout layout;
    const float boxWidth = finiteOrZero(dimensions.width);
    const float boxHeight = finiteOrZero(dimensions.height);
    const int64_t size26 = toSize26(fontSize);

    std::vector<CPiece> pieces;
    float lineHeight = 0;
    float ascender = 0;
    // Without a usable size there are no lines, but the given box sides still set the content
    // size.
    if (size26 > 0) {
        CMeasurer measurer(faceFor(this, fontName, size26), size26);
        lineHeight = static_cast<float>(measurer.lineHeight());
        ascender = measurer.ascender();
        std::vector<std::pair<size_t, size_t>> paragraphs;
        splitParagraphs(text, paragraphs);
        // The box width in 16.16, the unit of the run's widths.
        const int64_t limit = static_cast<int64_t>(static_cast<double>(boxWidth) * 65536.0);
        CRun run;
        for (const auto& paragraph : paragraphs) {
            run.measure(measurer, text, paragraph.first, paragraph.second);
            if (boxWidth > 0) {
                wrapRun(run, limit, pieces);
            } else {
                pieces.push_back(CPiece{paragraph.first, paragraph.second, run.width(0, run.chars.size())});
            }
        }
    }

    float widest = 0;
    layout.lines.reserve(pieces.size());
    for (const CPiece& piece : pieces) {
        CTextLine line;
        // The piece's bytes leave out line breaks and the spaces dropped in wrapping.
        line.text = text.substr(piece.begin, piece.end - piece.begin);
        line.width = pointsUp(piece.width);
        widest = std::max(widest, line.width);
        layout.lines.push_back(std::move(line));
    }

    const float textHeight = lineHeight * static_cast<float>(layout.lines.size());
    const float width = boxWidth > 0 ? boxWidth : widest;
    const float height = boxHeight > 0 ? boxHeight : textHeight;
    layout.contentSize = CSize(width, height);

    float top = height; // y of the first line's top, y up
    if (vAlign == CTextVAlignment::CENTER) {
        // In a box 100 high, 48 of text starts at 100 - 26 = 74. Text taller than the box sticks
        // out equally at top and bottom.
        top = height - (height - textHeight) / 2;
    } else if (vAlign == CTextVAlignment::BOTTOM) {
        top = textHeight;
    }
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        CTextLine& line = layout.lines[i];
        // Left-aligned lines keep x at 0. A centred line wider than the box gets a negative x.
        if (hAlign == CTextHAlignment::CENTER) {
            line.x = (width - line.width) / 2;
        } else if (hAlign == CTextHAlignment::RIGHT) {
            line.x = width - line.width;
        }
        line.baseline = top - lineHeight * static_cast<float>(i) - ascender;
    }
    return layout;
}
