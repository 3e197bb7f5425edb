/*
 * Checks the node tree: child order, drawing order, enter and exit, lifetimes, inherited opacity
 * and colour, and the conversion between node and world space. Tests of pure tree or geometry
 * rules use nodes outside the scene and step no frames. Those on drawing, running state or the
 * autorelease drain work through the fixture's scene or its frames. Nodes made here are
 * autoreleased, so one that has to last past a step needs a parent or a retain.
 */
#include "CSceneTestSupport.h"

#include "platform/files/CTexture.h"
#include "platform/scene/CLayerColor.h"
#include "platform/scene/CSprite.h"

namespace {

class CNodeTest : public CSceneTest {};

// Gives the names in the order the parent stores its children, which is the order under test.
std::vector<std::string> namesOf(const CNode* parent)
{
    std::vector<std::string> names;
    for (const CNode* child : parent->getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

CNode* named(const char* name)
{
    CNode* node = CNode::create();
    node->setName(name);
    return node;
}

TEST_F(CNodeTest, ChildrenAreOrderedByZThenArrival)
{
    CNode* parent = CNode::create();
    // Sorted by z this is b (-1), d (0), then a and c (both 5), where a comes first because it was
    // added first.
    parent->addChild(named("a"), 5);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 5);
    parent->addChild(named("d"), 0);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Re-ordering to the same z puts the child after the others of that z.
    parent->getChildByName("a")->setLocalZOrder(5);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "d", "c", "a"}));
    parent->reorderChild(parent->getChildByName("b"), 10);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(CNodeTest, VisitDrawsChildrenBelowZeroFirstThenSelfThenTheRest)
{
    std::vector<std::string> drawn;
    struct CDrawn : CNode {
        std::vector<std::string>* log = nullptr;
        void draw() override { log->push_back(getName()); }
    };
    auto make = [&drawn](const char* name) {
        CDrawn* n = new CDrawn();
        n->setName(name);
        n->log = &drawn;
        // Hands the reference from new to the pool, so the node lives on only if it gets a parent
        // before the frame ends.
        n->autorelease();
        return n;
    };
    CDrawn* root = make("root");
    root->addChild(make("above"), 1);
    root->addChild(make("below"), -1);
    CDrawn* hidden = make("hidden");
    // This child is visible itself, but its parent is not. It must be missing from the log, as
    // hiding a node hides everything below it.
    hidden->addChild(make("under-hidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    m_Scene->addChild(root);
    step(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"below", "root", "above"}));
    // Stopped animation: frames run, visits do not.
    drawn.clear();
    CDirector::getInstance()->stopAnimation();
    step(1);
    EXPECT_TRUE(drawn.empty());
    CDirector::getInstance()->startAnimation();
    step(1);
    // The same three nodes draw again after the restart; the log was emptied before, so the count
    // covers this one frame.
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(CNodeTest, TagsAndRemoval)
{
    CNode* parent = CNode::create();
    // The third argument is the tag, and both children share z 0. An unknown tag gives null rather
    // than a failure.
    parent->addChild(named("x"), 0, 17);
    parent->addChild(named("y"), 0, 18);
    ASSERT_NE(parent->getChildByTag(17), nullptr);
    EXPECT_EQ(parent->getChildByTag(17)->getName(), "x");
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    parent->removeChildByTag(17);
    EXPECT_EQ(parent->getChildByTag(17), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(CNodeTest, EnterAndExitReachTheWholeSubtree)
{
    std::vector<std::string> log;
    CProbeNode* outer = CProbeNode::create();
    CProbeNode* inner = CProbeNode::create();
    outer->setName("outer");
    inner->setName("inner");
    outer->m_Log = &log;
    inner->m_Log = &log;
    outer->addChild(inner);
    // Adding to a parent that is off stage does not enter the child. It enters only when the whole
    // branch joins the running scene.
    EXPECT_FALSE(inner->isRunning());
    m_Scene->addChild(outer);
    EXPECT_TRUE(inner->isRunning());
    outer->removeFromParent();
    EXPECT_FALSE(inner->isRunning());
    // The parent comes before its child on the way in and on the way out as well.
    EXPECT_EQ(log, (std::vector<std::string>{"enter outer", "enter inner", "exit outer", "exit inner"}));
}

TEST_F(CNodeTest, AutoreleaseDrainAtFrameEndFreesUnretainedNodes)
{
    const int aliveBefore = CProbeNode::s_alive;
    // Only the pool holds this one, so the first frame end frees it. From then on the pointer must
    // not be followed, and the test reads just the count of live probes.
    CProbeNode* loose = CProbeNode::create();
    CProbeNode* kept = CProbeNode::create();
    m_Scene->addChild(kept);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 2);
    step(1);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 1);
    // By now the scene holds the only reference, so removal frees the node at once without waiting
    // for another drain.
    kept->removeFromParent();
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore);
    (void)loose;
}

