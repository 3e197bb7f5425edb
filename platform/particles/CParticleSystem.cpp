/*
 * Simulates an emitter and its particles as a scene node. The factories build a system, the init
 * methods store its settings and reset the run, and onEnter() asks for the updates that drive the
 * rest. A step first moves the particles and packs the survivors together, then turns the births
 * owed into addParticle() calls, then checks the emitter's duration. Most of a particle's values
 * are drawn from m_Config at birth, but gravity and source are read afresh in each step and so act
 * on live particles too.
 */
#include "platform/particles/CParticleSystem.h"

#include "platform/files/CTextureCache.h"
#include "platform/particles/CParticleFile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Births owed that fall this short of a whole particle count as one, so that
// a float frame time times a rate lands on the whole number it means.
constexpr double kBirthEpsilon = 1e-6;
// Summed float frame times can land just short of the duration; without this slack the emitter
// would run one step longer.
constexpr double kDurationEpsilon = 1e-4;

// A variance of 0 draws nothing from the generator, so switching one on or off shifts the values
// that follow for the same seed. Mean 2.4 with variance 0.4 gives 2.0 to 2.8.
float vary(CParticleRandom& random, float mean, float variance)
{
    return variance == 0 ? mean : mean + variance * random.nextSigned();
}

} // namespace

