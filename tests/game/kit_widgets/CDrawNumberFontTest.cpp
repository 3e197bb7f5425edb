/*
 * Checks a number that is drawn from glyph pictures: loading a style fills the glyph sprites, and
 * setting a value then formats the text, works out the content size and lists the stamps to draw.
 * The fixture writes picture files of known sizes first, so widths, heights and offsets can be
 * compared with exact numbers. The last tests cover the delayed notification, where a timer on the
 * number posts through the notification centre to an owner, under a name made from the number's
 * own address. That timer and its observer must end with the delay or when the number leaves the
 * stage.
 */
#include "CKitWidgetTest.h"

#include "kit/CDrawNumberFont.h"
#include "platform/scene/CNotificationCenter.h"
#include "platform/scene/CSprite.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

// Glyph pictures of every style: glyph i is (10 + i) x (20 + style).
class CDrawNumberFontTest : public CKitWidgetTest {
protected:
    void SetUp() override
    {
        CKitWidgetTest::SetUp();
        for (int style = 0; style < CDrawNumberFont::kStyleCount; ++style) {
            for (int glyph = 0; glyph < CDrawNumberFont::kGlyphCount; ++glyph) {
                // The width tells the glyph and the height tells the style, so a mixed-up picture
                // shows as a wrong size: glyph 10 of style 5 is 20 x 25.
                writePicture(CDrawNumberFont::getGlyphFileName(style, glyph), 10 + glyph, 20 + style);
            }
        }
    }
    static CDrawNumberFont* make(int style)
    {
        CDrawNumberFont* font = CDrawNumberFont::create();
        EXPECT_NE(font, nullptr);
        // Glyphs are loaded here, so a test that needs a picture to be missing has to remove it
        // before calling make.
        font->LoadingImage(style);
        return font;
    }
};

TEST_F(CDrawNumberFontTest, GlyphFilesNameTheStyleAndTheGlyphInHex)
{
    EXPECT_EQ(CDrawNumberFont::getGlyphFileName(5, 0), "fonts/font_numerical/num_05_0.png");
    EXPECT_EQ(CDrawNumberFont::getGlyphFileName(5, 10), "fonts/font_numerical/num_05_a.png");
    EXPECT_EQ(CDrawNumberFont::getGlyphFileName(5, 11), "fonts/font_numerical/num_05_b.png");
    CDrawNumberFont* font = make(5);
    for (int glyph = 0; glyph < CDrawNumberFont::kGlyphCount; ++glyph) {
        ASSERT_NE(font->m_Glyph[glyph], nullptr) << glyph;
        EXPECT_EQ(font->m_Glyph[glyph]->getContentSize(), CSize(10 + glyph, 25)) << glyph;
    }
}

struct CWidthCase {
    int style;
    int64_t value;
    bool commas;
    const char* text;
    // The minus counts as a full digit in this width, although it is not drawn: "-5" in style 2 is
    // 2 * 13 = 26.
    float width;
};

std::ostream& operator<<(std::ostream& out, const CWidthCase& c)
{
    return out << "style " << c.style << " value " << c.value << (c.commas ? " commas" : " plain");
}

class CNumberWidthTest : public CDrawNumberFontTest, public ::testing::WithParamInterface<CWidthCase> {};

TEST_P(CNumberWidthTest, TextAndContentSizeFollowTheStyle)
{
    const CWidthCase& c = GetParam();
    CDrawNumberFont* font = make(c.style);
    font->setNumber(c.value, c.commas);
    EXPECT_STREQ(font->getText(), c.text);
    // Strictly less, because the terminating zero needs a place in the buffer too.
    EXPECT_LT(std::strlen(font->getText()), static_cast<size_t>(CDrawNumberFont::kTextCapacity));
    EXPECT_EQ(font->getContentSize().width, c.width);
    // The height is glyph 0's; a style without pictures has none.
    const float height = c.style < CDrawNumberFont::kStyleCount ? 20.0f + c.style : 0.0f;
    EXPECT_EQ(font->getContentSize().height, height);
    EXPECT_EQ(font->m_isComma, c.commas);
    if (c.commas) {
        // The number stays as given even where the text is cut down to what fits: INT64_MAX reads
        // back unchanged while the text shows eighteen nines.
        EXPECT_EQ(font->getNumber(), c.value);
    }
}

