// vc_standin_pictures: draws readable stand-ins for the game's pictures,
// which are not in the repository, so that the desktop host shows digits,
// captioned buttons and distinct shapes instead of rows of grey boxes.
//
//   vc_standin_pictures OUT_DIR ASSETS_DIR SOURCE_DIR
//
// Every picture name the layouts under ASSETS_DIR/uieditor and the string
// literals of the sources under SOURCE_DIR use, and that ASSETS_DIR lacks,
// gets a PNG file under OUT_DIR at the same relative path; so do the twelve
// glyphs of every number-font style. The host reads OUT_DIR after its real
// assets folder, so a real picture always wins. The same names give the same
// pixels: the shapes and colours come from the names alone, and the text is
// drawn with a fixed font, unhinted.
//
// Kinds, from the name and how the layouts use it:
//   - number-font glyphs: the digit, comma or colon at the style's cell size;
//   - "dot_" fills: a small square of the colour the name says; glows and
//     lights a soft radial light;
//   - backgrounds and frames: a quiet vertical gradient (a frame's corner and
//     side pieces one warm colour, so that they join);
//   - titles and pop-up words ("t_shop", "Critical"): the word, outlined;
//   - icons: a disc with two initials;
//   - buttons and panels: a flat rounded shape in a colour derived from the
//     name, with the name's readable part as a caption; a button's pressed
//     picture is a darker face of its normal one, its disabled picture grey.
// Sizes are the layout's width and height where the widget naming the
// picture gives both, otherwise the kind's own.
//
// OUT_DIR/standin-pictures.txt lists what was written (the build's stamp).
// Exit status: 0 written, 1 wrong usage, 2 an input or output failed.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kListName = "standin-pictures.txt";
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The kit's number font (CDrawNumberFont): seven styles, glyphs 0..9, a the
// comma, b the colon; its advances are the cell widths, the heights are the
// stand-in's own.
constexpr int kNumberStyles = 7;
constexpr int kNumberGlyphs = 12;
struct CNumberCell {
    int digit;
    int comma;
    int height;
    double r, g, b;
};
const CNumberCell kNumberCells[kNumberStyles] = {
    {13, 7, 18, 1.00, 0.84, 0.30}, // gold
    {13, 7, 18, 1.00, 1.00, 1.00}, // white
    {13, 7, 18, 0.55, 0.95, 0.45}, // green
    {13, 7, 18, 0.50, 0.80, 1.00}, // blue
    {13, 7, 18, 1.00, 0.45, 0.35}, // red
    {9, 4, 13, 0.85, 1.00, 1.00},  // pale cyan
    {43, 43, 56, 1.00, 0.95, 0.40}, // yellow
};

enum class ERole { OTHER, BUTTON_NORMAL, BUTTON_PRESSED, BUTTON_DISABLED };

// What the layouts and sources say of one picture name.
struct CUse {
    ERole role = ERole::OTHER;
    int width = 0; // from the first widget that gives both sides
    int height = 0;
    std::string family; // a button face's normal picture (its colour)
};

enum class EKind { DOT, GLOW, BACKGROUND, FRAME_PIECE, WORD, ICON, BUTTON, PANEL };

std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The file name without folder and extension, lower case.
std::string baseOf(const std::string& name)
{
    std::string base = name.substr(name.rfind('/') + 1);
    const size_t dot = base.rfind('.');
    return lower(dot == std::string::npos ? base : base.substr(0, dot));
}

// A relative name that stays inside the folder it is relative to.
bool isSafeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || !endsWith(lower(name), ".png") || contains(name, "%") ||
        contains(name, "\\")) {
        return false;
    }
    for (const fs::path& part : fs::path(name)) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return contains(name, "/");
}

uint32_t hashOf(const std::string& text)
{
    uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

struct CColour {
    double r, g, b;
};

CColour fromHsv(double hue, double saturation, double value)
{
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) {
        r = c, g = x;
    } else if (h < 2) {
        r = x, g = c;
    } else if (h < 3) {
        g = c, b = x;
    } else if (h < 4) {
        g = x, b = c;
    } else if (h < 5) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    const double m = value - c;
    return {r + m, g + m, b + m};
}

