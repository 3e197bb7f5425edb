#include "platform/net/CHttpClient.h"

#include "platform/base/CMainThreadQueue.h"
#include "platform/net/CHttpRequest.h"
#include "platform/net/CHttpResponse.h"


CHttpClient* CHttpClient::s_Instance = nullptr;

namespace {

uint64_t g_nextSerial = 0;

long toMilliseconds(int seconds)
{
    if (seconds <= 0) {
        return 0; // the transport's own default
    }
    return static_cast<long>(seconds) * 1000L;
}

} // namespace

CHttpClient* CHttpClient::getInstance()
{
    if (!s_Instance) {
        s_Instance = new CHttpClient();
    }
    return s_Instance;
}

void CHttpClient::destroyInstance()
{
    CHttpClient* client = s_Instance;
    s_Instance = nullptr;
    delete client;
}

CHttpClient::CHttpClient() : m_Serial(++g_nextSerial), m_Transport(std::make_shared<CCurlTransport>()) {}

CHttpClient::~CHttpClient()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_isStopping = true;
        m_Jobs.clear();
    }
    m_Condition.notify_all();
    std::shared_ptr<CHttpTransport> transport;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        transport = m_Transport;
    }
    if (transport) {
        transport->wake();
    }
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
    // Releasing the requests may free their targets, whose destructors may
    // reach for the client: the map is emptied before it goes.
    std::map<uint64_t, CRefHolder<CHttpRequest>> pending;
    pending.swap(m_Pending);
    pending.clear();
}

void CHttpClient::setTimeoutForConnect(int seconds)
{
    m_TimeoutForConnect = seconds;
}

void CHttpClient::setTimeoutForRead(int seconds)
{
    m_TimeoutForRead = seconds;
}

void CHttpClient::setTransport(std::shared_ptr<CHttpTransport> transport)
{
    if (!transport) {
        transport = std::make_shared<CCurlTransport>();
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Transport = std::move(transport);
}

void CHttpClient::send(CHttpRequest* request)
{
    if (!request) {
        return;
    }
    CJob job;
    job.id = ++m_NextId;
    CHttpTransfer& transfer = job.transfer;
    transfer.isPost = request->getRequestType() == CHttpRequest::EType::POST;
    transfer.url = request->getUrl();
    if (transfer.isPost) {
        transfer.body = request->getRequestData();
    }
    transfer.connectTimeoutMs = toMilliseconds(m_TimeoutForConnect);
    transfer.readTimeoutMs = toMilliseconds(m_TimeoutForRead);
    transfer.maxBodyBytes = kMaxBodyBytes;
    transfer.stopping = &m_isStopping;

    m_Pending.emplace(job.id, CRefHolder<CHttpRequest>(request));
    journal(std::string("request ") + (transfer.isPost ? "POST " : "GET ") + transfer.url);

    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
    }
    m_Condition.notify_one();
    startWorker();
}

void CHttpClient::startWorker()
{
    if (!m_Worker.joinable()) {
        m_Worker = std::thread([this] { runWorker(); });
    }
}

void CHttpClient::runWorker()
{
    for (;;) {
        CJob job;
        std::shared_ptr<CHttpTransport> transport;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Condition.wait(lock, [this] { return m_isStopping.load() || !m_Jobs.empty(); });
            if (m_isStopping) {
                return;
            }
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            transport = m_Transport;
        }
        std::shared_ptr<CResult> result = perform(*transport, job.transfer);
        if (!result) {
            return;
        }
        // Only plain data crosses over; the delivery finds the request again
        // by its number, and finds nothing once this client is gone.
        const uint64_t serial = m_Serial;
        const uint64_t id = job.id;
        CMainThreadQueue::getInstance()->post([serial, id, result] {
            CHttpClient* client = s_Instance;
            if (client && client->m_Serial == serial) {
                client->deliver(id, result);
            }
        });
    }
}

std::shared_ptr<CHttpClient::CResult> CHttpClient::perform(CHttpTransport& transport, const CHttpTransfer& transfer)
{
    auto result = std::make_shared<CResult>();
    if (!transport.perform(transfer, result.get())) {
        if (transfer.isStopping()) {
            return nullptr;
        }
        // Abandoned for no reason of ours: a failed transfer, so that the
        // requests after it still go.
        result->isSucceed = false;
        result->error = "transfer abandoned";
    }
    // Whatever the transport, no answer over the cap reaches a handler.
    if (result->isSucceed && result->data.size() > transfer.maxBodyBytes) {
        result->isSucceed = false;
        result->error = "reply body over " + std::to_string(transfer.maxBodyBytes) + " bytes";
    }
    if (!result->isSucceed) {
        result->responseCode = -1;
        result->data.clear();
        result->data.shrink_to_fit();
        if (result->error.empty()) {
            result->error = "transfer failed";
        }
    }
    return result;
}

void CHttpClient::deliver(uint64_t id, const std::shared_ptr<CResult>& result)
{
    auto found = m_Pending.find(id);
    if (found == m_Pending.end()) {
        return;
    }
    CRefHolder<CHttpRequest> request = std::move(found->second);
    m_Pending.erase(found);

    // Owned here rather than by the pool: the call-back may keep it by
    // retaining it, and it goes at once otherwise.
    auto* response = new CHttpResponse();
    response->init(request.get());
    response->setSucceed(result->isSucceed);
    response->setResponseCode(result->responseCode);
    response->setResponseData(std::move(result->data));
    response->setErrorBuffer(result->error);

    std::string line = "response " + std::to_string(result->responseCode) + " " + request->getUrl();
    if (!result->isSucceed) {
        line += " (" + result->error + ")";
    }
    journal(line);

    // The call-back may destroy this client; nothing of it is used after.
    request->runResponseCallback(this, response);
    response->release();
}

void CHttpClient::journal(const std::string& line)
{
    if (m_Journal) {
        m_Journal(line);
    }
}
