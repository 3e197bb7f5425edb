#pragma once

#include "support/COpenSslCodec.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// How a scripted answer goes wrong on purpose.
enum class ELoopbackFailure {
    None,        // answer as scripted
    NoAnswer,    // close the connection without a word
    Http500,     // status 500 with a short text body
    GarbageBody, // a body that is not XML at all
    NoCode,      // an outer document whose `data` element has no `code`
    NotBase64,   // a `code` attribute that is not Base64
    WrongKey,    // the payload enciphered under another key
    Trickle,     // the scripted reply, one byte every kTrickleByteMs (longer than any time limit)
    CloseMidBody, // the scripted reply's headers and half its body, then the connection closed
    Oversized,   // an endless valid-looking body (a `code` that never ends), up to kOversizedBytes
};

// One scripted answer. An XML reply is the inner (real) reply: the server
// puts it into the envelope. A raw reply is served byte for byte (pictures
// for GETs, or a hand-made body).
struct CLoopbackReply {
    std::string m_Xml;
    std::string m_Bytes;
    bool m_isRaw = false;
    std::string m_ContentType;
    int m_Status = 200;
    ELoopbackFailure m_Failure = ELoopbackFailure::None;
    // Waits this long before answering, at most kMaxDelayMs; a stopping
    // server stops waiting.
    int m_DelayMs = 0;
    // Extra response headers ("Location" for a redirect).
    std::vector<std::pair<std::string, std::string>> m_Headers;

    // Long enough to pass the game's 30-second time limit.
    static constexpr int kMaxDelayMs = 45000;
    static constexpr int kTrickleByteMs = 500;
    static constexpr size_t kOversizedBytes = 64u * 1024u * 1024u;

    static CLoopbackReply xml(const std::string& inner);
    // "<result><error code=\"0\" message=\"\"/>" + payload + "</result>"
    static CLoopbackReply ok(const std::string& payload = std::string());
    // A reply whose `error` element carries a code and a message.
    static CLoopbackReply error(int code, const std::string& message,
                                const std::string& payload = std::string());
    static CLoopbackReply raw(const std::string& bytes,
                              const std::string& contentType = "application/octet-stream");
    static CLoopbackReply failure(ELoopbackFailure failure);

    CLoopbackReply& withDelay(int milliseconds);
    CLoopbackReply& withStatus(int status);
    CLoopbackReply& withHeader(const std::string& name, const std::string& value);
};

// One request as the server saw it.
struct CLoopbackRequest {
    std::string m_Method; // "POST" or "GET"
    std::string m_Path;   // "/mission.php"
    // POST: the deciphered `code` field; GET: the address's query text.
    std::string m_Query;
    std::string m_Body;        // the body as received
    std::string m_ContentType; // the request's Content-Type header
    bool m_isDecoded = false;  // POST: a `code` field was there and deciphered
};

// A game server on 127.0.0.1 for tests: the gate path "/index_public.php" and
// every game script path answer alike. Each POST's form field `code` is
// deciphered with the server's own OpenSSL codec and recorded, in order, with
// its path; the answer is what the test scripted for that path (and query),
// wrapped in the reply envelope. A POST whose `code` does not decipher gets
// HTTP 400; a request nothing was scripted for gets HTTP 404.
//
// Choosing the answer: first the one-shot replies queued for the path (the
// oldest whose filter matches is used up), then the standing replies with a
// filter (the latest set first), then the path's standing default, then the
// reply provider, else 404. A filter is text the plain query must contain
// ("mode=10") or a predicate.
//
// The server runs its own threads; every method is thread-safe. Many can run
// in one process; the destructor stops and joins.
class CLoopbackServer {
  public:
    using QueryMatch = std::function<bool(const std::string& query)>;
    // Consulted when nothing scripted matches; true when it filled the reply.
    // Runs on a server thread.
    using ReplyProvider = std::function<bool(const CLoopbackRequest& request, CLoopbackReply* reply)>;
    // Told of every request as it arrives, before it is answered; runs on a
    // server thread.
    using RequestListener = std::function<void(const CLoopbackRequest& request)>;

    CLoopbackServer();
    ~CLoopbackServer();
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    // Port 0 picks a free one. False when the port cannot be bound or the
    // server is already running.
    bool start(int port = 0);
    // Answers under way are cut short; joins the server thread. Scripts and
    // records stay; the server can be started again.
    void stop();
    bool isRunning() const;
    int getPort() const { return m_Port; }
    const std::string& getHost() const { return m_Host; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string getUrl(const std::string& path) const;

    // The tests' key unless set otherwise.
    void setKey(const uint8_t key[32]);
    COpenSslCodec getCodec() const;

    void setReply(const std::string& path, const CLoopbackReply& reply);
    void setReply(const std::string& path, const std::string& queryContains, const CLoopbackReply& reply);
    void setReplyIf(const std::string& path, QueryMatch match, const CLoopbackReply& reply);
    void queueReply(const std::string& path, const CLoopbackReply& reply);
    void queueReply(const std::string& path, const std::string& queryContains, const CLoopbackReply& reply);
    void clearReplies();
    void setReplyProvider(ReplyProvider provider);
    void setRequestListener(RequestListener listener);

    std::vector<CLoopbackRequest> getRequests() const;
    size_t getRequestCount() const;
    // True once at least `count` requests have arrived; false after the wait.
    bool waitForRequests(size_t count, int timeoutMs) const;
    // The plain query of the last request to the path; empty when none.
    std::string lastQuery(const std::string& path) const;
    void clearRequests();

    // A loopback port on which nothing listens (for refused connections).
    static int findUnusedPort();

  private:
    struct CRule {
        std::string path;
        std::string contains;
        QueryMatch match;
        bool hasFilter = false;
        CLoopbackReply reply;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    bool chooseReply(const CLoopbackRequest& request, CLoopbackReply* reply);
    // False when the server began stopping during the wait.
    bool waitDelay(int milliseconds);
    bool isStopping() const;
    void answer(const httplib::Request& request, const CLoopbackReply& reply, httplib::Response& response);
    static bool ruleMatches(const CRule& rule, const CLoopbackRequest& request);

    const std::string m_Host = "127.0.0.1";
    int m_Port = 0;
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Arrived;
    std::condition_variable m_Stopping;
    bool m_isStopping = false;
    COpenSslCodec m_Codec;
    std::deque<CRule> m_Queued;
    std::vector<CRule> m_Standing;
    ReplyProvider m_Provider;
    RequestListener m_Listener;
    std::vector<CLoopbackRequest> m_Requests;
};