TEST_F(CNodeTest, CascadeOpacityAndColourMultiplyDownTheTree)
{
    CNode* root = CNode::create();
    CNode* mid = CNode::create();
    CNode* leaf = CNode::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(255);
    leaf->setOpacity(128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128); // no cascade yet
    // A node hands its opacity down only if its own cascade is on. Root now affects mid (255 * 128
    // / 255 = 128), while leaf keeps its own 128 until mid cascades too; then it shows 128 * 128 /
    // 255, about 64.
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128); // mid does not pass it on
    mid->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    root->setColor(CColor3B(255, 0, 128));
    // Both levels must cascade for root's colour to reach leaf. Leaf is white and so leaves the
    // product unchanged.
    mid->setCascadeColorEnabled(true);
    root->setCascadeColorEnabled(true);
    leaf->setColor(CColor3B(255, 255, 255));
    EXPECT_EQ(leaf->getDisplayedColor(), CColor3B(255, 0, 128));
}

TEST_F(CNodeTest, WorldAndNodeSpaceFollowAnchorScaleAndRotation)
{
    CNode* parent = CNode::create();
    parent->setContentSize(CSize(200, 100));
    parent->setAnchorPoint(CPoint(0.5f, 0.5f));
    parent->setPosition(320, 480);
    parent->setScale(2);
    CNode* child = CNode::create();
    child->setContentSize(CSize(10, 10));
    child->setAnchorPoint(CPoint(0, 0));
    child->setPosition(100, 50); // the parent's centre
    parent->addChild(child);
    m_Scene->addChild(parent);

    // The child's origin sits on the parent's anchor, so it maps to the parent's position whatever
    // the scale. A corner 10 points away moves by 20 under scale 2, giving (340, 500).
    const CPoint centre = child->convertToWorldSpace(CPoint(0, 0));
    EXPECT_FLOAT_EQ(centre.x, 320);
    EXPECT_FLOAT_EQ(centre.y, 480);
    const CPoint corner = child->convertToWorldSpace(CPoint(10, 10));
    EXPECT_FLOAT_EQ(corner.x, 340);
    EXPECT_FLOAT_EQ(corner.y, 500);
    // The inverse of the conversion above, so the corner has to come back as (10, 10).
    const CPoint back = child->convertToNodeSpace(CPoint(340, 500));
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);

    // 90 degrees clockwise around the parent's centre: +x goes to -y.
    parent->setScale(1);
    parent->setRotation(90);
    const CPoint turned = child->convertToWorldSpace(CPoint(10, 0));
    EXPECT_NEAR(turned.x, 320, 1e-3);
    EXPECT_NEAR(turned.y, 470, 1e-3);
}

