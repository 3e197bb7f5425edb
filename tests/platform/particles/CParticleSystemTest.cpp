// The particle simulation: births by rate and capacity, lives, motion under
// speed, gravity and the radial and tangential pulls, start and end values,
// the seeded variances, the emitter's duration, position types, the presets
// and the particle files.
#include "platform/particles/CParticleSystem.h"
#include "platform/files/CFileUtils.h"
#include "platform/particles/CParticleFile.h"
#include "platform/particles/CParticleFire.h"
#include "platform/particles/CParticleGalaxy.h"
#include "platform/particles/CParticleRain.h"

#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The step that all expected counts are worked out from: a rate of 60 per second is two births a
// frame, 30 is one.
constexpr float kFrame = 1.0f / 30;

class CParticleSystemTest : public ::testing::Test {
protected:
    // The clock is held still so that time passes through stepFrame alone. One frame runs before
    // the test body, and the assertion confirms that the scene is on stage by then; systems added
    // later start counting from the next step.
    void SetUp() override
    {
        CDirector::getInstance()->reset();
        CClock::setFixed(1000000);
        m_Scene = CScene::create();
        CDirector::getInstance()->runWithScene(m_Scene);
        step(1);
        ASSERT_EQ(CDirector::getInstance()->getRunningScene(), m_Scene);
    }
    // Gives the system clock back, or later tests in the same process would run with the fixed
    // one.
    void TearDown() override
    {
        CDirector::getInstance()->reset();
        CClock::setSystem();
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            CDirector::getInstance()->stepFrame(kFrame);
        }
    }

    // A plain emitter: `rate` births per second, each living `life` seconds,
    // no variance, no motion.
    static CParticleConfig plain(int capacity, float rate, float life)
    {
        CParticleConfig c;
        c.capacity = capacity;
        c.emissionRate = rate;
        c.life = life;
        return c;
    }

    // Passes a null result through without adding it, so callers must assert the pointer before
    // use. The system becomes a child of the running scene, which is what makes step() advance it.
    CParticleSystem* addSystem(const CParticleConfig& config)
    {
        CParticleSystem* system = CParticleSystem::createWithConfig(config);
        if (system) {
            m_Scene->addChild(system);
        }
        return system;
    }

    CScene* m_Scene = nullptr;
};

TEST_F(CParticleSystemTest, BirthsFollowTheRateFrameByFrameUntilTheFirstParticlesDie)
{
    // 60 per second at 30 frames a second: two births a frame. A life of
    // 0.51 s survives 15 steps of ageing and ends in the 16th.
    CParticleSystem* system = addSystem(plain(1000, 60, 0.51f));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getParticleCount(), 0) << "nothing before the first step";
    std::vector<int> counts;
    for (int frame = 1; frame <= 20; ++frame) {
        step(1);
        counts.push_back(system->getParticleCount());
    }
    // Particles do not age in the frame that bears them. The pair from frame 1 has aged 15 steps
    // to 0.5 s by frame 16 and is still alive; in frame 17 it reaches 0.533 s, past 0.51, and dies
    // as two new ones are born. The count therefore stops at 32.
    for (int frame = 1; frame <= 16; ++frame) {
        EXPECT_EQ(counts[frame - 1], 2 * frame) << "frame " << frame;
    }
    for (int frame = 17; frame <= 20; ++frame) {
        EXPECT_EQ(counts[frame - 1], 32) << "steady: 16 frames of births alive, frame " << frame;
    }
    // Counts births, not living particles: 20 frames at two each, of which the 8 from the first
    // four frames are already dead.
    EXPECT_EQ(system->getEmittedCount(), 40u);
}

TEST_F(CParticleSystemTest, FractionalRatesCarryTheRemainderToLaterFrames)
{
    // 45 per second: 1.5 a frame, so 1, 3, 4, 6, ... after each frame.
    CParticleSystem* system = addSystem(plain(1000, 45, 10));
    ASSERT_NE(system, nullptr);
    // The total after n frames is 1.5 * n rounded down: 1.5 gives 1, 3.0 gives 3, 4.5 gives 4. A
    // life of 10 s keeps deaths out of these eight frames.
    const int expected[] = {1, 3, 4, 6, 7, 9, 10, 12};
    for (int i = 0; i < 8; ++i) {
        step(1);
        EXPECT_EQ(system->getParticleCount(), expected[i]) << "frame " << i + 1;
    }
}

