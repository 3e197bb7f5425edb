/*
 * Checks that a text label takes its size from the font metrics or from a fixed box, and that a
 * menu item built on a label reacts to touch and to being disabled. The size tests need no frames,
 * and the touch test sends its events straight to the dispatcher.
 */
#include "CSceneTestSupport.h"

#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CTouchDispatcher.h"

namespace {

class CLabelTTFTest : public CSceneTest {};

TEST_F(CLabelTTFTest, ContentSizeComesFromTheFontMetrics)
{
    CLabelTTF* label = CLabelTTF::create("OK", "unknown", 28);
    ASSERT_NE(label, nullptr);
    // The expected size comes from the same metrics and arguments, so no glyph widths are written
    // into the test. An empty CSize means the text sets the box.
    const CTextLayout expected = CFontMetrics::getInstance()->layoutText(
        "OK", "unknown", 28, CSize(), CTextHAlignment::CENTER, CTextVAlignment::TOP);
    EXPECT_EQ(label->getContentSize(), expected.contentSize);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getString(), "OK");
    const float narrow = label->getContentSize().width;
    label->setString("OK OK OK");
    EXPECT_GT(label->getContentSize().width, narrow);
    EXPECT_EQ(label->getString(), "OK OK OK");
    EXPECT_EQ(label->getAnchorPoint(), CPoint(0.5f, 0.5f));
}

TEST_F(CLabelTTFTest, FixedDimensionsGiveAFixedBox)
{
    CLabelTTF* label = CLabelTTF::create("a few words of text", "unknown", 20, CSize(300, 120),
                                         CTextHAlignment::LEFT, CTextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    // The box keeps its given size although the text would need a different one.
    EXPECT_EQ(label->getContentSize(), CSize(300, 120));
    EXPECT_EQ(label->getVerticalAlignment(), CTextVAlignment::CENTER);
    EXPECT_FALSE(label->getLayout().lines.empty());
}

TEST_F(CLabelTTFTest, LabelItemGrowsWhilePressedAndGreysWhenDisabled)
{
    CLabelTTF* label = CLabelTTF::create("Start", "unknown", 30);
    // A colour other than white, so that restoring it later can be told from a plain reset.
    label->setColor(CColor3B(255, 200, 0));
    int presses = 0;
    CMenuItemLabel* item = CMenuItemLabel::create(label);
    item->setCallback([&presses](CRef*) { ++presses; });
    item->setPosition(320, 480);
    m_Scene->addChild(CMenu::create(item));
    // The touch lands on the item's own position. It grows to 1.2 while held, and the callback
    // waits for the release.
    CTouchDispatcher::getInstance()->touchBegan(320, 480);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    CTouchDispatcher::getInstance()->touchEnded(320, 480);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(presses, 1);
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), CColor3B(126, 126, 126));
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), CColor3B(255, 200, 0));
}

} // namespace
