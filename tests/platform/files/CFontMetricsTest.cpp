/*
 * Checks text measuring and line layout against the real fonts on the machine. Most expectations
 * are built from measureWidth, lineHeight and ascender, not fixed pixel numbers, so they hold for
 * whichever default font is configured. The first tests cover those measures and how font names
 * resolve to files; the layout tests then cover wrapping, alignment, fixed boxes and malformed
 * input. Tests with fonts of their own swap the shared assets root through a fixture and put it
 * back afterwards.
 */
#include "CFilesTestHelpers.h"

#include "platform/files/CFileUtils.h"
#include "platform/text/CFontMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using vcfilestest::CTempDir;

namespace {

constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

CFontMetrics* fonts()
{
    return CFontMetrics::getInstance();
}

// Lays text out in the default font, which is what the name "unknown" resolves to. A dimension of
// 0 leaves that direction unbounded.
CTextLayout layout(const std::string& text, float size, CSize dimensions,
                   CTextHAlignment h = CTextHAlignment::LEFT, CTextVAlignment v = CTextVAlignment::TOP)
{
    return fonts()->layoutText(text, "unknown", size, dimensions, h, v);
}

// Puts the lines into one string, so that a single comparison shows both their text and where the
// breaks fell: "alpha beta|gamma" is two lines.
std::string joined(const CTextLayout& result, const char* separator)
{
    std::string text;
    for (size_t i = 0; i < result.lines.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += result.lines[i].text;
    }
    return text;
}

// A folder of assets with a font of its own ("fonts/mono.ttf") and a file
// that only claims to be one.
class CFontAssetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_OldRoot = CFileUtils::getInstance()->getAssetsRoot();
        std::filesystem::create_directories(m_Assets.file("fonts"));
        // A real font is needed for the asset name to load. This copy_file overload throws when
        // the source is absent, so the fixture's tests fail on a machine without that font.
        std::filesystem::copy_file(kMonoFont, m_Assets.file("fonts/mono.ttf"));
        ASSERT_TRUE(vcfilestest::writeText(m_Assets.file("fonts/broken.ttf"), "not a font at all"));
        CFileUtils::getInstance()->setAssetsRoot(m_Assets.path());
    }
    void TearDown() override { CFileUtils::getInstance()->setAssetsRoot(m_OldRoot); }

    CTempDir m_Assets;
    std::string m_OldRoot;
};

} // namespace

TEST(CFontMetrics, WidthsGrowWithTheText)
{
    float previous = fonts()->measureWidth("", "unknown", 20);
    // Empty text gives the starting value 0, so the first pass of the loop also proves that a
    // single letter has some width.
    EXPECT_EQ(previous, 0);
    for (const char* text : {"W", "Wi", "Wil", "Will", "Will ", "Will 9"}) {
        SCOPED_TRACE(text);
        const float width = fonts()->measureWidth(text, "unknown", 20);
        // The comparison is strict, and the list includes "Will ", so a trailing space must add
        // width when text is measured.
        EXPECT_GT(width, previous);
        // Casting to int drops any fraction, so the two sides are equal only for whole numbers.
        EXPECT_EQ(width, static_cast<float>(static_cast<int>(width))); // whole points
        previous = width;
    }
    // Twice the size, about twice the width.
    const float small = fonts()->measureWidth("Gold 1,234,567", "unknown", 20);
    const float large = fonts()->measureWidth("Gold 1,234,567", "unknown", 40);
    // Widths are whole points, so doubling the small one doubles its rounding error too; the
    // tolerance of 2 leaves room for that.
    EXPECT_NEAR(large, 2 * small, 2.0f);
    // The widest line counts.
    EXPECT_EQ(fonts()->measureWidth("ab\nabcdef\nabc", "unknown", 20), fonts()->measureWidth("abcdef", "unknown", 20));
    // A size of 0 gives width 0, just as a negative size gives line height 0 in the next test.
    EXPECT_EQ(fonts()->measureWidth("abc", "unknown", 0), 0);
}

