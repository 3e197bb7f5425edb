#pragma once

#include "platform/base/CGeometry.h"

#include <string>

// A colour of the particle simulation: four components 0..1.
struct CParticleColor {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr CParticleColor() = default;
    constexpr CParticleColor(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr bool operator==(const CParticleColor& o) const
    {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

// Where the particles of a system live once they are born.
enum class CParticlePositionType {
    // In the world: a particle stays where it was born when the emitter moves
    // on (smoke left behind by a moving torch).
    FREE,
    // With the emitter: the whole cloud moves, turns and scales with it.
    GROUPED,
};

// Everything that shapes one particle system: the emitter (how many, how
// often, for how long, from where) and each particle's start and end values.
// Every "...Variance" is the largest amount a particle's own value differs
// from the mean, drawn evenly from [-variance, +variance].
//
// Units: points of the system's own space (before its scale), seconds,
// degrees. Angles of motion count counter-clockwise from +x, so 90 is up and
// -90 is down (unlike a node's rotation, which turns clockwise).
struct CParticleConfig {
    // Lifetime of the emitter in seconds; kDurationForever never stops.
    static constexpr float kDurationForever = -1;
    // An end size (or end spin) equal to this keeps the start value.
    static constexpr float kSameAsStart = -1;
    // Largest capacity a system accepts.
    static constexpr int kMaxCapacity = 10000;

    // How many particles can be alive at once.
    int capacity = 0;
    float duration = kDurationForever;
    // Particles per second; 0 or less: capacity / life.
    float emissionRate = 0;

    float life = 1;
    float lifeVariance = 0;

    // Direction and speed of a particle at birth.
    float angle = 0;
    float angleVariance = 0;
    float speed = 0;
    float speedVariance = 0;
    // Constant acceleration, points per second squared.
    CPoint gravity;
    // Acceleration away from (positive) or toward (negative) the source, and
    // around it (positive: counter-clockwise).
    float radialAccel = 0;
    float radialAccelVariance = 0;
    float tangentialAccel = 0;
    float tangentialAccelVariance = 0;

    // Where particles are born, in the system's own space, and how far
    // from it.
    CPoint source;
    CPoint sourceVariance;

    // Side of a particle's square in points.
    float startSize = 1;
    float startSizeVariance = 0;
    float endSize = kSameAsStart;
    float endSizeVariance = 0;
    // Own rotation of a particle in degrees (clockwise, as nodes turn).
    float startSpin = 0;
    float startSpinVariance = 0;
    float endSpin = kSameAsStart;
    float endSpinVariance = 0;

    CParticleColor startColor;
    CParticleColor startColorVariance = CParticleColor(0, 0, 0, 0);
    CParticleColor endColor;
    CParticleColor endColorVariance = CParticleColor(0, 0, 0, 0);

    // The picture every particle shows (asset name), "" for none.
    std::string texture;
    CBlendFunc blend = CBlendFunc{vcblend::SRC_ALPHA, vcblend::ONE_MINUS_SRC_ALPHA};
    CParticlePositionType positionType = CParticlePositionType::FREE;
};
