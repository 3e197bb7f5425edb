// The reply decoder, fed what a server (enciphering with OpenSSL) sends, and
// what a damaged or hostile reply may hold.

#include "CCodecReference.h"

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CSettings.h"
#include "kit/CUtility.h"
#include "support/CTestSettings.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>

namespace {

using Document = std::unique_ptr<tinyxml2::XMLDocument>;

// The two helpers meet at one key: reply() enciphers with m_Key, while read() hands over the body
// alone, so the decoder has to find the matching key through the settings that SetUp applies.
class ReplyDecodingTest : public testing::Test {
protected:
    void SetUp() override
    {
        vctest::applyTestSettings();
        vctest::testCodecKey(m_Key);
    }
    void TearDown() override
    {
        // Autoreleased objects of one test are let go before the next begins. The settings are
        // applied again because a test may have cleared them.
        CAutoreleasePool::getInstance()->drain();
        vctest::applyTestSettings();
    }

    // The returned raw pointer is owned here and deleted with the Document. A null one makes an
    // empty Document, which is what EXPECT_FALSE(read(...)) checks. Passing the size keeps a zero
    // byte in the body from cutting it short.
    Document read(const std::string& body) { return Document(CUtility::ReadServerXML(body.data(), body.size())); }
    std::string reply(const std::string& inner, const std::string& tail = "")
    {
        return codecref::envelope(codecref::encodeReply(inner, m_Key, tail));
    }

    uint8_t m_Key[32];
};

const char kLoginReply[] =
    "<result><error code=\"0\" message=\"\"/><server host=\"10.0.0.7\" port=\"8080\"/>"
    "<user uid=\"1234\" name=\"Rook &amp; Co\"/></result>";

TEST_F(ReplyDecodingTest, ReadsTheRealReply)
{
    Document doc = read(reply(kLoginReply));
    ASSERT_TRUE(doc);
    const tinyxml2::XMLElement* root = doc->RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "result");
    // The default of -1 keeps a missing or unreadable code from passing as 0.
    EXPECT_EQ(root->FirstChildElement("error")->IntAttribute("code", -1), 0);
    EXPECT_STREQ(root->FirstChildElement("server")->Attribute("host"), "10.0.0.7");
    // Entities are processed.
    EXPECT_STREQ(root->FirstChildElement("user")->Attribute("name"), "Rook & Co");
}

TEST_F(ReplyDecodingTest, KeepsWhiteSpace)
{
    // tinyxml2 can also collapse white space, which would turn this text into "two spaces"; the
    // doubled blanks and the line break tell the two modes apart.
    Document doc = read(reply("<result><message>  two  spaces\n</message></result>"));
    ASSERT_TRUE(doc);
    EXPECT_STREQ(doc->RootElement()->FirstChildElement("message")->GetText(), "  two  spaces\n");
}

TEST_F(ReplyDecodingTest, UsesTheLastDataChildsCode)
{
    std::string first = codecref::encodeReply("<result><which n=\"1\"/></result>", m_Key);
    std::string second = codecref::encodeReply("<result><which n=\"2\"/></result>", m_Key);
    // The two payloads differ only in n, so the value read tells which one was used. The element
    // between them has a code too, but its name is not data.
    std::string body = "<response><data code=\"" + first + "\"/><other code=\"x\"/><data code=\"" + second +
                       "\"/></response>";
    Document doc = read(body);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->RootElement()->FirstChildElement("which")->IntAttribute("n"), 2);

    // A later `data` without `code` leaves none.
    Document none = read("<response><data code=\"" + first + "\"/><data/></response>");
    EXPECT_FALSE(none);
}

TEST_F(ReplyDecodingTest, EndsTheReplyAtItsLastAngleBracket)
{
    // The zero padding alone, and stray bytes after the root before it, parse
    // as if the reply ended at its ">".
    const std::string inner = "<result><error code=\"0\" message=\"ok\"/></result>";
    // The last tail has a zero byte in its middle and so needs its length, 7 + 1 + 4 = 12; built
    // from the literal alone it would end at "garbage". No tail contains ">", so the last one
    // stays that of the closing tag.
    for (const std::string& tail :
         {std::string(), std::string(40, '\0'), std::string("\x01\x02 stray bytes &<!"), std::string("\x7f\xff\xfe junk"),
          std::string("garbage\0more", 12)}) {
        Document doc = read(reply(inner, tail));
        // The tail sizes 0, 40, 18, 8 and 12 all differ, so the number printed names the tail that
        // failed.
        ASSERT_TRUE(doc) << tail.size();
        EXPECT_STREQ(doc->RootElement()->FirstChildElement("error")->Attribute("message"), "ok");
    }
}

