#pragma once

#include <cstdint>
#include <string>

// The deployment settings every test runs with: a key of the tests' own, never
// the deployment's, and a gate host on loopback.
namespace vctest {
extern const char* const kTestCodecKeyHex;
void applyTestSettings(const std::string& gateHost = "127.0.0.1");
void testCodecKey(uint8_t out[32]);
} // namespace vctest
