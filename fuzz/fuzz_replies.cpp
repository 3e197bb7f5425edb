// Every reply handler of the module under any reply a server (or anyone on
// the way) may send.
//
// An input is one handler's name on the first line ("CallbackBattleUser\n";
// a line naming no row picks one by its bytes), three bytes (flags, two tap
// choices) and the reply. For each input the module boots headless, stands
// on the scene the handler's reply is for, opens the screen it expects with
// valid replies (the row's steps), and sends the row's public request; the
// HTTP client's transport answers it with the reply put into a valid
// envelope under the module's key (or, with flag bit 0, with the bytes as
// they are, so that the envelope check is fuzzed too). The client delivers it
// on the main thread as a real answer; then frames run, and up to two taps
// land on what the handler built, so that its screen is laid out, animated
// and touched.
//
// The mutator keeps the header and, most of the time, the reply's XML
// well-formed (values, names from the dictionary, repeated and dropped
// elements), so that the handlers' own rules are exercised, not only the
// reader's.
//
// Environment: VC_REPLY_SEEDS=DIR writes one seed per row (its valid
// reply) at start; VC_REPLY_COUNTS=FILE appends the runs per handler at exit.

#include "CReplyFuzzHost.h"
#include "CReplyHandlerTable.h"

#include "app/CGameTitle.h"
#include "net/CNetworkManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using namespace vcfuzz;

constexpr size_t kHeaderBytes = 3; // flags, tap, tap
constexpr uint8_t kFlagRaw = 1;

CReplyFuzzHost g_Host;
std::vector<size_t> g_Runs;
std::vector<size_t> g_Served;
std::vector<std::string> g_Names; // element and attribute names (the dictionary)

struct CInput {
    size_t m_Row = 0;
    std::string m_Name;
    uint8_t m_Flags = 0;
    uint8_t m_Taps[2] = {0, 0};
    std::string m_Reply;
};

size_t rowOf(const std::string& name)
{
    const auto& table = replyHandlerTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (name == table[i].m_Name) {
            return i;
        }
    }
    size_t sum = 0;
    for (unsigned char c : name) {
        sum = sum * 31 + c;
    }
    return sum % table.size();
}

CInput parse(const uint8_t* data, size_t size)
{
    CInput input;
    const uint8_t* end = data + size;
    const uint8_t* line = std::find(data, end, '\n');
    input.m_Name.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(line - data));
    input.m_Row = rowOf(input.m_Name);
    const uint8_t* at = line == end ? end : line + 1;
    if (end - at >= static_cast<ptrdiff_t>(kHeaderBytes)) {
        input.m_Flags = at[0];
        input.m_Taps[0] = at[1];
        input.m_Taps[1] = at[2];
        at += kHeaderBytes;
    } else {
        at = end;
    }
    input.m_Reply.assign(reinterpret_cast<const char*>(at), static_cast<size_t>(end - at));
    return input;
}

std::string serialise(const CInput& input)
{
    std::string out = input.m_Name + "\n";
    out += static_cast<char>(input.m_Flags);
    out += static_cast<char>(input.m_Taps[0]);
    out += static_cast<char>(input.m_Taps[1]);
    return out + input.m_Reply;
}

// The reply with every count at 2^31 - 1: the texts of elements named
// "..._count" or "count", and every attribute so named. A handler that sized
// anything from them would pass the target's memory limit.
std::string rewriteNumbers(const std::string& reply, const std::function<bool(const char*)>& isWanted,
                           const char* value);

std::string wildCounts(const std::string& reply)
{
    return rewriteNumbers(reply, [](const char* name) {
        const std::string text = name ? name : "";
        return text == "count" || (text.size() > 6 && text.compare(text.size() - 6, 6, "_count") == 0);
    }, "2147483647");
}

// Every number of the reply (element texts and attributes that read as
// integers, the error code aside) set to one edge value.
std::string edgeNumbers(const std::string& reply, const char* value)
{
    return rewriteNumbers(reply, nullptr, value);
}

