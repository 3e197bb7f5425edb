// The request side of the codec and its parts: the ECB coders, Base64 and the
// form-value encoder, byte for byte against OpenSSL.

#include "CCodecReference.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CSettings.h"
#include "kit/CUtility.h"
#include "support/CTestSettings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using codecref::Bytes;

namespace {

// There is no zero byte in it, so a random query passed as a C string keeps its full length.
const char kQueryAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=&_-.%";

// Each test starts from the test settings, with `m_Key` holding the key the reference functions
// need to reproduce the codec's output.
class CodecTest : public testing::Test {
protected:
    void SetUp() override
    {
        vctest::applyTestSettings();
        vctest::testCodecKey(m_Key);
    }
    void TearDown() override
    {
        // Draining releases the strings that `AES256ECB_BASE64_Encoding` left in the pool. The
        // settings are applied again because some tests clear them or change the key.
        CAutoreleasePool::getInstance()->drain();
        vctest::applyTestSettings();
    }
    uint8_t m_Key[32];
};

// --- ECB coders ---------------------------------------------------------

TEST_F(CodecTest, ECBCodersMatchOpenSSLAndLeaveAPartialBlockUntouched)
{
    std::mt19937 rng(4711);
    // Since 7 and 16 share no factor, the 29 lengths from 1 to 197 reach every remainder modulo
    // 16, including whole blocks at 64 and 176.
    for (size_t length = 1; length <= 200; length += 7) {
        Bytes input = codecref::randomBytes(rng, length);
        // A length of 22 gives 16, which leaves 6 trailing bytes. Below 16 it is 0, and the coders
        // must still return true.
        const size_t whole = length / 16 * 16;
        Bytes head(input.begin(), input.begin() + static_cast<long>(whole));

        // The filler makes writes visible: a tail byte that is no longer 0xA5 was touched by the
        // encoder.
        Bytes out(length, 0xA5);
        ASSERT_TRUE(CUtility::AES256ECBEncoder(input.data(), out.data(), length));
        Bytes expected = codecref::aesEcb(m_Key, 256, true, head);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(whole)), expected) << length;
        for (size_t i = whole; i < length; ++i) {
            EXPECT_EQ(out[i], 0xA5) << "trailing byte " << i << " of " << length;
        }

        Bytes back(length, 0x5A);
        ASSERT_TRUE(CUtility::AES256ECBDecoder(input.data(), back.data(), length));
        EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<long>(whole)),
                  codecref::aesEcb(m_Key, 256, false, head))
            << length;

        // In place, as the reply decoder runs it.
        Bytes inPlace = out;
        ASSERT_TRUE(CUtility::AES256ECBDecoder(inPlace.data(), inPlace.data(), whole));
        EXPECT_EQ(Bytes(inPlace.begin(), inPlace.begin() + static_cast<long>(whole)), head);
    }
}

TEST_F(CodecTest, ECBCodersDoNothingWithoutBuffersOrKey)
{
    uint8_t buffer[32] = {1, 2, 3};
    EXPECT_FALSE(CUtility::AES256ECBEncoder(nullptr, buffer, 32));
    EXPECT_FALSE(CUtility::AES256ECBEncoder(buffer, nullptr, 32));
    EXPECT_FALSE(CUtility::AES256ECBDecoder(nullptr, buffer, 32));
    EXPECT_FALSE(CUtility::AES256ECBDecoder(buffer, nullptr, 32));

    // Clearing the settings takes the key away, so the valid buffers below must be refused for
    // that reason alone.
    CSettings::getInstance()->clear();
    uint8_t before[32];
    std::memcpy(before, buffer, sizeof buffer);
    // With one buffer as source and target, the comparison with `before` shows that a refused call
    // wrote nothing.
    EXPECT_FALSE(CUtility::AES256ECBEncoder(buffer, buffer, 32));
    EXPECT_FALSE(CUtility::AES256ECBDecoder(buffer, buffer, 32));
    EXPECT_EQ(std::memcmp(before, buffer, sizeof buffer), 0);
}

