// The codec's cost beside OpenSSL doing the same bytes: request encoding
// (encipher, Base64, percent-encode) and reply decoding (outer parse, Base64,
// decipher, inner parse) of 1 KB and 64 KB messages, the bare ECB pass, and
// the per-call table set-up. After the runs it prints module / OpenSSL ratios.

#include "platform/base/CAutoreleasePool.h"
#include "platform/base/CSettings.h"
#include "kit/CAES.h"
#include "kit/CUtility.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Filled once at the start of main and read by the OpenSSL helpers and both key set-up runs. The
// same 32 bytes go to CSettings as hex, which is what lets main compare the module's output with
// OpenSSL's.
uint8_t g_key[32];

// Starts from a fixed 30-character query and appends letters and digits drawn from rng, so a
// 1024-byte query gets 994 of them.
std::string makeQuery(size_t length, std::mt19937& rng)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string query = "lang=0&uid=123456&mode=1&text=";
    while (query.size() < length) {
        // The -1 leaves out the array's closing NUL. A zero byte inside the query would end it
        // early in moduleRequest, which passes it on as a C string.
        query += alphabet[rng() % (sizeof alphabet - 1)];
    }
    query.resize(length);
    return query;
}

std::string makeReplyXML(size_t length)
{
    std::string xml = "<result><error code=\"0\" message=\"\"/>";
    // The 40 bytes kept back hold one more row and the closing tag. For 1024 the loop stops once
    // 984 bytes are reached; a row begun at 983 adds 26 and the end tag 9, so the text stays
    // within 1018.
    for (int i = 0; xml.size() + 40 < length; ++i) {
        xml += "<row id=\"" + std::to_string(i) + "\" gold=\"" + std::to_string(1000 + i) + "\"/>";
    }
    xml += "</result>";
    return xml;
}

// One EVP pass in either direction, with a context made and freed per call. The length must be a
// multiple of 16 because padding is off; the callers round up, cut down or pass such sizes.
std::vector<uint8_t> evpEcb(bool encipher, const uint8_t* input, size_t length)
{
    std::vector<uint8_t> out(length + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int last = 0;
    EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, g_key, nullptr, encipher ? 1 : 0);
    // Has to follow the init call that selects the cipher. With padding left on, enciphering would
    // add a 16-byte block and deciphering would read the last bytes as padding.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, out.data(), &n, input, static_cast<int>(length));
    EVP_CipherFinal_ex(ctx, out.data() + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + last));
    return out;
}

std::string evpRequest(const std::string& query)
{
    // A 1024-byte query gives 32 * 65 = 2080 bytes, zeros after the text. The zeros are enciphered
    // too, so this size decides the bytes main compares with the module's.
    std::vector<uint8_t> plain(32 * (query.size() / 16 + 1), 0);
    std::memcpy(plain.data(), query.data(), query.size());
    std::vector<uint8_t> cipher = evpEcb(true, plain.data(), plain.size());
    // 2080 cipher bytes make 4 * 694 = 2776 characters. The extra one takes the NUL that
    // EVP_EncodeBlock writes; its return value leaves the NUL out, so the resize drops it.
    std::string text(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), cipher.data(), static_cast<int>(cipher.size()));
    text.resize(static_cast<size_t>(n));
    // The module's percent-encoder serves both sides. Its cost sits in both times, which pulls the
    // request ratio towards 1 compared with the cipher and Base64 alone.
    char* body = CUtility::URLEncoder(text.c_str());
    std::string out(body);
    std::free(body);
    return out;
}

std::string moduleRequest(const std::string& query)
{
    char* body = CUtility::URLEncoder(CUtility::AES256ECB_BASE64_Encoding(query.c_str()));
    std::string out(body);
    std::free(body);
    // Part of the timed work: what the call left in the autorelease pool is released here instead
    // of piling up over the iterations.
    CAutoreleasePool::getInstance()->drain();
    return out;
}

// Enciphers with OpenSSL, so the reply both decoders read does not depend on the module's own
// encoder. Base64 characters need no escaping inside the XML attribute.
std::string makeEnvelope(const std::string& xml)
{
    std::vector<uint8_t> plain(xml.begin(), xml.end());
    // Rounds up to whole blocks with zeros: 1018 bytes become 1024, while 1024 stay 1024. The
    // decoder drops these zeros again by looking for the last '>'.
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    std::vector<uint8_t> cipher = evpEcb(true, plain.data(), plain.size());
    std::string code(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(code.data()), cipher.data(), static_cast<int>(cipher.size()));
    code.resize(static_cast<size_t>(n));
    return "<response><data code=\"" + code + "\"/></response>";
}

