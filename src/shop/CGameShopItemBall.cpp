// Monster-ball draws: the draw animation with the drawn monster, the one-ball
// and ten-ball result windows, and the random-ball tutorial's step.
#include "shop/CGameShopItem.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CTextLabel.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

// Carries a drawn monster from its data to the reload of the shop list. setAnimationRandomBall
// stores the draw in m_BallResult, starts playDraw and puts a monster player into the layout; the
// finish callback then opens the result window from stored data. For a ten-ball draw that window
// reads m_TenBallResults, so m_isTenBalls and the results must be in place before the animation
// ends. Meanwhile update keeps the monster's opacity in step with the animation or the popup.
// Layouts and windows are found by tag under CGameMain, and closing either result window ends in a
// callback that requests the list again.
std::string monsterFile(const char* pattern, int grade, int index)
{
    char file[96];
    std::snprintf(file, sizeof(file), pattern, grade, index);
    return file;
}

// Returns null when the holder is missing or no player could be created. The player is added under
// kMonsterTag, which is how update finds it again. Grade 5 with index 7 loads
// "monster/battle/n_5_07.ans.lz", the index being padded to two digits.
CMonsterAnimation* addMonster(CWidget* holder, int grade, int index, const CPoint& position)
{
    if (!holder) {
        return nullptr;
    }
    CMonsterAnimation* monster = CMonsterAnimation::create();
    if (!monster) {
        return nullptr;
    }
    monster->LoadAnimation(monsterFile("monster/battle/n_%d_%02d.ans.lz", grade, index).c_str(), 0, true, false);
    monster->setPosition(position);
    holder->addNode(monster, CGameShopItem::kMonsterTag, CGameShopItem::kMonsterTag);
    return monster;
}

// Gives null for an absent child, a missing main scene or a child of another type, so callers need
// one test to learn whether a layout or popup is currently up.
CTouchGroup* mainChild(int tag)
{
    CGameMain* main = CGameMain::getInstance();
    return main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(tag)) : nullptr;
}

} // namespace

void CGameShopItem::setAnimationRandomBall(int m_idx, int m_grade, int m_attribute, int m_attack, int m_defense,
                                           int m_image_grade, int m_image_index, int m_count, const char* name,
                                           const char* comment)
{
    // The draw is kept in the member because cbAnimationRandomBallFinished takes no draw data and
    // may run long after this call, when the caller's name and comment may be gone.
    m_BallResult.m_idx = m_idx;
    m_BallResult.m_grade = m_grade;
    m_BallResult.m_attribute = m_attribute;
    m_BallResult.m_attack = m_attack;
    m_BallResult.m_defense = m_defense;
    m_BallResult.m_image_grade = m_image_grade;
    m_BallResult.m_image_index = m_image_index;
    m_BallResult.m_count = m_count;
    CReplyReader::copyText(m_BallResult.name, sizeof(m_BallResult.name), name);
    CReplyReader::copyText(m_BallResult.comment, sizeof(m_BallResult.comment), comment);

    CGameApp* app = CGameApp::getInstance();
    // With animations switched off the finish callback is called directly, so both paths choose
    // the result window in the same place.
    if (!app || app->m_Option.anibttl == 0) {
        cbAnimationRandomBallFinished();
        return;
    }
    // A single ball of grade 6 plays "capture01" and one of grade 5 plays "capture00"; a ten-ball
    // draw plays "capture01" whatever the grade passed in.
    const char* animation = (m_grade > 5 || m_isTenBalls) ? "capture01" : "capture00";
    playDraw(kBallAnimationTag, kBallAnimationDimTag, animation);
    // playDraw may already have run the finish callback if no animation started. The layout is
    // then gone from the main scene, the lookup gives null and no monster is added.
    if (CTouchGroup* layout = mainChild(kBallAnimationTag)) {
        addMonster(layout->getWidgetByName("ImageView_188"), m_image_grade, m_image_index, CPoint(-20, -72));
    }
}

