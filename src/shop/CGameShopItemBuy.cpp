// Item purchases: the gate of a row's buy button, the buy-one and nickname
// popups, the random-item animation and the purchase-complete popup.
#include "shop/CGameShopItem.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CTouchGroup.h"
#include "shop/CShopRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Takes a press on a row's buy button through to the closing of its result popup. touchBuy records
// the row in m_SelectedIndex, and the later steps look the row up again from that index rather
// than keep a pointer. The popups write the player's choice to m_isConfirmed before closing, and
// their close callbacks read it to decide whether a request goes to the server. A bought item
// comes back through setAnimationRandomItem or setWindowBuyComplete, whose close callback reloads
// the list. playDraw is shared with the monster-ball draws and tells the two apart by tag.
const char* const kButtonSound = "sounds/EFF/button.mp3";
const char* const kErrorSound = "sounds/EFF/error.mp3";
const int kNicknameInputTag = 10;
const int kNicknameMaxChars = 10;

std::string itemPicture(int kind)
{
    char file[64];
    std::snprintf(file, sizeof(file), "uieditor/ar_item/item%02d.png", kind);
    return file;
}

void refuse(const char* text)
{
    CPopupWindow::refuse(text);
}

} // namespace

// Runs the checks in a fixed order: tutorial, price or ownership, waiting time. The first one that
// fails ends the press, and what passes opens the nickname popup or the buy-one popup.
void CGameShopItem::touchBuy(CWidget* button)
{
    // The row layout (the button's third ancestor) carries the row's tag.
    CNode* node = button ? button->getParent() : nullptr;
    // Climbs until a tag falls in the range of the current rows. With 5 rows that is 500000 to
    // 500004, and tag 500003 gives id 3. If no ancestor matches, the id becomes -1.
    while (node && (node->getTag() < kRowTagBase || node->getTag() >= kRowTagBase + m_ItemCount)) {
        node = node->getParent();
    }
    const int id = node ? node->getTag() - kRowTagBase : -1;
    const CRow* row = getRow(id);
    CUserInfo* info = userInfo();
    if (!row || !info) {
        return;
    }
    m_SelectedIndex = id;

    const int track = info->mission_randomball_idx;
    if (info->mission_randomball_step == 1 && (track == 1 || track == 3)) {
        // Track 1 accepts just kind 31 and track 3 just kind 32 at this step; another row is
        // refused with the text belonging to the track.
        const int wanted = track == 1 ? kTimedBall : 32;
        if (row->item_idx != wanted) {
            refuse(info->getText(track == 1 ? 20 : 24));
            return;
        }
        // Step 2 is what the buy-one popup tests to show its ring and block its close button, and
        // what the ball result window tests to finish the tutorial.
        info->mission_randomball_step = 2;
        if (m_ListContainer) {
            m_ListContainer->removeChildByTag(kRingTag);
        }
    }

    const int64_t gems = info->gem;
    // These two kinds are compared by getPrice, the same figure the popup shows, and a shortage is
    // refused with a plain message. Ordinary kinds below are compared by price_selling and lead to
    // the question about going to the shop instead.
    if (row->item_idx == 52 || row->item_idx == 53) {
        if (gems < getPrice(*row)) {
            refuse(getUiText(54));
            return;
        }
    } else if (row->item_idx == kNoAds) {
        // This kind has no gem check at all; what blocks it is a user_count above 0, meaning a
        // second purchase.
        if (row->user_count > 0) {
            refuse(getUiText(97));
            return;
        }
    } else if (gems < row->price_selling) {
        CGameSound::playEFF(kErrorSound);
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setWindowGotoShopQuestion(getUiText(85), getUiText(86), 2, 0, nullptr, nullptr,
                                            std::function<void()>());
        }
        return;
    }

    if (row->item_idx == kTimedBall || row->item_idx == kTimedBox) {
        const int64_t remaining = getRemainingTime(*row);
        // Both conditions are needed: a row with user_date_regist at 0 passes even if
        // getRemainingTime returns a positive wait.
        if (remaining > 0 && row->user_date_regist > 0) {
            refuse(getUiText(7));
            return;
        }
    }

    CGameSound::playEFF(kButtonSound);
    if (row->item_idx == kNickname) {
        setWindowChangeNick();
    } else {
        setWindowBuyOnePiece();
    }
}

