#pragma once

#include "platform/base/CGeometry.h"
#include "platform/text/CFontMetrics.h"

#include <string>

typedef struct _cairo cairo_t;

// Draws laid-out text (CFontMetrics' lines) with FreeType outlines through
// cairo. Glyphs are placed with the same unhinted advances and kerning the
// layout measured with, from the same font file, so a line's ink fills the
// width the layout gave it and lands on its baseline. The text is clipped to
// its box, as a label's picture is.
class CTextPainter {
public:
    static CTextPainter* getInstance();

    // `cr`'s matrix maps the box's own space (origin bottom left, y up) to
    // the image; `box` is the box the lines were laid out in. The colour is
    // straight (not premultiplied), components 0..1.
    void drawLayout(cairo_t* cr, const CTextLayout& layout, const std::string& fontName, float fontSize,
                    const CSize& box, double red, double green, double blue, double alpha);

private:
    CTextPainter() = default;
};
