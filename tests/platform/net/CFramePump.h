#pragma once

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CMainThreadQueue.h"

#include <chrono>
#include <functional>
#include <thread>

// Runs what the director runs each frame for the network (the main-thread
// queue, then the autorelease pool) until a condition holds or time is up.
class CFramePump {
  public:
    static void runFrame()
    {
        CMainThreadQueue::getInstance()->runPending();
        CAutoreleasePool::getInstance()->drain();
    }

    static bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            runFrame();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits, without running anything on the main thread, until the worker
    // has posted a delivery.
    static bool waitForPosted(size_t count = 1, int timeoutMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (CMainThreadQueue::getInstance()->getPendingCount() < count) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};
