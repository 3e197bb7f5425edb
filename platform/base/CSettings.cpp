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

void CSettings::clear()
{
    m_GateHost.clear();
    std::memset(m_CodecKey, 0, sizeof m_CodecKey);
    m_hasCodecKey = false;
    m_WebHost.clear();
}
