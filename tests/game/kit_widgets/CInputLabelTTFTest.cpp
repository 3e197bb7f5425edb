/*
 * Checks a text field that wraps an edit box and acts as its delegate. Events travel from a tap or
 * a keyboard call to the edit box, from there to the field, which applies its rules for numbers,
 * and then to the owner's callback. The fixture supplies that owner and can record the text it
 * sees in each call, which shows that the rules run before the owner is told. Other tests cover
 * the clip rectangle around the field's drawing, the touch switch, and an owner that removes the
 * field during a callback.
 */
#include "CKitWidgetTest.h"

#include "platform/anim/CScissorClip.h"
#include "platform/input/CEditBox.h"
#include "platform/input/CScale9Sprite.h"
#include "kit/CInputLabelTTF.h"

#include <string>
#include <vector>

namespace {

// A child that writes down the scissor state while it is drawn.
class CScissorProbe : public CNode {
public:
    static CScissorProbe* create() { return vcCreate<CScissorProbe>(); }
    // The clip is on only while the field and its children are drawn, so it has to be sampled from
    // inside a draw call. Each draw adds one entry to both lists.
    void draw() override
    {
        m_isEnabled.push_back(CScissorClip::getInstance()->isEnabled());
        m_Rects.push_back(CScissorClip::getInstance()->getRect());
    }
    std::vector<bool> m_isEnabled;
    std::vector<CRect> m_Rects;
};

class CInputLabelTest : public CKitWidgetTest {
protected:
    void SetUp() override
    {
        CKitWidgetTest::SetUp();
        m_Owner = CWidgetOwner::create();
        m_Scene->addChild(m_Owner);
    }
    CInputLabelTTF* addField(CEditBoxInputMode mode, const char* text)
    {
        CInputLabelTTF* field = CInputLabelTTF::create(CSize(270, 31), "Input here");
        EXPECT_NE(field, nullptr);
        // The mode comes before the text, so the text is set on a field that already has its final
        // mode. Setting "0" on a numeric field leaves it there; it is emptied only when editing
        // begins.
        field->setInputMode(mode);
        field->setString(text);
        field->setPosition(CPoint(50, 60));
        m_Scene->addChild(field);
        return field;
    }
    // The field's text as the owner reads it in each call.
    void recordTexts(CInputLabelTTF* field)
    {
        // Reads the text during the call and not afterwards, so a rule that ran after the callback
        // would leave a wrong entry. The lambda replaces the owner's earlier handler.
        m_Owner->m_OnCall = [this, field](void* data) {
            EXPECT_EQ(data, static_cast<void*>(field));
            m_Texts.push_back(static_cast<CInputLabelTTF*>(data)->getString());
        };
    }
    static void tap(const CPoint& at)
    {
        // Both halves of the touch hit the same point. The tests use (60, 70), which is 10 units
        // inside a field placed at (50, 60).
        CTouchDispatcher::getInstance()->touchBegan(at.x, at.y);
        CTouchDispatcher::getInstance()->touchEnded(at.x, at.y);
    }

    CWidgetOwner* m_Owner = nullptr;
    std::vector<std::string> m_Texts;
};

TEST_F(CInputLabelTest, BuildsTheEditBoxTheFieldsCallersExpect)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::SINGLE_LINE, "");
    CEditBox* box = field->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), field);
    EXPECT_EQ(box->getLocalZOrder(), 0);
    EXPECT_EQ(box->getDelegate(), field);
    EXPECT_EQ(box->getAnchorPoint(), CPoint(0, 0));
    EXPECT_EQ(box->getPosition(), CPoint(0, 0));
    EXPECT_EQ(box->getContentSize(), CSize(270, 31));
    EXPECT_EQ(field->getContentSize(), CSize(270, 31));
    EXPECT_STREQ(box->getPlaceHolder(), "Input here");
    EXPECT_EQ(box->getPlaceholderFontColor(), CColor3B(119, 119, 119));
    EXPECT_EQ(box->getFontColor(), CColor3B(0, 0, 0));
    EXPECT_EQ(box->getReturnType(), CKeyboardReturnType::DONE);
    EXPECT_EQ(box->getFontName(), "unknown");
    EXPECT_EQ(box->getFontSize(), 20);
    ASSERT_NE(box->getBackground(), nullptr);
    EXPECT_EQ(box->getBackground()->getContentSize(), CSize(270, 31));
    EXPECT_FALSE(field->isCommaNumber());

    field->setMaxLength(12);
    EXPECT_EQ(box->getMaxLength(), 12);
    field->setTextLimit(18);
    // Both setters write the same limit of the edit box, so the later call wins: 12 becomes 18.
    EXPECT_EQ(box->getMaxLength(), 18);
    field->setInputFlag(CEditBoxInputFlag::CAPS_SENTENCES);
    EXPECT_EQ(box->getInputFlag(), CEditBoxInputFlag::CAPS_SENTENCES);
    field->setFontSize(24);
    EXPECT_EQ(box->getFontSize(), 24);
    field->setFontColor(CColor3B(255, 255, 255));
    EXPECT_EQ(box->getFontColor(), CColor3B(255, 255, 255));
    field->setPlaceholderFontColor(CColor3B(1, 1, 1));
    EXPECT_EQ(box->getPlaceholderFontColor(), CColor3B(1, 1, 1));
}

