// CGameMain: the tutorial's unique-monster roulette. The server offers one
// unique monster at a time; the player takes it or, while draws are left,
// asks for another. The monster taken is saved by the server, which moves
// the main track on.
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CUtility.h"
#include "main/CPopupWindow.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>
#include <string>

namespace {

const int kRouletteTextCount = 10;
const char* const kRouletteLayout = "uieditor/tutorialUi_ww_kkmon_ppobki.json";
const float kRouletteHeight = 727;
const int kRouletteMonsterTag = 10;
const char* const kElementIcons[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};

// The window takes no run position of its own: it keeps the one it opened
// over, so the back key finds nothing to press while the scene is locked.
CPopupSpec rouletteSpec(const CGameMain* main)
{
    const int position = main ? main->getRunPosition() : CRunPosition::kHome;
    return {kRouletteLayout, kRouletteHeight, CGameMain::kRouletteWindowTag, CGameMain::kRouletteDimTag,
            position,        false,           position};
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

void setShown(CTouchGroup* window, const char* name, bool shown)
{
    if (CWidget* widget = window ? window->getWidgetByName(name) : nullptr) {
        widget->setVisible(shown);
    }
}

// The comment as a black label in a vertical scroll view the size of the
// box, at its top; a short comment takes the whole box and does not bounce.
void setRouletteComment(CTouchGroup* window, const char* comment)
{
    CWidget* box = window ? window->getWidgetByName("exptxt_box") : nullptr;
    if (!box) {
        return;
    }
    const CSize size = box->getSize();
    CLabelTTF* label = CLabelTTF::create(orEmpty(comment), "unknown", 24, CSize(size.width, 0),
                                         CTextHAlignment::LEFT, CTextVAlignment::TOP);
    if (!label) {
        return;
    }
    label->setColor(CColor3B{0, 0, 0});
    label->setAnchorPoint(CPoint(0, 0));
    const float textHeight = label->getContentSize().height;
    const bool tall = textHeight > size.height;
    if (!tall) {
        label->setDimensions(size);
    }
    const float height = tall ? textHeight : size.height;
    CLayer* container = CLayer::create();
    if (!container) {
        return;
    }
    container->setContentSize(CSize(size.width, height));
    label->setPosition(0, height - label->getContentSize().height);
    container->addChild(label);
    CScrollView* view = CScrollView::create(size, container);
    if (!view) {
        return;
    }
    view->setDirection(CScrollViewDirection::VERTICAL);
    view->setBounceable(tall);
    view->setContentSize(container->getContentSize());
    view->setContentOffset(CPoint(0, size.height - height), false);
    box->addNode(view, 1);
}

} // namespace

void CGameMain::setWindowMissionUniqueRoulette(const CServerTexts& texts, int dbIdx, int midx, const char* name,
                                               const char* comment, const char* nameAdd0, const char* nameAdd1,
                                               int attack, int defense, int skillType, int skillValue,
                                               const char* skillNameShort, const char* skillNameLong)
{
    // One offer at a time: a window still open gives way.
    if (CPopupWindow::getWindow(kRouletteWindowTag)) {
        CPopupWindow::remove(rouletteSpec(this));
    }
    setTouch(false);
    m_RouletteMonster = dbIdx;
    CTouchGroup* window = CPopupWindow::open(rouletteSpec(this));
    if (!window) {
        // Without its layout the window cannot be answered: the scene is
        // not left locked.
        setTouch(true);
        return;
    }
    m_isPopupConfirmed = false;
    setShown(window, "button_wclose", false);
    CPopupWindow::wireButton(window, "button_this", this, &CGameMain::touchMissionUniqueRoulette);
    if (m_RouletteRetries >= 1) {
        CPopupWindow::wireButton(window, "button_again", this, &CGameMain::touchMissionUniqueRoulette);
    } else {
        setShown(window, "button_again", false);
    }

    CPopupWindow::setLabel(window, "chance_txt", texts.get(1));
    CPopupWindow::setLabel(window, "chance_num", CUtility::formatServerText(texts.get(2), m_RouletteRetries));
    CPopupWindow::setLabel(window, "this_txt", texts.get(3));
    CPopupWindow::setLabel(window, "again_txt", texts.get(4));

    char title[256];
    if (skillType < 1) {
        std::snprintf(title, sizeof(title), "%s %s", orEmpty(nameAdd0), orEmpty(name));
    } else {
        std::snprintf(title, sizeof(title), "%s %s %s", orEmpty(nameAdd0), orEmpty(nameAdd1), orEmpty(name));
    }
    CPopupWindow::setLabel(window, "name_01", title);
    CPopupWindow::setLabel(window, "name_02", title);

    const int grade = CMonsterTable::getKindGrade(midx);
    if (skillType < 1) {
        CPopupWindow::setLabel(window, "skill_txt", " ");
    } else {
        // The long name is the server's format: the value, the point and
        // half the value, in the server's own order.
        const double point = CUtility::getMonsterSkillPoint(grade, skillType, skillValue);
        const std::string detail = CUtility::makeServerText(orEmpty(skillNameLong), skillValue, point, skillValue / 2);
        const std::string skill = std::string("[") + orEmpty(skillNameShort) + "] " + detail;
        CPopupWindow::setLabel(window, "skill_txt", skill.c_str());
    }
    CPopupWindow::setLabel(window, "att_num", CUtility::getCommaNumber(attack));
    CPopupWindow::setLabel(window, "def_num", CUtility::getCommaNumber(defense));
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", midx);
    CPopupWindow::setLabel(window, "rank_num", rank);
    setRouletteComment(window, comment);

    char star[16];
    for (int k = 1; k <= 5; ++k) {
        std::snprintf(star, sizeof(star), "star_%d", k);
        setShown(window, star, k < grade);
    }
    const int element = CMonsterTable::getAttribute(midx);
    for (int i = 0; i < 5; ++i) {
        setShown(window, kElementIcons[i], element == i + 1);
    }

    if (CWidget* holder = window->getWidgetByName("info_mon_mix")) {
        holder->setOpacity(0);
        const std::string file = CMonsterTable::getBattleAnimationFile(midx);
        CMonsterAnimation* monster = file.empty() ? nullptr : CMonsterAnimation::create();
        if (monster) {
            monster->LoadAnimation(file.c_str(), CMonsterAnimation::kAnimationIdle, true, false);
            monster->setPosition(CPoint(-10, 10));
            holder->addNode(monster, 0, kRouletteMonsterTag);
        }
    }
}

void CGameMain::touchMissionUniqueRoulette(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    bool again = false;
    if (CPopupWindow::isNamed(sender, "button_this")) {
        again = false;
    } else if (CPopupWindow::isNamed(sender, "button_again") && m_RouletteRetries >= 1) {
        again = true;
    } else {
        return;
    }
    // A second press while the window closes changes nothing.
    if (!CPopupWindow::getWindow(kRouletteWindowTag)) {
        return;
    }
    m_isPopupConfirmed = again;
    CPopupWindow::accept();
    setCloseMissionUniqueRoulette();
}

void CGameMain::setCloseMissionUniqueRoulette()
{
    CPopupWindow::close(rouletteSpec(this), this, &CGameMain::cbCloseMissionUniqueRoulette);
}

void CGameMain::cbCloseMissionUniqueRoulette(CNode* /*node*/, void* /*data*/)
{
    if (!CPopupWindow::getWindow(kRouletteWindowTag)) {
        return;
    }
    // Either way the next request keeps the scene locked until its reply.
    CPopupWindow::remove(rouletteSpec(this));
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!manager) {
        setTouch(true);
        return;
    }
    if (m_isPopupConfirmed) {
        m_RouletteRetries -= 1;
        manager->RequestMissionGetUniqueRoulette();
    } else {
        manager->RequestMissionSaveUnique(m_RouletteMonster);
    }
}
