#pragma once

#include <cstdint>
#include <string>

// The tests' own codec for the game's envelopes, built on OpenSSL's libcrypto
// so that it checks the module's codec rather than repeating it.
//
// Requests: the query is zero-padded to 32 x (len / 16 + 1) bytes, enciphered
// with AES-256-ECB (no cipher padding) and written as Base64. Replies: the
// inner XML is zero-padded to a multiple of 16 bytes, enciphered the same way
// and written as Base64 into the `code` attribute of a `data` element of an
// outer XML document.
class COpenSslCodec {
  public:
    // With the tests' codec key.
    COpenSslCodec();
    explicit COpenSslCodec(const uint8_t key[32]);

    void setKey(const uint8_t key[32]);
    // 64 hex digits; false leaves the key as it was.
    bool setKeyHex(const std::string& hex);
    const uint8_t* getKey() const { return m_Key; }

    // The Base64 text the game sends in its `code` field.
    std::string encodeQuery(const std::string& plain) const;
    // Deciphers a request's `code` text; trailing zero bytes are dropped.
    // False when the text is not Base64, not whole blocks, or not padded as
    // the game pads (which is also what deciphering under a wrong key gives).
    bool decodeQuery(const std::string& base64, std::string* plain) const;
    // The whole POST body the game sends: "code=" and the Base64 text
    // percent-encoded.
    std::string encodeRequestBody(const std::string& plain) const;

    // The Base64 text of a reply's `code` attribute.
    std::string encodeReplyPayload(const std::string& xml) const;
    // Deciphers a `code` attribute; the padding after the last ">" is dropped.
    bool decodeReplyPayload(const std::string& base64, std::string* xml) const;

    // The whole reply body: an outer document holding the enciphered payload.
    std::string wrapReply(const std::string& xml) const;
    // Reads a reply body back: the `code` of the last `data` child of the root,
    // deciphered. False when the body does not decode.
    bool unwrapReply(const std::string& body, std::string* xml) const;

    // Primitives, exposed for the tests of the codec itself.
    // Letters, digits and the signs - . / : @ \ _ stay; every other byte becomes "%xx".
    static std::string percentEncode(const std::string& text);
    static std::string base64Encode(const std::string& bytes);
    // Strict RFC 4648 with padding; false for anything else.
    static bool base64Decode(const std::string& text, std::string* bytes);
    // AES-256-ECB over whole 16-byte blocks; false when the length is not a
    // multiple of 16 or the cipher fails.
    bool encipherBlocks(const std::string& in, std::string* out) const;
    bool decipherBlocks(const std::string& in, std::string* out) const;

  private:
    bool runCipher(bool encipher, const std::string& in, std::string* out) const;

    uint8_t m_Key[32] = {};
};