TEST_F(CodecTest, ECBCodersFollowTheKeySetting)
{
    // Another deployment key enciphers differently: the key is read at each
    // call, never built in.
    uint8_t plain[16] = {};
    uint8_t first[16];
    uint8_t second[16];
    ASSERT_TRUE(CUtility::AES256ECBEncoder(plain, first, 16));
    // 64 digits "f" are 32 bytes of 0xFF, the same key that is built by hand below for the
    // reference. `TearDown` puts the test key back.
    ASSERT_TRUE(CSettings::getInstance()->setCodecKeyHex(std::string(64, 'f')));
    ASSERT_TRUE(CUtility::AES256ECBEncoder(plain, second, 16));
    EXPECT_NE(std::memcmp(first, second, 16), 0);
    uint8_t key[32];
    std::memset(key, 0xFF, sizeof key);
    EXPECT_EQ(Bytes(second, second + 16), codecref::aesEcb(key, 256, true, Bytes(16, 0)));
}

// --- Base64 ---------------------------------------------------------------

TEST_F(CodecTest, Base64EncoderMatchesOpenSSL)
{
    std::mt19937 rng(99);
    for (size_t length = 0; length <= 300; ++length) {
        Bytes input = codecref::randomBytes(rng, length);
        // Even length 0 needs room for the terminating zero, as the result is read as a C string
        // and `out.back()` needs an element.
        std::vector<char> out(CUtility::BASE64EncodedBufferSize(length), 0);
        CUtility::BASE64Encoder(input.data(), out.data(), length);
        ASSERT_EQ(std::string(out.data()), codecref::base64(input)) << length;
        ASSERT_EQ(out.back(), '\0');
    }
}

// The text length is 4 for each started group of 3 bytes, and the remainder sets the padding. 32
// bytes make 11 groups with 2 bytes in the last, so 44 characters and one "="; 64 leave 1 byte, so
// 88 and two.
struct PaddingCase {
    size_t length;
    const char* ending; // what the text ends with after its last letter
    size_t textLength;
};

void PrintTo(const PaddingCase& c, std::ostream* os)
{
    *os << c.length << " bytes";
}

class Base64PaddingTest : public testing::TestWithParam<PaddingCase> {};

TEST_P(Base64PaddingTest, PadsTheLastGroup)
{
    const PaddingCase& c = GetParam();
    Bytes input(c.length, 0x41);
    std::vector<char> out(CUtility::BASE64EncodedBufferSize(c.length), 0);
    CUtility::BASE64Encoder(input.data(), out.data(), c.length);
    std::string text(out.data());
    EXPECT_EQ(text.size(), c.textLength);
    const size_t padding = std::strlen(c.ending);
    EXPECT_EQ(text.substr(text.size() - padding), c.ending);
    // The check of the ending alone would accept "==" where one "=" is due. The character before
    // the padding must therefore be a real one.
    EXPECT_NE(text[text.size() - padding - 1], '=');
}

INSTANTIATE_TEST_SUITE_P(Lengths, Base64PaddingTest,
                         testing::Values(PaddingCase{32, "=", 44}, PaddingCase{64, "==", 88}, PaddingCase{96, "", 128},
                                         PaddingCase{1, "==", 4}, PaddingCase{2, "=", 4}, PaddingCase{3, "", 4}));

TEST_F(CodecTest, Base64DecoderMatchesOpenSSLOnPaddedText)
{
    std::mt19937 rng(7);
    for (size_t length = 0; length <= 300; ++length) {
        Bytes original = codecref::randomBytes(rng, length);
        std::string text = codecref::base64(original);
        std::vector<unsigned char> out(CUtility::BASE64DecodedBufferSize(text.size()), 0);
        // The odd start value shows that the decoder sets the count itself, also for the empty
        // text, where it must become 0.
        size_t decoded = 12345;
        // Two lengths come back: the return value counts the characters of the text, padding
        // included, and `decoded` the bytes produced.
        EXPECT_EQ(CUtility::BASE64Decoder(text.c_str(), out.data(), &decoded), text.size());
        ASSERT_EQ(decoded, length);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(decoded)), codecref::unbase64(text));
        ASSERT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(decoded)), original);
    }
}

