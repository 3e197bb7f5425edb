/*
 * Checks how opacity and colour pass from a widget to what lies below it, and how a plain node
 * hung under a widget follows it. Each test loads the test layout, looks widgets up by name,
 * changes one of them and compares the displayed values or world position of a descendant. The two
 * recursive helpers switch the cascade flag for a whole subtree, because one widget without it
 * ends the passing down.
 */
#include "CUiTestSupport.h"

#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CLayout.h"

namespace {

// What the game's layouts do before they fade as a whole: every widget
// below passes its opacity (or colour) on.
void setChildOpacityFlag(CWidget* widget, bool on)
{
    for (CWidget* child : widget->getWidgetChildren()) {
        setChildOpacityFlag(child, on);
    }
    widget->setCascadeOpacityEnabled(on);
}

void setChildColorFlag(CWidget* widget, bool on)
{
    for (CWidget* child : widget->getWidgetChildren()) {
        setChildColorFlag(child, on);
    }
    widget->setCascadeColorEnabled(on);
}

class CWidgetCascadeTest : public CUiTest {};

TEST_F(CWidgetCascadeTest, OpacityPassesDownOnlyThroughWidgetsThatCascade)
{
    CTouchGroup* group = addLayout(kTestLayout);
    CWidget* panel = group->getWidgetByName("Panel_20");
    CWidget* deep1 = group->getWidgetByName("deep1");
    CWidget* button = group->getWidgetByName("deep_button");
    CSprite* hung = CSprite::create("img/test/mark.png");
    button->addNode(hung, 3, 10);
    EXPECT_EQ(button->getNodeByTag(10), hung);
    EXPECT_EQ(button->findWidgetByTag(10), nullptr); // a node, not a widget

    panel->setOpacity(128);
    // With the flags still off, the panel's 128 stays on the panel itself.
    EXPECT_EQ(button->getDisplayedOpacity(), 255);
    EXPECT_EQ(panel->getDisplayedOpacity(), 128);

    setChildOpacityFlag(panel, true);
    deep1->setOpacity(128);
    // The panel and deep1 both hold 128, so the result is 128 * 128 / 255 = 64 in whole numbers.
    EXPECT_EQ(deep1->getDisplayedOpacity(), 128 * 128 / 255);
    EXPECT_EQ(button->getDisplayedOpacity(), (128 * 128 / 255) * 255 / 255);
    EXPECT_EQ(hung->getDisplayedOpacity(), button->getDisplayedOpacity());
    panel->setOpacity(0);
    EXPECT_EQ(button->getDisplayedOpacity(), 0);
    EXPECT_EQ(hung->getDisplayedOpacity(), 0);

    // One link without the flag stops it there.
    group->getWidgetByName("deep2")->setCascadeOpacityEnabled(false);
    // deep2 still takes the 0 from above; only what it hands on is cut, so everything below shows
    // its own 255 again.
    EXPECT_EQ(group->getWidgetByName("deep2")->getDisplayedOpacity(), 0);
    EXPECT_EQ(group->getWidgetByName("deep3")->getDisplayedOpacity(), 255);
    EXPECT_EQ(button->getDisplayedOpacity(), 255);
}

TEST_F(CWidgetCascadeTest, ColourPassesDownLikewise)
{
    CTouchGroup* group = addLayout(kTestLayout);
    CWidget* panel = group->getWidgetByName("Panel_20");
    CWidget* button = group->getWidgetByName("close_button");
    panel->setColor(CColor3B(255, 0, 128));
    EXPECT_EQ(button->getDisplayedColor(), CColor3B(255, 255, 255));
    setChildColorFlag(panel, true);
    EXPECT_EQ(button->getDisplayedColor(), CColor3B(255, 0, 128));
    button->setColor(CColor3B(128, 255, 255));
    // Each channel is scaled by itself: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 * 128 /
    // 255 = 128.
    EXPECT_EQ(button->getDisplayedColor(), CColor3B(128, 0, 128));
}

TEST_F(CWidgetCascadeTest, NodesHungUnderAWidgetMoveWithItAndGoWithIt)
{
    CTouchGroup* group = addLayout(kTestLayout);
    CWidget* image = group->getWidgetByName("event_img");
    CNode* node = CNode::create();
    node->setPosition(CPoint(10, 20));
    image->addNode(node, 10, 10);
    // Measured before the move, so the check does not depend on where the layout puts the image,
    // only on nothing above the node being scaled or turned.
    const CPoint before = node->convertToWorldSpace(CPoint());
    image->setPosition(image->getPosition() + CPoint(5, 7));
    EXPECT_EQ(node->convertToWorldSpace(CPoint()), before + CPoint(5, 7));
    image->removeNodeByTag(10);
    EXPECT_EQ(image->getNodeByTag(10), nullptr);
}

} // namespace
