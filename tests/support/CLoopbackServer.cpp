/*
 * Runs an HTTP server on its own thread, records what it receives and answers from scripted
 * replies. A request goes through handle, which deciphers and records it, then chooseReply,
 * waitDelay and answer. Handlers run on pool threads while a test calls the public methods, so one
 * mutex guards the rules, the requests, the codec, the callbacks and the stopping flag. The
 * listener and the provider are called with that mutex released, but a rule's own match function
 * runs under it and must not call back into the server.
 */
#include "support/CLoopbackServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

// Minus one marks a character that is no hex digit, which lets formDecode test and convert with
// the same function.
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

// Form decoding: "%xx" escapes and "+" for a space.
std::string formDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // A "%" without two hex digits after it is kept as it stands, so "100%" survives,
            // while "a%2Bb+c" becomes "a+b c".
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The first field of that name wins. The value is written only on success; a field without "="
// gives an empty one.
bool formField(const std::string& body, const std::string& name, std::string* value)
{
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        // The split comes before the decoding, so an escaped "&" or "=" inside a value does not
        // cut it. Without "=" the whole pair is the key.
        const std::string key = formDecode(pair.substr(0, equals));
        if (key == name) {
            *value = equals == std::string::npos ? std::string() : formDecode(pair.substr(equals + 1));
            return true;
        }
        start = end + 1;
    }
    return false;
}

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    // Other socket families, such as local ones, get a number that equals no real port.
    return -1;
}

// The HTTP library gives a handler no hold on its connection; the server's
// end of it is found among this process's sockets by its two ports and shut,
// so that the client sees the connection close without any answer.
void closeConnection(int localPort, int remotePort)
{
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) {
        return;
    }
    // The listing itself holds a descriptor open, and it shows up among the entries.
    const int own = dirfd(folder);
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Entries that are not numbers, "." and "..", are dropped here.
        if (!end || *end != '\0' || fd == own || entry->d_name[0] == '\0') {
            continue;
        }
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // Files and pipes fail the first call, and the listening socket, having no peer, fails the
        // second, so what remains is a connected socket.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
            continue;
        }
        // When the client lives in this process too, its end has the two ports the other way round
        // and does not match.
        if (portOf(local) == localPort && portOf(peer) == remotePort) {
            // Shut down, not closed: the descriptor still belongs to the HTTP library, and closing
            // it here would let its number be reused before the library closes it.
            shutdown(static_cast<int>(fd), SHUT_RDWR);
        }
    }
    closedir(folder);
}

} // namespace

// The text is kept plain; answer enciphers and wraps it with the key in force when it is sent.
CLoopbackReply CLoopbackReply::xml(const std::string& inner)
{
    CLoopbackReply reply;
    reply.m_Xml = inner;
    reply.m_ContentType = "text/xml";
    return reply;
}

// The payload goes in as markup, without escaping.
CLoopbackReply CLoopbackReply::ok(const std::string& payload)
{
    return xml("<result><error code=\"0\" message=\"\"/>" + payload + "</result>");
}

// The message stands in a double-quoted attribute, so the characters that could end or break it
// are escaped. The payload is markup and is inserted unchanged.
CLoopbackReply CLoopbackReply::error(int code, const std::string& message, const std::string& payload)
{
    std::string escaped;
    for (char c : message) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return xml("<result><error code=\"" + std::to_string(code) + "\" message=\"" + escaped + "\"/>" +
               payload + "</result>");
}

// Bytes marked raw are sent without the cipher and its wrapper.
CLoopbackReply CLoopbackReply::raw(const std::string& bytes, const std::string& contentType)
{
    CLoopbackReply reply;
    reply.m_Bytes = bytes;
    reply.m_isRaw = true;
    reply.m_ContentType = contentType;
    return reply;
}