// The colour of a name: hues 15 degrees apart, so that two names seldom
// look alike.
CColour colourOf(const std::string& name, double saturation, double value)
{
    return fromHsv(static_cast<double>(hashOf(baseOf(name)) % 24) * 15.0, saturation, value);
}

// The readable part of a name: "bt_hunt_on" gives "hunt", "building_bank"
// gives "bank"; separators become spaces.
std::string captionOf(const std::string& name)
{
    std::string base = baseOf(name);
    for (const char* prefix : {"btt_", "bt_", "button_", "building_", "icon_", "ic_", "t_", "img_"}) {
        if (startsWith(base, prefix) && base.size() > std::string(prefix).size()) {
            base = base.substr(std::string(prefix).size());
            break;
        }
    }
    for (const char* suffix : {"_on", "_off", "_glow", "_bg"}) {
        if (endsWith(base, suffix) && base.size() > std::string(suffix).size()) {
            base = base.substr(0, base.size() - std::string(suffix).size());
            break;
        }
    }
    for (char& c : base) {
        if (c == '_' || c == '-') {
            c = ' ';
        }
    }
    return base;
}

// Two capitals: the first letters of the first two words, or the first two
// letters of a single word.
std::string initialsOf(const std::string& caption)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : caption + " ") {
        if (c == ' ') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    std::string initials;
    if (words.size() >= 2) {
        initials = {words[0][0], words[1][0]};
    } else if (!words.empty()) {
        initials = words[0].substr(0, 2);
    }
    for (char& c : initials) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return initials;
}

EKind kindOf(const std::string& name, const CUse& use)
{
    const std::string base = baseOf(name);
    const std::string path = lower(name);
    if (startsWith(base, "dot_")) {
        return EKind::DOT;
    }
    if (use.role != ERole::OTHER) {
        return EKind::BUTTON;
    }
    if (contains(base, "glow") || contains(base, "_light")) {
        return EKind::GLOW;
    }
    if (use.width >= 560 && use.height >= 300) {
        return EKind::BACKGROUND;
    }
    // The pieces a frame is put together from, sized by their own picture.
    if (contains(base, "corner") || startsWith(base, "frame_line")) {
        return EKind::FRAME_PIECE;
    }
    for (const char* word : {"town_", "bg_loading", "fog", "frame_background", "frame_title_background",
                             "battle_field", "title_bg", "skill_cutin_bg"}) {
        if (contains(base, word)) {
            return EKind::BACKGROUND;
        }
    }
    // Titles and the words a battle or a hunt pops up.
    for (const char* prefix : {"t_", "battletitle", "success_", "fail_", "critical", "miss", "complete", "goodjob",
                               "boss_win", "boss_fail", "battle_result_win", "battle_result_lose", "title_logo",
                               "title_subtitle", "company_logo", "bra_battle_result"}) {
        if (startsWith(base, prefix)) {
            return EKind::WORD;
        }
    }
    for (const char* prefix : {"ic_", "icon", "gr_", "grade_", "star", "rank_", "medal", "warning", "jewel", "gold",
                               "item", "coat_of_arms", "exclamation", "n_", "time_ic", "complete_ic"}) {
        if (startsWith(base, prefix)) {
            return EKind::ICON;
        }
    }
    if (contains(base, "_icon") || contains(path, "/medal/") || contains(path, "/ar_item/") ||
        contains(path, "/itembox/") || contains(path, "monster/icon/")) {
        return EKind::ICON;
    }
    for (const char* prefix : {"bt_", "btt_", "button", "tab_", "arrow", "auto_", "array_"}) {
        if (startsWith(base, prefix)) {
            return EKind::BUTTON;
        }
    }
    return EKind::PANEL;
}

void defaultSize(EKind kind, int& width, int& height)
{
    switch (kind) {
    case EKind::DOT: width = height = 8; break;
    case EKind::BACKGROUND: width = 640, height = 960; break;
    case EKind::ICON: width = height = 48; break;
    case EKind::BUTTON: width = 160, height = 56; break;
    case EKind::GLOW: width = height = 128; break;
    case EKind::FRAME_PIECE: width = height = 24; break;
    case EKind::WORD: width = 280, height = 72; break;
    case EKind::PANEL: width = 96, height = 64; break;
    }
}

