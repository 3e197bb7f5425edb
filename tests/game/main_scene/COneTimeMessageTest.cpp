// One-time messages: nine labels each (an outline of eight black copies and
// the white text), stacked below the status bar, five at most, 6.0 s each.
#include "CMainSceneFixture.h"

#include "platform/scene/CLabelTTF.h"

namespace maintest {
namespace {

// Drives the main scene's message stack on the driver's stepped clock and checks layout, eviction
// and lifetime. Each test goes past the splash first, since label() reads m_Main, then posts texts
// with setOneTimeMessage and reads them back by slot, slot 0 being the oldest and topmost.
// Expected positions are built from the labels' own heights, so they do not depend on the font's
// exact size.
class COneTimeMessageTest : public CMainSceneTest {
protected:
    CLabelTTF* label(int slot, int j) const
    {
        return dynamic_cast<CLabelTTF*>(m_Main->getOneTimeMessageLabel(slot, j));
    }
    // Upper edge of the stack; each slot takes its text height plus a gap of 10 from here down. In
    // a window 960 high this is 698, and a text 30 high has its bottom at 658.
    float top() const { return CDirector::getInstance()->getWinSize().height - 162 - 100; }
    float centre() const { return CDirector::getInstance()->getWinSize().width / 2; }
};

TEST_F(COneTimeMessageTest, NineLabelsMakeTheOutlinedText)
{
    CGameMain* main = enterPastSplash();
    main->setOneTimeMessage("Not enough gold");
    // Offsets by label index. The lower row sits 2 down, not 1, and the white label comes last so
    // that it has the highest z order of the nine.
    const struct {
        float dx;
        float dy;
        bool white;
    } expected[9] = {{-1, 1, false}, {0, 1, false},  {1, 1, false},  {-1, 0, false}, {1, 0, false},
                     {-1, -2, false}, {0, -2, false}, {1, -2, false}, {0, 0, true}};
    ASSERT_NE(label(0, 0), nullptr);
    const float height = label(0, 0)->getContentSize().height;
    const float bottom = top() - (height + 10);
    for (int j = 0; j < 9; ++j) {
        SCOPED_TRACE(j);
        CLabelTTF* l = label(0, j);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getTag(), 0x22000000 + j);
        EXPECT_EQ(l->getLocalZOrder(), 0x22000000 + j);
        EXPECT_EQ(l->getString(), "Not enough gold");
        EXPECT_EQ(l->getFontSize(), 24);
        EXPECT_EQ(l->getDimensions(), CSize(600, 0));
        EXPECT_EQ(l->getAnchorPoint(), CPoint(0.5f, 0));
        EXPECT_EQ(l->getPosition(), CPoint(centre() + expected[j].dx, bottom + expected[j].dy));
        EXPECT_EQ(l->getColor(), expected[j].white ? CColor3B(255, 255, 255) : CColor3B(0, 0, 0));
        // No frame has run since the message was set, so opacity 0 and scale 0.3 are the
        // animation's starting values; a step before this loop would break these checks.
        EXPECT_EQ(l->getOpacity(), 0);
        EXPECT_FLOAT_EQ(l->getScaleX(), 0.3f);
        EXPECT_FLOAT_EQ(l->getScaleY(), 1.0f);
    }
    EXPECT_FLOAT_EQ(main->m_OneTimeMessageBottom[0], bottom);
    // In: 0.2 s fade with the horizontal scale through 1.2 to 1.0.
    m_Driver.step(6);
    EXPECT_EQ(label(0, 8)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(label(0, 8)->getScaleX(), 1.0f);
}

TEST_F(COneTimeMessageTest, SixthMessagePushesTheOldestOutAndTheRestMoveUp)
{
    CGameMain* main = enterPastSplash();
    // Texts of different heights: the stack follows each one's height.
    const std::string texts[6] = {
        "one", "two\nlines", "three", "four", "five\nhas\nthree", "six",
    };
    for (int i = 0; i < 5; ++i) {
        main->setOneTimeMessage(texts[i].c_str());
        // Five waits of 15 steps stay well below the 6 s life, so "one" leaves because of the
        // sixth message and not by age.
        m_Driver.step(15);
    }
    ASSERT_EQ(main->getOneTimeMessageCount(), 5);
    main->setOneTimeMessage(texts[5].c_str());
    ASSERT_EQ(main->getOneTimeMessageCount(), 5);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(std::string(main->getOneTimeMessage(slot)), texts[slot + 1]) << slot;
    }
    EXPECT_STREQ(main->getOneTimeMessage(5), "");

    // Within 0.2 s the four older ones close the gap from the top; the sixth
    // lies lowest from the start.
    m_Driver.step(6);
    // Each bottom depends on the heights of the slots above it: heights 30 and 60 would give top()
    // - 40 and top() - 110.
    float y = top();
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        const float height = label(slot, 0)->getContentSize().height;
        y -= height + 10;
        EXPECT_NEAR(label(slot, 8)->getPositionY(), y, 1e-3);
        EXPECT_NEAR(label(slot, 0)->getPositionY(), y + 1, 1e-3);
        EXPECT_NEAR(label(slot, 6)->getPositionY(), y - 2, 1e-3);
        EXPECT_NEAR(label(slot, 0)->getPositionX(), centre() - 1, 1e-3) << "x is kept";
        EXPECT_NEAR(main->m_OneTimeMessageBottom[slot], y, 1e-3);
    }
}

TEST_F(COneTimeMessageTest, EachLivesSixSecondsAndTheNextMovesToTheTop)
{
    CGameMain* main = enterPastSplash();
    main->setOneTimeMessage("first");
    m_Driver.stepSeconds(3.0);
    main->setOneTimeMessage("second");
    const float secondHeight = label(1, 0)->getContentSize().height;
    // 0.2 s in, 5.3 s shown, 0.5 s out.
    m_Driver.stepSeconds(2.9);
    EXPECT_EQ(main->getOneTimeMessageCount(), 2);
    m_Driver.step(3);
    ASSERT_EQ(main->getOneTimeMessageCount(), 1);
    EXPECT_STREQ(main->getOneTimeMessage(0), "second");
    m_Driver.stepSeconds(0.2);
    EXPECT_NEAR(label(0, 8)->getPositionY(), top() - (secondHeight + 10), 1e-3);
    m_Driver.stepSeconds(2.7);
    // Set at 3.0 s, the second message is 5.9 s old here, at 8.9 s, and still counted; the next
    // three steps complete its 6 s.
    EXPECT_EQ(main->getOneTimeMessageCount(), 1);
    m_Driver.step(3);
    EXPECT_EQ(main->getOneTimeMessageCount(), 0);
    // A free slot is refilled from the lowest.
    main->setOneTimeMessage("again");
    EXPECT_NE(label(0, 0), nullptr);
}

} // namespace
} // namespace maintest