TEST_F(CParticleSystemTest, TheCapacityLimitsBirthsAndBirthsOwedWhileFullAreDropped)
{
    CParticleSystem* system = addSystem(plain(10, 60, 10));
    ASSERT_NE(system, nullptr);
    // Five frames at two births fill the ten places exactly, so the next ten frames run against a
    // full system.
    step(5);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_TRUE(system->isFull());
    step(10);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_EQ(system->getEmittedCount(), 10u) << "no births while full";
    // Room again: the frame's two births and the one owed, not the twenty
    // that fell due while the system was full.
    system->setTotalParticles(100);
    step(1);
    EXPECT_EQ(system->getEmittedCount(), 13u);
    // Back to the plain two a frame, which shows that the owed birth was paid out once and not
    // carried on.
    step(1);
    EXPECT_EQ(system->getEmittedCount(), 15u);
}

TEST_F(CParticleSystemTest, RateZeroMeansCapacityOverLife)
{
    CParticleSystem* system = addSystem(plain(120, 0, 2));
    ASSERT_NE(system, nullptr);
    // 120 particles over 2 s make 60 per second, so three frames give the 6 below.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 60);
    step(3);
    EXPECT_EQ(system->getParticleCount(), 6);
    // The rate is worked out from the current life, so the setter changes it at once. With a life
    // of 0 there is nothing to divide by and the rate reads 0.
    system->setLife(0);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 0) << "no division by a life of 0";
}

TEST_F(CParticleSystemTest, ADurationStopsBirthsAndTheLastParticleEndsTheSystem)
{
    CParticleConfig config = plain(1000, 60, 0.51f);
    config.duration = 0.5f;
    CParticleSystem* system = addSystem(config);
    ASSERT_NE(system, nullptr);
    // The system takes itself out of the scene when it finishes, which may drop the last
    // reference. This one keeps it alive for the checks after that and is given back by release()
    // at the end.
    system->retain();
    system->setAutoRemoveOnFinish(true);
    // 15 frames are 0.5 s, and the frame in which the duration runs out still has its births: 15 *
    // 2 = 30.
    step(15);
    EXPECT_FALSE(system->isActive()) << "0.5 s have passed";
    EXPECT_EQ(system->getEmittedCount(), 30u);
    // The pair born in frame 15 has aged 15 steps, 0.5 s, and lives; the pair from frame 14 has
    // aged 16 and is gone. One more step kills the last two, and an empty, inactive system leaves
    // its parent.
    step(15);
    EXPECT_EQ(system->getParticleCount(), 2) << "the last births live on";
    EXPECT_EQ(system->getParent(), m_Scene);
    step(1);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr) << "removed itself";
    system->release();
}

TEST_F(CParticleSystemTest, StopAndResetSystem)
{
    CParticleSystem* system = addSystem(plain(1000, 60, 10));
    ASSERT_NE(system, nullptr);
    step(3);
    // Stopping ends births alone: the six particles already born stay and live out their time.
    system->stopSystem();
    step(3);
    EXPECT_EQ(system->getParticleCount(), 6);
    // Unlike stopping, a reset throws the living particles away at once and makes the stopped
    // system active again. The next frame bears the usual two, with nothing owed from the frames
    // it stood still.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->isActive());
    step(1);
    EXPECT_EQ(system->getParticleCount(), 2);
}

TEST_F(CParticleSystemTest, OffStageTimeStandsStill)
{
    CParticleSystem* system = CParticleSystem::createWithConfig(plain(1000, 60, 10));
    ASSERT_NE(system, nullptr);
    // The system has no parent during the first five frames and again for a moment further down,
    // so the test holds a reference of its own throughout.
    system->retain();
    step(5);
    EXPECT_EQ(system->getParticleCount(), 0);
    m_Scene->addChild(system);
    // Only the two frames on stage count, giving 4 births; had the five before them been made up
    // for, there would be 14.
    step(2);
    EXPECT_EQ(system->getParticleCount(), 4);
    // Leaving and coming back without a frame in between keeps the four particles, so one more
    // step makes six.
    system->removeFromParent();
    m_Scene->addChild(system);
    step(1);
    EXPECT_EQ(system->getParticleCount(), 6) << "simulates again once back on stage";
    system->release();
}

