#pragma once

// The clan screens' handling of server templates in their rows: a template
// is filled only when every conversion it asks for is the next of the
// values the row has ("s" a text, "d" an integer, in order); one that asks
// for anything else is shown as it stands.

#include <string>

class CGuildText {
public:
    CGuildText() = delete;

    // Whether `text` asks only for conversions of `kinds`, in order (fewer
    // is fine; "%%" asks for nothing).
    static bool isTemplateOf(const char* text, const char* kinds);
    // Current time into CGameMain::m_LastActivityTime (every touch handler
    // of the clan screens starts with it).
    static void touchActivity();
    // The text of a `CInputLabelTTF` cleaned as every clan text field is:
    // leading and trailing spaces dropped, then '<', '>', quotes removed.
    static std::string cleanInput(const char* text);
};
