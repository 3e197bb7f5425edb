#pragma once

#include <cstdint>
#include <string>

// Deployment settings the host (or a test) hands to the module before start.
// None of them has a value in the source tree.
class CSettings {
public:
    static CSettings* getInstance();

    // The gate server's host; its port is fixed by the game.
    std::string m_GateHost;
    // The codec key, 32 bytes; `m_hasCodecKey` is false until one is set.
    uint8_t m_CodecKey[32] = {};
    bool m_hasCodecKey = false;
    // The host of the help pages.
    std::string m_WebHost;

    // Parses 64 hex digits into the codec key; false (and no key) otherwise.
    bool setCodecKeyHex(const std::string& hex);
    void clear();
};
