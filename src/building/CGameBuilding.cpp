/*
 * Runs the building shop: it fills a scrolling list with building rows, lets the player choose a
 * number to buy or sell in a popup, and sends that number to the server. The list container has to
 * exist and have its size before the header is placed, and setBuildingCount has to come before the
 * rows. A touch on a row stores the selection, which the popups, the requests and the refresh
 * after a reply all work from, together with the number left in the count selector. Prices are
 * computed here from the owned count. Tutorial steps in the user info gate the touches and decide
 * where the ring is drawn.
 */
#include "building/CGameBuilding.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CSaturating.h"
#include "kit/CTutorialRing.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/base/CClock.h"
#include "platform/scene/CDirector.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

using Set = CWidgetSetter;

// Compared with CUtility::getCurrentLanguage(); it selects the translated title picture and the
// "Nv." form of the level text.
constexpr int kPortuguese = 10;
// Global text items of the tutorial refusals.
constexpr int kBuildRefusal = 9;
constexpr int kBankRefusal = 27;
// Shown while the clan tutorial waits for the switch to tab 3 and something else is touched.
constexpr int kClanTabRefusal = 42;
// Shown once tab 3 is open and the clan tutorial waits for the purchase, when a tab or a sale is
// touched instead.
constexpr int kClanLaterRefusal = 43;
// This and the next two answer the close button of the buy popup while a tutorial waits for the
// purchase to be confirmed.
constexpr int kBuildCloseRefusal = 10;
constexpr int kBankCloseRefusal = 28;
constexpr int kClanCloseRefusal = 44;

// The variable exists so that the registration runs during static initialisation. The number 257
// has to stay the same as in kBuyPopup, and 513 below the same as in kSalePopup.
const bool s_isBuyRow = CRunPosition::registerPopup(CGameBuilding::kBuyRunPosition, 257, "close_button");
const bool s_isSaleRow = CRunPosition::registerPopup(CGameBuilding::kSaleRunPosition, 513, "close_button");

CGameMain* mainScene()
{
    return CGameMain::getInstance();
}

// Falls back to the full window height when there is no main scene, so the layout still has a
// usable figure.
float hostHeight()
{
    CGameMain* main = mainScene();
    return main ? main->getContentHostHeight() : CDirector::getInstance()->getWinSize().height;
}


// x^k held inside the 64-bit range; 1 for k of 0 or less.
__int128 power(int64_t base, int64_t exponent)
{
    // The bound is four times the largest int64_t, and reaching it ends the loop at once, so a
    // huge exponent costs few steps: base 2 leaves after 66. The base comes from an int, so the
    // product before the check stays far inside 128 bits.
    __int128 result = 1;
    const __int128 limit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) * 4;
    for (int64_t i = 0; i < exponent; ++i) {
        result *= base;
        if (result > limit || result < -limit) {
            return result > 0 ? limit : -limit;
        }
        if (result == 0 || result == 1) {
            break; // stays there
        }
    }
    return result;
}

// Uses the same bound as power(), so a price multiplied by a power is brought back into the range
// power() itself keeps.
__int128 clampWide(__int128 value)
{
    const __int128 limit = static_cast<__int128>(std::numeric_limits<int64_t>::max()) * 4;
    return std::clamp(value, -limit, limit);
}

// Shows no more than the gold cap, however high the computed total is. The total itself is not
// changed.
std::string priceText(int64_t total)
{
    return CUtility::getCommaNumber(std::min(total, CGameBuilding::kGoldCap));
}

// The number is an index into the user info's texts, not into the screen's own getUiText list.
// Without user info the refusal is made with an empty text.
void refuse(int text)
{
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    CPopupWindow::refuse(info ? info->getText(text) : "");
}

} // namespace

// The two popups share one layout and the height 447, and differ in their tags and run position.
// The ring in setWindowBuyCount is placed with the same 447 written out, so both have to change
// together.
const CPopupSpec CGameBuilding::kBuyPopup = {kCountLayout, 447, 257, 256, kBuyRunPosition, true, 0};
const CPopupSpec CGameBuilding::kSalePopup = {kCountLayout, 447, 513, 512, kSaleRunPosition, true, 0};

// ---------------------------------------------------------------------------
// Rules

