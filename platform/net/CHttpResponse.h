#pragma once

#include "platform/base/CRef.h"

#include <string>
#include <vector>

class CHttpRequest;

// What came back for one request. `isSucceed` tells whether an answer arrived
// at all; a transfer that failed (refused, reset, timed out) has no status
// (-1) and no body, and its reason is in the error buffer.
class CHttpResponse : public CRef {
  public:
    // Retains the request for as long as the response lives.
    static CHttpResponse* create(CHttpRequest* request);
    bool init(CHttpRequest* request);

    CHttpRequest* getHttpRequest() const { return m_Request.get(); }

    bool isSucceed() const { return m_isSucceed; }
    void setSucceed(bool succeed) { m_isSucceed = succeed; }

    // The HTTP status, or -1 when no answer arrived.
    int getResponseCode() const { return m_ResponseCode; }
    void setResponseCode(int code) { m_ResponseCode = code; }

    // The body bytes, never null; not terminated.
    std::vector<char>* getResponseData() { return &m_ResponseData; }
    const std::vector<char>* getResponseData() const { return &m_ResponseData; }
    void setResponseData(std::vector<char> data) { m_ResponseData = std::move(data); }

    // The transfer's failure text; empty on success.
    const std::string& getErrorBuffer() const { return m_ErrorBuffer; }
    void setErrorBuffer(const std::string& text) { m_ErrorBuffer = text; }

  private:
    CRefHolder<CHttpRequest> m_Request;
    bool m_isSucceed = false;
    int m_ResponseCode = -1;
    std::vector<char> m_ResponseData;
    std::string m_ErrorBuffer;
};
