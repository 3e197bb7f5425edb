/*
 * Runs the whole game inside a test process against a loopback server. boot prepares the shared
 * singletons, the server, a documents folder and the app, and shutdown takes them down again; the
 * other methods expect a booted driver. Game time moves only by frames, while network replies
 * arrive in real time, so the waiting methods hold the frames back until a reply is there. The
 * touch methods look a widget up in the running scene, send touches to its place on the screen and
 * step a frame so that the game can react.
 */
#include "support/CDriver.h"

#include "support/CTestSettings.h"

#include "app/CGameApp.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/base/CLog.h"
#include "platform/base/CMainThreadQueue.h"
#include "platform/base/CSettings.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTextureCache.h"
#include "activity/CActivityStandIn.h"
#include "activity/CJavaVMHost.h"
#include "platform/net/CHttpClient.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CWidget.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace vctest {

namespace {

bool startJvmOnce()
{
    // The static runs start once per process and keeps its result: later boots share the same
    // machine, and a failed start is not tried again.
    static const bool s_isStarted = CJavaVMHost::getInstance()->start();
    return s_isStarted;
}

std::string makeTempFolder()
{
    // mkdtemp writes the final name into this array, so it cannot be a constant. The result ends
    // in a slash so that file names can be appended directly; an empty one tells boot that no
    // folder could be made.
    char pattern[] = "/tmp/vc-driver-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? std::string(made) + "/" : std::string();
}

} // namespace

CDriver::CDriver() = default;

CDriver::~CDriver()
{
    shutdown();
}

bool CDriver::boot(const CDriverOptions& options)
{
    shutdown();
    m_Options = options;
    m_Journal.clear();
    m_SeenRequests = 0;

    CDirector* director = CDirector::getInstance();
    // shutdown returns at once on a driver that was not booted, so the singletons are cleared here
    // as well, whatever an earlier test left in them.
    director->reset();
    CLayoutAnimationManager::getInstance()->reset();
    CTextureCache::getInstance()->removeAll();
    CClock::setFixed(options.m_StartTime);
    CClock::setFixedLocalHour(options.m_LocalHour);
    CLog::clear();
    CAudioEngine::getInstance()->clearCalls();
    applyTestSettings("127.0.0.1");

    if (!m_Server.isRunning() && !m_Server.start()) {
        return false;
    }
    m_Server.clearRequests();
    m_Server.clearReplies();
    // The gate is the loopback server, on its own port, as a deployment
    // setting gives it.
    CSettings::getInstance()->m_GatePort = m_Server.getPort();

    m_Documents = makeTempFolder();
    if (m_Documents.empty()) {
        return false;
    }
    CFileUtils::getInstance()->setDocumentsPath(m_Documents);
    if (options.m_isJvm) {
        if (!startJvmOnce()) {
            return false;
        }
        CActivityStandIn* activity = CActivityStandIn::getInstance();
        activity->reset();
        activity->setDocumentsPath(m_Documents);
    }

    director->setWindowSizeInPixels(static_cast<float>(options.m_WindowWidth),
                                    static_cast<float>(options.m_WindowHeight));
    // The callback holds this driver's address; shutdown destroys the client so that it cannot be
    // called on a driver that is gone.
    CHttpClient::getInstance()->setJournal([this](const std::string& line) { m_Journal.push_back(line); });

    m_App = std::make_unique<CGameApp>();
    // Set before the launch, so that shutdown also takes down an app whose launch failed.
    m_isBooted = true;
    if (options.m_isLaunch) {
        if (!m_App->applicationDidFinishLaunching()) {
            return false;
        }
        step();
    }
    return true;
}