TEST_F(CodecTest, Base64DecoderCountsForeignCharactersAs63AndDoesNotSkipThem)
{
    // "/" is 63; a space, a line break, a "-" and "=" in a group's first two
    // places decode the same.
    for (const char* text : {"////", " ///", "/\n//", "-///", "=///", "/=//"}) {
        // Four bytes are what `BASE64DecodedBufferSize` gives for four characters. Four values of
        // 63 are 24 one bits, hence three bytes of 0xFF.
        unsigned char out[4] = {};
        size_t decoded = 0;
        CUtility::BASE64Decoder(text, out, &decoded);
        EXPECT_EQ(decoded, 3u) << text;
        EXPECT_EQ(out[0], 0xFF) << text;
        EXPECT_EQ(out[1], 0xFF) << text;
        EXPECT_EQ(out[2], 0xFF) << text;
    }
    // "=" in the third and fourth place is zero and padding.
    unsigned char out[4] = {};
    size_t decoded = 0;
    CUtility::BASE64Decoder("//==", out, &decoded);
    EXPECT_EQ(decoded, 1u);
    EXPECT_EQ(out[0], 0xFF);
    // The values 63, 63, 0, 0 spell the bytes FF F0 00. Only the first counts as decoded, yet the
    // second is written too, so a caller must go by `decoded` and needs room for the whole group.
    EXPECT_EQ(out[1], 0xF0);
    EXPECT_EQ(out[2], 0x00);
}

// A text of every length residue, in a heap block of exactly its size (the
// sanitizer build sees any read past it), decoded into a buffer of exactly
// the documented size with a guard behind it.
TEST_F(CodecTest, Base64DecoderStaysInsideTextAndBufferForEveryLength)
{
    std::mt19937 rng(31337);
    for (size_t length = 0; length <= 64; ++length) {
        for (int round = 0; round < 8; ++round) {
            std::unique_ptr<char[]> text(new char[length + 1]);
            for (size_t i = 0; i < length; ++i) {
                // Values run from 1 to 255, so no zero ends the text early. Most are outside the
                // Base64 alphabet, and those from 128 up are negative where `char` is signed.
                text[i] = static_cast<char>(1 + rng() % 255);
            }
            text[length] = '\0';

            const size_t size = CUtility::BASE64DecodedBufferSize(length);
            // Three bytes for each started group and one more: 5 characters make 2 groups and a
            // size of 7.
            ASSERT_EQ(size, 3 * ((length + 3) / 4) + 1);
            const size_t guard = 16;
            std::unique_ptr<unsigned char[]> out(new unsigned char[size + guard]);
            std::memset(out.get(), 0xEE, size + guard);
            size_t decoded = 0;
            EXPECT_EQ(CUtility::BASE64Decoder(text.get(), out.get(), &decoded), length);
            EXPECT_LE(decoded, size - 1);
            // The check starts at the last byte of the documented size, not behind it. The decoder
            // fills at most `size - 1` bytes and must not append a terminating zero.
            for (size_t i = size - 1; i < size + guard; ++i) {
                ASSERT_EQ(out[i], 0xEE) << "written past the decoded bytes at " << i << " for length " << length;
            }
        }
    }
}

TEST_F(CodecTest, Base64DecoderTakesACutShortGroupAsPadded)
{
    std::mt19937 rng(5);
    for (size_t length = 1; length <= 100; ++length) {
        Bytes original = codecref::randomBytes(rng, length);
        std::string padded = codecref::base64(original);
        std::string bare = padded.substr(0, padded.find('='));
        // Happens when the length is a multiple of 3: there was no padding to cut, so no short
        // group is left to test.
        if (bare.size() % 4 == 0) {
            continue;
        }
        std::vector<unsigned char> out(CUtility::BASE64DecodedBufferSize(bare.size()), 0);
        size_t decoded = 0;
        CUtility::BASE64Decoder(bare.c_str(), out.data(), &decoded);
        // For 4 bytes the bare text has 6 characters: the full group gives 3 bytes and the
        // remaining 2 characters give 1.
        ASSERT_EQ(decoded, length) << bare.size() % 4;
        ASSERT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(length)), original);
    }
    // One character alone in its group adds no byte.
    unsigned char out[8] = {};
    size_t decoded = 99;
    // "QUJD" is "ABC". The lone "Q" carries only 6 bits, too few for a byte.
    CUtility::BASE64Decoder("QUJDQ", out, &decoded);
    EXPECT_EQ(decoded, 3u);
    EXPECT_EQ(std::memcmp(out, "ABC", 3), 0);
}