bool isInteger(const char* text)
{
    if (!text || !*text) {
        return false;
    }
    if (*text == '-') {
        ++text;
    }
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

std::string rewriteNumbers(const std::string& reply, const std::function<bool(const char*)>& isWanted,
                           const char* value)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(reply.data(), reply.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        return reply;
    }
    std::vector<tinyxml2::XMLElement*> elements;
    std::function<void(tinyxml2::XMLElement*)> gather = [&](tinyxml2::XMLElement* element) {
        for (; element; element = element->NextSiblingElement()) {
            elements.push_back(element);
            gather(element->FirstChildElement());
        }
    };
    gather(document.RootElement());
    for (tinyxml2::XMLElement* element : elements) {
        if (std::strcmp(element->Name(), "error") == 0) {
            continue;
        }
        const bool hasText = element->FirstChild() && element->FirstChild()->ToText();
        if (isWanted ? isWanted(element->Name()) : hasText && isInteger(element->GetText())) {
            element->SetText(value);
        }
        std::vector<std::string> names;
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            if (isWanted ? isWanted(a->Name()) : isInteger(a->Value())) {
                names.push_back(a->Name());
            }
        }
        for (const std::string& name : names) {
            element->SetAttribute(name.c_str(), value);
        }
    }
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return std::string(printer.CStr(), static_cast<size_t>(std::max(0, printer.CStrSize() - 1)));
}

void writeSeeds(const char* folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    for (const CReplyHandlerRow& row : replyHandlerTable()) {
        CInput input;
        input.m_Name = row.m_Name;
        input.m_Reply = resolveReply(row.m_Sample);
        std::ofstream(std::string(folder) + "/" + row.m_Name + ".reply", std::ios::binary) << serialise(input);
        const std::string wild = wildCounts(input.m_Reply);
        if (wild != input.m_Reply) {
            CInput counts = input;
            counts.m_Reply = wild;
            std::ofstream(std::string(folder) + "/" + row.m_Name + ".counts", std::ios::binary) << serialise(counts);
        }
        // Every number at one edge: the handlers' arithmetic on them.
        const char* const edges[] = {"-1", "2147483647", "9223372036854775807", "-9223372036854775808"};
        for (size_t e = 0; e < sizeof(edges) / sizeof(edges[0]); ++e) {
            CInput edge = input;
            edge.m_Reply = edgeNumbers(input.m_Reply, edges[e]);
            if (edge.m_Reply != input.m_Reply) {
                std::ofstream(std::string(folder) + "/" + row.m_Name + ".edge" + std::to_string(e),
                              std::ios::binary)
                    << serialise(edge);
            }
        }
        // The same reply as its envelope, for the raw path.
        input.m_Flags = kFlagRaw;
        input.m_Reply = CReplyFuzzHost::envelope(input.m_Reply);
        std::ofstream(std::string(folder) + "/" + row.m_Name + ".raw", std::ios::binary) << serialise(input);
    }
}

void writeCounts()
{
    const char* file = std::getenv("VC_REPLY_COUNTS");
    if (!file) {
        return;
    }
    std::ofstream out(file, std::ios::app);
    const auto& table = replyHandlerTable();
    for (size_t i = 0; i < table.size(); ++i) {
        out << table[i].m_Name << ' ' << g_Runs[i] << ' ' << g_Served[i] << '\n';
    }
}

// The names of a libFuzzer dictionary file ("name" entries, one a line).
void readDictionary(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find('"');
        const size_t last = line.rfind('"');
        if (first == std::string::npos || last <= first + 1) {
            continue;
        }
        const std::string name = line.substr(first + 1, last - first - 1);
        // Names only; the XML pieces are for libFuzzer's own mutations.
        const bool isName = std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        }) && !(name[0] >= '0' && name[0] <= '9');
        if (isName) {
            g_Names.push_back(name);
        }
    }
}

