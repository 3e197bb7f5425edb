/*
 * Collects work under a mutex, stamps it with the current frame number and runs it on the main
 * thread. A frame calls beginFrame first and runPostedBeforeFrame after it; without the increment,
 * work from the previous frame would still look current and wait.
 */
#include "platform/base/CMainThreadQueue.h"

CMainThreadQueue* CMainThreadQueue::getInstance()
{
    static CMainThreadQueue queue;
    return &queue;
}

void CMainThreadQueue::post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The stamp is read under the same lock that beginFrame takes, so stamps never decrease along
    // the list.
    m_Pending.push_back(CItem{m_Frame, std::move(work)});
}

void CMainThreadQueue::beginFrame()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Frame;
}

void CMainThreadQueue::runPostedBeforeFrame()
{
    runWhere(true);
}

void CMainThreadQueue::runPending()
{
    runWhere(false);
}

void CMainThreadQueue::runWhere(bool beforeFrameOnly)
{
    std::vector<CItem> work;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!beforeFrameOnly) {
            work.swap(m_Pending);
        } else {
            // Items are in posting order, so those of the current frame are
            // a tail.
            size_t count = 0;
            // With m_Frame at 6, items stamped 5 are taken and the scan stops at the first one
            // stamped 6.
            while (count < m_Pending.size() && m_Pending[count].frame < m_Frame) {
                ++count;
            }
            work.assign(std::make_move_iterator(m_Pending.begin()),
                        std::make_move_iterator(m_Pending.begin() + static_cast<std::ptrdiff_t>(count)));
            m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(count));
        }
    }
    // The lock is already released here, so a work item may call post without deadlocking on the
    // non-recursive mutex.
    for (CItem& item : work) {
        item.work();
    }
}

size_t CMainThreadQueue::getPendingCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}