TEST(CFontMetrics, LineHeightFollowsTheSize)
{
    const float h20 = fonts()->lineHeight("unknown", 20);
    const float h40 = fonts()->lineHeight("unknown", 40);
    // The bounds are loose, from 1 to 1.5 times the size, because the default font is chosen by
    // the build.
    EXPECT_GE(h20, 20);
    EXPECT_LE(h20, 30);
    EXPECT_NEAR(h40, 2 * h20, 1.0f);
    const float ascender = fonts()->ascender("unknown", 20);
    EXPECT_GT(ascender, 10);
    EXPECT_LT(ascender, h20);
    EXPECT_EQ(fonts()->lineHeight("unknown", -3), 0);
}

TEST(CFontMetrics, UnknownAndUnopenableNamesAreTheDefaultFont)
{
    EXPECT_EQ(fonts()->resolveFontFile("unknown"), VC_DEFAULT_FONT);
    EXPECT_EQ(fonts()->resolveFontFile(""), VC_DEFAULT_FONT);
    EXPECT_EQ(fonts()->resolveFontFile("Helvetica"), VC_DEFAULT_FONT);
    EXPECT_EQ(fonts()->resolveFontFile("/nonexistent/font.ttf"), VC_DEFAULT_FONT);
    EXPECT_EQ(fonts()->resolveFontFile(VC_DEFAULT_FONT), VC_DEFAULT_FONT);
    // A full path to a font that opens is kept as it is, which shows that the paths above fall
    // back because they cannot be opened.
    EXPECT_EQ(fonts()->resolveFontFile(kMonoFont), kMonoFont);

    const std::string text = "Monster Lv.12";
    const float width = fonts()->measureWidth(text, "unknown", 24);
    EXPECT_EQ(fonts()->measureWidth(text, VC_DEFAULT_FONT, 24), width);
    EXPECT_EQ(fonts()->measureWidth(text, "Marker Felt", 24), width);
    // Without this difference the equal widths above would prove nothing, as every font might
    // measure the same.
    EXPECT_NE(fonts()->measureWidth(text, kMonoFont, 24), width);
}

TEST_F(CFontAssetsTest, AssetFontsResolveUnderTheAssets)
{
    EXPECT_EQ(fonts()->resolveFontFile("fonts/mono.ttf"), m_Assets.file("fonts/mono.ttf"));
    EXPECT_EQ(fonts()->resolveFontFile("fonts/missing.ttf"), VC_DEFAULT_FONT);
    // broken.ttf exists, so finding the file is not enough: it must also load as a font before its
    // path is returned.
    EXPECT_EQ(fonts()->resolveFontFile("fonts/broken.ttf"), VC_DEFAULT_FONT);
    EXPECT_EQ(fonts()->resolveFontFile("../fonts/mono.ttf"), VC_DEFAULT_FONT);

    // Monospaced: every glyph as wide as the next; the default font is not.
    EXPECT_EQ(fonts()->measureWidth("iiii", "fonts/mono.ttf", 20), fonts()->measureWidth("WWWW", "fonts/mono.ttf", 20));
    EXPECT_LT(fonts()->measureWidth("iiii", "unknown", 20), fonts()->measureWidth("WWWW", "unknown", 20));
    EXPECT_EQ(fonts()->measureWidth("iiii", "fonts/broken.ttf", 20), fonts()->measureWidth("iiii", "unknown", 20));
}

TEST(CFontLayout, UnboundedBoxIsAsLargeAsTheText)
{
    const float lh = fonts()->lineHeight("unknown", 20);
    const CTextLayout result = layout("ab\nabcd", 20, CSize(0, 0), CTextHAlignment::CENTER);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0].text, "ab");
    EXPECT_EQ(result.lines[1].text, "abcd");
    EXPECT_EQ(result.lines[1].width, fonts()->measureWidth("abcd", "unknown", 20));
    // Without a box the content is as wide as the widest line and as high as all lines together.
    EXPECT_EQ(result.contentSize, CSize(result.lines[1].width, 2 * lh));
    EXPECT_EQ(result.lines[1].x, 0);
    // Centring is relative to the widest line when there is no box width, so the shorter line is
    // moved in by half the difference.
    EXPECT_EQ(result.lines[0].x, (result.lines[1].width - result.lines[0].width) / 2);
    const float ascender = fonts()->ascender("unknown", 20);
    // Baselines are measured upwards from the bottom of the content. With a line height of 24 and
    // an ascender of 19, the two lines would sit at 48 - 19 = 29 and 24 - 19 = 5.
    EXPECT_FLOAT_EQ(result.lines[0].baseline, 2 * lh - ascender);
    EXPECT_FLOAT_EQ(result.lines[1].baseline, lh - ascender);

    // Empty text has no lines; an empty line between two counts.
    EXPECT_EQ(layout("", 20, CSize(0, 0)).contentSize, CSize(0, 0));
    EXPECT_TRUE(layout("", 20, CSize(0, 0)).lines.empty());
    EXPECT_EQ(layout("a\n\nb", 20, CSize(0, 0)).lines.size(), 3u);
    // The carriage return belongs to the line break and must not end up in the text of the first
    // line.
    EXPECT_EQ(joined(layout("one\r\ntwo", 20, CSize(0, 0)), "|"), "one|two");
}

