#pragma once

#include "platform/base/CRef.h"
#include "platform/net/CHttpTransport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CHttpRequest;
class CHttpResponse;

// The engine's shared asynchronous HTTP client.
//
// `send` is called on the main thread and keeps the request (and so its
// call-back's target) until the answer has been handed over. One worker
// thread performs the transfers through the transport (libcurl unless
// another is set), one after another in the order they were sent, following
// no redirects. A finished transfer is posted
// to the main-thread queue, which the director runs once per frame: the
// request's call-back therefore runs on the main thread, at the next frame.
//
// The worker sees only plain copies (address, body, time-outs); reference
// counts are touched on the main thread alone.
//
// A reply body is capped at kMaxBodyBytes: the game's replies are kilobytes,
// and a larger answer (a broken or hostile server) is refused as a failed
// transfer, cut off as it passes the cap rather than buffered first.
class CHttpClient {
  public:
    using JournalListener = std::function<void(const std::string& line)>;
    static constexpr size_t kMaxBodyBytes = 8u * 1024u * 1024u;

    static CHttpClient* getInstance();
    // At exit: stops the worker (a transfer under way is abandoned), joins it
    // and lets every request still pending go without calling back; answers
    // already posted to the main-thread queue are dropped when they run.
    static void destroyInstance();

    // Main thread only. A null request is ignored.
    void send(CHttpRequest* request);

    // Seconds; both 30 by default. They apply to requests sent afterwards.
    // The connect time-out bounds setting up the connection, the read
    // time-out the whole exchange.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return m_TimeoutForConnect; }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return m_TimeoutForRead; }

    // Told on the main thread of every request sent ("request POST <url>")
    // and every response delivered ("response <status> <url>", the status -1
    // with the failure in brackets when no answer arrived).
    void setJournal(JournalListener listener) { m_Journal = std::move(listener); }

    // Main thread. The transport of the transfers taken up from now on (the
    // one under way finishes on the old one); null puts back libcurl.
    void setTransport(std::shared_ptr<CHttpTransport> transport);

    // Requests sent whose call-back has not run yet.
    size_t getPendingCount() const { return m_Pending.size(); }

  private:
    struct CJob {
        uint64_t id = 0;
        CHttpTransfer transfer;
    };
    using CResult = CHttpOutcome;

    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    void startWorker();
    void runWorker();
    // Worker thread: null when the client is stopping.
    std::shared_ptr<CResult> perform(CHttpTransport& transport, const CHttpTransfer& transfer);
    void deliver(uint64_t id, const std::shared_ptr<CResult>& result);
    void journal(const std::string& line);

    static CHttpClient* s_Instance;

    // Main thread.
    const uint64_t m_Serial;
    int m_TimeoutForConnect = 30;
    int m_TimeoutForRead = 30;
    uint64_t m_NextId = 0;
    std::map<uint64_t, CRefHolder<CHttpRequest>> m_Pending;
    JournalListener m_Journal;

    // Shared with the worker.
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    std::deque<CJob> m_Jobs;
    std::atomic<bool> m_isStopping{false};
    std::shared_ptr<CHttpTransport> m_Transport;
    std::thread m_Worker;
};
