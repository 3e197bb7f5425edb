#pragma once

#include "platform/base/CRef.h"
#include "platform/scene/CAction.h"

#include <functional>
#include <type_traits>

// A call-back action. The object it calls is retained as long as the action
// exists (the action manager drops a finished action in the frame it ends),
// so a target that is released in the meantime still gets the call; inside
// a repeat it is called every round. The call is skipped when the action was
// stopped earlier in the same step (its node was cleaned up).
class CCallFunc : public CActionInstant {
public:
    template <typename T>
    static CCallFunc* create(T* target, void (T::*selector)())
    {
        static_assert(std::is_base_of_v<CRef, T>, "call-back target must be reference counted");
        return make<CCallFunc>(target, [target, selector](CNode*, void*) { (target->*selector)(); }, nullptr);
    }
    // A plain function; nothing is retained.
    static CCallFunc* create(std::function<void()> function);

    void startWithTarget(CNode* target) override;
    void update(float t) override;

protected:
    template <typename A>
    static A* make(CRef* target, std::function<void(CNode*, void*)> function, void* data)
    {
        A* action = new A();
        action->m_TargetHolder = CRefHolder<CRef>(target);
        action->m_Function = std::move(function);
        action->m_Data = data;
        action->autorelease();
        return action;
    }

    CRefHolder<CRef> m_TargetHolder;
    std::function<void(CNode*, void*)> m_Function;
    void* m_Data = nullptr;
    bool m_hasRun = false;
};

// Calls with the node the action runs on.
class CCallFuncN : public CCallFunc {
public:
    template <typename T>
    static CCallFuncN* create(T* target, void (T::*selector)(CNode*))
    {
        static_assert(std::is_base_of_v<CRef, T>, "call-back target must be reference counted");
        return make<CCallFuncN>(target, [target, selector](CNode* node, void*) { (target->*selector)(node); },
                                nullptr);
    }
};

// Calls with the node the action runs on and a data pointer.
class CCallFuncND : public CCallFunc {
public:
    template <typename T>
    static CCallFuncND* create(T* target, void (T::*selector)(CNode*, void*), void* data)
    {
        static_assert(std::is_base_of_v<CRef, T>, "call-back target must be reference counted");
        return make<CCallFuncND>(
            target, [target, selector](CNode* node, void* d) { (target->*selector)(node, d); }, data);
    }
};

class CShow : public CActionInstant {
public:
    static CShow* create();
    bool init() { return true; }
    void update(float t) override;
};

class CHide : public CActionInstant {
public:
    static CHide* create();
    bool init() { return true; }
    void update(float t) override;
};

// Removes its node from the parent, with clean-up.
class CRemoveSelf : public CActionInstant {
public:
    static CRemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
};