// The reply decoder's steps with OpenSSL doing the Base64 and the cipher.
tinyxml2::XMLDocument* evpReply(const std::string& body)
{
    tinyxml2::XMLDocument outer(true, tinyxml2::PRESERVE_WHITESPACE);
    if (outer.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS || !outer.RootElement()) {
        return nullptr;
    }
    const char* code = nullptr;
    // The last data element decides, even when it lacks the attribute: code is then null and the
    // reply is refused. The pointer refers to text owned by outer, so it is used up before this
    // function returns.
    for (auto* e = outer.RootElement()->FirstChildElement("data"); e; e = e->NextSiblingElement("data")) {
        code = e->Attribute("code");
    }
    if (!code) {
        return nullptr;
    }
    const size_t length = std::strlen(code);
    std::vector<uint8_t> buffer(3 * ((length + 3) / 4) + 1, 0);
    int decoded = EVP_DecodeBlock(buffer.data(), reinterpret_cast<const unsigned char*>(code), static_cast<int>(length));
    if (decoded < 0) {
        return nullptr;
    }
    // EVP_DecodeBlock counts three bytes for every four characters, padding included. 1024 cipher
    // bytes are 1368 characters ending in two '=': it reports 1026, and the two steps here bring
    // that back to 1024.
    for (size_t i = length; i > 0 && code[i - 1] == '='; --i) {
        --decoded;
    }
    std::vector<uint8_t> plain = evpEcb(false, buffer.data(), static_cast<size_t>(decoded) / 16 * 16);
    size_t end = plain.size();
    // Cuts the zero fill behind the closing tag. Without any '>' the end reaches 0, and the parse
    // below fails on an empty text.
    while (end > 0 && plain[end - 1] != '>') {
        --end;
    }
    // On the heap because it outlives the call: the caller owns the result and deletes it. A
    // failed parse is deleted here, so null leaves nothing to free.
    auto* inner = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    if (inner->Parse(reinterpret_cast<const char*>(plain.data()), end) != tinyxml2::XML_SUCCESS) {
        delete inner;
        return nullptr;
    }
    return inner;
}

// The query comes by value since main's loop variable is gone by the time the benchmark runs; the
// registration keeps a copy.
void benchRequestModule(benchmark::State& state, std::string query)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(moduleRequest(query));
    }
    // Counts the query's bytes, not the longer enciphered text, so the throughput columns of the
    // two sides compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(query.size()));
}

void benchRequestOpenSSL(benchmark::State& state, std::string query)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(evpRequest(query));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(query.size()));
}

