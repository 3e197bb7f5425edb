/*
 * Carries out one HTTP exchange at a time with libcurl, blocking the calling thread until it ends.
 * perform sets up a fresh easy handle, drives it through the multi handle that lives as long as
 * the object, and turns the result into an outcome. Body bytes arrive through writeBody, which
 * fills the outcome directly and refuses what passes the cap. The multi handle also lets wake,
 * called from another thread, cut short the wait inside perform; the stop flag is what then ends
 * the transfer.
 */
#include "platform/net/CHttpTransport.h"

#include <curl/curl.h>

#include <string>

namespace {

struct CBodySink {
    std::vector<char>* body = nullptr;
    size_t cap = 0;
    bool isOverCap = false;
};

// Returning less than length makes libcurl fail the transfer. The room left is found by
// subtraction, so a huge length cannot overflow a sum: with a cap of 10 and 8 bytes held, 3 more
// exceed the 2 left and are refused. A cap of 0 means no limit.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<CBodySink*>(user);
    const size_t length = size * count;
    // Refusing the bytes aborts the transfer at once: an endless or huge
    // answer is never buffered past the cap.
    if (sink->cap > 0 && (sink->body->size() > sink->cap || length > sink->cap - sink->body->size())) {
        sink->isOverCap = true;
        return 0;
    }
    sink->body->insert(sink->body->end(), data, data + length);
    return length;
}

} // namespace

CCurlTransport::CCurlTransport()
{
    static bool curlReady = false;
    if (!curlReady) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        curlReady = true;
    }
    m_Multi = curl_multi_init();
}

CCurlTransport::~CCurlTransport()
{
    if (m_Multi) {
        curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
        m_Multi = nullptr;
    }
}

void CCurlTransport::wake()
{
    if (m_Multi) {
        curl_multi_wakeup(static_cast<CURLM*>(m_Multi));
    }
}

bool CCurlTransport::perform(const CHttpTransfer& job, CHttpOutcome* result)
{
    CURLM* multi = static_cast<CURLM*>(m_Multi);
    CURL* easy = curl_easy_init();
    if (!multi || !easy) {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        // Returns true because this is a failure to report, not an abandoned transfer.
        result->error = "cannot set up the transfer";
        return true;
    }

    CBodySink sink;
    sink.body = &result->data;
    sink.cap = job.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.readTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    // A proxy from the environment must not capture loopback traffic.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (job.isPost) {
        // The body goes with the request, without a 100-continue round trip.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        // libcurl keeps only the pointer, so job.body must outlive the transfer; a null pointer
        // would make it ask a read callback for the body.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    bool aborted = false;
    // Stands as the failure if the loop ends before libcurl reports completion.
    CURLcode outcome = CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, easy) == CURLM_OK) {
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            if (job.isStopping()) {
                aborted = true;
                break;
            }
            // Sleeps until socket activity, a wake or one second; a wake sent before the poll
            // still ends it at once.
            if (running && curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
                break;
            }
            if (job.isStopping()) {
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
    // Freed after the easy handle, which used the list without copying it.
    curl_slist_free_all(headers);

    if (aborted) {
        return false;
    }
    if (outcome == CURLE_OK) {
        result->isSucceed = true;
        result->responseCode = static_cast<int>(status);
    } else {
        result->isSucceed = false;
        result->responseCode = -1;
        result->data.clear();
        result->data.shrink_to_fit();
        if (sink.isOverCap) {
            result->error = "reply body over " + std::to_string(job.maxBodyBytes) + " bytes";
        } else {
            result->error = errorText[0] ? errorText : curl_easy_strerror(outcome);
        }
    }
    return true;
}