// ---- Buy-one popup --------------------------------------------------------------

void CGameShopItem::setWindowBuyOnePiece()
{
    const CRow* row = getRow(m_SelectedIndex);
    CTouchGroup* window = row ? CPopupWindow::open(kBuyOnePiece) : nullptr;
    if (!window) {
        return;
    }
    const CUserInfo* info = userInfo();
    const int track = info ? info->mission_randomball_idx : 0;
    if (info && (track == 1 || track == 3) && info->mission_randomball_step == 2) {
        // The ring follows the popup, which is centred vertically: on a screen 960 high, y is 55 +
        // (960 - 390) / 2 = 340. It is added to the main scene, so touchBuyOnePiece removes it
        // from there.
        CTutorialRing::addTo(CGameMain::getInstance(),
                             CPoint(320, 55 + (CDirector::getInstance()->getWinSize().height - 390) / 2));
    }
    const std::string title = CUtility::makeServerText(getUiText(8), row->name);
    CPopupWindow::setLabel(window, "name1", title.c_str());
    CPopupWindow::setLabel(window, "name2", title.c_str());
    // Kinds 39 and 43 use a text that also takes the row's count.
    if (row->item_idx == 39 || row->item_idx == 43) {
        CPopupWindow::setLabel(window, "confm_txt",
                               CUtility::formatServerText(getUiText(16), row->name, row->count));
    } else {
        CPopupWindow::setLabel(window, "confm_txt", CUtility::formatServerText(getUiText(9), row->name));
    }
    CPopupWindow::setLabel(window, "scost_txt", getUiText(10));
    CPopupWindow::setLabel(window, "buy_txt", getUiText(11));
    CPopupWindow::setLabel(window, "scost_num", CUtility::getCommaNumber(getPrice(*row)));
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopItem::touchBuyOnePiece);
    CPopupWindow::wireButton(window, "button_buy", this, &CGameShopItem::touchBuyOnePiece);
}

// Sets m_isConfirmed and starts the close; the request itself waits for cbCloseBuyOnePiece. A
// refusal returns before either happens, so the popup stays open.
void CGameShopItem::touchBuyOnePiece(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    CUserInfo* info = userInfo();
    const CRow* row = getRow(m_SelectedIndex);
    if (!info || !row) {
        return;
    }
    const int track = info->mission_randomball_idx;
    const bool tutorial = (track == 1 || track == 3) && info->mission_randomball_step == 2;
    if (CPopupWindow::isNamed(sender, "close_button")) {
        // During tutorial step 2 the close button is refused, which leaves buying as the way on.
        if (tutorial) {
            refuse(info->getText(track == 1 ? 21 : 25));
            return;
        }
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseBuyOnePiece();
    } else if (CPopupWindow::isNamed(sender, "button_buy")) {
        // The three gauge kinds are refused once the gauge has reached its maximum, before gems
        // are spent: hp 100 of 100 is refused, 99 of 100 goes through. The test uses the local
        // user info as it stands at the press.
        if (row->item_idx == kRefillHP && info->hp >= info->hp_max) {
            refuse(getUiText(92));
            return;
        }
        if (row->item_idx == kRefillEnergy && info->energy >= info->energy_max) {
            refuse(getUiText(93));
            return;
        }
        if (row->item_idx == kRefillPower && info->power >= info->power_max) {
            refuse(getUiText(94));
            return;
        }
        if (tutorial) {
            CGameMain::getInstance()->removeChildByTag(kRingTag);
        }
        m_isConfirmed = true;
        CPopupWindow::accept();
        setCloseBuyOnePiece();
    }
}

void CGameShopItem::setCloseBuyOnePiece()
{
    CPopupWindow::close(kBuyOnePiece, this, &CGameShopItem::cbCloseBuyOnePiece);
}

