#pragma once

#include "support/CLoopbackServer.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A folder of fixture replies that answers like a game server (the
// standalone loopback server runs on one; tests may too). The rule, also
// written down in tests/fixtures/world/README.md:
//
// - A request to "/some.php" is answered from the folder "some.php/" of the
//   world. Each file there named "<conditions>.xml" holds one inner reply;
//   its conditions are "key=value" pairs joined with "&" as in a query (a
//   bare "key" asks only that the key be present), and "default.xml" has
//   none. A file matches when every condition holds for the plain query,
//   values compared as they stand in the query. The matching file with the
//   most conditions wins; between equals, the first name in byte order.
// - A GET of a path naming a plain file of the world (a picture) serves that
//   file's bytes.
// - In a reply, "{{HOST}}", "{{PORT}}" and "{{NOW}}" become the server's host,
//   its port and the current time in seconds since the epoch.
// - No matching file: no reply (the server answers 404).
class CFixtureWorld {
  public:
    // False when the folder does not exist.
    bool init(const std::string& folder);
    const std::string& getFolder() const { return m_Folder; }

    // The file that answers a request (the full path), or empty.
    std::string findFile(const std::string& method, const std::string& path, const std::string& query) const;
    // True and the reply filled when the world has one for the request.
    bool findReply(const CLoopbackRequest& request, CLoopbackReply* reply) const;

    void setPlaceholder(const std::string& name, const std::string& value);
    std::string substitute(const std::string& text) const;

    // Sets HOST and PORT from a started server and answers its requests
    // (from a copy of the world made now, which the server keeps).
    void attach(CLoopbackServer* server);

    // The query's pairs, split at "&" and the first "=", as they stand.
    static std::vector<std::pair<std::string, std::string>> splitQuery(const std::string& query);

  private:
    // The path inside the world, or empty when it would leave it.
    std::string resolve(const std::string& path) const;

    std::string m_Folder;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::string> m_Placeholders;
};
