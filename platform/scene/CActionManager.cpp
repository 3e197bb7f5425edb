/*
 * Keeps the list of running actions and steps them in the order they were started. Actions started
 * while a frame or an update is open collect in m_Added and join m_Entries in endFrame(). Removal
 * has two stages: kill() marks an entry dead, and sweep() later erases it and gives back the
 * reference taken in addAction(). This lets call-backs add and remove actions in the middle of
 * update() without moving the entries it walks over.
 */
#include "platform/scene/CActionManager.h"

#include "platform/scene/CAction.h"
#include "platform/scene/CNode.h"

#include <algorithm>

CActionManager* CActionManager::getInstance()
{
    // Never destroyed: nodes released at exit still remove their actions.
    static CActionManager* manager = new CActionManager();
    return manager;
}

void CActionManager::addAction(CAction* action, CNode* target)
{
    if (!action || !target) {
        return;
    }
    // An action runs in one place: starting it again restarts it.
    action->retain();
    // The retain above comes first because this call may give up the manager's old reference,
    // which could be the last. That new reference then belongs to the entry made below.
    removeAction(action);
    action->setCancelled(false);
    action->setParentAction(nullptr);
    action->startWithTarget(target);
    CEntry entry;
    entry.action = action;
    entry.target = target;
    if (m_isUpdating || m_isFrameOpen) {
        m_Added.push_back(entry);
    } else {
        m_Entries.push_back(entry);
    }
}

void CActionManager::kill(CEntry& entry)
{
    if (entry.dead) {
        return;
    }
    // The entry keeps its place and its reference until sweep(), so indices used by update() stay
    // valid.
    entry.dead = true;
    entry.action->setCancelled();
}

void CActionManager::removeAction(CAction* action)
{
    if (!action) {
        return;
    }
    bool found = false;
    for (auto* list : {&m_Entries, &m_Added}) {
        for (CEntry& entry : *list) {
            if (!entry.dead && entry.action == action) {
                // The action may be reused: stop it now, let the cancel mark go.
                kill(entry);
                found = true;
            }
        }
    }
    if (found) {
        action->stop();
    }
    sweep();
}

void CActionManager::removeActionByTag(int tag, CNode* target)
{
    // Only the first match is removed, running entries before newly added ones. The return must
    // follow sweep() directly, as erasing invalidates the loops' iterators.
    for (auto* list : {&m_Entries, &m_Added}) {
        for (CEntry& entry : *list) {
            if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
                kill(entry);
                entry.action->stop();
                sweep();
                return;
            }
        }
    }
}

void CActionManager::removeAllActionsFromTarget(const CNode* target)
{
    if (!target) {
        return;
    }
    // stop() is virtual and may add or remove actions, so it is called only after the walk over
    // both lists has ended.
    std::vector<CAction*> stopped;
    for (auto* list : {&m_Entries, &m_Added}) {
        for (CEntry& entry : *list) {
            if (!entry.dead && entry.target == target) {
                kill(entry);
                stopped.push_back(entry.action);
            }
        }
    }
    for (CAction* action : stopped) {
        action->stop();
    }
    sweep();
}

CAction* CActionManager::getActionByTag(int tag, const CNode* target) const
{
    for (const auto* list : {&m_Entries, &m_Added}) {
        for (const CEntry& entry : *list) {
            if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
                return entry.action;
            }
        }
    }
    return nullptr;
}

size_t CActionManager::getNumberOfRunningActionsInTarget(const CNode* target) const
{
    size_t count = 0;
    for (const auto* list : {&m_Entries, &m_Added}) {
        for (const CEntry& entry : *list) {
            if (!entry.dead && entry.target == target) {
                ++count;
            }
        }
    }
    return count;
}

size_t CActionManager::getCount() const
{
    size_t count = 0;
    for (const auto* list : {&m_Entries, &m_Added}) {
        for (const CEntry& entry : *list) {
            count += entry.dead ? 0 : 1;
        }
    }
    return count;
}

void CActionManager::update(float dt)
{
    m_isUpdating = true;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        // An entry whose node is off stage stays in the list and gets no time, so its action later
        // goes on from where it was.
        if (m_Entries[i].dead || !m_Entries[i].target->isRunning()) {
            continue;
        }
        CAction* action = m_Entries[i].action;
        CNode* target = m_Entries[i].target;
        // A call-back may remove the node or stop the action.
        action->retain();
        target->retain();
        action->step(dt);
        // m_Entries does not grow during the pass, so index i is still ours.
        if (!m_Entries[i].dead && action->isDone()) {
            kill(m_Entries[i]);
            action->stop();
        }
        target->release();
        action->release();
    }
    m_isUpdating = false;
    // Outside a beginFrame()/endFrame() pair nobody else would move the newly added actions over,
    // so it is done here.
    if (!m_isFrameOpen) {
        endFrame();
    }
    sweep();
}

void CActionManager::endFrame()
{
    m_isFrameOpen = false;
    std::vector<CEntry> added;
    // New entries go behind the running ones, which keeps the order of starting.
    added.swap(m_Added);
    for (CEntry& entry : added) {
        m_Entries.push_back(entry);
    }
    sweep();
}

void CActionManager::sweep()
{
    // Erasing now would shift the entries under the loop in update(), which sweeps again when it
    // has finished.
    if (m_isUpdating) {
        return;
    }
    std::vector<CAction*> released;
    // The partition is stable to keep the stepping order: A, dead B, C becomes A, C, B, and B is
    // then cut off.
    auto keep = std::stable_partition(m_Entries.begin(), m_Entries.end(),
                                      [](const CEntry& e) { return !e.dead; });
    for (auto it = keep; it != m_Entries.end(); ++it) {
        released.push_back(it->action);
    }
    m_Entries.erase(keep, m_Entries.end());
    auto keepAdded = std::stable_partition(m_Added.begin(), m_Added.end(),
                                           [](const CEntry& e) { return !e.dead; });
    for (auto it = keepAdded; it != m_Added.end(); ++it) {
        released.push_back(it->action);
    }
    m_Added.erase(keepAdded, m_Added.end());
    // Released last: an action's destructor may release nodes that remove
    // more actions.
    for (CAction* action : released) {
        action->release();
    }
}

void CActionManager::removeAllActions()
{
    std::vector<CAction*> stopped;
    for (auto* list : {&m_Entries, &m_Added}) {
        for (CEntry& entry : *list) {
            if (!entry.dead) {
                kill(entry);
                stopped.push_back(entry.action);
            }
        }
    }
    for (CAction* action : stopped) {
        action->stop();
    }
    sweep();
}
