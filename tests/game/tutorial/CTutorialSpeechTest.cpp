// The speech window: asked for by number, read line by line with taps, its
// characters and balloons, and what a reply that is not as expected does.
#include "CTutorialFixture.h"

#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CSprite.h"

namespace tutorialtest {
namespace {

// Checks the speech window from the reply that fills it to the tap that closes it. A test scripts
// or queues a reply, sends the request through m_Manager and settles the driver. It then waits for
// the line to stand still before reading the window's child nodes and the speech fields of m_Main.
// Taps go to the window's catcher node and count only while nothing moves, so each change of line
// needs a wait before the next check. The helpers look their nodes up afresh on every call,
// because a change of line can replace the balloon and the picture.
class CTutorialSpeechTest : public CTutorialTest {
protected:
    // The main scene of a player with no tutorial pending.
    void SetUp() override
    {
        CTutorialTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_Main
        // without checking it.
        ASSERT_NE(enter(newRecord()), nullptr);
    }

    void askSpeech(int number, const std::vector<CLine>& lines)
    {
        // The reply has to be in place before the request goes out, as settle() lets the exchange
        // finish. On return the window is open but its first line may still be moving, so callers
        // wait for it.
        m_Mission.setSpeech(number, lines);
        m_Manager->RequestMissionSetSpeech(number);
        m_Driver.settle();
    }

    CSprite* character() const { return dynamic_cast<CSprite*>(speechChild(CGameMain::kMissionSpeechCharTag)); }
    CSprite* characterBack() const
    {
        return dynamic_cast<CSprite*>(speechChild(CGameMain::kMissionSpeechCharBackTag));
    }
    CNode* balloon() const { return speechChild(CGameMain::kMissionSpeechBalloonTag); }

    // Finds the label by its type among the balloon's children and returns the first one. Null
    // means that there is no balloon or that it holds no label.
    CLabelTTF* balloonLabel() const
    {
        CNode* box = balloon();
        if (!box) {
            return nullptr;
        }
        for (CNode* child : box->getChildren()) {
            if (auto* label = dynamic_cast<CLabelTTF*>(child)) {
                return label;
            }
        }
        return nullptr;
    }

    std::string shownLine() const
    {
        CLabelTTF* label = balloonLabel();
        // The marker keeps a missing label apart from a line whose text is empty.
        return label ? label->getString() : "<none>";
    }

