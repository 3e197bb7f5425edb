/*
 * Checks an AES codec from the inside out: raw blocks, then Base64, then the zero-padded queries
 * and replies built on both, and last the request body and XML envelope that carry them. Codecs
 * made without a key share the same one, which is what lets one test compare against a published
 * cipher block and another check single key bytes. Queries and replies are padded by different
 * rules, so each has its own encode and decode pair.
 */
#include "support/COpenSslCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes two digits a step, so a last odd digit is dropped: "abc" gives the single byte ab.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type matters: as a signed char, 8e would be negative and c >> 4 would index
    // before the table. Here it gives digits[8] and digits[14], "8e".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

} // namespace

// The tests' key is the FIPS-197 AES-256 example key, so the standard's
// example block pins the cipher, the key and the mode down.
TEST(COpenSslCodec, EnciphersTheStandardExampleBlock)
{
    COpenSslCodec codec;
    std::string cipher;
    ASSERT_TRUE(codec.encipherBlocks(fromHex("00112233445566778899aabbccddeeff"), &cipher));
    EXPECT_EQ(toHex(cipher), "8ea2b7ca516745bfeafc49904b496089");

    // ECB: equal blocks give equal cipher blocks, and no block is added.
    std::string twice;
    ASSERT_TRUE(codec.encipherBlocks(
        fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"), &twice));
    EXPECT_EQ(toHex(twice), "8ea2b7ca516745bfeafc49904b4960898ea2b7ca516745bfeafc49904b496089");

    std::string plain;
    ASSERT_TRUE(codec.decipherBlocks(cipher, &plain));
    EXPECT_EQ(toHex(plain), "00112233445566778899aabbccddeeff");

    // One byte short of a block and one byte over: the block calls refuse partial blocks and leave
    // padding to the query and reply methods.
    EXPECT_FALSE(codec.encipherBlocks(std::string(15, 'x'), &cipher));
    EXPECT_FALSE(codec.decipherBlocks(std::string(17, 'x'), &plain));
}

TEST(COpenSslCodec, Base64FollowsTheStandardAlphabetAndPadding)
{
    // Lengths 1, 2 and 3 modulo 3 give two, one and no padding signs. The last case reaches the
    // end of the alphabet: fb ff splits into 62, 63 and 60, which are +, / and 8.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(COpenSslCodec::base64Encode(c.bytes), c.text) << c.bytes;
        std::string back;
        ASSERT_TRUE(COpenSslCodec::base64Decode(c.text, &back)) << c.text;
        EXPECT_EQ(back, c.bytes);
    }
    // Wrong length, a foreign character, too much padding, padding inside a group and white space
    // are all refused, not skipped over.
    const char* refused[] = {"Zg=", "Zm9v!A==", "Z===", "Zm=v", "Zm9v Zm9v", "Zm9v\n"};
    for (const char* text : refused) {
        std::string back;
        EXPECT_FALSE(COpenSslCodec::base64Decode(text, &back)) << text;
    }
}

TEST(COpenSslCodec, QueriesArePaddedAsTheGamePadsThem)
{
    COpenSslCodec codec;
    const struct {
        size_t length;
        size_t padded;
        const char* ending;
    } cases[] = {
        {0, 32, "="}, {15, 32, "="}, {16, 64, "=="}, {31, 64, "=="}, {32, 96, ""}, {47, 96, ""},
    };
    // The table follows 32 * (length / 16 + 1) with whole-number division: 16 bytes give 64, 47
    // give 96.
    for (const auto& c : cases) {
        const std::string query(c.length, 'q');
        const std::string text = codec.encodeQuery(query);
        EXPECT_EQ(text.size(), 4 * ((c.padded + 2) / 3)) << c.length;
        std::string cipher;
        ASSERT_TRUE(COpenSslCodec::base64Decode(text, &cipher));
        EXPECT_EQ(cipher.size(), c.padded) << c.length;
        // Counts the closing padding signs. For 32 bytes the text has 44 characters, the last
        // other one at index 42, so 44 - 1 - 42 = 1.
        const size_t trailing = text.size() - 1 - text.find_last_not_of('=');
        EXPECT_EQ(trailing, std::string(c.ending).size()) << text;

        std::string plain;
        // Deciphering the raw blocks, not calling decodeQuery, keeps the filler visible and shows
        // that it is zero bytes.
        ASSERT_TRUE(codec.decipherBlocks(cipher, &plain));
        EXPECT_EQ(plain, query + std::string(c.padded - c.length, '\0'));
    }
}

TEST(COpenSslCodec, QueriesAndRepliesRoundTrip)
{
    COpenSslCodec codec;
    const std::string queries[] = {
        "",
        "lang=0&uid=1001",
        "lang=7&did=%e3%81%82&dos=Android&dmo=Pixel&dve=13&ver_major=1&ver_minor=0&ver_build=3&market=google",
        std::string(300, 'z'),
    };
    for (const std::string& query : queries) {
        std::string plain;
        ASSERT_TRUE(codec.decodeQuery(codec.encodeQuery(query), &plain));
        EXPECT_EQ(plain, query);
    }

    // Padding the game would not make, and a wrong key, are refused.
    const std::string misPadded[] = {
        std::string("abc") + std::string(13, '\0'),
        std::string(64, '\0'),
        std::string(16, 'q') + std::string(16, '\0'),
    };
    for (const std::string& padded : misPadded) {
        std::string cipher;
        ASSERT_TRUE(codec.encipherBlocks(padded, &cipher));
        std::string plain;
        EXPECT_FALSE(codec.decodeQuery(COpenSslCodec::base64Encode(cipher), &plain)) << padded.size();
    }
    uint8_t otherKey[32] = {7};
    std::string plain;
    EXPECT_FALSE(COpenSslCodec(otherKey).decodeQuery(codec.encodeQuery("lang=0&uid=1"), &plain));

    const std::string replies[] = {
        "<result/>",
        "<result><error code=\"0\" message=\"\"/></result>",
        "<result><error code=\"0\" message=\"\"/><text item0=\"\xc3\xa9t\xc3\xa9\"/></result>",
    };
    for (const std::string& reply : replies) {
        const std::string text = codec.encodeReplyPayload(reply);
        std::string cipher;
        ASSERT_TRUE(COpenSslCodec::base64Decode(text, &cipher));
        // Replies are filled up to the next whole block at most: 9 bytes become 16, and a reply
        // that already ends on a block boundary may not grow.
        EXPECT_EQ(cipher.size() % 16, 0u);
        EXPECT_LT(cipher.size(), reply.size() + 16);

        std::string back;
        ASSERT_TRUE(codec.decodeReplyPayload(text, &back));
        EXPECT_EQ(back, reply);
        ASSERT_TRUE(codec.unwrapReply(codec.wrapReply(reply), &back));
        EXPECT_EQ(back, reply);
    }
}

TEST(COpenSslCodec, RequestBodyIsPercentEncodedLikeTheGames)
{
    EXPECT_EQ(COpenSslCodec::percentEncode("azAZ09-./:@\\_"), "azAZ09-./:@\\_");
    // A space becomes %20, not +, and the hex digits are lower case.
    EXPECT_EQ(COpenSslCodec::percentEncode(" +=&\xe3"), "%20%2b%3d%26%e3");

    COpenSslCodec codec;
    const std::string body = codec.encodeRequestBody("lang=0&uid=1");
    ASSERT_EQ(body.rfind("code=", 0), 0u);
    EXPECT_EQ(body.find('+'), std::string::npos);
    // The search starts after "code=". A query of 12 bytes pads to 32, whose Base64 ends in one =,
    // so finding none proves that it was escaped.
    EXPECT_EQ(body.find('=', 5), std::string::npos);
}

TEST(COpenSslCodec, UnwrapReadsTheLastDataAndRefusesBrokenEnvelopes)
{
    COpenSslCodec codec;
    const std::string first = codec.encodeReplyPayload("<first/>");
    const std::string second = codec.encodeReplyPayload("<second/>");
    std::string xml;
    ASSERT_TRUE(
        codec.unwrapReply("<r><data code=\"" + first + "\"/><data code=\"" + second + "\"/></r>", &xml));
    EXPECT_EQ(xml, "<second/>");

    // In order: no XML, no data element, no code attribute, and a code that is not Base64.
    const std::string broken[] = {
        "not xml <<<",
        "<r><other code=\"" + first + "\"/></r>",
        "<r><data/></r>",
        "<r><data code=\"*** not base64 ***\"/></r>",
    };
    for (const std::string& body : broken) {
        EXPECT_FALSE(codec.unwrapReply(body, &xml)) << body;
    }

    uint8_t otherKey[32] = {};
    otherKey[0] = 1;
    std::string other;
    const bool decoded = COpenSslCodec(otherKey).unwrapReply(codec.wrapReply("<result/>"), &other);
    // A wrong key may yield a refusal or garbage; the test accepts both, as long as the original
    // reply does not come out.
    EXPECT_TRUE(!decoded || other != "<result/>");
}

TEST(COpenSslCodec, KeyFromHex)
{
    COpenSslCodec codec;
    EXPECT_FALSE(codec.setKeyHex("00"));
    EXPECT_FALSE(codec.setKeyHex(std::string(63, '0') + "g"));
    EXPECT_EQ(codec.getKey()[31], 31); // unchanged: the tests' key
    // 64 digits make the 32 bytes, and both letter cases are read: "Ff" is 255.
    ASSERT_TRUE(codec.setKeyHex(std::string(62, '0') + "Ff"));
    EXPECT_EQ(codec.getKey()[31], 0xff);
    EXPECT_EQ(codec.getKey()[0], 0);
}