TEST_F(CParticleSystemTest, SpeedAngleAndGravityMoveAParticle)
{
    // One particle straight to the right at 30 points per second under a
    // downward pull of 60: velocity first, then position, each step.
    CParticleConfig config = plain(1, 30, 100);
    config.angle = 0;
    config.speed = 30;
    config.gravity = CPoint(0, -60);
    config.source = CPoint(5, 7);
    CParticleSystem* system = addSystem(config);
    ASSERT_NE(system, nullptr);
    // The frame of birth does not move the particle, so it must still lie exactly on the source.
    step(1);
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(system->getParticles()[0].position.x, 5);
    EXPECT_FLOAT_EQ(system->getParticles()[0].position.y, 7);
    // Repeats the simulation by hand, and the order matters. With velocity changed first, y falls
    // by 31 points in 30 steps, to -24; moving first would give 29 points and -22, far outside the
    // tolerance.
    float vx = 30, vy = 0, x = 5, y = 7;
    for (int i = 0; i < 30; ++i) {
        step(1);
        vy += -60 * kFrame;
        x += vx * kFrame;
        y += vy * kFrame;
    }
    const CParticle& p = system->getParticles()[0];
    EXPECT_NEAR(p.position.x, x, 1e-3);
    EXPECT_NEAR(p.position.y, y, 1e-3);
    EXPECT_NEAR(p.position.x, 35, 1e-3) << "one second to the right";
    EXPECT_NEAR(p.velocity.y, -60, 1e-3);
    EXPECT_NEAR(p.age, 1.0f, 1e-4);
}

TEST_F(CParticleSystemTest, AnglesCountCounterClockwiseFromTheRight)
{
    struct Case {
        float angle;
        float vx;
        float vy;
    };
    const Case cases[] = {{0, 10, 0}, {90, 0, 10}, {180, -10, 0}, {-90, 0, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CParticleConfig config = plain(1, 30, 100);
        config.angle = c.angle;
        config.speed = 10;
        CParticleSystem* system = addSystem(config);
        ASSERT_NE(system, nullptr);
        step(1);
        ASSERT_EQ(system->getParticleCount(), 1);
        // Compared with a tolerance because the sine and cosine of angles such as 90 or 180
        // degrees do not come out as exact zeros in floating point.
        EXPECT_NEAR(system->getParticles()[0].velocity.x, c.vx, 1e-4);
        EXPECT_NEAR(system->getParticles()[0].velocity.y, c.vy, 1e-4);
        system->removeFromParent();
    }
}

TEST_F(CParticleSystemTest, RadialAndTangentialPullsActAroundTheSource)
{
    // Born at rest at (10, 0); then the source moves to the origin, so that
    // each particle lies 10 points to the right of it.
    CParticleConfig config = plain(1, 30, 100);
    config.source = CPoint(10, 0);
    config.radialAccel = -30;
    CParticleSystem* pulled = addSystem(config);
    config.radialAccel = 0;
    config.tangentialAccel = 30;
    CParticleSystem* turned = addSystem(config);
    ASSERT_TRUE(pulled && turned);
    // The birth has to come before the source moves. A particle lying on the source has no
    // direction away from it, so neither pull could be told from no pull.
    step(1);
    pulled->setSourcePosition(CPoint(0, 0));
    turned->setSourcePosition(CPoint(0, 0));
    // One step of pull. The direction away from the source is (1, 0), so -30 radially adds -1 to
    // x; turned a quarter counter-clockwise it is (0, 1), so 30 tangentially adds 1 to y.
    step(1);
    const CParticle& a = pulled->getParticles()[0];
    EXPECT_NEAR(a.velocity.x, -30 * kFrame, 1e-4) << "toward the source";
    EXPECT_NEAR(a.velocity.y, 0, 1e-5);
    const CParticle& b = turned->getParticles()[0];
    EXPECT_NEAR(b.velocity.x, 0, 1e-5);
    EXPECT_NEAR(b.velocity.y, 30 * kFrame, 1e-4) << "counter-clockwise around it";
}

TEST_F(CParticleSystemTest, SizeSpinAndColourReachTheirEndValuesAtDeath)
{
    CParticleConfig config = plain(1, 30, 1);
    config.startSize = 10;
    config.endSize = 40;
    config.startSpin = 0;
    config.endSpin = 90;
    config.startColor = CParticleColor(1, 0, 0, 1);
    config.endColor = CParticleColor(0, 0, 1, 0);
    CParticleSystem* system = addSystem(config);
    ASSERT_NE(system, nullptr);
    // The first step bears the particle at age 0, and the next 15 bring it to 0.5 s of its 1 s.
    // Each value is then midway: size 10 + 30 / 2 = 25, spin 90 / 2 = 45.
    step(1);
    step(15);
    ASSERT_EQ(system->getParticleCount(), 1);
    const CParticle& p = system->getParticles()[0];
    EXPECT_NEAR(p.size, 25, 1e-3) << "half way through its life";
    EXPECT_NEAR(p.spin, 45, 1e-3);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4);

    // "Same as start" keeps the size.
    CParticleConfig same = plain(1, 30, 1);
    same.startSize = 4;
    // A marker, not a size to move toward: the change per second must be 0, otherwise the particle
    // would shrink as it ages.
    same.endSize = CParticleConfig::kSameAsStart;
    CParticleSystem* kept = addSystem(same);
    ASSERT_NE(kept, nullptr);
    step(20);
    ASSERT_EQ(kept->getParticleCount(), 1);
    EXPECT_FLOAT_EQ(kept->getParticles()[0].size, 4);
    EXPECT_FLOAT_EQ(kept->getParticles()[0].sizeDelta, 0);
}