bool stand(const CReplyHandlerRow& row)
{
    if (!g_Host.boot()) {
        return false;
    }
    switch (row.m_Scene) {
    case EReplyScene::Title:
        // The title sends its own notice request after a moment.
        g_Host.step(75);
        g_Host.settle();
        return CGameTitle::getInstance() != nullptr;
    case EReplyScene::Loading:
        return g_Host.enterLoading();
    case EReplyScene::Main:
        return g_Host.enterMain();
    }
    return false;
}

void runOne(const CInput& input)
{
    const CReplyHandlerRow& row = replyHandlerTable()[input.m_Row];
    ++g_Runs[input.m_Row];
    if (!stand(row)) {
        std::fprintf(stderr, "fuzz_replies: %s: the scene did not stand\n", row.m_Name);
        std::abort();
    }
    CNetworkManager* network = g_Host.manager();
    for (const CReplyStep& before : row.m_Before) {
        g_Host.queueReply(resolveReply(before.m_Reply));
        before.m_Request(network);
        g_Host.settle();
        g_Host.step(10);
        g_Host.settle();
    }

    const size_t served = g_Host.transport().getServed();
    if (input.m_Flags & kFlagRaw) {
        g_Host.queueRaw(input.m_Reply);
    } else {
        g_Host.queueReply(input.m_Reply);
    }
    row.m_Request(network);
    g_Host.settle();
    if (g_Host.transport().getServed() > served) {
        ++g_Served[input.m_Row];
    }

    // What the handler built: laid out, animated, touched.
    g_Host.step(20);
    const int taps = (input.m_Flags >> 1) & 3;
    for (int i = 0; i < taps && i < 2; ++i) {
        g_Host.tapShown(input.m_Taps[i]);
        g_Host.settle();
        g_Host.step(10);
    }
    if (input.m_Flags & 8) {
        g_Host.back();
    }
    g_Host.settle();
    g_Host.step(30);
    g_Host.settle();
    g_Host.shutdown();
}

// --- the mutator ---

const char* const kValues[] = {"0", "-1", "1", "2", "7", "100", "2147483647", "-2147483648", "2147483648",
                               "4294967295", "9223372036854775807", "-9223372036854775808",
                               "99999999999999999999", "1e308", "-1e308", "nan", "0x10", " 5", "", "abc", "%s%n%x",
                               "\xE2\x80\xAE\xF0\x9F\x98\x80", "1.5", "-0"};

std::string pickName(std::mt19937& random, const tinyxml2::XMLElement* near)
{
    if (!g_Names.empty() && (random() % 4 != 0 || !near)) {
        return g_Names[random() % g_Names.size()];
    }
    if (near && near->FirstAttribute()) {
        return near->FirstAttribute()->Name();
    }
    return near ? near->Name() : "result";
}

std::string pickValue(std::mt19937& random)
{
    if (random() % 8 == 0) {
        // A long text: copies and measures are bounded.
        return std::string(1 + random() % 5000, static_cast<char>('A' + random() % 26));
    }
    return kValues[random() % (sizeof(kValues) / sizeof(kValues[0]))];
}

void collect(tinyxml2::XMLElement* element, std::vector<tinyxml2::XMLElement*>* out)
{
    for (; element && out->size() < 4096; element = element->NextSiblingElement()) {
        out->push_back(element);
        collect(element->FirstChildElement(), out);
    }
}

