#include "base/CMainThreadQueue.h"

CMainThreadQueue* CMainThreadQueue::getInstance()
{
    static CMainThreadQueue queue;
    return &queue;
}

void CMainThreadQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back(std::move(work));
}

void CMainThreadQueue::runPending()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        work.swap(m_Pending);
    }
    for (auto& item : work) {
        item();
    }
}

size_t CMainThreadQueue::getPendingCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}
