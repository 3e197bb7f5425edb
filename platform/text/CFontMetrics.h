#pragma once

#include "platform/base/CGeometry.h"

#include <string>
#include <vector>

enum class CTextHAlignment { LEFT, CENTER, RIGHT };
enum class CTextVAlignment { TOP, CENTER, BOTTOM };

// One laid-out line of a label: its UTF-8 text, its width and its pen origin
// inside the label's box (y up, baseline).
struct CTextLine {
    std::string text;
    float width = 0;
    float x = 0;
    float baseline = 0;
};

struct CTextLayout {
    CSize contentSize;
    std::vector<CTextLine> lines;
};

// Text measured with FreeType. The font name "unknown" (or one that cannot be
// opened) means the default font, DejaVu Sans, which the set-up installs, so
// that sizes are the same on every machine. Font names: "unknown", an asset
// name ("fonts/x.ttf") or an absolute path; anything else is the default font.
//
// Measures: the font size is the pixel size (em) in design points; a line's
// width is the sum of its glyphs' unhinted advances plus the font's kerning,
// rounded up to a whole point; the line height is the font's line spacing at
// that size, rounded up; baselines lie one ascender below each line's top.
// Characters the font lacks measure as its missing-glyph box.
class CFontMetrics {
public:
    static CFontMetrics* getInstance();

    // dimensions (0, 0): one line per '\n', box as large as the text;
    // (w, 0): wrapped at width w, box w wide and as high as the lines need;
    // (w, h): fixed box, wrapped at w, lines placed by the alignments (lines
    // beyond the box are kept, the renderer clips them); (0, h): unwrapped
    // lines in a box h high. Wrapping breaks at spaces (dropped at the break),
    // between CJK characters, and inside a word too wide for a line of its
    // own. Empty text has no lines. "\r\n" counts as one line break.
    CTextLayout layoutText(const std::string& text, const std::string& fontName, float fontSize,
                           const CSize& dimensions, CTextHAlignment hAlign, CTextVAlignment vAlign);
    // The widest line ('\n' separates lines).
    float measureWidth(const std::string& text, const std::string& fontName, float fontSize);
    float lineHeight(const std::string& fontName, float fontSize);
    // The distance from a line's top to its baseline.
    float ascender(const std::string& fontName, float fontSize);
    // The file FreeType opened for this name (the default font's for "unknown").
    std::string resolveFontFile(const std::string& fontName) const;
};
