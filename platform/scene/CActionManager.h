#pragma once

#include <cstddef>
#include <vector>

class CAction;
class CNode;

// Steps every running action once per frame (from the scheduler, after the
// timers and updates), in the order the actions were started. An action
// started during a step waits for the next frame. Actions of a node that is
// off stage wait; removing a node with clean-up removes them. The manager
// retains its actions, not their nodes; a node is kept alive while one of its
// actions is being stepped.
class CActionManager {
public:
    static CActionManager* getInstance();

    void addAction(CAction* action, CNode* target);
    void removeAction(CAction* action);
    void removeActionByTag(int tag, CNode* target);
    void removeAllActionsFromTarget(const CNode* target);
    CAction* getActionByTag(int tag, const CNode* target) const;
    size_t getNumberOfRunningActionsInTarget(const CNode* target) const;
    size_t getCount() const;

    void update(float dt);
    // As the scheduler's: actions started during a frame wait for the next.
    void beginFrame() { m_isFrameOpen = true; }
    void endFrame();
    void removeAllActions();

private:
    struct CEntry {
        CAction* action = nullptr;
        CNode* target = nullptr;
        bool dead = false;
    };
    void kill(CEntry& entry);
    void sweep();

    std::vector<CEntry> m_Entries;
    std::vector<CEntry> m_Added;
    bool m_isUpdating = false;
    bool m_isFrameOpen = false;
};
