#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The independent side of the codec tests: OpenSSL's AES (EVP, padding off)
// and Base64 (EVP_EncodeBlock / EVP_DecodeBlock), never the module's codec.
namespace codecref {

using Bytes = std::vector<uint8_t>;

// ECB over whole blocks; `input.size()` must be a multiple of 16.
Bytes aesEcb(const uint8_t* key, int keyBits, bool encipher, const Bytes& input);
std::string base64(const Bytes& bytes);
// EVP_DecodeBlock's bytes, the zero bytes of the padding cut off.
Bytes unbase64(const std::string& text);

// What the game must send for `query`: zero-padded to 32 x (len / 16 + 1),
// enciphered with `key`, as Base64.
std::string encodeQuery(const std::string& query, const uint8_t key[32]);
// A reply payload as a server enciphers it: `plain` followed by `tail`, then
// zero bytes up to a multiple of 16, enciphered, as Base64.
std::string encodeReply(const std::string& plain, const uint8_t key[32], const std::string& tail = "");
// The outer reply document around one `code`.
std::string envelope(const std::string& code);

Bytes hex(const char* digits);
std::string hexText(const uint8_t* bytes, size_t length);

Bytes randomBytes(std::mt19937& rng, size_t length);
std::string randomText(std::mt19937& rng, size_t length, const char* alphabet);

} // namespace codecref
