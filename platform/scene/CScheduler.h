#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class CNode;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Time comparisons of timers and actions allow this much (seconds), so that
// three frames of 1/30 s make 0.1 s despite rounding.
constexpr double kTimeEpsilon = 1e-4;

// Identifies a scheduled selector: the object it is called on plus the bytes
// of the member-function pointer, so that `unschedule(&CFoo::tick)` finds
// what `schedule(&CFoo::tick, ...)` made.
struct CSelectorKey {
    const void* target = nullptr;
    unsigned char bytes[2 * sizeof(void*)] = {};

    template <typename M>
    static CSelectorKey make(const void* target, M member)
    {
        static_assert(sizeof(M) <= sizeof(bytes), "member pointer too large for a selector key");
        CSelectorKey key;
        key.target = target;
        std::memcpy(key.bytes, &member, sizeof(M));
        return key;
    }
    bool operator==(const CSelectorKey& o) const
    {
        return target == o.target && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

using CTimerCallback = std::function<void(float)>;

// The one scheduler; the director runs `update` once per frame.
//
// Timing: every timer accumulates the frame times (as double) of the frames
// that begin after it was scheduled: one scheduled during frame N (by the
// scene swap, a timer, an action, an HTTP reply) counts from frame N + 1, one
// scheduled between frames (touch, test code) from the next frame. A repeating timer first fires when
// the accumulated time reaches its delay (when one is given) or its interval,
// then every interval; the time beyond the interval is carried over. A timer
// fires at most once per pass; a long frame (the return from the background)
// gives one call, not a catch-up. Comparisons allow `kTimeEpsilon`.
// A timer's callback gets the time accumulated since its last call.
//
// Order within a pass: timers (in the order they were scheduled), then the
// per-frame updates (in the order they were scheduled), then the action
// manager. Scheduling, unscheduling and removing nodes from inside any
// callback are safe; what is unscheduled is never called again, not even later in the same pass.
//
// A timer with an owner node runs only while that node is running (on stage);
// its time does not accumulate while the node is off stage. A timer without an
// owner always runs.
class CScheduler {
public:
    static CScheduler* getInstance();

    // `repeat` is the number of calls after the first (0 = once); an existing
    // timer with the same key is replaced and starts over.
    void schedule(CNode* owner, const CSelectorKey& key, CTimerCallback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void unschedule(const CSelectorKey& key);
    bool isScheduled(const CSelectorKey& key) const;
    // Every timer and the per-frame update whose key names `target`.
    void unscheduleAllForTarget(const void* target);
    // Every timer and per-frame update owned by `owner` (whatever their target).
    void unscheduleAllForOwner(const CNode* owner);

    // Per-frame update: called every pass with the frame time; one per target.
    void scheduleUpdate(CNode* owner, const void* target, CTimerCallback callback);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    void update(float dt);
    // The director opens a frame before its scene swap and closes it at its
    // end: what is scheduled in between waits for the next frame's pass.
    void beginFrame() { m_isFrameOpen = true; }
    void endFrame();
    // Drops every timer and update (director reset).
    void unscheduleAll();
    size_t getTimerCount() const;

private:
    struct CEntry {
        CNode* owner = nullptr;
        CSelectorKey key;
        CTimerCallback callback;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = kRepeatForever;
        unsigned calls = 0;
        bool useDelay = false;
        bool isUpdate = false;
        bool dead = false;
    };
    using CEntryPtr = std::shared_ptr<CEntry>;

    void add(CEntryPtr entry);
    void runEntry(const CEntryPtr& entry, double dt);
    void sweep();

    std::vector<CEntryPtr> m_Timers;
    std::vector<CEntryPtr> m_Updates;
    std::vector<CEntryPtr> m_Added; // scheduled during a frame
    bool m_isUpdating = false;
    bool m_isFrameOpen = false;
};
