#pragma once

#include "base/CGeometry.h"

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
// that sizes are the same on every machine.
class CFontMetrics {
public:
    static CFontMetrics* getInstance();

    // dimensions (0, 0): one line per '\n', box as large as the text;
    // (w, 0): wrapped at width w, height as the lines need; (w, h): fixed box.
    CTextLayout layoutText(const std::string& text, const std::string& fontName, float fontSize,
                           const CSize& dimensions, CTextHAlignment hAlign, CTextVAlignment vAlign);
    float measureWidth(const std::string& text, const std::string& fontName, float fontSize);
    float lineHeight(const std::string& fontName, float fontSize);
    // The file FreeType opened for this name (the default font's for "unknown").
    std::string resolveFontFile(const std::string& fontName) const;
};