bool CGameBuilding::isLinear(int attributeType)
{
    // Picks the price rule: for these types each owned building adds a fixed percentage of the
    // base price, for the others each one multiplies the price.
    return attributeType == 1 || attributeType == 5 || attributeType == 6 || attributeType == 8;
}

int64_t CGameBuilding::getBuyTotal(const CBuilding& b, int64_t n)
{
    // The price depends on how many are owned already, so a total is the sum over the next n
    // buildings. A negative owned count is taken as 0.
    const int64_t c = std::max<int64_t>(b.m_OwnedCount, 0);
    const __int128 p = b.m_Price;
    const __int128 a = b.m_PriceAdd;
    if (isLinear(b.m_AttributeType)) {
        // q is the average price of the n buildings in percent of the base price, which replaces a
        // loop. With price 1000, add 10, 2 owned and 3 bought, q is 10 * 6 / 2 + 100 = 130 and the
        // total 3900, which is 1200 + 1300 + 1400.
        const __int128 q = a * (n + 2 * c - 1) / 2 + 100;
        return CSaturating::clamp(clampWide(p * n) * clampWide(q) / 100);
    }
    // The sum of a geometric series, where the 7 is the factor minus one for a factor of 8. With
    // price 100, factor 8, 1 owned and 2 bought it gives 800 * 63 / 7 = 7200, which is 800 + 6400.
    const __int128 grown = clampWide(p * power(b.m_PriceAdd, c));
    return CSaturating::clamp(grown * clampWide(power(b.m_PriceAdd, n) - 1) / 7);
}

// Mirrors getBuyTotal for the last n buildings owned and pays a fifth of what they cost. It
// expects n to be no more than the owned count, which the sale popup ensures by its limit.
int64_t CGameBuilding::getSaleTotal(const CBuilding& b, int64_t n)
{
    const int64_t c = std::max<int64_t>(b.m_OwnedCount, 0);
    const __int128 p = b.m_Price;
    const __int128 a = b.m_PriceAdd;
    if (isLinear(b.m_AttributeType)) {
        // With price 1000, add 10, 5 owned and 3 sold, q is 10 * 6 / 2 + 100 = 130. The total is
        // 3000 * 130 / 500 = 780, a fifth of the 3900 that buildings three to five cost.
        const __int128 q = a * (2 * c - n - 1) / 2 + 100;
        return CSaturating::clamp(clampWide(p * n) * clampWide(q) / 500);
    }
    const __int128 grown = clampWide(p * power(b.m_PriceAdd, c - n));
    // The 35 is the 7 of the buy rule times 5. With price 100, factor 8, 3 owned and 2 sold it
    // gives 800 * 63 / 35 = 1440, a fifth of 7200.
    return CSaturating::clamp(grown * clampWide(power(b.m_PriceAdd, n) - 1) / 35);
}

int64_t CGameBuilding::getBonus(int goldBuilding, int goldItemBonus)
{
    // Widened before the multiplication so that two large ints cannot overflow. The percentage is
    // cut to a whole number: 250 at 30 percent gives 75.
    return static_cast<int64_t>(goldBuilding) * goldItemBonus / 100;
}

// True while one of the three tutorials waits for the buy popup to be confirmed. The popup uses it
// to place its ring and to take the ring away again.
bool CGameBuilding::isBuyStepAwaited()
{
    const CUserInfo* i = CGameMain::getCurrentUserInfo();
    return i && ((i->mission_building_idx == 1 && i->mission_building_step == 2) ||
                 (i->mission_bank_idx == 2 && i->mission_bank_step == 3) ||
                 (i->mission_clan_idx == 2 && i->mission_clan_step == 3));
}

// ---------------------------------------------------------------------------
// Life and frame

CGameBuilding* CGameBuilding::create()
{
    return vcCreate<CGameBuilding>();
}

CGameBuilding::CGameBuilding() : CGameListScreen(kRunPosition)
{
    (void)s_isBuyRow;
    (void)s_isSaleRow;
}

void CGameBuilding::onExit()
{
    // The repeat is stopped first, so a held plus or minus button cannot go on counting for a
    // screen that is leaving. With the count at 0, getSelected returns null, and a popup callback
    // that still arrives sends no request.
    m_CountSelector.stopRepeat();
    CGameListScreen::onExit();
    m_Buildings.clear();
    m_isBuildingSet.clear();
    m_BuildingCount = 0;
}

