/*
 * Holds the tree, placement, look and life cycle of scene nodes. A child added to a running parent
 * is entered at once; otherwise it waits until onEnter comes down the tree. Visiting relies on
 * m_Children staying sorted by z, which insertChild keeps for both adding and reordering. World
 * transforms and displayed opacity or color are not cached but worked out on request by climbing
 * m_Parent. Actions and timers live in shared managers under the node's address, so cleanup and
 * the destructor must take them out there.
 */
#include "platform/scene/CNode.h"

#include "platform/base/CLog.h"
#include "platform/scene/CAction.h"
#include "platform/scene/CActionManager.h"
#include "platform/scene/CNotificationCenter.h"

#include <algorithm>

namespace {
// Arrival order of children across the whole tree; ties of z are broken by it.
uint64_t g_orderOfArrival = 0;
} // namespace

CNode* CNode::create()
{
    return vcCreate<CNode>();
}

CNode::CNode() = default;

// Clears the node's address from the managers before the memory goes. The two scheduler calls
// differ: the first drops timers that live with this node, the second those owned by another node
// that call into this one. Children get no onExit or cleanup here.
CNode::~CNode()
{
    CActionManager::getInstance()->removeAllActionsFromTarget(this);
    CScheduler::getInstance()->unscheduleAllForOwner(this);
    CScheduler::getInstance()->unscheduleAllForTarget(this);
    CNotificationCenter::getInstance()->removeAllObservers(this);
    for (CNode* child : m_Children) {
        // A child retained elsewhere outlives this node, and its walks up the tree would otherwise
        // follow a dangling parent.
        child->m_Parent = nullptr;
        child->release();
    }
    m_Children.clear();
    if (m_UserObject) {
        m_UserObject->release();
    }
}

bool CNode::init()
{
    return true;
}

// --- geometry ---

void CNode::setPosition(const CPoint& position)
{
    m_Position = position;
}

void CNode::setAnchorPoint(const CPoint& anchor)
{
    m_AnchorPoint = anchor;
}

// Uses the virtual size getter, so a subclass that computes its size moves the anchor too. Anchor
// (0.5, 0.5) on a 200 by 100 node gives (100, 50).
CPoint CNode::getAnchorPointInPoints() const
{
    const CSize& size = getContentSize();
    return CPoint(m_AnchorPoint.x * size.width, m_AnchorPoint.y * size.height);
}

void CNode::setContentSize(const CSize& size)
{
    m_ContentSize = size;
}

// Writes both fields directly, so overrides of setScaleX and setScaleY are not called, unlike in
// the two-argument form.
void CNode::setScale(float scale)
{
    m_ScaleX = scale;
    m_ScaleY = scale;
}

void CNode::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void CNode::setScaleX(float scaleX)
{
    m_ScaleX = scaleX;
}

void CNode::setScaleY(float scaleY)
{
    m_ScaleY = scaleY;
}

void CNode::setRotation(float degrees)
{
    m_Rotation = degrees;
}

// Maps the anchor onto the position. With size 100 by 50, anchor (0.5, 0.5), scale 2 and position
// (10, 20), tx is -90 and ty is -30, so the anchor (50, 25) lands on (10, 20).
CAffineTransform CNode::getNodeToParentTransform() const
{
    const CPoint anchor = getAnchorPointInPoints();
    CPoint origin = m_Position;
    if (m_isIgnoreAnchorPointForPosition) {
        // Cancels the shift by the anchor at scale 1 without rotation, so the node's origin lands
        // on its position. At other scales the point that stays fixed is position plus anchor.
        origin = origin + anchor;
    }
    if (m_Rotation == 0) {
        // Most nodes only scale and move: the product below without its
        // multiplications by zero, the same numbers.
        CAffineTransform t;
        t.a = m_ScaleX;
        t.d = m_ScaleY;
        t.tx = m_ScaleX * -anchor.x + origin.x;
        t.ty = m_ScaleY * -anchor.y + origin.y;
        return t;
    }
    // Scale and turn around the anchor, then place the anchor at the position.
    CAffineTransform t = CAffineTransform::translation(-anchor.x, -anchor.y);
    // Scaling must come before turning: unequal x and y scales applied after a rotation would skew
    // the node.
    t = t.concat(CAffineTransform::scaling(m_ScaleX, m_ScaleY));
    if (m_Rotation != 0) {
        t = t.concat(CAffineTransform::rotation(m_Rotation));
    }
    return t.concat(CAffineTransform::translation(origin.x, origin.y));
}

CAffineTransform CNode::getNodeToWorldTransform() const
{
    CAffineTransform t = getNodeToParentTransform();
    for (const CNode* p = m_Parent; p; p = p->m_Parent) {
        // Parents are applied from the nearest outwards; the product depends on this order.
        t = t.concat(p->getNodeToParentTransform());
    }
    return t;
}

