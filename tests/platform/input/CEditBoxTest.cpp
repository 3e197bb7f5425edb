/*
 * Drives edit boxes the way a player would, with touches sent through the dispatcher and typed
 * text handed to the box, and compares the delegate's calls with an expected list in exact order.
 * The boxes sit in the fixture's scene and report to one recorder. At most one box edits at a
 * time, and getEditingBox names it. Typing, deleting and return act only while the keyboard is
 * open, whereas text set by the program goes in at any time and is not reported. The last test
 * removes a box from inside its own callback.
 */
#include "CInputTestSupport.h"

#include "platform/input/CEditBox.h"
#include "platform/input/CScale9Sprite.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CTouchDispatcher.h"

#include <string>
#include <vector>

namespace {

// Writes down every event as the owner of a field would receive it.
class CEditRecorder : public CEditBoxDelegate {
public:
    void editBoxEditingDidBegin(CEditBox* box) override { m_Events.push_back(name(box) + "began"); }
    void editBoxEditingDidEnd(CEditBox* box) override { m_Events.push_back(name(box) + "ended"); }
    void editBoxTextChanged(CEditBox* box, const std::string& text) override
    {
        m_Events.push_back(name(box) + "changed " + text);
    }
    void editBoxReturn(CEditBox* box) override { m_Events.push_back(name(box) + "return"); }

    // A named box puts its name and a space before each event, as in "first began"; an unnamed one
    // adds nothing, so tests with a single box can compare plain event words.
    std::string name(CEditBox* box) const { return box->getName().empty() ? "" : box->getName() + " "; }

    std::vector<std::string> m_Events;
};

class CEditBoxTest : public CInputTest {
protected:
    // Creates a 200 x 40 box whose lower left corner is at the given point and hooks it to the
    // recorder. The scene keeps it alive, so a test that takes the box out and still uses it has
    // to retain it first.
    CEditBox* addBox(const CPoint& at, const char* name = "")
    {
        CEditBox* box = CEditBox::create(CSize(200, 40), CScale9Sprite::create("img/none.png"));
        EXPECT_NE(box, nullptr);
        box->setPosition(at);
        box->setName(name);
        box->setDelegate(&m_Recorder);
        m_Scene->addChild(box);
        return box;
    }
    // Press and release at the same point. The touch goes through the dispatcher, so position,
    // visibility and touch settings count just as they do for a real one.
    static void tap(float x, float y)
    {
        CTouchDispatcher::getInstance()->touchBegan(x, y);
        CTouchDispatcher::getInstance()->touchEnded(x, y);
    }