void CGameBuilding::setDisplayFrame()
{
    addList(CSize(CDirector::getInstance()->getWinSize().width, hostHeight() - 57));
}

// Draws the title bar for one tab. The old bar is removed first, so it can be called again when
// the tab changes. The list itself is made by the overload without a parameter.
void CGameBuilding::setDisplayFrame(int tab)
{
    m_Tab = tab;
    removeChildByTag(kTitleTag);
    CTouchGroup* title = Set::loadGroup(kTitleLayout);
    if (!title) {
        return;
    }
    title->setPosition(0, hostHeight() - 103);
    addChild(title, 10, kTitleTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        Set::setImage(title, "title_img", "localization/portuguese/t_building.png");
    }
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (info && info->mission_building_idx == 0 && info->mission_bank_idx == 0 &&
        (info->mission_clan_idx == 1 || info->mission_clan_idx == 2) && info->mission_clan_step == 2) {
        // Marks the tab switch the clan tutorial waits for. This ring hangs on the screen and not
        // in the list, so touchEvent removes it from the screen, while the rings of the rows are
        // removed from m_ListContainer.
        CTutorialRing::addTo(this, CPoint(479, hostHeight() - 78));
    }
    for (int i : {1, 3}) {
        char on[24];
        char off[24];
        std::snprintf(on, sizeof(on), "button_%d_on", i);
        std::snprintf(off, sizeof(off), "button_%d_off", i);
        // Both "on" pictures are put out first and the chosen one is shown again without a
        // listener. Its "off" button is switched off too, so the tab already open cannot be
        // requested again.
        Set::setLive(title, on, false);
        if (i == tab) {
            Set::setVisible(title, on, true);
            if (CWidget* widget = title->getWidgetByName(on)) {
                widget->setEnabled(true);
            }
            Set::setLive(title, off, false);
        } else {
            Set::setLive(title, off, this, &CGameBuilding::touchEvent);
        }
        Set::setTabCaption(title, i, getUiText(i == 1 ? 0 : 2));
    }
}

void CGameBuilding::setHeaderFigures(CTouchGroup* header, int goldBuilding, int goldItemBonus)
{
    Set::setText(header, "prcd_num",
                 CUtility::makeServerText(getUiText(24), CUtility::getCommaNumber(goldBuilding)));
    // The server text takes the bonus amount first and the percentage second; the order of the
    // arguments has to follow the text.
    Set::setText(header, "limit_num",
                 CUtility::makeServerText(getUiText(25), CUtility::getCommaNumber(getBonus(goldBuilding, goldItemBonus)),
                                          goldItemBonus));
}

void CGameBuilding::setGameContents(int goldBuilding, int goldItemBonus)
{
    CTouchGroup* header = m_ListContainer ? Set::loadGroup(kHeaderLayout) : nullptr;
    if (!header) {
        return;
    }
    // Measured from the top of the container, so the container must have its final size by now. A
    // later change of its height would leave the header at the old place.
    header->setPosition(0, m_ListContainer->getContentSize().height - 178);
    m_ListContainer->addChild(header, 1, kHeaderTag);
    Set::setText(header, "prcd_txt", getUiText(21));
    Set::setText(header, "limit_txt", getUiText(22));
    Set::setText(header, "list_txt", getUiText(23));
    setHeaderFigures(header, goldBuilding, goldItemBonus);
}

void CGameBuilding::setBuildingCount(int count)
{
    // Has to run before the rows are set: setBuilding refuses ids at or above this count. The
    // assignments below also drop the former rows' data, which makes earlier pointers from
    // getSelected invalid.
    m_BuildingCount = std::clamp(count, 0, kMaxRows);
    m_Buildings.assign(static_cast<size_t>(m_BuildingCount), CBuilding());
    m_isBuildingSet.assign(static_cast<size_t>(m_BuildingCount), false);
}

