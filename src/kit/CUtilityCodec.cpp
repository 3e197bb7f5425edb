// The request and reply codec of CUtility: AES-256 in ECB mode over
// zero-padded bytes, Base64, the form-value percent-encoder and the two
// one-call envelopes. Kept apart from the other utility areas so that it
// builds with nothing but the platform's base and tinyxml2.

#include "kit/CUtility.h"

#include "platform/base/CManagedString.h"
#include "platform/base/CSettings.h"
#include "kit/CAES.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string.h>
#include <vector>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Clears key material in a way the optimiser may not drop.
void wipe(void* bytes, size_t length)
{
    explicit_bzero(bytes, length);
}

// Copies the deployment's codec key into `key`; false when there is none.
bool assembleCodecKey(uint8_t key[32])
{
    const CSettings* settings = CSettings::getInstance();
    if (!settings->m_hasCodecKey) {
        return false;
    }
    std::memcpy(key, settings->m_CodecKey, 32);
    return true;
}

enum class Direction { Encipher, Decipher };

bool runECB(Direction direction, const unsigned char* input, unsigned char* output, size_t length)
{
    if (!input || !output) {
        return false;
    }
    uint8_t key[32];
    if (!assembleCodecKey(key)) {
        return false;
    }
    // The S-boxes and round tables depend on nothing secret: they are
    // computed once, on the first call, and shared. The key schedule is made
    // per call and wiped with the key.
    static CAES* const cipher = new CAES();
    aes_context context;
    int failed = cipher->aes_set_key(&context, key, 256);
    wipe(key, sizeof key);
    if (failed) {
        wipe(&context, sizeof context);
        return false;
    }
    const size_t blocks = length / 16;
    for (size_t i = 0; i < blocks; ++i) {
        if (direction == Direction::Encipher) {
            cipher->aes_encrypt(&context, input + 16 * i, output + 16 * i);
        } else {
            cipher->aes_decrypt(&context, input + 16 * i, output + 16 * i);
        }
    }
    wipe(&context, sizeof context);
    return true;
}

// The 6-bit value of each character; 63 for anything outside the alphabet
// ("/" included).
struct CBase64Values {
    uint8_t m_Value[256];
    constexpr CBase64Values() : m_Value()
    {
        for (int c = 0; c < 256; ++c) {
            m_Value[c] = 63;
        }
        for (int i = 0; i < 64; ++i) {
            m_Value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<uint8_t>(i);
        }
    }
};
constexpr CBase64Values kBase64Values;

int base64Value(unsigned char c)
{
    return kBase64Values.m_Value[c];
}

// The bytes the URL encoder writes as they are: letters, digits and
// "-./:@\_".
struct CUrlKept {
    bool m_isKept[256];
    constexpr CUrlKept() : m_isKept()
    {
        for (int c = 0; c < 256; ++c) {
            m_isKept[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                          c == '.' || c == '/' || c == ':' || c == '@' || c == '\\' || c == '_';
        }
    }
};
constexpr CUrlKept kUrlKept;

bool isKeptByURLEncoder(unsigned char c)
{
    return kUrlKept.m_isKept[c];
}

} // namespace

bool CUtility::AES256ECBEncoder(const unsigned char* input, unsigned char* output, size_t length)
{
    return runECB(Direction::Encipher, input, output, length);
}

bool CUtility::AES256ECBDecoder(const unsigned char* input, unsigned char* output, size_t length)
{
    return runECB(Direction::Decipher, input, output, length);
}

size_t CUtility::BASE64EncodedBufferSize(size_t length)
{
    return 4 * ((length + 2) / 3) + 1;
}

void CUtility::BASE64Encoder(const unsigned char* input, char* output, size_t length)
{
    if (!input || !output) {
        return;
    }
    size_t out = 0;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t group = (uint32_t(input[i]) << 16) | (uint32_t(input[i + 1]) << 8) | uint32_t(input[i + 2]);
        output[out++] = kBase64Alphabet[(group >> 18) & 0x3F];
        output[out++] = kBase64Alphabet[(group >> 12) & 0x3F];
        output[out++] = kBase64Alphabet[(group >> 6) & 0x3F];
        output[out++] = kBase64Alphabet[group & 0x3F];
    }
    const size_t rest = length - i;
    if (rest == 1) {
        uint32_t group = uint32_t(input[i]) << 16;
        output[out++] = kBase64Alphabet[(group >> 18) & 0x3F];
        output[out++] = kBase64Alphabet[(group >> 12) & 0x3F];
        output[out++] = '=';
        output[out++] = '=';
    } else if (rest == 2) {
        uint32_t group = (uint32_t(input[i]) << 16) | (uint32_t(input[i + 1]) << 8);
        output[out++] = kBase64Alphabet[(group >> 18) & 0x3F];
        output[out++] = kBase64Alphabet[(group >> 12) & 0x3F];
        output[out++] = kBase64Alphabet[(group >> 6) & 0x3F];
        output[out++] = '=';
    }
}

size_t CUtility::BASE64DecodedBufferSize(size_t length)
{
    return 3 * ((length + 3) / 4) + 1;
}

