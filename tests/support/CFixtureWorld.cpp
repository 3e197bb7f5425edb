/*
 * Answers a request from a folder on disk. findReply has findFile pick a file, reads it whole,
 * then returns a plain file's bytes untouched or an inner reply with its placeholders filled in.
 * Request paths reach the disk through resolve, which yields nothing until init has set the
 * folder. The mutex guards the placeholders alone, so init has to come before any use from several
 * threads. attach gives the server a snapshot, so a placeholder set later on the original does not
 * reach it.
 */
#include "support/CFixtureWorld.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// An empty file still counts as read: inserting an empty buffer marks the string stream as failed,
// but that state is not consulted and the text is simply empty.
bool readWhole(const std::string& path, std::string* bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    *bytes = text.str();
    return true;
}

// The extension is compared with its dot and in its own letter case, so ".PNG" falls through to
// the generic type.
std::string contentTypeFor(const std::string& path)
{
    const std::string extension = fs::path(path).extension().string();
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg")
        return "image/jpeg";
    if (extension == ".xml")
        return "text/xml";
    if (extension == ".html")
        return "text/html";
    if (extension == ".json")
        return "application/json";
    return "application/octet-stream";
}

} // namespace

bool CFixtureWorld::init(const std::string& folder)
{
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing. A refused
    // folder leaves the one set earlier in place.
    if (folder.empty() || !fs::is_directory(folder, error)) {
        return false;
    }
    // An absolute path keeps the world reachable if the process changes its working directory
    // later.
    m_Folder = fs::absolute(folder, error).lexically_normal().string();
    return !error;
}

// Nothing is decoded, and empty pieces are dropped: "a=1&&b&c=x=y" gives (a, 1), (b, empty) and
// (c, x=y).
std::vector<std::pair<std::string, std::string>> CFixtureWorld::splitQuery(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            if (equals == std::string::npos) {
                pairs.emplace_back(pair, std::string());
            } else {
                pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            }
        }
        // For the last pair this moves one past the end of the query, which ends the loop.
        start = end + 1;
    }
    return pairs;
}

std::string CFixtureWorld::resolve(const std::string& path) const
{
    if (m_Folder.empty()) {
        return std::string();
    }
    // The leading slash has to go, because joining an absolute path to the folder would replace
    // the folder. Normalising folds inner steps, so "/a/../b.php" becomes "b.php".
    const fs::path relative = fs::path(path).relative_path().lexically_normal();
    if (relative.empty()) {
        return std::string();
    }
    // After normalising, a ".." is left only where the path climbs above its start, as in "/../x";
    // such a path is refused.
    for (const fs::path& part : relative) {
        if (part == "..") {
            return std::string();
        }
    }
    return (fs::path(m_Folder) / relative).string();
}

std::string CFixtureWorld::findFile(const std::string& method, const std::string& path,
                                    const std::string& query) const
{
    const std::string target = resolve(path);
    if (target.empty()) {
        return std::string();
    }
    std::error_code error;
    // A plain file is served to GET alone; a POST to the same path fails the directory test below
    // and finds nothing.
    if (method == "GET" && fs::is_regular_file(target, error)) {
        return target;
    }
    if (!fs::is_directory(target, error)) {
        return std::string();
    }
    const auto pairs = splitQuery(query);
    // One matching pair is enough, so a query with a repeated key, "a=1&a=2", satisfies both the
    // condition a=1 and the condition a=2.
    auto holds = [&](const std::string& key, const std::string& value, bool anyValue) {
        for (const auto& pair : pairs) {
            if (pair.first == key && (anyValue || pair.second == value)) {
                return true;
            }
        }
        return false;
    };

    std::string best;
    std::string bestName;
    size_t bestCount = 0;
    // Directory order is unspecified, so every entry is weighed before one is chosen. A folder
    // that cannot be opened gives no entries, hence an empty result.
    for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        // The length test also drops a file called just ".xml", which has no stem.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".xml") != 0) {
            continue;
        }
        const std::string stem = name.substr(0, name.size() - 4);
        size_t count = 0;
        bool matches = true;
        // "default" keeps a count of 0, so a match with a condition beats it. For
        // "act=login&id=7", "act=login.xml" counts 1 and "act=login&id=7.xml" counts 2 and wins,
        // while "act=login&id=8.xml" is out.
        if (stem != "default") {
            size_t at = 0;
            while (at < stem.size()) {
                size_t end = stem.find('&', at);
                if (end == std::string::npos) {
                    end = stem.size();
                }
                const std::string condition = stem.substr(at, end - at);
                at = end + 1;
                if (condition.empty()) {
                    continue;
                }
                const size_t equals = condition.find('=');
                // A bare "id" accepts any value, whereas "id=" asks for an empty one, which a bare
                // "id" in the query also supplies.
                const bool held = equals == std::string::npos ? holds(condition, std::string(), true)
                                                              : holds(condition.substr(0, equals),
                                                                      condition.substr(equals + 1), false);
                if (!held) {
                    matches = false;
                    break;
                }
                ++count;
            }
        }
        if (!matches) {
            continue;
        }
        // The first match is taken even with a count of 0; the name then settles ties, so the
        // choice does not depend on directory order.
        if (best.empty() || count > bestCount || (count == bestCount && name < bestName)) {
            best = entry.path().string();
            bestName = name;
            bestCount = count;
        }
    }
    return best;
}

