/*
 * Runs the HTTP client against a scripted loopback server and checks what a reply handler is
 * given: success flag, code, body, error text, thread and order. A test scripts the server, sends
 * a request whose call-back is a probe's member function, and pumps frames until the probe has
 * recorded the answer. Frames matter because a worker thread fetches the answer, the main-thread
 * queue hands it over, and draining the pool drops the creator's references. The client is a
 * singleton shared by the tests, so the fixture destroys it after each one and then expects no
 * probe to be left alive.
 */
#include "platform/net/CHttpClient.h"
#include "platform/net/CHttpRequest.h"
#include "platform/net/CHttpResponse.h"

#include "CFramePump.h"
#include "support/CLoopbackServer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A reply handler's owner, as a screen of the game would be.
class CProbe : public CRef {
  public:
    // The constructor adds one and the destructor takes one away, so a test can tell that a probe
    // is gone without touching its pointer. It is a plain int: probes have to be made and
    // destroyed on one thread.
    static int s_Alive;

    // What one call-back saw, copied out of the response so that it can be checked after the call
    // has returned.
    struct CSeen {
        bool isSucceed = false;
        int code = 0;
        std::string body;
        std::string error;
        std::string tag;
        std::string url;
        // Not retained: use it for comparing addresses unless the test itself knows that the
        // request is still alive.
        CHttpRequest* request = nullptr;
        std::thread::id thread;
    };

    // The caller gets no lasting reference: a test that reads the probe after a frame retains it
    // first and releases it at its end.
    static CProbe* create() { return vcCreate<CProbe>(); }
    bool init() { return true; }
    ~CProbe() override { --s_Alive; }

    void cbResponse(CHttpClient* client, CHttpResponse* response)
    {
        m_Client = client;
        CSeen seen;
        seen.isSucceed = response->isSucceed();
        seen.code = response->getResponseCode();
        // Copied by range, not as a C string, so zero bytes in the body are kept; the picture test
        // depends on this.
        seen.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        seen.error = response->getErrorBuffer();
        seen.thread = std::this_thread::get_id();
        seen.request = response->getHttpRequest();
        // With no request in the response, tag and url stay empty and the rest is still recorded.
        if (seen.request) {
            seen.tag = seen.request->getTag();
            seen.url = seen.request->getUrl();
        }
        // Recorded before the hook runs, because a hook may send the next request or destroy the
        // client, and the tests wait on the size of m_Seen.
        m_Seen.push_back(seen);
        if (m_onResponse) {
            m_onResponse(response);
        }
    }

    // One entry for each call-back in order of arrival, so a size of 1 also shows that no second
    // call has come.
    std::vector<CSeen> m_Seen;
    // The client that called last. It dangles once that client is destroyed, so compare it but do
    // not call through it then.
    CHttpClient* m_Client = nullptr;
    // Optional hook of the test. cbResponse checks it first, since calling an empty std::function
    // throws.
    std::function<void(CHttpResponse*)> m_onResponse;

    CProbe() { ++s_Alive; }
};

int CProbe::s_Alive = 0;

class CHttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its server.
        ASSERT_TRUE(m_Server.start());
        // Clears what is left in the queue and the pool before the counter is set to zero; a
        // left-over probe dying later would take the count below zero.
        CFramePump::runFrame();
        CProbe::s_Alive = 0;
    }

    void TearDown() override
    {
        // The client goes first: it lets go of its requests, and they of their probes, before the
        // pool is drained and the probes are counted.
        CHttpClient::destroyInstance();
        m_Server.stop();
        // Two frames, so that whatever the first one leaves in the queue or the pool gets a second
        // pass before the count.
        CFramePump::runFrame();
        CFramePump::runFrame();
        // Fails any test that leaves a probe alive, for example by a retain() without its
        // release().
        EXPECT_EQ(CProbe::s_Alive, 0);
    }

    // A request as the game builds one: POST, "code=..." body, the probe's
    // member function as its call-back.
    CHttpRequest* makePost(CProbe* probe, const std::string& path, const std::string& query, int port = 0)
    {
        CHttpRequest* request = CHttpRequest::create();
        // Port 0 stands for the fixture's server. Any other value is used as given, which lets a
        // test aim at a port where nobody listens.
        request->setUrl("http://127.0.0.1:" + std::to_string(port ? port : m_Server.getPort()) + path);
        request->setRequestType(CHttpRequest::EType::POST);
        const std::string body = m_Codec.encodeRequestBody(query);
        request->setRequestData(body.data(), body.size());
        request->setResponseCallback(probe, &CProbe::cbResponse);
        return request;
    }

    // The counterpart for raw files: no body is set, and the address is always the fixture's
    // server.
    CHttpRequest* makeGet(CProbe* probe, const std::string& path)
    {
        CHttpRequest* request = CHttpRequest::create();
        request->setUrl(m_Server.getUrl(path));
        request->setRequestType(CHttpRequest::EType::GET);
        request->setResponseCallback(probe, &CProbe::cbResponse);
        return request;
    }

    CLoopbackServer m_Server;
    COpenSslCodec m_Codec;
};

} // namespace

// Follows one POST through its stages: sent, answered but undelivered, then delivered by a single
// run of the queue.
TEST_F(CHttpClientTest, PostIsDeliveredOnTheMainThreadAtTheNextFrame)
{
    const std::string inner = "<result><error code=\"0\" message=\"\"/><entry level=\"3\"/></result>";
    m_Server.setReply("/user_ability_value_dev.php", CLoopbackReply::xml(inner));
    CProbe* probe = CProbe::create();
    CHttpRequest* request = makePost(probe, "/user_ability_value_dev.php", "lang=0&uid=1001");
    request->setTag("status");
    CHttpClient* client = CHttpClient::getInstance();
    // These are the defaults, and they can be checked here because the teardown before this test
    // destroyed any client with changed limits.
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 30);
    client->send(request);
    EXPECT_EQ(client->getPendingCount(), 1u);

    // The answer is in, but nothing is called until the frame runs the queue.
    ASSERT_TRUE(CFramePump::waitForPosted());
    EXPECT_TRUE(probe->m_Seen.empty());
    // A request counts as pending until it is delivered, not just until its answer has arrived.
    EXPECT_EQ(client->getPendingCount(), 1u);
    // Runs the queue alone instead of a whole frame. Neither the probe nor the request is retained
    // here, so draining the pool now would free them before the checks below.
    CMainThreadQueue::getInstance()->runPending();
    ASSERT_EQ(probe->m_Seen.size(), 1u);
    EXPECT_EQ(client->getPendingCount(), 0u);

    const CProbe::CSeen& seen = probe->m_Seen[0];
    EXPECT_TRUE(seen.isSucceed);
    EXPECT_EQ(seen.code, 200);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.tag, "status");
    EXPECT_EQ(seen.request, request);
    EXPECT_EQ(probe->m_Client, client);
    std::string xml;
    // The handler gets the body still in its envelope; unwrapping is left to the receiver.
    ASSERT_TRUE(m_Codec.unwrapReply(seen.body, &xml));
    EXPECT_EQ(xml, inner);
    EXPECT_EQ(m_Server.lastQuery("/user_ability_value_dev.php"), "lang=0&uid=1001");
    const std::vector<CLoopbackRequest> seenByServer = m_Server.getRequests();
    ASSERT_EQ(seenByServer.size(), 1u);
    // Compares the bytes on the wire, which works only as long as encoding the same query twice
    // gives the same body.
    EXPECT_EQ(seenByServer[0].m_Body, m_Codec.encodeRequestBody("lang=0&uid=1001"));
    EXPECT_EQ(seenByServer[0].m_ContentType, "application/x-www-form-urlencoded");
    // Drains the pool at last; nothing after this line reads seen, which refers into the probe.
    CFramePump::runFrame();
}

