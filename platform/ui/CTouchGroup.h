#pragma once

#include "platform/scene/CLayer.h"
#include "platform/ui/CWidget.h"

#include <string>
#include <type_traits>
#include <vector>

class CUIScrollView;

// The layer that holds UI-layout widget trees and hands them touches. It is
// touch-enabled when created and registers, while on stage, one targeted
// handler with its touch priority that swallows the touches it claims; it
// claims a began touch only when a widget of its trees takes it (see
// CWidget for the rule), so touches beside its widgets reach the layers
// below. Its own touch-enabled flag (which the scene-wide touch lock walks)
// locks all of its widgets at once; locking it while a finger is on one of
// its widgets tells that widget CANCELED. A group that leaves the stage
// forgets the touch in progress without telling the widget.
class CTouchGroup : public CLayer {
public:
    static CTouchGroup* create();
    CTouchGroup();
    ~CTouchGroup() override;
    bool init() override;

    void addWidget(CWidget* widget);
    void removeWidget(CWidget* widget);
    void removeAllWidgets();
    // The root widgets, in drawing order.
    std::vector<CWidget*> getWidgets() const;
    // Depth first through every tree, the roots included.
    CWidget* getWidgetByName(const std::string& name) const;
    CWidget* getWidgetByName(const char* name) const
    {
        return name ? getWidgetByName(std::string(name)) : nullptr;
    }
    template <typename T> T* getWidgetByName(const std::string& name) const
    {
        static_assert(std::is_base_of_v<CWidget, T>, "a widget kind");
        return dynamic_cast<T*>(getWidgetByName(name));
    }
    template <typename T> T* getWidgetByName(const char* name) const
    {
        return name ? getWidgetByName<T>(std::string(name)) : nullptr;
    }
    CWidget* getWidgetByTag(int tag) const;

    // The widget a touch beginning at this world point would reach now
    // (the group's own flag and stage state aside), or null.
    CWidget* findTouchTarget(const CPoint& worldPoint) const;
    // The widget the finger is on, while a touch is in progress.
    CWidget* getTouchedWidget() const { return m_TouchedWidget.get(); }

    void setTouchEnabled(bool enabled) override;
    bool onTouchBegan(CTouch* touch) override;
    void onTouchMoved(CTouch* touch) override;
    void onTouchEnded(CTouch* touch) override;
    void onTouchCancelled(CTouch* touch) override;
    void onExit() override;

private:
    static CWidget* findTopmost(const CWidget* widget, const CPoint& worldPoint);
    // The nearest scroll view above the widget that can scroll, or null.
    static CUIScrollView* findScrollingAncestor(const CWidget* widget);

    CRefHolder<CWidget> m_TouchedWidget;
};
