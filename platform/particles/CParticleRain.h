#pragma once

#include "platform/particles/CParticleSystem.h"

// The rain preset: thin pale-blue drops falling from a wide line along the
// emitter's top. Snow uses it too, slowed down and with larger flakes.
//
//   capacity 600, forever, 60 drops per second; life 2.2 (+-0.3) s;
//   angle -90 (+-4), speed 480 (+-100), gravity (0, -30);
//   source (0, 0) +-(350, 0); size 3 (+-1), kept to the end;
//   colour (0.75, 0.82, 1, 0.8) -> (0.75, 0.82, 1, 0.5); normal blending;
//   free.
class CParticleRain : public CParticleSystem {
public:
    static CParticleRain* create();
    bool init() override;
    static CParticleConfig getPreset();
};
