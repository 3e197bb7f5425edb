/*
 * Checks how a fading layer hands its opacity down the node tree, and how a drawn label is
 * composed of several text labels: the main text, an optional bold twin, and shadow or outline
 * copies in a second colour. One test body runs over a table of draw types and compares positions
 * and total size. The later tests take a finished label and change its colours, opacity, fitting
 * or text. They read the label's member labels directly, so the numbering of the copy slots is
 * part of what is pinned down here.
 */
#include "CKitWidgetTest.h"

#include "kit/CDrawLabelTTF.h"
#include "kit/CFadeLayer.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"

#include <cctype>
#include <map>
#include <ostream>

namespace {

// --- the fading layer ---

class CFadeLayerTest : public CKitWidgetTest {};

TEST_F(CFadeLayerTest, OpacityReachesTheDirectChildrenThatDrawAndNestedFadeLayers)
{
    CFadeLayer* layer = CFadeLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 255);

    CSprite* sprite = CSprite::create("img/a.png");
    CLabelTTF* label = CLabelTTF::create("text", "unknown", 20);
    CNode* plain = CNode::create();
    CSprite* underPlain = CSprite::create("img/a.png");
    // underNested and underPlain sit at the same depth, so a difference between them comes from
    // the type of their parent and not from the depth.
    CFadeLayer* nested = CFadeLayer::create();
    CSprite* underNested = CSprite::create("img/a.png");
    plain->addChild(underPlain);
    nested->addChild(underNested);
    layer->addChild(sprite);
    layer->addChild(label);
    layer->addChild(plain);
    layer->addChild(nested);
    m_Scene->addChild(layer);

    layer->setOpacity(100);
    EXPECT_EQ(layer->getOpacity(), 100);
    EXPECT_EQ(sprite->getOpacity(), 100);
    EXPECT_EQ(label->getOpacity(), 100);
    EXPECT_EQ(nested->getOpacity(), 100);
    EXPECT_EQ(underNested->getOpacity(), 100);
    // A plain node is skipped, and what lies under it too.
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_EQ(underPlain->getOpacity(), 255);
}

// --- the drawn label: geometry per draw type ---

constexpr float kLabelW = 100;
constexpr float kLabelH = 30;

struct CGeometryCase {
    const char* name;
    // An int and not the enum, so that rows can hold 6 and -1 as well; both must lay out like type
    // 0.
    int drawType;
    int thickness;
    bool bold;
    CPoint main;
    CSize size;
    // Slots 0 to 3 lie above, below, left and right of the text, slots 4 to 7 at its upper left,
    // upper right, lower left and lower right. A slot that is not listed must be null.
    std::map<int, CPoint> copies; // slot -> position
};

// GoogleTest prints the parameter of a failed case with this operator; without it the row would
// appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const CGeometryCase& c)
{
    return out << c.name;
}

class CDrawLabelGeometryTest : public CKitWidgetTest, public ::testing::WithParamInterface<CGeometryCase> {};

TEST_P(CDrawLabelGeometryTest, PlacesTheCopiesAndGrowsTheContent)
{
    const CGeometryCase& c = GetParam();
    CDrawLabelTTF* label = CDrawLabelTTF::create(
        "Vellum", "unknown", 20, CSize(kLabelW, kLabelH), CTextHAlignment::CENTER, CTextVAlignment::CENTER,
        static_cast<DrawLabelTTFDrawType>(c.drawType), c.thickness, c.bold, CColor3B(250, 240, 230),
        CColor3B(10, 20, 30));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->m_Label, nullptr);
    EXPECT_EQ(label->m_Label->getContentSize(), CSize(kLabelW, kLabelH));
    EXPECT_EQ(label->m_Label->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(label->m_Label->getPosition(), c.main);
    EXPECT_EQ(label->m_Label->getLocalZOrder(), CDrawLabelTTF::kTextZOrder);
    EXPECT_EQ(label->m_Label->getColor(), CColor3B(250, 240, 230));

    if (c.bold) {
        ASSERT_NE(label->m_BoldLabel, nullptr);
        // Bold is a second label in the text's colour, one unit to the right, which is why the
        // bold rows are 1 wider.
        EXPECT_EQ(label->m_BoldLabel->getPosition(), CPoint(c.main.x + 1, c.main.y));
        EXPECT_EQ(label->m_BoldLabel->getLocalZOrder(), CDrawLabelTTF::kTextZOrder);
        EXPECT_EQ(label->m_BoldLabel->getColor(), CColor3B(250, 240, 230));
    } else {
        EXPECT_EQ(label->m_BoldLabel, nullptr);
    }

    // Walks the slots and not the map entries, so that a copy the row does not expect is caught
    // too.
    for (int slot = 0; slot < CDrawLabelTTF::kCopySlots; ++slot) {
        CLabelTTF* copy = label->m_CopyLabel[slot];
        const auto want = c.copies.find(slot);
        if (want == c.copies.end()) {
            EXPECT_EQ(copy, nullptr) << "slot " << slot;
            continue;
        }
        ASSERT_NE(copy, nullptr) << "slot " << slot;
        EXPECT_EQ(copy->getPosition(), want->second) << "slot " << slot;
        EXPECT_EQ(copy->getAnchorPoint(), CPoint(0, 0)) << "slot " << slot;
        EXPECT_EQ(copy->getLocalZOrder(), CDrawLabelTTF::kCopyZOrder) << "slot " << slot;
        EXPECT_EQ(copy->getColor(), CColor3B(10, 20, 30)) << "slot " << slot;
        EXPECT_EQ(copy->getString(), "Vellum");
    }
    EXPECT_EQ(label->getContentSize(), c.size);
    // Notices a label that is held in a member but was not added, or one too many: the bold
    // outline of four has 1 + 1 + 4 = 6 children.
    EXPECT_EQ(label->getChildrenCount(), 1 + (c.bold ? 1u : 0u) + c.copies.size());
}

