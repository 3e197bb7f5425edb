#pragma once

// Payloads of game-server replies for the loopback server, built by what
// they hold rather than written out attribute by attribute.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vctest {

class CReplyBuilder {
public:
    CReplyBuilder() = delete;

    // A screen's server texts: `<text item0="t0" item1="t1" .../>` with
    // `count` items, each `prefix` and its number unless `values` names it.
    static std::string texts(int count, const std::string& prefix = "t",
                             const std::map<int, std::string>& values = {});

    // `<name a="1" b="2"/>`, the attributes in the order given; values are
    // written as they are (a test that needs an entity writes it).
    static std::string element(const std::string& name,
                               const std::vector<std::pair<std::string, std::string>>& attributes = {});
};

} // namespace vctest
