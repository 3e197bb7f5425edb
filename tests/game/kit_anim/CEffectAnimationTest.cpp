/*
 * Tests the effect player from loading to removal by stepping the director at 30 frames a second
 * and reading back the sprites left as its children. A started player draws one step every three
 * frames, replaces the sprites of the step before, and posts the end to its owner in the tick of
 * the final step. The drawing tests compare those sprites with looks worked out by hand. The
 * lifetime tests check what is left of observers, templates and the player once it leaves the
 * scene.
 */
#include "CAnimTestSupport.h"

#include "kit/CEffectAnimation.h"

#include <algorithm>

namespace vcanimtest {
namespace {

// Counts its lives, so that a test can tell when the player is gone.
class CCountedEffect : public CEffectAnimation {
public:
    // Back at 0 once the last reference is dropped. The removal test reads this instead of the
    // player pointer, which is stale by then.
    static int s_alive;
    static CCountedEffect* create() { return vcCreate<CCountedEffect>(); }
    CCountedEffect() { ++s_alive; }
    ~CCountedEffect() override { --s_alive; }
};
int CCountedEffect::s_alive = 0;

// Records the scissor state whenever it is drawn.
class CScissorProbe : public CNode {
public:
    static CScissorProbe* create() { return vcCreate<CScissorProbe>(); }
    void draw() override
    {
        // The clip is shared state that holds while a node is being drawn, so it has to be sampled
        // from inside draw(). Both vectors grow together, one entry per draw, and the same index
        // means the same frame.
        m_Enabled.push_back(CScissorClip::getInstance()->isEnabled());
        m_Rects.push_back(CScissorClip::getInstance()->getRect());
    }
    std::vector<bool> m_Enabled;
    std::vector<CRect> m_Rects;
};

class CEffectAnimationTest : public CAnimTest {
protected:
    // A player on the scene playing `animation` of the fixture, told to
    // `m_Owner`.
    CEffectAnimation* play(int animation, bool withOwner = true)
    {
        // The scene holds the player before the file is loaded. Loading with the start flag sets
        // the timer going at once, so callers count their frames from the return of this function.
        CEffectAnimation* player = CEffectAnimation::create();
        m_Scene->addChild(player);
        if (withOwner) {
            player->LoadAnimation(kEffectFile, animation, true, m_Owner, &COwner::cbEnd);
        } else {
            player->LoadAnimation(kEffectFile, animation, true);
        }
        return player;
    }
    void SetUp() override
    {
        // The base SetUp comes first because m_Scene starts as null and the owner is added to it
        // below.
        CAnimTest::SetUp();
        m_Owner = COwner::create();
        m_Scene->addChild(m_Owner);
    }

