#pragma once

#include "platform/scene/CLayer.h"

#include <vector>

class CMenuItem;

// The default touch priority of menus: ahead of plain layers (0).
constexpr int kMenuTouchPriority = -128;

// A layer of menu items (its children). A touch that begins on an enabled,
// visible item selects it; moving onto another item selects that one
// instead, moving off unselects; lifting the finger activates the item under
// it, if any. Registered with kMenuTouchPriority, swallowing. The four touch
// handlers are virtual so that a subclass can filter and call the base.
// Placed at (0, 0) with the window's size; cascades opacity and colour.
class CMenu : public CLayer {
public:
    static CMenu* create();
    template <typename... I>
    static CMenu* create(I... items)
    {
        return createWithArray({static_cast<CMenuItem*>(items)...});
    }
    static CMenu* createWithItem(CMenuItem* item);
    // Null entries are skipped.
    static CMenu* createWithArray(const std::vector<CMenuItem*>& items);
    CMenu();
    bool init() override;
    bool initWithArray(const std::vector<CMenuItem*>& items);

    // The menu's own switch (the touch-enabled flag is the layer's).
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }
    void setTouchPriority(int priority) override;
    void registerWithTouchDispatcher() override;

    bool onTouchBegan(CTouch* touch) override;
    void onTouchMoved(CTouch* touch) override;
    void onTouchEnded(CTouch* touch) override;
    void onTouchCancelled(CTouch* touch) override;

    // The enabled, visible item under a touch (the topmost), or null.
    CMenuItem* itemForTouch(CTouch* touch) const;
    CMenuItem* getSelectedItem() const { return m_SelectedItem; }
    bool isTracking() const { return m_isTracking; }

    void removeChild(CNode* child, bool cleanup = true) override;
    void onExit() override;

    // Lays the items out in a row or a column, centred on (0, 0).
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

protected:
    bool m_isEnabled = true;
    bool m_isTracking = false;
    CMenuItem* m_SelectedItem = nullptr;
};