void CGameShopItem::cbAnimationRandomBallFinished()
{
    CGameMain* main = CGameMain::getInstance();
    // This is also reached with animations off, when playDraw never ran. Testing for the layout
    // keeps the music from being resumed without a matching pause.
    if (main && main->getChildByTag(kBallAnimationTag)) {
        // Which of the two captures was played is not recorded, so both are stopped.
        CLayoutAnimationManager::getInstance()->stopAnimation(kDrawFile, "capture00");
        CLayoutAnimationManager::getInstance()->stopAnimation(kDrawFile, "capture01");
        CGameSound::resumeBGM();
        main->removeChildByTag(kBallAnimationTag);
        main->removeChildByTag(kBallAnimationDimTag);
    }
    if (m_isTenBalls) {
        setWindowRandomBall10Result();
    } else {
        const CBallResult& r = m_BallResult;
        setWindowRandomBallResult(r.m_idx, r.m_grade, r.m_attribute, r.m_attack, r.m_defense, r.m_image_grade,
                                  r.m_image_index, r.m_count, r.name, r.comment);
    }
}

// Runs per frame and corrects what the layout animation and the popup fade do not do for the nodes
// placed inside them. Each block does nothing while its window is absent.
void CGameShopItem::update(float /*dt*/)
{
    if (CTouchGroup* draw = mainChild(kBallAnimationTag)) {
        if (CWidget* image = draw->getWidgetByName("ImageView_188")) {
            if (CNode* monster = image->getChildByTag(kMonsterTag)) {
                // The order matters: the image's opacity is handed to the monster first and the
                // image is hidden afterwards. Swapped, the monster would receive 0 and stay
                // invisible.
                monster->setOpacity(image->getOpacity());
            }
            image->setOpacity(0);
        }
    }
    if (CTouchGroup* draw = mainChild(kItemAnimationTag)) {
        if (CWidget* image = draw->getWidgetByName("ImageView_188")) {
            image->setScale(1.5f);
        }
    }
    if (CTouchGroup* window = mainChild(kRandomBallResult.m_WindowTag)) {
        CWidget* holder = window->getWidgetByName("info_mon_mix");
        CWidget* panel = CPopupWindow::getPanel(window);
        if (CNode* monster = holder && panel ? holder->getChildByTag(kMonsterTag) : nullptr) {
            // The holder's own opacity is set to 0 when the window is built, so the monster takes
            // its opacity from the popup's panel and fades together with it.
            monster->setOpacity(panel->getOpacity());
        }
    }
}