// Success here means that an HTTP answer came, whatever its status: 404 and 500 are successes with
// an empty error text. With no answer or a refused connection the flag is false, the code is -1,
// the body is empty and the error text is set.
TEST_F(CHttpClientTest, AnswersWithoutAWorkingReplyStillCallBack)
{
    struct Case {
        const char* name;
        int port; // 0: the server's
        CLoopbackReply reply;
        // When false, the path is left without a script and the reply member is mere filler.
        bool scripted;
        bool isSucceed;
        int code;
    };
    const int refusedPort = CLoopbackServer::findUnusedPort();
    // Zero would make makePost fall back on the server's own port, and the refused case would then
    // get a 404 instead of -1.
    ASSERT_GT(refusedPort, 0);
    const Case cases[] = {
        {"unscripted", 0, CLoopbackReply::ok(), false, true, 404},
        {"http 500", 0, CLoopbackReply::failure(ELoopbackFailure::Http500), true, true, 500},
        {"no answer", 0, CLoopbackReply::failure(ELoopbackFailure::NoAnswer), true, false, -1},
        {"refused", refusedPort, CLoopbackReply::ok(), false, false, -1},
    };
    for (const Case& c : cases) {
        // Drops the script of the case before, so that a case with scripted false really finds
        // none.
        m_Server.clearReplies();
        if (c.scripted) {
            m_Server.setReply("/mission.php", c.reply);
        }
        CProbe* probe = CProbe::create();
        // runUntil drains the pool on each frame, and the client lets go after the call-back, so
        // without this reference the probe would be gone before m_Seen is read.
        probe->retain();
        CHttpClient::getInstance()->send(makePost(probe, "/mission.php", "lang=0&uid=1&mode=1", c.port));
        ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); })) << c.name;
        ASSERT_EQ(probe->m_Seen.size(), 1u) << c.name;
        const CProbe::CSeen& seen = probe->m_Seen[0];
        EXPECT_EQ(seen.isSucceed, c.isSucceed) << c.name;
        EXPECT_EQ(seen.code, c.code) << c.name;
        if (!c.isSucceed) {
            EXPECT_TRUE(seen.body.empty()) << c.name;
            EXPECT_FALSE(seen.error.empty()) << c.name;
        } else {
            EXPECT_TRUE(seen.error.empty()) << c.name;
        }
        probe->release();
    }
}

// A 302 is handed over like any other answer. The target is scripted as well, so a client that
// followed it would deliver another code and raise the request count to 2.
TEST_F(CHttpClientTest, RedirectsAreNotFollowed)
{
    m_Server.setReply("/shop.php", CLoopbackReply::raw("", "text/plain")
                                       .withStatus(302)
                                       .withHeader("Location", m_Server.getUrl("/elsewhere.php")));
    m_Server.setReply("/elsewhere.php", CLoopbackReply::ok());
    CProbe* probe = CProbe::create();
    probe->retain();
    CHttpClient::getInstance()->send(makePost(probe, "/shop.php", "lang=0&uid=1&mode=1"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }));
    EXPECT_TRUE(probe->m_Seen[0].isSucceed);
    EXPECT_EQ(probe->m_Seen[0].code, 302);
    EXPECT_EQ(m_Server.getRequestCount(), 1u);
    probe->release();
}

TEST_F(CHttpClientTest, ReadTimeoutCutsASlowAnswer)
{
    // The delay outlasts the read limit set below but ends before runUntil gives up, so a client
    // that ignored its limit would deliver a success and fail the checks.
    m_Server.setReply("/battle.php", CLoopbackReply::ok().withDelay(4000));
    CHttpClient* client = CHttpClient::getInstance();
    client->setTimeoutForRead(1);
    client->setTimeoutForConnect(1);
    CProbe* probe = CProbe::create();
    probe->retain();
    client->send(makePost(probe, "/battle.php", "lang=0&uid=1&mode=2"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }));
    EXPECT_FALSE(probe->m_Seen[0].isSucceed);
    EXPECT_EQ(probe->m_Seen[0].code, -1);
    EXPECT_FALSE(probe->m_Seen[0].error.empty());
    // A request that timed out leaves the pending count just as an answered one does.
    EXPECT_EQ(client->getPendingCount(), 0u);
    probe->release();
}

