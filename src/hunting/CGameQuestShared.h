#pragma once

// Small look-ups the hunting screen's sources share: the application's
// options and network manager, and widget setters that pass over a name the
// layout lacks.

#include "app/CGameApp.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <string>

namespace questkit {

inline _OPTION* options()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? &app->m_Option : nullptr;
}

inline int autoPlay()
{
    const _OPTION* option = options();
    return option ? option->auto_play : 0;
}

inline CNetworkManager* network()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? app->m_NetworkManager : nullptr;
}

inline void setLabel(CTouchGroup* group, const char* name, const std::string& text)
{
    if (auto* label = group ? group->getWidgetByName<CTextLabel>(name) : nullptr) {
        label->setText(text);
    }
}

inline void setShown(CTouchGroup* group, const char* name, bool shown)
{
    if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
        widget->setVisible(shown);
    }
}

} // namespace questkit
