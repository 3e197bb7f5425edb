#pragma once

// One server reply after the common check, owning its document.
//
//   CReply reply = getReply(response);          // the error box on failure
//   if (!reply) return;                          // nothing else to do
//   int gold = CReplyReader::intAttribute(reply.child("user"), "gold");
//
// The check: an answer with HTTP 200 whose envelope deciphers and parses
// (else the network error text with its detail, code 0x8000), a root element
// ("can't find XML root element.", 0x8000), a first `error` child ("can't
// find XML result code.", 0x8000) whose `code` is 0 (else the server's own
// `message` and `code`). What a failure does is the policy's: show it in the
// main scene's error box (hiding the loading layer first), say nothing, or
// leave it to the caller, who reads `m_Code` and `m_Message`.

#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class CReply {
public:
    enum class EPolicy {
        // Loading layer off, error box with the failure's text and code.
        ShowError,
        // Nothing shown; the reply is simply not used.
        Silent,
        // Nothing shown; the caller acts on m_Code / m_Message.
        Caller,
    };
    // How much of the check a reply takes. Most replies carry a result
    // code; the status replies, the gate's notices and banners and the
    // mailbox poll do not, and the login is read whatever its HTTP status.
    enum class ECheck {
        ResultCode,
        Root,
        AnyStatus,
    };
    enum class EFailure { None, Transport, NoRoot, NoResultCode, ServerCode };

    CReply();
    CReply(CReply&&) noexcept;
    CReply& operator=(CReply&&) noexcept;
    ~CReply();

    // True when the check passed: the payload can be read under root().
    bool isOk() const { return m_Failure == EFailure::None; }
    explicit operator bool() const { return isOk(); }

    // The real reply's root element (null unless the document parsed and
    // has one).
    const tinyxml2::XMLElement* root() const { return m_Root; }
    // The first child of the root named `name` (null when absent).
    const tinyxml2::XMLElement* child(const char* name) const;

    // The document, for a reply that must be kept past its handler (the
    // battle show plays a kept attack reply).
    std::unique_ptr<tinyxml2::XMLDocument> release();

    std::unique_ptr<tinyxml2::XMLDocument> m_Document;
    tinyxml2::XMLElement* m_Root = nullptr;
    EFailure m_Failure = EFailure::Transport;
    // 0 on success; the server's code, or 0x8000 for a failure of our own.
    int m_Code = 0;
    // The text the error box shows (or would show) for a failure.
    std::string m_Message;
};