CParticleSystem* CParticleSystem::create(const std::string& file)
{
    CParticleSystem* system = new CParticleSystem();
    if (!system->initWithFile(file)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

CParticleSystem* CParticleSystem::createWithConfig(const CParticleConfig& config)
{
    CParticleSystem* system = new CParticleSystem();
    if (!system->initWithConfig(config)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

CParticleSystem* CParticleSystem::createWithCapacity(int capacity)
{
    // The other settings stay at their defaults, life 1 and rate 0, so a capacity of 50 gives 50
    // births per second.
    CParticleConfig config;
    config.capacity = capacity;
    return createWithConfig(config);
}

CParticleSystem::CParticleSystem() = default;

CParticleSystem::~CParticleSystem() = default;

bool CParticleSystem::init()
{
    return initWithConfig(CParticleConfig());
}

bool CParticleSystem::initWithConfig(const CParticleConfig& config)
{
    // Named with its class on purpose: a plain init() is virtual and would lead straight back
    // here.
    if (!CNode::init()) {
        return false;
    }
    setColorNode(true);
    setAnchorPoint(CPoint(0.5f, 0.5f));
    setConfig(config);
    resetSystem();
    return true;
}

bool CParticleSystem::initWithFile(const std::string& file)
{
    CParticleConfig config;
    if (!CParticleFile::read(file, config)) {
        return false;
    }
    return initWithConfig(config);
}

void CParticleSystem::setConfig(const CParticleConfig& config)
{
    // Copied before m_Config is overwritten, as the comparison below needs the old name.
    const std::string oldTexture = m_Config.texture;
    m_Config = config;
    m_Config.capacity = std::clamp(config.capacity, 0, CParticleConfig::kMaxCapacity);
    // Births are appended, so shrinking drops the youngest particles.
    if (m_Particles.size() > static_cast<size_t>(m_Config.capacity)) {
        m_Particles.resize(static_cast<size_t>(m_Config.capacity));
    }
    if (!m_Texture || m_Config.texture != oldTexture) {
        setTextureFile(m_Config.texture);
    }
}

void CParticleSystem::setTotalParticles(int capacity)
{
    m_Config.capacity = std::clamp(capacity, 0, CParticleConfig::kMaxCapacity);
    if (m_Particles.size() > static_cast<size_t>(m_Config.capacity)) {
        m_Particles.resize(static_cast<size_t>(m_Config.capacity));
    }
}

float CParticleSystem::getEmissionRate() const
{
    if (m_Config.emissionRate > 0) {
        return m_Config.emissionRate;
    }
    // A life of 0 or less gives rate 0, which means no births and avoids the division.
    return m_Config.life > 0 ? static_cast<float>(m_Config.capacity) / m_Config.life : 0;
}

void CParticleSystem::setTexture(CTexture* texture)
{
    m_Texture = CRefHolder<CTexture>(texture);
    // Keeps the name in step with the texture held, so that setConfig() compares against the right
    // one.
    m_Config.texture = texture ? texture->getPath() : std::string();
}

void CParticleSystem::setTextureFile(const std::string& file)
{
    m_Config.texture = file;
    m_Texture = CRefHolder<CTexture>(file.empty() ? nullptr : CTextureCache::getInstance()->addImage(file));
}

void CParticleSystem::resetSystem()
{
    m_Particles.clear();
    m_isActive = true;
    m_Elapsed = 0;
    m_EmitOwed = 0;
    m_EmittedCount = 0;
}

void CParticleSystem::stopSystem()
{
    m_isActive = false;
    m_EmitOwed = 0;
}

// The result is in the system's own space. If a plain, unturned system has moved 10 to the right
// since the birth, the birth origin now lies at (-10, 0) and the particle is drawn 10 further
// left.
CPoint CParticleSystem::getParticleDrawPosition(const CParticle& particle) const
{
    if (m_Config.positionType != CParticlePositionType::FREE) {
        return particle.position;
    }
    // The birth origin seen from the system as it stands now.
    return particle.position + convertToNodeSpace(particle.birthOrigin);
}

void CParticleSystem::onEnter()
{
    CNode::onEnter();
    scheduleUpdate();
}

void CParticleSystem::update(float dt)
{
    // 1. Ageing and motion.
    size_t kept = 0;
    // Survivors slide down over the dead in place, which keeps them oldest first without a second
    // list.
    for (size_t i = 0; i < m_Particles.size(); ++i) {
        CParticle& p = m_Particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            continue;
        }
        p.age += dt;
        CPoint radial;
        const CPoint offset = p.position - m_Config.source;
        const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // A particle exactly on the source has no direction away from it, and dividing by 0 would
        // spoil its position for good.
        if (distance > 0) {
            radial = offset * (1.0f / distance);
        }
        // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
        const CPoint tangential(-radial.y, radial.x);
        const CPoint accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_Config.gravity;
        // Velocity changes first and the move uses the new value: at -480 with gravity -30 and dt
        // 0.1 it becomes -483, a move of -48.3.
        p.velocity = p.velocity + accel * dt;
        p.position = p.position + p.velocity * dt;
        p.color.r += p.colorDelta.r * dt;
        p.color.g += p.colorDelta.g * dt;
        p.color.b += p.colorDelta.b * dt;
        p.color.a += p.colorDelta.a * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
        if (kept != i) {
            m_Particles[kept] = p;
        }
        ++kept;
    }
    m_Particles.resize(kept);

    // 2. Births.
    m_Elapsed += dt;
    if (m_isActive) {
        const float rate = getEmissionRate();
        if (rate > 0) {
            // The fraction carries over: 75 per second at 1/60 s owes 1.25 a frame, so four frames
            // give 1, 1, 1 and 2 births. Newborns are first moved in the next step.
            m_EmitOwed += static_cast<double>(dt) * rate;
            while (m_EmitOwed >= 1 - kBirthEpsilon && !isFull()) {
                addParticle();
                m_EmitOwed -= 1;
            }
            if (isFull()) {
                // Without this cap the debt would grow while full and burst out as soon as places
                // came free.
                m_EmitOwed = std::min(m_EmitOwed, 1.0);
            }
            // A birth granted by the epsilon can leave the debt slightly below 0.
            m_EmitOwed = std::max(m_EmitOwed, 0.0);
        }
        // 3. The emitter's own lifetime.
        if (m_Config.duration >= 0 && m_Elapsed + kDurationEpsilon >= m_Config.duration) {
            stopSystem();
        }
    }

    // 4. Done.
    if (!m_isActive && m_Particles.empty() && m_isAutoRemoveOnFinish && getParent()) {
        // Has to stay last, since leaving the parent may release the final reference to this
        // system.
        removeFromParent();
    }
}

void CParticleSystem::addParticle()
{
    // Reordering, adding or removing draws below changes what a given seed produces.
    CParticleRandom& r = m_Random;
    CParticle p;
    p.timeToLive = std::max(0.0f, vary(r, m_Config.life, m_Config.lifeVariance));
    p.position = CPoint(vary(r, m_Config.source.x, m_Config.sourceVariance.x),
                        vary(r, m_Config.source.y, m_Config.sourceVariance.y));
    // Grouped particles are drawn from their position alone and need no origin.
    if (m_Config.positionType == CParticlePositionType::FREE) {
        p.birthOrigin = convertToWorldSpace(CPoint(0, 0));
    }
    const double angle = vary(r, m_Config.angle, m_Config.angleVariance) * kPi / 180.0;
    const float speed = vary(r, m_Config.speed, m_Config.speedVariance);
    p.velocity =
        CPoint(static_cast<float>(std::cos(angle)) * speed, static_cast<float>(std::sin(angle)) * speed);
    p.radialAccel = vary(r, m_Config.radialAccel, m_Config.radialAccelVariance);
    p.tangentialAccel = vary(r, m_Config.tangentialAccel, m_Config.tangentialAccelVariance);

    const float life = p.timeToLive;
    // Turns a whole change into a rate: size 44 to 12 over 2.4 s is about -13.3 per second. A life
    // of 0 gets rate 0, and the next step removes the particle.
    const float perSecond = life > 0 ? 1.0f / life : 0.0f;

    const CParticleColor& sc = m_Config.startColor;
    const CParticleColor& sv = m_Config.startColorVariance;
    p.color = clampColor(
        CParticleColor(vary(r, sc.r, sv.r), vary(r, sc.g, sv.g), vary(r, sc.b, sv.b), vary(r, sc.a, sv.a)));
    const CParticleColor& ec = m_Config.endColor;
    const CParticleColor& ev = m_Config.endColorVariance;
    const CParticleColor end = clampColor(
        CParticleColor(vary(r, ec.r, ev.r), vary(r, ec.g, ev.g), vary(r, ec.b, ev.b), vary(r, ec.a, ev.a)));
    p.colorDelta = CParticleColor((end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                                  (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond);

    p.size = std::max(0.0f, vary(r, m_Config.startSize, m_Config.startSizeVariance));
    // With the marker set, the delta stays 0 and the end variance is ignored.
    if (m_Config.endSize != CParticleConfig::kSameAsStart) {
        const float endSize = std::max(0.0f, vary(r, m_Config.endSize, m_Config.endSizeVariance));
        p.sizeDelta = (endSize - p.size) * perSecond;
    }
    p.spin = vary(r, m_Config.startSpin, m_Config.startSpinVariance);
    if (m_Config.endSpin != CParticleConfig::kSameAsStart) {
        const float endSpin = vary(r, m_Config.endSpin, m_Config.endSpinVariance);
        p.spinDelta = (endSpin - p.spin) * perSecond;
    }
    m_Particles.push_back(p);
    ++m_EmittedCount;
}

// A variance can push a component out of range, as 0.95 +-0.1 can reach 1.05. With both ends
// clamped at birth, update() can step between them without clamping again.
CParticleColor CParticleSystem::clampColor(const CParticleColor& color)
{
    return CParticleColor(std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
                          std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f));
}
