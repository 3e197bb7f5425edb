/*
 * Puts the shared settings singleton into a known state for a test, and supplies one codec key as
 * both hex and raw bytes.
 */
#include "support/CTestSettings.h"

#include "platform/base/CSettings.h"

namespace vctest {

const char* const kTestCodecKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

void applyTestSettings(const std::string& gateHost)
{
    CSettings* settings = CSettings::getInstance();
    settings->clear();
    settings->m_GateHost = gateHost;
    settings->m_WebHost = "127.0.0.1";
    settings->setCodecKeyHex(kTestCodecKeyHex);
}

void testCodecKey(uint8_t out[32])
{
    for (int i = 0; i < 32; ++i) {
        // Must match kTestCodecKeyHex byte for byte: i = 31 gives 0x1f, its last pair.
        out[i] = static_cast<uint8_t>(i);
    }
}

} // namespace vctest
