#pragma once

#include "platform/base/CGeometry.h"
#include "platform/base/CRef.h"
#include "platform/files/CTexture.h"
#include "platform/scene/CNode.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// What a widget's touch listener is told.
enum class CTouchEventType { BEGAN, MOVED, ENDED, CANCELED };

using CTouchEventListener = std::function<void(CRef* sender, CTouchEventType type)>;

// The base of every UI-layout element. A widget is a node whose name, tag,
// size (its content size), position, anchor, scale, rotation, opacity and
// colour (with the node's cascade flags) come from the layout file; it is
// anchored at its centre unless the kind says otherwise.
//
// Touches reach widgets only through the touch group (CTouchGroup) that
// holds their tree. A widget takes a touch when it is touch-enabled, enabled,
// visible together with all its ancestors, inside every clipping ancestor,
// and the point lies inside its box; of several such widgets the one drawn on
// top gets it. Began highlights the widget and tells the listener BEGAN;
// moved tells MOVED, the highlight following whether the finger is still
// inside; ended tells ENDED inside the box and CANCELED outside; a touch the
// system cancels tells CANCELED. With the pressed action on, a highlighted
// widget is drawn zoomed by kPressedZoom.
//
// Nodes added with `addNode` hang under the widget (drawn with it, moved with
// it) but are no widgets: finds and touches pass over them.
class CWidget : public CNode {
public:
    static constexpr float kPressedZoom = 1.1f;

    static CWidget* create();
    CWidget();
    ~CWidget() override;
    bool init() override;

    // --- size (the content size) ---
    // A size set here is kept: a picture loaded later no longer sizes the
    // widget.
    virtual void setSize(const CSize& size);
    void setSize(float width, float height) { setSize(CSize(width, height)); }
    const CSize& getSize() const { return getContentSize(); }
    // Picture kinds (image view, button, loading bar) take the size of their
    // picture while this is on, which it is until a size is set.
    void setSizeFollowsPicture(bool follows) { m_isSizeFollowsPicture = follows; }
    bool isSizeFollowsPicture() const { return m_isSizeFollowsPicture; }
    // The box in world (design) space, the axis-aligned bounds when rotated.
    CRect getWorldBoundingBox() const;
    // The centre of the box in world space (where a finger taps it).
    CPoint getWorldCenter() const;

    // --- state ---
    // Applies to the widget and every widget below it, as a disabled panel
    // disables what it holds.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_isEnabled; }
    void setTouchEnabled(bool enabled) { m_isTouchEnabled = enabled; }
    bool isTouchEnabled() const { return m_isTouchEnabled; }
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return m_isPressedActionEnabled; }
    // The pressed look (a finger is on the widget).
    bool isHighlighted() const { return m_isHighlighted; }
    virtual void setHighlighted(bool highlighted);

    // --- the touch listener (one; a new one replaces the old) ---
    // The target is not retained: it owns the widget's tree in practice.
    template <typename T> void addTouchEventListener(T* target, void (T::*selector)(CRef*, CTouchEventType))
    {
        if (!target || !selector) {
            m_TouchListener = nullptr;
            return;
        }
        m_TouchListener = [target, selector](CRef* sender, CTouchEventType type) {
            (target->*selector)(sender, type);
        };
    }
    void addTouchEventListener(CTouchEventListener listener) { m_TouchListener = std::move(listener); }
    void removeTouchEventListener() { m_TouchListener = nullptr; }
    bool hasTouchEventListener() const { return static_cast<bool>(m_TouchListener); }
    // Design coordinates (y up) of the touch in progress or the last one.
    const CPoint& getTouchStartPos() const { return m_TouchStartPos; }
    const CPoint& getTouchMovePos() const { return m_TouchMovePos; }
    const CPoint& getTouchEndPos() const { return m_TouchEndPos; }

    // --- nodes hung under the widget ---
    void addNode(CNode* node);
    void addNode(CNode* node, int zOrder);
    void addNode(CNode* node, int zOrder, int tag);
    CNode* getNodeByTag(int tag) const;
    void removeNode(CNode* node);
    void removeNodeByTag(int tag);

    // --- the widget tree ---
    // Depth first in child order, this widget included; null when none.
    CWidget* findWidget(const std::string& name) const;
    CWidget* findWidget(const char* name) const { return name ? findWidget(std::string(name)) : nullptr; }
    // The first widget of that name, when it is of kind T; null when there
    // is none or it is of another kind.
    template <typename T> T* findWidget(const std::string& name) const
    {
        static_assert(std::is_base_of_v<CWidget, T>, "a widget kind");
        return dynamic_cast<T*>(findWidget(name));
    }
    template <typename T> T* findWidget(const char* name) const
    {
        return name ? findWidget<T>(std::string(name)) : nullptr;
    }
    CWidget* findWidgetByTag(int tag) const;
    // The parent when it is a widget.
    CWidget* getWidgetParent() const;
    std::vector<CWidget*> getWidgetChildren() const;

    // --- hit test ---
    // Whether the world point lies inside the widget's box.
    virtual bool hitTest(const CPoint& worldPoint) const;
    // Panels that clip what they hold also limit where it can be touched.
    virtual bool isClippingEnabled() const { return false; }
    // Every condition of the touch rule (flags, visibility through the
    // ancestors, clipping ancestors, the box) but the touch group's own.
    bool isTouchAcceptable(const CPoint& worldPoint) const;

    // --- touch delivery (the touch group calls these) ---
    virtual void onPressBegan(const CPoint& worldPoint);
    virtual void onPressMoved(const CPoint& worldPoint);
    virtual void onPressEnded(const CPoint& worldPoint);
    virtual void onPressCancelled();

    void cleanup() override;

    // Set once named layout animations refer to the widget, so that its
    // removal and destruction are told to them.
    void setAnimationBound() { m_isAnimationBound = true; }

protected:
    // Tells the listener, keeping the widget alive through the call.
    void dispatchTouchEvent(CTouchEventType type);
    // A picture of the texture cache (asset name or absolute path), or null
    // for an empty name.
    static CTexture* loadPicture(const std::string& name);
    // The picture's size becomes the widget's while sizes follow pictures.
    void adaptSizeToPicture(const CTexture* texture);

    bool m_isEnabled = true;
    bool m_isTouchEnabled = false;
    bool m_isPressedActionEnabled = false;
    bool m_isHighlighted = false;
    bool m_isZoomed = false;
    bool m_isAnimationBound = false;
    bool m_isSizeFollowsPicture = false;
    float m_ZoomBaseScaleX = 1;
    float m_ZoomBaseScaleY = 1;
    CPoint m_TouchStartPos;
    CPoint m_TouchMovePos;
    CPoint m_TouchEndPos;
    CTouchEventListener m_TouchListener;
};
