#pragma once

#include "platform/base/CRef.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class CHttpClient;
class CHttpResponse;

// One request for the shared HTTP client: method, address, body, an optional
// tag, and who is told when the answer is in. The target of a member-function
// call-back is retained from the moment it is set until the call-back has run
// (or the request dies unsent), so a screen that sent a request and was closed
// meanwhile is still alive when its reply handler runs.
class CHttpRequest : public CRef {
  public:
    enum class EType { GET, POST };
    using Callback = std::function<void(CHttpClient*, CHttpResponse*)>;

    static CHttpRequest* create();
    bool init();

    void setUrl(const std::string& url) { m_Url = url; }
    const std::string& getUrl() const { return m_Url; }

    void setRequestType(EType type) { m_Type = type; }
    EType getRequestType() const { return m_Type; }

    // The body sent with a POST (the game sends "code=..." form data).
    void setRequestData(const char* data, size_t length);
    const std::vector<char>& getRequestData() const { return m_Data; }

    void setTag(const std::string& tag) { m_Tag = tag; }
    const std::string& getTag() const { return m_Tag; }

    // A member function of a reference-counted object; the object is retained.
    template <typename T>
    void setResponseCallback(T* target, void (T::*selector)(CHttpClient*, CHttpResponse*))
    {
        static_assert(std::is_base_of_v<CRef, T>, "the target must be reference counted");
        if (!target || !selector) {
            clearResponseCallback();
            return;
        }
        m_Target = CRefHolder<CRef>(target);
        m_Callback = [target, selector](CHttpClient* client, CHttpResponse* response) {
            (target->*selector)(client, response);
        };
    }
    // A plain function (the host and tests); nothing is retained.
    void setResponseCallback(Callback callback);
    void clearResponseCallback();

    CRef* getTarget() const { return m_Target.get(); }
    bool hasResponseCallback() const { return static_cast<bool>(m_Callback); }

    // Runs the call-back once, then lets the target go. The client calls it
    // on the main thread.
    void runResponseCallback(CHttpClient* client, CHttpResponse* response);

  private:
    std::string m_Url;
    EType m_Type = EType::GET;
    std::vector<char> m_Data;
    std::string m_Tag;
    CRefHolder<CRef> m_Target;
    Callback m_Callback;
};