// Built on a successful reply, because some failures, such as WrongKey and Trickle, still need
// real content to send.
CLoopbackReply CLoopbackReply::failure(ELoopbackFailure failure)
{
    CLoopbackReply reply = ok();
    reply.m_Failure = failure;
    return reply;
}

// Values outside the range are pulled to its ends, so a negative delay becomes 0.
CLoopbackReply& CLoopbackReply::withDelay(int milliseconds)
{
    m_DelayMs = milliseconds < 0 ? 0 : (milliseconds > kMaxDelayMs ? kMaxDelayMs : milliseconds);
    return *this;
}

CLoopbackReply& CLoopbackReply::withStatus(int status)
{
    // NoAnswer and Http500 replace this status with 500 in answer.
    m_Status = status;
    return *this;
}

CLoopbackReply& CLoopbackReply::withHeader(const std::string& name, const std::string& value)
{
    m_Headers.emplace_back(name, value);
    return *this;
}

CLoopbackServer::CLoopbackServer() = default;

CLoopbackServer::~CLoopbackServer()
{
    // Joins the thread before the members its handlers use are destroyed.
    stop();
}

bool CLoopbackServer::start(int port)
{
    // A second start without a stop in between is refused. Port 0 asks the system for a free one.
    if (m_Server || port < 0 || port > 65535) {
        return false;
    }
    auto server = std::make_unique<httplib::Server>();
    // With four workers, a delayed or trickled reply does not hold up the other requests. The
    // library takes ownership of the pool.
    server->new_task_queue = [] { return new httplib::ThreadPool(4); };
    // One request per connection, so a client has to connect anew for the next one.
    server->set_keep_alive_max_count(1);
    server->set_read_timeout(5, 0);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // The pattern takes any path, so unknown ones also reach handle and are recorded.
    server->Post(".*", handler);
    server->Get(".*", handler);

    int bound = -1;
    if (port == 0) {
        bound = server->bind_to_any_port(m_Host);
    } else if (server->bind_to_port(m_Host, port)) {
        bound = port;
    }
    // The server is still local here, so a failed bind leaves the object unstarted and start can
    // be tried again.
    if (bound <= 0) {
        return false;
    }
    {
        // Clears the flag a previous stop left set; otherwise waitDelay would turn away each
        // request after a restart.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_isStopping = false;
    }
    m_Port = bound;
    m_Server = std::move(server);
    httplib::Server* running = m_Server.get();
    // The thread borrows the pointer: stop joins it before resetting m_Server.
    m_Thread = std::thread([running] { running->listen_after_bind(); });
    // Stopping before the loop runs would leave it running for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_Server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m_Server->is_running()) {
        stop();
        return false;
    }
    return true;
}

// Does nothing when not started, so repeated calls are harmless. Rules, recorded requests and the
// key outlast it and serve the next start.
void CLoopbackServer::stop()
{
    if (!m_Server) {
        return;
    }
    {
        // The flag is raised under the mutex and before the wake-up, so a handler about to sleep
        // in waitDelay cannot miss it. Without this, the join below would have to sit out the
        // delays in progress.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_isStopping = true;
    }
    m_Stopping.notify_all();
    m_Server->stop();
    if (m_Thread.joinable()) {
        // Once joined, no handler is running, and the server object can go.
        m_Thread.join();
    }
    m_Server.reset();
    m_Port = 0;
}

bool CLoopbackServer::isRunning() const
{
    return m_Server && m_Server->is_running();
}

// The path has to bring its own leading slash. The port is known after start and is 0 again after
// stop.
std::string CLoopbackServer::getUrl(const std::string& path) const
{
    return "http://" + m_Host + ":" + std::to_string(m_Port) + path;
}

void CLoopbackServer::setKey(const uint8_t key[32])
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Codec.setKey(key);
}

// Returns a copy, so ciphering runs without the lock and a setKey in the meantime does not disturb
// it.
COpenSslCodec CLoopbackServer::getCodec() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Codec;
}

