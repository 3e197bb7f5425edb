/*
 * Computes the expected results for the codec tests with OpenSSL and supplies their test data.
 * `encodeQuery` and `encodeReply` zero-pad a text, encipher it with `aesEcb` under a 256-bit key
 * and pass the result to `base64`; they differ in how far they pad. `unbase64` and `aesEcb` with
 * `encipher` false lead back to the padded text. An OpenSSL failure in `aesEcb` or `unbase64` is
 * thrown as an exception, so it can't pass for a result.
 */
#include "CCodecReference.h"

#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

namespace codecref {

Bytes aesEcb(const uint8_t* key, int keyBits, bool encipher, const Bytes& input)
{
    // A size other than 128 or 192 selects AES-256, which reads 32 key bytes.
    const EVP_CIPHER* kind = keyBits == 128 ? EVP_aes_128_ecb() : keyBits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(input.size() + 16);
    int written = 0;
    int last = 0;
    // The chain stops at the first failing call. Padding has to be off before data goes in, or
    // enciphering would append a block of its own.
    bool ok = EVP_CipherInit_ex(ctx, kind, nullptr, key, nullptr, encipher ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_CipherUpdate(ctx, out.data(), &written, input.data(), static_cast<int>(input.size())) == 1 &&
              EVP_CipherFinal_ex(ctx, out.data() + written, &last) == 1;
    // Freed before the result is checked, so the throw below leaks nothing.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        throw std::runtime_error("OpenSSL cipher failed");
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

std::string base64(const Bytes& bytes)
{
    // Four characters for each started group of three bytes, plus the zero that EVP_EncodeBlock
    // appends but does not count: 32 bytes need 45, and `n` is 44.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes unbase64(const std::string& text)
{
    Bytes out(3 * (text.size() / 4) + 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) {
        throw std::runtime_error("OpenSSL Base64 decoding failed");
    }
    size_t padding = 0;
    // EVP_DecodeBlock counts padding as decoded bytes: "QQ==" gives 3, and the two signs taken off
    // leave 1.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) {
        ++padding;
    }
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string encodeQuery(const std::string& query, const uint8_t key[32])
{
    Bytes plain(32 * (query.size() / 16 + 1), 0);
    std::memcpy(plain.data(), query.data(), query.size());
    return base64(aesEcb(key, 256, true, plain));
}

std::string encodeReply(const std::string& plain, const uint8_t key[32], const std::string& tail)
{
    std::string all = plain + tail;
    Bytes bytes(all.begin(), all.end());
    // Rounds up to whole blocks, so 16 bytes stay 16, 17 become 32 and an empty reply stays empty.
    bytes.resize((bytes.size() + 15) / 16 * 16, 0);
    return base64(aesEcb(key, 256, true, bytes));
}

std::string envelope(const std::string& code)
{
    // `code` goes in unescaped, so it must not contain a quote, "&" or "<". Base64 text meets
    // that.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n  <data code=\"" + code + "\"/>\n</response>\n";
}

Bytes hex(const char* digits)
{
    Bytes out;
    // Takes digits in pairs and drops an odd last one: "abc" yields the single byte 0xab.
    for (size_t i = 0; digits[i] && digits[i + 1]; i += 2) {
        char pair[3] = {digits[i], digits[i + 1], 0};
        out.push_back(static_cast<uint8_t>(std::strtoul(pair, nullptr, 16)));
    }
    return out;
}

std::string hexText(const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

Bytes randomBytes(std::mt19937& rng, size_t length)
{
    Bytes out(length);
    for (auto& b : out) {
        b = static_cast<uint8_t>(rng() & 0xFF);
    }
    return out;
}

std::string randomText(std::mt19937& rng, size_t length, const char* alphabet)
{
    // `alphabet` must not be empty, since its length is the divisor below.
    const size_t n = std::strlen(alphabet);
    std::string out(length, ' ');
    for (auto& c : out) {
        c = alphabet[rng() % n];
    }
    return out;
}

} // namespace codecref