TEST_F(CHttpClientTest, TargetLivesUntilItsCallBackHasRun)
{
    // The delay keeps the first frame from delivering the answer; the probe would then be gone
    // before it is expected to be alive.
    m_Server.setReply("/bank.php", CLoopbackReply::ok().withDelay(50));
    CProbe* probe = CProbe::create();
    bool ran = false;
    int countDuringCallBack = 0;
    // Holds a bare pointer on purpose: a retain() anywhere in this test would hide whether the
    // client keeps the target alive by itself.
    probe->m_onResponse = [&](CHttpResponse*) {
        ran = true;
        countDuringCallBack = probe->getReferenceCount();
    };
    CHttpClient::getInstance()->send(makePost(probe, "/bank.php", "lang=0&uid=1&mode=1&gold=5"));
    // The frame ends: the creator's reference and the request's go with the
    // pool, but the client still holds the request and the request the probe.
    CFramePump::runFrame();
    EXPECT_EQ(CProbe::s_Alive, 1);
    EXPECT_GE(probe->getReferenceCount(), 1);

    // Waits on a local flag, not on probe->m_Seen: the frame that delivers also lets the probe go,
    // so the pointer may no longer be used when the condition is tested.
    ASSERT_TRUE(CFramePump::runUntil([&] { return ran; }));
    EXPECT_GE(countDuringCallBack, 1);
    // Released once the call-back has run.
    EXPECT_EQ(CProbe::s_Alive, 0);
}

TEST_F(CHttpClientTest, RequestsGoOutAndComeBackInTheOrderSent)
{
    m_Server.setReply("/guild.php", CLoopbackReply::ok());
    CProbe* probe = CProbe::create();
    std::vector<std::string> order;
    probe->m_onResponse = [&](CHttpResponse* response) {
        // Tags are collected in a local vector, because the probe is not retained and may be gone
        // after the last delivery.
        order.push_back(response->getHttpRequest()->getTag());
    };
    for (int i = 0; i < 5; ++i) {
        CHttpRequest* request = makePost(probe, "/guild.php", "lang=0&uid=1&mode=" + std::to_string(i));
        request->setTag(std::to_string(i));
        CHttpClient::getInstance()->send(request);
    }
    // Sending delivers nothing by itself, and no frame has run yet, so all five are still pending.
    EXPECT_EQ(CHttpClient::getInstance()->getPendingCount(), 5u);
    ASSERT_TRUE(CFramePump::runUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // The server's records are checked too: the order of the call-backs alone would not show in
    // which order the requests went out.
    const std::vector<CLoopbackRequest> seen = m_Server.getRequests();
    ASSERT_EQ(seen.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].m_Query, "lang=0&uid=1&mode=" + std::to_string(i));
    }
}

TEST_F(CHttpClientTest, CallBackMaySendTheNextRequest)
{
    m_Server.setReply("/index_public.php", CLoopbackReply::ok());
    m_Server.setReply("/user_ability_value_dev.php", CLoopbackReply::ok());
    CProbe* probe = CProbe::create();
    probe->m_onResponse = [&](CHttpResponse* response) {
        // Only the first page's answer sends on. Without this check the second answer would send
        // again, and so on with each reply.
        if (response->getHttpRequest()->getUrl().find("/index_public.php") != std::string::npos) {
            CHttpClient::getInstance()->send(
                makePost(probe, "/user_ability_value_dev.php", "lang=0&uid=1001"));
        }
    };
    // Needed because the hook uses the probe for a second request, and the probe is read after
    // both have been delivered.
    probe->retain();
    CHttpClient::getInstance()->send(makePost(probe, "/index_public.php", "lang=0&did=x"));
    // Two entries mean that the request sent from within the call-back was itself answered and
    // delivered.
    ASSERT_TRUE(CFramePump::runUntil([&] { return probe->m_Seen.size() == 2; }));
    EXPECT_EQ(CHttpClient::getInstance()->getPendingCount(), 0u);
    EXPECT_EQ(m_Server.lastQuery("/user_ability_value_dev.php"), "lang=0&uid=1001");
    probe->release();
}