// Fills the one-ball popup and then moves the tutorial on. The count is accepted for the sake of
// the shared parameter list but not shown, and the "have" widget is hidden.
void CGameShopItem::setWindowRandomBallResult(int m_idx, int m_grade, int m_attribute, int m_attack, int m_defense,
                                              int m_image_grade, int m_image_index, int /*m_count*/,
                                              const char* name, const char* comment)
{
    CTouchGroup* window = CPopupWindow::open(kRandomBallResult);
    if (!window) {
        if (CGameMain* main = CGameMain::getInstance()) {
            // playDraw locked touches. With no popup there is no close button to carry the flow
            // on, so the lock is released here.
            main->setTouch(true);
        }
        return;
    }
    name = name ? name : "";
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameShopItem::touchRandomBallResult);
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameShopItem::touchRandomBallResult);
    CWidgetSetter::setVisible(window, "have", false);
    CPopupWindow::setLabel(window, "name_01", name);
    CPopupWindow::setLabel(window, "name_02", name);
    CPopupWindow::setLabel(window, "mix_txt", CUtility::formatServerText(getUiText(21), name));
    CPopupWindow::setLabel(window, "mixexpl_txt", getUiText(22));
    CPopupWindow::setLabel(window, "att_num", CUtility::getCommaNumber(m_attack));
    CPopupWindow::setLabel(window, "def_num", CUtility::getCommaNumber(m_defense));
    CPopupWindow::setLabel(window, "cfm_txt", getUiText(23));
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", m_idx);
    CPopupWindow::setLabel(window, "rank_num", rank);

    if (CWidget* box = window->getWidgetByName("exptxt_box")) {
        const CSize size = box->getContentSize();
        CTextLabel* text = CTextLabel::create();
        CScrollView* scroll = text ? CScrollView::create(size) : nullptr;
        if (scroll) {
            text->setFontName("unknown");
            text->setFontSize(24);
            // A height of 0 leaves the text area open downwards, so the content size read after
            // setText is the height the wrapped comment really needs.
            text->setTextAreaSize(CSize(size.width, 0));
            text->setTextHorizontalAlignment(CTextHAlignment::LEFT);
            text->setTextVerticalAlignment(CTextVAlignment::CENTER);
            text->setColor(CColor3B(0, 0, 0));
            text->setText(comment ? comment : "");
            // The content is at least as tall as the box. In a box 200 high, a text of 90 gives
            // 200 and is centred without bouncing, while a text of 320 gives 320 and can be
            // scrolled.
            const float height = std::max(size.height, text->getContentSize().height);
            text->setTextAreaSize(CSize(size.width, height));
            text->setAnchorPoint(CPoint(0, 0));
            text->setPosition(CPoint(0, 0));
            CNode* content = CNode::create();
            content->setContentSize(CSize(size.width, height));
            content->addChild(text);
            scroll->setContainer(content);
            scroll->setContentSize(CSize(size.width, height));
            scroll->setDirection(CScrollViewDirection::VERTICAL);
            scroll->setBounceable(height > size.height);
            scroll->setAnchorPoint(CPoint(0, 0));
            scroll->setPosition(0, 0);
            // The origin is at the bottom, so a tall text has to be shifted down to show its first
            // line: box 200 and content 320 give an offset of -120. Content that fits gets 0.
            scroll->setContentOffset(CPoint(0, size.height - height), false);
            box->addNode(scroll, 10, 10);
        }
    }
    CWidgetSetter::setStars(window, "star_%d", 5, m_grade);
    const char* elements[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};
    for (int i = 0; i < 5; ++i) {
        // Attributes count from 1 in the order of the array, so 2 shows "ic_fire" alone; a value
        // outside 1 to 5 hides the five icons.
        CWidgetSetter::setVisible(window, elements[i], m_attribute == i + 1);
    }
    if (CWidget* holder = window->getWidgetByName("info_mon_mix")) {
        addMonster(holder, m_image_grade, m_image_index, CPoint(-10, 10));
        holder->setOpacity(0);
    }

    CUserInfo* info = userInfo();
    const int track = info ? info->mission_randomball_idx : 0;
    // Showing the result completes step 2 of the tutorial. Track 1 moves to 2 and track 3 to 0,
    // the step returns to 0, and the new track is sent to the server if a network manager exists.
    if (info && (track == 1 || track == 3) && info->mission_randomball_step == 2) {
        info->mission_randomball_idx = track == 1 ? 2 : 0;
        info->mission_randomball_step = 0;
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestMissionRandomBallSave(info->mission_randomball_idx);
        }
    }
}

void CGameShopItem::touchRandomBallResult(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (!CPopupWindow::isNamed(sender, "button_wclose") && !CPopupWindow::isNamed(sender, "button_cfm")) {
        return;
    }
    CPopupWindow::accept();
    setCloseRandomBallResult();
}

void CGameShopItem::setCloseRandomBallResult()
{
    CPopupWindow::close(kRandomBallResult, this, &CGameShopItem::cbCloseRandomBallResult);
}

// Requests the same tab again so that the rows reflect the draw. finish is told through its second
// argument whether that request follows.
void CGameShopItem::cbCloseRandomBallResult(CNode* /*node*/, void* /*data*/)
{
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* manager = app ? app->m_NetworkManager : nullptr;
    CPopupWindow::finish(kRandomBallResult, manager != nullptr, nullptr);
    if (manager) {
        manager->RequestShopItem(m_ShopTab, true, -1);
    }
}