// --- URL encoder -----------------------------------------------------------

TEST(URLEncoder, KeepsLettersDigitsAndTheSevenSigns)
{
    const char* kept = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-./:@\\_";
    char* out = CUtility::URLEncoder(kept);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, kept);
    // The encoded string belongs to the caller and has to be released with `free`, not `delete`.
    std::free(out);
}

TEST(URLEncoder, EncodesEveryOtherByteInLowerCaseHex)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Bytes from 0x80 up are included because a signed `char` must not be sign-extended: 0xE3 has
    // to give "%e3". The "%" is encoded as well, so encoding a text twice changes it again.
    const Case cases[] = {
        {" ", "%20"},   {"+", "%2b"},    {"=", "%3d"},    {"&", "%26"},
        {"\xE3", "%e3"}, {"~", "%7e"},   {"*", "%2a"},    {"!", "%21"},
        {"'", "%27"},   {"(", "%28"},    {")", "%29"},    {"%", "%25"},
        {"", ""},       {"a+b=c", "a%2bb%3dc"}, {"\x01\x7f\xff", "%01%7f%ff"},
    };
    for (const Case& c : cases) {
        char* out = CUtility::URLEncoder(c.in);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.out) << c.in;
        std::free(out);
    }
    // Null comes back as null, whereas the empty text above gives an allocated empty string.
    EXPECT_EQ(CUtility::URLEncoder(nullptr), nullptr);
}

TEST(URLEncoder, TreatsAllBytesByTheRule)
{
    const std::string keptSigns = "-./:@\\_";
    for (int b = 1; b < 256; ++b) {
        char in[2] = {static_cast<char>(b), 0};
        char* out = CUtility::URLEncoder(in);
        ASSERT_NE(out, nullptr);
        // `isalnum` follows the C locale. In the default one only ASCII letters and digits pass,
        // so the bytes from 128 up are expected in encoded form.
        const bool kept = std::isalnum(b) || keptSigns.find(static_cast<char>(b)) != std::string::npos;
        if (kept) {
            EXPECT_STREQ(out, in) << b;
        } else {
            char expected[4];
            std::snprintf(expected, sizeof expected, "%%%02x", b);
            EXPECT_STREQ(out, expected) << b;
        }
        std::free(out);
    }
}

// --- Request encoder ---------------------------------------------------------

TEST_F(CodecTest, RequestEncodingMatchesOpenSSLOnRandomQueries)
{
    std::mt19937 rng(20140101);
    for (int round = 0; round < 400; ++round) {
        const size_t length = rng() % 400;
        std::string query = codecref::randomText(rng, length, kQueryAlphabet);
        const char* encoded = CUtility::AES256ECB_BASE64_Encoding(query.c_str());
        ASSERT_NE(encoded, nullptr);
        ASSERT_EQ(std::string(encoded), codecref::encodeQuery(query, m_Key)) << query;
    }
    // Every byte but zero, as a query of the player's typed text may carry.
    for (int round = 0; round < 100; ++round) {
        Bytes raw = codecref::randomBytes(rng, rng() % 100);
        std::string query;
        for (uint8_t b : raw) {
            // A zero byte would end the query for the codec, which takes a C string, while
            // `encodeQuery` would go on to the full length. It is replaced by 1 to keep both sides
            // on the same text.
            query += static_cast<char>(b ? b : 1);
        }
        ASSERT_EQ(std::string(CUtility::AES256ECB_BASE64_Encoding(query.c_str())), codecref::encodeQuery(query, m_Key));
    }
}