void CLoopbackServer::setReply(const std::string& path, const CLoopbackReply& reply)
{
    setReply(path, std::string(), reply);
}

// The same path and text replace the earlier reply where it stands. The rule keeps its old place,
// so a filtered rule added after it still goes first in chooseReply.
void CLoopbackServer::setReply(const std::string& path, const std::string& queryContains,
                               const CLoopbackReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const bool hasFilter = !queryContains.empty();
    for (CRule& rule : m_Standing) {
        if (rule.path == path && rule.hasFilter == hasFilter && !rule.match &&
            rule.contains == queryContains) {
            rule.reply = reply;
            return;
        }
    }
    m_Standing.push_back(CRule{path, queryContains, nullptr, hasFilter, reply});
}

// Functions cannot be compared, so each call adds a rule, and the latest one that matches wins. An
// empty function makes it a plain reply for the path.
void CLoopbackServer::setReplyIf(const std::string& path, QueryMatch match, const CLoopbackReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const bool hasFilter = static_cast<bool>(match);
    m_Standing.push_back(CRule{path, std::string(), std::move(match), hasFilter, reply});
}

void CLoopbackServer::queueReply(const std::string& path, const CLoopbackReply& reply)
{
    queueReply(path, std::string(), reply);
}

// Queued replies are not merged: each is an entry of its own and is used up by one matching
// request.
void CLoopbackServer::queueReply(const std::string& path, const std::string& queryContains,
                                 const CLoopbackReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queued.push_back(CRule{path, queryContains, nullptr, !queryContains.empty(), reply});
}

// The provider stays, so requests then fall through to it.
void CLoopbackServer::clearReplies()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Queued.clear();
    m_Standing.clear();
}

// An empty function takes the provider away.
void CLoopbackServer::setReplyProvider(ReplyProvider provider)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Provider = std::move(provider);
}

// The listener runs on the thread handling the request and holds up that reply until it returns.
void CLoopbackServer::setRequestListener(RequestListener listener)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Listener = std::move(listener);
}

std::vector<CLoopbackRequest> CLoopbackServer::getRequests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

size_t CLoopbackServer::getRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

// The count is the total on record, not the number of new arrivals: with 3 recorded, waiting for
// one more means passing 4. False means the time ran out first.
bool CLoopbackServer::waitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested before sleeping, so a timeout of 0 is a plain check.
    return m_Arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                              [&] { return m_Requests.size() >= count; });
}

// Searches from the newest back. Empty can mean no request, an empty query or a body that did not
// decipher.
std::string CLoopbackServer::lastQuery(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Requests.rbegin(); it != m_Requests.rend(); ++it) {
        if (it->m_Path == path) {
            return it->m_Query;
        }
    }
    return std::string();
}

void CLoopbackServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Counting starts again from 0, so a total noted earlier no longer fits waitForRequests.
    m_Requests.clear();
}

// Binds to port 0, reads back the number the system chose and releases it. Nothing reserves it
// afterwards, so another process may take it before it is used. Minus one means failure.
int CLoopbackServer::findUnusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// Called with the mutex held.
bool CLoopbackServer::ruleMatches(const CRule& rule, const CLoopbackRequest& request)
{
    if (rule.path != request.m_Path) {
        return false;
    }
    if (rule.match) {
        return rule.match(request.m_Query);
    }
    // A plain substring test on the query: "id=1" also matches "id=12".
    return rule.contains.empty() || request.m_Query.find(rule.contains) != std::string::npos;
}

