/*
 * Checks the loopback server by itself, through httplib and a raw socket instead of the game's
 * client, so that the client tests can build on it. A test scripts replies, posts encoded queries,
 * unwraps the answers with its own codec and compares the server's records with what was sent.
 * Scripts and records belong to one server object, and the fixture makes a new one for each test,
 * so nothing carries over. The last test does without the fixture, because it runs several servers
 * side by side and restarts one.
 */
#include "support/CLoopbackServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Sends one request by hand and reads everything until the server closes.
std::string exchangeRaw(int port, const std::string& text)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        // Trouble is reported as text in parentheses, because an empty string is what the caller
        // expects from a server that closes without answering; a failed connection must not pass
        // for that.
        return "(no socket)";
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Five seconds for each read, so a server that neither answers nor closes cannot hang the
    // test: recv then returns -1.
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string received;
    // A send cut short counts as a failure too. MSG_NOSIGNAL turns a closed connection into an
    // error return instead of a SIGPIPE that would end the test program.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            received.append(buffer, static_cast<size_t>(got));
        }
        // recv gives 0 when the server closes in good order. A negative value is an error or the
        // time limit, and the mark keeps it from looking like a normal end.
        if (got < 0) {
            received += "(read failed)";
        }
    } else {
        received = "(no connection)";
    }
    close(fd);
    return received;
}

// Posts as the game does, through an HTTP client independent of the module's.
class CLoopbackServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_Server.start()); }

    // Makes a new client for each call. The result tests as false when no HTTP answer came, so
    // check it before reading status or body.
    httplib::Result post(const std::string& path, const std::string& query, int readTimeoutMs = 5000)
    {
        httplib::Client client(m_Server.getHost(), m_Server.getPort());
        client.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
        return client.Post(path.c_str(), m_Codec.encodeRequestBody(query),
                           "application/x-www-form-urlencoded");
    }

    // The inner reply of a POST, or "" when the answer does not decode.
    std::string postForXml(const std::string& path, const std::string& query)
    {
        httplib::Result result = post(path, query);
        std::string xml;
        // The order counts: status and body exist only when the result holds an answer, so that
        // test comes first.
        if (!result || result->status != 200 || !m_Codec.unwrapReply(result->body, &xml)) {
            return std::string();
        }
        return xml;
    }

    CLoopbackServer m_Server;
    COpenSslCodec m_Codec;
};

} // namespace

TEST_F(CLoopbackServerTest, RecordsThePlainQueriesInOrder)
{
    m_Server.setReply("/mission.php", CLoopbackReply::ok());
    m_Server.setReply("/index_public.php", CLoopbackReply::ok());
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"/index_public.php", "lang=0&did=abc&dos=Android&market=google"},
        {"/mission.php", "lang=0&uid=7&mode=1&tidx=3"},
        {"/mission.php", "lang=0&uid=7&mode=2"},
    };
    for (const auto& request : sent) {
        ASSERT_TRUE(post(request.first, request.second));
    }
    ASSERT_TRUE(m_Server.waitForRequests(3, 5000));
    const std::vector<CLoopbackRequest> seen = m_Server.getRequests();
    // Must be fatal: the loop below indexes seen by the size of sent.
    ASSERT_EQ(seen.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(seen[i].m_Method, "POST");
        EXPECT_EQ(seen[i].m_Path, sent[i].first);
        EXPECT_EQ(seen[i].m_Query, sent[i].second);
        EXPECT_TRUE(seen[i].m_isDecoded);
        // The record keeps both forms, the deciphered query and the body as it came in.
        EXPECT_EQ(seen[i].m_Body, m_Codec.encodeRequestBody(sent[i].second));
    }
    // Of the two queries to this path the later one is given; a path that was not asked for gives
    // an empty string.
    EXPECT_EQ(m_Server.lastQuery("/mission.php"), "lang=0&uid=7&mode=2");
    EXPECT_EQ(m_Server.lastQuery("/bank.php"), "");
    m_Server.clearRequests();
    EXPECT_EQ(m_Server.getRequestCount(), 0u);
}

