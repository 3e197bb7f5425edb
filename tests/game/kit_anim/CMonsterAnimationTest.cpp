/*
 * Tests the monster player: an idle loop, hits that flash and fall back to idle, and attacks that
 * slide out, play, slide back and report to the owner. CRecordingMonster logs each sprite with its
 * frame as it is added, so a test can also see steps that are replaced within one call. The
 * fixture's monster() registers the three callbacks before it loads the file, and the tests then
 * count frames from the moment they choose an animation. Further tests cover the random idle roll,
 * failed loads and removal from inside a notification.
 */
#include "CAnimTestSupport.h"

#include "kit/CMonsterAnimation.h"

#include <cstdlib>
#include <functional>
#include <set>

namespace vcanimtest {
namespace {

// Counts its lives and records every sprite the player draws, also those
// that are replaced within the same call.
class CRecordingMonster : public CMonsterAnimation {
public:
    static int s_alive;
    static CRecordingMonster* create() { return vcCreate<CRecordingMonster>(); }
    CRecordingMonster() { ++s_alive; }
    ~CRecordingMonster() override { --s_alive; }

    using CMonsterAnimation::addChild;
    void addChild(CNode* child, int zOrder) override
    {
        // The base call comes first because it gives the sprite the z-order that lookOf then
        // copies.
        CMonsterAnimation::addChild(child, zOrder);
        // Plain nodes such as the probe fail the cast and are not logged, so the counts of m_Drawn
        // are counts of sprites.
        if (const CSprite* sprite = dynamic_cast<const CSprite*>(child)) {
            m_Drawn.push_back({static_cast<int>(CDirector::getInstance()->getTotalFrames()), lookOf(sprite)});
        }
    }

    // A copy of the look at the moment of adding. What happens to the sprite later does not change
    // it.
    struct CDraw {
        int frame = 0;
        CLook look;
    };
    // The sprites drawn in one frame.
    std::vector<CLook> drawnAt(int frame) const
    {
        // The result keeps the order in which the sprites were added, which is the order of the
        // cells in the file. looksOf sorts by z instead, so the two lists can differ for one and
        // the same step.
        std::vector<CLook> looks;
        for (const CDraw& draw : m_Drawn) {
            if (draw.frame == frame) {
                looks.push_back(draw.look);
            }
        }
        return looks;
    }
    std::vector<CDraw> m_Drawn;
};
int CRecordingMonster::s_alive = 0;

class CScissorProbe : public CNode {
public:
    static CScissorProbe* create() { return vcCreate<CScissorProbe>(); }
    void draw() override { m_Enabled.push_back(CScissorClip::getInstance()->isEnabled()); }
    std::vector<bool> m_Enabled;
};

CTexture* shadow() { return CTextureCache::getInstance()->addImage("monster/common/shadow.png"); }
CTexture* body() { return CTextureCache::getInstance()->addImage("monster/battle/body.png"); }
CTexture* arm() { return CTextureCache::getInstance()->addImage("monster/battle/parts/arm.png"); }

const CRect kShadow(0, 0, 16, 8);
const CRect kBody0(0, 0, 32, 32);
const CRect kArm(0, 0, 10, 20);
const CBlendFunc kNormal = blend(vcblend::ONE, vcblend::ONE_MINUS_SRC_ALPHA);
// The blend of cells that a hit tints red; the two below belong to cells that keep their own
// colour.
const CBlendFunc kAlpha = blend(vcblend::SRC_ALPHA, vcblend::ONE_MINUS_SRC_ALPHA);
const CBlendFunc kAdd = blend(vcblend::ONE, vcblend::ONE);
const CBlendFunc kMultiply = blend(vcblend::DST_COLOR, vcblend::ONE_MINUS_SRC_ALPHA);

CLook look(CTexture* texture, CRect rect, CPoint position, int z)
{
    CLook l;
    l.texture = texture;
    l.rect = rect;
    l.position = position;
    l.z = z;
    return l;
}

class CMonsterAnimationTest : public CAnimTest {
protected:
    void SetUp() override
    {
        CAnimTest::SetUp();
        m_Owner = COwner::create();
        m_Scene->addChild(m_Owner);
        // The sound index is read during the notification because the player resets it to -1
        // afterwards. The cast relies on the player being the object that is posted.
        m_Owner->m_OnNotified = [](const std::string& name, CRef* object, COwner::CEntry& entry) {
            if (name == "sound") {
                entry.detail = static_cast<CMonsterAnimation*>(object)->getSoundFrameIndex();
            }
        };
    }
    // A monster at (100, 200) on the scene whose attacks aim at (400, 260),
    // told to `m_Owner`.
    CRecordingMonster* monster(bool start = true, bool randomIdle = false)
    {
        CRecordingMonster* player = CRecordingMonster::create();
        m_Scene->addChild(player);
        // With the monster at (100, 200), the attack point lies (300, 60) away. Most of the
        // numbers in the attack tests follow from this distance.
        player->setPosition(CPoint(100, 200));
        player->setPositionAttack(CPoint(400, 260));
        player->setAttackSelector(m_Owner, &COwner::cbAttack);
        player->setSoundSelector(m_Owner, &COwner::cbSound);
        player->setFinishSelector(m_Owner, &COwner::cbBack);
        player->LoadAnimation(kMonsterFile, 0, start, randomIdle);
        return player;
    }
    // Gives the frames at which one kind of notification came in, in order of arrival.
    std::vector<int> framesOf(const std::string& name) const
    {
        std::vector<int> frames;
        for (const COwner::CEntry& entry : m_Owner->m_Entries) {
            if (entry.name == name) {
                frames.push_back(entry.frame);
            }
        }
        return frames;
    }