    COwner* m_Owner = nullptr;
};

CTexture* fxA() { return CTextureCache::getInstance()->addImage("monster/effect/fx_a.png"); }
CTexture* fxB() { return CTextureCache::getInstance()->addImage("monster/effect/fx_b.png"); }
// The file names this texture through "monster/../shared/", yet the template test expects the very
// same object as from this short path, so the two spellings must meet in one cache entry.
CTexture* fxC() { return CTextureCache::getInstance()->addImage("shared/fx_c.png"); }

CLook look(CTexture* texture, CRect rect, CPoint position, int z)
{
    // What is not set here keeps the CLook defaults: scale 1, no rotation, opacity 255 and no
    // flips. A case then changes the fields in which its cell differs.
    CLook l;
    l.texture = texture;
    l.rect = rect;
    l.position = position;
    l.z = z;
    return l;
}

const CRect kA0(0, 0, 32, 32);
const CRect kA1(32, 0, 16, 16);
const CRect kB0(0, 0, 8, 8);
const CRect kC0(2, 3, 4, 5);
const CBlendFunc kNormal = blend(vcblend::ONE, vcblend::ONE_MINUS_SRC_ALPHA);

TEST_F(CEffectAnimationTest, ShowsStepKAtKPlusOneTenthsAndPostsTheEndRightAfterTheLast)
{
    CEffectAnimation* player = play(0);
    const int start = frame();
    std::vector<size_t> children;
    std::vector<float> firstX;
    for (int i = 1; i <= 15; ++i) {
        step();
        children.push_back(player->getChildrenCount());
        // The value -999 marks a frame without sprites, where back() on the empty list would be
        // undefined. With sprites, back() is the one drawn last.
        firstX.push_back(player->getChildrenCount() ? player->getChildren().back()->getPositionX() : -999);
    }
    // Nothing before 0.1 s; step 0 (one sprite) at frame 3, step 1 (two) at
    // 6, step 2 (three) at 9, which stays.
    const std::vector<size_t> expected = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
    EXPECT_EQ(children, expected);
    EXPECT_EQ(firstX[2], 50);
    ASSERT_EQ(m_Owner->m_Entries.size(), 1u);
    // Step 2 appears at start + 9 and the end comes in that same tick, not one interval later. A
    // single entry after 15 frames shows that it is not posted again.
    EXPECT_EQ(m_Owner->m_Entries[0].frame, start + 9);
    EXPECT_EQ(m_Owner->m_Entries[0].object, player);
    EXPECT_FALSE(player->isAnimationRunning());
    // The step counter is rewound at the end, so it does not tell which step is still on screen.
    EXPECT_EQ(player->m_StepIndex, 0);
}

TEST_F(CEffectAnimationTest, OnlyTheImpactAnimationsMoveTheBasePoint)
{
    CEffectAnimation* player = CEffectAnimation::create();
    m_Scene->addChild(player);
    EXPECT_EQ(player->m_BaseX, 0);
    EXPECT_EQ(player->m_BaseY, 0);
    // Animation 2 leaves the base at its starting (0, 0) here, but keeps (710, 200) when it
    // follows animation 1 below. The base therefore depends on what was chosen before.
    player->LoadAnimation(kEffectFile, 2, false);
    EXPECT_EQ(player->m_BaseX, 0);
    EXPECT_EQ(player->m_BaseY, 0);
    EXPECT_EQ(player->m_StepCount, 2);
    player->SetAnimationIndex(1);
    EXPECT_EQ(player->m_BaseX, 710);
    EXPECT_EQ(player->m_BaseY, 200);
    EXPECT_EQ(player->m_StepCount, 1);
    player->SetAnimationIndex(2);
    EXPECT_EQ(player->m_BaseX, 710);
    EXPECT_EQ(player->m_BaseY, 200);
    // An index the file does not have is accepted and behaves like an animation of zero steps.
    player->SetAnimationIndex(42);
    EXPECT_EQ(player->m_StepCount, 0);
    EXPECT_EQ(player->m_StepIndex, 0);
}

struct CDrawCase {
    const char* name;
    int step;
    bool mirrored;
    bool flipped;
    uint8_t opacity;
    // A function rather than a ready list, so the textures are looked up when the case is
    // compared.
    std::function<std::vector<CLook>()> expected;
    // The z-order the player itself takes on among its siblings after drawing the step.
    int playerZ;
};

TEST_F(CEffectAnimationTest, DrawsEachCellByTheRules)
{
    const std::vector<CDrawCase> cases = {
        {"step 0 on the impact base point", 0, false, false, 255,
         [] { return std::vector<CLook>{look(fxA(), kA0, CPoint(50, 50), 10)}; }, 10},
        {"step 0 mirrored", 0, true, false, 255,
         [] {
             // Mirroring negates x around the base point, 50 to -50, and leaves y alone.
             CLook l = look(fxA(), kA0, CPoint(-50, 50), 10);
             l.flipX = true; // fh 0 on a mirrored player
             return std::vector<CLook>{l};
         },
         10},
        {"step 0 flipped", 0, false, true, 255,
         [] {
             CLook l = look(fxA(), kA0, CPoint(50, -50), 10);
             l.flipY = true;
             return std::vector<CLook>{l};
         },
         10},
        {"step 1: scale, rotation, opacity, flips and blends", 1, false, false, 255,
         [] {
             // The file places this cell at (700, 210). With the base at (710, 200), x is 700 -
             // 710 = -10 and y is 200 - 210 = -10, because y grows downwards in the file and
             // upwards on the scene.
             CLook a = look(fxA(), kA1, CPoint(-10, -10), 2);
             a.scaleX = 2;
             a.scaleY = 0.5f;
             a.rotation = 45;
             a.opacity = 127;
             a.flipX = true;
             a.flipY = true;
             a.blend = blend(vcblend::ONE, vcblend::ONE);
             CLook b = look(fxB(), kB0, CPoint(0, 0), 3);
             b.scaleY = 3;
             b.rotation = -30;
             b.flipX = true; // fh 2
             b.flipY = true;
             b.blend = blend(vcblend::DST_COLOR, vcblend::ONE_MINUS_SRC_ALPHA);
             return std::vector<CLook>{a, b};
         },
         3},
        {"step 1 mirrored: position and flips turn, the angle does not", 1, true, false, 255,
         [] {
             // Mirrored, the offset -10 becomes 10 while the scales keep their sign, so the
             // turning of the picture is left to flipX alone.
             CLook a = look(fxA(), kA1, CPoint(10, -10), 2);
             a.scaleX = 2;
             a.scaleY = 0.5f;
             a.rotation = 45;
             a.opacity = 127;
             a.flipX = false; // fh 1 on a mirrored player
             a.flipY = true;
             a.blend = blend(vcblend::ONE, vcblend::ONE);
             CLook b = look(fxB(), kB0, CPoint(0, 0), 3);
             b.scaleY = 3;
             b.rotation = -30;
             b.flipX = false; // fh 2 on a mirrored player
             b.flipY = true;
             b.blend = blend(vcblend::DST_COLOR, vcblend::ONE_MINUS_SRC_ALPHA);
             return std::vector<CLook>{a, b};
         },
         3},
        {"step 1 at the player's opacity 187", 1, false, false, 187,
         [] {
             CLook a = look(fxA(), kA1, CPoint(-10, -10), 2);
             a.scaleX = 2;
             a.scaleY = 0.5f;
             a.rotation = 45;
             // The cell's own 0.5 is multiplied with the player's opacity: 0.5 * 187 = 93.5, cut
             // to 93. The second cell has a factor of 1 and shows the full 187 below.
             a.opacity = 93;
             a.flipX = true;
             a.flipY = true;
             a.blend = blend(vcblend::ONE, vcblend::ONE);
             CLook b = look(fxB(), kB0, CPoint(0, 0), 3);
             b.scaleY = 3;
             b.rotation = -30;
             b.opacity = 187;
             b.flipX = true;
             b.flipY = true;
             b.blend = blend(vcblend::DST_COLOR, vcblend::ONE_MINUS_SRC_ALPHA);
             return std::vector<CLook>{a, b};
         },
         3},
        {"step 2: drawn by z, absent attributes, pictures outside the file skipped", 2, false, false, 255,
         [] {
             // No Ix: texture 0; no al: transparent; no sX, sY: scaled to 0.
             CLook bare = look(fxA(), kA1, CPoint(0, 0), 0);
             bare.scaleX = 0;
             bare.scaleY = 0;
             bare.opacity = 0;
             // This cell comes last in the file but second in drawing order. It gives the player
             // its z-order of 1, although another sprite of the step stands at 4.
             CLook last = look(fxA(), kA0, CPoint(100, 100), 1);
             CLook c = look(fxC(), kC0, CPoint(10, 10), 4);
             c.flipX = true; // fh -1: any value but 0 flips
             c.blend = blend(vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE);
             return std::vector<CLook>{bare, last, c};
         },
         1},
        {"step 2 mirrored and flipped", 2, true, true, 255,
         [] {
             CLook bare = look(fxA(), kA1, CPoint(0, 0), 0);
             bare.scaleX = 0;
             bare.scaleY = 0;
             bare.opacity = 0;
             bare.flipX = true;
             bare.flipY = true;
             CLook last = look(fxA(), kA0, CPoint(-100, -100), 1);
             last.flipX = true;
             last.flipY = true;
             CLook c = look(fxC(), kC0, CPoint(-10, -10), 4);
             // The same fh of -1 as in the plain case: being other than 0, it flips there and
             // leaves the picture unflipped on a mirrored player.
             c.flipX = false;
             c.flipY = true;
             c.blend = blend(vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE);
             return std::vector<CLook>{bare, last, c};
         },
         1},
    };
    for (const CDrawCase& c : cases) {
        CEffectAnimation* player = play(0);
        player->setFlipX(c.mirrored);
        player->setFlipY(c.flipped);
        player->setOpacity(c.opacity);
        // Step k needs 3 * (k + 1) frames, so step 2 is read after 9 frames. The flips and the
        // opacity are set before the first tick and so apply to the whole run.
        step(3 * (c.step + 1));
        expectLooks(looksOf(player), c.expected(), c.name);
        EXPECT_EQ(player->getLocalZOrder(), c.playerZ) << c.name;
        // Removed before the next case, so that no earlier player keeps running beside it.
        player->removeFromParent();
    }
}

TEST_F(CEffectAnimationTest, BlendsByTheCellsEffect)
{
    // Animation 1 is a single step of nine cells, one for each effect number in the table, so the
    // first tick at frame 3 shows them all.
    CEffectAnimation* player = play(1);
    step(3);
    const std::vector<std::pair<int, CBlendFunc>> expected = {
        {0, kNormal},
        {12, blend(vcblend::ONE, vcblend::ONE)},
        {13, blend(vcblend::DST_COLOR, vcblend::ONE_MINUS_SRC_ALPHA)},
        {14, blend(vcblend::ONE_MINUS_DST_COLOR, vcblend::ONE)},
        {15, kNormal},
        {16, kNormal},
        {17, blend(vcblend::ONE, vcblend::ONE)},
        {18, blend(vcblend::ONE, vcblend::ONE)},
        {99, kNormal},
    };
    const std::vector<CLook> looks = looksOf(player);
    // The table is matched by position in drawing order, so the counts have to agree before the
    // loop indexes both lists.
    ASSERT_EQ(looks.size(), expected.size());
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_EQ(looks[i].blend, expected[i].second) << "ef " << expected[i].first;
        // White means untinted: the effect number changes the blend and leaves the colour alone.
        EXPECT_EQ(looks[i].color, CColor3B(255, 255, 255)) << "ef " << expected[i].first;
    }
}

TEST_F(CEffectAnimationTest, MakesOneTemplatePerRectangleFromTheTexturePaths)
{
    CEffectAnimation* player = play(0);
    EXPECT_EQ(player->m_TextureCount, 3);
    const std::vector<std::string> paths = {"monster/effect/fx_a.png", "monster/effect/fx_b.png",
                                            "monster/../shared/fx_c.png"};
    EXPECT_EQ(player->m_TexturePaths, paths);
    // Templates are reached by texture and then by rectangle, the Ix and Sx of a cell. A cell with
    // Ix 0 and Sx 1 thus shows the 16 by 16 rectangle kA1.
    EXPECT_EQ(player->m_RectCounts, (std::vector<int32_t>{2, 1, 1}));
    ASSERT_EQ(player->m_Sprites.size(), 3u);
    ASSERT_EQ(player->m_Sprites[0].size(), 2u);
    EXPECT_EQ(player->m_Sprites[0][1]->getTextureRect(), kA1);
    // ".pvr.gz" loads the PNG of the same name; "../" stays behind "monster/".
    ASSERT_NE(player->m_Sprites[1][0], nullptr);
    EXPECT_FALSE(player->m_Sprites[1][0]->getTexture()->isPlaceholder());
    EXPECT_EQ(player->m_Sprites[1][0]->getTexture(), fxB());
    EXPECT_EQ(player->m_Sprites[2][0]->getTexture(), fxC());
    // This is the size of the whole picture, not of the 4 by 5 rectangle that the template shows.
    EXPECT_EQ(player->m_Sprites[2][0]->getTexture()->getContentSize(), CSize(16, 16));
}

TEST_F(CEffectAnimationTest, WithoutATargetOrASelectorNothingIsRegisteredOrPosted)
{
    // A spy on the player's name hears whatever the player would post.
    for (int variant = 0; variant < 2; ++variant) {
        CEffectAnimation* player = CEffectAnimation::create();
        m_Scene->addChild(player);
        COwner* spy = COwner::create();
        m_Scene->addChild(spy);
        // Counted before the load and compared before the spy registers, so the difference can
        // come from the load alone.
        const size_t observers = CNotificationCenter::getInstance()->getObserverCount();
        if (variant == 0) {
            player->LoadAnimation(kEffectFile, 0, true);
        } else {
            // The cast gives the null the type of a COwner method, so this is the call with an
            // owner and a callback type but no callback to run.
            player->LoadAnimation(kEffectFile, 0, true, m_Owner, static_cast<void (COwner::*)(CRef*)>(nullptr));
        }
        EXPECT_EQ(CNotificationCenter::getInstance()->getObserverCount(), observers);
        CNotificationCenter::getInstance()->addObserver(spy, &COwner::cbEnd, player->getFinishNotificationName());
        // Three steps take 9 frames, so 12 frames run past the point where an end would have been
        // posted.
        step(12);
        EXPECT_EQ(player->getChildrenCount(), 3u);
        EXPECT_FALSE(player->isAnimationRunning());
        EXPECT_TRUE(spy->m_Entries.empty()) << variant;
        EXPECT_TRUE(m_Owner->m_Entries.empty()) << variant;
        // The spy registered itself and must be taken off by hand; removing the player does not
        // cover an observer the player never added.
        CNotificationCenter::getInstance()->removeAllObservers(spy);
        player->removeFromParent();
    }
}

TEST_F(CEffectAnimationTest, AnAnimationWithoutStepsEndsAtTheFirstTick)
{
    CEffectAnimation* player = play(3);
    const int start = frame();
    // Six frames cover two ticks. The single entry at start + 3 shows that the timer stops after
    // the first one.
    step(6);
    EXPECT_EQ(player->getChildrenCount(), 0u);
    ASSERT_EQ(m_Owner->m_Entries.size(), 1u);
    EXPECT_EQ(m_Owner->m_Entries[0].frame, start + 3);
}

TEST_F(CEffectAnimationTest, AStepWithoutCellsTakesTheLastSpritesAway)
{
    CEffectAnimation* player = play(2);
    step(3);
    ASSERT_EQ(player->getChildrenCount(), 1u);
    EXPECT_EQ(player->getLocalZOrder(), -2);
    step(3);
    EXPECT_EQ(player->getChildrenCount(), 0u);
    // No cell drawn: the player keeps the z-order it had.
    EXPECT_EQ(player->getLocalZOrder(), -2);
    EXPECT_EQ(m_Owner->names(), std::vector<std::string>{"end"});
}

TEST_F(CEffectAnimationTest, StandsAmongItsSiblingsAtTheZOrderOfItsLastCell)
{
    CNode* below = CNode::create();
    CNode* above = CNode::create();
    m_Scene->addChild(below, 2);
    m_Scene->addChild(above, 5);
    CEffectAnimation* player = play(0);
    // Gives the place in the scene's child list, which is the order of drawing. A node that is
    // absent would give the size of the list.
    auto indexOf = [this](CNode* node) {
        const std::vector<CNode*>& children = m_Scene->getChildren();
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    step(3);
    EXPECT_EQ(player->getLocalZOrder(), 10);
    // A z-order of 10 moves the player behind the sibling at 5 in the list. At step 1 it drops to
    // 3 and must land between the siblings at 2 and 5, so the scene has to sort again after a
    // step.
    EXPECT_GT(indexOf(player), indexOf(above));
    step(3);
    EXPECT_EQ(player->getLocalZOrder(), 3);
    EXPECT_GT(indexOf(player), indexOf(below));
    EXPECT_LT(indexOf(player), indexOf(above));
}

TEST_F(CEffectAnimationTest, OpacityReachesTheSpritesOnScreenAtOnceAndLaterSteps)
{
    CEffectAnimation* player = play(0);
    step(3);
    ASSERT_EQ(player->getChildrenCount(), 1u);
    EXPECT_EQ(player->getChildren()[0]->getOpacity(), 255);
    player->setOpacity(100);
    EXPECT_EQ(player->getOpacity(), 100);
    // The sprite already on screen has a factor of 1, so it changes from 255 to 100 without
    // waiting for a tick. The next step starts from the new value: 0.5 * 100 = 50.
    EXPECT_EQ(player->getChildren()[0]->getOpacity(), 100);
    step(3);
    const std::vector<CLook> looks = looksOf(player);
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].opacity, 50);  // al 0.5
    EXPECT_EQ(looks[1].opacity, 100); // al 1
}

