#pragma once

// A screen whose rows carry buttons and whose list moves only by the drag
// rule (CDragList): the rows' buttons take the touch, forward it here, and
// act only when `isPress` says the touch was a press.
//
//   void CGameBattleUser::touchEvent(CRef* sender, CTouchEventType type)
//   {
//       if (!isPress(sender, type)) return;      // a drag, a blocked touch, or not yet ended
//       ...the button's action...
//   }

#include "kit/CDragList.h"
#include "main/CGameScreen.h"
#include "platform/ui/CWidget.h"

class CLayer;

class CGameListScreen : public CGameScreen {
public:
    // `band`: the height under the window's top where touches take no row
    // (259 on most screens; 320 or 397 where the screen's header is taller).
    explicit CGameListScreen(int runPosition = 0, float band = CDragList::kBlockedFromTop);

    void onExit() override;

    // Makes the list: a vertical, bouncing drag list of `viewSize` at
    // `position` holding a new container, added to this screen at `z`.
    CDragList* addList(const CSize& viewSize, const CPoint& position = CPoint(0, 0), int z = 5);
    // The list made `listHeight` (L) high: the container and the view's
    // content 640 x (L + 46). setListHeightBelowBar opens it at
    // -(L - H + 103), H the content host's height, or at `offset` when
    // `keepOffset` (without the main scene only the container is sized);
    // setListHeightInView opens it at its top in the view, a kept offset
    // never past that top.
    void setListHeightBelowBar(float listHeight, bool keepOffset = false, float offset = 0);
    void setListHeightInView(float listHeight, bool keepOffset = false, float offset = 0);

    // The drag rule for a touch on a row button `sender`: began, moved and
    // cancelled go to the list; true only for a touch end that was no drag
    // (and did not start in a blocked band). Without a list, an end is a
    // press.
    bool isPress(CRef* sender, CTouchEventType type);
    // A touch taken over elsewhere (a popup, the back key) or given back.
    void setTouchCanceled(bool canceled);
    // The list is being dragged by the current touch.
    bool isDragging() const { return m_ListView && m_ListView->m_isDragging; }

    CScrollView* getListView() const override { return m_ListView; }
    CNode* getListContainer() const override;

    const float m_Band;
    CDragList* m_ListView = nullptr;
    CLayer* m_ListContainer = nullptr;
};
