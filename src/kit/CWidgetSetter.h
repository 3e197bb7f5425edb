#pragma once

// The widget setters every screen uses on its loaded layouts. Each passes
// over a name the layout lacks, or a widget of another kind, so a screen
// fills its layouts without checking every look-up.
//
//   setVisible: shown or hidden, nothing else.
//   setLive:    shown, enabled and touchable with the screen's handler (or,
//               off, hidden and untouchable).

#include "platform/ui/CTouchGroup.h"
#include "platform/ui/CWidget.h"

#include <string>

class CWidgetSetter {
public:
    CWidgetSetter() = delete;

    // A layout file in a new touch group; null when it cannot be read.
    static CTouchGroup* loadGroup(const char* file);

    static void setText(CTouchGroup* group, const char* name, const char* text);
    static void setText(CTouchGroup* group, const char* name, const std::string& text)
    {
        setText(group, name, text.c_str());
    }
    static void setVisible(CTouchGroup* group, const char* name, bool shown);
    // Shows stars "<format>" 1..count (a printf pattern with one %d, the
    // game's own) for i < grade, hides the others.
    static void setStars(CTouchGroup* group, const char* format, int count, int grade);
    // A tab bar's caption `caption` on tab `tab`'s three labels
    // "button_<tab>_txt", "button_<tab>_txt_0" and "button_<tab>_off_txt".
    static void setTabCaption(CTouchGroup* bar, int tab, const char* caption);
    // An image view's or a button's normal picture.
    static void setImage(CTouchGroup* group, const char* name, const std::string& file);
    static void setButtonImage(CTouchGroup* group, const char* name, const std::string& file);

    // A button made live with `handler` on `target` as its listener.
    // Returns the widget (null when absent).
    template <typename T>
    static CWidget* setLive(CTouchGroup* group, const char* name, T* target,
                            void (T::*handler)(CRef*, CTouchEventType))
    {
        CWidget* widget = group ? group->getWidgetByName(name) : nullptr;
        if (widget) {
            setLive(widget, true);
            widget->addTouchEventListener(target, handler);
        }
        return widget;
    }
    // The same without changing the listener; off hides it and takes its
    // touch away.
    static void setLive(CTouchGroup* group, const char* name, bool live);
    static void setLive(CWidget* widget, bool live);
};
