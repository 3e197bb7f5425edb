// The reply decoder under any bytes a server (or anyone on the way) may send.
// The first byte picks what the rest is:
//   0: the whole HTTP body, as it arrives;
//   1: the real reply, which the harness enciphers into a proper envelope, so
//      that the padding cut and the inner parse see arbitrary plain bytes;
//   2: the `code` text, put into an otherwise well-formed envelope.
// Every document that comes out is walked the way reply handlers read one;
// reply handlers of later screens join here.

#include "platform/base/CAutoreleasePool.h"
#include "kit/CUtility.h"
#include "support/CTestSettings.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

volatile size_t g_sink;

std::string escapeAttribute(const uint8_t* data, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '\0': break; // an attribute cannot hold it
        default: out += c;
        }
    }
    return out;
}

std::string envelopeFor(const uint8_t* plain, size_t size)
{
    std::vector<unsigned char> padded((size + 15) / 16 * 16, 0);
    std::copy(plain, plain + size, padded.begin());
    std::vector<unsigned char> cipher(padded.size(), 0);
    CUtility::AES256ECBEncoder(padded.data(), cipher.data(), padded.size());
    std::vector<char> code(CUtility::BASE64EncodedBufferSize(cipher.size()), 0);
    CUtility::BASE64Encoder(cipher.data(), code.data(), cipher.size());
    return std::string("<response><data code=\"") + code.data() + "\"/></response>";
}

// Reads every element and attribute as text and as numbers, as the game's
// reply readers do.
void walk(const tinyxml2::XMLElement* element, int depth)
{
    for (; element; element = element->NextSiblingElement()) {
        size_t sink = 0;
        sink += element->Name() ? std::string(element->Name()).size() : 0;
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            sink += std::string(a->Value()).size();
            sink += static_cast<size_t>(a->IntValue());
            sink += static_cast<size_t>(a->Int64Value());
        }
        if (const char* text = element->GetText()) {
            sink += std::string(text).size();
        }
        g_sink = sink;
        if (depth < 64) {
            walk(element->FirstChildElement(), depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vctest::applyTestSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;

    std::string body;
    switch (mode) {
    case 0: body.assign(reinterpret_cast<const char*>(data), size); break;
    case 1: body = envelopeFor(data, size); break;
    default: body = "<response><data code=\"" + escapeAttribute(data, size) + "\"/></response>"; break;
    }

    // An exact-size heap copy, so that any read past the body is seen.
    std::vector<char> exact(body.begin(), body.end());
    tinyxml2::XMLDocument* doc = CUtility::ReadServerXML(exact.empty() ? nullptr : exact.data(), exact.size());
    if (doc) {
        walk(doc->RootElement(), 0);
        delete doc;
    }
    CAutoreleasePool::getInstance()->drain();
    return 0;
}