void CDriver::shutdown()
{
    if (!m_isBooted) {
        return;
    }
    m_isBooted = false;
    // The app goes first, while the services it uses still exist. The client follows before the
    // server stops, so no request is left talking to a closed port.
    m_App.reset();
    CHttpClient::destroyInstance();
    CDirector::getInstance()->reset();
    CLayoutAnimationManager::getInstance()->reset();
    CTextureCache::getInstance()->removeAll();
    // Runs what was still queued once the client can add nothing more, and before the drain, so
    // that objects released by those calls are freed too.
    CMainThreadQueue::getInstance()->runPending();
    CAutoreleasePool::getInstance()->drain();
    if (m_Options.m_isJvm) {
        CActivityStandIn::getInstance()->reset();
    }
    m_Server.stop();
    if (!m_Documents.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_Documents, ignored);
        m_Documents.clear();
    }
    CFileUtils::getInstance()->setDocumentsPath("");
    CClock::setSystem();
}

// --- time ---

void CDriver::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        CDirector::getInstance()->stepFrame(kFrame);
    }
}

void CDriver::stepSeconds(double seconds)
{
    // Rounds to the nearest frame: 0.09 s is 2.7 frames, plus 0.5 makes 3.2, cut to 3.
    const int frames = static_cast<int>(seconds * 30.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
        waitForNetwork(10);
        step();
    }
}

