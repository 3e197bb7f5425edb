#pragma once

#include <cstdint>

// The seeded generator behind every particle system's variances. Each system
// has its own, so a system's particles depend only on its seed and on the
// frames it has seen, never on what else draws random numbers.
class CParticleRandom {
public:
    static constexpr uint64_t kDefaultSeed = 0x5eed5eedULL;

    explicit CParticleRandom(uint64_t seed = kDefaultSeed) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint64_t getSeed() const { return m_Seed; }

    // The next 64 random bits.
    uint64_t next();
    // Evenly in [0, 1).
    float nextUnit();
    // Evenly in [-1, 1).
    float nextSigned();

private:
    uint64_t m_Seed = 0;
    uint64_t m_State = 0;
};