TEST_F(CParticleSystemTest, VariancesStayWithinTheirBoundsAndFollowTheSeed)
{
    // 600 per second are 20 births in the single frame below. The variances reach to both sides of
    // the base value: life 2 by 0.5 gives 1.5 to 2.5, x 100 by 20 gives 80 to 120.
    CParticleConfig config = plain(400, 600, 2);
    config.lifeVariance = 0.5f;
    config.source = CPoint(100, 50);
    config.sourceVariance = CPoint(20, 5);
    config.startSize = 10;
    config.startSizeVariance = 4;
    config.speed = 0;
    CParticleSystem* a = addSystem(config);
    CParticleSystem* b = addSystem(config);
    CParticleSystem* c = addSystem(config);
    ASSERT_TRUE(a && b && c);
    // The seed must be set before the first step, since births draw from it. The other two systems
    // keep the seed they were created with, which has to be the same for both.
    c->setRandomSeed(12345);
    step(1);
    ASSERT_EQ(a->getParticleCount(), 20);
    bool differs = false;
    float minX = 1e9, maxX = -1e9;
    for (int i = 0; i < 20; ++i) {
        const CParticle& p = a->getParticles()[i];
        EXPECT_GE(p.timeToLive, 1.5f);
        EXPECT_LE(p.timeToLive, 2.5f);
        EXPECT_GE(p.position.x, 80);
        EXPECT_LE(p.position.x, 120);
        EXPECT_GE(p.position.y, 45);
        EXPECT_LE(p.position.y, 55);
        EXPECT_GE(p.size, 6);
        EXPECT_LE(p.size, 14);
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        // Exact equality is meant here: the same seed must give the same draws in the same order,
        // so the two systems match particle by particle.
        const CParticle& q = b->getParticles()[i];
        EXPECT_EQ(p.position.x, q.position.x) << "same seed, same particles";
        EXPECT_EQ(p.timeToLive, q.timeToLive);
        EXPECT_EQ(p.size, q.size);
        differs = differs || c->getParticles()[i].position.x != p.position.x;
    }
    EXPECT_TRUE(differs) << "another seed, other particles";
    // The bounds above would also hold if each particle sat at exactly 100, so the spread of the
    // positions is checked as well.
    EXPECT_GT(maxX - minX, 10) << "the variance is used";
}

