/*
 * Drives interval timers and per-frame updates from one update call per frame, timers first. An
 * entry is tied to an owner, whose running state pauses it, and to a target, which identifies it
 * for unscheduling. While lists are being walked, new entries wait in m_Added and removed ones are
 * only marked dead, so callbacks can schedule and unschedule freely. endFrame then moves the
 * waiting entries into their lists, and sweep erases the dead.
 */
#include "platform/scene/CScheduler.h"

#include "platform/scene/CNode.h"

#include <algorithm>

CScheduler* CScheduler::getInstance()
{
    // Never destroyed: nodes released at exit still unschedule themselves.
    static CScheduler* scheduler = new CScheduler();
    return scheduler;
}

void CScheduler::add(CEntryPtr entry)
{
    // Appending to a list that is being walked would run the new entry in the same frame.
    if (m_isUpdating || m_isFrameOpen) {
        m_Added.push_back(std::move(entry));
    } else if (entry->isUpdate) {
        m_Updates.push_back(std::move(entry));
    } else {
        m_Timers.push_back(std::move(entry));
    }
}

void CScheduler::schedule(CNode* owner, const CSelectorKey& key, CTimerCallback callback, float interval,
                          unsigned repeat, float delay)
{
    if (!callback) {
        return;
    }
    // A key has one live timer: scheduling it again replaces the old one and starts its time and
    // call count from zero.
    unschedule(key);
    auto entry = std::make_shared<CEntry>();
    entry->owner = owner;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = interval > 0 ? static_cast<double>(interval) : 0.0;
    entry->delay = delay > 0 ? static_cast<double>(delay) : 0.0;
    // A delay replaces the interval for the first call only. With delay 2 and interval 0.5, the
    // first call is due after 2 seconds and the next half a second later.
    entry->useDelay = delay > 0;
    entry->repeat = repeat;
    add(std::move(entry));
}

void CScheduler::unschedule(const CSelectorKey& key)
{
    // Waiting entries are searched too, so a timer scheduled and unscheduled within one frame
    // never fires.
    for (auto* list : {&m_Timers, &m_Added}) {
        for (auto& entry : *list) {
            if (!entry->dead && !entry->isUpdate && entry->key == key) {
                entry->dead = true;
            }
        }
    }
    sweep();
}

bool CScheduler::isScheduled(const CSelectorKey& key) const
{
    for (const auto* list : {&m_Timers, &m_Added}) {
        for (const auto& entry : *list) {
            if (!entry->dead && !entry->isUpdate && entry->key == key) {
                return true;
            }
        }
    }
    return false;
}

void CScheduler::unscheduleAllForTarget(const void* target)
{
    for (auto* list : {&m_Timers, &m_Updates, &m_Added}) {
        for (auto& entry : *list) {
            if (entry->key.target == target) {
                entry->dead = true;
            }
        }
    }
    sweep();
}

void CScheduler::unscheduleAllForOwner(const CNode* owner)
{
    // Entries without an owner store null, so a null argument would match and drop them all.
    if (!owner) {
        return;
    }
    for (auto* list : {&m_Timers, &m_Updates, &m_Added}) {
        for (auto& entry : *list) {
            if (entry->owner == owner) {
                entry->dead = true;
            }
        }
    }
    sweep();
}

void CScheduler::scheduleUpdate(CNode* owner, const void* target, CTimerCallback callback)
{
    if (!callback) {
        return;
    }
    // Keeps one update per target; its timers are not affected.
    unscheduleUpdate(target);
    auto entry = std::make_shared<CEntry>();
    entry->owner = owner;
    entry->key.target = target;
    entry->callback = std::move(callback);
    entry->isUpdate = true;
    add(std::move(entry));
}

void CScheduler::unscheduleUpdate(const void* target)
{
    for (auto* list : {&m_Updates, &m_Added}) {
        for (auto& entry : *list) {
            if (entry->isUpdate && entry->key.target == target) {
                entry->dead = true;
            }
        }
    }
    sweep();
}

bool CScheduler::isUpdateScheduled(const void* target) const
{
    for (const auto* list : {&m_Updates, &m_Added}) {
        for (const auto& entry : *list) {
            if (!entry->dead && entry->isUpdate && entry->key.target == target) {
                return true;
            }
        }
    }
    return false;
}

