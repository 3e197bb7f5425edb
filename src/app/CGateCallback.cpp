#include "app/CGateBridge.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"


// The activity's purchase and advertisement results.

namespace {

const int kErrorCodeClose = 0x6000;

// The main scene's layer, when the main scene is the current one; every
// result that shows something or sends a request goes through it.
CGameMain* currentMainScene(CGameApp* app)
{
    if (app == nullptr || app->m_GameScene != CGameApp::kSceneMain)
        return nullptr;
    return CGameMain::getInstance();
}

} // namespace

void GateIABCallback(int status, const char* signedData, const char* signature)
{
    CGameApp* app = CGameApp::getInstance();
    if (app == nullptr)
        return;
    switch (status) {
    case 0: {
        // The store has taken the money: the server credits it at once, in
        // the background too, so the purchase is never lost to a long absence.
        const int item = CGameApp::getGemShopPurchaseItem();
        if (currentMainScene(app) == nullptr || app->m_NetworkManager == nullptr || item < 0)
            return;
        app->m_NetworkManager->RequestShopGemBuy(item, signedData ? signedData : "", signature ? signature : "");
        break;
    }
    case 10:
    case 20:
    case 30:
    case 40: {
        if (app->m_isBackground) {
            // Shown after the return (CGameApp::setIABErrorMessage).
            app->m_AndroidIABStatus = status;
            return;
        }
        CGameMain* main = currentMainScene(app);
        if (main == nullptr)
            return;
        const int item = status == 30 ? 90 : status == 40 ? 91 : 89;
        main->setLoading(false);
        main->setErrorMessage(CGameApp::getGemShopText(item), kErrorCodeClose, nullptr);
        break;
    }
    default:
        break;
    }
}

void GateADCallback(int status)
{
    CGameApp* app = CGameApp::getInstance();
    if (app == nullptr)
        return;
    switch (status) {
    case 0: case 1: case 2: case 100: case 101: case 102: case 1000:
        break;
    default:
        return;
    }
    if (app->m_isBackground) {
        // Replayed after a short return (CGameApp::setADErrorMessage).
        app->m_AndroidADStatus = status;
        return;
    }
    CGameMain* main = currentMainScene(app);
    if (main == nullptr)
        return;
    if (status <= 2) {
        CGameApp::requestFreeCharge(status);
    } else if (status == 1000) {
        main->setLoading(false);
    } else {
        main->setLoading(false);
        main->setOneTimeMessage(CGameApp::getGlobalText(150 + status - 100));
    }
    CGameSound::resumeBGM();
}