void CGameBuilding::setBuilding(float y, int id, int idx, const char* name, int requestLevel, int price,
                                int attributeType, int attributeValue, const char* attributeName, int priceAdd,
                                int maxCount, int type, int count)
{
    // A row the count has no place for, or one given twice, is not shown.
    if (id < 0 || id >= m_BuildingCount || m_isBuildingSet[static_cast<size_t>(id)] || !m_ListContainer) {
        return;
    }
    // Marked before the layout is loaded. If loading fails, the data of the building is still
    // stored, but a second row with this id is refused all the same.
    m_isBuildingSet[static_cast<size_t>(id)] = true;
    CBuilding& b = m_Buildings[static_cast<size_t>(id)];
    b = CBuilding{idx, name ? name : "", requestLevel, price, attributeType, attributeValue,
                  attributeName ? attributeName : "", priceAdd, maxCount, type, count};
    CTouchGroup* row = Set::loadGroup(kRowLayout);
    if (!row) {
        return;
    }
    // y is the upper edge of the row, while the position is its lower one.
    row->setPosition(0, y - kRowHeight);
    // The tag carries the id. touchEvent gets the id back by subtracting kRowTagBase, and
    // refreshRow finds the row by the same sum.
    m_ListContainer->addChild(row, 10, kRowTagBase + id);

    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (info) {
        // The three tutorials point at buildings 1, 4 and 6. Bank and clan also ask for the
        // earlier missions to be 0, so no more than one of the three flags can be true for a row.
        const bool build = info->mission_building_idx == 1 && info->mission_building_step == 1 && idx == 1;
        const bool bank = info->mission_building_idx == 0 &&
                          (info->mission_bank_idx == 1 || info->mission_bank_idx == 2) &&
                          info->mission_bank_step == 2 && idx == 4;
        const bool clan = info->mission_building_idx == 0 && info->mission_bank_idx == 0 &&
                          info->mission_clan_idx == 2 && info->mission_clan_step == 3 && idx == 6;
        if (build || bank || clan) {
            // Added to the list container so that the ring scrolls with its row.
            CTutorialRing::addTo(m_ListContainer, CPoint(403, y - 146));
        }
    }
    Set::setText(row, "have_txt", getUiText(3));
    Set::setText(row, "price_txt", getUiText(4));
    Set::setText(row, "buy_txt", getUiText(5));
    Set::setText(row, "sale_txt", getUiText(6));
    Set::setText(row, "item_name", b.m_BuildingName);
    Set::setText(row, "item_expl", b.m_AttributeName);
    Set::setText(row, "have_num", std::to_string(count));
    // The price of the next single building, which rises with the owned count and is therefore
    // recomputed after each purchase or sale.
    Set::setText(row, "price_num", priceText(getBuyTotal(b, 1)));
    // A building is open from its request level on: level 10 is enough for a request level of 10.
    // Without user info nothing is locked.
    const bool locked = info && info->level < requestLevel;
    Set::setVisible(row, "Button_sale_lock", locked);
    Set::setVisible(row, "Button_buy_lock", locked);
    char picture[48];
    std::snprintf(picture, sizeof(picture), "uieditor/ar_building/b_%02d.png", idx);
    Set::setImage(row, "build", picture);
    if (locked) {
        Set::setLive(row, "Button_sale", false);
        Set::setLive(row, "Button_buy", false);
        char level[32];
        std::snprintf(level, sizeof(level), CUtility::getCurrentLanguage() == kPortuguese ? "Nv.%d" : "Lv.%d",
                      requestLevel);
        Set::setText(row, "sale_lock_txt", level);
        Set::setText(row, "buy_lock_txt", level);
    } else {
        Set::setLive(row, "Button_sale", this, &CGameBuilding::touchEvent);
        Set::setLive(row, "Button_buy", this, &CGameBuilding::touchEvent);
    }
}

// The pointer leads into m_Buildings and holds until the rows are reset. The range check also
// covers an index left over from a longer list.
const CGameBuilding::CBuilding* CGameBuilding::getSelected() const
{
    if (m_SelectedIndex < 0 || m_SelectedIndex >= m_BuildingCount) {
        return nullptr;
    }
    return &m_Buildings[static_cast<size_t>(m_SelectedIndex)];
}

// ---------------------------------------------------------------------------
// Touches and their tutorial gates