void benchReplyModule(benchmark::State& state, std::string body)
{
    for (auto _ : state) {
        tinyxml2::XMLDocument* doc = CUtility::ReadServerXML(body.data(), body.size());
        benchmark::DoNotOptimize(doc);
        // Inside the timed loop, as in the OpenSSL twin, so both times include tearing the
        // document down.
        delete doc;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void benchReplyOpenSSL(benchmark::State& state, std::string body)
{
    for (auto _ : state) {
        tinyxml2::XMLDocument* doc = evpReply(body);
        benchmark::DoNotOptimize(doc);
        delete doc;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

void benchCipherModule(benchmark::State& state, size_t length)
{
    std::vector<uint8_t> in(length, 0x5A);
    // One output buffer serves the whole run. The OpenSSL twin goes through evpEcb, whose time
    // also includes a new vector and a new context per pass.
    std::vector<uint8_t> out(length);
    for (auto _ : state) {
        CUtility::AES256ECBEncoder(in.data(), out.data(), length);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}

void benchCipherOpenSSL(benchmark::State& state, size_t length)
{
    std::vector<uint8_t> in(length, 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(evpEcb(true, in.data(), length));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(length));
}

// What every ECB call pays before its first block: a new object, its tables
// and the key schedule.
void benchKeySetUpModule(benchmark::State& state)
{
    for (auto _ : state) {
        auto aes = std::make_unique<CAES>();
        aes_context ctx;
        // 256 is the key length in bits, matching the 32 bytes of g_key. Reading a deciphering key
        // afterwards keeps the set-up from being optimised away.
        aes->aes_set_key(&ctx, g_key, 256);
        benchmark::DoNotOptimize(ctx.m_DecryptKeys[0]);
    }
}

void benchKeySetUpOpenSSL(benchmark::State& state)
{
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        // The final 0 selects deciphering, so the schedule for that direction is prepared, as the
        // module's m_DecryptKeys are.
        EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, g_key, nullptr, 0);
        benchmark::DoNotOptimize(ctx);
        EVP_CIPHER_CTX_free(ctx);
    }
}

// Prints the usual table, then the module / OpenSSL time of each pair.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as mean and median are passed over. Repetitions share a name, so the
            // last one's time stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // Nanoseconds, whatever unit the table shows.
                m_Times[run.benchmark_name()] =
                    run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) * 1e9 : 0;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmodule / OpenSSL (real time):\n");
        for (const auto& [name, time] : m_Times) {
            // Pairs are found by name alone: "request/module/1KB" looks up "request/openssl/1KB"
            // and prints as "request/1KB". A partner left out by the filter means no line.
            const size_t at = name.find("/module");
            if (at == std::string::npos) {
                continue;
            }
            std::string other = name;
            other.replace(at, 7, "/openssl");
            auto found = m_Times.find(other);
            if (found != m_Times.end() && found->second > 0) {
                std::string label = name;
                label.erase(at, 7);
                std::printf("  %-18s %8.1fx\n", label.c_str(), time / found->second);
            }
        }
        // The frames (RenderBench, ScrollBench): beside the 30 fps frame, the
        // 2 ms goal of the rendered main scene, and 300 rows beside 30.
        const double budget = 1e9 / 30;
        bool first = true;
        for (const auto& [name, time] : m_Times) {
            // Matches names that start with "render/". The heading waits for the first of them, so
            // a run filtered to the codec prints no empty section.
            if (name.rfind("render/", 0) != 0) {
                continue;
            }
            if (first) {
                std::printf("\nframes (real time):\n");
                first = false;
            }
            // A frame of 1e7 ns shows as 10.000 ms, 30.00 % of the frame and 5.00x the goal.
            std::printf("  %-40s %8.3f ms  %6.2f %% of a 30 fps frame  %5.2fx the 2 ms goal\n", name.c_str(),
                        time / 1e6, 100 * time / budget, time / 2e6);
        }
        for (const char* list : {"scroll/walk", "scroll/render"}) {
            auto few = m_Times.find(std::string(list) + "/30");
            auto many = m_Times.find(std::string(list) + "/300");
            if (few != m_Times.end() && many != m_Times.end() && few->second > 0) {
                std::printf("  %-40s %8.3f ms  300 rows / 30 rows %5.2fx (goal 1.5x)\n", list, many->second / 1e6,
                            many->second / few->second);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_Times;
};

} // namespace

int main(int argc, char** argv)
{
    // A key made for the run; the deployment's key has no place here.
    std::mt19937 rng(2014);
    std::string hex;
    for (int i = 0; i < 32; ++i) {
        g_key[i] = static_cast<uint8_t>(rng() & 0xFF);
        // Two hex digits and the NUL. The leading zero matters: 0x0A must become "0a" for the text
        // to hold 64 digits.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", g_key[i]);
        hex += pair;
    }
    // Must come before the first moduleRequest or ReadServerXML call below, or the two sides would
    // work with different keys.
    CSettings::getInstance()->setCodecKeyHex(hex);

    for (size_t size : {size_t(1024), size_t(65536)}) {
        const std::string label = size == 1024 ? "1KB" : "64KB";
        std::string query = makeQuery(size, rng);
        // Run before anything is timed: a ratio means something only when both sides produce the
        // same bytes.
        if (moduleRequest(query) != evpRequest(query)) {
            std::fprintf(stderr, "request bytes differ from OpenSSL's at %s\n", label.c_str());
            return 1;
        }
        std::string body = makeEnvelope(makeReplyXML(size));
        std::unique_ptr<tinyxml2::XMLDocument> mine(CUtility::ReadServerXML(body.data(), body.size()));
        std::unique_ptr<tinyxml2::XMLDocument> theirs(evpReply(body));
        if (!mine || !theirs) {
            std::fprintf(stderr, "reply of %s does not decode\n", label.c_str());
            return 1;
        }
        benchmark::RegisterBenchmark(("request/module/" + label).c_str(), benchRequestModule, query);
        benchmark::RegisterBenchmark(("request/openssl/" + label).c_str(), benchRequestOpenSSL, query);
        benchmark::RegisterBenchmark(("reply/module/" + label).c_str(), benchReplyModule, body);
        benchmark::RegisterBenchmark(("reply/openssl/" + label).c_str(), benchReplyOpenSSL, body);
        benchmark::RegisterBenchmark(("ecb/module/" + label).c_str(), benchCipherModule, size);
        benchmark::RegisterBenchmark(("ecb/openssl/" + label).c_str(), benchCipherOpenSSL, size);
    }
    benchmark::RegisterBenchmark("keysetup/module", benchKeySetUpModule);
    benchmark::RegisterBenchmark("keysetup/openssl", benchKeySetUpOpenSSL);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Colour codes are left out when the output goes to a pipe or a file.
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