void CGameShopItem::cbCloseBuyOnePiece(CNode* /*node*/, void* /*data*/)
{
    const CRow* row = getRow(m_SelectedIndex);
    CNetworkManager* manager = CGameApp::getNetworkManager();
    // Confirmation, row and manager are all required. The combined flag also goes to finish, so it
    // learns whether a request will follow.
    const bool confirmed = m_isConfirmed && row && manager;
    CPopupWindow::finish(kBuyOnePiece, confirmed, nullptr);
    if (!confirmed) {
        return;
    }
    const int kind = row->item_idx;
    // Kinds 31 to 34 are single monster draws and 70 is the ten-ball draw, each with its own
    // request. The rest go through the general purchase, where a row count of 0 is sent as 1.
    if (kind >= 31 && kind <= 34) {
        manager->RequestShopItemBuyRandomMonster(kind);
    } else if (kind == kTenBalls) {
        manager->RequestShopItemBuyRandomMonster_10(kind);
    } else {
        manager->RequestShopItemBuy(kind, row->idx, std::max(1, row->count));
    }
}

// ---- Nickname popup -------------------------------------------------------------

void CGameShopItem::setWindowChangeNick()
{
    const CRow* row = getRow(m_SelectedIndex);
    // The input field is added in cbOpenChangeNick, which is passed to open, while the labels and
    // buttons are set right away.
    CTouchGroup* window = row ? CPopupWindow::open(kChangeNick, this, &CGameShopItem::cbOpenChangeNick) : nullptr;
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "name1", getUiText(12));
    CPopupWindow::setLabel(window, "name2", getUiText(12));
    CPopupWindow::setLabel(window, "confm_txt", getUiText(13));
    CPopupWindow::setLabel(window, "scost_txt", getUiText(14));
    CPopupWindow::setLabel(window, "cfm_txt", getUiText(15));
    CPopupWindow::setLabel(window, "scost_num", CUtility::getCommaNumber(row->price_selling));
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopItem::touchChangeNick);
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameShopItem::touchChangeNick);
}

void CGameShopItem::cbOpenChangeNick(CNode* /*node*/, void* data)
{
    auto* window = static_cast<CTouchGroup*>(data);
    CWidget* holder = window ? window->getWidgetByName("empty_button") : nullptr;
    const CUserInfo* info = userInfo();
    // An input already in the holder ends the call, so a repeated callback does not stack a second
    // field over the first.
    if (!holder || holder->getChildByTag(kNicknameInputTag)) {
        return;
    }
    CInputLabelTTF* input = CInputLabelTTF::create(holder->getContentSize(), "");
    if (!input) {
        return;
    }
    input->setAnchorPoint(CPoint(0, 0));
    input->setInputMode(CEditBoxInputMode::SINGLE_LINE);
    input->setInputFlag(CEditBoxInputFlag::NO_SUGGESTIONS);
    // Starts with the current name, or empty without user info. Confirming it unchanged is refused
    // in touchChangeNick.
    input->setString(info ? info->name : "");
    holder->addNode(input, kNicknameInputTag, kNicknameInputTag);
}

// Checks the typed name in the order empty, too long, unchanged, each with its own text. A name
// that passes is stored in m_NewNickname before the close starts, since cbCloseChangeNick sends it
// from there.
void CGameShopItem::touchChangeNick(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "close_button")) {
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseChangeNick();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    CTouchGroup* window = CPopupWindow::getWindow(kChangeNick);
    CWidget* holder = window ? window->getWidgetByName("empty_button") : nullptr;
    auto* input = holder ? dynamic_cast<CInputLabelTTF*>(holder->getChildByTag(kNicknameInputTag)) : nullptr;
    // A missing field or a null string becomes an empty name and is refused as such below.
    std::string typed = input && input->getString() ? input->getString() : "";
    // Blanks around the name do not count.
    const size_t first = typed.find_first_not_of(' ');
    const size_t last = typed.find_last_not_of(' ');
    // For two blanks, "Ann" and one blank, first is 2 and last is 4, so substr(2, 3) gives "Ann".
    // A name of blanks alone has no first position and becomes empty. Blanks inside the name stay.
    typed = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
    const CUserInfo* info = userInfo();
    if (typed.empty()) {
        refuse(getUiText(17));
        return;
    }
    // The limit counts characters, not bytes. Ten UTF-8 characters take at most 40 bytes, so an
    // accepted name fits the 50-byte buffer with its terminator.
    if (CUtility::UTF8StrLen(typed.c_str()) > kNicknameMaxChars) {
        refuse(getUiText(18));
        return;
    }
    if (info && typed == info->name) {
        refuse(getUiText(19));
        return;
    }
    std::memset(m_NewNickname, 0, sizeof(m_NewNickname));
    CReplyReader::copyText(m_NewNickname, sizeof(m_NewNickname), typed.c_str());
    m_isConfirmed = true;
    CPopupWindow::accept();
    setCloseChangeNick();
}