TEST_F(CHttpClientTest, GetReturnsTheBytesAsServed)
{
    std::string picture("\x89PNG\r\n\x1a\n", 8);
    // Puts three zero bytes in the middle: 8 + 3 + 4 makes 15 bytes, of which a copy taken as a C
    // string would keep 8.
    picture += std::string(3, '\0') + "body";
    m_Server.setReply("/img/notice_7.png", CLoopbackReply::raw(picture, "image/png"));
    CProbe* probe = CProbe::create();
    probe->retain();
    CHttpRequest* request = CHttpRequest::create();
    request->setUrl(m_Server.getUrl("/img/notice_7.png"));
    request->setRequestType(CHttpRequest::EType::GET);
    request->setResponseCallback(probe, &CProbe::cbResponse);
    CHttpClient::getInstance()->send(request);
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }));
    EXPECT_EQ(probe->m_Seen[0].code, 200);
    EXPECT_EQ(probe->m_Seen[0].body, picture);
    EXPECT_EQ(m_Server.getRequests().at(0).m_Method, "GET");
    probe->release();
}

TEST_F(CHttpClientTest, JournalTellsOfRequestsAndResponses)
{
    m_Server.setReply("/news.php", CLoopbackReply::ok());
    std::vector<std::string> lines;
    CHttpClient::getInstance()->setJournal([&](const std::string& line) { lines.push_back(line); });
    CProbe* probe = CProbe::create();
    probe->retain();
    const std::string url = m_Server.getUrl("/news.php");
    CHttpClient::getInstance()->send(makePost(probe, "/news.php", "lang=0&uid=1"));
    // The request line is written during send() itself, before any frame has run.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "request POST " + url);
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }));
    // Delivery adds the second line, so each request accounts for two: 2 after this one and 4
    // after the refused one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "response 200 " + url);

    const int refusedPort = CLoopbackServer::findUnusedPort();
    CHttpClient::getInstance()->send(makePost(probe, "/news.php", "lang=0&uid=1", refusedPort));
    ASSERT_TRUE(CFramePump::runUntil([&] { return probe->m_Seen.size() == 2; }));
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 can match only at the start of the line, so a result of 0 means that
    // the line has this prefix. The reason in the parentheses is left open.
    EXPECT_EQ(
        lines[3].rfind("response -1 http://127.0.0.1:" + std::to_string(refusedPort) + "/news.php (", 0), 0u)
        << lines[3];
    probe->release();
}

TEST_F(CHttpClientTest, DestroyWithARequestInFlightDropsItQuietly)
{
    m_Server.setReply("/auction.php", CLoopbackReply::ok().withDelay(5000));
    CProbe* probe = CProbe::create();
    CHttpClient::getInstance()->send(makePost(probe, "/auction.php", "lang=0&uid=1&mode=1"));
    // Drops the creator's references, so that from here the client alone keeps the probe alive and
    // a count of 0 later is the doing of destroyInstance.
    CFramePump::runFrame();
    // Makes sure that the request has reached the server, so the client is destroyed in the middle
    // of a transfer and not before it starts.
    ASSERT_TRUE(m_Server.waitForRequests(1, 5000));
    EXPECT_EQ(CProbe::s_Alive, 1);

    CHttpClient::destroyInstance();
    EXPECT_EQ(CProbe::s_Alive, 0); // the request and its target are let go
    m_Server.stop();
    // Gives a late delivery the chance to show itself; its target no longer exists by now.
    for (int i = 0; i < 3; ++i) {
        CFramePump::runFrame();
    }
    // A new client starts empty.
    EXPECT_EQ(CHttpClient::getInstance()->getPendingCount(), 0u);
}

