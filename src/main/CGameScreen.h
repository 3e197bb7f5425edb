#pragma once

// The base of every screen the content host shows. A screen is opened by
// the reply to its list request (CGameMain::openScreen): created, given the
// reply's screen texts (setUiText), its frame (setDisplayFrame), its list
// sized, then its header and rows from the reply; it owns copies of all it
// shows, and what it holds goes when it leaves the stage. docs/screens.md
// walks through a whole screen.

#include "net/CServerTexts.h"
#include "platform/scene/CLayer.h"

class CNode;
class CScrollView;

class CGameScreen : public CLayer {
public:
    // `runPosition` is the code the screen takes when it opens (0: the
    // screen leaves the run position as it is).
    explicit CGameScreen(int runPosition = 0);
    ~CGameScreen() override;

    bool init() override;
    void onExit() override;

    // The reply's screen texts, copied.
    virtual void setUiText(const CServerTexts& texts);
    // Screen text `index` ("" when the reply did not carry it).
    const char* getUiText(int index) const { return m_Texts.get(index); }
    // The screen's fixed frame (tab bars, header layouts, the list view).
    virtual void setDisplayFrame() {}
    // The header's values; the rows come after it.
    virtual void setGameContents() {}

    // The list the opening sizes to the list height (null: none).
    virtual CScrollView* getListView() const { return nullptr; }
    virtual CNode* getListContainer() const { return nullptr; }

    const int m_ScreenRunPosition;
    CServerTexts m_Texts;
};