// The width is the sum of the advances and does not depend on the picture widths. "1,234,567" has
// seven digits and two commas, so 7 * 13 + 2 * 7 = 105. The longest comma texts have 23 characters
// for either sign: 18 digits and 5 commas, or a minus, 17 digits and 5 commas. Both come to 18 *
// 13 + 5 * 7 = 269. The plain form of INT64_MIN has only 20 characters and is not cut. Style 5
// advances 9 for a digit and 4 for a comma, hence 40 for "1,234".
INSTANTIATE_TEST_SUITE_P(
    Styles, CNumberWidthTest,
    ::testing::Values(
        // Comma form: 13 / 7 for styles 0 to 4.
        CWidthCase{0, 0, true, "0", 13}, CWidthCase{0, 999, true, "999", 39},
        CWidthCase{0, 1000, true, "1,000", 59}, CWidthCase{0, 1234567, true, "1,234,567", 105},
        CWidthCase{4, -1234, true, "-1,234", 72},
        CWidthCase{3, 999999999999999999LL, true, "999,999,999,999,999,999", 269},
        CWidthCase{1, -99999999999999999LL, true, "-99,999,999,999,999,999", 269},
        // Past the buffer: the largest number of the sign that fits.
        CWidthCase{0, 1000000000000000000LL, true, "999,999,999,999,999,999", 269},
        CWidthCase{0, INT64_MAX, true, "999,999,999,999,999,999", 269},
        CWidthCase{0, INT64_MIN, true, "-99,999,999,999,999,999", 269},
        CWidthCase{2, -100000000000000000LL, true, "-99,999,999,999,999,999", 269},
        // Plain form; style 5 keeps two digits.
        CWidthCase{5, 5, false, "05", 18}, CWidthCase{5, 125, false, "125", 27},
        CWidthCase{5, 0, false, "00", 18}, CWidthCase{5, 1234, true, "1,234", 40},
        CWidthCase{1, 7, false, "7", 13}, CWidthCase{2, -5, false, "-5", 26},
        CWidthCase{0, INT64_MIN, false, "-9223372036854775808", 260},
        // Style 6: 43 / 43.
        CWidthCase{6, 42, false, "42", 86}, CWidthCase{6, 1000, true, "1,000", 215},
        // A style above 6 has no advances (and here no pictures).
        CWidthCase{7, 123, false, "123", 0}));

TEST_F(CDrawNumberFontTest, StylesZeroAndOneDrawEveryGlyphTwice)
{
    for (int style : {0, 1, 2, 6}) {
        CDrawNumberFont* font = make(style);
        font->setNumber(1234, true);
        const int copies = style <= 1 ? 2 : 1;
        const std::vector<CStampSprite::CStamp>& stamps = font->getStamps();
        ASSERT_EQ(stamps.size(), 5u * copies) << style;
        const int glyphs[] = {1, CDrawNumberFont::kCommaGlyph, 2, 3, 4};
        const int digit = font->m_DigitAdvance;
        const int comma = font->m_CommaAdvance;
        // Where each character of "1,234" starts: with advances of 13 and 7 that is 0, 13, 20, 33
        // and 46. The comma moves the rest by its own advance.
        const float xs[] = {0, static_cast<float>(digit), static_cast<float>(digit + comma),
                            static_cast<float>(2 * digit + comma), static_cast<float>(3 * digit + comma)};
        for (size_t i = 0; i < stamps.size(); ++i) {
            // The two stamps of a doubled glyph follow each other in the list and share one
            // offset, so stamps 2 and 3 are both the comma.
            const size_t g = i / copies;
            EXPECT_EQ(stamps[i].sprite, font->m_Glyph[glyphs[g]]) << style << " " << i;
            EXPECT_EQ(stamps[i].offset, CPoint(xs[g], 0)) << style << " " << i;
        }
    }
}