// ---- drawing

struct CFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

void useFont(cairo_t* cr, const CFont& font, double size)
{
    cairo_set_font_face(cr, font.cairoFace);
    cairo_set_font_size(cr, size);
    // No hinting: the glyphs must not depend on the machine's font settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void roundedBox(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    radius = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Text centred on (cx, cy), or starting at cx when `isLeft`, shrunk to fit
// `maxWidth`, light on dark or dark on light.
void caption(cairo_t* cr, const CFont& font, const std::string& text, double cx, double cy, double size,
             double maxWidth, const CColour& under, bool isLeft = false, double alpha = 1.0)
{
    if (text.empty() || size < 4) {
        return;
    }
    useFont(cr, font, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    if (extents.width > maxWidth && extents.width > 0) {
        size = std::max(4.0, size * maxWidth / extents.width);
        useFont(cr, font, size);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    const double x = isLeft ? cx - extents.x_bearing : cx - extents.width / 2 - extents.x_bearing;
    const double y = cy - extents.height / 2 - extents.y_bearing;
    const bool isLight = 0.299 * under.r + 0.587 * under.g + 0.114 * under.b > 0.6;
    cairo_move_to(cr, x + 1, y + 1);
    cairo_set_source_rgba(cr, isLight ? 1 : 0, isLight ? 1 : 0, isLight ? 1 : 0, 0.45 * alpha);
    cairo_show_text(cr, text.c_str());
    cairo_move_to(cr, x, y);
    cairo_set_source_rgba(cr, isLight ? 0.1 : 1, isLight ? 0.1 : 1, isLight ? 0.1 : 1, alpha);
    cairo_show_text(cr, text.c_str());
}

void drawNumberGlyph(cairo_t* cr, const CFont& font, int style, int glyph, int width, int height)
{
    const CNumberCell& cell = kNumberCells[style];
    const char* text[kNumberGlyphs] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ",", ":"};
    // One size for the whole style, from the digit 0 in a digit cell, so
    // that every digit stands on the same baseline.
    useFont(cr, font, 100);
    cairo_text_extents_t zero;
    cairo_text_extents(cr, "0", &zero);
    const double size = 100 * std::min((cell.digit - 1.5) / zero.x_advance, (cell.height - 3.0) / zero.height);
    useFont(cr, font, size);
    cairo_text_extents(cr, "0", &zero);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text[glyph], &extents);
    const double baseline = (height + zero.height) / 2;
    cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, baseline);
    cairo_text_path(cr, text[glyph]);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 0.85);
    cairo_set_line_width(cr, std::max(1.5, size / 10));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, cell.r, cell.g, cell.b);
    cairo_fill(cr);
}

void drawDot(cairo_t* cr, const std::string& name, int width, int height)
{
    const std::string base = baseOf(name);
    if (contains(base, "blank")) {
        return; // transparent on purpose
    }
    const double alpha = contains(base, "alpha") ? 0.6 : 1.0;
    if (contains(base, "white")) {
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    } else if (contains(base, "black")) {
        cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    } else {
        const CColour c = colourOf(name, 0.35, 0.45);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.6);
    }
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
}

void drawBackground(cairo_t* cr, const std::string& name, int width, int height)
{
    // Fog is laid over the town and faded in: a light veil, not a wall.
    const bool isVeil = contains(baseOf(name), "fog");
    const CColour top = isVeil ? CColour{0.85, 0.87, 0.90} : colourOf(name, 0.30, 0.42);
    const CColour bottom = isVeil ? CColour{0.75, 0.77, 0.80} : colourOf(name, 0.40, 0.22);
    const double alpha = isVeil ? 0.45 : 1.0;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    if (contains(baseOf(name), "frame")) {
        const double line = std::max(1.0, std::min(width, height) / 40.0);
        cairo_rectangle(cr, line / 2, line / 2, width - line, height - line);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    }
}

