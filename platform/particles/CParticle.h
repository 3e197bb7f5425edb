#pragma once

#include "platform/particles/CParticleConfig.h"

// One live particle of a CParticleSystem. Plain data; the system owns it.
struct CParticle {
    // Position in the system's own space (relative to its origin).
    CPoint position;
    // Where the system's origin stood in the world when the particle was
    // born (free particles are drawn there, wherever the system is now).
    CPoint birthOrigin;
    // Velocity, points per second.
    CPoint velocity;
    float radialAccel = 0;
    float tangentialAccel = 0;

    CParticleColor color;
    CParticleColor colorDelta = CParticleColor(0, 0, 0, 0);
    float size = 0;
    float sizeDelta = 0;
    float spin = 0;
    float spinDelta = 0;

    // Seconds since birth and seconds left.
    float age = 0;
    float timeToLive = 0;
};
