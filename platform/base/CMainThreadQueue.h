#pragma once

#include <functional>
#include <mutex>
#include <vector>

// Work handed to the main thread from another thread (the HTTP client's
// worker). The director runs what is queued once per frame, in the order it
// was posted.
class CMainThreadQueue {
public:
    static CMainThreadQueue* getInstance();

    // Thread-safe.
    void post(std::function<void()> work);
    // Main thread only: runs everything posted before the call; work posted
    // while it runs waits for the next call.
    void runPending();
    size_t getPendingCount();

private:
    std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Pending;
};