// The bank's amount: 0 is emptied for typing and put back when nothing was
// typed; the owner's call comes after the rule.
TEST_F(CInputLabelTest, ANumericFieldIsNeverLeftEmpty)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::NUMERIC, "0");
    field->setCallbackEditingDidBegin(m_Owner, &CWidgetOwner::cbNodeData);
    field->setCallbackEditingDidEnd(m_Owner, &CWidgetOwner::cbNodeData);
    recordTexts(field);

    tap(CPoint(60, 70));
    EXPECT_TRUE(field->isEditing());
    EXPECT_STREQ(field->getString(), "");
    field->getEditBox()->closeKeyboard();
    EXPECT_FALSE(field->isEditing());
    EXPECT_STREQ(field->getString(), "0");
    // The owner sees the empty text at the beginning and the restored 0 at the end, so it never
    // has to deal with an empty amount in these calls.
    EXPECT_EQ(m_Texts, std::vector<std::string>({"", "0"}));
    ASSERT_EQ(m_Owner->m_Calls.size(), 2u);
    for (const CWidgetOwner::CCall& call : m_Owner->m_Calls) {
        // The field travels in the data argument and the node argument stays null, so a callback
        // has to cast data to reach the field.
        EXPECT_EQ(call.node, nullptr);
        EXPECT_EQ(call.data, static_cast<void*>(field));
    }

    // Typed digits stay.
    m_Texts.clear();
    field->getEditBox()->openKeyboard();
    field->getEditBox()->insertText("250");
    field->getEditBox()->closeKeyboard();
    EXPECT_EQ(m_Texts, std::vector<std::string>({"", "250"}));
}

TEST_F(CInputLabelTest, OnlyALoneZeroIsClearedAndReturnRefillsToo)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::NUMERIC, "05");
    field->setCallbackReturn(m_Owner, &CWidgetOwner::cbNodeData);
    recordTexts(field);
    field->getEditBox()->openKeyboard();
    // Only a text that is exactly "0" is emptied, so "05" survives the start of editing.
    EXPECT_STREQ(field->getString(), "05");
    field->getEditBox()->deleteBackward();
    field->getEditBox()->deleteBackward();
    field->getEditBox()->pressReturn();
    EXPECT_STREQ(field->getString(), "0");
    // There is one entry because only the return callback is set. It already sees the refilled "0"
    // after both characters were deleted.
    EXPECT_EQ(m_Texts, std::vector<std::string>({"0"}));
}

TEST_F(CInputLabelTest, ASingleLineFieldLeftEmptyStaysEmpty)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::SINGLE_LINE, "");
    field->setCallbackEditingDidEnd(m_Owner, &CWidgetOwner::cbNodeData);
    field->setCallbackReturn(m_Owner, &CWidgetOwner::cbNodeData);
    recordTexts(field);
    field->getEditBox()->openKeyboard();
    // Return ends the editing as well, so both callbacks fire and record "" twice. Closing the
    // keyboard further down fires the end callback alone, which adds the single "0".
    field->getEditBox()->pressReturn();
    EXPECT_STREQ(field->getString(), "");
    field->setString("0");
    field->getEditBox()->openKeyboard();
    EXPECT_STREQ(field->getString(), "0");
    field->getEditBox()->closeKeyboard();
    EXPECT_EQ(m_Texts, std::vector<std::string>({"", "", "0"}));
}