TEST_F(CLoopbackServerTest, WrapsTheScriptedReplyInTheEnvelope)
{
    const std::string inner =
        "<result><error code=\"0\" message=\"\"/><notice_count>0</notice_count></result>";
    m_Server.setReply("/index_public.php", CLoopbackReply::xml(inner));
    httplib::Result result = post("/index_public.php", "lang=0&mode=10");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);

    // The envelope by hand: the code of the data element is Base64 of whole
    // blocks whose plain text is the reply followed by zeros only.
    const size_t start = result->body.find("<data code=\"");
    ASSERT_NE(start, std::string::npos);
    // 12 is the length of the searched text <data code=" so from points at the first character of
    // the Base64.
    const size_t from = start + 12;
    const std::string code = result->body.substr(from, result->body.find('"', from) - from);
    std::string cipher;
    std::string plain;
    ASSERT_TRUE(COpenSslCodec::base64Decode(code, &cipher));
    ASSERT_TRUE(m_Codec.decipherBlocks(cipher, &plain));
    // Fatal because the lines below subtract the sizes: they are unsigned, and a shorter plain
    // text would wrap round to a huge number.
    ASSERT_GE(plain.size(), inner.size());
    EXPECT_EQ(plain.substr(0, inner.size()), inner);
    EXPECT_EQ(plain.substr(inner.size()), std::string(plain.size() - inner.size(), '\0'));
    // The padding stays below one block of 16. This reply has 75 bytes, so it fills five blocks,
    // 80 bytes, with 5 zeros at the end.
    EXPECT_LT(plain.size() - inner.size(), 16u);
}