void CGameBuilding::touchEvent(CRef* sender, CTouchEventType type)
{
    if (CGameMain* main = mainScene()) {
        // Noted before any filtering, so touches that lead to nothing still count as activity.
        main->m_LastActivityTime = CClock::now();
    }
    const bool isRow = CPopupWindow::isNamed(sender, "Button_buy") || CPopupWindow::isNamed(sender, "Button_sale");
    // The row buttons go through the screen's own press check, while the tabs simply act when the
    // touch ends.
    if (isRow ? !isPress(sender, type) : type != CTouchEventType::ENDED) {
        return;
    }
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (!info) {
        return;
    }
    const bool tab1 = CPopupWindow::isNamed(sender, "button_1_off");
    const bool tab3 = CPopupWindow::isNamed(sender, "button_3_off");
    if (tab1 || tab3) {
        // The missions are tested in a fixed order and the first active one decides alone, so a
        // running building mission hides the bank and clan gates. The sale branch below uses the
        // same order.
        if (info->mission_building_idx == 1) {
            if (info->mission_building_step == 1) {
                return refuse(kBuildRefusal);
            }
        } else if (info->mission_bank_idx == 2) {
            if (info->mission_bank_step == 2) {
                return refuse(kBankRefusal);
            }
        } else if (info->mission_clan_idx == 2) {
            if (info->mission_clan_step == 2) {
                if (tab1) {
                    return refuse(kClanTabRefusal);
                }
                // Pressing tab 3 is what step 2 asks for, so the step moves on here, before the
                // request. The rows of the new list then find step 3 and draw the ring at building
                // 6.
                info->mission_clan_step = 3;
                removeChildByTag(CTutorialRing::kTag);
            } else if (info->mission_clan_step == 3) {
                return refuse(kClanLaterRefusal);
            }
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        if (CNetworkManager* net = CGameApp::getNetworkManager()) {
            net->RequestBuildingList(tab1 ? 1 : 3);
        }
        return;
    }
    if (!isRow) {
        return;
    }
    // The row is the pressed button's row layout.
    int rowTag = -1;
    for (auto* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            rowTag = node->getTag();
            break;
        }
    }
    const int id = rowTag - kRowTagBase;
    if (id < 0 || id >= m_BuildingCount) {
        return;
    }
    // Stored before the gates below. The popup, the request and the refresh after the reply all
    // read this index, so it must stay unchanged until the reply has been handled.
    m_SelectedIndex = id;
    const CBuilding& b = m_Buildings[static_cast<size_t>(id)];
    if (CPopupWindow::isNamed(sender, "Button_buy")) {
        if (info->mission_building_idx == 1 && info->mission_building_step == 1) {
            if (b.m_BuildingIdx != 1) {
                return refuse(kBuildRefusal);
            }
            // Step 2 is the one isBuyStepAwaited looks for, so the popup opened below draws its
            // own ring in place of the one removed here.
            info->mission_building_step = 2;
            m_ListContainer->removeChildByTag(CTutorialRing::kTag);
        } else if (info->mission_bank_idx == 2 && info->mission_bank_step == 2) {
            if (b.m_BuildingIdx != 4) {
                return refuse(kBankRefusal);
            }
            info->mission_bank_step = 3;
            m_ListContainer->removeChildByTag(CTutorialRing::kTag);
        } else if (info->mission_clan_idx == 2) {
            if (info->mission_clan_step == 2) {
                return refuse(kClanTabRefusal);
            }
            // The step is not advanced: step 3 covers both the row and the popup, and
            // isBuyStepAwaited still has to find it.
            if (info->mission_clan_step == 3) {
                m_ListContainer->removeChildByTag(CTutorialRing::kTag);
            }
        }
        // Ensures that the buy popup opens with at least one building left to choose.
        if (b.m_OwnedCount >= b.m_MaxCount) {
            CPopupWindow::refuse(getUiText(20));
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowBuyCount();
        return;
    }
    // A sale never advances a tutorial; it is refused while the active one waits for a purchase or
    // a tab.
    if (info->mission_building_idx == 1) {
        if (info->mission_building_step == 1) {
            return refuse(kBuildRefusal);
        }
    } else if (info->mission_bank_idx == 2) {
        if (info->mission_bank_step == 2) {
            return refuse(kBankRefusal);
        }
    } else if (info->mission_clan_idx == 2) {
        if (info->mission_clan_step == 2) {
            return refuse(kClanTabRefusal);
        }
        if (info->mission_clan_step == 3) {
            return refuse(kClanLaterRefusal);
        }
    }
    // Building 6 cannot be sold, whatever number is owned. The others need at least one, so the
    // sale popup opens with a limit above 0.
    if (b.m_BuildingIdx == 6) {
        CPopupWindow::refuse(getUiText(19));
    } else if (b.m_OwnedCount > 0) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setWindowSaleCount();
    } else {
        CPopupWindow::refuse(getUiText(13));
    }
}

