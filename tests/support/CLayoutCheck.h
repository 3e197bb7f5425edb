#pragma once

// The layout tables of the screens' tests: a layout file loads, stands as
// high as its screen places it, and holds each widget the screen looks up
// by name, of the kind the screen uses it as.

#include <string>
#include <vector>

class CWidget;

enum class EWidgetKind { Button, Image, Label, Panel, Slider, Any };

struct CNamedWidget {
    std::string name;
    EWidgetKind kind;
};

class CLayoutCheck {
  public:
    CLayoutCheck() = delete;

    // The widget is there and of `kind` (Any: only there).
    static bool isKind(CWidget* widget, EWidgetKind kind);
    // gtest checks on `file`: it loads (fatal for this call otherwise), its
    // root is `height` high when `height` is not negative, and each of
    // `widgets` is found by name with its kind.
    static void expectHolds(const char* file, float height, const std::vector<CNamedWidget>& widgets);
};
