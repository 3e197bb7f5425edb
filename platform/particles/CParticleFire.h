#pragma once

#include "platform/particles/CParticleSystem.h"

// The fire preset: flames rising from a low, wide source, hot yellow-orange
// at birth and dark red when they die, drawn additively. Callers give it its
// picture, place, scale and often a different angle variance.
//
//   capacity 180, forever, 75 particles per second; life 2.4 (+-0.4) s;
//   angle 90 (+-12), speed 70 (+-25), a slight lift (gravity 0, 15);
//   source (0, 0) +-(30, 12); size 44 (+-12) -> 12 (+-4);
//   colour (0.95, 0.45, 0.15, 0.9) -> (0.4, 0.05, 0, 0); additive; free.
class CParticleFire : public CParticleSystem {
public:
    static CParticleFire* create();
    bool init() override;
    static CParticleConfig getPreset();
};