// ---------------------------------------------------------------------------
// The count popups

void CGameBuilding::fillCountPopup(CTouchGroup* window, int nameText, int buttonText)
{
    // Sets what both popups have in common. The title goes into two widgets of the layout, and the
    // cost is marked as gold with the jewel icon hidden.
    const CBuilding* b = getSelected();
    const std::string title = CUtility::makeServerText(getUiText(nameText), b ? b->m_BuildingName.c_str() : "");
    Set::setText(window, "name1", title);
    Set::setText(window, "name2", title);
    Set::setText(window, "buy_txt", getUiText(buttonText));
    Set::setText(window, "buy_lock_txt", getUiText(buttonText));
    Set::setVisible(window, "scost_gold_icon", true);
    Set::setVisible(window, "scost_jewel_icon", false);
}

void CGameBuilding::setWindowBuyCount()
{
    const CBuilding* b = getSelected();
    if (!b) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kBuyPopup);
    if (!window) {
        return;
    }
    // Both flags are read when the popup closes, so an answer left from an earlier popup has to be
    // cleared here.
    m_isConfirmed = false;
    m_isGotoShop = false;
    if (isBuyStepAwaited()) {
        const float height = CDirector::getInstance()->getWinSize().height;
        // (height - 447) / 2 is the lower edge of a centred popup 447 high, and the ring sits 58
        // above it. With a height of 960 that is 256.5 + 58 = 314.5.
        CTutorialRing::addTo(mainScene(), CPoint(320, 58 + (height - 447) / 2));
    }
    for (const char* name : {"sbutton_pl", "sbutton_mi", "close_button", "button_buy", "button_buy_lock"}) {
        CPopupWindow::wireButton(window, name, this, &CGameBuilding::touchBuyCount);
    }
    if (auto* slider = window->getWidgetByName<CSlider>(CCountSelector::kSlider)) {
        slider->setTouchEnabled(true);
        slider->setPercent(0);
        slider->addSliderEventListener(this, &CGameBuilding::sliderEventBuyCount);
    }
    fillCountPopup(window, 7, 11);
    // The rules stay in the selector, so they get their own copy of the building instead of a
    // pointer into m_Buildings, which a new list would invalidate.
    const CBuilding copy = *b;
    CCountSelector::CRules rules;
    rules.m_WindowTag = kBuyPopup.m_WindowTag;
    rules.m_Total = [copy](int64_t n) { return getBuyTotal(copy, n); };
    rules.m_isShort = [](int64_t total) {
        const CUserInfo* info = CGameMain::getCurrentUserInfo();
        // A total above the gold cap counts as short even if the gold would cover it, and so does
        // missing user info.
        return total > kGoldCap || !info || info->gold < total;
    };
    const std::string canPay = getUiText(8);
    const std::string cannotPay = getUiText(9);
    rules.m_ConfirmText = [canPay, cannotPay](bool isShort) { return isShort ? cannotPay : canPay; };
    // The total shows at most the gold cap.
    rules.m_Refreshed = [](CTouchGroup* shown, int64_t, int64_t total) {
        Set::setText(shown, CCountSelector::kTotal, priceText(total));
    };
    // The limit is what may still be bought: with a maximum of 20 and 17 owned it is 3.
    m_CountSelector.open(this, rules, static_cast<int64_t>(b->m_MaxCount) - std::max(b->m_OwnedCount, 0));
}

void CGameBuilding::sliderEventBuyCount(CRef* sender, CSliderEventType type)
{
    m_CountSelector.sliderEvent(sender, type);
}