// A queued reply that fits the query wins, the oldest first, and is used once. Then come the
// standing replies with a filter, the latest first, and last the path's reply without one.
TEST_F(CLoopbackServerTest, ChoosesQueuedThenFilteredThenDefaultReplies)
{
    m_Server.setReply("/mission.php", CLoopbackReply::xml("<default/>"));
    m_Server.setReply("/mission.php", "mode=10", CLoopbackReply::xml("<ten/>"));
    // This filter is added after the one for mode=10, which is why it wins below for a query that
    // fits both.
    m_Server.setReplyIf(
        "/mission.php", [](const std::string& q) { return q.find("tidx=5") != std::string::npos; },
        CLoopbackReply::xml("<five/>"));
    m_Server.queueReply("/mission.php", CLoopbackReply::xml("<once/>"));
    m_Server.queueReply("/mission.php", "mode=3", CLoopbackReply::xml("<three-once/>"));

    EXPECT_EQ(postForXml("/mission.php", "mode=3"), "<once/>");       // oldest queued first
    EXPECT_EQ(postForXml("/mission.php", "mode=1"), "<default/>");    // the queued mode=3 does not fit
    EXPECT_EQ(postForXml("/mission.php", "mode=3"), "<three-once/>"); // used up now
    EXPECT_EQ(postForXml("/mission.php", "mode=3"), "<default/>");
    EXPECT_EQ(postForXml("/mission.php", "mode=10"), "<ten/>");
    EXPECT_EQ(postForXml("/mission.php", "mode=10"), "<ten/>");         // standing
    EXPECT_EQ(postForXml("/mission.php", "mode=10&tidx=5"), "<five/>"); // the latest filter first

    m_Server.setReply("/mission.php", "mode=10", CLoopbackReply::xml("<ten-again/>")); // replaces
    EXPECT_EQ(postForXml("/mission.php", "mode=10"), "<ten-again/>");

    // Takes the path's default away as well, so the answer turns into 404.
    m_Server.clearReplies();
    httplib::Result result = post("/mission.php", "mode=10");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

TEST_F(CLoopbackServerTest, UnscriptedPathsAndUndecodableCodes)
{
    m_Server.setReply("/bank.php", CLoopbackReply::ok());
    httplib::Result unscripted = post("/mission.php", "lang=0&uid=1");
    ASSERT_TRUE(unscripted);
    EXPECT_EQ(unscripted->status, 404);

    httplib::Client client(m_Server.getHost(), m_Server.getPort());
    // Three bodies without a readable query: no code field at all, a code that percent-decodes to
    // three asterisks, which are not Base64, and a real code that has lost its first four
    // characters.
    const std::string bodies[] = {"nothing=here", "code=%2a%2a%2a",
                                  "code=" + m_Codec.encodeQuery("x").substr(4)};
    for (const std::string& body : bodies) {
        httplib::Result result = client.Post("/bank.php", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        // The path is scripted, so 400 is about the body; a path without a script gave 404 above.
        EXPECT_EQ(result->status, 400) << body;
    }
    const std::vector<CLoopbackRequest> seen = m_Server.getRequests();
    // Refused requests are recorded like the others: one 404 and three 400s. The first one is
    // marked as decoded, since a missing script does not keep its query from being read.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].m_isDecoded);
    EXPECT_FALSE(seen[1].m_isDecoded);
    EXPECT_FALSE(seen[2].m_isDecoded);
    EXPECT_FALSE(seen[3].m_isDecoded);
    // The body is kept as received even when it cannot be decoded, so a test can still see what
    // was sent.
    EXPECT_EQ(seen[3].m_Body, bodies[2]);
}

TEST_F(CLoopbackServerTest, FailureModesAnswerAsTheyClaim)
{
    const std::string inner = "<result><error code=\"0\" message=\"\"/></result>";
    struct Case {
        ELoopbackFailure failure;
        // False when the connection ends without any HTTP answer; the status of such a case is not
        // looked at.
        bool answered;
        int status;
    };
    const Case cases[] = {
        {ELoopbackFailure::NoAnswer, false, 0},     {ELoopbackFailure::Http500, true, 500},
        {ELoopbackFailure::GarbageBody, true, 200}, {ELoopbackFailure::NoCode, true, 200},
        {ELoopbackFailure::NotBase64, true, 200},   {ELoopbackFailure::WrongKey, true, 200},
    };
    for (const Case& c : cases) {
        // The failing reply still holds the proper XML, so a mode that let it through would show
        // up as xml equal to inner.
        CLoopbackReply reply = CLoopbackReply::xml(inner);
        reply.m_Failure = c.failure;
        m_Server.setReply("/user_ability_value_dev.php", reply);
        httplib::Result result = post("/user_ability_value_dev.php", "lang=0&uid=1");
        const int which = static_cast<int>(c.failure);
        ASSERT_EQ(static_cast<bool>(result), c.answered) << which;
        if (!result) {
            continue;
        }
        EXPECT_EQ(result->status, c.status) << which;
        std::string xml;
        const bool decoded = m_Codec.unwrapReply(result->body, &xml);
        // Either outcome will do, because deciphering with a wrong key may still yield some text;
        // it just must not be the scripted reply.
        EXPECT_TRUE(!decoded || xml != inner) << which;
    }

    // No answer means not one byte before the connection closes.
    m_Server.setReply("/quest_dev.php", CLoopbackReply::failure(ELoopbackFailure::NoAnswer));
    const std::string body = m_Codec.encodeRequestBody("lang=0&uid=1");
    // Content-Length is taken from the body, so the server has a complete request before it and
    // the silence is the scripted failure, not a wait for more bytes.
    EXPECT_EQ(exchangeRaw(m_Server.getPort(), "POST /quest_dev.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                              "Content-Type: application/x-www-form-urlencoded\r\n"
                                              "Content-Length: " +
                                                  std::to_string(body.size()) + "\r\n\r\n" + body),
              "");
    // The request is recorded and deciphered even though it got no answer.
    EXPECT_EQ(m_Server.lastQuery("/quest_dev.php"), "lang=0&uid=1");

    // The wrong key's envelope is well formed: only the key is wrong.
    CLoopbackReply wrong = CLoopbackReply::xml(inner);
    wrong.m_Failure = ELoopbackFailure::WrongKey;
    m_Server.setReply("/bank.php", wrong);
    httplib::Result result = post("/bank.php", "lang=0");
    ASSERT_TRUE(result);
    // 6 is the length of code=" which puts from at the start of the Base64.
    const size_t from = result->body.find("code=\"") + 6;
    std::string cipher;
    ASSERT_TRUE(
        COpenSslCodec::base64Decode(result->body.substr(from, result->body.find('"', from) - from), &cipher));
    // Whole blocks of 16, so a reader gets as far as deciphering before anything looks wrong.
    EXPECT_EQ(cipher.size() % 16, 0u);

    // A status of the test's choice still carries a decodable body.
    m_Server.setReply("/index_public.php", CLoopbackReply::xml(inner).withStatus(404));
    result = post("/index_public.php", "lang=0");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    std::string xml;
    ASSERT_TRUE(m_Codec.unwrapReply(result->body, &xml));
    EXPECT_EQ(xml, inner);
}

TEST_F(CLoopbackServerTest, SlowAnswersOutlastAShortClientTimeout)
{
    m_Server.setReply("/battle.php", CLoopbackReply::ok().withDelay(5000));
    // The client gives up after 200 ms, long before the delayed answer is due, so the result holds
    // none.
    httplib::Result result = post("/battle.php", "lang=0&uid=1", 200);
    EXPECT_FALSE(result);
    // The request was recorded before the wait; stopping cuts the wait short.
    EXPECT_EQ(m_Server.lastQuery("/battle.php"), "lang=0&uid=1");
    m_Server.stop();
    EXPECT_FALSE(m_Server.isRunning());
}

TEST_F(CLoopbackServerTest, ServesRawBytesForGets)
{
    // The length is given because the literal has zero bytes in it: taken as a C string it would
    // end after 8 of its 16 bytes.
    const std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    m_Server.setReply("/img/notice_0.png", CLoopbackReply::raw(picture, "image/png"));
    httplib::Client client(m_Server.getHost(), m_Server.getPort());
    // The script is set for the bare path; the part after the question mark does not keep it from
    // being found.
    httplib::Result result = client.Get("/img/notice_0.png?v=2");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, picture);
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
    const std::vector<CLoopbackRequest> seen = m_Server.getRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].m_Method, "GET");
    EXPECT_EQ(seen[0].m_Path, "/img/notice_0.png");
    // A GET has no code to decipher: its query is recorded as it stands in the URL, without the
    // question mark.
    EXPECT_EQ(seen[0].m_Query, "v=2");

    result = client.Get("/img/notice_1.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

TEST_F(CLoopbackServerTest, AnotherKeyIsUsedBothWays)
{
    uint8_t key[32];
    for (int i = 0; i < 32; ++i) {
        // The bytes run down from 0xF0 to 0xD1 (240 - 31 = 209). The values matter little, as long
        // as the key differs from the one the fixture's codec uses.
        key[i] = static_cast<uint8_t>(0xF0 - i);
    }
    // Set on a server that is already running, and in force for the next request.
    m_Server.setKey(key);
    m_Server.setReply("/shop.php", CLoopbackReply::ok());
    COpenSslCodec other(key);
    httplib::Client client(m_Server.getHost(), m_Server.getPort());
    httplib::Result result = client.Post("/shop.php", other.encodeRequestBody("lang=0&uid=1"),
                                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    std::string xml;
    EXPECT_TRUE(other.unwrapReply(result->body, &xml));
    // Unwrapping with the fixture's key may fail or yield other text; both are accepted, and only
    // the real reply would be wrong.
    EXPECT_FALSE(m_Codec.unwrapReply(result->body, &xml) && xml == CLoopbackReply::ok().m_Xml);
    EXPECT_EQ(m_Server.lastQuery("/shop.php"), "lang=0&uid=1");

    // The tests' key no longer deciphers.
    result = post("/shop.php", "lang=0&uid=1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
}

TEST(CLoopbackServer, ManyServersStartAndStopCleanly)
{
    std::vector<std::unique_ptr<CLoopbackServer>> servers;
    for (int i = 0; i < 4; ++i) {
        servers.push_back(std::make_unique<CLoopbackServer>());
        ASSERT_TRUE(servers.back()->start());
        // Each server gets a reply of its own, <n0/> to <n3/>, so the answer tells which server
        // gave it.
        servers.back()->setReply("/news.php", CLoopbackReply::xml("<n" + std::to_string(i) + "/>"));
    }
    COpenSslCodec codec;
    for (int i = 0; i < 4; ++i) {
        // Compares each port with those of the servers before it, which covers all six pairs of
        // the four.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(servers[i]->getPort(), servers[j]->getPort());
        }
        httplib::Client client(servers[i]->getHost(), servers[i]->getPort());
        httplib::Result result =
            client.Post("/news.php", codec.encodeRequestBody("lang=0"), "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        std::string xml;
        ASSERT_TRUE(codec.unwrapReply(result->body, &xml));
        EXPECT_EQ(xml, "<n" + std::to_string(i) + "/>");
    }
    // Stopped, the port refuses; started again, scripts and records remain.
    const int port = servers[0]->getPort();
    servers[0]->stop();
    {
        httplib::Client client("127.0.0.1", port);
        EXPECT_FALSE(
            client.Post("/news.php", codec.encodeRequestBody("lang=0"), "application/x-www-form-urlencoded"));
    }
    ASSERT_TRUE(servers[0]->start());
    // Starting a server that already runs gives false; the posts below still reach it.
    EXPECT_FALSE(servers[0]->start());
    // Asks for the port again instead of using the old number, so the test does not depend on a
    // restart keeping it.
    httplib::Client client(servers[0]->getHost(), servers[0]->getPort());
    ASSERT_TRUE(
        client.Post("/news.php", codec.encodeRequestBody("lang=1"), "application/x-www-form-urlencoded"));
    // One request from the loop before the stop and one after the restart. The refused one in
    // between never arrived.
    EXPECT_EQ(servers[0]->getRequestCount(), 2u);
    // All four are running at this point, so the destructor has to end a running server without a
    // stop() before it.
    servers.clear();

    const int unused = CLoopbackServer::findUnusedPort();
    ASSERT_GT(unused, 0);
    httplib::Client refused("127.0.0.1", unused);
    // The client's tests for refused connections rest on this: a port reported as unused gives no
    // answer.
    EXPECT_FALSE(refused.Get("/"));
}