TEST_F(CHttpClientTest, DestroyDropsAnAnswerNotYetDelivered)
{
    m_Server.setReply("/ranking.php", CLoopbackReply::ok());
    CProbe* probe = CProbe::create();
    probe->retain();
    CHttpClient::getInstance()->send(makePost(probe, "/ranking.php", "lang=0&uid=1"));
    // Runs nothing on the main thread, so the client is destroyed with its answer posted but
    // undelivered.
    ASSERT_TRUE(CFramePump::waitForPosted());
    CHttpClient::destroyInstance();
    // A client made afterwards must not take the old answer for its own.
    m_Server.setReply("/ranking.php", CLoopbackReply::ok().withDelay(300));
    CProbe* second = CProbe::create();
    second->retain();
    CHttpClient::getInstance()->send(makePost(second, "/ranking.php", "lang=0&uid=2"));
    // Runs the old delivery while the new client waits for its own, delayed answer. The old one
    // must neither reach the first probe nor be counted against the new request, hence the pending
    // count of 1.
    CMainThreadQueue::getInstance()->runPending();
    EXPECT_TRUE(probe->m_Seen.empty());
    EXPECT_EQ(CHttpClient::getInstance()->getPendingCount(), 1u);
    ASSERT_TRUE(CFramePump::runUntil([&] { return !second->m_Seen.empty(); }));
    EXPECT_TRUE(probe->m_Seen.empty());
    EXPECT_EQ(second->m_Seen.size(), 1u);
    probe->release();
    second->release();
}

TEST_F(CHttpClientTest, CallBackMayDestroyTheClient)
{
    m_Server.setReply("/setting.php", CLoopbackReply::ok());
    CProbe* probe = CProbe::create();
    probe->retain();
    // The client is destroyed while its own delivery is still on the stack, so the delivery must
    // not use the client after the call-back returns.
    probe->m_onResponse = [](CHttpResponse*) { CHttpClient::destroyInstance(); };
    CHttpClient::getInstance()->send(makePost(probe, "/setting.php", "lang=0&uid=1"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }));
    EXPECT_EQ(probe->m_Seen.size(), 1u);
    probe->release();
}

// --- the reply cap ---

TEST_F(CHttpClientTest, BodyUpToTheCapIsDeliveredAndOneByteMoreIsRefused)
{
    // The limit is inclusive: 8388608 bytes (8 * 1024 * 1024) are delivered and 8388609 are
    // refused.
    const std::string atCap(CHttpClient::kMaxBodyBytes, 'x');
    m_Server.setReply("/img/at.png", CLoopbackReply::raw(atCap));
    m_Server.setReply("/img/over.png", CLoopbackReply::raw(atCap + "x"));
    CProbe* probe = CProbe::create();
    probe->retain();
    CHttpClient::getInstance()->send(makeGet(probe, "/img/at.png"));
    CHttpClient::getInstance()->send(makeGet(probe, "/img/over.png"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return probe->m_Seen.size() == 2; }));
    // Index 0 is the body at the cap because answers come back in the order sent.
    EXPECT_TRUE(probe->m_Seen[0].isSucceed);
    EXPECT_EQ(probe->m_Seen[0].body.size(), CHttpClient::kMaxBodyBytes);
    EXPECT_FALSE(probe->m_Seen[1].isSucceed);
    EXPECT_EQ(probe->m_Seen[1].code, -1);
    EXPECT_TRUE(probe->m_Seen[1].body.empty());
    // The number is part of the text, so a change of kMaxBodyBytes has to be made in these
    // expectations too.
    EXPECT_EQ(probe->m_Seen[1].error, "reply body over 8388608 bytes");
    probe->release();
}