// The order is queued replies, oldest first, then filtered standing rules, then unfiltered ones,
// both newest first, and last the provider. A queued reply thus overrides a standing one until it
// is spent.
bool CLoopbackServer::chooseReply(const CLoopbackRequest& request, CLoopbackReply* reply)
{
    ReplyProvider provider;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Queued.begin(); it != m_Queued.end(); ++it) {
            if (ruleMatches(*it, request)) {
                *reply = it->reply;
                // Copied out first, since erasing destroys the entry. Doing both under one lock
                // keeps two simultaneous requests from getting the same queued reply.
                m_Queued.erase(it);
                return true;
            }
        }
        for (auto it = m_Standing.rbegin(); it != m_Standing.rend(); ++it) {
            if (it->hasFilter && ruleMatches(*it, request)) {
                *reply = it->reply;
                return true;
            }
        }
        // A second pass, so that a general reply for the path cannot hide a filtered one set
        // before it.
        for (auto it = m_Standing.rbegin(); it != m_Standing.rend(); ++it) {
            if (!it->hasFilter && it->path == request.m_Path) {
                *reply = it->reply;
                return true;
            }
        }
        // Copied so that it can be called after the lock is released: it may be slow or use the
        // server's own locking methods.
        provider = m_Provider;
    }
    return provider && provider(request, reply);
}

// False means the server is stopping, and the caller should give up its answer.
bool CLoopbackServer::waitDelay(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (milliseconds <= 0) {
        return !m_isStopping;
    }
    const int bounded =
        milliseconds > CLoopbackReply::kMaxDelayMs ? CLoopbackReply::kMaxDelayMs : milliseconds;
    // Wakes early when stop raises the flag, and the predicate absorbs spurious wake-ups.
    m_Stopping.wait_for(lock, std::chrono::milliseconds(bounded), [this] { return m_isStopping; });
    return !m_isStopping;
}

bool CLoopbackServer::isStopping() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_isStopping;
}

void CLoopbackServer::handle(const httplib::Request& request, httplib::Response& response)
{
    CLoopbackRequest record;
    record.m_Method = request.method;
    record.m_Path = request.path;
    record.m_Body = request.body;
    record.m_ContentType = request.get_header_value("Content-Type");
    const COpenSslCodec codec = getCodec();
    // A POST carries its query enciphered in the "code" field. Any other request has it in plain
    // sight after the "?".
    if (request.method == "POST") {
        std::string code;
        record.m_isDecoded =
            formField(request.body, "code", &code) && codec.decodeQuery(code, &record.m_Query);
    } else {
        // Taken from the raw target, so escapes in the query stay undecoded.
        const size_t mark = request.target.find('?');
        if (mark != std::string::npos) {
            record.m_Query = request.target.substr(mark + 1);
        }
    }

    RequestListener listener;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Recorded before a reply is chosen and even if deciphering failed, so a test can see a
        // request that gets an error or is still waiting out its delay.
        m_Requests.push_back(record);
        listener = m_Listener;
    }
    m_Arrived.notify_all();
    // Runs before chooseReply, so a listener can still script the reply to this very request.
    if (listener) {
        listener(record);
    }

    if (request.method == "POST" && !record.m_isDecoded) {
        response.status = 400;
        response.set_content("the code field is missing or does not decipher", "text/plain");
        return;
    }
    CLoopbackReply reply;
    if (!chooseReply(record, &reply)) {
        response.status = 404;
        response.set_content("nothing scripted for " + record.m_Path, "text/plain");
        return;
    }
    // The rule was chosen before the wait, so changing the script during the delay does not affect
    // this request.
    if (!waitDelay(reply.m_DelayMs)) {
        response.status = 503;
        response.set_content("stopping", "text/plain");
        return;
    }
    answer(request, reply, response);
}

