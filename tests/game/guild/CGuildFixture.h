/*
 * Builds the server's XML replies as strings and drives the clan screens through taps, so that
 * tests can compare what was sent and shown. The free functions make rows and wrap them with a
 * count and the texts; CGuildTest registers such payloads, taps the clan building and settles
 * until the screen is there. Replies have to be registered before the tap that asks for them. The
 * request log is shared by the whole test, so the helpers clear it just before a tap whose queries
 * are to be compared.
 */
#pragma once

// The clan screens as the player meets them: the town of a grown-up player,
// its clan building tapped, the loopback server answering "/guild.php".

#include "game/town/CTownFixture.h"

#include "guild/CGameGuildChat.h"
#include "guild/CGameGuildJoin.h"
#include "guild/CGameGuildSearch.h"
#include "guild/CGuildTabBar.h"
#include "kit/CInputLabelTTF.h"
#include "platform/ui/CTextLabel.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace guildtest {

inline const char* const kGuildPath = "/guild.php";
// The order of the parameters matters, as tests compare these strings whole. In tapClan toptab=10
// is the gateway, 0 the chat and 4 the join list.
inline const char* const kGatewayQuery = "lang=0&uid=1001&toptab=10&mode=0";
inline const char* const kChatQuery = "lang=0&uid=1001&toptab=0&mode=0";
inline const char* const kJoinQuery = "lang=0&uid=1001&toptab=4&mode=0";

// The 157 clan texts: "s<N>", but for the templates and words the tests
// read.
inline std::string texts(const std::map<int, std::string>& special = {})
{
    std::string text = "<text";
    for (int i = 0; i < 157; ++i) {
        auto found = special.find(i);
        std::string value = found != special.end() ? found->second : "s" + std::to_string(i);
        // Text 148 is used as a format with two numbers, so it needs its %d places. An entry in
        // special still wins over this default.
        if (i == 148 && found == special.end()) {
            value = "%d of %d";
        }
        text += " item" + std::to_string(i) + "=\"" + value + "\"";
    }
    return text + "/>";
}

// One element with its attributes in order.
inline std::string element(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values)
{
    // Values are written as they are, without XML escaping, so callers pass text that is already
    // valid inside double quotes.
    std::string text = "<" + name;
    for (const auto& value : values) {
        text += " " + value.first + "=\"" + value.second + "\"";
    }
    return text + "/>";
}

using CAttributes = std::vector<std::pair<std::string, std::string>>;

inline std::string chatRow(int id, long long idx, int type, CAttributes extra = {})
{
    CAttributes values = {{"id", std::to_string(id)},     {"idx", std::to_string(idx)},
                          {"type", std::to_string(type)}, {"time", "30"},
                          {"user_idx", "2001"},           {"user_name", "Aster"},
                          {"delegate_midx", "42"}};
    // An extra attribute replaces the default of the same name in its place, and a new name goes
    // to the end. With {"time", "90"} the row keeps its order but reads 90 instead of 30. If extra
    // repeats a name, the later value wins.
    for (const auto& value : extra) {
        bool replaced = false;
        for (auto& kept : values) {
            if (kept.first == value.first) {
                kept.second = value.second;
                replaced = true;
            }
        }
        if (!replaced) {
            values.push_back(value);
        }
    }
    return element("chat", values);
}