CAffineTransform CNode::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

CPoint CNode::convertToWorldSpace(const CPoint& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

CPoint CNode::convertToNodeSpace(const CPoint& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

// Covers only the node's own content size; children that reach beyond it do not count.
CRect CNode::getBoundingBox() const
{
    const CSize& size = getContentSize();
    return getNodeToParentTransform().apply(CRect(0, 0, size.width, size.height));
}

// --- look ---

bool CNode::isVisibleInHierarchy() const
{
    for (const CNode* n = this; n; n = n->m_Parent) {
        if (!n->m_isVisible) {
            return false;
        }
    }
    return true;
}

// The flag is read from the parent, so a parent that does not cascade ends the chain. Own 128
// under a displayed 128 gives 128 * 128 / 255 = 64, rounded down.
uint8_t CNode::getDisplayedOpacity() const
{
    const unsigned own = getOpacity();
    if (m_Parent && m_Parent->m_isCascadeOpacityEnabled) {
        return static_cast<uint8_t>(own * m_Parent->getDisplayedOpacity() / 255);
    }
    return static_cast<uint8_t>(own);
}

// Same rule as the opacity, channel by channel: 200 under a parent's 100 gives 78.
CColor3B CNode::getDisplayedColor() const
{
    const CColor3B own = getColor();
    if (m_Parent && m_Parent->m_isCascadeColorEnabled) {
        const CColor3B p = m_Parent->getDisplayedColor();
        return CColor3B(static_cast<uint8_t>(own.r * p.r / 255), static_cast<uint8_t>(own.g * p.g / 255),
                        static_cast<uint8_t>(own.b * p.b / 255));
    }
    return own;
}

// --- tree ---

void CNode::addChild(CNode* child)
{
    // A null child is passed on and ignored by the three-argument form, where both shorter forms
    // end.
    addChild(child, child ? child->m_ZOrder : 0, child ? child->m_Tag : kNodeTagInvalid);
}

void CNode::addChild(CNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->m_Tag : kNodeTagInvalid);
}

// Takes a reference that detachChild gives back. A refused child leaves both trees unchanged; to
// move a node, remove it from its old parent first.
void CNode::addChild(CNode* child, int zOrder, int tag)
{
    if (!child || child == this) {
        return;
    }
    if (child->m_Parent) {
        CLog::write("CNode::addChild: the child already has a parent");
        return;
    }
    // A loop in the tree would make every walk up through m_Parent endless.
    for (const CNode* p = this; p; p = p->m_Parent) {
        if (p == child) {
            CLog::write("CNode::addChild: a node cannot be added below itself");
            return;
        }
    }
    child->retain();
    child->m_Tag = tag;
    child->m_Parent = this;
    insertChild(child, zOrder);
    // Comes last, so the hook already sees its parent, tag and place among the siblings.
    if (m_isRunning) {
        child->onEnter();
    }
}

// Changes only the order: the caller sets the parent and holds the reference. The search needs the
// list already sorted by z; adding z 0 to children with z 0, 0, 5 puts the new one at index 2.
void CNode::insertChild(CNode* child, int zOrder)
{
    child->m_ZOrder = zOrder;
    child->m_OrderOfArrival = ++g_orderOfArrival;
    // After every child of a lower or equal z.
    auto at = std::upper_bound(m_Children.begin(), m_Children.end(), zOrder,
                               [](int z, const CNode* c) { return z < c->m_ZOrder; });
    m_Children.insert(at, child);
}

// Looks at direct children only and returns the first match in drawing order, so tags need not be
// unique.
CNode* CNode::getChildByTag(int tag) const
{
    for (CNode* child : m_Children) {
        if (child->m_Tag == tag) {
            return child;
        }
    }
    return nullptr;
}

CNode* CNode::getChildByName(const std::string& name) const
{
    for (CNode* child : m_Children) {
        if (child->m_Name == name) {
            return child;
        }
    }
    return nullptr;
}

// The index must be valid. Without cleanup the node keeps its timers and actions, paused, and can
// be added again later.
void CNode::detachChild(size_t index, bool cleanup)
{
    CNode* child = m_Children[index];
    // Keep it while its exit hooks run; they may change the tree.
    child->retain();
    if (child->m_isRunning) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // Searched again because the hooks may have shifted the index or already removed the child; in
    // that case the tree's reference is gone and must not be released twice.
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it != m_Children.end() && child->m_Parent == this) {
        m_Children.erase(it);
        child->m_Parent = nullptr;
        child->release();
    }
    child->release();
}

// The other removal methods go through this virtual call, so an override sees them too. A node
// with another parent is ignored.
void CNode::removeChild(CNode* child, bool cleanup)
{
    if (!child || child->m_Parent != this) {
        return;
    }
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it != m_Children.end()) {
        detachChild(static_cast<size_t>(it - m_Children.begin()), cleanup);
    }
}

