/*
 * Supplies the rain settings as a plain config, which init() feeds to initWithConfig().
 */
#include "platform/particles/CParticleRain.h"

CParticleRain* CParticleRain::create()
{
    return vcCreate<CParticleRain>();
}

bool CParticleRain::init()
{
    return initWithConfig(getPreset());
}

CParticleConfig CParticleRain::getPreset()
{
    CParticleConfig c;
    c.capacity = 600;
    c.duration = CParticleConfig::kDurationForever;
    // At 60 per second and 2.2 s of life about 132 drops are alive, far below the capacity; it
    // would take about 273 per second to fill it.
    c.emissionRate = 60;
    c.life = 2.2f;
    c.lifeVariance = 0.3f;
    c.angle = -90;
    c.angleVariance = 4;
    c.speed = 480;
    c.speedVariance = 100;
    c.gravity = CPoint(0, -30);
    c.sourceVariance = CPoint(350, 0);
    c.startSize = 3;
    c.startSizeVariance = 1;
    c.endSize = CParticleConfig::kSameAsStart;
    c.startColor = CParticleColor(0.75f, 0.82f, 1.0f, 0.8f);
    c.endColor = CParticleColor(0.75f, 0.82f, 1.0f, 0.5f);
    c.blend = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE_MINUS_SRC_ALPHA};
    c.positionType = CParticlePositionType::FREE;
    return c;
}
