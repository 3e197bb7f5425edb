#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Work handed to the main thread from another thread (the HTTP client's
// worker). The director runs it once per frame, in the order it was posted,
// and only what was posted before that frame began: an answer that arrives
// while a frame is under way is delivered at the next frame, however fast the
// other side was.
class CMainThreadQueue {
public:
    static CMainThreadQueue* getInstance();

    // Thread-safe.
    void post(std::function<void()> work);
    // Main thread: a frame begins (the director calls it first thing).
    void beginFrame();
    // Main thread: runs what was posted before the current frame began.
    void runPostedBeforeFrame();
    // Main thread: runs everything posted before the call; work posted while
    // it runs waits for the next call.
    void runPending();
    size_t getPendingCount();

private:
    struct CItem {
        uint64_t frame = 0;
        std::function<void()> work;
    };
    void runWhere(bool beforeFrameOnly);

    std::mutex m_Mutex;
    std::vector<CItem> m_Pending;
    uint64_t m_Frame = 0;
};