// A shadow grows the content by the thickness along the axes it moves on, an outline by twice the
// thickness. For the bold outline of four with thickness 2 the text moves to (2, 2) to make room,
// and the size is 100 + 1 + 4 = 105 by 30 + 4 = 34. Its right copy stands at 2 + 2 + 1 = 5, as it
// must clear the bold twin too. Shadows below leave the text at (0, 0), so their copy has a
// negative y. Thickness 0 still creates the copies, all on top of each other.
INSTANTIATE_TEST_SUITE_P(
    DrawTypes, CDrawLabelGeometryTest,
    ::testing::Values(
        CGeometryCase{"plain", 0, 2, false, {0, 0}, {100, 30}, {}},
        CGeometryCase{"unknown type 6", 6, 2, false, {0, 0}, {100, 30}, {}},
        CGeometryCase{"negative type", -1, 2, false, {0, 0}, {100, 30}, {}},
        CGeometryCase{"plain bold", 0, 2, true, {0, 0}, {101, 30}, {}},
        CGeometryCase{"shadow below", 1, 1, false, {0, 0}, {100, 31}, {{1, {0, -1}}}},
        CGeometryCase{"shadow below right", 2, 3, false, {0, 0}, {103, 33}, {{7, {3, -3}}}},
        CGeometryCase{"shadow below right bold", 2, 2, true, {0, 0}, {103, 32}, {{7, {3, -2}}}},
        CGeometryCase{"shadow above left", 3, 2, false, {2, 2}, {102, 32}, {{4, {0, 4}}}},
        CGeometryCase{"outline of four bold", 4, 2, true, {2, 2}, {105, 34},
                      {{0, {2, 4}}, {1, {2, 0}}, {2, {0, 2}}, {3, {5, 2}}}},
        CGeometryCase{"outline of eight", 5, 1, false, {1, 1}, {102, 32},
                      {{0, {1, 2}}, {1, {1, 0}}, {2, {0, 1}}, {3, {2, 1}}, {4, {0, 2}}, {5, {2, 2}}, {6, {0, 0}},
                       {7, {2, 0}}}},
        CGeometryCase{"outline of four, no thickness", 4, 0, false, {0, 0}, {100, 30},
                      {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}}}),
    [](const ::testing::TestParamInfo<CGeometryCase>& info) {
        // Test names may hold only letters, digits and underscores and must be unique, so two rows
        // must not differ in punctuation alone.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// --- the drawn label: colours, opacity, fitting, new text ---

class CDrawLabelTest : public CKitWidgetTest {
protected:
    // The defaults give a label with every part present: type 5 fills all the copy slots, and bold
    // adds the twin.
    static CDrawLabelTTF* make(const char* text, const CSize& dimensions, int drawType = 5, int thickness = 1,
                               bool bold = true)
    {
        return CDrawLabelTTF::create(text, "unknown", 20, dimensions, CTextHAlignment::CENTER,
                                     CTextVAlignment::CENTER, static_cast<DrawLabelTTFDrawType>(drawType),
                                     thickness, bold, CColor3B(255, 255, 255), CColor3B(0, 0, 0));
    }
};

TEST_F(CDrawLabelTest, ColoursGoToTheTextOrToTheCopies)
{
    CDrawLabelTTF* label = make("OK", CSize(0, 0));
    ASSERT_NE(label, nullptr);
    label->setColorText(CColor3B(1, 2, 3));
    label->setColorShadow(CColor3B(7, 8, 9));
    EXPECT_EQ(label->m_Label->getColor(), CColor3B(1, 2, 3));
    EXPECT_EQ(label->m_BoldLabel->getColor(), CColor3B(1, 2, 3));
    for (CLabelTTF* copy : label->m_CopyLabel) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getColor(), CColor3B(7, 8, 9));
    }
}