TEST_F(CEffectAnimationTest, ClipsItselfAndItsSpritesToTheClipRectangle)
{
    CEffectAnimation* player = play(0);
    step(3);
    CScissorProbe* probe = CScissorProbe::create();
    // The probe hangs below the player so that it is drawn inside the player's clip. It joins
    // right after step 0, and the two single frames that follow end before step 1 is due at frame
    // 6.
    player->addChild(probe, 100);
    CRect rect;
    EXPECT_FALSE(player->getScissorRect(rect));
    step();
    player->setClipping(CRect(20, 30, 200, 100));
    EXPECT_TRUE(player->getScissorRect(rect));
    EXPECT_EQ(rect, CRect(20, 30, 200, 100));
    step();
    ASSERT_EQ(probe->m_Enabled.size(), 2u);
    EXPECT_FALSE(probe->m_Enabled[0]);
    EXPECT_TRUE(probe->m_Enabled[1]);
    EXPECT_EQ(probe->m_Rects[1], CRect(20, 30, 200, 100));
    // The clip is lifted again by the end of the frame, or it would cut whatever is drawn after
    // the player.
    EXPECT_FALSE(CScissorClip::getInstance()->isEnabled());
}

TEST_F(CEffectAnimationTest, AFileThatCannotBeLoadedLeavesThePlayerEmpty)
{
    writeAsset("monster/garbage.ans.lz", {0x10, 0, 0, 0, 0xFF, 0xFF, 0x01});
    copyFixture("broken.ans.lz", "monster/broken.ans.lz");
    copyFixture("noelement.ans.lz", "monster/noelement.ans.lz");
    for (const char* file : {"monster/missing.ans.lz", "monster/garbage.ans.lz", "monster/broken.ans.lz",
                             "monster/noelement.ans.lz", ""}) {
        // Taken for each file, so that a failed load that still registered the owner would show.
        const size_t observers = CNotificationCenter::getInstance()->getObserverCount();
        CEffectAnimation* player = CEffectAnimation::create();
        m_Scene->addChild(player);
        player->LoadAnimation(file, 0, true, m_Owner, &COwner::cbEnd);
        EXPECT_EQ(player->m_Root, nullptr) << file;
        EXPECT_EQ(player->m_TextureCount, 0) << file;
        EXPECT_FALSE(player->isAnimationRunning()) << file;
        EXPECT_EQ(CNotificationCenter::getInstance()->getObserverCount(), observers) << file;
        // After a failed load the usual calls must do nothing: no step is drawn, no timer starts
        // and no end is posted, even over the 9 frames below, which is time for three ticks.
        player->SetAnimationIndex(1);
        player->StartAnimation();
        player->setFlipX(true);
        player->DrawAnimation(0);
        step(9);
        EXPECT_EQ(player->getChildrenCount(), 0u) << file;
        EXPECT_TRUE(m_Owner->m_Entries.empty()) << file;
        player->removeFromParent();
        step();
    }
}

