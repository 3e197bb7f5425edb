/*
 * Keeps the deployment settings in one shared object and parses those that arrive as text. Each
 * parser works on a local value and stores it only once the whole text is accepted.
 */
#include "platform/base/CSettings.h"

#include <cstring>

CSettings* CSettings::getInstance()
{
    static CSettings settings;
    return &settings;
}

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool CSettings::setCodecKeyHex(const std::string& hex)
{
    uint8_t key[32];
    if (hex.size() != 64) {
        m_hasCodecKey = false;
        return false;
    }
    // Two digits make one byte, the high half first: "7f" gives 7 * 16 + 15 = 127. A bad digit
    // clears the flag but leaves the bytes of m_CodecKey as they were, so readers must test the
    // flag.
    for (size_t i = 0; i < 32; ++i) {
        int hi = hexValue(hex[2 * i]);
        int lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            m_hasCodecKey = false;
            return false;
        }
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    std::memcpy(m_CodecKey, key, sizeof key);
    std::memset(key, 0, sizeof key);
    m_hasCodecKey = true;
    return true;
}

bool CSettings::setGatePortText(const std::string& text)
{
    // Five digits at most keep the sum at or below 99999, so the int cannot overflow before the
    // range test.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) {
        return false;
    }
    m_GatePort = port;
    return true;
}

void CSettings::clear()
{
    m_GateHost.clear();
    m_GatePort = kDefaultGatePort;
    std::memset(m_CodecKey, 0, sizeof m_CodecKey);
    m_hasCodecKey = false;
    m_WebHost.clear();
}