size_t CUtility::BASE64Decoder(const char* text, unsigned char* output, size_t* decodedLength)
{
    if (!text || !output) {
        if (decodedLength) {
            *decodedLength = 0;
        }
        return 0;
    }
    const size_t length = std::strlen(text);
    size_t groups = 0;
    size_t padding = 0;
    size_t consumed = 0;
    // Whole groups clear of the end and of padding in one step each.
    while (consumed + 4 < length) {
        const unsigned char* in = reinterpret_cast<const unsigned char*>(text + consumed);
        const uint32_t group = (uint32_t(kBase64Values.m_Value[in[0]]) << 18) |
                               (uint32_t(kBase64Values.m_Value[in[1]]) << 12) |
                               (uint32_t(kBase64Values.m_Value[in[2]]) << 6) | uint32_t(kBase64Values.m_Value[in[3]]);
        if (in[2] == '=' || in[3] == '=') {
            break;
        }
        output[3 * groups] = static_cast<unsigned char>(group >> 16);
        output[3 * groups + 1] = static_cast<unsigned char>(group >> 8);
        output[3 * groups + 2] = static_cast<unsigned char>(group);
        ++groups;
        consumed += 4;
    }
    while (consumed < length) {
        uint32_t group = 0;
        for (int place = 0; place < 4; ++place) {
            uint32_t value;
            if (consumed + place >= length) {
                // A group cut short by the end of the text: the missing
                // places count as padding and nothing past the text is read.
                value = 0;
                ++padding;
            } else {
                unsigned char c = static_cast<unsigned char>(text[consumed + place]);
                if (c == '=' && place >= 2) {
                    value = 0;
                    ++padding;
                } else {
                    value = static_cast<uint32_t>(base64Value(c));
                }
            }
            group = (group << 6) | value;
        }
        output[3 * groups] = static_cast<unsigned char>(group >> 16);
        output[3 * groups + 1] = static_cast<unsigned char>(group >> 8);
        output[3 * groups + 2] = static_cast<unsigned char>(group);
        ++groups;
        consumed += 4;
    }
    if (decodedLength) {
        *decodedLength = 3 * groups - padding;
    }
    return length;
}

char* CUtility::URLEncoder(const char* text)
{
    if (!text) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    if (length > (SIZE_MAX - 1) / 3) {
        return nullptr;
    }
    char* output = static_cast<char*>(std::malloc(3 * length + 1));
    if (!output) {
        return nullptr;
    }
    static const char kHex[] = "0123456789abcdef";
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isKeptByURLEncoder(c)) {
            output[out++] = static_cast<char>(c);
        } else {
            output[out++] = '%';
            output[out++] = kHex[c >> 4];
            output[out++] = kHex[c & 0x0F];
        }
    }
    output[out] = '\0';
    return output;
}

const char* CUtility::AES256ECB_BASE64_Encoding(const char* text)
{
    if (!text || !CSettings::getInstance()->m_hasCodecKey) {
        return CManagedString::makeText("");
    }
    // 0..15 bytes pad to 32, 16..31 to 64, ...: always longer than the
    // query, by 17 bytes at least, and a multiple of 32.
    const size_t length = std::strlen(text);
    const size_t blocks = length / 16 + 1;
    const size_t padded = 32 * blocks;
    // Enciphered in place: ECB takes each block on its own.
    std::vector<unsigned char> data(padded, 0);
    std::memcpy(data.data(), text, length);
    if (!AES256ECBEncoder(data.data(), data.data(), padded)) {
        return CManagedString::makeText("");
    }
    std::string encoded(BASE64EncodedBufferSize(padded), '\0');
    BASE64Encoder(data.data(), encoded.data(), padded);
    encoded.resize(BASE64EncodedBufferSize(padded) - 1);
    return CManagedString::makeText(encoded);
}

tinyxml2::XMLDocument* CUtility::ReadServerXML(const char* body, size_t length)
{
    if (!body || length == 0 || !CSettings::getInstance()->m_hasCodecKey) {
        return nullptr;
    }

    // The outer envelope.
    auto outer = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    if (outer->Parse(body, length) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    const tinyxml2::XMLElement* root = outer->RootElement();
    if (!root) {
        return nullptr;
    }
    // The last `data` child decides; a last one without `code` leaves none.
    const char* code = nullptr;
    for (const tinyxml2::XMLElement* data = root->FirstChildElement("data"); data;
         data = data->NextSiblingElement("data")) {
        code = data->Attribute("code");
    }
    if (!code) {
        return nullptr;
    }

    // Room for every byte the decoder writes, whatever the text's length,
    // and one more, so that the cut below always stays inside.
    const size_t codeLength = std::strlen(code);
    const size_t bufferSize = BASE64DecodedBufferSize(codeLength);
    std::vector<unsigned char> buffer(bufferSize, 0);
    size_t decoded = 0;
    BASE64Decoder(code, buffer.data(), &decoded);
    outer.reset();

    if (!AES256ECBDecoder(buffer.data(), buffer.data(), decoded)) {
        return nullptr;
    }

    // The real reply ends at its last ">": zero everything after it.
    size_t index = decoded < bufferSize ? decoded : bufferSize - 1;
    while (true) {
        if (buffer[index] == '>') {
            break;
        }
        buffer[index] = 0;
        if (index == 0) {
            break;
        }
        --index;
    }

    auto inner = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    const char* text = reinterpret_cast<const char*>(buffer.data());
    if (decoded == 0 || inner->Parse(text, decoded) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    return inner.release();
}