bool CDriver::waitForNetwork(double wallSeconds)
{
    // The virtual clock stands still while a reply is on its way, so that a
    // test sees the same frames however fast the loopback answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    // Stops waiting as soon as something is queued for the main thread, even with requests still
    // open, because handling it takes a step and not more time. With nothing pending it returns
    // true at once.
    while (CHttpClient::getInstance()->getPendingCount() > 0 &&
           CMainThreadQueue::getInstance()->getPendingCount() == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool CDriver::stepUntil(const std::function<bool()>& done, int maxFrames, double wallSeconds)
{
    // The condition is tested before each step and once more after the last, so up to maxFrames +
    // 1 frames run. wallSeconds limits each single wait, not the whole call.
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (done()) {
            return true;
        }
        if (!waitForNetwork(wallSeconds)) {
            return false;
        }
        step();
    }
    return done();
}

bool CDriver::settle(double wallSeconds)
{
    // A reply may set off the next request, so frames go on until none is open, for at most 3000
    // frames, which is 100 s at 30 frames a second.
    return stepUntil([] { return CHttpClient::getInstance()->getPendingCount() == 0; }, 3000, wallSeconds);
}

// Steps the game until the server has received a request for the path, then lets the replies
// settle and returns its query. An empty result means that the time ran out or that the request
// had no query.
std::string CDriver::awaitRequest(const std::string& path, double wallSeconds)
{
    std::string query;
    bool found = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!found) {
        std::vector<CLoopbackRequest> requests = m_Server.getRequests();
        // The search starts behind the last match, so a repeated call finds the next request and
        // not the same one. Requests passed over are not looked at again: with a, b, c received,
        // awaiting b sets the mark to 2, and a later wait for a ignores the first entry.
        for (size_t i = m_SeenRequests; i < requests.size(); ++i) {
            if (requests[i].m_Path == path) {
                query = requests[i].m_Query;
                m_SeenRequests = i + 1;
                found = true;
                break;
            }
        }
        if (found || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        // A request is only sent from a frame (or a touch); one that is on
        // its way is waited for without stepping.
        if (CHttpClient::getInstance()->getPendingCount() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (CMainThreadQueue::getInstance()->getPendingCount() > 0) {
                step();
            }
        } else {
            step();
        }
    }
    if (found) {
        settle(wallSeconds);
    }
    return query;
}

void CDriver::clearRecords()
{
    m_Server.clearRequests();
    m_Journal.clear();
    m_Journal.shrink_to_fit();
    // The mark is an index into the server's list, which is now empty; left as it was, it would
    // hide the next requests from awaitRequest.
    m_SeenRequests = 0;
}

std::vector<std::string> CDriver::queries(const std::string& path) const
{
    std::vector<std::string> result;
    // Reads the whole list since it was last cleared, whatever awaitRequest has already passed.
    for (const CLoopbackRequest& request : m_Server.getRequests()) {
        if (request.m_Path == path) {
            result.push_back(request.m_Query);
        }
    }
    return result;
}

// --- looking ---

CNode* CDriver::runningScene() const
{
    return CDirector::getInstance()->getRunningScene();
}

CWidget* CDriver::findWidgetIn(CNode* node, const std::string& name)
{
    // The topmost match wins: the last in drawing order that is shown, or
    // failing that the last one at all (popups reuse their close buttons'
    // names across layouts).
    CWidget* shown = nullptr;
    CWidget* any = nullptr;
    std::function<void(CNode*)> walk = [&](CNode* current) {
        if (auto* widget = dynamic_cast<CWidget*>(current); widget && widget->getName() == name) {
            any = widget;
            if (widget->isVisibleInHierarchy()) {
                shown = widget;
            }
        }
        for (CNode* child : current->getChildren()) {
            walk(child);
        }
    };
    if (node) {
        walk(node);
    }
    return shown ? shown : any;
}

// Returns the first match, a parent before its children and hidden nodes included, unlike
// findWidgetIn, which prefers the last one shown.
CNode* CDriver::findNodeIn(CNode* node, const std::string& name)
{
    if (!node) {
        return nullptr;
    }
    if (node->getName() == name) {
        return node;
    }
    for (CNode* child : node->getChildren()) {
        if (CNode* found = findNodeIn(child, name)) {
            return found;
        }
    }
    return nullptr;
}

CWidget* CDriver::findWidget(const std::string& name) const
{
    return findWidgetIn(runningScene(), name);
}

CNode* CDriver::findNode(const std::string& name) const
{
    return findNodeIn(runningScene(), name);
}

bool CDriver::isShown(const std::string& name) const
{
    CWidget* widget = findWidget(name);
    return widget && widget->isVisibleInHierarchy();
}

// --- touching ---

bool CDriver::tap(const std::string& widgetName)
{
    CWidget* widget = findWidget(widgetName);
    if (!widget || !widget->isVisibleInHierarchy()) {
        return false;
    }
    // The touch goes to the widget's centre on the screen and the dispatcher picks the receiver,
    // so true means that the tap was sent, not that this widget got it.
    tapAt(widget->getWorldCenter());
    return true;
}

bool CDriver::tapNode(CNode* node)
{
    if (!node || !node->isVisibleInHierarchy()) {
        return false;
    }
    const CSize& size = node->getContentSize();
    // The middle is worked out in the node's own space and then converted, so its position and
    // scale and those of its parents are taken into account.
    tapAt(node->convertToWorldSpace(CPoint(size.width / 2, size.height / 2)));
    return true;
}

void CDriver::tapAt(const CPoint& designPoint)
{
    CTouchDispatcher* touches = CTouchDispatcher::getInstance();
    touches->touchBegan(designPoint.x, designPoint.y);
    // Both touches fall in the same frame; the step comes after, so the game reacts to a finished
    // tap.
    touches->touchEnded(designPoint.x, designPoint.y);
    step();
}

void CDriver::drag(const CPoint& from, const CPoint& to, int steps)
{
    CTouchDispatcher* touches = CTouchDispatcher::getInstance();
    touches->touchBegan(from.x, from.y);
    // At least one move is sent, even for zero or negative steps. With 4 steps from x 0 to 100 the
    // moves go to 25, 50, 75 and 100, so the last one is exactly at the release point.
    const int count = steps > 0 ? steps : 1;
    for (int i = 1; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        touches->touchMoved(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        step();
    }
    touches->touchEnded(to.x, to.y);
    step();
}

void CDriver::back()
{
    CDirector::getInstance()->dispatchBackKey();
    step();
}

void CDriver::background()
{
    if (m_App) {
        m_App->applicationDidEnterBackground();
    }
}

void CDriver::foreground(double secondsAway)
{
    // The clock moves first, so that the app already sees the time spent away when it is told to
    // resume. No frames are run for that time.
    CClock::advance(secondsAway);
    if (m_App) {
        m_App->applicationWillEnterForeground();
    }
    step();
}

} // namespace vctest