TEST(CFontLayout, WrapsAtSpaces)
{
    const float lh = fonts()->lineHeight("unknown", 20);
    // The extra point makes sure that "alpha beta" fits, while the box stays too narrow for the
    // third word.
    const float w = fonts()->measureWidth("alpha beta", "unknown", 20) + 1;
    const CTextLayout result = layout("alpha beta gamma", 20, CSize(w, 0));
    EXPECT_EQ(joined(result, "|"), "alpha beta|gamma");
    // A given width is kept even when the lines are narrower, while the height of 0 grows to fit
    // the two lines.
    EXPECT_EQ(result.contentSize, CSize(w, 2 * lh));
    // Each line's stored width must match a fresh measurement of its text, so a space dropped at
    // the break may not be counted in it.
    for (const CTextLine& line : result.lines) {
        EXPECT_LE(line.width, w);
        EXPECT_EQ(line.width, fonts()->measureWidth(line.text, "unknown", 20));
    }

    // Runs of spaces at a break go; a line's own leading spaces stay.
    const float narrow = std::max(fonts()->measureWidth("alpha", "unknown", 20),
                                  fonts()->measureWidth("gamma", "unknown", 20)) + 1;
    // The box holds any one of these words but no two of them, so each break falls on a run of
    // spaces, and the whole run disappears.
    EXPECT_EQ(joined(layout("alpha    beta  gamma", 20, CSize(narrow, 0)), "|"), "alpha|beta|gamma");
    EXPECT_EQ(layout("  alpha", 20, CSize(500, 0)).lines[0].text, "  alpha");
    // Each paragraph wraps on its own.
    EXPECT_EQ(joined(layout("alpha beta\ngamma", 20, CSize(narrow, 0)), "|"), "alpha|beta|gamma");
}