void CLoopbackServer::answer(const httplib::Request& request, const CLoopbackReply& reply,
                             httplib::Response& response)
{
    // Fetched again after the delay: a key set in the meantime applies to the reply, though the
    // request was deciphered with the earlier one.
    const COpenSslCodec codec = getCodec();
    response.status = reply.m_Status;
    for (const auto& header : reply.m_Headers) {
        response.set_header(header.first, header.second);
    }
    const std::string xmlType = "text/xml";
    switch (reply.m_Failure) {
    case ELoopbackFailure::NoAnswer:
        // The response is still filled in because the library goes on to write one; the connection
        // is already shut, so it does not arrive.
        closeConnection(request.local_port, request.remote_port);
        response.status = 500;
        response.set_content("", "text/plain");
        return;
    case ELoopbackFailure::Http500:
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
        return;
    case ELoopbackFailure::GarbageBody:
        response.set_content("<<< this is not a reply >>> &&&", xmlType);
        return;
    // Well-formed XML whose data element lacks the "code" attribute, unlike the next case, where
    // the attribute is there but its text is not base64.
    case ELoopbackFailure::NoCode:
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><data/></response>\n",
                             xmlType);
        return;
    case ELoopbackFailure::NotBase64:
        response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><data code=\"*** not "
                             "base64 ***\"/></response>\n",
                             xmlType);
        return;
    case ELoopbackFailure::WrongKey: {
        uint8_t other[32];
        for (int i = 0; i < 32; ++i) {
            // XOR with a non-zero constant changes every byte, so this key differs from the real
            // one whatever that is.
            other[i] = static_cast<uint8_t>(codec.getKey()[i] ^ 0xA5);
        }
        response.set_content(COpenSslCodec(other).wrapReply(reply.m_Xml), xmlType);
        return;
    }
    case ELoopbackFailure::Trickle: {
        // The library calls the provider after this function has returned, so the closure shares
        // ownership of the body.
        auto body = std::make_shared<std::string>(codec.wrapReply(reply.m_Xml));
        response.set_content_provider(body->size(), xmlType,
                                      [this, body](size_t offset, size_t /*length*/, httplib::DataSink& sink) {
                                          // One pause per byte: a body of n bytes takes at least n
                                          // times kTrickleByteMs. A stop breaks it off between
                                          // bytes.
                                          if (!waitDelay(CLoopbackReply::kTrickleByteMs)) {
                                              return false;
                                          }
                                          return sink.write(body->data() + offset, 1);
                                      });
        return;
    }
    case ELoopbackFailure::CloseMidBody: {
        auto body = std::make_shared<std::string>(codec.wrapReply(reply.m_Xml));
        response.set_content_provider(body->size(), xmlType,
                                      [body](size_t offset, size_t /*length*/, httplib::DataSink& sink) {
                                          // The header announces the full size, but the body ends
                                          // halfway: for 101 bytes, half is 50, the first call
                                          // writes bytes 0 to 49, and the call at offset 50 breaks
                                          // off.
                                          const size_t half = body->size() / 2;
                                          if (offset >= half) {
                                              return false; // the connection goes, the rest never comes
                                          }
                                          return sink.write(body->data() + offset, half - offset);
                                      });
        return;
    }
    case ELoopbackFailure::Oversized: {
        // One block is reused for the whole body, so the size sent does not have to be held in
        // memory. Chunked sending announces no length, so the client finds out the size only by
        // reading.
        auto chunk = std::make_shared<std::string>(64 * 1024, 'A');
        response.set_chunked_content_provider(
            xmlType, [this, chunk](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    static const char head[] = "<response><data code=\"";
                    // The size less one leaves out the terminating zero.
                    return sink.write(head, sizeof(head) - 1);
                }
                // Tested between blocks, so the total can pass the limit by less than one block.
                // The stop test keeps a long transfer from holding up the join.
                if (offset >= CLoopbackReply::kOversizedBytes || isStopping()) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk->data(), chunk->size());
            });
        return;
    }
    case ELoopbackFailure::None:
        break;
    }
    if (reply.m_isRaw) {
        response.set_content(reply.m_Bytes,
                             reply.m_ContentType.empty() ? "application/octet-stream" : reply.m_ContentType);
    } else {
        // The inner XML is enciphered here, and the type is fixed; a reply's own content type
        // counts for raw bytes alone.
        response.set_content(codec.wrapReply(reply.m_Xml), xmlType);
    }
}
