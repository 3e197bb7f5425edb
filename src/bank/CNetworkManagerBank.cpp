// The bank's requests: the screen, a deposit and a withdrawal, all on
// "/bank.php".
#include "net/CNetworkManager.h"

#include "bank/CGameBank.h"
#include "kit/CUtility.h"
#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"

#include <tinyxml2.h>

namespace {

const char* const kBankPath = "/bank.php";

// Goes through text and a 64-bit conversion, since gold can exceed the 2,147,483,647 a 32-bit int
// holds.
int64_t bigAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    return CUtility::atoll(CReplyReader::textAttribute(element, name));
}

} // namespace

void CNetworkManager::RequestBank()
{
    sendScreenRequest(kBankPath, makeQuery("mode=0"), &CNetworkManager::CallbackBank);
}

void CNetworkManager::CallbackBank(CHttpClient* /*client*/, CHttpResponse* response)
{
    CGameMain* main = currentMainScene();
    if (!main) {
        return;
    }
    CScreenOpening opening;
    opening.m_TextCount = CGameBank::kTextCount;
    opening.m_Tab = 0;
    // The figures are stored before setBank, which writes them into the page as text. Returns true
    // only if the player's gold was replaced.
    auto fill = [main](CGameBank* screen, const tinyxml2::XMLElement* root) {
        screen->setGameContents();
        const tinyxml2::XMLElement* bank = CReplyReader::firstChild(root, "bank");
        screen->m_BankGold = bigAttribute(bank, "bank_gold");
        screen->m_BankLimit = bigAttribute(bank, "bank_limit");
        screen->m_ItemBank = CReplyReader::intAttribute(bank, "item_bank");
        bool changed = false;
        // Without a bank element the gold in the user info is left as it was.
        if (bank && main->m_UserInfo) {
            // The client never adds or takes gold here: the server's figure.
            main->m_UserInfo->gold = bigAttribute(bank, "user_gold");
            changed = true;
        }
        // The 788 stands in when the screen has no list, but setBank then returns without building
        // a page.
        const float height = screen->m_ListContainer ? screen->m_ListContainer->getContentSize().height : 788;
        screen->setBank(height);
        return changed;
    };
    main->openScreen(response, main->m_GameBank, opening, fill);
}

// Sends the bare deposit amount; the fee shown in the popup is not part of the query.
void CNetworkManager::RequestBankSave(long long gold)
{
    sendScreenRequest(kBankPath, makeQuery("mode=1&gold=%lld", gold), &CNetworkManager::CallbackBankSave);
}

void CNetworkManager::RequestBankDebit(long long gold)
{
    sendScreenRequest(kBankPath, makeQuery("mode=2&gold=%lld", gold), &CNetworkManager::CallbackBankDebit);
}

// Common end of a deposit and a withdrawal, which differ only in their message slot. If the reply
// is not accepted, it stops before any message or reload.
void CNetworkManager::handleBankChange(CHttpResponse* response, int messageText)
{
    CGameMain* main = currentMainScene();
    if (!main || !getReply(response)) {
        return;
    }
    CGameBank* bank = main->m_GameBank;
    // The text is taken from the present screen before the reload is requested; without a screen
    // the message is empty.
    main->setOneTimeMessage(bank ? bank->getUiText(messageText) : "");
    // The bank reply rebuilds the screen and sets the gold; the loading
    // layer stays on until then.
    RequestBank();
    if (auto* navigator = dynamic_cast<CFrameNavigator*>(main->m_FrameNavigator)) {
        navigator->setMenuAnimation(0);
    }
}

void CNetworkManager::CallbackBankSave(CHttpClient* /*client*/, CHttpResponse* response)
{
    // Slot 14 is the deposit's message; the withdrawal uses 15.
    handleBankChange(response, 14);
}

void CNetworkManager::CallbackBankDebit(CHttpClient* /*client*/, CHttpResponse* response)
{
    handleBankChange(response, 15);
}
