/*
 * Builds reply XML as plain strings: numbered items are first worked out as name and value pairs,
 * then written by the general element writer.
 */
#include "support/CReplyBuilder.h"

namespace vctest {

std::string CReplyBuilder::texts(int count, const std::string& prefix, const std::map<int, std::string>& values)
{
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < count; ++i) {
        // Numbers outside 0 to count - 1 are never looked up; with count 2 and {1: "x"} the items
        // are "t0" and "x".
        const auto value = values.find(i);
        items.emplace_back("item" + std::to_string(i), value != values.end() ? value->second : prefix + std::to_string(i));
    }
    return element("text", items);
}

std::string CReplyBuilder::element(const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& attributes)
{
    std::string text = "<" + name;
    for (const auto& [attribute, value] : attributes) {
        text += " " + attribute + "=\"" + value + "\"";
    }
    return text + "/>";
}

} // namespace vctest