void CNode::removeChildByTag(int tag, bool cleanup)
{
    if (CNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void CNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_Parent) {
        // The parent may drop the last reference, so this node may be destroyed when the call
        // returns.
        m_Parent->removeChild(this, cleanup);
    }
}

void CNode::removeAllChildrenWithCleanup(bool cleanup)
{
    while (!m_Children.empty()) {
        const size_t before = m_Children.size();
        removeChild(m_Children.back(), cleanup);
        // Without this check a child that stays, or one added by an exit hook, would keep the loop
        // running forever.
        if (m_Children.size() >= before) {
            break; // a subclass refused the removal
        }
    }
}

void CNode::setLocalZOrder(int zOrder)
{
    if (m_Parent) {
        m_Parent->reorderChild(this, zOrder);
    } else {
        // Without a parent there is no list to sort; the value is used when the node is added
        // without an explicit z.
        m_ZOrder = zOrder;
    }
}

// The parent's reference stays in place while the pointer moves. Even with an unchanged z the
// child goes behind its equals in the list and is then drawn after them.
void CNode::reorderChild(CNode* child, int zOrder)
{
    if (!child || child->m_Parent != this) {
        return;
    }
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it == m_Children.end()) {
        return;
    }
    m_Children.erase(it);
    insertChild(child, zOrder);
}

// --- life cycle ---

void CNode::onEnter()
{
    // Set before the loop, so a child added by a hook is entered by addChild; the check below then
    // keeps it from entering twice.
    m_isRunning = true;
    for (size_t i = 0; i < m_Children.size(); ++i) {
        CNode* child = m_Children[i];
        if (!child->m_isRunning) {
            child->retain();
            child->onEnter();
            child->release();
        }
    }
}

void CNode::onExit()
{
    // Cleared first, so a child added by an exit hook is not entered.
    m_isRunning = false;
    for (size_t i = 0; i < m_Children.size(); ++i) {
        CNode* child = m_Children[i];
        if (child->m_isRunning) {
            child->retain();
            child->onExit();
            child->release();
        }
    }
}

// Goes by owner, so timers of other nodes that call this one stay, as do its notification
// observers; the destructor removes those.
void CNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    for (size_t i = 0; i < m_Children.size(); ++i) {
        CNode* child = m_Children[i];
        child->retain();
        child->cleanup();
        child->release();
    }
}

void CNode::visit()
{
    // Skips the whole subtree, whatever the children's own flags say.
    if (!m_isVisible) {
        return;
    }
    // Indices, not iterators: a draw hook may change the tree.
    size_t i = 0;
    // Stops at the first child with z 0 or more, which works because the list is sorted. The
    // second loop goes on from the same index: with z -1, 0 and 3, the first is drawn behind this
    // node and the others over it.
    for (; i < m_Children.size() && m_Children[i]->m_ZOrder < 0; ++i) {
        CNode* child = m_Children[i];
        child->retain();
        child->visit();
        child->release();
    }
    draw();
    for (; i < m_Children.size(); ++i) {
        CNode* child = m_Children[i];
        child->retain();
        child->visit();
        child->release();
    }
}

// --- actions ---

CAction* CNode::runAction(CAction* action)
{
    if (!action) {
        return nullptr;
    }
    CActionManager::getInstance()->addAction(action, this);
    return action;
}

void CNode::stopAction(CAction* action)
{
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) {
        CActionManager::getInstance()->removeAction(action);
    }
}

void CNode::stopActionByTag(int tag)
{
    CActionManager::getInstance()->removeActionByTag(tag, this);
}

void CNode::stopAllActions()
{
    CActionManager::getInstance()->removeAllActionsFromTarget(this);
}

CAction* CNode::getActionByTag(int tag) const
{
    return CActionManager::getInstance()->getActionByTag(tag, this);
}

size_t CNode::getNumberOfRunningActions() const
{
    return CActionManager::getInstance()->getNumberOfRunningActionsInTarget(this);
}

// --- timers ---

void CNode::unscheduleAllSelectors()
{
    CScheduler::getInstance()->unscheduleAllForOwner(this);
}

void CNode::scheduleUpdate()
{
    // The callback holds a bare pointer to this node, which is why the destructor must unschedule
    // it. Calling this twice still leaves one entry.
    CScheduler::getInstance()->scheduleUpdate(this, this, [this](float dt) { update(dt); });
}

void CNode::unscheduleUpdate()
{
    CScheduler::getInstance()->unscheduleUpdate(this);
}

void CNode::setUserObject(CRef* object)
{
    if (object) {
        // Retained before the old one is released: if both are the same object, the release could
        // otherwise destroy it.
        object->retain();
    }
    if (m_UserObject) {
        m_UserObject->release();
    }
    m_UserObject = object;
}