TEST_F(CParticleSystemTest, FreeParticlesStayBehindWhenTheEmitterMovesGroupedOnesFollow)
{
    CParticleConfig config = plain(1, 30, 100);
    CParticleSystem* free = addSystem(config);
    config.positionType = CParticlePositionType::GROUPED;
    CParticleSystem* grouped = addSystem(config);
    ASSERT_TRUE(free && grouped);
    free->setPosition(100, 100);
    grouped->setPosition(100, 100);
    step(1);
    // No step follows the move, so the new place of the emitter has to take effect when the draw
    // position is asked for, not at the next update.
    free->setPosition(130, 90);
    grouped->setPosition(130, 90);
    // Draw positions are relative to the emitter. Born at (100, 100) and seen from (130, 90), the
    // free particle lies at (-30, 10); the grouped one keeps its offset of 0 and travels along.
    const CPoint f = free->getParticleDrawPosition(free->getParticles()[0]);
    EXPECT_NEAR(f.x, -30, 1e-3) << "drawn where it was born";
    EXPECT_NEAR(f.y, 10, 1e-3);
    const CPoint g = grouped->getParticleDrawPosition(grouped->getParticles()[0]);
    EXPECT_NEAR(g.x, 0, 1e-3);
    EXPECT_NEAR(g.y, 0, 1e-3);
}

TEST_F(CParticleSystemTest, SettingsOneByOneAndTheTextureThroughTheCache)
{
    CParticleSystem* system = CParticleSystem::createWithCapacity(50);
    ASSERT_NE(system, nullptr);
    // The capacity is kept between 0 and kMaxCapacity rather than refused: 20000 is cut to the
    // maximum and -3 is raised to 0.
    system->setTotalParticles(20000);
    EXPECT_EQ(system->getTotalParticles(), CParticleConfig::kMaxCapacity);
    system->setTotalParticles(-3);
    EXPECT_EQ(system->getTotalParticles(), 0);
    system->setTextureFile("img/BackGround/fire.png");
    ASSERT_NE(system->getTexture(), nullptr) << "a missing picture has the placeholder";
    EXPECT_EQ(system->getConfig().texture, "img/BackGround/fire.png");
    // An empty name takes the texture away, whereas a name that cannot be loaded still leaves one
    // set.
    system->setTextureFile("");
    EXPECT_EQ(system->getTexture(), nullptr);
}

// ---- presets ---------------------------------------------------------------

TEST_F(CParticleSystemTest, PresetsAreSteadyEmittersWithTheirOwnLook)
{
    CParticleFire* fire = CParticleFire::create();
    CParticleRain* rain = CParticleRain::create();
    CParticleGalaxy* galaxy = CParticleGalaxy::create();
    ASSERT_TRUE(fire && rain && galaxy);
    for (CParticleSystem* system : std::vector<CParticleSystem*>{fire, rain, galaxy}) {
        EXPECT_EQ(system->getDuration(), CParticleConfig::kDurationForever);
        EXPECT_GT(system->getTotalParticles(), 0);
        EXPECT_TRUE(system->isActive());
    }
    // Fire rises, rain falls, the galaxy swirls inward.
    EXPECT_FLOAT_EQ(fire->getAngle(), 90);
    EXPECT_FLOAT_EQ(rain->getAngle(), -90);
    EXPECT_LT(galaxy->getRadialAccel(), 0);
    EXPECT_GT(galaxy->getTangentialAccel(), 0);
    EXPECT_EQ(fire->getBlendFunc(), (CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE}));
    EXPECT_EQ(rain->getEndSize(), CParticleConfig::kSameAsStart);

    m_Scene->addChild(fire);
    m_Scene->addChild(rain);
    m_Scene->addChild(galaxy);
    // Six frames give 6 * 2 = 12 drops and 6 * 2.5 = 15 flames.
    step(6);
    EXPECT_EQ(rain->getParticleCount(), 12) << "60 drops a second";
    EXPECT_EQ(fire->getParticleCount(), 15) << "75 flames a second";
    // The galaxy's rate comes from 160 particles over 3.5 s, about 45.7 per second. Six frames owe
    // 9.14 births, and the cast cuts that to the 9 whole ones.
    EXPECT_EQ(galaxy->getParticleCount(), static_cast<int>(6 * 160 / 3.5f / 30));
    // Checked for each particle, so that no variance in angle or speed sends a drop upward; the
    // flames below get the same test the other way round.
    for (const CParticle& p : rain->getParticles()) {
        EXPECT_LT(p.velocity.y, 0);
    }
    for (const CParticle& p : fire->getParticles()) {
        EXPECT_GT(p.velocity.y, 0);
    }
}

// ---- particle files ----------------------------------------------------------

