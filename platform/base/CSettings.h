#pragma once

#include <cstdint>
#include <string>

// Deployment settings the host (or a test) hands to the module before start.
// None of them has a value in the source tree.
class CSettings {
public:
    static CSettings* getInstance();

    static constexpr int kDefaultGatePort = 8191;

    // The gate server's host and port (the game's 8191 unless set, so that
    // a local stand-in server can run on any free port).
    std::string m_GateHost;
    int m_GatePort = kDefaultGatePort;
    // The codec key, 32 bytes; `m_hasCodecKey` is false until one is set.
    uint8_t m_CodecKey[32] = {};
    bool m_hasCodecKey = false;
    // The host of the help pages.
    std::string m_WebHost;

    // Parses 64 hex digits into the codec key; false (and no key) otherwise.
    bool setCodecKeyHex(const std::string& hex);
    // A decimal port 1..65535; false (the port as it was) otherwise.
    bool setGatePortText(const std::string& text);
    void clear();
};
