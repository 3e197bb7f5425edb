#pragma once

#include "platform/base/CGeometry.h"
#include "platform/base/CRef.h"
#include "platform/scene/CAffineTransform.h"
#include "platform/scene/CScheduler.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class CAction;

// Tag of a node that has none.
constexpr int kNodeTagInvalid = -1;

// The scene-graph node. Children are retained by their parent and kept in
// drawing order: by local z-order, then by the order in which they were added
// (or last re-ordered). A node is "running" between its `onEnter` (it joined a
// running scene) and its `onExit`; only running nodes' timers and actions run.
// Removing a node with clean-up stops its timers and actions for good.
class CNode : public CRef {
public:
    static CNode* create();
    CNode();
    ~CNode() override;
    virtual bool init();

    // --- geometry (points in the parent's space) ---
    virtual void setPosition(const CPoint& position);
    void setPosition(float x, float y) { setPosition(CPoint(x, y)); }
    const CPoint& getPosition() const { return m_Position; }
    void setPositionX(float x) { setPosition(CPoint(x, m_Position.y)); }
    void setPositionY(float y) { setPosition(CPoint(m_Position.x, y)); }
    float getPositionX() const { return m_Position.x; }
    float getPositionY() const { return m_Position.y; }
    // Normalised (0..1) point of the content the position refers to.
    virtual void setAnchorPoint(const CPoint& anchor);
    const CPoint& getAnchorPoint() const { return m_AnchorPoint; }
    CPoint getAnchorPointInPoints() const;
    // When set the node's origin sits at its position (layers and scenes);
    // rotation and scale still turn around the anchor.
    void ignoreAnchorPointForPosition(bool ignore) { m_isIgnoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return m_isIgnoreAnchorPointForPosition; }
    virtual void setContentSize(const CSize& size);
    virtual const CSize& getContentSize() const { return m_ContentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return m_ScaleX; }
    float getScaleX() const { return m_ScaleX; }
    float getScaleY() const { return m_ScaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_Rotation; }

    // Node space -> parent space.
    CAffineTransform getNodeToParentTransform() const;
    // Node space -> world (design) space, through every ancestor.
    CAffineTransform getNodeToWorldTransform() const;
    CAffineTransform getWorldToNodeTransform() const;
    CPoint convertToWorldSpace(const CPoint& nodePoint) const;
    CPoint convertToNodeSpace(const CPoint& worldPoint) const;
    // The content rectangle (0, 0, content size) in the parent's space.
    CRect getBoundingBox() const;

    // --- look ---
    virtual void setVisible(bool visible) { m_isVisible = visible; }
    bool isVisible() const { return m_isVisible; }
    // Visible itself and through every ancestor.
    bool isVisibleInHierarchy() const;
    virtual void setOpacity(uint8_t opacity) { m_Opacity = opacity; }
    virtual uint8_t getOpacity() const { return m_Opacity; }
    // Own opacity times the parent's displayed opacity / 255 when the parent
    // cascades its opacity; the renderer draws with this.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const CColor3B& color) { m_Color = color; }
    virtual const CColor3B& getColor() const { return m_Color; }
    CColor3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { m_isCascadeOpacityEnabled = enabled; }
    bool isCascadeOpacityEnabled() const { return m_isCascadeOpacityEnabled; }
    void setCascadeColorEnabled(bool enabled) { m_isCascadeColorEnabled = enabled; }
    bool isCascadeColorEnabled() const { return m_isCascadeColorEnabled; }
    // True for the kinds that draw with a colour and an opacity of their own
    // (sprites, labels, colour layers, menus and their items); a plain node
    // or layer only stores them.
    bool isColorNode() const { return m_isColorNode; }