TEST_F(CParticleSystemTest, TheGamesParticleFilesLoad)
{
    for (const char* file : {"img/BackGround/Phoenix.plist", "img/BackGround/BoilingFoam.plist"}) {
        SCOPED_TRACE(file);
        CParticleSystem* system = CParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        EXPECT_GT(system->getTotalParticles(), 0);
        EXPECT_GT(system->getEmissionRate(), 0);
        EXPECT_GT(system->getLife(), 0);
        EXPECT_EQ(system->getConfig().texture, "img/BackGround/fire.png");
        m_Scene->addChild(system);
        // One second of simulation, enough to show that the values read from the file lead to
        // births and that the capacity still holds.
        step(30);
        EXPECT_GT(system->getParticleCount(), 0);
        EXPECT_LE(system->getParticleCount(), system->getTotalParticles());
    }
    // A missing file gives null, not an emitter with default settings, so callers have to check
    // the result.
    EXPECT_EQ(CParticleSystem::create("img/BackGround/none.plist"), nullptr);
}

TEST_F(CParticleSystemTest, AFileGivesEveryKeyItNames)
{
    // Each base value differs from its variance, so a key read into the neighbouring field would
    // show. Integers and reals are mixed on purpose in places such as gravity, since both count as
    // numbers.
    const std::string text = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>capacity</key><integer>42</integer>
  <key>duration</key><real>2.5</real>
  <key>emissionRate</key><real>12</real>
  <key>life</key><real>1.5</real><key>lifeVariance</key><real>0.25</real>
  <key>angle</key><real>-45</real><key>angleVariance</key><real>5</real>
  <key>speed</key><real>80</real><key>speedVariance</key><real>8</real>
  <key>gravity</key><array><real>1</real><integer>-2</integer></array>
  <key>radialAccel</key><real>-3</real><key>radialAccelVariance</key><real>0.5</real>
  <key>tangentialAccel</key><real>4</real><key>tangentialAccelVariance</key><real>0.75</real>
  <key>source</key><array><real>10</real><real>20</real></array>
  <key>sourceVariance</key><array><real>3</real><real>4</real></array>
  <key>startSize</key><real>9</real><key>startSizeVariance</key><real>1</real>
  <key>endSize</key><real>-1</real><key>endSizeVariance</key><real>2</real>
  <key>startSpin</key><real>15</real><key>startSpinVariance</key><real>3</real>
  <key>endSpin</key><real>-30</real><key>endSpinVariance</key><real>6</real>
  <key>startColor</key><array><real>0.1</real><real>0.2</real><real>0.3</real><real>0.4</real></array>
  <key>startColorVariance</key><array><real>0</real><real>0</real><real>0</real><real>0.5</real></array>
  <key>endColor</key><array><real>2</real><real>-1</real><real>0.5</real><real>1</real></array>
  <key>texture</key><string>img/x.png</string>
  <key>blend</key><array><integer>1</integer><integer>1</integer></array>
  <key>positionType</key><string>grouped</string>
</dict></plist>)";
    CParticleConfig c;
    ASSERT_TRUE(CParticleFile::parse(text, c));
    EXPECT_EQ(c.capacity, 42);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_FLOAT_EQ(c.emissionRate, 12);
    EXPECT_FLOAT_EQ(c.life, 1.5f);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.25f);
    EXPECT_FLOAT_EQ(c.angle, -45);
    EXPECT_FLOAT_EQ(c.angleVariance, 5);
    EXPECT_FLOAT_EQ(c.speed, 80);
    EXPECT_FLOAT_EQ(c.speedVariance, 8);
    EXPECT_EQ(c.gravity, CPoint(1, -2));
    EXPECT_FLOAT_EQ(c.radialAccel, -3);
    EXPECT_FLOAT_EQ(c.radialAccelVariance, 0.5f);
    EXPECT_FLOAT_EQ(c.tangentialAccel, 4);
    EXPECT_FLOAT_EQ(c.tangentialAccelVariance, 0.75f);
    EXPECT_EQ(c.source, CPoint(10, 20));
    EXPECT_EQ(c.sourceVariance, CPoint(3, 4));
    EXPECT_FLOAT_EQ(c.startSize, 9);
    EXPECT_FLOAT_EQ(c.startSizeVariance, 1);
    // An end size of -1 in a file is the "same as start" marker, so it must come through the lower
    // limit for sizes unchanged.
    EXPECT_FLOAT_EQ(c.endSize, CParticleConfig::kSameAsStart);
    EXPECT_FLOAT_EQ(c.endSizeVariance, 2);
    EXPECT_FLOAT_EQ(c.startSpin, 15);
    EXPECT_FLOAT_EQ(c.startSpinVariance, 3);
    EXPECT_FLOAT_EQ(c.endSpin, -30) << "a spin may be negative";
    EXPECT_FLOAT_EQ(c.endSpinVariance, 6);
    EXPECT_EQ(c.startColor, CParticleColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(c.startColorVariance, CParticleColor(0, 0, 0, 0.5f));
    EXPECT_EQ(c.endColor, CParticleColor(1, 0, 0.5f, 1)) << "components kept to 0..1";
    EXPECT_EQ(c.texture, "img/x.png");
    EXPECT_EQ(c.blend, (CBlendFunc{1, 1}));
    EXPECT_EQ(c.positionType, CParticlePositionType::GROUPED);
}

