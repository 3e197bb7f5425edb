// CGameMain: the event window the town's event board opens. The gate server
// lists the current event banners (CNetworkManager::CallbackEventNotice
// fills the lists); their pictures are downloaded into the documents folder
// and shown one under the other in a scrolling list, and a banner with a
// link opens it in the device's browser.
#include "main/CGameMain.h"

#include "app/CGateBridge.h"
#include "platform/base/CClock.h"
#include "kit/CDrawLabelTTF.h"
#include "kit/CFadeLayer.h"
#include "kit/CGameSound.h"
#include "kit/CScrollMenu.h"
#include "kit/CUtility.h"
#include "main/CPopupWindow.h"
#include "net/CUserInfo.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kEventPosition = 12;

// Opened from home only, and back home when it closes.
const CPopupSpec kEvent = {
    "uieditor/eventUi_ww_eventpop.json", 697,   CGameMain::kEventWindowTag, CGameMain::kEventDimTag,
    kEventPosition,                      false, CRunPosition::kHome,
};

const bool s_isEventRowRegistered = CRunPosition::registerPopup(kEventPosition, CGameMain::kEventWindowTag,
                                                                "close_button", &CGameMain::touchEventNotice);

// Global texts: the window's title, a picture that could not be had.
const int kEventTitleText = 104;
const int kNoBannerText = 105;
const int kDownloadFailedText = 106;

const char* const kBlankPicture = "img/Common/dot_blank.png";
// Shorter addresses are placeholders, not links.
const size_t kShortestLink = 8;
const float kListTopMargin = 10;
const float kListExtra = 30;

bool hasLink(const char* link)
{
    return link && std::strlen(link) >= kShortestLink;
}

const char* globalText(const CGameMain* main, int item)
{
    return main->m_UserInfo ? main->m_UserInfo->getText(item) : "";
}

// The banner list's scroll view. The main scene hands it the opacity of the
// window's panel every frame; it passes that on to the list it scrolls, so
// that the banners fade in and out with the panel.
class CBannerScrollView : public CScrollView {
public:
    void setOpacity(uint8_t opacity) override
    {
        CScrollView::setOpacity(opacity);
        if (CNode* container = getContainer()) {
            container->setOpacity(opacity);
        }
    }
};

// One banner ready to be shown: its row in the lists and its picture file.
struct CShownBanner {
    int m_Row;
    std::string m_Path;
};

} // namespace

