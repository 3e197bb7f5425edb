/*
 * Supplies the fire settings as a plain config that init() feeds to initWithConfig(), and that
 * callers can also fetch without building a system.
 */
#include "platform/particles/CParticleFire.h"

CParticleFire* CParticleFire::create()
{
    return vcCreate<CParticleFire>();
}

bool CParticleFire::init()
{
    return initWithConfig(getPreset());
}

CParticleConfig CParticleFire::getPreset()
{
    CParticleConfig c;
    c.capacity = 180;
    c.duration = CParticleConfig::kDurationForever;
    // 75 births per second times a mean life of 2.4 s makes 180 alive on average, exactly the
    // capacity.
    c.emissionRate = 75;
    c.life = 2.4f;
    c.lifeVariance = 0.4f;
    c.angle = 90;
    c.angleVariance = 12;
    c.speed = 70;
    c.speedVariance = 25;
    c.gravity = CPoint(0, 15);
    c.sourceVariance = CPoint(30, 12);
    c.startSize = 44;
    c.startSizeVariance = 12;
    c.endSize = 12;
    c.endSizeVariance = 4;
    c.startColor = CParticleColor(0.95f, 0.45f, 0.15f, 0.9f);
    c.endColor = CParticleColor(0.4f, 0.05f, 0.0f, 0.0f);
    c.blend = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE};
    c.positionType = CParticlePositionType::FREE;
    return c;
}