TEST_F(ReplyDecodingTest, RefusesEnvelopesWithoutAPayload)
{
    // This code is valid, so the bodies that carry it are refused for their envelope and not for
    // their payload.
    const std::string code = codecref::encodeReply(kLoginReply, m_Key);
    const std::string bodies[] = {
        "",
        "not xml at all",
        "<response><data code=\"" + code + "\"></response>", // unclosed
        "<!-- no root -->",
        "<?xml version=\"1.0\"?>",
        "<response/>",
        "<response><data/></response>",
        "<response><datum code=\"" + code + "\"/></response>",
        "<response><wrap><data code=\"" + code + "\"/></wrap></response>", // not a child of the root
        "<response><data code=\"\"/></response>",
    };
    for (const std::string& body : bodies) {
        EXPECT_FALSE(read(body)) << body;
    }
    // The length is not zero here, so a check of the length alone would let the null pointer
    // through to be read.
    EXPECT_EQ(CUtility::ReadServerXML(nullptr, 10), nullptr);
}

TEST_F(ReplyDecodingTest, RefusesAPayloadUnderAnotherKey)
{
    uint8_t other[32];
    for (int i = 0; i < 32; ++i) {
        other[i] = static_cast<uint8_t>(0xA0 + i);
    }
    EXPECT_FALSE(read(codecref::envelope(codecref::encodeReply(kLoginReply, other))));

    // And a module without a key reads nothing.
    CSettings::getInstance()->clear();
    // reply() still enciphers with m_Key, so the payload is the good one of the first test and
    // only the reading side lacks its key.
    EXPECT_FALSE(read(reply(kLoginReply)));
}

TEST_F(ReplyDecodingTest, RefusesAPayloadThatIsNotXML)
{
    // These decipher properly and fail afterwards: a text without any ">", an element closed by
    // the wrong tag, and an empty text.
    EXPECT_FALSE(read(reply("just words, no element")));
    EXPECT_FALSE(read(reply("<result><open></result>")));
    EXPECT_FALSE(read(reply("")));
}

// A `code` of every length residue: the unpadded Base64 of a payload reads
// as its padded form, and one more character alone in its group adds nothing.
TEST_F(ReplyDecodingTest, CodeOfAnyLengthResidueIsSurvivedAndReadAsPadded)
{
    // The root is left open so that the added spaces fall inside it; after the last ">" they would
    // not count as part of the reply.
    std::string inner = "<result><error code=\"0\" message=\"m\"/>";
    int seen[4] = {};
    for (int extra = 0; extra < 48; ++extra) {
        std::string xml = inner + std::string(static_cast<size_t>(extra), ' ') + "</result>";
        std::string padded = codecref::encodeReply(xml, m_Key);
        // Where the code has no "=", find gives npos and substr keeps the whole text, so bare
        // equals padded.
        std::string bare = padded.substr(0, padded.find('='));
        // A padded code has residue 0. For a payload length of 1, 2 or 0 modulo 3, bare has
        // residue 2, 3 or 0, and the added "Q" makes that 3, 0 or 1. Residue 1 therefore needs a
        // payload whose length divides by 3.
        for (const std::string& code : {padded, bare, bare + "Q"}) {
            ++seen[code.size() % 4];
            Document doc = read(codecref::envelope(code));
            ASSERT_TRUE(doc) << "length " << code.size();
            EXPECT_STREQ(doc->RootElement()->FirstChildElement("error")->Attribute("message"), "m");
        }
    }
    for (int residue = 0; residue < 4; ++residue) {
        // Proves that the 48 text lengths did reach all four residues, which the loop above does
        // not ensure by itself.
        EXPECT_GT(seen[residue], 0) << residue;
    }
}

