#pragma once

// The main scene past its splash, for the settings tabs: the status bar's
// settings button, the tabs' replies, the options record and its file, and
// looks into the tab's panel.

#include "game/main_scene/CMainSceneFixture.h"

#include "activity/CActivityStandIn.h"
#include "kit/CFileOperation.h"
#include "main/CRunPosition.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CTextLabel.h"
#include "settings/CGameSettingScreen.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace settingstest {

inline const char* const kSettingPath = "/setting.php";

// A settings reply of tab `toptab` with the 56 texts ("t<i>" unless
// `templates` gives another) and `extra`.
inline std::string tabReply(int toptab, const std::map<int, std::string>& templates = {},
                            const std::string& extra = std::string())
{
    std::string text = "<toptab>" + std::to_string(toptab) + "</toptab><text";
    for (int i = 0; i < CGameSettingScreen::kTextCount; ++i) {
        auto it = templates.find(i);
        text += " item" + std::to_string(i) + "=\"" +
                (it != templates.end() ? it->second : "t" + std::to_string(i)) + "\"";
    }
    return text + "/>" + extra;
}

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

class CSettingsTest : public maintest::CMainSceneTest {
  protected:
    void SetUp() override
    {
        maintest::CMainSceneTest::SetUp();
        ASSERT_NE(enterPastSplash(), nullptr);
        m_Driver.settle();
        // Every switch on, English.
        _OPTION& option = m_App->m_Option;
        for (int word = 1; word <= 14; ++word) {
            option.setWord(word, 1);
        }
        option.language = 0;
        CActivityStandIn::getInstance()->clearCalls();
    }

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
    // Presses, then waits for the next request to `path` containing `part`
    // and its reply; its plain query, or "<none>".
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
    std::string tapAndAwait(const std::string& button, const std::string& part = "mode=")
    {
        return pressAndAwait([&] { return m_Driver.tap(button); }, kSettingPath, part);
    }
    // Answers the tab requests of `toptab` with `payload`.
    void answerTab(int toptab, const std::string& payload)
    {
        m_Driver.server().setReply(kSettingPath, "toptab=" + std::to_string(toptab) + "&mode=0",
                                   CLoopbackReply::ok(payload));
    }

    // Word `word` of "option.sav" (-1 without a whole file).
    int savedWord(int word) const
    {
        const std::string path = FileOperationGetDocumentPath("option.sav");
        int size = 0;
        unsigned char* bytes = FileOperationRead(path.c_str(), &size);
        int value = -1;
        if (bytes && size == _OPTION::kFileSize) {
            int32_t stored = 0;
            std::memcpy(&stored, bytes + 4 * word, 4);
            value = stored;
        }
        std::free(bytes);
        return value;
    }
};

} // namespace settingstest
