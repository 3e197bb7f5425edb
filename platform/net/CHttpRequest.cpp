#include "platform/net/CHttpRequest.h"

CHttpRequest* CHttpRequest::create()
{
    return vcCreate<CHttpRequest>();
}

bool CHttpRequest::init()
{
    return true;
}

void CHttpRequest::setRequestData(const char* data, size_t length)
{
    if (!data) {
        m_Data.clear();
        return;
    }
    m_Data.assign(data, data + length);
}

void CHttpRequest::setResponseCallback(Callback callback)
{
    m_Target = CRefHolder<CRef>();
    m_Callback = std::move(callback);
}

void CHttpRequest::clearResponseCallback()
{
    m_Target = CRefHolder<CRef>();
    m_Callback = nullptr;
}

void CHttpRequest::runResponseCallback(CHttpClient* client, CHttpResponse* response)
{
    // Moved out first: the call-back may free or reuse this request, and the
    // target must survive the call it is the object of.
    Callback callback = std::move(m_Callback);
    m_Callback = nullptr;
    CRefHolder<CRef> target = std::move(m_Target);
    if (callback) {
        callback(client, response);
    }
}
