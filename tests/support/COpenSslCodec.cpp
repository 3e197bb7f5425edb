/*
 * Turns plain queries and reply XML into Base64 wire text and back. Encoding zero-pads the text,
 * sends it through runCipher and writes Base64; decoding undoes the steps in reverse order. The
 * two directions of traffic differ in padding: a query is cut back at its trailing zeros and its
 * length then checked, a reply is cut after its last ">". The key is the only state. Decoders
 * report failure as false, while encoders return an empty string.
 */
#include "support/COpenSslCodec.h"

#include "support/CTestSettings.h"

#include <openssl/evp.h>
#include <tinyxml2.h>

#include <cstring>

namespace {

// Value of one hex digit in either case ('f' and 'F' give 15), or -1 for any other character, so
// callers test for a negative result.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

COpenSslCodec::COpenSslCodec()
{
    vctest::testCodecKey(m_Key);
}

COpenSslCodec::COpenSslCodec(const uint8_t key[32])
{
    setKey(key);
}

void COpenSslCodec::setKey(const uint8_t key[32])
{
    std::memcpy(m_Key, key, sizeof m_Key);
}

bool COpenSslCodec::setKeyHex(const std::string& hex)
{
    if (hex.size() != 64) {
        return false;
    }
    // The digits are gathered in a local buffer, so a bad one near the end cannot leave m_Key half
    // replaced.
    uint8_t key[32];
    for (size_t i = 0; i < 32; ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        // Two digits make one byte, the high one first: "af" gives 10 * 16 + 15 = 175.
        key[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    setKey(key);
    return true;
}

std::string COpenSslCodec::base64Encode(const std::string& bytes)
{
    if (bytes.empty()) {
        return std::string();
    }
    // Four characters for each group of three bytes begun, plus one for the NUL that
    // EVP_EncodeBlock appends: 16 bytes need 24 + 1. The resize below drops the NUL.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return text;
}

bool COpenSslCodec::base64Decode(const std::string& text, std::string* bytes)
{
    if (!bytes || text.size() % 4 != 0) {
        return false;
    }
    // From here on a failure leaves the output empty; a length that is no multiple of four leaves
    // it untouched.
    bytes->clear();
    if (text.empty()) {
        return true;
    }
    // EVP_DecodeBlock forgives surrounding white space; the wire text has none.
    for (char c : text) {
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/' || c == '=';
        if (!inAlphabet) {
            return false;
        }
    }
    // The text holds at least four characters here, so looking at the last two is in range.
    size_t padding = 0;
    if (text[text.size() - 1] == '=')
        ++padding;
    if (text[text.size() - 2] == '=')
        ++padding;
    // The first "=" must belong to the padding just counted. "ab=c" counts one, but its "=" stands
    // at 2, before 4 - 1 = 3, and is refused. Without any "=" find gives npos, which passes.
    if (text.find('=') < text.size() - padding) {
        return false;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (decoded < 0 || static_cast<size_t>(decoded) < padding) {
        return false;
    }
    // EVP_DecodeBlock counts padding as zero bytes, so "QQ==" decodes to three bytes, of which two
    // are cut off here.
    out.resize(static_cast<size_t>(decoded) - padding);
    *bytes = std::move(out);
    return true;
}

// Both directions share this one path. The input and the output must be different strings, because
// the output is cleared before the input is read.
bool COpenSslCodec::runCipher(bool encipher, const std::string& in, std::string* out) const
{
    if (!out || in.size() % 16 != 0) {
        return false;
    }
    out->clear();
    if (in.empty()) {
        return true;
    }
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context) {
        return false;
    }
    // One spare block, the room EVP_CipherUpdate may ask for. With cipher padding switched off the
    // result is as long as the input, and the final step does not look for padding bytes to
    // remove.
    std::string result(in.size() + 16, '\0');
    int length = 0;
    int tail = 0;
    bool ok =
        EVP_CipherInit_ex(context, EVP_aes_256_ecb(), nullptr, m_Key, nullptr, encipher ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(result.data()), &length,
                         reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) == 1 &&
        EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(result.data()) + length, &tail) == 1;
    // Freed before the outcome is looked at, so that success and failure both release the context.
    EVP_CIPHER_CTX_free(context);
    if (!ok) {
        return false;
    }
    result.resize(static_cast<size_t>(length + tail));
    *out = std::move(result);
    return true;
}

bool COpenSslCodec::encipherBlocks(const std::string& in, std::string* out) const
{
    return runCipher(true, in, out);
}

bool COpenSslCodec::decipherBlocks(const std::string& in, std::string* out) const
{
    return runCipher(false, in, out);
}

std::string COpenSslCodec::encodeQuery(const std::string& plain) const
{
    std::string padded = plain;
    // Always longer than the query and a whole number of blocks: 5 bytes become 32, 16 become 64,
    // 20 become 64.
    padded.resize(32 * (plain.size() / 16 + 1), '\0');
    std::string cipher;
    if (!encipherBlocks(padded, &cipher)) {
        return std::string();
    }
    return base64Encode(cipher);
}

bool COpenSslCodec::decodeQuery(const std::string& base64, std::string* plain) const
{
    std::string cipher;
    std::string bytes;
    if (!plain || !base64Decode(base64, &cipher) || !decipherBlocks(cipher, &bytes)) {
        return false;
    }
    // Zeros that ended the query itself cannot be told from padding and are lost. 32 zero bytes
    // decode to an empty query, as 32 * (0 / 16 + 1) is 32; empty Base64 text is refused.
    const size_t end = bytes.find_last_not_of('\0');
    const size_t length = end == std::string::npos ? 0 : end + 1;
    // The game pads to 32 x (len / 16 + 1); anything else (a wrong key
    // leaves no zeros at the end) did not come from it.
    if (bytes.size() != 32 * (length / 16 + 1)) {
        return false;
    }
    bytes.resize(length);
    *plain = std::move(bytes);
    return true;
}

std::string COpenSslCodec::percentEncode(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned, so that bytes above 127 give valid indexes into the digits: 0xE9 becomes
    // "%e9". Of the Base64 signs, "+" and "=" are escaped and "/" stays.
    for (unsigned char c : text) {
        const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          c == '-' || c == '.' || c == '/' || c == ':' || c == '@' || c == '\\' || c == '_';
        if (kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string COpenSslCodec::encodeRequestBody(const std::string& plain) const
{
    return "code=" + percentEncode(encodeQuery(plain));
}

std::string COpenSslCodec::encodeReplyPayload(const std::string& xml) const
{
    std::string padded = xml;
    // Rounds up without an extra block: 17 bytes become 32, 16 stay 16. Empty XML gives an empty
    // payload, which decodeReplyPayload refuses for want of a ">".
    padded.resize((xml.size() + 15) / 16 * 16, '\0');
    std::string cipher;
    if (!encipherBlocks(padded, &cipher)) {
        return std::string();
    }
    return base64Encode(cipher);
}

bool COpenSslCodec::decodeReplyPayload(const std::string& base64, std::string* xml) const
{
    std::string cipher;
    std::string bytes;
    if (!xml || !base64Decode(base64, &cipher) || !decipherBlocks(cipher, &bytes)) {
        return false;
    }
    const size_t end = bytes.rfind('>');
    if (end == std::string::npos) {
        return false;
    }
    bytes.resize(end + 1);
    *xml = std::move(bytes);
    return true;
}

// The Base64 alphabet holds no quote, "&" or "<", so the payload needs no escaping inside the
// attribute.
std::string COpenSslCodec::wrapReply(const std::string& xml) const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><data code=\"" + encodeReplyPayload(xml) +
           "\"/></response>\n";
}

bool COpenSslCodec::unwrapReply(const std::string& body, std::string* xml) const
{
    tinyxml2::XMLDocument document;
    if (document.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        return false;
    }
    const char* code = nullptr;
    for (const tinyxml2::XMLElement* data = root->FirstChildElement("data"); data;
         data = data->NextSiblingElement("data")) {
        // Overwritten on each pass, so a last `data` without a `code` makes the whole reply fail
        // even when an earlier one had it. The pointer belongs to the document and is used before
        // that goes out of scope.
        code = data->Attribute("code");
    }
    return code && decodeReplyPayload(code, xml);
}
