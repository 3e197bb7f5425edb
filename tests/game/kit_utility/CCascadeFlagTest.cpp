// The cascade flags on a loaded layout, so that the whole layout fades (or
// is tinted) with its root.
#include "CKitUtilityTest.h"

#include "kit/CUtility.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CNode.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CUIScrollView.h"
#include "platform/ui/CWidget.h"

#include <string>
#include <vector>

namespace {

// A popup as the editor writes it: panels, a button, a label, an image and a
// scroll view holding a row; one widget already cascades its colour.
const char* const kPopupLayout = R"({
  "designWidth": 640, "designHeight": 960,
  "widgetTree": {
    "classname": "Panel",
    "options": {"name": "popup", "width": 500, "height": 400},
    "children": [
      {"classname": "ImageView", "options": {"name": "frame", "x": 250, "y": 200}},
      {"classname": "Panel", "options": {"name": "body", "width": 400, "height": 300},
       "children": [
         {"classname": "Label", "options": {"name": "title", "text": "Notice", "x": 200, "y": 280}},
         {"classname": "Button", "options": {"name": "ok", "x": 200, "y": 40, "width": 120, "height": 60,
                                              "cascadeColorEnabled": true},
          "children": [
            {"classname": "ImageView", "options": {"name": "ok_mark", "x": 10, "y": 10}}
          ]},
         {"classname": "ScrollView", "options": {"name": "list", "width": 300, "height": 100,
                                                  "innerWidth": 300, "innerHeight": 400},
          "children": [
            {"classname": "Label", "options": {"name": "row", "text": "Row 1", "x": 10, "y": 380}}
          ]}
       ]}
    ]
  }
})";

const char* const kWidgetNames[] = {"popup", "frame", "body", "title", "ok", "ok_mark", "list", "row"};

class CCascadeFlagTest : public CKitUtilityTest {
protected:
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        CLayoutAnimationManager::getInstance()->reset();
        m_Root = CLayoutReader::getInstance()->widgetFromJsonString(kPopupLayout, "popup.json");
        ASSERT_NE(m_Root, nullptr);
        m_Root->retain();
        for (const char* name : kWidgetNames)
            ASSERT_NE(m_Root->findWidget(name), nullptr) << name;

        // What the game hangs under widgets: a node that is no widget, with
        // a widget of its own below it.
        m_Hung = CNode::create();
        m_HungWidget = CWidget::create();
        m_Hung->addChild(m_HungWidget);
        widget("ok")->addNode(m_Hung, 5, 77);
    }

    void TearDown() override
    {
        if (m_Root)
            m_Root->release();
        CLayoutAnimationManager::getInstance()->reset();
        CDirector::getInstance()->reset();
        CKitUtilityTest::TearDown();
    }

    CWidget* widget(const char* name) const { return m_Root->findWidget(name); }

    std::vector<std::string> namesWith(bool (CNode::*flag)() const) const
    {
        std::vector<std::string> names;
        for (const char* name : kWidgetNames) {
            if ((widget(name)->*flag)())
                names.push_back(name);
        }
        return names;
    }

    CWidget* m_Root = nullptr;
    CNode* m_Hung = nullptr;
    CWidget* m_HungWidget = nullptr;
};

TEST_F(CCascadeFlagTest, OpacityFlagReachesEveryWidgetOfTheTree)
{
    const std::vector<std::string> all(std::begin(kWidgetNames), std::end(kWidgetNames));
    ASSERT_TRUE(namesWith(&CNode::isCascadeOpacityEnabled).empty());

    CUtility::setWidgetChildOpacityFlag(m_Root, true);
    EXPECT_EQ(namesWith(&CNode::isCascadeOpacityEnabled), all);
    // The row lives in the scroll view's inner container, a widget too.
    EXPECT_TRUE(dynamic_cast<CUIScrollView*>(widget("list"))->getInnerContainer()->isCascadeOpacityEnabled());
    // Nodes hung under a widget, and what is under them, keep their own.
    EXPECT_FALSE(m_Hung->isCascadeOpacityEnabled());
    EXPECT_FALSE(m_HungWidget->isCascadeOpacityEnabled());
    // The colour flags are not touched.
    EXPECT_EQ(namesWith(&CNode::isCascadeColorEnabled), std::vector<std::string>{"ok"});

    CUtility::setWidgetChildOpacityFlag(m_Root, false);
    EXPECT_TRUE(namesWith(&CNode::isCascadeOpacityEnabled).empty());
    EXPECT_EQ(namesWith(&CNode::isCascadeColorEnabled), std::vector<std::string>{"ok"});
}

TEST_F(CCascadeFlagTest, ColorFlagReachesEveryWidgetOfTheTree)
{
    const std::vector<std::string> all(std::begin(kWidgetNames), std::end(kWidgetNames));
    CUtility::setWidgetChildColorFlag(m_Root, true);
    EXPECT_EQ(namesWith(&CNode::isCascadeColorEnabled), all);
    EXPECT_FALSE(m_HungWidget->isCascadeColorEnabled());
    EXPECT_TRUE(namesWith(&CNode::isCascadeOpacityEnabled).empty());

    CUtility::setWidgetChildColorFlag(m_Root, false);
    EXPECT_TRUE(namesWith(&CNode::isCascadeColorEnabled).empty());
}

TEST_F(CCascadeFlagTest, TheLayoutFadesAsAWhole)
{
    CWidget* row = widget("row");
    CWidget* mark = widget("ok_mark");
    m_Root->setOpacity(102);
    // Before: the root's opacity stops at the root.
    EXPECT_EQ(row->getDisplayedOpacity(), 255);
    EXPECT_EQ(mark->getDisplayedOpacity(), 255);

    CUtility::setWidgetChildOpacityFlag(m_Root, true);
    EXPECT_EQ(row->getDisplayedOpacity(), 102);
    EXPECT_EQ(mark->getDisplayedOpacity(), 102);
    EXPECT_EQ(widget("title")->getDisplayedOpacity(), 102);
}

TEST_F(CCascadeFlagTest, ASubtreeAloneAndNullAreAccepted)
{
    CUtility::setWidgetChildOpacityFlag(widget("ok"), true);
    EXPECT_EQ(namesWith(&CNode::isCascadeOpacityEnabled), (std::vector<std::string>{"ok", "ok_mark"}));
    CUtility::setWidgetChildOpacityFlag(nullptr, true);
    CUtility::setWidgetChildColorFlag(nullptr, true);
}

} // namespace
