/*
 * Draws lines that are already laid out, one glyph run per line, by pairing a FreeType face with a
 * cairo face for the same font file. A draw call resolves the font name to a file, fetches or
 * opens its face, flips the box's space to y down, then walks each line's code points with a pen
 * kept in font units. Faces, glyph advances and font options are kept in one process-wide state
 * that has no locking, so drawing must stay on one thread at a time.
 */
#include "platform/render/CTextPainter.h"

#include "platform/text/CUtf8Decoder.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// Index 0 is FreeType's missing glyph, and an advance of 0 leaves the pen where it is. Neither
// depends on the text size.
struct CGlyphInfo {
    FT_UInt index = 0;
    FT_Fixed advance = 0; // font units
};

// One font file: the FreeType face, cairo's face over it, and the advances
// looked up so far.
struct CPainterFace {
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    double unitsPerEm = 0;
    bool kerning = false;
    std::unordered_map<uint32_t, CGlyphInfo> glyphs;
};

// Faces live as long as the process: cairo keeps recently used fonts in
// caches of its own, which must never see a face torn down under them.
struct CPainterState {
    FT_Library library = nullptr;
    // Remembers a failed FreeType start so that it is not tried again for every new font.
    bool libraryFailed = false;
    // A null value marks a file that could not be used.
    std::map<std::string, CPainterFace*> faces;
    cairo_font_options_t* options = nullptr;
};

CPainterState& painterState()
{
    static CPainterState* state = new CPainterState();
    return *state;
}

// Returns the face for a font file, opening it on the first request, or null when it cannot be
// used. The caller must not free the result, since the map keeps it.
CPainterFace* faceForFile(const std::string& path)
{
    CPainterState& state = painterState();
    auto found = state.faces.find(path);
    if (found != state.faces.end()) {
        return found->second;
    }
    if (state.library == nullptr && !state.libraryFailed) {
        if (FT_Init_FreeType(&state.library) != 0) {
            state.library = nullptr;
            state.libraryFailed = true;
        }
    }
    CPainterFace* result = nullptr;
    FT_Face face = nullptr;
    if (state.library != nullptr && !path.empty() &&
        FT_New_Face(state.library, path.c_str(), 0, &face) == 0) {
        // Bitmap-only fonts are turned away because the scale from font units to points needs
        // outlines and a non-zero em size.
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
            cairo_font_face_t* cairoFace =
                cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
            if (cairo_font_face_status(cairoFace) == CAIRO_STATUS_SUCCESS) {
                result = new CPainterFace();
                result->face = face;
                result->cairoFace = cairoFace;
                result->unitsPerEm = face->units_per_EM;
                result->kerning = FT_HAS_KERNING(face);
            } else {
                // The cairo face refers to the FreeType face, so it is let go first.
                cairo_font_face_destroy(cairoFace);
                FT_Done_Face(face);
            }
        } else {
            FT_Done_Face(face);
        }
    }
    // Failures are stored as well, so a missing or unusable file is opened once and not on every
    // draw.
    state.faces[path] = result;
    return result;
}

cairo_font_options_t* fontOptions()
{
    CPainterState& state = painterState();
    if (state.options == nullptr) {
        // Unhinted outlines at unhinted positions: what the layout measured.
        state.options = cairo_font_options_create();
        cairo_font_options_set_hint_style(state.options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(state.options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(state.options, CAIRO_ANTIALIAS_GRAY);
    }
    return state.options;
}

// Looks a code point up once per face. The reference stays valid while later glyphs are added,
// because unordered_map does not move its elements when it grows.
const CGlyphInfo& glyphFor(CPainterFace* face, uint32_t code)
{
    auto found = face->glyphs.find(code);
    if (found == face->glyphs.end()) {
        CGlyphInfo info;
        info.index = FT_Get_Char_Index(face->face, code);
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, so one cached entry serves every text
        // size. On failure the advance stays 0.
        if (FT_Get_Advance(face->face, info.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP,
                           &advance) == 0) {
            info.advance = advance;
        }
        found = face->glyphs.emplace(code, info).first;
    }
    return found->second;
}

// Kerning between two glyph indexes in font units, usually negative to pull a pair together. Pairs
// with a missing glyph, and failed lookups, count as 0.
double kerningUnits(CPainterFace* face, FT_UInt left, FT_UInt right)
{
    if (!face->kerning || left == 0 || right == 0) {
        return 0;
    }
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face->face, left, right, FT_KERNING_UNSCALED, &delta) != 0) {
        return 0;
    }
    return static_cast<double>(delta.x);
}

} // namespace

CTextPainter* CTextPainter::getInstance()
{
    static CTextPainter* instance = new CTextPainter();
    return instance;
}

void CTextPainter::drawLayout(cairo_t* cr, const CTextLayout& layout, const std::string& fontName,
                              float fontSize, const CSize& box, double red, double green, double blue,
                              double alpha)
{
    // The negated comparisons also turn away NaN, which a plain "<= 0" test would let through.
    if (!cr || layout.lines.empty() || !(fontSize > 0) || !std::isfinite(fontSize) || !(box.width > 0) ||
        !(box.height > 0) || alpha <= 0) {
        return;
    }
    CPainterFace* face = faceForFile(CFontMetrics::getInstance()->resolveFontFile(fontName));
    if (face == nullptr) {
        return;
    }
    // The layout clamps sizes the same way.
    const double size = std::fmin(static_cast<double>(fontSize), 1024.0);
    // Turns font units into box units: at size 20 with 1000 units per em the scale is 0.02, so an
    // advance of 500 moves the pen by 10.
    const double scale = size / face->unitsPerEm;

    cairo_save(cr);
    // Clipping comes before the flip, while the rectangle still reads as the box itself. The save
    // and restore around it keep the clip, matrix and font from leaking into later drawing.
    cairo_rectangle(cr, 0, 0, box.width, box.height);
    cairo_clip(cr);
    // Glyph outlines are drawn y down from the baseline.
    cairo_translate(cr, 0, box.height);
    cairo_scale(cr, 1, -1);
    cairo_set_font_face(cr, face->cairoFace);
    cairo_set_font_size(cr, size);
    cairo_set_font_options(cr, fontOptions());
    cairo_set_source_rgba(cr, red, green, blue, alpha);

    std::vector<uint32_t> codes;
    std::vector<cairo_glyph_t> glyphs;
    for (const CTextLine& line : layout.lines) {
        if (line.text.empty()) {
            continue;
        }
        // Measured from the top of the box after the flip: with a box 30 high and a line baseline
        // of 8 this is 22, which the matrix maps back to 8.
        const double baseline = static_cast<double>(box.height) - line.baseline;
        // A line wholly above or below the box draws nothing.
        if (baseline - size * 2 > box.height || baseline + size < 0) {
            continue;
        }
        CUtf8Decoder::decodeCodes(line.text, codes);
        glyphs.clear();
        glyphs.reserve(codes.size());
        double pen = 0; // font units
        FT_UInt previous = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            const CGlyphInfo& info = glyphFor(face, codes[i]);
            if (i > 0) {
                // Kerning must be added before the glyph is placed, since it shifts this glyph and
                // not the previous one.
                pen += kerningUnits(face, previous, info.index);
            }
            cairo_glyph_t glyph;
            glyph.index = info.index;
            // With a scale of 0.02, a first advance of 600 and kerning of -50, the second glyph
            // lands 11 to the right of the line's start.
            glyph.x = line.x + pen * scale;
            glyph.y = baseline;
            glyphs.push_back(glyph);
            pen += static_cast<double>(info.advance);
            previous = info.index;
        }
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    cairo_restore(cr);
}