TEST_F(CodecTest, RequestEncodingPadsTo32ByteSteps)
{
    struct Case {
        size_t length;
        size_t padded;
    };
    // The padded size grows by 32 for every 16 characters: 15 / 16 + 1 = 1 gives 32, 16 gives 64
    // and 48 gives 128. The cases sit on both sides of these steps, where a plain rounding up to
    // 32 would differ: it would leave 16 at 32.
    for (Case c : {Case{0, 32}, Case{1, 32}, Case{15, 32}, Case{16, 64}, Case{31, 64}, Case{32, 96}, Case{47, 96},
                   Case{48, 128}}) {
        std::string query(c.length, 'q');
        std::string text = CUtility::AES256ECB_BASE64_Encoding(query.c_str());
        ASSERT_EQ(text.size(), 4 * ((c.padded + 2) / 3)) << c.length;
        // The text is taken apart with the reference functions, so the padding can be checked as
        // plain bytes without relying on the codec's own decoder.
        Bytes plain = codecref::aesEcb(m_Key, 256, false, codecref::unbase64(text));
        ASSERT_EQ(plain.size(), c.padded) << c.length;
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<long>(c.length)), query);
        for (size_t i = c.length; i < c.padded; ++i) {
            ASSERT_EQ(plain[i], 0) << "padding byte " << i << " of " << c.length;
        }
    }
}

TEST_F(CodecTest, EmptyQueryGives44CharactersEndingInPadding)
{
    std::string text = CUtility::AES256ECB_BASE64_Encoding("");
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(text.back(), '=');
    // 32 bytes leave 2 in the last group, so there is exactly one "=" and the character before it
    // belongs to the data.
    EXPECT_NE(text[42], '=');
    EXPECT_EQ(text, codecref::base64(codecref::aesEcb(m_Key, 256, true, Bytes(32, 0))));
}

TEST_F(CodecTest, RequestEncodingIsAFrameManagedString)
{
    CAutoreleasePool* pool = CAutoreleasePool::getInstance();
    // Emptied first, so that the count below covers just the two calls of this test.
    pool->drain();
    const char* first = CUtility::AES256ECB_BASE64_Encoding("lang=0&uid=1");
    const char* second = CUtility::AES256ECB_BASE64_Encoding("lang=0&uid=2");
    // Each call adds its own string to the pool. The second result therefore can't overwrite the
    // first, as it would in a shared static buffer.
    EXPECT_EQ(pool->getCount(), 2u);
    // Both stay valid together until the frame ends.
    EXPECT_EQ(std::string(first), codecref::encodeQuery("lang=0&uid=1", m_Key));
    EXPECT_EQ(std::string(second), codecref::encodeQuery("lang=0&uid=2", m_Key));
    // After this `first` and `second` point to released strings and must not be read.
    pool->drain();
    EXPECT_EQ(pool->getCount(), 0u);
}

TEST_F(CodecTest, RequestEncodingWithoutKeyOrQueryIsEmpty)
{
    // The null query is tried while the key is still set, so the two reasons for an empty result
    // are tested apart. In both cases the result is an empty string, not null.
    EXPECT_STREQ(CUtility::AES256ECB_BASE64_Encoding(nullptr), "");
    CSettings::getInstance()->clear();
    const char* text = CUtility::AES256ECB_BASE64_Encoding("lang=0&uid=1");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
}

TEST_F(CodecTest, EnvelopeBodyIsTheEncodedQueryPercentEncoded)
{
    // The body the link sends: "code=" and the Base64 text with its "+" and
    // "=" percent-encoded, "/" kept.
    std::mt19937 rng(8);
    for (int round = 0; round < 50; ++round) {
        std::string query = codecref::randomText(rng, rng() % 120, kQueryAlphabet);
        // The inner string stays with the autorelease pool, while `body` is the caller's, so only
        // `body` is freed below.
        char* body = CUtility::URLEncoder(CUtility::AES256ECB_BASE64_Encoding(query.c_str()));
        ASSERT_NE(body, nullptr);
        std::string expected;
        // Apart from letters and digits, Base64 text has just "+", "/" and "=". The encoder keeps
        // "/", so two replacements cover the whole difference.
        for (char c : codecref::encodeQuery(query, m_Key)) {
            if (c == '+') expected += "%2b";
            else if (c == '=') expected += "%3d";
            else expected += c;
        }
        EXPECT_EQ(std::string(body), expected);
        std::free(body);
    }
}

} // namespace