// A soft light that fades out to its edges, drawn over other pictures.
void drawGlow(cairo_t* cr, int width, int height)
{
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, width / 2.0, height / 2.0);
    cairo_pattern_t* gradient = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0.97, 0.85, 0.55);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 1, 0.97, 0.85, 0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
}

// One colour for every piece, so that a frame's corners and sides join.
void drawFramePiece(cairo_t* cr, int width, int height)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.80, 0.70, 0.52);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.62, 0.52, 0.36);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

// A word on nothing: the caption large, outlined, in the name's colour.
void drawWord(cairo_t* cr, const CFont& font, const std::string& name, int width, int height)
{
    std::string text = captionOf(name);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    double size = height * 0.6;
    useFont(cr, font, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    if (extents.width > width * 0.92 && extents.width > 0) {
        size *= width * 0.92 / extents.width;
        useFont(cr, font, size);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    const CColour fill = colourOf(name, 0.45, 1.0);
    cairo_move_to(cr, (width - extents.width) / 2 - extents.x_bearing, (height - extents.height) / 2 - extents.y_bearing);
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0.08, 0.06, 0.12, 0.9);
    cairo_set_line_width(cr, std::max(1.5, size / 9));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill(cr);
}

void drawIcon(cairo_t* cr, const CFont& font, const std::string& name, int width, int height)
{
    const CColour fill = colourOf(name, 0.60, 0.85);
    const double radius = std::max(1.0, std::min(width, height) / 2.0 - 1);
    cairo_arc(cr, width / 2.0, height / 2.0, radius, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, fill.r, fill.g, fill.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, std::max(1.0, radius / 12));
    cairo_stroke(cr);
    caption(cr, font, initialsOf(captionOf(name)), width / 2.0, height / 2.0, radius * 0.9, radius * 1.5, fill);
}

void drawBox(cairo_t* cr, const CFont& font, const std::string& name, const CUse& use, EKind kind, int width,
             int height)
{
    const bool isButton = kind == EKind::BUTTON;
    const std::string& family = use.family.empty() ? name : use.family;
    CColour fill = colourOf(family, isButton ? 0.55 : 0.25, isButton ? 0.80 : 0.55);
    double offset = 0;
    if (use.role == ERole::BUTTON_PRESSED) {
        fill = {fill.r * 0.7, fill.g * 0.7, fill.b * 0.7};
        offset = std::max(1.0, height / 30.0);
    } else if (use.role == ERole::BUTTON_DISABLED) {
        const double grey = 0.299 * fill.r + 0.587 * fill.g + 0.114 * fill.b;
        fill = {grey * 0.8, grey * 0.8, grey * 0.8};
    }
    const double line = std::max(1.0, std::min(width, height) / 24.0);
    const double radius = std::min(width, height) * (isButton ? 0.22 : 0.10);
    roundedBox(cr, line / 2, line / 2 + offset, width - line, height - line - offset, radius);
    cairo_set_source_rgba(cr, fill.r, fill.g, fill.b, isButton ? 1.0 : 0.92);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, use.role == ERole::BUTTON_PRESSED ? 0.35 : 0.6);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // A small caption. A button's stands in its middle, unless the button is
    // a wide bar the game writes a figure on: then at its left end. A
    // panel's is fainter, in its top left corner, out of the way of what the
    // panel holds.
    const std::string text = captionOf(name);
    if (!isButton) {
        const double size = std::min(11.0, std::max(6.0, height * 0.2));
        caption(cr, font, text, 3 * line + radius / 2, line + offset + size * 0.9, size, width - 6 * line, fill,
                true, 0.55);
    } else if (width >= 3 * height) {
        const double size = std::min(14.0, std::max(6.0, height * 0.3));
        caption(cr, font, text, 3 * line + radius / 2, height / 2.0 + offset / 2, size, width / 3.0, fill, true);
    } else {
        const double size = std::min(18.0, std::max(6.0, height * 0.34));
        caption(cr, font, text, width / 2.0, height / 2.0 + offset / 2, size, width - 4 * line, fill);
    }
}

// ---- inputs