    CEditRecorder m_Recorder;
};

TEST_F(CEditBoxTest, ATapInsideOpensTheKeyboardAndATapOutsideDoesNot)
{
    CEditBox* box = addBox(CPoint(100, 100));
    // The box covers x 100 to 300 and y 100 to 140, so x = 50 is to the left of it.
    tap(50, 120);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(CEditBox::getEditingBox(), nullptr);
    // Down inside, up outside: no tap either.
    CTouchDispatcher::getInstance()->touchBegan(150, 120);
    CTouchDispatcher::getInstance()->touchEnded(150, 300);
    EXPECT_FALSE(box->isEditing());

    // One unit inside the far corner, which shows that the whole area responds and that the box
    // extends right and up from its position.
    tap(299, 139);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(CEditBox::getEditingBox(), box);
    EXPECT_EQ(m_Recorder.m_Events, std::vector<std::string>({"began"}));
}

TEST_F(CEditBoxTest, TypingTellsEveryChangeAndReturnEndsBeforeItIsTold)
{
    CEditBox* box = addBox(CPoint(0, 0));
    ASSERT_TRUE(box->openKeyboard());
    box->insertText("ab");
    box->insertText("c");
    box->deleteBackward();
    // Return closes the keyboard first and reports afterwards: the list below has "ended" before
    // "return", so an owner handling the return finds the box no longer editing.
    box->pressReturn();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(CEditBox::getEditingBox(), nullptr);
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_EQ(m_Recorder.m_Events,
              std::vector<std::string>({"began", "changed ab", "changed abc", "changed ab", "ended", "return"}));

    // Closed another way: ended only. Typing after it changes nothing.
    m_Recorder.m_Events.clear();
    box->openKeyboard();
    box->closeKeyboard();
    // With the keyboard closed, neither this text nor the return after it may reach the box or the
    // delegate.
    box->insertText("zz");
    box->pressReturn();
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_EQ(m_Recorder.m_Events, std::vector<std::string>({"began", "ended"}));
}

TEST_F(CEditBoxTest, TheProgramsTextTellsNothing)
{
    CEditBox* box = addBox(CPoint(0, 0));
    box->setText("12");
    box->openKeyboard();
    // Clears "12" while the box is being edited. Even then there is no "changed" event, so an
    // owner can set text from its own handler without calling itself again.
    box->setText("");
    // Null is accepted and the text is still empty afterwards.
    box->setText(nullptr);
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(m_Recorder.m_Events, std::vector<std::string>({"began"}));
}

// One row of the typing table: start is put in by the program, typed arrives through the keyboard,
// and text is what must be left. A maxLength of -1 or 0 means no limit.
struct CTypingCase {
    CEditBoxInputMode mode;
    int maxLength;
    const char* start;
    const char* typed;
    const char* text;
};

// Adds the table's parameter to the edit box fixture, so that addBox and the recorder can be used
// in TEST_P.
class CEditBoxTypingTest : public CEditBoxTest, public ::testing::WithParamInterface<CTypingCase> {};

TEST_P(CEditBoxTypingTest, TheModeFiltersAndTheLimitCutsInCharacters)
{
    const CTypingCase& c = GetParam();
    CEditBox* box = addBox(CPoint(0, 0));
    box->setInputMode(c.mode);
    box->setMaxLength(c.maxLength);
    // Text from the program is not cut to the limit: "123" stays whole under a limit of 2, and the
    // typed "4" is then refused.
    box->setText(c.start);
    box->openKeyboard();
    // The filter looks at the existing text too: after "1.5", typing "2.5" loses its point and
    // gives "1.525". The limit counts characters, not bytes: with 3 allowed, one Korean letter
    // leaves room for "é" and "x", and the result is 6 bytes long.
    box->insertText(c.typed);
    EXPECT_STREQ(box->getText(), c.text);
}

// "가" and "é" are one character each (3 and 2 bytes).
INSTANTIATE_TEST_SUITE_P(
    Modes, CEditBoxTypingTest,
    ::testing::Values(CTypingCase{CEditBoxInputMode::NUMERIC, -1, "", "1a2-3.4 5", "12345"},
                      CTypingCase{CEditBoxInputMode::NUMERIC, 3, "12", "345", "123"},
                      CTypingCase{CEditBoxInputMode::NUMERIC, 2, "123", "4", "123"},
                      CTypingCase{CEditBoxInputMode::DECIMAL, -1, "1.5", "2.5", "1.525"},
                      CTypingCase{CEditBoxInputMode::DECIMAL, -1, "", "3.1.4", "3.14"},
                      CTypingCase{CEditBoxInputMode::PHONE, -1, "", "+1 (2)#x", "+1 2#"},
                      CTypingCase{CEditBoxInputMode::SINGLE_LINE, -1, "", "a\nb\r", "ab"},
                      CTypingCase{CEditBoxInputMode::ANY, -1, "", "a\nb", "a\nb"},
                      CTypingCase{CEditBoxInputMode::SINGLE_LINE, 3, "\xea\xb0\x80", "\xc3\xa9xyz",
                                  "\xea\xb0\x80\xc3\xa9x"},
                      CTypingCase{CEditBoxInputMode::SINGLE_LINE, 0, "", "no limit", "no limit"}));

TEST_F(CEditBoxTest, DeletingRemovesOneWholeCharacter)
{
    CEditBox* box = addBox(CPoint(0, 0));
    box->setText("a\xea\xb0\x80");
    box->openKeyboard();
    // The last character is three bytes of UTF-8. Removing a single byte would leave a broken
    // sequence behind the "a".
    box->deleteBackward();
    EXPECT_STREQ(box->getText(), "a");
    box->deleteBackward();
    box->deleteBackward();
    EXPECT_STREQ(box->getText(), "");
    // Nothing to delete: nothing told.
    EXPECT_EQ(m_Recorder.m_Events, std::vector<std::string>({"began", "changed a", "changed "}));
}

TEST_F(CEditBoxTest, OneBoxEditsAtATime)
{
    CEditBox* first = addBox(CPoint(0, 0), "first");
    CEditBox* second = addBox(CPoint(0, 100), "second");
    tap(10, 10);
    // The second tap closes the first box before it opens the new one, so the old owner hears
    // "ended" before the new one hears "began".
    tap(10, 110);
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(CEditBox::getEditingBox(), second);
    EXPECT_EQ(m_Recorder.m_Events,
              std::vector<std::string>({"first began", "first ended", "second began"}));
}

TEST_F(CEditBoxTest, ABoxLeavingTheStageClosesItsKeyboardSilently)
{
    CEditBox* box = addBox(CPoint(0, 0));
    // Without this reference, leaving the scene could destroy the box before the checks below.
    box->retain();
    box->openKeyboard();
    // Leaving the stage ends editing without an "ended" event, unlike closeKeyboard, so an owner
    // cannot count on one when it removes a box.
    box->removeFromParent();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(CEditBox::getEditingBox(), nullptr);
    EXPECT_EQ(m_Recorder.m_Events, std::vector<std::string>({"began"}));
    // Off stage it cannot be opened.
    EXPECT_FALSE(box->openKeyboard());
    box->release();
}

TEST_F(CEditBoxTest, ATouchDisabledOrHiddenBoxDoesNotOpen)
{
    CEditBox* box = addBox(CPoint(0, 0));
    box->setTouchEnabled(false);
    tap(10, 10);
    EXPECT_FALSE(box->isEditing());
    box->setTouchEnabled(true);
    box->setVisible(false);
    tap(10, 10);
    // Hiding stops the program's own call as well as the tap, not only touch handling.
    EXPECT_FALSE(box->openKeyboard());
    box->setVisible(true);
    // The same tap works once both settings are back, so it was they that blocked it before.
    tap(10, 10);
    EXPECT_TRUE(box->isEditing());
}

TEST_F(CEditBoxTest, TheLabelShowsTheTextThePasswordMaskOrThePlaceholder)
{
    CEditBox* box = addBox(CPoint(0, 0));
    box->setPlaceHolder("Input here");
    box->setFont("unknown", 24);
    box->setFontColor(CColor3B(1, 2, 3));
    box->setPlaceholderFontColor(CColor3B(119, 119, 119));
    // With no text the placeholder is shown. It has a label of its own with its own colour, and
    // only one of the two labels is visible at a time.
    EXPECT_TRUE(box->isShowingPlaceHolder());
    EXPECT_EQ(box->getDisplayedText(), "Input here");
    EXPECT_TRUE(box->getPlaceHolderLabel()->isVisible());
    EXPECT_FALSE(box->getTextLabel()->isVisible());
    EXPECT_EQ(box->getPlaceHolderLabel()->getColor(), CColor3B(119, 119, 119));

    box->setText("secret\xea\xb0\x80");
    EXPECT_EQ(box->getDisplayedText(), "secret\xea\xb0\x80");
    EXPECT_TRUE(box->getTextLabel()->isVisible());
    EXPECT_FALSE(box->getPlaceHolderLabel()->isVisible());
    EXPECT_EQ(box->getTextLabel()->getColor(), CColor3B(1, 2, 3));
    EXPECT_EQ(box->getTextLabel()->getFontSize(), 24);

    box->setInputFlag(CEditBoxInputFlag::PASSWORD);
    // One star per character, not per byte: six letters and one three-byte character give 7 stars,
    // where counting bytes would give 9. The mask affects only what is shown, and getText still
    // returns the real text.
    EXPECT_EQ(box->getDisplayedText(), "*******");
    EXPECT_EQ(box->getTextLabel()->getString(), "*******");
    EXPECT_STREQ(box->getText(), "secret\xea\xb0\x80");

    // Left-aligned and centred vertically in the box; the background
    // stretched to it.
    EXPECT_EQ(box->getTextLabel()->getPosition(), CPoint(CEditBox::kTextPadding, 20));
    EXPECT_EQ(box->getTextLabel()->getAnchorPoint(), CPoint(0, 0.5f));
    ASSERT_NE(box->getBackground(), nullptr);
    EXPECT_EQ(box->getBackground()->getContentSize(), CSize(200, 40));
}

// A delegate that removes the box in its call keeps nothing dangling.
class CRemovingRecorder : public CEditBoxDelegate {
public:
    void editBoxEditingDidEnd(CEditBox* box) override { box->removeFromParent(); }
    // Runs after editBoxEditingDidEnd has already taken the box out of the scene, so reading the
    // text here needs the box to be still alive. The text is copied into a string, which outlasts
    // the box.
    void editBoxReturn(CEditBox* box) override { m_Returned = box->getText(); }
    std::string m_Returned;
};

TEST_F(CEditBoxTest, TheBoxStaysAliveThroughACallThatRemovesIt)
{
    CRemovingRecorder recorder;
    CEditBox* box = addBox(CPoint(0, 0));
    box->setDelegate(&recorder);
    box->openKeyboard();
    box->insertText("kept");
    // Calls "ended", where the recorder removes the box and the scene lets go of it, and then
    // "return" on the same box. The test took no reference of its own, so the box has to hold
    // itself through both calls.
    box->pressReturn();
    EXPECT_EQ(recorder.m_Returned, "kept");
    EXPECT_EQ(m_Scene->getChildrenCount(), 0u);
    step(1);
}

} // namespace