// One structural change to a well-formed reply; false when it is not one.
bool mutateXml(std::string* reply, std::mt19937& random)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(reply->data(), reply->size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        return false;
    }
    std::vector<tinyxml2::XMLElement*> elements;
    collect(document.RootElement(), &elements);
    tinyxml2::XMLElement* element = elements[random() % elements.size()];
    switch (random() % 8) {
    case 0:
    case 1: { // a value: an attribute's or the text's
        const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
        int count = 0;
        for (const tinyxml2::XMLAttribute* a = attribute; a; a = a->Next()) {
            ++count;
        }
        if (count > 0 && random() % 3 != 0) {
            int skip = static_cast<int>(random() % count);
            while (skip-- > 0) {
                attribute = attribute->Next();
            }
            const std::string name = attribute->Name();
            element->SetAttribute(name.c_str(), pickValue(random).c_str());
        } else {
            element->SetText(pickValue(random).c_str());
        }
        break;
    }
    case 2: // a new attribute
        element->SetAttribute(pickName(random, element).c_str(), pickValue(random).c_str());
        break;
    case 3: { // a new child element, with a value
        tinyxml2::XMLElement* child = document.NewElement(pickName(random, element).c_str());
        if (random() % 2) {
            child->SetText(pickValue(random).c_str());
        } else {
            child->SetAttribute(pickName(random, element).c_str(), pickValue(random).c_str());
        }
        element->InsertEndChild(child);
        break;
    }
    case 4: { // an element repeated (a list longer than its count)
        if (element == document.RootElement()) {
            break;
        }
        const int copies = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 300 : 4));
        for (int i = 0; i < copies; ++i) {
            element->Parent()->InsertAfterChild(element, element->DeepClone(&document));
        }
        break;
    }
    case 5: // an element dropped
        if (element != document.RootElement()) {
            element->Parent()->DeleteChild(element);
        }
        break;
    case 6: // an element renamed
        element->SetName(pickName(random, element).c_str());
        break;
    case 7: { // every attribute of one element set to one wild value
        const std::string value = pickValue(random);
        std::vector<std::string> names;
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            names.push_back(a->Name());
        }
        for (const std::string& name : names) {
            element->SetAttribute(name.c_str(), value.c_str());
        }
        break;
    }
    }
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    reply->assign(printer.CStr(), static_cast<size_t>(std::max(0, printer.CStrSize() - 1)));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (!g_Host.prepare()) {
        std::abort();
    }
    g_Runs.assign(replyHandlerTable().size(), 0);
    g_Served.assign(replyHandlerTable().size(), 0);
    for (int i = 1; argc && i < *argc; ++i) {
        const std::string arg = (*argv)[i];
        if (arg.rfind("-dict=", 0) == 0) {
            readDictionary(arg.substr(6));
        }
    }
    if (const char* seeds = std::getenv("VC_REPLY_SEEDS")) {
        writeSeeds(seeds);
    }
    std::atexit(writeCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runOne(parse(data, size));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::mt19937 random(seed);
    CInput input = parse(data, size);
    const auto& table = replyHandlerTable();
    // A header libFuzzer's own mutations broke goes back to a row's name.
    if (input.m_Name != table[input.m_Row].m_Name) {
        input.m_Name = table[input.m_Row].m_Name;
    }
    // Now and then the handler run least so far, from its valid reply, so
    // that every handler gets its share of the runs.
    if (random() % 8 == 0) {
        const size_t least = static_cast<size_t>(std::min_element(g_Runs.begin(), g_Runs.end()) - g_Runs.begin());
        input.m_Row = least;
        input.m_Name = table[least].m_Name;
        input.m_Reply = resolveReply(table[least].m_Sample);
        mutateXml(&input.m_Reply, random);
        const std::string out = serialise(input);
        const size_t length = std::min(out.size(), maxSize);
        std::memcpy(data, out.data(), length);
        return length;
    }
    const unsigned choice = random() % 16;
    if (choice < 9 && mutateXml(&input.m_Reply, random)) {
        // structure-aware
    } else if (choice < 10) {
        input.m_Flags = static_cast<uint8_t>(random());
        input.m_Taps[0] = static_cast<uint8_t>(random());
        input.m_Taps[1] = static_cast<uint8_t>(random());
    } else {
        // Bytes: the reply alone, so the header stays readable.
        const size_t header = input.m_Name.size() + 1 + kHeaderBytes;
        const size_t room = maxSize > header ? maxSize - header : 0;
        std::string bytes = input.m_Reply;
        bytes.resize(std::max(room, bytes.size()));
        const size_t length = LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(bytes.data()), input.m_Reply.size(),
                                               std::max<size_t>(room, 1));
        bytes.resize(std::min(length, bytes.size()));
        input.m_Reply = bytes;
    }
    std::string out = serialise(input);
    if (out.size() > maxSize) {
        out.resize(maxSize);
    }
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
