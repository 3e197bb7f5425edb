#include "platform/net/CHttpClient.h"

#include "platform/base/CMainThreadQueue.h"
#include "platform/net/CHttpRequest.h"
#include "platform/net/CHttpResponse.h"

#include <curl/curl.h>

CHttpClient* CHttpClient::s_Instance = nullptr;

namespace {

uint64_t g_nextSerial = 0;

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::vector<char>*>(user);
    const size_t length = size * count;
    body->insert(body->end(), data, data + length);
    return length;
}

long toMilliseconds(int seconds)
{
    if (seconds <= 0) {
        return 0; // libcurl's own default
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

CHttpClient::CHttpClient() : m_Serial(++g_nextSerial)
{
    static bool curlReady = false;
    if (!curlReady) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        curlReady = true;
    }
    m_Multi = curl_multi_init();
}

CHttpClient::~CHttpClient()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_isStopping = true;
        m_Jobs.clear();
    }
    m_Condition.notify_all();
    if (m_Multi) {
        curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
    }
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
    if (m_Multi) {
        curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
        m_Multi = nullptr;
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

void CHttpClient::send(CHttpRequest* request)
{
    if (!request) {
        return;
    }
    CJob job;
    job.id = ++m_NextId;
    job.isPost = request->getRequestType() == CHttpRequest::EType::POST;
    job.url = request->getUrl();
    if (job.isPost) {
        job.body = request->getRequestData();
    }
    job.connectTimeoutMs = toMilliseconds(m_TimeoutForConnect);
    job.readTimeoutMs = toMilliseconds(m_TimeoutForRead);

    m_Pending.emplace(job.id, CRefHolder<CHttpRequest>(request));
    journal(std::string("request ") + (job.isPost ? "POST " : "GET ") + job.url);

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
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Condition.wait(lock, [this] { return m_isStopping.load() || !m_Jobs.empty(); });
            if (m_isStopping) {
                return;
            }
            job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
        }
        std::shared_ptr<CResult> result = perform(job);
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

std::shared_ptr<CHttpClient::CResult> CHttpClient::perform(const CJob& job)
{
    auto result = std::make_shared<CResult>();
    CURLM* multi = static_cast<CURLM*>(m_Multi);
    CURL* easy = curl_easy_init();
    if (!multi || !easy) {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        result->error = "cannot set up the transfer";
        return result;
    }

    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.readTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &result->data);
    // A proxy from the environment must not capture loopback traffic.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (job.isPost) {
        // The body goes with the request, without a 100-continue round trip.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    bool aborted = false;
    CURLcode outcome = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            if (m_isStopping) {
                aborted = true;
                break;
            }
            if (running && curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
                break;
            }
            if (m_isStopping) {
                aborted = true;
                break;
            }
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                outcome = message->data.result;
            }
        }
        curl_multi_remove_handle(multi, easy);
    }

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    if (aborted) {
        return nullptr;
    }
    if (outcome == CURLE_OK) {
        result->isSucceed = true;
        result->responseCode = static_cast<int>(status);
    } else {
        result->isSucceed = false;
        result->responseCode = -1;
        result->data.clear();
        result->error = errorText[0] ? errorText : curl_easy_strerror(outcome);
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
