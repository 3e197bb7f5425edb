#pragma once

// The clan mark chooser of clan creation and of the clan settings popup:
// 54 mark buttons "coat_of_arms01".."coat_of_arms54" and a close button.
// Marks are 0-based everywhere but in the buttons' and pictures' names.

#include "main/CPopupWindow.h"
#include "platform/ui/CTouchGroup.h"

#include <string>

class CGameScreen;

class CGuildMarkChooser {
public:
    CGuildMarkChooser() = delete;

    static constexpr const char* kLayout = "uieditor/clanUi_ww_clanmark_select.json";
    static constexpr float kHeight = 703;
    static constexpr int kMarkCount = 54;

    // The chooser's popup of one opener (level and run position).
    static CPopupSpec getSpec(int windowTag, int runPosition);

    // Opens the chooser with `screen`'s text 8 as its title and every button
    // wired to `handler`.
    template <typename T>
    static CTouchGroup* open(const CPopupSpec& popup, T* screen, void (T::*handler)(CRef*, CTouchEventType))
    {
        CTouchGroup* window = CPopupWindow::open(popup);
        if (!window) {
            return nullptr;
        }
        setTitle(window, screen);
        CPopupWindow::wireButton(window, "close_button", screen, handler);
        for (int mark = 0; mark < kMarkCount; ++mark) {
            CPopupWindow::wireButton(window, getButtonName(mark).c_str(), screen, handler);
        }
        return window;
    }

    // "coat_of_arms%02d" of mark m (m + 1).
    static std::string getButtonName(int mark);
    // The mark a button name stands for, or -1 for any other name.
    static int getMark(const std::string& name);

private:
    static void setTitle(CTouchGroup* window, const CGameScreen* screen);
};
