/*
 * Runs the game module in one process with scripted server replies. prepare makes the documents
 * folder that boot empties and hands to the module; boot then resets the shared singletons, fixes
 * the clock and the random seed, installs the transport and launches the app. The enter methods
 * queue their replies first, replace the scene and step frames until the replies are handled. The
 * HTTP worker takes answers from the transport while the calling thread queues them, so the
 * transport's state is guarded by its mutex. shutdown undoes a boot, and boot calls it first, so a
 * host can be booted again and again.
 */
#include "CReplyFuzzHost.h"

#include "support/CTestSettings.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/audio/CAudioEngine.h"
#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CClock.h"
#include "platform/base/CLog.h"
#include "platform/base/CMainThreadQueue.h"
#include "platform/files/CFileUtils.h"
#include "platform/files/CTextureCache.h"
#include "platform/net/CHttpClient.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CScene.h"
#include "platform/scene/CTouchDispatcher.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CWidget.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace vcfuzz {

namespace {

// The same number fills the {{NOW}} placeholder in resolveReply, so sample replies agree with the
// fixed clock; change both together.
constexpr int64_t kStartTime = 1798372800; // 2026-12-27 12:00 UTC
const char* const kEmptyReply = "<result><error code=\"0\" message=\"\"/></result>";

std::string pathOf(const std::string& url)
{
    // "http://host:port/path?query" -> "/path"
    const size_t scheme = url.find("://");
    const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (slash == std::string::npos) {
        return "/";
    }
    const size_t query = url.find('?', slash);
    return url.substr(slash, query == std::string::npos ? std::string::npos : query - slash);
}

} // namespace

// --- transport ---

void CFuzzTransport::queue(const CAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answers.push_back(answer);
}

// Keeps m_DefaultBody, which is the same for every boot and need not be enciphered again.
void CFuzzTransport::clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Answers.clear();
    m_Served = 0;
    m_LastPath.clear();
}

size_t CFuzzTransport::getServed() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Served;
}

std::string CFuzzTransport::getLastPath() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastPath;
}

// Unscripted requests get the default body, so a screen that sends more requests than were queued
// still gets a reply. The transfer is always reported as successful; a scripted error status
// travels only in responseCode.
bool CFuzzTransport::perform(const CHttpTransfer& transfer, CHttpOutcome* outcome)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_DefaultBody.empty()) {
        m_DefaultBody = CReplyFuzzHost::envelope(kEmptyReply);
    }
    CAnswer answer;
    if (m_Answers.empty()) {
        answer.m_Body = m_DefaultBody;
    } else {
        answer = std::move(m_Answers.front());
        m_Answers.pop_front();
    }
    ++m_Served;
    m_LastPath = pathOf(transfer.url);
    outcome->isSucceed = true;
    outcome->responseCode = answer.m_Status;
    outcome->data.assign(answer.m_Body.begin(), answer.m_Body.end());
    return true;
}

// --- host ---

std::string CReplyFuzzHost::envelope(const std::string& inner)
{
    // Rounds up to whole 16-byte cipher blocks and fills with zeros: the 45 bytes of kEmptyReply
    // become 48, while 16 bytes stay 16 and an empty text stays empty.
    std::vector<unsigned char> padded((inner.size() + 15) / 16 * 16, 0);
    if (!inner.empty()) {
        std::memcpy(padded.data(), inner.data(), inner.size());
    }
    std::vector<unsigned char> cipher(padded.size(), 0);
    if (!padded.empty()) {
        CUtility::AES256ECBEncoder(padded.data(), cipher.data(), padded.size());
    }
    // The extra zero byte ends the text, because code.data() is appended below as a C string.
    std::vector<char> code(CUtility::BASE64EncodedBufferSize(cipher.size()) + 1, 0);
    CUtility::BASE64Encoder(cipher.data(), code.data(), cipher.size());
    return std::string("<response><data code=\"") + code.data() + "\"/></response>";
}

CReplyFuzzHost::CReplyFuzzHost() = default;

CReplyFuzzHost::~CReplyFuzzHost()
{
    shutdown();
}

bool CReplyFuzzHost::prepare()
{
    vctest::applyTestSettings("127.0.0.1");
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/vc-fuzz-replies-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) {
        return false;
    }
    m_Documents = std::string(made) + "/";
    // Quiet: the engine's debug log would drown the fuzzer's.
    return true;
}

bool CReplyFuzzHost::boot()
{
    // The resets below repeat part of shutdown because it returns early when no app exists, as on
    // the first boot.
    shutdown();
    CDirector* director = CDirector::getInstance();
    director->reset();
    CLayoutAnimationManager::getInstance()->reset();
    CTextureCache::getInstance()->removeAll();
    CClock::setFixed(kStartTime);
    CClock::setFixedLocalHour(12);
    CLog::clear();
    CAudioEngine::getInstance()->clearCalls();
    // Every input starts from an empty documents folder.
    std::error_code ignored;
    std::filesystem::remove_all(m_Documents, ignored);
    std::filesystem::create_directories(m_Documents, ignored);
    CFileUtils::getInstance()->setDocumentsPath(m_Documents);
    // A fixed seed makes the drand48 family give the same sequence after every boot, so an input
    // can be replayed.
    srand48(1);

    director->setWindowSizeInPixels(640, 960);
    m_Transport->clear();
    // Set on every boot, since shutdown destroys the client that held it, and before the launch,
    // so that requests made while launching already meet the scripted transport.
    CHttpClient::getInstance()->setTransport(m_Transport);

    m_App = std::make_unique<CGameApp>();
    if (!m_App->applicationDidFinishLaunching()) {
        return false;
    }
    step();
    return true;
}