// On false the reply is left as the caller passed it.
bool CFixtureWorld::findReply(const CLoopbackRequest& request, CLoopbackReply* reply) const
{
    const std::string file = findFile(request.m_Method, request.m_Path, request.m_Query);
    std::string bytes;
    if (file.empty() || !readWhole(file, &bytes)) {
        return false;
    }
    std::error_code error;
    // findFile returns just a path, so the test it made is repeated here to tell a plain file from
    // an inner reply. Placeholders are not replaced in plain files, which keeps binary data
    // intact.
    const bool isPlainFile = request.m_Method == "GET" && fs::is_regular_file(resolve(request.m_Path), error);
    if (isPlainFile) {
        *reply = CLoopbackReply::raw(bytes, contentTypeFor(file));
    } else {
        *reply = CLoopbackReply::xml(substitute(bytes));
    }
    return true;
}

void CFixtureWorld::setPlaceholder(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Placeholders[name] = value;
}

std::string CFixtureWorld::substitute(const std::string& text) const
{
    // Working on a copy keeps the lock short and gives the whole text one consistent set of
    // values.
    std::map<std::string, std::string> values;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        values = m_Placeholders;
    }
    // Set after the copy, so it overrides a placeholder of the same name.
    values["NOW"] = std::to_string(static_cast<long long>(std::time(nullptr)));

    // One pass from left to right; inserted values are not scanned again. In "a{{X}}b", open is 1
    // and close is 4, the name is the 1 character at 3, and the scan resumes at 6.
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t open = text.find("{{", start);
        if (open == std::string::npos) {
            break;
        }
        // An opening without a closing ends the scan, and the text from there is copied as it
        // stands.
        const size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            break;
        }
        const std::string name = text.substr(open + 2, close - open - 2);
        auto found = values.find(name);
        out.append(text, start, open - start);
        if (found != values.end()) {
            out += found->second;
        } else {
            // An unknown name stays in the output with its braces.
            out.append(text, open, close + 2 - open);
        }
        start = close + 2;
    }
    out.append(text, start, std::string::npos);
    return out;
}

void CFixtureWorld::attach(CLoopbackServer* server)
{
    if (!server) {
        return;
    }
    // These calls take the mutex themselves, so they come before the lock below; the mutex is not
    // recursive.
    setPlaceholder("HOST", server->getHost());
    setPlaceholder("PORT", std::to_string(server->getPort()));
    // The server answers from its own copy of the world: a request still in
    // flight when a test's world goes (a late poll) reads nothing freed.
    auto copy = std::make_shared<CFixtureWorld>();
    // The mutex makes the class uncopyable, so the fields are carried over one by one. The folder
    // is already absolute and needs no second init.
    copy->m_Folder = m_Folder;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        copy->m_Placeholders = m_Placeholders;
    }
    // The closure shares ownership of the copy, which therefore lives as long as the server holds
    // the provider.
    server->setReplyProvider(
        [copy](const CLoopbackRequest& request, CLoopbackReply* reply) { return copy->findReply(request, reply); });
}
