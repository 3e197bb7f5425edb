#pragma once

// The bank: gold kept for the player up to a limit. A deposit costs a fee of
// a fifth on top of the amount, a withdrawal nothing; both go through an
// amount popup (the count selector in its 0..maximum form with a typed
// field), and every change is the server's: its reply reloads the screen.
// Held in CGameMain::m_GameBank.

#include "main/CCountSelector.h"
#include "main/CGameListScreen.h"
#include "main/CPopupWindow.h"

#include <cstdint>

class CInputLabelTTF;

class CGameBank : public CGameListScreen {
public:
    static constexpr int kTextCount = 32;
    static constexpr int kRunPosition = 77;
    static constexpr int kDebitRunPosition = 78;
    static constexpr int kSaveRunPosition = 79;
    static constexpr int kBankTag = 10000;
    static constexpr int kTypedDigits = 18;

    static constexpr const char* kBankLayout = "uieditor/bankUi_bank.json";
    static constexpr const char* kSaveLayout = "uieditor/backUi_ww_save.json";
    static constexpr const char* kDebitLayout = "uieditor/backUi_ww_out.json";

    static const CPopupSpec kSavePopup;
    static const CPopupSpec kDebitPopup;

    // The largest deposit: the room left in the bank, or five sixths of the
    // gold (the fee comes on top), whichever is smaller.
    static int64_t getMaxDeposit(int64_t bankGold, int64_t bankLimit, int64_t gold);
    // The fee of a deposit: a fifth of it, truncated.
    static int64_t getFee(int64_t amount);

    static CGameBank* create();
    CGameBank();
    void onExit() override;

    void setDisplayFrame() override;
    void setGameContents() override {}
    void setBank(float listHeight);
    void touchEvent(CRef* sender, CTouchEventType type);

    void setWindowSave();
    void cbOpenSave(CNode* node, void* data);
    void sliderEventSave(CRef* sender, CSliderEventType type);
    void cbTouchPressedSave(float dt);
    void cbInputTextEndedSave(CNode* node, void* data);
    void touchSave(CRef* sender, CTouchEventType type);
    void setCloseSave();
    void cbCloseSave(CNode* node, void* data);

    void setWindowDebit();
    void cbOpenDebit(CNode* node, void* data);
    void sliderEventDebit(CRef* sender, CSliderEventType type);
    void cbTouchPressedDebit(float dt);
    void cbInputTextEndedDebit(CNode* node, void* data);
    void touchDebit(CRef* sender, CTouchEventType type);
    void setCloseDebit();
    void cbCloseDebit(CNode* node, void* data);

    int64_t m_BankGold = 0;
    int64_t m_BankLimit = 0;
    int32_t m_ItemBank = 0;
    // The amount popups' selector (m_Count, m_CountTotal, m_CountMax, the
    // hold-repeat state).
    CCountSelector m_CountSelector;
    bool m_isConfirmed = false;

private:
    void addTypedField(CTouchGroup* window, void (CGameBank::*ended)(CNode*, void*));
    void openSelector(int windowTag, int64_t maximum, bool withFee);
};
