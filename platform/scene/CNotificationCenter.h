#pragma once

#include "platform/base/CRef.h"

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Named notifications, posted synchronously to every observer of the name
// (and of the posted object, when the observer named one). Observers are not
// retained; one is kept alive while it is being called. An observer removed
// during a post is not called afterwards, even later in the same post; one
// added during a post is called from the next post on. The same target and
// name are registered once.
class CNotificationCenter {
public:
    static CNotificationCenter* getInstance();

    // `object` filters: when not null only posts with that object arrive.
    template <typename T>
    void addObserver(T* target, void (T::*selector)(CRef*), const std::string& name, CRef* object = nullptr)
    {
        static_assert(std::is_base_of_v<CRef, T>, "observer must be reference counted");
        if (!target || !selector) {
            return;
        }
        addObserver(static_cast<CRef*>(target), [target, selector](CRef* o) { (target->*selector)(o); },
                    name, object);
    }
    void addObserver(CRef* target, std::function<void(CRef*)> callback, const std::string& name,
                     CRef* object = nullptr);
    void removeObserver(const CRef* target, const std::string& name);
    // Returns the number removed.
    int removeAllObservers(const CRef* target);
    void postNotification(const std::string& name, CRef* object = nullptr);
    bool hasObserver(const CRef* target, const std::string& name) const;
    size_t getObserverCount() const;
    void removeEverything();

private:
    struct CObserver {
        CRef* target = nullptr;
        std::function<void(CRef*)> callback;
        std::string name;
        CRef* object = nullptr;
        bool dead = false;
    };
    void sweep();

    std::vector<CObserver> m_Observers;
    int m_PostDepth = 0;
};