    // --- tree ---
    virtual void addChild(CNode* child);
    virtual void addChild(CNode* child, int zOrder);
    virtual void addChild(CNode* child, int zOrder, int tag);
    CNode* getChildByTag(int tag) const;
    CNode* getChildByName(const std::string& name) const;
    template <typename T>
    T* getChildByTag(int tag) const
    {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    const std::vector<CNode*>& getChildren() const { return m_Children; }
    size_t getChildrenCount() const { return m_Children.size(); }
    CNode* getParent() const { return m_Parent; }
    virtual void removeChild(CNode* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void setLocalZOrder(int zOrder);
    int getLocalZOrder() const { return m_ZOrder; }
    void setZOrder(int zOrder) { setLocalZOrder(zOrder); }
    int getZOrder() const { return m_ZOrder; }
    virtual void reorderChild(CNode* child, int zOrder);
    void setTag(int tag) { m_Tag = tag; }
    int getTag() const { return m_Tag; }
    void setName(const std::string& name) { m_Name = name; }
    const std::string& getName() const { return m_Name; }

    // --- life cycle hooks (overrides call the base) ---
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers, then the children's.
    virtual void cleanup();
    bool isRunning() const { return m_isRunning; }

    // Per-frame visit of a visible node: children below z 0, `draw`, then the
    // other children. `draw` is the per-frame draw hook; it runs after the
    // frame's timers and actions.
    virtual void visit();
    virtual void draw() {}

    // --- actions ---
    CAction* runAction(CAction* action);
    void stopAction(CAction* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    CAction* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers (T is this node's class) ---
    template <typename T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0)
    {
        static_assert(std::is_base_of_v<CNode, T>, "selector of a node class");
        T* self = static_cast<T*>(this);
        CScheduler::getInstance()->schedule(
            this, CSelectorKey::make(self, selector), [self, selector](float dt) { (self->*selector)(dt); },
            interval, repeat, delay);
    }
    template <typename T>
    void scheduleOnce(void (T::*selector)(float), float delay)
    {
        schedule(selector, 0, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*selector)(float))
    {
        CScheduler::getInstance()->unschedule(CSelectorKey::make(static_cast<T*>(this), selector));
    }
    template <typename T>
    bool isScheduled(void (T::*selector)(float)) const
    {
        return CScheduler::getInstance()->isScheduled(
            CSelectorKey::make(static_cast<const T*>(this), selector));
    }
    // A timer that calls `target` (any object outliving it, not retained) but
    // lives with this node: paused off stage, dropped by its clean-up.
    template <typename T>
    void schedule(T* target, void (T::*selector)(float), float interval, unsigned repeat = kRepeatForever,
                  float delay = 0)
    {
        CScheduler::getInstance()->schedule(
            this, CSelectorKey::make(target, selector),
            [target, selector](float dt) { (target->*selector)(dt); }, interval, repeat, delay);
    }
    template <typename T>
    void scheduleOnce(T* target, void (T::*selector)(float), float delay)
    {
        schedule(target, selector, 0, 0, delay);
    }
    template <typename T>
    void unschedule(T* target, void (T::*selector)(float))
    {
        CScheduler::getInstance()->unschedule(CSelectorKey::make(target, selector));
    }
    // Every timer of this node and its per-frame update.
    void unscheduleAllSelectors();
    // Calls `update` every frame while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // --- touch enabling walk (see CTouchDispatcher::setTouchEnabledInTree) ---
    // Layers set their touch-enabled flag, menu items their enabled state.
    virtual void applyTreeTouchEnabled(bool /*enabled*/) {}

    // --- user data ---
    void setUserData(void* data) { m_UserData = data; }
    void* getUserData() const { return m_UserData; }
    // Retained until replaced or the node goes.
    void setUserObject(CRef* object);
    CRef* getUserObject() const { return m_UserObject; }

protected:
    void setColorNode(bool isColorNode) { m_isColorNode = isColorNode; }
    void insertChild(CNode* child, int zOrder);
    void detachChild(size_t index, bool cleanup);

    CPoint m_Position;
    CPoint m_AnchorPoint;
    CSize m_ContentSize;
    float m_ScaleX = 1;
    float m_ScaleY = 1;
    float m_Rotation = 0;
    uint8_t m_Opacity = 255;
    CColor3B m_Color;
    bool m_isCascadeOpacityEnabled = false;
    bool m_isCascadeColorEnabled = false;
    bool m_isColorNode = false;
    bool m_isVisible = true;
    bool m_isIgnoreAnchorPointForPosition = false;
    bool m_isRunning = false;
    int m_ZOrder = 0;
    int m_Tag = kNodeTagInvalid;
    uint64_t m_OrderOfArrival = 0;
    std::string m_Name;
    CNode* m_Parent = nullptr;
    std::vector<CNode*> m_Children;
    void* m_UserData = nullptr;
    CRef* m_UserObject = nullptr;
};