// Advances one entry and calls it if due. Updates skip the time keeping and get the frame time;
// timers get the whole time since their last call, less any part carried over.
void CScheduler::runEntry(const CEntryPtr& entry, double dt)
{
    if (entry->dead) {
        return;
    }
    CNode* owner = entry->owner;
    // Returns before time is added, so a paused timer goes on from where it stopped. Entries
    // without an owner are not paused.
    if (owner && !owner->isRunning()) {
        return;
    }
    float callTime = static_cast<float>(dt);
    if (!entry->isUpdate) {
        entry->elapsed += dt;
        const double due = entry->useDelay ? entry->delay : entry->interval;
        if (entry->elapsed + kTimeEpsilon < due) {
            return;
        }
        callTime = static_cast<float>(entry->elapsed);
        double rest = entry->elapsed - due;
        // Carry what lies beyond the interval, but never a whole interval: a
        // long frame fires once, and rounding never builds up.
        if (rest < kTimeEpsilon || rest + kTimeEpsilon >= entry->interval) {
            rest = 0;
        }
        entry->elapsed = rest;
        entry->useDelay = false;
        ++entry->calls;
        // The repeat count excludes the first call: 0 gives one call, 2 gives three.
        if (entry->repeat != kRepeatForever && entry->calls > entry->repeat) {
            // Marked before the call so that the callback may schedule the
            // same selector again.
            entry->dead = true;
        }
    }
    // The callback may unschedule or remove its node; keep it alive and keep
    // the entry (and its function) alive through the call.
    CEntryPtr keep = entry;
    if (owner) {
        owner->retain();
    }
    CTimerCallback callback = entry->callback;
    callback(callTime);
    if (owner) {
        owner->release();
    }
}

void CScheduler::update(float frameTime)
{
    // A negative frame time counts as zero, so timers never run backwards.
    const double dt = frameTime > 0 ? static_cast<double>(frameTime) : 0.0;
    m_isUpdating = true;
    // Going by index is enough here: add and sweep leave both lists at their length while
    // m_isUpdating is set.
    for (size_t i = 0; i < m_Timers.size(); ++i) {
        CEntryPtr entry = m_Timers[i];
        runEntry(entry, dt);
    }
    for (size_t i = 0; i < m_Updates.size(); ++i) {
        CEntryPtr entry = m_Updates[i];
        runEntry(entry, dt);
    }
    m_isUpdating = false;
    // While a frame is held open, the waiting entries stay in m_Added until endFrame is called
    // separately.
    if (!m_isFrameOpen) {
        endFrame();
    }
    sweep();
}

void CScheduler::endFrame()
{
    // Cleared first, or add would put the entries straight back into m_Added.
    m_isFrameOpen = false;
    std::vector<CEntryPtr> added;
    // Swapped out so that the loop walks a list that add does not touch.
    added.swap(m_Added);
    for (auto& entry : added) {
        if (!entry->dead) {
            add(std::move(entry));
        }
    }
    sweep();
}

void CScheduler::sweep()
{
    // Erasing would shift the indices of the loops in update, which sweeps when it is done.
    if (m_isUpdating) {
        return;
    }
    auto isDead = [](const CEntryPtr& entry) { return entry->dead; };
    m_Timers.erase(std::remove_if(m_Timers.begin(), m_Timers.end(), isDead), m_Timers.end());
    m_Updates.erase(std::remove_if(m_Updates.begin(), m_Updates.end(), isDead), m_Updates.end());
    m_Added.erase(std::remove_if(m_Added.begin(), m_Added.end(), isDead), m_Added.end());
}

void CScheduler::unscheduleAll()
{
    for (auto* list : {&m_Timers, &m_Updates, &m_Added}) {
        for (auto& entry : *list) {
            entry->dead = true;
        }
    }
    sweep();
}

// Counts live timers, updates and waiting entries together.
size_t CScheduler::getTimerCount() const
{
    size_t count = 0;
    for (const auto* list : {&m_Timers, &m_Updates, &m_Added}) {
        for (const auto& entry : *list) {
            if (!entry->dead) {
                ++count;
            }
        }
    }
    return count;
}