TEST_F(CDrawLabelTest, FadesEveryLabelAsOne)
{
    CDrawLabelTTF* label = make("OK", CSize(0, 0));
    ASSERT_NE(label, nullptr);
    // If one of the stacked labels kept its old opacity, it would show through the others during a
    // fade.
    label->setOpacity(60);
    EXPECT_EQ(label->m_Label->getOpacity(), 60);
    EXPECT_EQ(label->m_BoldLabel->getOpacity(), 60);
    for (CLabelTTF* copy : label->m_CopyLabel) {
        EXPECT_EQ(copy->getOpacity(), 60);
    }
}

TEST_F(CDrawLabelTest, FittingInABoxShrinksButNeverEnlarges)
{
    CDrawLabelTTF* label = make("fit", CSize(100, 20), 0, 0, false);
    ASSERT_NE(label, nullptr);
    label->setCustomInBox(CSize(200, 200));
    EXPECT_EQ(label->getScale(), 1);
    EXPECT_EQ(label->getContentSize(), CSize(100, 20));

    // The scale is the smaller of the two ratios, capped at 1: min(50 / 100, 40 / 20) = 0.5. The
    // content size is rewritten to the scaled 50 x 10, so it must not be multiplied by the scale
    // again.
    label->setCustomInBox(CSize(50, 40));
    EXPECT_EQ(label->getScale(), 0.5f);
    EXPECT_EQ(label->getContentSize(), CSize(50, 10));

    CDrawLabelTTF* tall = make("fit", CSize(100, 20), 0, 0, false);
    // Here the height decides: min(300 / 100, 10 / 20) = 0.5.
    tall->setCustomInBox(CSize(300, 10));
    EXPECT_EQ(tall->getScale(), 0.5f);
    EXPECT_EQ(tall->getContentSize(), CSize(50, 10));

    // A label without an area is left alone.
    CDrawLabelTTF* empty = make("", CSize(0, 0), 0, 0, false);
    ASSERT_NE(empty, nullptr);
    empty->setCustomInBox(CSize(10, 10));
    EXPECT_EQ(empty->getScale(), 1);
}

TEST_F(CDrawLabelTest, ANewTextResizesAsCreationDoesAndResetsTheScale)
{
    CDrawLabelTTF* label = make("ab", CSize(0, 0), 4, 2, true);
    ASSERT_NE(label, nullptr);
    // A box this small forces a scale below 1; otherwise the check for the reset would prove
    // nothing.
    label->setCustomInBox(CSize(5, 5));
    ASSERT_LT(label->getScale(), 1);

    label->setString("abcdef gh");
    EXPECT_STREQ(label->getString(), "abcdef gh");
    EXPECT_EQ(label->getScale(), 1);
    const CSize text = label->m_Label->getContentSize();
    // The 1 is for the bold twin, the 4 for an outline of thickness 2 on both sides. The earlier
    // fitting leaves no trace, so a caller who still wants the text in a box has to call
    // setCustomInBox again after setString.
    EXPECT_EQ(label->getContentSize(), CSize(text.width + 1 + 4, text.height + 4));
    EXPECT_EQ(label->m_BoldLabel->getString(), "abcdef gh");
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(label->m_CopyLabel[slot]->getString(), "abcdef gh");
    }
    // The same size as a label made with that text.
    CDrawLabelTTF* fresh = make("abcdef gh", CSize(0, 0), 4, 2, true);
    EXPECT_EQ(label->getContentSize(), fresh->getContentSize());
}

TEST_F(CDrawLabelTest, NullTextsAndFontsAreTakenAsEmptyAndTheDefault)
{
    CDrawLabelTTF* label = CDrawLabelTTF::create(nullptr, nullptr, 20, CSize(0, 0), CTextHAlignment::LEFT,
                                                 CTextVAlignment::TOP, kDrawLabelTTFShadowBottom, 1, false,
                                                 CColor3B(), CColor3B());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "");
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
}

} // namespace
