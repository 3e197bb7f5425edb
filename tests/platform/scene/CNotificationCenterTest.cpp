/*
 * Checks how observers registered by name, and optionally by sender object, are reached by a
 * posted notification. Probes append their names to one log owned by the fixture, so a test reads
 * the order of calls across several observers from a single list. SetUp points the probes at that
 * log before a test can post, and TearDown unregisters and releases the probes before the base
 * fixture resets the director. The last test uses a node instead, to show that its death alone
 * ends its registration.
 */
#include "CSceneTestSupport.h"

#include "platform/scene/CNotificationCenter.h"

namespace {

class CObserverProbe : public CRef {
public:
    // Shared by the probes, so calls to different observers land in one ordered list; it must be
    // set before the first onEvent, which dereferences it unchecked.
    static std::vector<std::string>* s_log;
    explicit CObserverProbe(std::string name) : m_Name(std::move(name)) {}
    void onEvent(CRef* object)
    {
        s_log->push_back(m_Name);
        m_LastObject = object;
        // The hook runs after the call is logged, so an observer that unregisters itself in it
        // still shows up in the log.
        if (m_OnEvent) {
            m_OnEvent();
        }
    }
    std::string m_Name;
    CRef* m_LastObject = nullptr;
    std::function<void()> m_OnEvent;
};
std::vector<std::string>* CObserverProbe::s_log = nullptr;

class CNotificationCenterTest : public CSceneTest {
protected:
    void SetUp() override
    {
        CSceneTest::SetUp();
        CObserverProbe::s_log = &m_Log;
    }
    void TearDown() override
    {
        // The center is a singleton used by the tests in turn, so registrations come out before
        // the fixture gives up its reference; the other order could hand removeAllObservers a
        // freed pointer.
        for (CObserverProbe* p : m_Probes) {
            CNotificationCenter::getInstance()->removeAllObservers(p);
            p->release();
        }
        CSceneTest::TearDown();
    }
    CObserverProbe* probe(const char* name)
    {
        // The fixture owns the reference that new gives and drops it in TearDown, so tests must
        // not release a probe themselves.
        auto* p = new CObserverProbe(name);
        m_Probes.push_back(p);
        return p;
    }
    std::vector<std::string> m_Log;
    std::vector<CObserverProbe*> m_Probes;
};

TEST_F(CNotificationCenterTest, PostReachesTheObserversOfTheNameInOrderWithTheObject)
{
    auto* center = CNotificationCenter::getInstance();
    CObserverProbe* a = probe("a");
    CObserverProbe* b = probe("b");
    CObserverProbe* other = probe("other");
    center->addObserver(a, &CObserverProbe::onEvent, "_cb_ea_1");
    center->addObserver(b, &CObserverProbe::onEvent, "_cb_ea_1");
    // A repeat of the same observer, method and name is ignored; if it counted, the log below
    // would hold "a" twice.
    center->addObserver(a, &CObserverProbe::onEvent, "_cb_ea_1"); // once only
    center->addObserver(other, &CObserverProbe::onEvent, "_cb_ea_2");
    CObserverProbe* sender = probe("sender");
    center->postNotification("_cb_ea_1", sender);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b->m_LastObject, sender);
}

TEST_F(CNotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledLaterInIt)
{
    auto* center = CNotificationCenter::getInstance();
    CObserverProbe* first = probe("first");
    CObserverProbe* second = probe("second");
    CObserverProbe* third = probe("third");
    center->addObserver(first, &CObserverProbe::onEvent, "n");
    center->addObserver(second, &CObserverProbe::onEvent, "n");
    center->addObserver(third, &CObserverProbe::onEvent, "n");
    // Changes the observer list from inside the post that is walking it: second goes before its
    // turn, and first leaves and rejoins at the back.
    first->m_OnEvent = [center, first, second] {
        center->removeObserver(second, "n");
        center->removeObserver(first, "n"); // itself
        center->addObserver(first, &CObserverProbe::onEvent, "n"); // back, for the next post
    };
    center->postNotification("n");
    // The removal of second takes effect at once, third keeps its turn, and the re-added first is
    // not called again in the same post.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"first", "third"}));
    m_Log.clear();
    first->m_OnEvent = nullptr;
    center->postNotification("n");
    // Rejoining put first behind third, so the order is now reversed.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"third", "first"}));
}

TEST_F(CNotificationCenterTest, ObjectFilterAndRemoveAll)
{
    auto* center = CNotificationCenter::getInstance();
    CObserverProbe* a = probe("a");
    CObserverProbe* wanted = probe("wanted");
    // With an object given, a post reaches the observer just when its sender is that object:
    // posting with a itself is silent, posting with wanted is heard.
    center->addObserver(a, &CObserverProbe::onEvent, "n", wanted);
    center->postNotification("n", a);
    EXPECT_TRUE(m_Log.empty());
    center->postNotification("n", wanted);
    EXPECT_EQ(m_Log.size(), 1u);
    center->addObserver(a, &CObserverProbe::onEvent, "m");
    // Counts both registrations of a, the filtered one for "n" and the open one for "m".
    EXPECT_EQ(center->removeAllObservers(a), 2);
    center->postNotification("n", wanted);
    center->postNotification("m");
    EXPECT_EQ(m_Log.size(), 1u);
}

TEST_F(CNotificationCenterTest, NodeThatGoesAwayIsNoLongerAnObserver)
{
    struct CListener : CNode {
        // Points at a counter outside the node, so the test can still read it once the node is
        // gone.
        int* calls = nullptr;
        void onEvent(CRef*) { ++*calls; }
    };
    int calls = 0;
    CListener* node = new CListener();
    node->calls = &calls;
    CNotificationCenter::getInstance()->addObserver(node, &CListener::onEvent, "n");
    // Drops the sole reference, so the node is destroyed while still registered, with no
    // removeObserver call.
    node->release();
    CNotificationCenter::getInstance()->postNotification("n");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CNotificationCenter::getInstance()->getObserverCount(), 0u);
}

} // namespace