TEST_F(CHttpClientTest, EndlessBodyIsCutAsItPassesTheCap)
{
    // 64 MiB that never finish in time: only a transfer cut at the cap
    // answers before the read time-out, with the cap as its reason.
    m_Server.setReply("/battle.php", CLoopbackReply::failure(ELoopbackFailure::Oversized));
    CHttpClient* client = CHttpClient::getInstance();
    // Raised above the default of 30 to keep the time-out out of the way; the error text then
    // shows that the cap ended the transfer.
    client->setTimeoutForRead(60);
    CProbe* probe = CProbe::create();
    probe->retain();
    client->send(makePost(probe, "/battle.php", "lang=0&uid=1&mode=2"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }, 30000));
    EXPECT_FALSE(probe->m_Seen[0].isSucceed);
    EXPECT_EQ(probe->m_Seen[0].error, "reply body over 8388608 bytes");
    probe->release();
}

// --- the transport seam ---

class CScriptedTransport : public CHttpTransport {
  public:
    // Notes what the client asked for and answers 200 without a connection. It runs on the
    // client's worker and takes no lock, so the test reads the records only after a delivery has
    // shown that the call is over.
    bool perform(const CHttpTransfer& transfer, CHttpOutcome* outcome) override
    {
        m_Urls.push_back(transfer.url);
        m_Bodies.emplace_back(transfer.body.begin(), transfer.body.end());
        // The cap is noted but not applied here, which leaves it to the client to refuse an answer
        // that is too long.
        m_Caps.push_back(transfer.maxBodyBytes);
        outcome->isSucceed = true;
        outcome->responseCode = 200;
        outcome->data.assign(m_Answer.begin(), m_Answer.end());
        m_Threads.push_back(std::this_thread::get_id());
        return true;
    }
    // Change it only while no request is under way, since the worker reads it without a lock.
    std::string m_Answer = "answered";
    std::vector<std::string> m_Urls;
    std::vector<std::string> m_Bodies;
    std::vector<size_t> m_Caps;
    std::vector<std::thread::id> m_Threads;
};

TEST_F(CHttpClientTest, TransportSetInAnswersOnTheWorkerAndIsDeliveredOnTheMainThread)
{
    // The test keeps its own share, to read the records and change the answer while the client
    // uses the transport.
    auto transport = std::make_shared<CScriptedTransport>();
    CHttpClient* client = CHttpClient::getInstance();
    client->setTransport(transport);
    CProbe* probe = CProbe::create();
    probe->retain();
    client->send(makePost(probe, "/battle.php", "lang=0&uid=1&mode=2"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return !probe->m_Seen.empty(); }));
    ASSERT_EQ(transport->m_Urls.size(), 1u);
    EXPECT_EQ(transport->m_Urls[0], m_Server.getUrl("/battle.php"));
    EXPECT_EQ(transport->m_Caps[0], CHttpClient::kMaxBodyBytes);
    EXPECT_NE(transport->m_Threads[0], std::this_thread::get_id());
    EXPECT_TRUE(probe->m_Seen[0].isSucceed);
    EXPECT_EQ(probe->m_Seen[0].body, "answered");
    EXPECT_EQ(probe->m_Seen[0].thread, std::this_thread::get_id());
    // Nothing reached the server, so the answer came from the transport alone.
    EXPECT_EQ(m_Server.getRequestCount(), 0u);

    // A transport's answer over the cap is refused as well; null puts back
    // the network.
    transport->m_Answer.assign(CHttpClient::kMaxBodyBytes + 1, 'y');
    client->send(makePost(probe, "/battle.php", "lang=0&uid=1&mode=2"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return probe->m_Seen.size() == 2; }));
    EXPECT_FALSE(probe->m_Seen[1].isSucceed);
    EXPECT_EQ(probe->m_Seen[1].error, "reply body over 8388608 bytes");

    client->setTransport(nullptr);
    m_Server.setReply("/battle.php", CLoopbackReply::ok());
    client->send(makePost(probe, "/battle.php", "lang=0&uid=1&mode=2"));
    ASSERT_TRUE(CFramePump::runUntil([&] { return probe->m_Seen.size() == 3; }));
    EXPECT_TRUE(probe->m_Seen[2].isSucceed);
    // One request in all: the two answered by the transport never went over the network.
    EXPECT_EQ(m_Server.getRequestCount(), 1u);
    probe->release();
}