TEST_F(CParticleSystemTest, BadFilesAreRefusedAndBadValuesPassedOver)
{
    struct Refused {
        const char* why;
        const char* text;
    };
    // The capacity is the one key a file cannot do without: it must be there, be a number and be
    // above 0, or the whole file is refused.
    const Refused refused[] = {
        {"not XML", "capacity = 10"},
        {"no dict", "<plist><array/></plist>"},
        {"no capacity", "<plist><dict><key>life</key><real>1</real></dict></plist>"},
        {"capacity 0", "<plist><dict><key>capacity</key><integer>0</integer></dict></plist>"},
        {"capacity not a number", "<plist><dict><key>capacity</key><string>ten</string></dict></plist>"},
        {"empty", ""},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        CParticleConfig c;
        // A value set beforehand, so that a parse that writes the capacity before it fails would
        // be noticed.
        c.capacity = 7;
        EXPECT_FALSE(CParticleFile::parse(r.text, c));
        EXPECT_EQ(c.capacity, 7) << "untouched";
    }

    // Two kinds of bad value are mixed here. Numbers out of range are moved to the nearest limit:
    // 99999 to the maximum, a life of -4 to 0. Values of the wrong type or length, and nan, are
    // passed over and leave the default. One bad component is enough to drop a whole colour, and
    // startSize, with no value of its own, must not take the key or value that follows it.
    const std::string text = R"(<dict>
  <key>capacity</key><integer>99999</integer>
  <key>life</key><real>-4</real>
  <key>speed</key><string>fast</string>
  <key>angle</key><real>nan</real>
  <key>gravity</key><array><real>1</real></array>
  <key>startColor</key><array><real>1</real><real>1</real><string>x</string><real>1</real></array>
  <key>unknown</key><real>5</real>
  <key>startSize</key>
  <key>endSize</key><real>-7</real>
  <key>blend</key><string>sparkly</string>
  <key>positionType</key><string>sideways</string>
</dict>)";
    CParticleConfig c;
    ASSERT_TRUE(CParticleFile::parse(text, c)) << "a bare dict is a particle file too";
    // Passed-over keys are compared with a fresh config instead of fixed numbers, so this test
    // still holds when a default changes.
    const CParticleConfig defaults;
    EXPECT_EQ(c.capacity, CParticleConfig::kMaxCapacity);
    EXPECT_FLOAT_EQ(c.life, 0) << "kept to its range";
    EXPECT_FLOAT_EQ(c.speed, defaults.speed);
    EXPECT_FLOAT_EQ(c.angle, defaults.angle);
    EXPECT_EQ(c.gravity, defaults.gravity);
    EXPECT_EQ(c.startColor, defaults.startColor);
    EXPECT_FLOAT_EQ(c.startSize, defaults.startSize) << "a key without a value";
    EXPECT_FLOAT_EQ(c.endSize, 0) << "negative sizes other than -1 are 0";
    EXPECT_EQ(c.blend, defaults.blend);
    EXPECT_EQ(c.positionType, defaults.positionType);

    // A system made from a good file runs with what it read.
    CParticleSystem* system = CParticleSystem::createWithConfig(c);
    ASSERT_NE(system, nullptr);
    m_Scene->addChild(system);
    step(2);
    EXPECT_EQ(system->getParticleCount(), 0) << "no births without a life";
}

} // namespace