    // Taps once the line stands still.
    void nextLine()
    {
        // A tap during the movement would be lost and the speech would stay on the same line. A
        // failed assertion leaves only this helper, not the test that called it, so the tests
        // check the state again afterwards.
        ASSERT_TRUE(waitForLine());
        ASSERT_TRUE(m_Driver.tapNode(catcher()));
    }
};

TEST_F(CTutorialSpeechTest, ANewPlayerIsShownTheFirstSpeech)
{
    // A fresh main scene whose record stands at the first speech.
    CUserInfo* info = newRecord();
    // Counter 1 is what makes entering the scene ask for speech 1; the scene that SetUp entered
    // had no tutorial pending.
    info->mission_idx = 1;
    ASSERT_NE(enter(info), nullptr);
    EXPECT_EQ(lastMissionQuery(), "mode=0&tidx=1");
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(m_Main->m_MissionSpeechIndex, 1);
    EXPECT_EQ(m_Main->m_MissionSpeechCount, 2);
    EXPECT_EQ(shownLine(), "Speech 1, line 1");
    EXPECT_FALSE(m_Main->isLoading());
    // Everything but the window's own catcher is locked.
    EXPECT_FALSE(m_Main->isTouchEnabled());
    ASSERT_NE(catcher(), nullptr);
    EXPECT_TRUE(catcher()->isEnabled());
    EXPECT_EQ(speechLayer()->getLocalZOrder(), CGameMain::kMissionSpeechTag);
}

TEST_F(CTutorialSpeechTest, LinesAreReadOneTapAtATimeAndTapsWhileMovingAreIgnored)
{
    askSpeech(13, {{1, 2, "First"}, {1, 2, "Second"}, {3, 1, "Third"}});
    ASSERT_NE(speechLayer(), nullptr);
    // The picture fades in (0.2 s), then the balloon pops (0.1 s): taps
    // meanwhile change nothing.
    EXPECT_TRUE(m_Main->m_isMissionSpeechAnimating);
    m_Driver.tapNode(catcher());
    m_Driver.step(3);
    m_Driver.tapNode(catcher());
    EXPECT_EQ(m_Main->m_MissionSpeechLine, 0);
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(shownLine(), "First");
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/balloon_popup.mp3 once"), 1u);

    // Same character on the same side: only the balloon is replaced.
    CSprite* firstCharacter = character();
    ASSERT_NE(firstCharacter, nullptr);
    // Kept alive, so that a new picture cannot take its address.
    firstCharacter->retain();
    nextLine();
    // The line index moves with the tap itself, before the new balloon has settled. The next tap
    // therefore finds index 1 already and must leave it there.
    EXPECT_EQ(m_Main->m_MissionSpeechLine, 1);
    m_Driver.tapNode(catcher());
    EXPECT_EQ(m_Main->m_MissionSpeechLine, 1) << "a tap during the change is ignored";
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(shownLine(), "Second");
    EXPECT_EQ(character(), firstCharacter);

    // Another character: the picture is replaced too, and it stands left.
    nextLine();
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(shownLine(), "Third");
    ASSERT_NE(character(), nullptr);
    EXPECT_NE(character(), firstCharacter);
    EXPECT_TRUE(character()->isFlipX());
    firstCharacter->release();
    // One pop for each of the three lines; the ignored taps added none.
    EXPECT_EQ(audioCalls("playEffect sounds/EFF/balloon_popup.mp3 once"), 3u);

    // Past the last line the window fades out and goes.
    nextLine();
    EXPECT_TRUE(m_Driver.stepUntil([this] { return !speechLayer(); }, 30));
    EXPECT_EQ(m_Main->m_MissionSpeechTexts, nullptr);
    EXPECT_EQ(m_Main->m_MissionSpeechCount, 0);
    EXPECT_EQ(m_Main->m_MissionSpeechIndex, 13) << "kept after the close";
    EXPECT_TRUE(m_Main->isTouchEnabled());
}

TEST_F(CTutorialSpeechTest, TheSameCharacterOnTheOtherSideIsANewPicture)
{
    // Sides 1 and 3 are both the left side; 2 is the right.
    askSpeech(13, {{4, 1, "a"}, {4, 3, "b"}, {4, 2, "c"}});
    ASSERT_TRUE(waitForLine());
    CSprite* left = character();
    ASSERT_NE(left, nullptr);
    left->retain();
    nextLine();
    ASSERT_TRUE(waitForLine());
    // Going from side 1 to side 3 keeps the very same node, since both are left. Only the step to
    // side 2 brings a new picture, though the character is still 4.
    EXPECT_EQ(character(), left);
    nextLine();
    ASSERT_TRUE(waitForLine());
    EXPECT_NE(character(), left);
    EXPECT_FALSE(character()->isFlipX());
    left->release();
}

TEST_F(CTutorialSpeechTest, CharactersAndBalloonsStandOnTheirSide)
{
    // Position 0 counts as left too. The right side comes first, so the second line also shows
    // that anchor, place and flip are all set anew.
    askSpeech(13, {{7, 2, "Right"}, {5, 0, "Left"}});
    ASSERT_TRUE(waitForLine());
    ASSERT_NE(character(), nullptr);
    ASSERT_NE(characterBack(), nullptr);
    // With its anchor at the lower right corner, the picture ends at x = 640 whatever its width.
    EXPECT_EQ(character()->getAnchorPoint(), CPoint(1, 0));
    EXPECT_EQ(character()->getPosition(), CPoint(640, 40));
    EXPECT_FALSE(character()->isFlipX());
    EXPECT_EQ(characterBack()->getAnchorPoint(), CPoint(0, 0));
    // The back picture keeps its place and anchor for a speaker on the right; the side shows in
    // its flip alone.
    EXPECT_EQ(characterBack()->getPosition(), CPoint(0, 30));
    EXPECT_FALSE(characterBack()->isFlipX());
    ASSERT_NE(balloon(), nullptr);
    const CSize size = balloon()->getContentSize();
    // The balloon's x depends on its width so that its right edge stays at 620: a width of 300
    // gives x = 320. On the left side x is a fixed 20.
    EXPECT_EQ(balloon()->getPosition(), CPoint(620 - size.width, 400));
    EXPECT_FLOAT_EQ(balloon()->getScale(), 1.0f);

    nextLine();
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(character()->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(character()->getPosition(), CPoint(0, 40));
    EXPECT_TRUE(character()->isFlipX());
    EXPECT_TRUE(characterBack()->isFlipX());
    EXPECT_EQ(balloon()->getPosition(), CPoint(20, 400));
}

TEST_F(CTutorialSpeechTest, ALongLineWrapsAndAShortOneStillGetsAFullBalloon)
{
    const std::string longLine(120, 'W');
    askSpeech(13, {{1, 2, "Hi"}, {1, 2, longLine}});
    ASSERT_TRUE(waitForLine());
    ASSERT_NE(balloonLabel(), nullptr);
    // Copied by value, because the next line replaces the balloon together with this label.
    const CSize shortText = balloonLabel()->getContentSize();
    EXPECT_FLOAT_EQ(balloon()->getContentSize().width, 300) << "at least 300 points wide";
    // The height has no minimum here: it is the text's height plus 99.
    EXPECT_FLOAT_EQ(balloon()->getContentSize().height, shortText.height + 60 + 39);

    nextLine();
    ASSERT_TRUE(waitForLine());
    CLabelTTF* label = balloonLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), longLine);
    // The text wraps at 540, and the balloon adds 60 to the label's width, so a balloon is at most
    // 600 wide. A label narrower than 240 falls under the minimum of 300.
    EXPECT_FLOAT_EQ(label->getDimensions().width, 540);
    EXPECT_LE(label->getContentSize().width, 540);
    EXPECT_GT(label->getContentSize().height, shortText.height) << "wrapped onto more lines";
    EXPECT_FLOAT_EQ(balloon()->getContentSize().width, label->getContentSize().width + 60);
}

TEST_F(CTutorialSpeechTest, AServerLineIsShownAsItStandsNeverAsAFormat)
{
    // Used as a printf format, %s and %n would go through arguments that were never passed, so the
    // text has to reach the label untouched.
    const std::string line = "100% sure: %s%n%d %x %% %1$s";
    askSpeech(13, {{1, 2, line}});
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(shownLine(), line);
}

TEST_F(CTutorialSpeechTest, OnlyLinesInSequenceAreReadAndNoMoreThanAnnounced)
{
    struct CCase {
        const char* m_Name;
        std::string m_Payload;
        std::vector<std::string> m_Lines;
    };
    // The reader waits for the next number in turn. In the first case it takes speech_0, passes
    // over speech_2 while it looks for speech_1, takes speech_1 and then reaches the end: two
    // lines although three were announced. In the last case the missing speech attribute gives an
    // empty line, which still counts.
    const std::vector<CCase> cases = {
        // speech_2 before speech_1 in the document is not read.
        {"out of order",
         "<mission_idx>13</mission_idx><speech_count>3</speech_count>"
         "<speech_0 char_idx=\"1\" position=\"2\" speech=\"zero\"/>"
         "<speech_2 char_idx=\"1\" position=\"2\" speech=\"two\"/>"
         "<speech_1 char_idx=\"1\" position=\"2\" speech=\"one\"/>",
         {"zero", "one"}},
        // More lines announced than sent: the lines read are shown.
        {"count above the lines", speechPayload(13, {{1, 2, "only"}, {1, 2, "two"}}, 9), {"only", "two"}},
        // Fewer announced than sent: no more than announced.
        {"count below the lines", speechPayload(13, {{1, 2, "a"}, {1, 2, "b"}, {1, 2, "c"}}, 2), {"a", "b"}},
        // Other elements between the lines are skipped.
        {"other elements between",
         "<mission_idx>13</mission_idx><speech_count>2</speech_count><error code=\"0\"/>"
         "<speech_0 char_idx=\"1\" position=\"2\" speech=\"x\"/><note/>"
         "<speech_1 position=\"2\"/>",
         {"x", ""}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        m_Driver.server().queueReply(kMissionPath, "mode=0", CLoopbackReply::ok(c.m_Payload));
        m_Manager->RequestMissionSetSpeech(13);
        m_Driver.settle();
        ASSERT_TRUE(waitForLine());
        // This must stop the test on a mismatch, because the loop below indexes the text array by
        // the expected count.
        ASSERT_EQ(m_Main->m_MissionSpeechCount, static_cast<int>(c.m_Lines.size()));
        for (size_t i = 0; i < c.m_Lines.size(); ++i) {
            EXPECT_EQ(std::string(m_Main->m_MissionSpeechTexts[i]), c.m_Lines[i]) << i;
        }
        // Reading to the end closes the window, so the next case starts without one.
        EXPECT_TRUE(readSpeech());
    }
}

TEST_F(CTutorialSpeechTest, ASpeechWithoutLinesOpensNoWindowAndUnlocks)
{
    // No line announced, a negative count, and four lines announced with none sent.
    for (int count : {0, -3, 4}) {
        SCOPED_TRACE(count);
        const size_t before = missionQueries().size();
        m_Driver.server().queueReply(kMissionPath, "mode=0",
                                     CLoopbackReply::ok("<mission_idx>4</mission_idx><speech_count>" +
                                                        std::to_string(count) + "</speech_count>"));
        m_Manager->RequestMissionSetSpeech(4);
        m_Driver.settle();
        // Gives a late window or a late grant request time to appear before the checks.
        m_Driver.step(30);
        EXPECT_EQ(speechLayer(), nullptr);
        EXPECT_FALSE(m_Main->isLoading());
        EXPECT_TRUE(m_Main->isTouchEnabled());
        // Speech 4's grant is not given without the speech.
        EXPECT_EQ(missionQueries().size(), before + 1);
    }
}

TEST_F(CTutorialSpeechTest, AServerRefusalShowsItsMessageAndOpensNoWindow)
{
    m_Driver.server().queueReply(kMissionPath, "mode=0", CLoopbackReply::error(0x1234, "No speech today"));
    m_Manager->RequestMissionSetSpeech(5);
    m_Driver.settle();
    EXPECT_EQ(speechLayer(), nullptr);
    EXPECT_FALSE(m_Main->isLoading());
    ASSERT_TRUE(m_Main->isErrorMessageOpen());
    EXPECT_EQ(m_Main->getErrorMessageText(), "No speech today");
    EXPECT_EQ(m_Main->getErrorMessageCode(), 0x1234);
}

TEST_F(CTutorialSpeechTest, ASecondSpeechReplacesAnOpenOne)
{
    askSpeech(13, {{1, 2, "old"}, {1, 2, "old 2"}});
    // The old speech stands open at its first line of two, so the second request arrives while a
    // window is showing.
    ASSERT_TRUE(waitForLine());
    askSpeech(16, {{1, 2, "new"}});
    ASSERT_TRUE(waitForLine());
    EXPECT_EQ(m_Main->m_MissionSpeechIndex, 16);
    EXPECT_EQ(m_Main->m_MissionSpeechCount, 1);
    EXPECT_EQ(shownLine(), "new");
    // Counts every child with the tag, since a lookup by tag returns a single node and would hide
    // a leftover window.
    int layers = 0;
    for (CNode* child : m_Main->getChildren()) {
        layers += child->getTag() == CGameMain::kMissionSpeechTag ? 1 : 0;
    }
    EXPECT_EQ(layers, 1);
    EXPECT_TRUE(readSpeech());
}

} // namespace
} // namespace tutorialtest