void noteUse(std::map<std::string, CUse>& uses, const std::string& name, ERole role, const std::string& family,
             int width, int height)
{
    if (!isSafeName(name)) {
        return;
    }
    CUse& use = uses[name];
    // A picture that is a normal face anywhere is drawn as one.
    if (use.role == ERole::OTHER || (role != ERole::OTHER && role < use.role)) {
        use.role = role;
        use.family = family;
    }
    if (use.width == 0 && width > 0 && height > 0) {
        use.width = width;
        use.height = height;
    }
}

std::string stringOption(const rapidjson::Value& options, const char* key)
{
    auto found = options.FindMember(key);
    return found != options.MemberEnd() && found->value.IsString() ? found->value.GetString() : std::string();
}

int sizeOption(const rapidjson::Value& options, const char* key)
{
    auto found = options.FindMember(key);
    if (found == options.MemberEnd() || !found->value.IsNumber()) {
        return 0;
    }
    const double value = found->value.GetDouble();
    return value >= 1 && value <= 4096 ? static_cast<int>(std::lround(value)) : 0;
}

void readWidget(const rapidjson::Value& widget, std::map<std::string, CUse>& uses, int depth)
{
    if (!widget.IsObject() || depth > 64) {
        return;
    }
    auto options = widget.FindMember("options");
    if (options != widget.MemberEnd() && options->value.IsObject()) {
        const rapidjson::Value& o = options->value;
        const int w = sizeOption(o, "width");
        const int h = sizeOption(o, "height");
        auto kind = widget.FindMember("classname");
        const bool isButton = kind != widget.MemberEnd() && kind->value.IsString() &&
                              std::string(kind->value.GetString()) == "Button";
        if (isButton) {
            const std::string normal = stringOption(o, "normal");
            noteUse(uses, normal, ERole::BUTTON_NORMAL, normal, w, h);
            noteUse(uses, stringOption(o, "pressed"), ERole::BUTTON_PRESSED, normal, w, h);
            noteUse(uses, stringOption(o, "disabled"), ERole::BUTTON_DISABLED, normal, w, h);
        }
        for (const char* key : {"fileName", "bgImage", "texture", "barFileName", "progressBarFileName", "ballNormal",
                                "ballPressed", "ballDisabled"}) {
            noteUse(uses, stringOption(o, key), ERole::OTHER, std::string(), w, h);
        }
    }
    auto children = widget.FindMember("children");
    if (children != widget.MemberEnd() && children->value.IsArray()) {
        for (const rapidjson::Value& child : children->value.GetArray()) {
            readWidget(child, uses, depth + 1);
        }
    }
}