TEST_F(CInputLabelTest, TheSeparatorModeRewritesEveryChange)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::NUMERIC, "");
    field->setCommaNumber(true);
    field->setCallbackTextChanged(m_Owner, &CWidgetOwner::cbNodeData);
    recordTexts(field);
    CEditBox* box = field->getEditBox();
    box->openKeyboard();
    for (const char* digit : {"1", "2", "3", "4"}) {
        box->insertText(digit);
    }
    EXPECT_STREQ(field->getString(), "1,234");
    for (int i = 0; i < 4; ++i) {
        box->deleteBackward();
    }
    EXPECT_STREQ(field->getString(), "0");
    // One entry for each key: the field's own rewriting does not raise another change. Deleting
    // from "1,234" leaves "1,23", which is regrouped to "123" before the owner is called. Deleting
    // the last digit gives "0", because an empty text is turned into zero while the user is still
    // typing, not just at the end.
    EXPECT_EQ(m_Texts, std::vector<std::string>({"1", "12", "123", "1,234", "123", "12", "1", "0"}));
}

TEST_F(CInputLabelTest, WithoutSeparatorsTheTextIsLeftAsTyped)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::NUMERIC, "");
    field->setCallbackTextChanged(m_Owner, &CWidgetOwner::cbNodeData);
    field->getEditBox()->openKeyboard();
    field->getEditBox()->insertText("1234");
    EXPECT_STREQ(field->getString(), "1234");
    // Four characters inserted in one go count as one change.
    EXPECT_EQ(m_Owner->m_Calls.size(), 1u);
}

TEST_F(CInputLabelTest, ClipsItsDrawingThreePointsInsideTheSideEdges)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::SINGLE_LINE, "a long text that runs past the field");
    CScissorProbe* probe = CScissorProbe::create();
    field->addChild(probe, 5);
    CRect rect;
    ASSERT_TRUE(field->getScissorRect(rect));
    // The left edge is 50 + 3 = 53 and the width 270 - 2 * 3 = 264. Top and bottom are not moved
    // in.
    EXPECT_EQ(rect, CRect(53, 60, 264, 31));

    step(1);
    ASSERT_EQ(probe->m_isEnabled.size(), 1u);
    EXPECT_TRUE(probe->m_isEnabled[0]);
    EXPECT_EQ(probe->m_Rects[0], CRect(53, 60, 264, 31));
    // Off again after the field.
    EXPECT_FALSE(CScissorClip::getInstance()->isEnabled());

    // In world space: a parent's offset moves the clip.
    CNode* holder = CNode::create();
    holder->setPosition(CPoint(100, 200));
    m_Scene->addChild(holder);
    // Holds the field while it has no parent; the reference is given back once the holder has
    // taken it.
    field->retain();
    field->removeFromParentAndCleanup(false);
    holder->addChild(field);
    field->release();
    step(1);
    ASSERT_EQ(probe->m_Rects.size(), 2u);
    // The parent's offset is added to the field's position: 100 + 50 + 3 = 153 and 200 + 60 = 260.
    // The size does not change.
    EXPECT_EQ(probe->m_Rects[1], CRect(153, 260, 264, 31));
}

TEST_F(CInputLabelTest, TheTouchSwitchReachesTheEditBox)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::SINGLE_LINE, "");
    field->setTouchEnabled(false);
    EXPECT_FALSE(field->getEditBox()->isTouchEnabled());
    EXPECT_FALSE(field->isTouchEnabled());
    // The same tap opens the field again further down, so the switch alone makes the difference.
    tap(CPoint(60, 70));
    EXPECT_FALSE(field->isEditing());
    field->setTouchEnabled(true);
    tap(CPoint(60, 70));
    EXPECT_TRUE(field->isEditing());
}

TEST_F(CInputLabelTest, AnOwnerMayRemoveTheFieldInItsCallback)
{
    CInputLabelTTF* field = addField(CEditBoxInputMode::NUMERIC, "");
    field->setCallbackEditingDidEnd(m_Owner, &CWidgetOwner::cbNodeData);
    // The removal happens while the edit box is still handling the return key, so the field and
    // its box have to last until that call has finished.
    m_Owner->m_OnCall = [](void* data) { static_cast<CInputLabelTTF*>(data)->removeFromParent(); };
    field->getEditBox()->openKeyboard();
    field->getEditBox()->pressReturn();
    EXPECT_EQ(m_Owner->m_Calls.size(), 1u);
    // The owner is the one child left in the scene.
    EXPECT_EQ(m_Scene->getChildrenCount(), 1u);
    step(1);
}

} // namespace