void CGameMain::setWindowEventNotice()
{
    if (CPopupWindow::getWindow(kEvent)) {
        setLoading(false);
        return;
    }
    // Every picture first, in row order; a row the reply left without a
    // picture address is skipped.
    std::vector<CShownBanner> shown;
    for (int row = 0; row < m_BannerCount && m_BannerImages; ++row) {
        const char* image = m_BannerImages[row];
        if (!image || !image[0]) {
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof(name), "banner_%d.png", m_BannerIds ? m_BannerIds[row] : 0);
        const char* path = CUtility::createPNGFromURL(image, name);
        if (!path) {
            setLoading(false);
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            setOneTimeMessage(globalText(this, kDownloadFailedText));
            return;
        }
        shown.push_back({row, path});
    }
    if (shown.empty()) {
        setLoading(false);
        setOneTimeMessage(globalText(this, kNoBannerText));
        return;
    }

    setLoading(false);
    setTouch(false);
    CTouchGroup* window = CPopupWindow::open(kEvent);
    if (!window) {
        setTouch(true);
        return;
    }
    m_isPopupConfirmed = false;
    CPopupWindow::setLabel(window, "name1", globalText(this, kEventTitleText));
    CPopupWindow::setLabel(window, "name2", globalText(this, kEventTitleText));

    // The list: the first banner at the top, each taking kEventBannerStep.
    const float height = std::max(static_cast<float>(shown.size()) * kEventBannerStep + kListExtra,
                                  kEventBannerButtonHeight);
    CFadeLayer* list = CFadeLayer::create();
    CWidget* box = window->getWidgetByName("scroll_box");
    if (!list || !box) {
        CPopupWindow::wireButton(window, "close_button", this, &CGameMain::touchEventNotice);
        return;
    }
    list->setContentSize(CSize(kEventBannerWidth, height));
    list->setAnchorPoint(CPoint(0, 0));

    // Banner presses count only inside the visible list: the area the box
    // covers once the panel has opened to its full size.
    CWidget* panel = CPopupWindow::getPanel(window);
    const float openingScale = panel ? panel->getScale() : 1;
    if (panel) {
        panel->setScale(1);
    }
    const CPoint boxOrigin = box->convertToWorldSpace(CPoint(0, 0));
    if (panel) {
        panel->setScale(openingScale);
    }
    const CSize boxSize = box->getSize();

    for (size_t e = 0; e < shown.size(); ++e) {
        const float y = height - kListTopMargin - static_cast<float>(e + 1) * kEventBannerStep;
        if (CSprite* picture = CSprite::create(shown[e].m_Path)) {
            picture->setAnchorPoint(CPoint(0, 0));
            picture->setPosition(0, y);
            list->addChild(picture);
        }
        const int row = shown[e].m_Row;
        if (!hasLink(m_BannerLinks ? m_BannerLinks[row] : nullptr)) {
            continue;
        }
        CScrollMenu* button =
            CUtility::createMenuButtonWithString(kBlankPicture, this, &CGameMain::menuCallbackEventNotice, row,
                                                 nullptr, "unknown", 20, kDrawLabelTTFNone, 0, false,
                                                 CColor3B(255, 255, 255), CColor3B(0, 0, 0));
        if (!button) {
            continue;
        }
        button->setAnchorPoint(CPoint(0, 0));
        button->setPosition(0, y);
        button->setTouchArea(boxOrigin, boxSize);
        for (CNode* child : button->getChildren()) {
            const CSize size = child->getContentSize();
            child->setScale(size.width > 0 ? kEventBannerWidth / size.width : 1,
                            size.height > 0 ? kEventBannerButtonHeight / size.height : 1);
        }
        list->addChild(button, 1);
    }

    CScrollView* scroll = vcCreate<CBannerScrollView>(boxSize, list);
    if (scroll) {
        scroll->setAnchorPoint(CPoint(0, 0));
        scroll->setPosition(0, 0);
        scroll->setDirection(CScrollViewDirection::VERTICAL);
        scroll->setBounceable(height > boxSize.height);
        scroll->setContentSize(list->getContentSize());
        scroll->setContentOffset(CPoint(0, boxSize.height - height), false);
        box->addNode(scroll, kEventScrollTag, kEventScrollTag);
    }
    CPopupWindow::wireButton(window, "close_button", this, &CGameMain::touchEventNotice);
}

void CGameMain::menuCallbackEventNotice(CRef* item)
{
    auto* node = dynamic_cast<CNode*>(item);
    if (!node) {
        return;
    }
    const int row = node->getTag();
    m_LastActivityTime = CClock::now();
    if (row < 0 || row >= m_BannerCount || !m_BannerLinks) {
        return;
    }
    if (hasLink(m_BannerLinks[row])) {
        GateOpenBrowser(m_BannerLinks[row]);
    }
}

void CGameMain::touchEventNotice(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    m_isPopupConfirmed = false;
    if (CPopupWindow::isNamed(sender, "close_button")) {
        CPopupWindow::accept();
        setCloseEventNotice();
    }
}

void CGameMain::setCloseEventNotice()
{
    CPopupWindow::close(kEvent, this, &CGameMain::cbCloseEventNotice);
}

void CGameMain::cbCloseEventNotice(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kEvent);
    CPopupWindow::restoreRunPosition(kEvent);
    unloadEventNoticeMem();
    setTouch(true);
}

void CGameMain::unloadEventNoticeMem()
{
    for (int i = 0; i < m_BannerCount; ++i) {
        if (m_BannerLinks) {
            delete[] m_BannerLinks[i];
        }
        if (m_BannerImages) {
            delete[] m_BannerImages[i];
        }
    }
    delete[] m_BannerLinks;
    delete[] m_BannerImages;
    delete[] m_BannerIds;
    m_BannerLinks = nullptr;
    m_BannerImages = nullptr;
    m_BannerIds = nullptr;
    m_BannerCount = 0;
}
