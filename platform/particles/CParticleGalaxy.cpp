/*
 * Supplies the galaxy settings as a plain config, which init() feeds to initWithConfig().
 */
#include "platform/particles/CParticleGalaxy.h"

CParticleGalaxy* CParticleGalaxy::create()
{
    return vcCreate<CParticleGalaxy>();
}

bool CParticleGalaxy::init()
{
    return initWithConfig(getPreset());
}

CParticleConfig CParticleGalaxy::getPreset()
{
    CParticleConfig c;
    c.capacity = 160;
    c.duration = CParticleConfig::kDurationForever;
    // Zero makes getEmissionRate() derive the rate: 160 / 3.5 is about 45.7 births per second.
    c.emissionRate = 0;
    c.life = 3.5f;
    c.lifeVariance = 0.8f;
    c.angle = 90;
    // 90 +-180 spans -90 to 270 degrees, a full circle, so sparks leave in all directions.
    c.angleVariance = 180;
    c.speed = 45;
    c.speedVariance = 12;
    c.radialAccel = -60;
    c.radialAccelVariance = 10;
    c.tangentialAccel = 70;
    c.tangentialAccelVariance = 10;
    c.startSize = 30;
    c.startSizeVariance = 8;
    c.endSize = 6;
    c.endSizeVariance = 2;
    c.startColor = CParticleColor(0.35f, 0.45f, 1.0f, 0.9f);
    c.startColorVariance = CParticleColor(0.1f, 0.1f, 0.0f, 0.1f);
    c.endColor = CParticleColor(0.6f, 0.2f, 0.9f, 0.0f);
    c.blend = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE};
    c.positionType = CParticlePositionType::GROUPED;
    return c;
}