    COwner* m_Owner = nullptr;
};

// Idle step 0 as the file gives it, unturned.
std::vector<CLook> idleStep0()
{
    // Listed by z-order 2, 3, 10, as looksOf returns them. In the file the body cell, here c0,
    // comes first.
    CLook c1 = look(shadow(), kShadow, CPoint(10, -20), 2);
    c1.scaleX = 1.5f;
    c1.rotation = 30;
    // Half of 255, cut to a whole number: 127.5 becomes 127.
    c1.opacity = 127;
    c1.flipX = false; // fh -1: only values above 0 flip
    c1.flipY = true;
    CLook c2 = look(arm(), kArm, CPoint(-24, 24), 3);
    c2.flipX = true;
    c2.blend = kAdd;
    // The body cell lies at (720, 250) in the file and idle's base x is 724, so x is 720 - 724 =
    // -4.
    CLook c0 = look(body(), kBody0, CPoint(-4, 4), 10);
    return {c1, c2, c0};
}

TEST_F(CMonsterAnimationTest, ShowsIdleStepZeroAtOnceAndAgainAtTheFirstTickThenLoops)
{
    CRecordingMonster* player = CRecordingMonster::create();
    m_Scene->addChild(player);
    CNode* foreign = CNode::create();
    // Retained by the test so that its parent can be read after the player has dropped it.
    foreign->retain();
    player->addChild(foreign);
    player->LoadAnimation(kMonsterFile, 0, true, false);
    // The first step does not take away what was there before.
    EXPECT_EQ(player->getChildrenCount(), 4u);
    expectLooks(looksOf(player), idleStep0(), "at once");
    EXPECT_EQ(player->m_StepIndex, 0);
    const int start = frame();
    step(2);
    // Loading drew three sprites and two frames are too few for a tick, so the log has not grown.
    EXPECT_EQ(player->m_Drawn.size(), 3u);
    step();
    // Step 0 is drawn a second time at the first tick. The indices 2, 0, 1 turn the z-order of
    // idleStep0 back into the order of the file.
    expectLooks(player->drawnAt(start + 3), {idleStep0()[2], idleStep0()[0], idleStep0()[1]}, "first tick");
    // From the first tick on, a step clears all the children, also those the player did not make.
    EXPECT_EQ(foreign->getParent(), nullptr);
    foreign->release();
    EXPECT_EQ(player->getChildrenCount(), 3u);
    step(3);
    // Step 1: one body cell; the eye points and the cells naming no loaded
    // texture or rectangle are skipped.
    ASSERT_EQ(player->drawnAt(start + 6).size(), 1u);
    EXPECT_EQ(player->drawnAt(start + 6)[0].position, CPoint(-3, 4));
    EXPECT_EQ(player->getChildrenCount(), 1u);
    step(3);
    // Step 0 returns at frame 9, so an idle pass has two steps and takes 6 frames.
    EXPECT_EQ(player->drawnAt(start + 9).size(), 3u);
    step(60);
    EXPECT_EQ(player->m_AnimationIndex, 0);
    EXPECT_TRUE(m_Owner->m_Entries.empty());
}

struct CIdleCase {
    const char* name;
    bool mirrored;
    bool flipped;
    std::function<std::vector<CLook>()> expected;
};

// Unmirrored, a picture is flipped when fh is above 0; mirrored, it is flipped when fh is 0. A
// value of -1 therefore stays unflipped both ways, unlike in the effect player.
TEST_F(CMonsterAnimationTest, DrawsEachCellByTheMonsterRules)
{
    const std::vector<CIdleCase> cases = {
        {"plain", false, false, idleStep0},
        {"mirrored: the angle turns the other way", true, false,
         [] {
             std::vector<CLook> looks = idleStep0();
             looks[0].position = CPoint(-10, -20);
             // The angle 30 turned the other way is written as 360 - 30 = 330.
             looks[0].rotation = 330;
             looks[0].flipX = false; // fh -1: not 0
             looks[1].position = CPoint(24, 24);
             looks[1].flipX = false; // fh 1
             looks[2].position = CPoint(4, 4);
             looks[2].flipX = true; // fh 0
             return looks;
         }},
        {"flipped", false, true,
         [] {
             std::vector<CLook> looks = idleStep0();
             // Flipping negates y and leaves x and the angle alone, so the 30 degrees of idleStep0
             // stay.
             looks[0].position = CPoint(10, 20);
             looks[0].flipY = false; // fv 1
             looks[1].position = CPoint(-24, -24);
             looks[1].flipY = true; // fv 0
             looks[2].position = CPoint(-4, -4);
             looks[2].flipY = true;
             return looks;
         }},
    };
    for (const CIdleCase& c : cases) {
        CRecordingMonster* player = CRecordingMonster::create();
        m_Scene->addChild(player);
        // The player's own opacity does not enter a cell's.
        player->setOpacity(100);
        player->LoadAnimation(kMonsterFile, 0, false, false);
        // The timer is off, and each of these setters redraws the current step at once, so the
        // result can be read without stepping a frame.
        player->setFlipX(c.mirrored);
        player->setFlipY(c.flipped);
        expectLooks(looksOf(player), c.expected(), c.name);
        // Drawn directly while stopped, the step does not move on.
        EXPECT_EQ(player->m_StepIndex, 0) << c.name;
        player->removeFromParent();
    }
}

TEST_F(CMonsterAnimationTest, AHitFlashesRedOverFivePassesThenIdles)
{
    CRecordingMonster* player = monster();
    // One frame passes so that the sprites of the load carry an earlier frame number than the
    // first pass of the hit.
    step();
    const int start = frame();
    player->SetAnimationIndex(1);
    step(12);
    // Green and blue rise by a quarter of 255 in each pass, cut to whole numbers: 63.75 gives 63,
    // 127.5 gives 127 and 191.25 gives 191. The colour goes from pure red to white.
    const int levels[] = {0, 63, 127, 191, 255};
    for (int pass = 0; pass < 5; ++pass) {
        // Pass 0 is drawn at once when the hit is chosen, and the others follow every 3 frames.
        const int at = start + 3 * pass;
        std::vector<CLook> drawn = player->drawnAt(at);
        // At least four and not exactly four, because the frame of the last pass also holds the
        // three idle sprites.
        ASSERT_GE(drawn.size(), 4u) << "pass " << pass;
        const uint8_t b = static_cast<uint8_t>(levels[pass]);
        // ef 0 and 16 fall to the default blend: tinted and blended by alpha;
        // ef 12 and 13 keep their own blend and colour.
        EXPECT_EQ(drawn[0].color, CColor3B(255, b, b)) << pass;
        EXPECT_EQ(drawn[0].blend, kAlpha) << pass;
        EXPECT_EQ(drawn[1].color, CColor3B(255, 255, 255)) << pass;
        EXPECT_EQ(drawn[1].blend, kAdd) << pass;
        EXPECT_EQ(drawn[2].color, CColor3B(255, b, b)) << pass;
        EXPECT_EQ(drawn[2].blend, kAlpha) << pass;
        EXPECT_EQ(drawn[3].color, CColor3B(255, 255, 255)) << pass;
        EXPECT_EQ(drawn[3].blend, kMultiply) << pass;
        EXPECT_EQ(drawn[0].position, CPoint(0, 0)) << pass;
    }
    // The fifth pass gives way to idle within the same tick.
    EXPECT_EQ(player->drawnAt(start + 12).size(), 4u + 3u);
    EXPECT_EQ(player->m_AnimationIndex, 0);
    expectLooks(looksOf(player), idleStep0(), "idle again");
    step(9);
    EXPECT_EQ(player->m_AnimationIndex, 0);
    EXPECT_TRUE(m_Owner->m_Entries.empty());

    // The other hit animation flashes the same way.
    const size_t before = player->m_Drawn.size();
    player->SetAnimationIndex(2);
    ASSERT_EQ(player->m_Drawn.size(), before + 1);
    EXPECT_EQ(player->m_Drawn.back().look.color, CColor3B(255, 0, 0));
    EXPECT_EQ(player->m_Drawn.back().look.blend, kAlpha);
}

TEST_F(CMonsterAnimationTest, AnAttackSlidesOutPlaysItsMomentsAndSlidesBack)
{
    CRecordingMonster* player = monster();
    step();
    // Kept to show that nothing is drawn while the monster slides.
    const size_t idleDraws = player->m_Drawn.size();
    const int f0 = frame();
    player->SetAnimationIndex(3);
    // (4, 4) is idle's anchor, (-310, -50) the attack's around the point
    // (300, 60) away.
    EXPECT_EQ(player->m_MoveOffset, CPoint(314, 54));
    // The attack is not the current animation until the slide has ended; idle stays current for
    // these frames.
    EXPECT_EQ(player->m_AnimationIndex, 0);
    step(2);
    // Sliding, with the idle step frozen.
    EXPECT_EQ(player->m_Drawn.size(), idleDraws);
    EXPECT_GT(player->getPositionX(), 100);
    // The upper bound is the end of the slide, 100 + 314 = 414.
    EXPECT_LT(player->getPositionX(), 414);
    step();
    // The attack starts where the monster stood, drawn around the point.
    EXPECT_EQ(player->m_AnimationIndex, 3);
    // The position jumps back while the base moves, so the picture stays in place on screen
    // although the node has returned.
    EXPECT_EQ(player->getPosition(), CPoint(100, 200));
    EXPECT_EQ(player->m_BaseX, 300);
    EXPECT_EQ(player->m_BaseY, 414);
    step(27);
    // Nine steps, 3 frames apart, run from f0 + 3 to f0 + 27. Each is one unit further to the
    // right, which tells the steps apart.
    for (int k = 0; k <= 8; ++k) {
        const std::vector<CLook> drawn = player->drawnAt(f0 + 3 + 3 * k);
        ASSERT_EQ(drawn.size(), 1u) << "step " << k;
        EXPECT_EQ(drawn[0].position, CPoint(310 + k, 70)) << "step " << k;
    }
    // A pause on the last step, then step 0 again as the way back starts.
    EXPECT_TRUE(player->drawnAt(f0 + 28).empty());
    EXPECT_TRUE(player->drawnAt(f0 + 29).empty());
    step();
    ASSERT_EQ(player->drawnAt(f0 + 30).size(), 1u);
    EXPECT_EQ(player->drawnAt(f0 + 30)[0].position, CPoint(310, 70));
    step();
    // The way back uses the negated offset from the starting position, so x falls below 100 before
    // the monster is set back to exactly (100, 200).
    EXPECT_LT(player->getPositionX(), 100);
    step(2);
    EXPECT_EQ(player->m_AnimationIndex, 0);
    EXPECT_EQ(player->getPosition(), CPoint(100, 200));
    // Idle's own base is in force again, the one that puts the body cell at 720 - 724 = -4.
    EXPECT_EQ(player->m_BaseX, 724);
    expectLooks(player->drawnAt(f0 + 33), {idleStep0()[2], idleStep0()[0], idleStep0()[1]}, "back at rest");
    step(30);

    EXPECT_EQ(m_Owner->names(), (std::vector<std::string>{"sound", "attack", "sound", "attack", "back"}));
    // Step k is shown at f0 + 3 + 3 * k. The attack moments are steps 4 and 7, so f0 + 15 and f0 +
    // 24, and each sound comes two steps earlier, at steps 2 and 5.
    EXPECT_EQ(framesOf("sound"), (std::vector<int>{f0 + 9, f0 + 18}));
    EXPECT_EQ(framesOf("attack"), (std::vector<int>{f0 + 15, f0 + 24}));
    EXPECT_EQ(framesOf("back"), (std::vector<int>{f0 + 33}));
    EXPECT_EQ(m_Owner->m_Entries[0].detail, 0);
    EXPECT_EQ(m_Owner->m_Entries[2].detail, 1);
    for (const COwner::CEntry& entry : m_Owner->m_Entries) {
        EXPECT_EQ(entry.object, player);
    }
    // Outside a sound notification the index reads -1.
    EXPECT_EQ(player->getSoundFrameIndex(), -1);
}

TEST_F(CMonsterAnimationTest, SkillMomentsAtStepOneHaveNoSoundAndAStepWithoutCellsNoAttack)
{
    CRecordingMonster* player = monster();
    int count = -1;
    std::unique_ptr<int32_t[]> frames = player->getAttackFrame(4, &count);
    ASSERT_EQ(count, 3);
    // The moments are given as step numbers in rising order. An animation without moments returns
    // null and sets the count to 0.
    EXPECT_EQ((std::vector<int32_t>{frames[0], frames[1], frames[2]}), (std::vector<int32_t>{1, 3, 5}));
    frames = player->getAttackFrame(3, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(frames[0], 4);
    EXPECT_EQ(frames[1], 7);
    EXPECT_EQ(player->getAttackFrame(0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(player->getAttackFrame(6, &count), nullptr);
    EXPECT_EQ(player->getAttackFrame(99, &count), nullptr);
    // Slot 0 holds the two moments of animation 3 and slot 1 the three of animation 4.
    EXPECT_EQ(player->m_AttackFrameCount[0], 2);
    EXPECT_EQ(player->m_AttackFrameCount[1], 3);

    step();
    const int f0 = frame();
    player->SetAnimationIndex(4);
    step(21);
    // The moment at step 1 is heard at its own step (the sound of the moment
    // at step 3); the one at 5 has no cells and is not posted.
    EXPECT_EQ(m_Owner->names(), (std::vector<std::string>{"attack", "sound", "attack", "sound"}));
    EXPECT_EQ(framesOf("attack"), (std::vector<int>{f0 + 6, f0 + 12}));
    EXPECT_EQ(framesOf("sound"), (std::vector<int>{f0 + 6, f0 + 12}));
    // The index counts sounds and not moments. The moment at step 1 would need a sound at step -1
    // and has none, so the sound for the second moment, at step 3, has index 0.
    EXPECT_EQ(m_Owner->m_Entries[1].detail, 0);
    EXPECT_EQ(m_Owner->m_Entries[3].detail, 1);
    step(20);
    EXPECT_EQ(framesOf("back").size(), 1u);
}

struct CSlideCase {
    const char* name;
    bool mirrored;
    float scaleX;
    float scaleY;
    CPoint expected;
};

// Mirrored, the idle body lies at x = 4 instead of -4 and the attack's cell at 290 instead of 310,
// so the slide is 290 - 4 = 286 rather than 310 + 4 = 314. The scale multiplies the finished
// offset: 314 * 0.5 = 157 and 54 * 0.5 = 27.
TEST_F(CMonsterAnimationTest, TheSlideFollowsTheAnchorsMirrorAndScale)
{
    const std::vector<CSlideCase> cases = {
        {"plain", false, 1, 1, CPoint(314, 54)},
        {"half size slides half as far", false, 0.5f, 0.5f, CPoint(157, 27)},
        {"stretched across", false, 2, 1, CPoint(628, 54)},
        {"mirrored", true, 1, 1, CPoint(286, 54)},
    };
    for (const CSlideCase& c : cases) {
        for (int attack : {3, 4}) {
            // Not started, and still the slide runs and leads into the attack: choosing an attack
            // does not need a running timer.
            CRecordingMonster* player = monster(false);
            player->setScale(c.scaleX, c.scaleY);
            player->setFlipX(c.mirrored);
            const CPoint unscaled = player->GetPositionOffset(0, attack);
            const CPoint back = player->GetPositionOffset(attack, 0);
            // The two directions have to cancel out, or the monster would drift with each attack.
            EXPECT_EQ(back, CPoint() - unscaled) << c.name;
            EXPECT_EQ(player->GetPositionOffset(attack, attack), CPoint()) << c.name;
            player->SetAnimationIndex(attack);
            EXPECT_EQ(player->m_MoveOffset, c.expected) << c.name << " " << attack;
            // The slide takes three frames whatever its length, so a larger scale moves faster and
            // not longer.
            step(3);
            EXPECT_EQ(player->getPosition(), CPoint(100, 200)) << c.name;
            EXPECT_EQ(player->m_AnimationIndex, attack) << c.name;
            player->removeFromParent();
        }
    }
}

// The cell lies 10 to the right of and 10 above the attack point at (300, 60), hence (310, 70).
// Mirroring and flipping turn it around that point and not around the monster: 300 - 10 = 290 and
// 60 - 10 = 50.
TEST_F(CMonsterAnimationTest, AnAttackIsDrawnAroundTheAttackPoint)
{
    struct CCase {
        bool mirrored;
        bool flipped;
        CPoint position;
        bool flipX;
        bool flipY;
    };
    for (const CCase& c : {CCase{false, false, CPoint(310, 70), false, false},
                           CCase{true, false, CPoint(290, 70), true, false},
                           CCase{false, true, CPoint(310, 50), false, true}}) {
        CRecordingMonster* player = monster(false);
        player->setFlipX(c.mirrored);
        player->setFlipY(c.flipped);
        player->SetAnimationIndex(3);
        // Three frames bring the slide to its end, where step 0 of the attack is on screen.
        step(3);
        const std::vector<CLook> looks = looksOf(player);
        ASSERT_EQ(looks.size(), 1u);
        EXPECT_EQ(looks[0].position, c.position) << c.mirrored << c.flipped;
        EXPECT_EQ(looks[0].flipX, c.flipX);
        EXPECT_EQ(looks[0].flipY, c.flipY);
        player->removeFromParent();
    }
}

TEST_F(CMonsterAnimationTest, AnEyePlacedMonsterLandsItsEyeOnThePointAndKeepsTheAttackBase)
{
    CRecordingMonster* player = monster();
    // The first texture-less cell of idle, in step 1 (not the later one).
    EXPECT_EQ(player->getEyePosition(), CPoint(700, 200));
    player->setEyePosition(CPoint(320, 480));
    EXPECT_EQ(player->getPosition(), CPoint(320, 480));
    // The eye's place in the file becomes the base, so the eye falls on the node's origin and the
    // node's position is where the eye is seen.
    EXPECT_EQ(player->m_BaseX, 700);
    EXPECT_EQ(player->m_BaseY, 200);
    player->m_StepIndex = 0;
    // The value does not change; the call is made because the setter draws the current step again,
    // now with the eye as base.
    player->setFlipY(false);
    const std::vector<CLook> looks = looksOf(player);
    ASSERT_EQ(looks.size(), 3u);
    // Idle's body cell at (720, 250) in the file: 20 right of the eye and 50
    // below it.
    EXPECT_EQ(looks[2].position, CPoint(20, -50));
    // Set once more because the monster has moved to (320, 480) since monster() aimed it.
    player->setPositionAttack(CPoint(400, 260));
    player->SetAnimationIndex(3);
    step(45);
    EXPECT_EQ(player->m_AnimationIndex, 0);
    // After the attack the base is neither the eye's (700, 200) nor idle's usual one with x = 724;
    // the attack's base stays in force.
    EXPECT_EQ(player->m_BaseX, 300);
    EXPECT_EQ(player->m_BaseY, 414);
    EXPECT_EQ(framesOf("back").size(), 1u);
}

TEST_F(CMonsterAnimationTest, WithoutTheReturnSlideTheMonsterJumpsBackAtOnce)
{
    CRecordingMonster* player = monster();
    player->setAttackReversePosition(false);
    step();
    const int f0 = frame();
    player->SetAnimationIndex(3);
    step(27);
    EXPECT_EQ(player->m_AnimationIndex, 0);
    // The node keeps the outward offset: 100 + 314 = 414 and 200 + 54 = 254.
    EXPECT_EQ(player->getPosition(), CPoint(414, 254));
    // Without a slide back, the notification comes in the tick of the last step, 6 frames earlier
    // than f0 + 33 in the full attack.
    EXPECT_EQ(framesOf("back"), std::vector<int>{f0 + 27});
    EXPECT_EQ(player->getNumberOfRunningActions(), 0u);
}

TEST_F(CMonsterAnimationTest, AnimationsAboveFiveLoopUnlessIdleIsRandom)
{
    CRecordingMonster* player = monster();
    step();
    const int f0 = frame();
    player->SetAnimationIndex(7);
    step(30);
    EXPECT_EQ(player->m_AnimationIndex, 7);
    // Its attack moment at step 1 is posted in every pass.
    EXPECT_EQ(framesOf("attack"), (std::vector<int>{f0 + 3, f0 + 9, f0 + 15, f0 + 21, f0 + 27}));
    EXPECT_TRUE(framesOf("back").empty());
    player->removeFromParent();

    CRecordingMonster* random = monster(true, true);
    step();
    random->SetAnimationIndex(7);
    EXPECT_EQ(random->m_AnimationIndex, 7);
    step(3);
    // With random idle the second step ends the only pass, and idle takes over in the same tick.
    EXPECT_EQ(random->m_AnimationIndex, 0);

    // An animation without steps ends a pass at every tick.
    random->SetAnimationIndex(6);
    // With no steps to show, the pass ends inside the call itself, so idle is current again before
    // any frame has run.
    EXPECT_EQ(random->m_AnimationIndex, 0);
    random->m_isRandomIdle = false;
    random->SetAnimationIndex(6);
    step(9);
    EXPECT_EQ(random->m_AnimationIndex, 6);
    EXPECT_EQ(random->getChildrenCount(), 0u);
}

TEST_F(CMonsterAnimationTest, RandomIdleRollsForAnAttackASkillOrTheActionAtTheEndOfEachPass)
{
    std::set<int> seen;
    for (long seed = 1; seed <= 30; ++seed) {
        srand48(seed);
        // The test draws the number first and seeds again below, so that the player's own first
        // roll gives the same one.
        const long roll = lrand48() % 6;
        // Three of the six outcomes leave idle, one each for animations 3, 4 and 5; the other
        // three stay in it.
        const int expected[] = {3, 4, 5, 0, 0, 0};
        srand48(seed);
        CRecordingMonster* player = monster(true, true);
        // An idle pass has two steps, so the first roll is made at frame 6.
        step(6);
        EXPECT_EQ(player->m_NextAnimationIndex, expected[roll]) << seed;
        // An attack or skill first slides; the action plays at once.
        EXPECT_EQ(player->m_AnimationIndex, roll == 2 ? 5 : 0) << seed;
        EXPECT_EQ(player->getNumberOfRunningActions(), roll < 2 ? 1u : 0u) << seed;
        seen.insert(expected[roll]);
        player->removeFromParent();
    }
    // Makes sure that the 30 seeds reached all the outcomes, or a branch could go untested
    // unnoticed.
    EXPECT_EQ(seen, (std::set<int>{0, 3, 4, 5}));
}

TEST_F(CMonsterAnimationTest, AFileThatCannotBeLoadedLeavesThePlayerEmpty)
{
    writeAsset("monster/battle/garbage.ans.lz", {0x10, 0, 0, 0, 0xFF, 0xFF, 0x01});
    copyFixture("broken.ans.lz", "monster/battle/broken.ans.lz");
    copyFixture("noelement.ans.lz", "monster/battle/noelement.ans.lz");
    for (const char* file : {"monster/battle/missing.ans.lz", "monster/battle/garbage.ans.lz",
                             "monster/battle/broken.ans.lz", "monster/battle/noelement.ans.lz"}) {
        CRecordingMonster* player = CRecordingMonster::create();
        m_Scene->addChild(player);
        player->setAttackSelector(m_Owner, &COwner::cbAttack);
        player->setFinishSelector(m_Owner, &COwner::cbBack);
        player->LoadAnimation(file, 0, true, false);
        EXPECT_FALSE(player->isLoaded()) << file;
        EXPECT_FALSE(player->m_isPlaying) << file;
        int count = -1;
        EXPECT_EQ(player->getAttackFrame(3, &count), nullptr) << file;
        EXPECT_EQ(count, 0);
        // Covers attack, hit, idle, skill, action and a looping animation. Of these, 3 and 4 would
        // start a slide on a loaded player, which is why the running actions are counted below.
        for (int index : {3, 1, 0, 4, 5, 7}) {
            player->SetAnimationIndex(index);
        }
        player->setFlipX(true);
        player->setFlipY(true);
        player->setPositionAttack(CPoint(5, 5));
        player->setEyePosition(CPoint(9, 9));
        player->StartAnimation();
        player->DrawAnimation(0);
        EXPECT_EQ(player->getNumberOfRunningActions(), 0u) << file;
        step(12);
        EXPECT_EQ(player->getChildrenCount(), 0u) << file;
        // The log would also show a sprite that was drawn and taken away again, which the child
        // count cannot.
        EXPECT_TRUE(player->m_Drawn.empty()) << file;
        EXPECT_TRUE(m_Owner->m_Entries.empty()) << file;
        player->removeFromParent();
    }
}

TEST_F(CMonsterAnimationTest, TexturePathsFollowTheMonsterRule)
{
    CRecordingMonster* player = monster();
    const std::vector<std::string> paths = {"monster/common/shadow.png", "monster/battle/body.png",
                                            "monster/battle/parts/arm.png"};
    EXPECT_EQ(player->m_TexturePaths, paths);
    // Two rectangles for the body and one for each of the others; the loop below goes through all
    // four templates.
    EXPECT_EQ(player->m_RectCounts, (std::vector<int32_t>{1, 2, 1}));
    for (const std::vector<CSprite*>& sprites : player->m_Sprites) {
        for (const CSprite* sprite : sprites) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_FALSE(sprite->getTexture()->isPlaceholder());
        }
    }
}

// Who removes the player, from which notification, and how the step that
// posts it is reached.
struct CRemovalCase {
    const char* name;
    const char* notification;
    std::function<void(CAnimTest&, CRecordingMonster*)> drive;
};

TEST_F(CMonsterAnimationTest, AnOwnerMayRemoveThePlayerInsideItsNotifications)
{
    const std::vector<CRemovalCase> cases = {
        {"attack moment on the timer", "attack",
         [](CAnimTest&, CRecordingMonster* player) { player->SetAnimationIndex(3); }},
        {"sound moment on the timer", "sound",
         [](CAnimTest&, CRecordingMonster* player) { player->SetAnimationIndex(4); }},
        {"back at rest after the slide", "back",
         [](CAnimTest&, CRecordingMonster* player) { player->SetAnimationIndex(3); }},
        {"attack moment drawn by a direct flip", "attack",
         [](CAnimTest&, CRecordingMonster* player) {
             // With the timer stopped, the setter's own redraw is what posts the notification, so
             // the removal happens inside setFlipX with no timer callback around it.
             player->StopAnimation();
             player->SetAnimationIndex(7);
             // Step 1 is the attack moment of animation 7, which plays without a slide.
             player->m_StepIndex = 1;
             player->setFlipX(true);
         }},
        {"sound moment drawn by a direct flip", "sound",
         [](CAnimTest&, CRecordingMonster* player) {
             player->StopAnimation();
             player->SetAnimationIndex(3);
             // The three frames finish the slide, so that animation 3 is current when the step is
             // set by hand.
             for (int i = 0; i < 3; ++i) {
                 CDirector::getInstance()->stepFrame(kFrame);
             }
             // The first attack moment is step 4, and its sound belongs two steps earlier, to step
             // 2.
             player->m_StepIndex = 2;
             player->setFlipX(true);
         }},
    };
    for (const CRemovalCase& c : cases) {
        // Emptied for each case because the last recorded name is checked at the end.
        m_Owner->m_Entries.clear();
        CRecordingMonster* player = monster();
        step(); // the scene is its only holder now
        const std::string removeOn = c.notification;
        // Holds removeOn by reference, so the callback is cleared before the loop body ends and
        // the string goes away. It also replaces the fixture's callback that notes the sound
        // index.
        m_Owner->m_OnNotified = [&removeOn](const std::string& name, CRef* object, COwner::CEntry&) {
            if (name == removeOn) {
                static_cast<CNode*>(object)->removeFromParent();
            }
        };
        // A second observer of the same post still reads the player.
        COwner* second = COwner::create();
        m_Scene->addChild(second);
        second->m_OnNotified = [](const std::string&, CRef* object, COwner::CEntry& entry) {
            entry.detail = static_cast<CMonsterAnimation*>(object)->m_isPlaying ? 1 : 0;
        };
        // The name is fetched while the player still exists, and the second observer registers
        // after the owner, so the owner's removal comes first.
        const std::string name = removeOn == "attack"  ? player->getAttackNotificationName()
                                 : removeOn == "sound" ? player->getSoundNotificationName()
                                                       : player->getFinishNotificationName();
        CNotificationCenter::getInstance()->addObserver(second, &COwner::cbAttack, name);
        c.drive(*this, player);
        // A full attack with both slides ends 33 frames after it is chosen, so 45 frames reach
        // even the last notification.
        step(45);
        EXPECT_EQ(CRecordingMonster::s_alive, 0) << c.name;
        ASSERT_EQ(second->m_Entries.size(), 1u) << c.name;
        // Zero means that the player had already stopped when the second observer read it, and
        // that the read itself was still on a live object.
        EXPECT_EQ(second->m_Entries[0].detail, 0) << c.name;
        // The removing notification is also the last one: nothing more reaches the owner
        // afterwards.
        EXPECT_EQ(m_Owner->names().back(), removeOn) << c.name;
        CNotificationCenter::getInstance()->removeAllObservers(second);
        second->removeFromParent();
        m_Owner->m_OnNotified = nullptr;
    }
}

TEST_F(CMonsterAnimationTest, LeavingTheStageReleasesTheFileTheMomentsAndTheObservers)
{
    CRecordingMonster* player = monster();
    CSprite* templateSprite = player->m_Sprites[1][0];
    templateSprite->retain();
    // Counts the test's own reference too, so the drop by one below is the player's share.
    const int held = templateSprite->getReferenceCount();
    const std::vector<std::string> names = {player->getAttackNotificationName(), player->getSoundNotificationName(),
                                            player->getFinishNotificationName()};
    for (const std::string& name : names) {
        EXPECT_TRUE(CNotificationCenter::getInstance()->hasObserver(m_Owner, name)) << name;
    }
    // Keeps the player alive through its removal so that its emptied fields can be read.
    player->retain();
    player->removeFromParent();
    EXPECT_EQ(templateSprite->getReferenceCount(), held - 1);
    EXPECT_EQ(player->m_Document, nullptr);
    EXPECT_TRUE(player->m_Sprites.empty());
    EXPECT_EQ(player->m_AttackFrames[0], nullptr);
    EXPECT_EQ(player->m_AttackFrames[1], nullptr);
    EXPECT_FALSE(player->m_isPlaying);
    for (const std::string& name : names) {
        EXPECT_FALSE(CNotificationCenter::getInstance()->hasObserver(m_Owner, name)) << name;
    }
    player->release();
    templateSprite->release();
}

TEST_F(CMonsterAnimationTest, ClipsItselfAndItsSpritesToTheClipRectangle)
{
    CRecordingMonster* player = monster();
    CScissorProbe* probe = CScissorProbe::create();
    // The first tick clears all children, the probe among them. Both single frames below come
    // before that tick at frame 3, so the probe is drawn once without the clip and once with it.
    player->addChild(probe, 100);
    step();
    player->setClipping(CRect(0, 0, 50, 60));
    CRect rect;
    EXPECT_TRUE(player->getScissorRect(rect));
    EXPECT_EQ(rect, CRect(0, 0, 50, 60));
    step();
    ASSERT_EQ(probe->m_Enabled.size(), 2u);
    EXPECT_FALSE(probe->m_Enabled[0]);
    EXPECT_TRUE(probe->m_Enabled[1]);
}

} // namespace
} // namespace vcanimtest