bool readFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Files under `folder` whose names end in one of `extensions`, sorted.
std::vector<fs::path> filesUnder(const fs::path& folder, std::initializer_list<const char*> extensions)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        for (const char* extension : extensions) {
            if (it->path().extension() == extension) {
                files.push_back(it->path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The ".png" string literals of a source file (no escapes, no formats).
void readLiterals(const std::string& text, std::map<std::string, CUse>& uses)
{
    size_t at = 0;
    while ((at = text.find(".png\"", at)) != std::string::npos) {
        const size_t end = at + 4;
        size_t start = at;
        while (start > 0 && text[start - 1] != '"' && text[start - 1] != '\n') {
            --start;
        }
        if (start > 0 && text[start - 1] == '"') {
            const std::string name = text.substr(start, end - start);
            if (isSafeName(name)) {
                uses.emplace(name, CUse());
            }
        }
        at = end;
    }
}

bool writePicture(const fs::path& path, int width, int height, const std::function<void(cairo_t*)>& paint)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// Empties a folder this tool wrote before (it holds the list), so that a name
// no longer used leaves no picture behind; any other folder is left alone.
bool clearOwnFolder(const fs::path& folder)
{
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return true;
    }
    if (!fs::exists(folder / kListName, error)) {
        return fs::is_directory(folder, error) && fs::is_empty(folder, error);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        fs::remove_all(entry.path(), error);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vc_standin_pictures OUT_DIR ASSETS_DIR SOURCE_DIR\n");
        return 1;
    }
    const fs::path out = argv[1];
    const fs::path assets = argv[2];
    const fs::path sources = argv[3];

    std::map<std::string, CUse> uses;
    for (const fs::path& file : filesUnder(assets / "uieditor", {".json"})) {
        std::string text;
        rapidjson::Document document;
        if (!readFile(file, text) || document.Parse(text.c_str(), text.size()).HasParseError() ||
            !document.IsObject()) {
            std::fprintf(stderr, "vc_standin_pictures: cannot read the layout %s\n", file.c_str());
            return 2;
        }
        auto tree = document.FindMember("widgetTree");
        if (tree != document.MemberEnd()) {
            readWidget(tree->value, uses, 0);
        }
    }
    for (const fs::path& file : filesUnder(sources, {".cpp", ".h"})) {
        std::string text;
        if (readFile(file, text)) {
            readLiterals(text, uses);
        }
    }
    // The number font's glyphs are named by a format, never by a literal.
    std::vector<std::string> glyphNames;
    for (int style = 0; style < kNumberStyles; ++style) {
        for (int glyph = 0; glyph < kNumberGlyphs; ++glyph) {
            char name[64];
            std::snprintf(name, sizeof name, "fonts/font_numerical/num_%02d_%x.png", style, glyph);
            glyphNames.push_back(name);
            uses.erase(name);
        }
    }

    if (!clearOwnFolder(out)) {
        std::fprintf(stderr, "vc_standin_pictures: %s is not a folder this tool wrote\n", out.c_str());
        return 2;
    }
    std::error_code made;
    fs::create_directories(out, made);
    CFont font;
    if (FT_Init_FreeType(&font.library) != 0 || FT_New_Face(font.library, kFontFile, 0, &font.face) != 0) {
        std::fprintf(stderr, "vc_standin_pictures: cannot open the font %s\n", kFontFile);
        return 2;
    }
    font.cairoFace = cairo_ft_font_face_create_for_ft_face(font.face, 0);

    std::string list;
    bool failed = false;
    auto lacks = [&assets](const std::string& name) {
        std::error_code error;
        return !fs::exists(assets / name, error);
    };
    for (size_t i = 0; i < glyphNames.size(); ++i) {
        const int style = static_cast<int>(i) / kNumberGlyphs;
        const int glyph = static_cast<int>(i) % kNumberGlyphs;
        if (!lacks(glyphNames[i])) {
            continue;
        }
        const CNumberCell& cell = kNumberCells[style];
        const int width = glyph < 10 ? cell.digit : cell.comma;
        if (!writePicture(out / glyphNames[i], width, cell.height, [&](cairo_t* cr) {
                drawNumberGlyph(cr, font, style, glyph, width, cell.height);
            })) {
            failed = true;
        }
        list += glyphNames[i] + "\n";
    }
    for (const auto& [name, use] : uses) {
        if (!lacks(name)) {
            continue;
        }
        const EKind kind = kindOf(name, use);
        int width = use.width;
        int height = use.height;
        if (width <= 0 || height <= 0) {
            defaultSize(kind, width, height);
        }
        const bool written = writePicture(out / name, width, height, [&](cairo_t* cr) {
            switch (kind) {
            case EKind::DOT: drawDot(cr, name, width, height); break;
            case EKind::BACKGROUND: drawBackground(cr, name, width, height); break;
            case EKind::GLOW: drawGlow(cr, width, height); break;
            case EKind::FRAME_PIECE: drawFramePiece(cr, width, height); break;
            case EKind::WORD: drawWord(cr, font, name, width, height); break;
            case EKind::ICON: drawIcon(cr, font, name, width, height); break;
            case EKind::BUTTON:
            case EKind::PANEL: drawBox(cr, font, name, use, kind, width, height); break;
            }
        });
        failed = failed || !written;
        list += name + "\n";
    }
    // The font stays open: cairo's font caches may still refer to the face
    // until the process ends.

    std::ofstream listFile(out / kListName, std::ios::binary);
    listFile << list;
    if (failed || !listFile) {
        std::fprintf(stderr, "vc_standin_pictures: cannot write under %s\n", out.c_str());
        return 2;
    }
    return 0;
}