void CGameShopItem::setWindowRandomBall10Result()
{
    CTouchGroup* window = CPopupWindow::open(kRandomBall10Result);
    if (!window) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->setTouch(true);
        }
        return;
    }
    CPopupWindow::wireButton(window, "Button_close", this, &CGameShopItem::touchRandomBall10Result);
    CPopupWindow::wireButton(window, "close_button_1_1_1", this, &CGameShopItem::touchRandomBall10Result);
    CPopupWindow::setLabel(window, "name_01", getUiText(95));
    CPopupWindow::setLabel(window, "name_02", getUiText(95));
    CPopupWindow::setLabel(window, "close_txt", getUiText(96));
    // Widget names count from 1 to 11 while the results count from 0, hence n - 1.
    for (int n = 1; n <= kTenBallCount; ++n) {
        const CBallResult& r = m_TenBallResults[n - 1];
        char name[48];
        std::snprintf(name, sizeof(name), "monster_nn_%d", n);
        if (auto* button = window->getWidgetByName<CButton>(name)) {
            const std::string icon = monsterFile("monster/icon/n_%d_%02d.png", r.m_image_grade, r.m_image_index);
            button->loadTextureNormal(icon);
            button->loadTexturePressed(icon);
        }
        for (int j = 1; j <= 5; ++j) {
            std::snprintf(name, sizeof(name), "star_nn_%d_%d", n, j);
            CWidgetSetter::setVisible(window, name, j < r.m_grade);
        }
        std::snprintf(name, sizeof(name), "monster_name_%d", n);
        CPopupWindow::setLabel(window, name, r.name);
        std::snprintf(name, sizeof(name), "nn_att_num_%d", n);
        CPopupWindow::setLabel(window, name, CUtility::getCommaNumber(r.m_attack));
        std::snprintf(name, sizeof(name), "nn_shd_num_%d", n);
        CPopupWindow::setLabel(window, name, CUtility::getCommaNumber(r.m_defense));
        std::snprintf(name, sizeof(name), "have_num_%d", n);
        CPopupWindow::setLabel(window, name, CUtility::getCommaNumber(r.m_count));
        // The buffer still holds "have_num_n" from the label just set. The lookup must stay before
        // any reuse of the buffer, and after setLabel so that the size measured below belongs to
        // the new text.
        CWidget* label = window->getWidgetByName(name);
        CNode* parent = label ? label->getParent() : nullptr;
        if (parent) {
            if (CSprite* back = CSprite::create(CPopupWindow::kDimPicture)) {
                const CSize pic = back->getContentSize();
                const CSize text = label->getContentSize();
                // Stretches the dim picture to the label's size: a label 40 wide over a picture 8
                // wide gives a factor of 5. A picture without extent keeps 1, which avoids a
                // division by zero.
                back->setScale(pic.width > 0 ? text.width / pic.width : 1, pic.height > 0 ? text.height / pic.height : 1);
                back->setAnchorPoint(label->getAnchorPoint());
                back->setPosition(label->getPosition());
                // One z-order below the label, so the backing does not cover the number.
                parent->addChild(back, label->getLocalZOrder() - 1);
            }
        }
    }
}

void CGameShopItem::touchRandomBall10Result(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    if (!CPopupWindow::isNamed(sender, "Button_close") && !CPopupWindow::isNamed(sender, "close_button_1_1_1")) {
        return;
    }
    CPopupWindow::accept();
    setCloseRandomBall10Result();
}

void CGameShopItem::setCloseRandomBall10Result()
{
    CPopupWindow::close(kRandomBall10Result, this, &CGameShopItem::cbCloseRandomBall10Result);
}

// Follows the same path as the one-ball callback: finish the popup, then reload the current tab if
// there is a network manager.
void CGameShopItem::cbCloseRandomBall10Result(CNode* /*node*/, void* /*data*/)
{
    CGameApp* app = CGameApp::getInstance();
    CNetworkManager* manager = app ? app->m_NetworkManager : nullptr;
    CPopupWindow::finish(kRandomBall10Result, manager != nullptr, nullptr);
    if (manager) {
        manager->RequestShopItem(m_ShopTab, true, -1);
    }
}