TEST_F(ReplyDecodingTest, SurvivesGarbageCodes)
{
    // Texts of every length and of any characters in the `code` attribute,
    // including "=" anywhere: no crash, no read or write out of bounds.
    std::mt19937 rng(424242);
    // None of these holds a double quote, which would close the attribute early and leave a
    // shorter code than intended.
    const char* alphabets[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
        "=",
        "A=",
        "<>/ab=",
    };
    for (const char* alphabet : alphabets) {
        for (size_t length = 0; length <= 130; ++length) {
            std::string code = codecref::randomText(rng, length, alphabet);
            Document doc = read("<r><data code=\"" + code + "\"/></r>");
            (void)doc;
        }
    }
    // Payloads that decipher into a ">" near the front, or a lone ">".
    for (const char* inner : {">", ">>>>", "<", "<a/>>", "\xff>"}) {
        Document doc = read(reply(inner));
        (void)doc;
    }
}

TEST_F(ReplyDecodingTest, SurvivesRandomBodies)
{
    std::mt19937 rng(99991);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 299, so the empty body can come up too. The fixed seed makes a
        // failing round repeatable.
        codecref::Bytes bytes = codecref::randomBytes(rng, rng() % 300);
        std::string body(bytes.begin(), bytes.end());
        Document doc = read(body);
        (void)doc;
    }
    // Random bytes inside a well-formed envelope, enciphered properly.
    for (int round = 0; round < 300; ++round) {
        // Unlike the bodies above, these get past the envelope and the key, so the random bytes
        // reach the search for the last ">" and the second parse.
        codecref::Bytes bytes = codecref::randomBytes(rng, rng() % 200);
        Document doc = read(reply(std::string(bytes.begin(), bytes.end())));
        (void)doc;
    }
}

TEST_F(ReplyDecodingTest, MatchesWhatOpenSSLEnciphersOnRandomReplies)
{
    std::mt19937 rng(777);
    // Markup characters and quotes are left out, so the values go into the XML unescaped and must
    // come back exactly as they were.
    const char* valueAlphabet = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;!?-_()[]";
    for (int round = 0; round < 200; ++round) {
        const int rows = static_cast<int>(rng() % 40);
        std::vector<std::string> values;
        std::string xml = "<result><error code=\"0\" message=\"\"/>";
        for (int i = 0; i < rows; ++i) {
            values.push_back(codecref::randomText(rng, rng() % 60, valueAlphabet));
            xml += "<row id=\"" + std::to_string(i) + "\" text=\"" + values.back() + "\"/>";
        }
        xml += "</result>";
        // Servers pad with zero bytes only; some also leave a line break.
        std::string tail = (round % 3 == 0) ? "\n" : "";
        Document doc = read(reply(xml, tail));
        ASSERT_TRUE(doc) << xml;
        int index = 0;
        for (const tinyxml2::XMLElement* row = doc->RootElement()->FirstChildElement("row"); row;
             row = row->NextSiblingElement("row"), ++index) {
            // Stops the test at a surplus row, before index could run past the end of values.
            ASSERT_LT(index, rows);
            EXPECT_EQ(row->IntAttribute("id", -1), index);
            EXPECT_EQ(std::string(row->Attribute("text")), values[static_cast<size_t>(index)]);
        }
        // Catches missing rows, which the loop cannot notice. With rows at 0 the loop is skipped
        // and both sides are 0.
        EXPECT_EQ(index, rows);
    }
}

TEST_F(ReplyDecodingTest, RefusesDeeplyNestedRepliesWithoutExhaustingTheStack)
{
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    for (int i = 0; i < 20000; ++i) deep += "</a>";
    EXPECT_FALSE(read(reply(deep)));
    // Here the nesting sits in the envelope itself, and the body is refused although a good
    // payload follows it.
    EXPECT_FALSE(read("<r>" + deep + "<data code=\"" + codecref::encodeReply(kLoginReply, m_Key) + "\"/></r>"));
}

TEST_F(ReplyDecodingTest, ReadsLargeReplies)
{
    std::string xml = "<result><error code=\"0\" message=\"\"/>";
    for (int i = 0; i < 3000; ++i) {
        xml += "<item n=\"" + std::to_string(i) + "\"/>";
    }
    xml += "</result>";
    Document doc = read(reply(xml));
    ASSERT_TRUE(doc);
    int count = 0;
    for (const tinyxml2::XMLElement* e = doc->RootElement()->FirstChildElement("item"); e;
         e = e->NextSiblingElement("item")) {
        ++count;
    }
    // The reply is about 46,900 characters long; an exact count shows that none of it was dropped
    // on the way.
    EXPECT_EQ(count, 3000);
}

} // namespace