TEST(CFontLayout, TooWideWordsAndCjkBreakBetweenCharacters)
{
    struct CCase {
        const char* name;
        std::string text;
        float width;
    };
    // None of these texts has a space to break at, and each box is narrower than its text, so the
    // only way to fit is to break between characters.
    const std::vector<CCase> cases = {
        {"latin word", "abcdefghijklmnopqrstuvwxyz", 50},
        {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88", 45},
        {"korean", "\xEB\xAA\xAC\xEC\x8A\xA4\xED\x84\xB0\xEB\xA5\xBC\xEC\x9E\xA1\xEC\x95\x84\xEB\x9D\xBC", 45},
        {"chinese", "\xE6\x80\xAA\xE7\x89\xA9\xE6\x8B\x8D\xE5\x8D\x96\xE8\xA1\x8C", 30},
    };
    for (const CCase& item : cases) {
        SCOPED_TRACE(item.name);
        const CTextLayout result = layout(item.text, 20, CSize(item.width, 0));
        EXPECT_GT(result.lines.size(), 1u);
        EXPECT_EQ(joined(result, ""), item.text); // nothing lost, no character split
        for (const CTextLine& line : result.lines) {
            EXPECT_FALSE(line.text.empty());
            EXPECT_LE(line.width, item.width);
        }
    }

    // CJK text next to a latin word breaks at the script change too.
    const std::string mixed = "Lv\xE6\x80\xAA\xE7\x89\xA9";
    // The box is exactly as wide as the first three characters, so this also checks that a line
    // equal to the limit still fits and only the last character moves down.
    const float oneWide = fonts()->measureWidth("Lv\xE6\x80\xAA", "unknown", 20);
    EXPECT_EQ(joined(layout(mixed, 20, CSize(oneWide, 0)), "|"), "Lv\xE6\x80\xAA|\xE7\x89\xA9");

    // A character wider than the whole line stands alone.
    const CTextLayout tiny = layout("WW", 20, CSize(3, 0));
    EXPECT_EQ(joined(tiny, "|"), "W|W");
}

TEST(CFontLayout, HorizontalAlignmentOffsets)
{
    const float w = 200;
    const float width = fonts()->measureWidth("abc", "unknown", 20);
    struct CCase {
        CTextHAlignment alignment;
        float x;
    };
    // With a text width of 30 in the box of 200, the expected offsets would be 0, 85 and 170.
    for (const CCase& item : {CCase{CTextHAlignment::LEFT, 0}, CCase{CTextHAlignment::CENTER, (w - width) / 2},
                              CCase{CTextHAlignment::RIGHT, w - width}}) {
        const CTextLayout result = layout("abc", 20, CSize(w, 0), item.alignment);
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_FLOAT_EQ(result.lines[0].x, item.x);
        EXPECT_EQ(result.contentSize.width, w);
    }
}

TEST(CFontLayout, FixedBoxPlacesLinesByVerticalAlignment)
{
    const float lh = fonts()->lineHeight("unknown", 20);
    const float ascender = fonts()->ascender("unknown", 20);
    const CSize box(300, 100);
    struct CCase {
        CTextVAlignment alignment;
        float firstBaseline;
    };
    // Taking a line height of 24 and an ascender of 19, the two lines fill 48 of the 100 points.
    // The first baseline is then 100 - 19 = 81 at the top, 100 - 26 - 19 = 55 in the centre and 48
    // - 19 = 29 at the bottom.
    for (const CCase& item : {CCase{CTextVAlignment::TOP, 100 - ascender},
                              CCase{CTextVAlignment::CENTER, 100 - (100 - 2 * lh) / 2 - ascender},
                              CCase{CTextVAlignment::BOTTOM, 2 * lh - ascender}}) {
        const CTextLayout result = layout("first\nsecond", 20, box, CTextHAlignment::RIGHT, item.alignment);
        ASSERT_EQ(result.lines.size(), 2u);
        EXPECT_EQ(result.contentSize, box);
        EXPECT_FLOAT_EQ(result.lines[0].baseline, item.firstBaseline);
        // Baselines count upwards, so the second line lies one line height lower and has the
        // smaller value.
        EXPECT_FLOAT_EQ(result.lines[1].baseline, item.firstBaseline - lh);
        EXPECT_FLOAT_EQ(result.lines[1].x, 300 - result.lines[1].width);
    }

    // Lines beyond the box are kept (the renderer clips them).
    const CTextLayout overflow = layout("one two three four five six", 20, CSize(60, 20));
    // Unlike an unbounded height, a fixed one does not grow with the lines, so contentSize alone
    // cannot tell that text overflows.
    EXPECT_EQ(overflow.contentSize, CSize(60, 20));
    EXPECT_GT(overflow.lines.size() * lh, 20);
    // Joining with a space puts back the one dropped at each break, so any lost word would show.
    EXPECT_EQ(joined(overflow, " "), "one two three four five six");
}

TEST(CFontLayout, OddInputNeverStopsTheMeasurer)
{
    // Broken UTF-8 keeps its bytes and still measures.
    const std::string broken = "a\xFF\xC3 \xE6\x97 \xF0\x9F\x98";
    const CTextLayout result = layout(broken, 20, CSize(0, 0));
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].text, broken);
    EXPECT_GT(result.lines[0].width, fonts()->measureWidth("a", "unknown", 20));
    std::string wrapped = joined(layout(broken, 20, CSize(25, 0)), "");
    // Spaces at a break are dropped and others stay, and where the breaks fall depends on the
    // font. Removing the rest makes the comparison independent of that.
    std::erase(wrapped, ' ');
    EXPECT_EQ(wrapped, "a\xFF\xC3\xE6\x97\xF0\x9F\x98");

    EXPECT_TRUE(layout("abc", 0, CSize(0, 0)).lines.empty());
    // Negative dimensions act like 0: the width follows the text and nothing is wrapped.
    EXPECT_EQ(layout("abc", 20, CSize(-5, -5)).contentSize.width, fonts()->measureWidth("abc", "unknown", 20));
    // No measure is expected at such a huge size, only that the call returns and still yields at
    // least one line.
    EXPECT_FALSE(layout("abc", 1e9f, CSize(100, 0)).lines.empty());
}