inline std::string chatReply(int count, const std::vector<std::string>& rows)
{
    // The count is passed separately and not taken from rows, so a reply may announce more entries
    // than it carries.
    std::string payload = "<chat_count>" + std::to_string(count) + "</chat_count>" + texts();
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

inline std::string guildRow(int id, int idx, const std::string& name, int icon = 4, int users = 12)
{
    return element("guild", {{"id", std::to_string(id)},
                             {"idx", std::to_string(idx)},
                             {"request_point", "100"},
                             {"recruit_type", "1"},
                             {"honor", "41200"},
                             {"icon", std::to_string(icon)},
                             {"name", name},
                             {"comment", "c"},
                             {"user_count", std::to_string(users)}});
}

inline std::string guildReply(int count, const std::vector<std::string>& rows, const std::string& extra = "")
{
    // The extra elements go between the count and the texts, ahead of the rows.
    std::string payload = "<guild_count>" + std::to_string(count) + "</guild_count>" + extra + texts();
    for (const std::string& row : rows) {
        payload += row;
    }
    return payload;
}

class CGuildTest : public towntest::CTownTest {
protected:
    void SetUp() override
    {
        towntest::CTownTest::SetUp();
        CUserInfo* info = newRecord();
        // A fatal failure in SetUp keeps the test body from running, so tests may rely on the town
        // being open.
        ASSERT_NE(enterTownPastSplash(info), nullptr);
    }

    // The clan building tapped with the gateway answering `gateway` and the
    // chat or join list answering `list`; returns once both are handled.
    void tapClan(int guildIdx, const std::string& listPayload)
    {
        // The gateway's guild_idx decides which screen follows, so the list payload is registered
        // for that same screen: index 7 for the chat, index 0 for the join list.
        m_Driver.server().setReply(kGuildPath, "toptab=10",
                                   CLoopbackReply::ok("<result guild_idx=\"" + std::to_string(guildIdx) + "\"/>"));
        m_Driver.server().setReply(kGuildPath, guildIdx >= 1 ? "toptab=0&mode=0" : "toptab=4",
                                   CLoopbackReply::ok(listPayload));
        // From a clan screen the player goes home first.
        CWidget* clan = widget("clan");
        if (!clan || !clan->isVisibleInHierarchy()) {
            // A failed assertion here returns from tapClan only; the caller goes on and has to
            // check the screen it gets.
            ASSERT_TRUE(m_Driver.tap("home_button"));
            m_Driver.settle();
            // Looked up again, since the first lookup may have found nothing.
            clan = widget("clan");
        }
        m_Driver.server().clearRequests();
        ASSERT_TRUE(m_Driver.tapNode(clan));
        m_Driver.settle();
    }

    // The first "/guild.php" request since the requests were cleared.
    std::string awaitGuild()
    {
        // Steps until a request shows up, within a limit of 300; when none comes, the result is an
        // empty string, which equals no real query.
        if (!m_Driver.stepUntil([this] { return !guildQueries().empty(); }, 300)) {
            return std::string();
        }
        return guildQueries().front();
    }

    CGameGuildChat* openChat(const std::string& payload)
    {
        // An index of 1 or more is what leads to the chat; the tests get 7.
        tapClan(7, payload);
        return m_Main->m_GameGuildChat;
    }

    // A widget of a chat row or list row tapped by the finger.
    bool tapIn(CTouchGroup* group, const char* name)
    {
        // A null group or an unknown name goes on to tapNode as a null widget. After a successful
        // tap the driver settles, so callers can check the result at once.
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        if (!m_Driver.tapNode(widget)) {
            return false;
        }
        m_Driver.settle();
        return true;
    }

    std::vector<std::string> guildQueries() const { return m_Driver.queries(kGuildPath); }
    std::string lastQuery(const char* path = kGuildPath) const
    {
        const std::vector<std::string> all = m_Driver.queries(path);
        return all.empty() ? std::string() : all.back();
    }

    static std::string label(CTouchGroup* group, const char* name)
    {
        auto* text = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
        return text ? text->getStringValue() : "<none>";
    }

    static bool shown(CTouchGroup* group, const char* name)
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        // Asks for the widget's own flag, not for isVisibleInHierarchy as tapClan does, so a
        // hidden parent isn't noticed here.
        return widget && widget->isVisible();
    }

    CTouchGroup* window(int tag) const
    {
        // Looks among the direct children of the main scene by tag; null means that no such window
        // is open, which tests use to check closing.
        return m_Main ? dynamic_cast<CTouchGroup*>(m_Main->getChildByTag(tag)) : nullptr;
    }

    std::string lastMessage() const
    {
        // Messages are numbered from 0, so the newest is count - 1. With no messages the result is
        // empty. Unlike window, this needs m_Main to be set.
        const int count = m_Main->getOneTimeMessageCount();
        return count > 0 ? m_Main->getOneTimeMessage(count - 1) : "";
    }
};

} // namespace guildtest