void CGameBuilding::cbTouchPressedBuyCount(float dt)
{
    m_CountSelector.cbTouchPressed(dt);
}

void CGameBuilding::touchBuyCount(CRef* sender, CTouchEventType type)
{
    // The plus and minus buttons are offered to the selector first; what it handles goes no
    // further.
    if (m_CountSelector.touchStep(sender, type) || !CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Reset with every press, so a shop question asked earlier does not turn a later purchase or
    // close into a trip to the shop.
    m_isGotoShop = false;
    const CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (CPopupWindow::isNamed(sender, "close_button")) {
        if (info && info->mission_building_idx == 1) {
            if (info->mission_building_step == 2) {
                return refuse(kBuildCloseRefusal);
            }
        } else if (info && info->mission_bank_idx == 2) {
            if (info->mission_bank_step == 3) {
                return refuse(kBankCloseRefusal);
            }
        } else if (info && info->mission_clan_idx == 2) {
            if (info->mission_clan_step == 3) {
                return refuse(kClanCloseRefusal);
            }
        }
        m_isConfirmed = false;
        CPopupWindow::accept();
        setCloseBuyCount();
    } else if (CPopupWindow::isNamed(sender, "button_buy")) {
        // Second check beside the lock button: a total the player cannot pay is not confirmed.
        if (m_CountSelector.isShort()) {
            return;
        }
        if (isBuyStepAwaited()) {
            if (CGameMain* main = mainScene()) {
                main->removeChildByTag(CTutorialRing::kTag);
            }
        }
        m_isConfirmed = true;
        CPopupWindow::accept();
        setCloseBuyCount();
    } else if (CPopupWindow::isNamed(sender, "button_buy_lock")) {
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // Set before the question opens, because setCloseBuyCount is its callback and decides by
        // this flag how to close.
        m_isGotoShop = true;
        if (CGameMain* main = mainScene()) {
            main->setWindowGotoShopQuestion(getUiText(26), getUiText(27), 1, 111, CPopupWindow::getWindow(kBuyPopup),
                                            this, &CGameBuilding::setCloseBuyCount);
        }
    }
}

void CGameBuilding::setCloseBuyCount()
{
    // Fixes the number before the popup closes; cbCloseBuyCount reads it afterwards for the
    // request.
    m_CountSelector.stopRepeat();
    if (m_isGotoShop) {
        // The shop's reply unlocks the touches; the popup goes at once.
        cbCloseBuyCount(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kBuyPopup, this, &CGameBuilding::cbCloseBuyCount);
}

void CGameBuilding::cbCloseBuyCount(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kBuyPopup, m_isConfirmed || m_isGotoShop, nullptr);
    const CBuilding* b = getSelected();
    CNetworkManager* net = CGameApp::getNetworkManager();
    // A request needs a confirmed purchase, no trip to the shop and a selection that still exists.
    // The selector's number must be kept, as reloadDataListBuyCount adds it to the owned count.
    if (!m_isGotoShop && m_isConfirmed && b && net) {
        net->RequestBuildingBuy(b->m_BuildingIdx, static_cast<int>(m_CountSelector.m_Count));
    }
}

void CGameBuilding::setWindowSaleCount()
{
    const CBuilding* b = getSelected();
    if (!b) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kSalePopup);
    if (!window) {
        return;
    }
    m_isConfirmed = false;
    for (const char* name : {"sbutton_pl", "sbutton_mi", "close_button", "button_buy"}) {
        CPopupWindow::wireButton(window, name, this, &CGameBuilding::touchSaleCount);
    }
    if (CWidget* lock = window->getWidgetByName("button_buy_lock")) {
        // A sale needs no gold, so the lock button has no use here. It is also made untouchable,
        // since it was given no listener.
        lock->setVisible(false);
        lock->setTouchEnabled(false);
    }
    if (auto* slider = window->getWidgetByName<CSlider>(CCountSelector::kSlider)) {
        slider->setTouchEnabled(true);
        slider->setPercent(0);
        slider->addSliderEventListener(this, &CGameBuilding::sliderEventSaleCount);
    }
    fillCountPopup(window, 14, 17);
    // Written once by hand, because the sale rules below set no confirm text and no check for a
    // short purse.
    Set::setText(window, CCountSelector::kConfirmText, getUiText(15));
    const CBuilding copy = *b;
    CCountSelector::CRules rules;
    rules.m_WindowTag = kSalePopup.m_WindowTag;
    rules.m_Total = [copy](int64_t n) { return getSaleTotal(copy, n); };
    // Limits the number to what is owned, which keeps c - n in getSaleTotal from going below 0.
    m_CountSelector.open(this, rules, b->m_OwnedCount);
}