void CGameShopItem::setCloseChangeNick()
{
    CPopupWindow::close(kChangeNick, this, &CGameShopItem::cbCloseChangeNick);
}

void CGameShopItem::cbCloseChangeNick(CNode* /*node*/, void* /*data*/)
{
    CNetworkManager* manager = CGameApp::getNetworkManager();
    const bool confirmed = m_isConfirmed && manager;
    CPopupWindow::finish(kChangeNick, confirmed, nullptr);
    if (confirmed) {
        manager->RequestShopItemBuyNickName(m_NewNickname);
    }
}

// ---- Random-item animation ------------------------------------------------------

void CGameShopItem::playDraw(int tag, int dimTag, const char* animation)
{
    CGameMain* main = CGameMain::getInstance();
    CTouchGroup* layout = main ? CWidgetSetter::loadGroup(kDrawLayout) : nullptr;
    if (!layout) {
        return;
    }
    main->setTouch(false);
    const CSize win = CDirector::getInstance()->getWinSize();
    // Centres a height of 374 and lowers it by 59: on a screen 960 high, y is 293 - 59 = 234.
    layout->setPosition(79, (win.height - 374) / 2 - 59);
    main->addChild(layout, tag, tag);
    CGameSound::pauseBGM();
    CGameSound::playEFF("sounds/EFF/random.mp3");
    if (CSprite* dim = CSprite::create(CPopupWindow::kDimPicture)) {
        const CSize size = dim->getContentSize();
        dim->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
        dim->setAnchorPoint(CPoint(0, 0));
        dim->setOpacity(0);
        dim->runAction(CFadeIn::create(0.1f));
        // The dim's tag doubles as its z-order and is one below the layout's, 2048 under 2049 or
        // 1792 under 1793, so it lies behind the layout although it is added later.
        main->addChild(dim, dimTag, dimTag);
    }
    const std::vector<CWidget*> roots = layout->getWidgets();
    CWidget* root = roots.empty() ? nullptr : roots.front();
    // The layout is already in the main scene under its tag at this point, which the finish
    // callbacks rely on to find and remove it. A tag other than kItemAnimationTag selects the ball
    // callback.
    const bool ended = tag == kItemAnimationTag
                           ? CLayoutAnimationManager::getInstance()->playAnimation(
                                 root, kDrawFile, animation, false, this, &CGameShopItem::cbAnimationRandomItemFinished)
                           : CLayoutAnimationManager::getInstance()->playAnimation(
                                 root, kDrawFile, animation, false, this, &CGameShopItem::cbAnimationRandomBallFinished);
    if (!ended) {
        // No animation to wait for: the result comes at once.
        if (tag == kItemAnimationTag) {
            cbAnimationRandomItemFinished();
        } else {
            cbAnimationRandomBallFinished();
        }
    }
}

void CGameShopItem::setAnimationRandomItem(int kind, int count, const char* name, const char* comment)
{
    // Stored for cbAnimationRandomItemFinished, which receives no arguments and opens the result
    // popup from these fields.
    m_ItemResult.kind = kind;
    m_ItemResult.count = count;
    CReplyReader::copyText(m_ItemResult.name, sizeof(m_ItemResult.name), name);
    CReplyReader::copyText(m_ItemResult.comment, sizeof(m_ItemResult.comment), comment);
    CGameApp* app = CGameApp::getInstance();
    // With animations off the popup opens directly, bypassing the finish callback, so that
    // callback can resume the music without testing whether a layout was up.
    if (!app || app->m_Option.anibttl == 0) {
        setWindowBuyComplete(kind, count, m_ItemResult.name, m_ItemResult.comment);
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    playDraw(kItemAnimationTag, kItemAnimationDimTag, "capture00");
    // Looked up after playDraw because the layout may already have been removed if no animation
    // started; the picture is then skipped.
    if (auto* layout = main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(kItemAnimationTag)) : nullptr) {
        CWidgetSetter::setImage(layout, "ImageView_188", itemPicture(kind));
        if (CWidget* image = layout->getWidgetByName("ImageView_188")) {
            image->setScale(1.5f);
        }
    }
}

