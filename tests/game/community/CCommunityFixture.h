#pragma once

// The main scene past its splash, for the mailbox and the player ranking:
// the player's way in (the status bar's mail button, the town's ranking
// building), the screens' texts, and looks into the rows the screens draw.

#include "game/main_scene/CMainSceneFixture.h"

#include "main/CGameMainBackground.h"
#include "main/CRunPosition.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTextLabel.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace communitytest {

// A `text` element of `count` items, item i reading "t<i>" unless
// `templates` gives it another text.
inline std::string texts(int count, const std::map<int, std::string>& templates = {})
{
    std::string text = "<text";
    for (int i = 0; i < count; ++i) {
        auto it = templates.find(i);
        text += " item" + std::to_string(i) + "=\"" +
                (it != templates.end() ? it->second : "t" + std::to_string(i)) + "\"";
    }
    return text + "/>";
}

// A label's text, "<none>" when the group has no such label.
inline std::string labelText(CTouchGroup* group, const char* name)
{
    auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr;
    return label ? label->getStringValue() : "<none>";
}

inline bool isShownIn(CTouchGroup* group, const char* name)
{
    CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
    return widget && widget->isVisible();
}

class CCommunityTest : public maintest::CMainSceneTest {
  protected:
    void SetUp() override
    {
        maintest::CMainSceneTest::SetUp();
        ASSERT_NE(enterPastSplash(), nullptr);
        m_Driver.settle();
        CUserInfo* info = m_Main->m_UserInfo;
        info->hp = info->hp_max = 100;
        info->energy = 10;
        info->energy_max = 30;
        info->power = info->power_max = 5;
    }

    // The plain queries to `path` that contain `part` (the mailbox poll
    // shares its path with the mailbox).
    std::vector<std::string> queriesWith(const std::string& path, const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& query : m_Driver.queries(path)) {
            if (query.find(part) != std::string::npos) {
                found.push_back(query);
            }
        }
        return found;
    }

    // Presses `press` (a tap, a back key...), waits for the next request to
    // `path` containing `part` and for its reply to be handled; its plain
    // query, or "<none>".
    std::string pressAndAwait(const std::function<bool()>& press, const std::string& path,
                              const std::string& part)
    {
        const size_t before = queriesWith(path, part).size();
        if (!press()) {
            return "<not pressed>";
        }
        if (!m_Driver.stepUntil([&] { return queriesWith(path, part).size() > before; }, 600)) {
            return "<none>";
        }
        m_Driver.settle();
        m_Driver.step();
        return queriesWith(path, part).back();
    }
    std::string tapAndAwait(const std::string& button, const std::string& path, const std::string& part)
    {
        return pressAndAwait([&] { return m_Driver.tap(button); }, path, part);
    }

    // A widget of the town's layout (its buildings).
    CWidget* townWidget(const char* name) const
    {
        auto* town = m_Main ? m_Main->m_GameMainBackground : nullptr;
        return town && town->m_Layout ? town->m_Layout->getWidgetByName(name) : nullptr;
    }

    size_t requestCount(const std::string& path) const { return m_Driver.queries(path).size(); }
};

} // namespace communitytest
