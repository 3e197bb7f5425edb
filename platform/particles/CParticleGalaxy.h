#pragma once

#include "platform/particles/CParticleSystem.h"

// The galaxy preset: a swirl of blue and violet sparks pulled toward its
// centre while they circle it, drawn additively.
//
//   capacity 160, forever, capacity / life per second; life 3.5 (+-0.8) s;
//   angle 90 (+-180), speed 45 (+-12); radial -60 (+-10), tangential 70
//   (+-10); source (0, 0); size 30 (+-8) -> 6 (+-2);
//   colour (0.35, 0.45, 1, 0.9) +-(0.1, 0.1, 0, 0.1) -> (0.6, 0.2, 0.9, 0);
//   additive; grouped (the swirl moves with its emitter).
class CParticleGalaxy : public CParticleSystem {
public:
    static CParticleGalaxy* create();
    bool init() override;
    static CParticleConfig getPreset();
};
