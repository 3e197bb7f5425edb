#pragma once

// The drag rule of the game's drag-scrolled lists (hunting list, battle and
// clan-revenge lists, boss screens, profiles): the rows' own buttons take
// the touch, and the list moves only through this rule, never by itself.
//
//   - a touch that starts below y 112 or above window height - band (under
//     the bottom bar or the top bar; the band is 259 on most screens, 320
//     and 397 where a screen's own header sits above its list) neither
//     presses nor scrolls;
//   - a vertical move of more than 20 points from the start turns the touch
//     into a drag: from then on the list follows the finger's y;
//   - when a drag ends (or is cancelled) the list is put back inside its
//     range with an animation; a touch that was no drag is a press.
//
// The owner forwards the touch events of its row buttons (BEGAN with the
// start point, MOVED with the current one, ENDED / CANCELED) and acts on a
// press only when `endTouch` says so.

#include "platform/scene/CScrollView.h"

class CDragList : public CScrollView {
public:
    static constexpr float kBlockedBelow = 112;
    static constexpr float kBlockedFromTop = 259;
    static constexpr float kDragThreshold = 20;

    static CDragList* create(const CSize& viewSize, CNode* container = nullptr, float band = kBlockedFromTop);

    // The list never takes a touch of its own.
    bool onTouchBegan(CTouch* touch) override;

    // A touch began at `point` (design coordinates).
    void beginTouch(const CPoint& point);
    // The finger is at `point`.
    void moveTouch(const CPoint& point);
    // The touch ended or was cancelled: true when it was a press (no drag).
    // A drag snaps back into range, animated.
    bool endTouch();
    // Clears the flag that the touch may be a drag, so that the press that
    // follows counts as a plain tap (the back key's presses).
    void setTouchCanceled(bool canceled);

    // The offset put back inside the list's range.
    CPoint getSnappedOffset() const;

    // The height under the window's top edge where no touch takes the list.
    float m_Band = kBlockedFromTop;
    bool m_isDragging = false;
    bool m_isDragBlocked = false;
    CPoint m_DragStart;
    CPoint m_DragPoint;
};
