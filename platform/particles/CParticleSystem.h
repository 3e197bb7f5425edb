#pragma once

#include "platform/base/CRef.h"
#include "platform/files/CTexture.h"
#include "platform/particles/CParticle.h"
#include "platform/particles/CParticleConfig.h"
#include "platform/particles/CParticleRandom.h"
#include "platform/scene/CNode.h"

#include <cstdint>
#include <string>
#include <vector>

// A particle system: an emitter node that gives birth to particles at its
// emission rate and moves each one through its life (velocity, gravity,
// radial and tangential acceleration; size, spin and colour from their start
// to their end values). It simulates only; drawing comes with the renderer,
// which reads the live particles from here.
//
// The simulation steps once per frame, in the frame's update pass, while the
// system is on stage (timing rules as for every per-frame update; off stage
// time stands still). One step of dt seconds:
//   1. every live particle ages by dt; one whose time is up is gone, the
//      others move and change (acceleration into velocity, velocity into
//      position, each delta times dt);
//   2. while active, dt x emission rate is added to the births owed and
//      that many whole particles are born (never more than the capacity
//      holds; births owed while full are dropped), at the source, with
//      their variances drawn from the system's own seeded generator;
//   3. a system with a duration stops being active once that much time has
//      passed since its last reset (the particles alive live on);
//   4. an inactive system without particles removes itself when asked to.
// So with frames of 1/30 s a system of 60 particles per second has 2 more
// particles after every frame until the first ones die.
//
// Particle files (`create(file)`) are described in platform/particles/
// README.md; the presets are CParticleFire, CParticleRain and CParticleGalaxy.
class CParticleSystem : public CNode {
public:
    static CParticleSystem* create(const std::string& file);
    static CParticleSystem* createWithConfig(const CParticleConfig& config);
    static CParticleSystem* createWithCapacity(int capacity);
    CParticleSystem();
    ~CParticleSystem() override;
    // An empty system (capacity 0: it never has a particle).
    bool init() override;
    bool initWithConfig(const CParticleConfig& config);
    // False when the file cannot be read or is no particle file.
    bool initWithFile(const std::string& file);

    // --- the settings (each takes effect for particles born from now on) ---

    const CParticleConfig& getConfig() const { return m_Config; }
    // Replaces every setting; live particles beyond the new capacity go.
    void setConfig(const CParticleConfig& config);

