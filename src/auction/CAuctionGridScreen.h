#pragma once

// What the my-listings and completed tabs share: two grids of the player's
// own listings under a header, each grid under its title or, when empty,
// an empty-list text; a cell press opens the grid's popup; taking a monster
// back is refused at the unique holding limit. The screen names its texts
// and layouts in a CAuctionGrids; its own replies and popups stay its own.

#include "auction/CAuctionEntry.h"
#include "auction/CAuctionFrame.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>
#include <vector>

// A two-grid tab's layout and texts (the screen's text numbers).
struct CAuctionGrids {
    int m_Tab;
    const char* m_HeaderLayout;
    // The header sits this far under the container's top, less 46.
    float m_HeaderGap;
    int m_HeaderText;
    int m_Titles[2];
    int m_EmptyTexts[2];
};

class CAuctionGridScreen : public CGameListScreen {
  public:
    static constexpr float kBand = 320;

    CAuctionGridScreen(int runPosition, const CAuctionGrids& grids)
        : CGameListScreen(runPosition, kBand), m_Grids(grids)
    {
    }

    // The list height of grids of `first` and `second` cells; an empty first
    // grid takes 80 under its title, which stands `firstTop` high.
    static float getGridsHeight(int64_t first, int64_t second, float firstTop);

    void setDisplayFrame() override;
    void setGameContents() override;
    void setTitleBar(float y, int which);
    void setEmptyText(float y, int item);
    void touchEvent(CRef* sender, CTouchEventType type);
    // The holding limit is reached.
    bool isHoldingFull() const;

  protected:
    // The list sized for both grids, the header, and the cells laid out.
    void setGrids(const std::vector<CAuctionEntry>& first, const std::vector<CAuctionEntry>& second);
    // A cell of the first grid and one of the second (tagged past
    // kEndedCellTagBase so that a press tells the grids apart).
    void addFirstCell(int column, float y, const CAuctionEntry& entry);
    void addSecondCell(int column, float y, const CAuctionEntry& entry);
    // The error box over `popup` when the holding limit is reached.
    void setHoldingFullMessage(const CPopupSpec& popup);

    virtual void setFirstEntry(int column, float y, const CAuctionEntry& entry) = 0;
    virtual void setSecondEntry(int column, float y, const CAuctionEntry& entry) = 0;
    virtual const std::vector<CAuctionEntry>& getFirst() const = 0;
    virtual const std::vector<CAuctionEntry>& getSecond() const = 0;
    // A first- or second-grid cell was pressed; m_SelectedRow names it.
    virtual void setWindowFirst() = 0;
    virtual void setWindowSecond() = 0;

  public:
    // ---- fields ----
    const CAuctionGrids m_Grids;
    int32_t m_Commission = 0;
    int32_t m_UniqueCount = 0;
    int32_t m_BuildingCount = 0;
    int32_t m_SelectedRow = -1;
    bool m_isCloseOnly = false;
};