void CGameBuilding::sliderEventSaleCount(CRef* sender, CSliderEventType type)
{
    m_CountSelector.sliderEvent(sender, type);
}

void CGameBuilding::cbTouchPressedSaleCount(float dt)
{
    m_CountSelector.cbTouchPressed(dt);
}

void CGameBuilding::touchSaleCount(CRef* sender, CTouchEventType type)
{
    if (m_CountSelector.touchStep(sender, type) || !CPopupWindow::isPressed(sender, type)) {
        return;
    }
    const bool close = CPopupWindow::isNamed(sender, "close_button");
    if (!close && !CPopupWindow::isNamed(sender, "button_buy")) {
        return;
    }
    // This popup plays no button sound.
    m_isConfirmed = !close;
    if (CGameMain* main = mainScene()) {
        main->setTouch(false);
    }
    setCloseSaleCount();
}

void CGameBuilding::setCloseSaleCount()
{
    m_CountSelector.stopRepeat();
    CPopupWindow::close(kSalePopup, this, &CGameBuilding::cbCloseSaleCount);
}

void CGameBuilding::cbCloseSaleCount(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kSalePopup, m_isConfirmed, nullptr);
    const CBuilding* b = getSelected();
    CNetworkManager* net = CGameApp::getNetworkManager();
    if (m_isConfirmed && b && net) {
        net->RequestBuildingSale(b->m_BuildingIdx, static_cast<int>(m_CountSelector.m_Count));
    }
}

// ---------------------------------------------------------------------------
// After a reply

void CGameBuilding::refreshRow(int goldBuilding, int goldItemBonus)
{
    // Expects the owned count to be updated already. The row's price comes from that count, while
    // the header figures are passed in. Without a selection the header is left as it was, too.
    const CBuilding* b = getSelected();
    if (!b || !m_ListContainer) {
        return;
    }
    if (auto* row = dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + m_SelectedIndex))) {
        Set::setText(row, "have_num", CUtility::getCommaNumber(std::max(b->m_OwnedCount, 0)));
        Set::setText(row, "price_num", priceText(getBuyTotal(*b, 1)));
    }
    if (auto* header = dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kHeaderTag))) {
        setHeaderFigures(header, goldBuilding, goldItemBonus);
    }
}

void CGameBuilding::reloadDataListBuyCount(int goldBuilding, int goldItemBonus)
{
    if (m_SelectedIndex >= 0 && m_SelectedIndex < m_BuildingCount) {
        CBuilding& b = m_Buildings[static_cast<size_t>(m_SelectedIndex)];
        // The number bought is the one still in the selector, not one from the parameters. It is
        // added in 64 bits and held to the int32_t range: 3 owned and 2 bought give 5, and the row
        // then shows the price of the sixth.
        b.m_OwnedCount = static_cast<int32_t>(
            std::clamp<int64_t>(std::max<int64_t>(b.m_OwnedCount, 0) + m_CountSelector.m_Count, INT32_MIN, INT32_MAX));
    }
    refreshRow(goldBuilding, goldItemBonus);
}

void CGameBuilding::reloadDataListSaleCount(int goldBuilding, int goldItemBonus)
{
    if (m_SelectedIndex >= 0 && m_SelectedIndex < m_BuildingCount) {
        CBuilding& b = m_Buildings[static_cast<size_t>(m_SelectedIndex)];
        // The counterpart for a sale: 5 owned and 2 sold leave 3, and the price shown falls back
        // to that of the fourth building.
        b.m_OwnedCount = static_cast<int32_t>(
            std::clamp<int64_t>(std::max<int64_t>(b.m_OwnedCount, 0) - m_CountSelector.m_Count, INT32_MIN, INT32_MAX));
    }
    refreshRow(goldBuilding, goldItemBonus);
}
