/*
 * Keeps a flat list of observers and calls the matching ones in the order they were registered.
 * Removal only marks entries dead; sweep erases them once no post is running, so the indices used
 * by a running post stay valid. Observers are held by bare pointer and must be removed before they
 * are destroyed, as CNode does in its destructor.
 */
#include "platform/scene/CNotificationCenter.h"

#include <algorithm>

CNotificationCenter* CNotificationCenter::getInstance()
{
    static CNotificationCenter* center = new CNotificationCenter();
    return center;
}

void CNotificationCenter::addObserver(CRef* target, std::function<void(CRef*)> callback,
                                      const std::string& name, CRef* object)
{
    // The first registration wins: a second one for the same target and name is dropped, even with
    // another callback or filter object.
    if (!target || !callback || hasObserver(target, name)) {
        return;
    }
    CObserver observer;
    observer.target = target;
    observer.callback = std::move(callback);
    observer.name = name;
    observer.object = object;
    m_Observers.push_back(std::move(observer));
}

void CNotificationCenter::removeObserver(const CRef* target, const std::string& name)
{
    for (CObserver& observer : m_Observers) {
        if (observer.target == target && observer.name == name) {
            observer.dead = true;
        }
    }
    sweep();
}

int CNotificationCenter::removeAllObservers(const CRef* target)
{
    int removed = 0;
    for (CObserver& observer : m_Observers) {
        if (observer.target == target && !observer.dead) {
            observer.dead = true;
            ++removed;
        }
    }
    sweep();
    return removed;
}

void CNotificationCenter::postNotification(const std::string& name, CRef* object)
{
    // Only the observers present now; the vector may grow under the calls,
    // so walk it by index up to this length.
    const size_t count = m_Observers.size();
    // A counter rather than a flag, because a callback may post again; only the outermost post may
    // erase entries.
    ++m_PostDepth;
    for (size_t i = 0; i < count && i < m_Observers.size(); ++i) {
        if (m_Observers[i].dead || m_Observers[i].name != name) {
            continue;
        }
        if (m_Observers[i].object && m_Observers[i].object != object) {
            continue;
        }
        CRef* target = m_Observers[i].target;
        // Copied because a callback that adds an observer can make the vector reallocate, which
        // would move the function while it runs.
        std::function<void(CRef*)> callback = m_Observers[i].callback;
        target->retain();
        callback(object);
        target->release();
    }
    --m_PostDepth;
    sweep();
}

bool CNotificationCenter::hasObserver(const CRef* target, const std::string& name) const
{
    for (const CObserver& observer : m_Observers) {
        if (!observer.dead && observer.target == target && observer.name == name) {
            return true;
        }
    }
    return false;
}

// Entries marked dead during a post may still be in the list, so its size would count too many.
size_t CNotificationCenter::getObserverCount() const
{
    size_t count = 0;
    for (const CObserver& observer : m_Observers) {
        count += observer.dead ? 0 : 1;
    }
    return count;
}

void CNotificationCenter::removeEverything()
{
    for (CObserver& observer : m_Observers) {
        observer.dead = true;
    }
    sweep();
}

void CNotificationCenter::sweep()
{
    if (m_PostDepth > 0) {
        return;
    }
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [](const CObserver& o) { return o.dead; }),
                      m_Observers.end());
}
