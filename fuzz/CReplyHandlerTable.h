#pragma once

// The reply handlers the reply fuzzer reaches, one row each (the rows are in
// CReplyHandlerTable.cpp, which says how to add one).

#include <functional>
#include <string>
#include <vector>

class CNetworkManager;

namespace vcfuzz {

// The scene a handler's reply is meant for.
enum class EReplyScene { Title, Loading, Main };

using CRequestOperation = std::function<void(CNetworkManager*)>;

// A request sent, and answered with a valid reply, before the fuzzed one: it
// opens the screen the handler expects.
struct CReplyStep {
    CRequestOperation m_Request;
    std::string m_Reply; // the real reply (inner XML); "@path" names a file of the sample world
};

struct CReplyHandlerRow {
    const char* m_Name;             // the handler, "CallbackXxx"
    EReplyScene m_Scene;            // where it is reached
    std::vector<CReplyStep> m_Before;
    CRequestOperation m_Request;    // the public request operation whose reply the handler reads
    std::string m_Sample;           // a valid reply (a seed); "@path" names a sample-world file; "" the empty one
};

const std::vector<CReplyHandlerRow>& replyHandlerTable();

// A reply as written in a row: "@path" is read from the sample world (with
// its placeholders filled), anything else is the reply itself; "" is the
// empty successful reply.
std::string resolveReply(const std::string& reply);

} // namespace vcfuzz