TEST_F(CEffectAnimationTest, AnOwnerMayRemoveThePlayerInsideTheEndNotification)
{
    // The owner removes the player, its last holder; a second observer of
    // the same post still reads it.
    CCountedEffect* player = CCountedEffect::create();
    m_Scene->addChild(player);
    player->LoadAnimation(kEffectFile, 2, true, m_Owner, &COwner::cbEnd);
    // Copied while the player is alive, because the observer is looked up by this name after the
    // player is gone.
    const std::string name = player->getFinishNotificationName();
    COwner* second = COwner::create();
    m_Scene->addChild(second);
    // Registered after the load has registered the owner. The owner is therefore told first, and
    // the second observer gets a player that has already been removed.
    CNotificationCenter::getInstance()->addObserver(second, &COwner::cbEnd, player->getFinishNotificationName());
    m_Owner->m_OnNotified = [](const std::string&, CRef* object, COwner::CEntry&) {
        static_cast<CNode*>(object)->removeFromParent();
    };
    second->m_OnNotified = [](const std::string&, CRef* object, COwner::CEntry& entry) {
        // The null root shows that the clean-up has run by now. Reading it is valid because the
        // player is kept alive until the post has reached all its observers.
        entry.detail = static_cast<CEffectAnimation*>(object)->m_Root == nullptr ? 1 : 0;
    };
    // Animation 2 has two steps, so its end is posted at frame 6.
    step(6);
    ASSERT_EQ(m_Owner->m_Entries.size(), 1u);
    ASSERT_EQ(second->m_Entries.size(), 1u);
    EXPECT_EQ(second->m_Entries[0].detail, 1); // cleaned up, but still alive
    EXPECT_EQ(CCountedEffect::s_alive, 0);
    EXPECT_FALSE(CNotificationCenter::getInstance()->hasObserver(m_Owner, name));

    // The same through a step drawn by the owner's own call, with no timer
    // around it to keep the player alive.
    CCountedEffect* direct = CCountedEffect::create();
    m_Scene->addChild(direct);
    step(); // the scene is its only holder now
    // The start flag is off, so no timer exists, but the owner is still registered. Animation 3
    // has no steps, so the direct draw below goes straight to posting the end.
    direct->LoadAnimation(kEffectFile, 3, false, m_Owner, &COwner::cbEnd);
    CNotificationCenter::getInstance()->addObserver(second, &COwner::cbEnd, direct->getFinishNotificationName());
    direct->DrawAnimation(0);
    EXPECT_EQ(m_Owner->m_Entries.size(), 2u);
    ASSERT_EQ(second->m_Entries.size(), 2u);
    // The player is destroyed within the call to DrawAnimation, so the pointer must not be used
    // after it.
    EXPECT_EQ(CCountedEffect::s_alive, 0);
    CNotificationCenter::getInstance()->removeAllObservers(second);
}