TEST_F(CNodeTest, BoundingBoxIsInTheParentsSpace)
{
    CNode* node = CNode::create();
    node->setContentSize(CSize(100, 40));
    node->setAnchorPoint(CPoint(0.5f, 0.5f));
    node->setPosition(200, 100);
    node->setScale(0.5f, 2.0f);
    // The scaled size is 50 by 80. With the anchor in the middle, the left edge is 200 - 25 = 175
    // and the lower edge 100 - 40 = 60.
    EXPECT_EQ(node->getBoundingBox(), CRect(175, 60, 50, 80));
}

TEST_F(CNodeTest, LayersAndScenesIgnoreTheirAnchorForPosition)
{
    CLayer* layer = CLayer::create();
    layer->setContentSize(CSize(100, 100));
    layer->setPosition(10, 20);
    // A plain node with a centre anchor would put its origin at (-40, -30) here. A layer puts its
    // origin, not its anchor, at its position.
    EXPECT_EQ(layer->convertToWorldSpace(CPoint(0, 0)), CPoint(10, 20));
    layer->setScale(2); // around its centre
    // The centre (50, 50) stays at (60, 70) under the scale. The origin is then 50 * 2 = 100 away
    // from it on both axes, which gives (-40, -30).
    EXPECT_EQ(layer->convertToWorldSpace(CPoint(50, 50)), CPoint(60, 70));
    EXPECT_EQ(layer->convertToWorldSpace(CPoint(0, 0)), CPoint(-40, -30));
}

TEST_F(CNodeTest, UserObjectIsRetainedUntilReplaced)
{
    const int aliveBefore = CProbeNode::s_alive;
    CNode* node = CNode::create();
    node->retain();
    // The node's reference alone carries the probe through the drain at the end of the frame.
    // Replacing it with null lets it go at once.
    node->setUserObject(CProbeNode::create());
    step(1);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore + 1);
    node->setUserObject(nullptr);
    EXPECT_EQ(CProbeNode::s_alive, aliveBefore);
    int data = 3;
    node->setUserData(&data);
    // User data is a plain pointer, returned as given; its lifetime is the caller's concern.
    EXPECT_EQ(node->getUserData(), &data);
    node->release();
}

TEST_F(CNodeTest, AddingANodeThatAlreadyHasAParentIsRefused)
{
    CNode* a = CNode::create();
    CNode* b = CNode::create();
    CNode* child = CNode::create();
    a->addChild(child);
    // The first parent wins: the child is neither moved nor listed twice.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // Here a has no parent, so the check for an existing parent would not stop it. The refusal has
    // to come from a being an ancestor of child.
    child->addChild(a); // a cycle
    EXPECT_EQ(child->getChildrenCount(), 0u);
}

TEST_F(CNodeTest, SpriteTakesItsSizeFromTheTextureRectangle)
{
    // A missing picture gives the cache's placeholder, never null.
    CSprite* sprite = CSprite::create("img/none/missing_for_test.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), sprite->getTexture()->getContentSize());
    // A new rectangle replaces the size taken from the whole texture, even if the picture is a
    // placeholder.
    sprite->setTextureRect(CRect(0, 0, 3, 4));
    EXPECT_EQ(sprite->getContentSize(), CSize(3, 4));
    EXPECT_EQ(sprite->getAnchorPoint(), CPoint(0.5f, 0.5f));
    EXPECT_TRUE(sprite->isColorNode());
    EXPECT_FALSE(CNode::create()->isColorNode());
}

TEST_F(CNodeTest, ColourLayerTakesItsOpacityFromTheColour)
{
    CLayerColor* layer = CLayerColor::create(CColor4B(10, 20, 30, 40), 50, 60);
    ASSERT_NE(layer, nullptr);
    // The fourth component, 40, becomes the node's opacity and the other three its colour, so
    // later fades work on the same value.
    EXPECT_EQ(layer->getOpacity(), 40);
    EXPECT_EQ(layer->getColor(), CColor3B(10, 20, 30));
    EXPECT_EQ(layer->getContentSize(), CSize(50, 60));
}

} // namespace
