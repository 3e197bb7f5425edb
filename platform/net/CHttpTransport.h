#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One exchange as the HTTP client's worker hands it to a transport: plain
// copies only (no reference-counted objects cross to the worker).
struct CHttpTransfer {
    bool isPost = false;
    std::string url;
    std::vector<char> body;
    long connectTimeoutMs = 0; // 0: the transport's own default
    long readTimeoutMs = 0;
    // The largest body accepted; a transport stops reading once an answer
    // passes it and reports a failure.
    size_t maxBodyBytes = 0;
    // Set when the client is stopping: a transfer under way is abandoned.
    const std::atomic<bool>* stopping = nullptr;

    bool isStopping() const { return stopping && stopping->load(); }
};

// What came back: an answer (`isSucceed`, the status and the body) or a
// failure with its reason.
struct CHttpOutcome {
    bool isSucceed = false;
    int responseCode = -1;
    std::vector<char> data;
    std::string error;
};

// How the HTTP client moves bytes. The client owns the queue, the order, the
// main-thread delivery and the body cap; a transport only performs one
// exchange at a time on the client's worker thread. The engine's transport is
// libcurl (CHttpClient's default); a program without a network (a fuzzer
// driving the reply handlers) puts in its own.
class CHttpTransport {
  public:
    virtual ~CHttpTransport() = default;
    // Worker thread. Performs one exchange into `outcome`; false when it was
    // abandoned because the client is stopping (nothing is delivered then).
    virtual bool perform(const CHttpTransfer& transfer, CHttpOutcome* outcome) = 0;
    // Any thread: the client is stopping; a transfer waiting in `perform`
    // should return soon.
    virtual void wake() {}
};

// The engine's transport: libcurl, no redirects followed, no proxy for
// loopback, a body longer than the transfer's cap cut off as it arrives.
class CCurlTransport : public CHttpTransport {
  public:
    CCurlTransport();
    ~CCurlTransport() override;
    bool perform(const CHttpTransfer& transfer, CHttpOutcome* outcome) override;
    void wake() override;

  private:
    void* m_Multi = nullptr;
};