TEST_F(CDrawNumberFontTest, TheMinusIsNotDrawnAndTakesNoPlace)
{
    CDrawNumberFont* font = make(2);
    font->setNumber(-12, false);
    const std::vector<CStampSprite::CStamp>& stamps = font->getStamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].sprite, font->m_Glyph[1]);
    EXPECT_EQ(stamps[0].offset, CPoint(0, 0));
    EXPECT_EQ(stamps[1].sprite, font->m_Glyph[2]);
    // The second digit stands one advance from the left edge, not two. The minus is skipped here
    // even though it is counted in the content width.
    EXPECT_EQ(stamps[1].offset, CPoint(13, 0));
}

TEST_F(CDrawNumberFontTest, ANewValueLoadsNothingAndKeepsTheGlyphs)
{
    CDrawNumberFont* font = make(3);
    CSprite* before[CDrawNumberFont::kGlyphCount];
    std::copy(std::begin(font->m_Glyph), std::end(font->m_Glyph), before);
    // Counted after loading, so a picture fetched by setNumber would raise it. The loop switches
    // between comma and plain form to cover both.
    const size_t textures = CTextureCache::getInstance()->getCount();
    for (int64_t v = 0; v < 50; ++v) {
        font->setNumber(v * 997, v % 2 == 0);
    }
    EXPECT_EQ(CTextureCache::getInstance()->getCount(), textures);
    EXPECT_TRUE(std::equal(std::begin(font->m_Glyph), std::end(font->m_Glyph), before));
    // Glyphs are drawn as stamps and are not children, so a new value leaves the node tree
    // untouched.
    EXPECT_EQ(font->getChildrenCount(), 0u);
}

TEST_F(CDrawNumberFontTest, AMissingDigitPictureDrawsNothingButKeepsItsPlace)
{
    removePicture(CDrawNumberFont::getGlyphFileName(2, 3));
    CDrawNumberFont* font = make(2);
    EXPECT_EQ(font->m_Glyph[3], nullptr);
    // The digits start at 0, 13, 26 and 39. Both 3s are left out of the stamps, but the 1 and the
    // 2 keep their places at 13 and 39, and the width stays 4 * 13 = 52.
    font->setNumber(3132, false);
    EXPECT_EQ(font->getContentSize(), CSize(52, 22));
    const std::vector<CStampSprite::CStamp>& stamps = font->getStamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0].offset, CPoint(13, 0));
    EXPECT_EQ(stamps[1].offset, CPoint(39, 0));
    m_Scene->addChild(font);
    // Runs frames with the number on the stage, so that drawing is tried with the gaps as well.
    step(2);
}

TEST_F(CDrawNumberFontTest, WithoutGlyphZeroTheHeightIsZero)
{
    removePicture(CDrawNumberFont::getGlyphFileName(4, 0));
    // Glyph 10 is the comma. With it and the zero gone, five of the six characters of "10,000"
    // have no picture, yet they still count in the width.
    removePicture(CDrawNumberFont::getGlyphFileName(4, 10));
    CDrawNumberFont* font = make(4);
    font->setNumber(10000, true);
    EXPECT_STREQ(font->getText(), "10,000");
    EXPECT_EQ(font->getContentSize(), CSize(13 * 5 + 7, 0));
    EXPECT_EQ(font->getStamps().size(), 1u); // the "1" alone
    m_Scene->addChild(font);
    step(2);
}

TEST_F(CDrawNumberFontTest, SetNumberBeforeLoadingIsSafe)
{
    CDrawNumberFont* font = CDrawNumberFont::create();
    ASSERT_NE(font, nullptr);
    // No style is loaded, so the advances are still zero; even a value that has to be cut down
    // gives an empty size and no stamps.
    font->setNumber(INT64_MIN, true);
    EXPECT_EQ(font->getContentSize(), CSize(0, 0));
    EXPECT_TRUE(font->getStamps().empty());
}

// --- the delay notification ---

std::string nameOf(const CDrawNumberFont* font)
{
    char name[48];
    // Has to match the number's own format character for character, because observers are found by
    // name. The address keeps the names of two living numbers apart.
    std::snprintf(name, sizeof name, "_cb_nf_%p", static_cast<const void*>(font));
    return name;
}

