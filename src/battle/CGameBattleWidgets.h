#pragma once

// The widget helpers the opponent lists of the battle menu (the user
// battle list and the clan revenge list) share. A missing widget is passed
// over.

#include "platform/ui/CTouchGroup.h"
#include "platform/ui/CWidget.h"

class CGameBattleWidgets {
public:
    CGameBattleWidgets() = delete;

    // A layout file in a new touch group; null when it cannot be read.
    static CTouchGroup* loadGroup(const char* file);
    // A label's text ("" for a null text).
    static void setText(CTouchGroup* group, const char* name, const char* text);
    // Shown and enabled together, or hidden and disabled.
    static void setShown(CTouchGroup* group, const char* name, bool shown);

    // A button made live: visible, enabled, touch and pressed zoom on, with
    // the screen's touchEvent as its listener.
    template <typename T>
    static void setLive(CTouchGroup* group, const char* name, T* target)
    {
        if (CWidget* widget = group ? group->getWidgetByName(name) : nullptr) {
            widget->setVisible(true);
            widget->setEnabled(true);
            widget->setTouchEnabled(true);
            widget->setPressedActionEnabled(true);
            widget->addTouchEventListener(target, &T::touchEvent);
        }
    }
};
