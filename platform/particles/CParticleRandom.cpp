#include "platform/particles/CParticleRandom.h"

void CParticleRandom::setSeed(uint64_t seed)
{
    m_Seed = seed;
    m_State = seed;
}

uint64_t CParticleRandom::next()
{
    // SplitMix64: every seed, 0 included, gives a full-period sequence.
    m_State += 0x9e3779b97f4a7c15ULL;
    uint64_t z = m_State;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float CParticleRandom::nextUnit()
{
    // 24 bits: every value is exact in a float and below 1.
    return static_cast<float>(next() >> 40) / 16777216.0f;
}

float CParticleRandom::nextSigned()
{
    return nextUnit() * 2.0f - 1.0f;
}