TEST_F(CDrawNumberFontTest, TellsItsOwnerOnceAfterTheDelay)
{
    CWidgetOwner* owner = CWidgetOwner::create();
    m_Scene->addChild(owner);
    CDrawNumberFont* font = make(6);
    font->setNumber(125, false);
    m_Scene->addChild(font);
    EXPECT_EQ(font->getNotificationName(), nameOf(font));

    const int start = frame();
    font->setCallbackTimer(0.4f, owner, &CWidgetOwner::cbNotified);
    EXPECT_TRUE(CNotificationCenter::getInstance()->hasObserver(owner, nameOf(font)));
    // A delay of 0.4 falls due on the twelfth frame, so eleven frames must stay silent. The twenty
    // that follow would reveal a second notification.
    step(11);
    EXPECT_TRUE(owner->m_Notified.empty());
    step(20);
    ASSERT_EQ(owner->m_Notified.size(), 1u);
    EXPECT_EQ(owner->m_Notified[0], font);
    EXPECT_EQ(owner->m_NotifiedFrames[0], start + 12);
}

TEST_F(CDrawNumberFontTest, AnOwnerMayRemoveTheNumberInsideTheNotification)
{
    CWidgetOwner* owner = CWidgetOwner::create();
    m_Scene->addChild(owner);
    CDrawNumberFont* font = make(6);
    font->setNumber(7, false);
    m_Scene->addChild(font);
    // Taken while the number is alive, since the removal inside the notification may destroy it.
    const std::string name = nameOf(font);
    owner->m_OnNotified = [](CRef* object) { static_cast<CNode*>(object)->removeFromParent(); };
    font->setCallbackTimer(0.4f, owner, &CWidgetOwner::cbNotified);
    step(12);
    ASSERT_EQ(owner->m_Notified.size(), 1u);
    EXPECT_EQ(m_Scene->getChildrenCount(), 1u);
    EXPECT_FALSE(CNotificationCenter::getInstance()->hasObserver(owner, name));
    // Further frames would bring out a timer or a drawing step that still reaches for the removed
    // number.
    step(2);
}

TEST_F(CDrawNumberFontTest, WithoutATargetTheTimerRunsButPostsNothing)
{
    CWidgetOwner* listener = CWidgetOwner::create();
    m_Scene->addChild(listener);
    CDrawNumberFont* font = make(6);
    m_Scene->addChild(font);
    CNotificationCenter::getInstance()->addObserver(listener, &CWidgetOwner::cbNotified, nameOf(font));
    // The class has to be spelled out, because it cannot be deduced from null arguments. The
    // listener was registered by hand under the same name, so it would hear a post made by
    // mistake.
    font->setCallbackTimer<CWidgetOwner>(0.4f, nullptr, nullptr);
    EXPECT_TRUE(font->isScheduled(&CDrawNumberFont::cbTimer));
    step(12);
    EXPECT_FALSE(font->isScheduled(&CDrawNumberFont::cbTimer));
    EXPECT_TRUE(listener->m_Notified.empty());
    // The centre is shared and nothing else takes this hand-made registration back, so the test
    // does.
    CNotificationCenter::getInstance()->removeAllObservers(listener);
}

TEST_F(CDrawNumberFontTest, LeavingTheStageCancelsTheTimerAndItsObserver)
{
    CWidgetOwner* owner = CWidgetOwner::create();
    m_Scene->addChild(owner);
    CDrawNumberFont* font = make(0);
    font->setNumber(1, true);
    m_Scene->addChild(font);
    // Keeps the number alive after it leaves its parent, so that its members can still be read;
    // the release at the end balances this.
    font->retain();
    const std::string name = nameOf(font);
    font->setCallbackTimer(0.4f, owner, &CWidgetOwner::cbNotified);
    step(5);
    font->removeFromParent();
    EXPECT_FALSE(CNotificationCenter::getInstance()->hasObserver(owner, name));
    // The glyphs are given up.
    for (CSprite* glyph : font->m_Glyph) {
        EXPECT_EQ(glyph, nullptr);
    }
    EXPECT_TRUE(font->getStamps().empty());
    // Together with the five frames before the removal this goes well past the twelfth, when the
    // notification would have come.
    step(20);
    EXPECT_TRUE(owner->m_Notified.empty());
    font->release();
}

} // namespace