    // Clamped to 0..kMaxCapacity.
    void setTotalParticles(int capacity);
    int getTotalParticles() const { return m_Config.capacity; }
    void setDuration(float seconds) { m_Config.duration = seconds; }
    float getDuration() const { return m_Config.duration; }
    // 0 or less: capacity / life.
    void setEmissionRate(float perSecond) { m_Config.emissionRate = perSecond; }
    // The rate in use: the one set, or capacity / life.
    float getEmissionRate() const;
    void setLife(float seconds) { m_Config.life = seconds; }
    float getLife() const { return m_Config.life; }
    void setLifeVar(float seconds) { m_Config.lifeVariance = seconds; }
    float getLifeVar() const { return m_Config.lifeVariance; }
    void setAngle(float degrees) { m_Config.angle = degrees; }
    float getAngle() const { return m_Config.angle; }
    void setAngleVar(float degrees) { m_Config.angleVariance = degrees; }
    float getAngleVar() const { return m_Config.angleVariance; }
    void setSpeed(float speed) { m_Config.speed = speed; }
    float getSpeed() const { return m_Config.speed; }
    void setSpeedVar(float speed) { m_Config.speedVariance = speed; }
    float getSpeedVar() const { return m_Config.speedVariance; }
    void setGravity(const CPoint& gravity) { m_Config.gravity = gravity; }
    const CPoint& getGravity() const { return m_Config.gravity; }
    void setRadialAccel(float accel) { m_Config.radialAccel = accel; }
    float getRadialAccel() const { return m_Config.radialAccel; }
    void setRadialAccelVar(float accel) { m_Config.radialAccelVariance = accel; }
    float getRadialAccelVar() const { return m_Config.radialAccelVariance; }
    void setTangentialAccel(float accel) { m_Config.tangentialAccel = accel; }
    float getTangentialAccel() const { return m_Config.tangentialAccel; }
    void setTangentialAccelVar(float accel) { m_Config.tangentialAccelVariance = accel; }
    float getTangentialAccelVar() const { return m_Config.tangentialAccelVariance; }
    void setSourcePosition(const CPoint& source) { m_Config.source = source; }
    const CPoint& getSourcePosition() const { return m_Config.source; }
    void setPosVar(const CPoint& variance) { m_Config.sourceVariance = variance; }
    const CPoint& getPosVar() const { return m_Config.sourceVariance; }
    void setStartSize(float size) { m_Config.startSize = size; }
    float getStartSize() const { return m_Config.startSize; }
    void setStartSizeVar(float size) { m_Config.startSizeVariance = size; }
    float getStartSizeVar() const { return m_Config.startSizeVariance; }
    // CParticleConfig::kSameAsStart keeps every particle at its start size.
    void setEndSize(float size) { m_Config.endSize = size; }
    float getEndSize() const { return m_Config.endSize; }
    void setEndSizeVar(float size) { m_Config.endSizeVariance = size; }
    float getEndSizeVar() const { return m_Config.endSizeVariance; }
    void setStartSpin(float degrees) { m_Config.startSpin = degrees; }
    float getStartSpin() const { return m_Config.startSpin; }
    void setStartSpinVar(float degrees) { m_Config.startSpinVariance = degrees; }
    float getStartSpinVar() const { return m_Config.startSpinVariance; }
    void setEndSpin(float degrees) { m_Config.endSpin = degrees; }
    float getEndSpin() const { return m_Config.endSpin; }
    void setEndSpinVar(float degrees) { m_Config.endSpinVariance = degrees; }
    float getEndSpinVar() const { return m_Config.endSpinVariance; }
    void setStartColor(const CParticleColor& color) { m_Config.startColor = color; }
    const CParticleColor& getStartColor() const { return m_Config.startColor; }
    void setStartColorVar(const CParticleColor& color) { m_Config.startColorVariance = color; }
    const CParticleColor& getStartColorVar() const { return m_Config.startColorVariance; }
    void setEndColor(const CParticleColor& color) { m_Config.endColor = color; }
    const CParticleColor& getEndColor() const { return m_Config.endColor; }
    void setEndColorVar(const CParticleColor& color) { m_Config.endColorVariance = color; }
    const CParticleColor& getEndColorVar() const { return m_Config.endColorVariance; }
    void setPositionType(CParticlePositionType type) { m_Config.positionType = type; }
    CParticlePositionType getPositionType() const { return m_Config.positionType; }
    void setBlendFunc(const CBlendFunc& blend) { m_Config.blend = blend; }
    const CBlendFunc& getBlendFunc() const { return m_Config.blend; }

    // The particles' picture: a texture, or a file through the texture cache
    // ("" for none).
    void setTexture(CTexture* texture);
    void setTextureFile(const std::string& file);
    CTexture* getTexture() const { return m_Texture.get(); }

    // An inactive system without particles leaves its parent.
    void setAutoRemoveOnFinish(bool remove) { m_isAutoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_isAutoRemoveOnFinish; }

    // --- running ---

    // Every live particle goes and the emitter starts over, active, from no
    // time and no births owed. The generator is not re-seeded.
    void resetSystem();
    // No more births; the live particles finish their lives.
    void stopSystem();
    bool isActive() const { return m_isActive; }
    bool isFull() const { return static_cast<int>(m_Particles.size()) >= m_Config.capacity; }
    // Seconds simulated since the last reset.
    double getElapsed() const { return m_Elapsed; }
    // Particles born since the last reset.
    uint64_t getEmittedCount() const { return m_EmittedCount; }

    int getParticleCount() const { return static_cast<int>(m_Particles.size()); }
    // Oldest first.
    const std::vector<CParticle>& getParticles() const { return m_Particles; }
    // Where the particle is drawn, in the system's own space: its position,
    // and for a free particle moved by how far the system's origin has moved
    // in the world since its birth.
    CPoint getParticleDrawPosition(const CParticle& particle) const;

    // The generator's seed; re-seeding starts its sequence over.
    void setRandomSeed(uint64_t seed) { m_Random.setSeed(seed); }
    uint64_t getRandomSeed() const { return m_Random.getSeed(); }

    void onEnter() override;
    // One simulation step (see the class comment).
    void update(float dt) override;

protected:
    // Gives birth to one particle (the capacity is not checked here).
    void addParticle();
    static CParticleColor clampColor(const CParticleColor& color);

    CParticleConfig m_Config;
    CRefHolder<CTexture> m_Texture;
    CParticleRandom m_Random;
    std::vector<CParticle> m_Particles;
    bool m_isActive = true;
    bool m_isAutoRemoveOnFinish = false;
    double m_Elapsed = 0;
    // Births owed, as a fraction of a particle.
    double m_EmitOwed = 0;
    uint64_t m_EmittedCount = 0;
};
