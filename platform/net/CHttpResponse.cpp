/*
 * Builds responses that hold a counted reference to their request; init always succeeds.
 */
#include "platform/net/CHttpResponse.h"

#include "platform/net/CHttpRequest.h"

CHttpResponse* CHttpResponse::create(CHttpRequest* request)
{
    return vcCreate<CHttpResponse>(request);
}

bool CHttpResponse::init(CHttpRequest* request)
{
    m_Request = CRefHolder<CHttpRequest>(request);
    return true;
}