void CGameShopItem::cbAnimationRandomItemFinished()
{
    CLayoutAnimationManager::getInstance()->stopAnimation(kDrawFile, "capture00");
    CGameSound::resumeBGM();
    if (CGameMain* main = CGameMain::getInstance()) {
        main->removeChildByTag(kItemAnimationTag);
        main->removeChildByTag(kItemAnimationDimTag);
    }
    setWindowBuyComplete(m_ItemResult.kind, m_ItemResult.count, m_ItemResult.name, m_ItemResult.comment);
}

// ---- Purchase-complete popup ----------------------------------------------------

void CGameShopItem::setWindowBuyComplete(int kind, int count, const char* name, const char* comment)
{
    CTouchGroup* window = CPopupWindow::open(kBuyComplete);
    if (!window) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
        return;
    }
    name = name ? name : "";
    comment = comment ? comment : "";
    CPopupWindow::setLabel(window, "name1", getUiText(24));
    CPopupWindow::setLabel(window, "name2", getUiText(24));
    CPopupWindow::setLabel(window, "close_txt", getUiText(28));
    const CRow* bought = getRow(m_SelectedIndex);
    const int boughtKind = bought ? bought->item_idx : 0;
    // Bought kinds 35 to 38 map to texts 31 to 34, so kind 37 uses 33. A missing row counts as
    // kind 0 and falls through to the general texts.
    if (boughtKind >= 35 && boughtKind <= 38) {
        CPopupWindow::setLabel(window, "confm_txt", CUtility::formatServerText(getUiText(31 + boughtKind - 35), name));
    } else if (count < 2) {
        CPopupWindow::setLabel(window, "confm_txt", CUtility::formatServerText(getUiText(29), name));
    } else {
        CPopupWindow::setLabel(window, "confm_txt", CUtility::formatServerText(getUiText(30), name, count));
    }
    CWidgetSetter::setImage(window, "item", itemPicture(kind));
    CPopupWindow::setLabel(window, "item_name", name);
    CUserInfo* info = userInfo();
    if (kind == kGoldForGems) {
        // For this kind the comment is a pattern that takes the gold amount: a count of 3 at the
        // initial rate of 200000 makes 600000.
        const int64_t gold = CShopRules::multiply(count, m_GoldPerTenGems);
        CPopupWindow::setLabel(window, "item_expl", CUtility::formatServerText(comment, CUtility::getCommaNumber(gold)));
    } else {
        CPopupWindow::setLabel(window, "item_expl", comment);
        if (info) {
            // Brings the local gauges and the ad flag up to date, so the gauge checks in
            // touchBuyOnePiece see the refill without waiting for new user data.
            switch (kind) {
            case kRefillHP:
                info->hp = info->hp_max;
                break;
            case kRefillEnergy:
                info->energy = info->energy_max;
                break;
            case kRefillPower:
                info->power = info->power_max;
                break;
            case kNoAds:
                info->item_remove_ad = 1;
                break;
            default:
                break;
            }
        }
    }
    CPopupWindow::wireButton(window, "close_button", this, &CGameShopItem::touchBuyComplete);
    CPopupWindow::wireButton(window, "button_close", this, &CGameShopItem::touchBuyComplete);
}

void CGameShopItem::touchBuyComplete(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (!CPopupWindow::isNamed(sender, "close_button") && !CPopupWindow::isNamed(sender, "button_close")) {
        return;
    }
    // Clears the choice left by the buy popup before the next purchase.
    m_isConfirmed = false;
    // Touches stay locked until the reload's reply: a second press during
    // the close would close it twice.
    CPopupWindow::accept();
    setCloseBuyComplete();
}

void CGameShopItem::setCloseBuyComplete()
{
    CPopupWindow::close(kBuyComplete, this, &CGameShopItem::cbCloseBuyComplete);
}

// Reloads the current tab so counts and waiting times match the purchase. Without a network
// manager finish is told that no request follows.
void CGameShopItem::cbCloseBuyComplete(CNode* /*node*/, void* /*data*/)
{
    CNetworkManager* manager = CGameApp::getNetworkManager();
    CPopupWindow::finish(kBuyComplete, manager != nullptr, nullptr);
    if (manager) {
        manager->RequestShopItem(m_ShopTab, true, -1);
    }
}