// The app goes first, then the HTTP client, and only then are the main-thread callbacks still
// waiting run and the autoreleased objects drained. Does nothing when not booted.
void CReplyFuzzHost::shutdown()
{
    if (!m_App) {
        return;
    }
    m_App.reset();
    CHttpClient::destroyInstance();
    CDirector::getInstance()->reset();
    CLayoutAnimationManager::getInstance()->reset();
    CTextureCache::getInstance()->removeAll();
    CMainThreadQueue::getInstance()->runPending();
    CAutoreleasePool::getInstance()->drain();
    m_Transport->clear();
    CLog::clear();
}

CNetworkManager* CReplyFuzzHost::manager() const
{
    return m_App ? m_App->m_NetworkManager : nullptr;
}

bool CReplyFuzzHost::enterLoading()
{
    // Queued before the scene is replaced; otherwise the worker could answer the login with the
    // empty default.
    queueReply("<result><stats>0</stats><domain>127.0.0.1</domain><port>1</port><message></message>"
               "<userinfo idx=\"1001\"/></result>");
    CDirector::getInstance()->replaceScene(CGameLoading::scene());
    step();
    settle();
    return CGameLoading::getInstance() != nullptr;
}

bool CReplyFuzzHost::enterMain()
{
    CNetworkManager* network = manager();
    if (!network) {
        return false;
    }
    // Login is skipped on this path, so the server address and the player's id are set by hand.
    std::snprintf(network->m_Domain, sizeof(network->m_Domain), "127.0.0.1");
    network->m_Port = 1;
    network->m_Uid = 1001;

    auto* info = new CUserInfo();
    info->setName("Tamer");
    for (int i = 0; i < CUserInfo::kTextCount; ++i) {
        // The temporary string dies at the end of the statement, so the record needs its own heap
        // copy.
        info->text[i] = strdup(("text " + std::to_string(i)).c_str());
    }
    info->level = 5;
    info->hp = 10;
    info->hp_max = 100;
    info->energy = 3;
    info->energy_max = 30;
    info->power = 1;
    info->power_max = 10;
    info->gold = 5000;
    info->gem = 20;
    // The attendance request after the splash: no entries.
    queueReply("<result><error code=\"0\" message=\"\"/><attendance_day>1</attendance_day>"
               "<attendance_count>0</attendance_count></result>");
    CDirector::getInstance()->replaceScene(CGameMain::scene(info));
    step();
    // settle returns at once when nothing is pending, so the splash is first stepped through until
    // a request has been served, for at most 120 frames, or 4 virtual seconds.
    const size_t before = m_Transport->getServed();
    for (int frame = 0; frame < 120 && m_Transport->getServed() == before; ++frame) {
        step();
    }
    settle();
    step(15);
    return CGameMain::getInstance() != nullptr;
}

bool CReplyFuzzHost::waitForDelivery()
{
    // The limit is in real time because the virtual clock stands still while this loop spins.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CHttpClient::getInstance()->getPendingCount() > 0 &&
           CMainThreadQueue::getInstance()->getPendingCount() == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void CReplyFuzzHost::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        CDirector::getInstance()->stepFrame(kFrame);
    }
}

void CReplyFuzzHost::settle(int maxFrames)
{
    // Each pass waits for a callback and then runs one frame to handle it, which may send further
    // requests. A timed-out wait ends the loop early, and the caller is not told.
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (CHttpClient::getInstance()->getPendingCount() == 0 &&
            CMainThreadQueue::getInstance()->getPendingCount() == 0) {
            return;
        }
        if (!waitForDelivery()) {
            return;
        }
        step();
    }
}

void CReplyFuzzHost::tapShown(uint32_t choice)
{
    CNode* scene = CDirector::getInstance()->getRunningScene();
    if (!scene) {
        return;
    }
    std::vector<CNode*> shown;
    // A hidden node is skipped with its whole subtree. Parents come before their children, so the
    // same scene tree gives the same numbering.
    std::function<void(CNode*)> walk = [&](CNode* node) {
        if (!node->isVisible()) {
            return;
        }
        if (dynamic_cast<CWidget*>(node) || dynamic_cast<CMenuItem*>(node)) {
            if (node->isVisibleInHierarchy()) {
                shown.push_back(node);
            }
        }
        for (CNode* child : node->getChildren()) {
            walk(child);
        }
    };
    walk(scene);
    if (shown.empty()) {
        return;
    }
    // With 5 nodes shown, choice 7 picks index 2; the check above keeps the divisor from being
    // zero.
    CNode* node = shown[choice % shown.size()];
    const CSize& size = node->getContentSize();
    const CPoint point = node->convertToWorldSpace(CPoint(size.width / 2, size.height / 2));
    CTouchDispatcher* touches = CTouchDispatcher::getInstance();
    touches->touchBegan(point.x, point.y);
    touches->touchEnded(point.x, point.y);
    step();
}

void CReplyFuzzHost::back()
{
    CDirector::getInstance()->dispatchBackKey();
    step();
}

} // namespace vcfuzz
