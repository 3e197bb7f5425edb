// Picture downloads into the documents folder: the title's notice pictures
// and the event banners. The addresses come from server replies, so the
// transfer is bounded in time, size and scheme, and only a whole HTTP 200
// answer becomes a file.
#include "kit/CUtility.h"

#include "platform/base/CManagedString.h"
#include "kit/CFileOperation.h"
#include "platform/scene/CSprite.h"

#include <curl/curl.h>

#include <string>
#include <vector>

namespace {

const char* const kTemporaryName = "TMP.png";
const char* const kAllowedSchemes = "http,https";

long s_ConnectSeconds = CUtility::kDownloadConnectSeconds;
long s_TotalSeconds = CUtility::kDownloadTotalSeconds;

// The body as it arrives; a body past the limit stops the transfer.
struct CDownloadBody {
    std::vector<char> bytes;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    CDownloadBody* body = static_cast<CDownloadBody*>(user);
    const size_t length = size * count;
    if (length > CUtility::kDownloadMaxBytes - body->bytes.size()) {
        // Fewer bytes taken than offered ends the transfer as a write error.
        return 0;
    }
    body->bytes.insert(body->bytes.end(), data, data + length);
    return length;
}

// The answer's body when the transfer ended well with HTTP 200.
bool download(const char* address, CDownloadBody* body)
{
    CURL* curl = curl_easy_init();
    if (!curl) {
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, address);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedSchemes);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, CUtility::kDownloadMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s_ConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, s_TotalSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return result == CURLE_OK && status == 200;
}

} // namespace

void CUtility::setDownloadTimeLimits(long connectSeconds, long totalSeconds)
{
    if (connectSeconds > 0) {
        s_ConnectSeconds = connectSeconds;
    }
    if (totalSeconds > 0) {
        s_TotalSeconds = totalSeconds;
    }
}

const char* CUtility::createPNGFromURL(const char* address, const char* name)
{
    const std::string path = FileOperationGetDocumentPath(name ? name : kTemporaryName);
    if (path.empty()) {
        return nullptr;
    }
    // The picture is fetched anew every time; an old copy never stands in
    // for a failed download.
    FileOperationDelete(path.c_str());
    if (!address || !address[0]) {
        return nullptr;
    }

    CDownloadBody body;
    if (!download(address, &body)) {
        return nullptr;
    }
    const int size = static_cast<int>(body.bytes.size());
    if (FileOperationSave(path.c_str(), body.bytes.data(), size) != size) {
        FileOperationDelete(path.c_str());
        return nullptr;
    }
    if (!FileOperationCheck(path.c_str())) {
        return nullptr;
    }
    return CManagedString::makeText(path);
}

CSprite* CUtility::createSpriteFromURL(const char* address)
{
    createPNGFromURL(address, nullptr);
    return CSprite::create(FileOperationGetDocumentPath(kTemporaryName));
}