TEST_F(CEffectAnimationTest, LeavingTheStageReleasesTheFileAndTheObserver)
{
    CEffectAnimation* player = play(0);
    CSprite* templateSprite = player->m_Sprites[0][0];
    // Held by the test so that its count can still be read after the player has let go of it.
    templateSprite->retain();
    // Includes the reference taken just above, so one less afterwards means that the player gave
    // up exactly one.
    const int held = templateSprite->getReferenceCount();
    const std::string name = player->getFinishNotificationName();
    EXPECT_TRUE(CNotificationCenter::getInstance()->hasObserver(m_Owner, name));
    // Without this reference the removal below would destroy the player, and its fields could not
    // be checked.
    player->retain();
    player->removeFromParent();
    EXPECT_EQ(templateSprite->getReferenceCount(), held - 1);
    EXPECT_EQ(player->m_Document, nullptr);
    EXPECT_EQ(player->m_Root, nullptr);
    EXPECT_TRUE(player->m_Sprites.empty());
    EXPECT_TRUE(player->m_TexturePaths.empty());
    EXPECT_FALSE(player->isAnimationRunning());
    EXPECT_FALSE(CNotificationCenter::getInstance()->hasObserver(m_Owner, name));
    player->release();
    templateSprite->release();
}

} // namespace
} // namespace vcanimtest
