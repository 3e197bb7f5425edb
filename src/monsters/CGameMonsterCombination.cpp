/*
 * Turns the server's monster list into graded rows, lets two of them fill the mix slots, and
 * carries the mix through price, outcome and a fresh list request. The monster id ties the parts
 * together: it is the index into m_Entries, the offset in a row's tag and the value held in a
 * slot. The container must have its final height before setEntries runs, because rows are laid
 * downward from its top. Between replies the fields carry the state: the slots, the price and the
 * chosen currency set at one step are read again when the outcome is shown.
 */
#include "monsters/CGameMonsterCombination.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CMonsterTable.h"
#include "kit/CTutorialRing.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "main/CTutorial.h"
#include "monsters/CGameMonsterCombinationOverlay.h"
#include "monsters/CMonsterTabBar.h"
#include "monsters/CUniqueMonsterEntry.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>

namespace {

// Text items of the player record.
constexpr int kTextPickTutorialKind = 32;
// Shown at step 3, when the player taps a tab or a filled slot instead of the mix button.
constexpr int kTextPressMix = 33;
// Shown at step 4, when the player presses the price window's close button or its gold mix button.
constexpr int kTextTakeGemMix = 34;

// The screen's tutorial steps (mission_combination_idx / _step).
constexpr int kTutorialCounter = 3;

// The bool exists only so that the registration runs during static initialisation. The screen can
// be gone while the run position still names it, and the key then acts as the home button.
const bool s_isScreenRow = CRunPosition::registerRule(CGameMonsterCombination::kRunPosition, [](CGameMain* main) {
    if (CGameMonsterCombination* screen = main ? main->m_GameMonsterCombination : nullptr) {
        screen->pressBackKey();
    } else {
        CRunPosition::pressHomeButton(main);
    }
});
// The back key is fed to the same handler as a finished tap on the close button, so the tutorial's
// refusal to close the window holds for the key too. The popup spec is an inline variable defined
// in the header, so it is already built when this initialiser reads it.
const bool s_isPriceRow = CRunPosition::registerPopup(
    CGameMonsterCombination::kPricePopup.m_RunPosition, CGameMonsterCombination::kPricePopup.m_WindowTag,
    "close_button_mix", [](CGameMain* main, CWidget* widget) {
        if (main && main->m_GameMonsterCombination) {
            main->m_GameMonsterCombination->touchCombination(widget, CTouchEventType::ENDED);
        }
    });
// Goes through touchResult like a real tap, so closing by key also ends in the new list request
// made by cbCloseResult.
const bool s_isResultRow = CRunPosition::registerPopup(
    CGameMonsterCombination::kResultPopup.m_RunPosition, CGameMonsterCombination::kResultPopup.m_WindowTag,
    "button_wclose", [](CGameMain* main, CWidget* widget) {
        if (main && main->m_GameMonsterCombination) {
            main->m_GameMonsterCombination->touchResult(widget, CTouchEventType::ENDED);
        }
    });

bool isListedGrade(int grade)
{
    return grade >= CGameMonsterCombination::kFirstGrade && grade <= CGameMonsterCombination::kLastGrade;
}

// Rounds up to whole rows: 5 monsters give 1 row, 6 give 2. Zero is handled apart, because (0 - 1)
// / 5 + 1 would come out as 1.
int rowsOf(int count)
{
    return count > 0 ? (count - 1) / CGameMonsterCombination::kColumns + 1 : 0;
}

// The index is padded to two digits, so grade 3 and index 7 give "monster/icon/n_3_07.png". Two
// ints of any value still fit the 64 bytes.
std::string iconFile(int imageGrade, int imageIndex)
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", imageGrade, imageIndex);
    return file;
}

// A slot button or a material picture showing `entry`.
void showMaterial(CTouchGroup* group, const char* button, const char* starFormat,
                  const CGameMonsterCombination::CEntry& entry)
{
    // The slots are real buttons, so both the normal and the pressed texture are replaced;
    // otherwise a press would flash the picture loaded before. A missing button skips only the
    // picture, and the stars are still set.
    auto* widget = group ? group->getWidgetByName<CButton>(button) : nullptr;
    if (widget) {
        const std::string file = iconFile(entry.image_grade, entry.image_index);
        widget->loadTextureNormal(file);
        widget->loadTexturePressed(file);
        CWidgetSetter::setLive(widget, true);
    }
    CWidgetSetter::setStars(group, starFormat, 5, entry.grade);
}

} // namespace

// ---------------------------------------------------------------------------
// The reply's monsters

std::vector<CGameMonsterCombination::CEntry> CGameMonsterCombination::collect(const tinyxml2::XMLElement* root)
{
    // The first pass only counts the monsters of listed grades, because that number is the upper
    // bound for valid ids in the second pass. With grades 1, 2 and 3 in the reply the count is 2,
    // so only ids 0 and 1 are accepted.
    int listed = 0;
    for (const tinyxml2::XMLElement* element = root ? root->FirstChildElement("monster") : nullptr; element;
         element = element->NextSiblingElement("monster")) {
        if (isListedGrade(CReplyReader::intAttribute(element, "grade"))) {
            ++listed;
        }
    }
    std::vector<CEntry> entries;
    // One flag per possible id. When an id comes twice the first monster keeps it and the later
    // one is dropped, so no two rows can share a tag.
    std::vector<bool> taken(static_cast<size_t>(listed), false);
    for (const tinyxml2::XMLElement* element = root ? root->FirstChildElement("monster") : nullptr; element;
         element = element->NextSiblingElement("monster")) {
        CEntry entry;
        entry.id = CReplyReader::intAttribute(element, "id");
        entry.grade = CReplyReader::intAttribute(element, "grade");
        // An id outside the listed places, or one already used, and a grade
        // the screen does not list take no place and no row.
        if (!isListedGrade(entry.grade) || entry.id < 0 || entry.id >= listed ||
            taken[static_cast<size_t>(entry.id)]) {
            continue;
        }
        // Claimed only after all the checks have passed, so a rejected monster never blocks an id
        // that a later one may use.
        taken[static_cast<size_t>(entry.id)] = true;
        entry.idx = CReplyReader::intAttribute(element, "idx");
        entry.name = CReplyReader::textAttribute(element, "name");
        entry.count = CReplyReader::intAttribute(element, "count");
        entry.request_level = CReplyReader::intAttribute(element, "request_level");
        entry.attack = CReplyReader::intAttribute(element, "attack");
        entry.defense = CReplyReader::intAttribute(element, "defense");
        entry.image_grade = CReplyReader::intAttribute(element, "image_grade");
        entry.image_index = CReplyReader::intAttribute(element, "image_index");
        entries.push_back(std::move(entry));
    }
    return entries;
}

float CGameMonsterCombination::getListHeight(const std::vector<CEntry>& entries)
{
    // Must add up exactly what setEntries subtracts while laying out, or the rows would not fit
    // the container. Seven monsters of grade 2 and one of grade 3 give 76 + (55 + 2 * 230) + (55 +
    // 230) = 876. A grade without monsters adds nothing, not even its bar.
    float height = kListBase;
    for (int grade = kFirstGrade; grade <= kLastGrade; ++grade) {
        const int count = static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [grade](const CEntry& e) { return e.grade == grade; }));
        if (count > 0) {
            height += kGradeBarHeight + kRowHeight * static_cast<float>(rowsOf(count));
        }
    }
    return height;
}

// Clearing the entries makes any pointer from getEntry dangle; after this getEntry returns null
// for every id.
void CGameMonsterCombination::onExit()
{
    m_Entries.clear();
    CGameListScreen::onExit();
}

// The opacities are copied before the base class draws, so that what follows the overlay and the
// result panel is up to date in the same frame.
void CGameMonsterCombination::draw()
{
    CGameMonsterCombinationOverlay::followOpacity();
    CUniqueMonsterEntry::followPanelOpacity(kResultPopup.m_WindowTag);
    CGameListScreen::draw();
}

// Returns null for an id out of range and also for a place nobody took, whose stored id is -1. An
// empty slot can therefore be passed in directly as -1. The pointer leads into m_Entries and must
// not be kept across setEntries or onExit.
const CGameMonsterCombination::CEntry* CGameMonsterCombination::getEntry(int id) const
{
    if (id < 0 || id >= static_cast<int>(m_Entries.size()) || m_Entries[static_cast<size_t>(id)].id != id) {
        return nullptr;
    }
    return &m_Entries[static_cast<size_t>(id)];
}

// Null until setGameContents has added the panel, or when its layout failed to load, so callers
// have to test it.
CTouchGroup* CGameMonsterCombination::getPanel() const
{
    return dynamic_cast<CTouchGroup*>(getChildByTag(kPanelTag));
}

// Finds a row by its tag, kRowTagBase plus the id; touchEvent does the reverse subtraction to get
// from a tapped icon back to the id.
CTouchGroup* CGameMonsterCombination::getRow(int id) const
{
    return m_ListContainer ? dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kRowTagBase + id)) : nullptr;
}

// ---------------------------------------------------------------------------
// Frame, panel, bars and rows

void CGameMonsterCombination::setDisplayFrame()
{
    CMonsterTabBar::add(this, 3, 15, &CGameMonsterCombination::touchEvent);
    // The list is 241 shorter than the screen, and setGameContents places the panel at that same
    // height, so the panel starts where the list ends. The two numbers have to change together.
    addList(CSize(CDirector::getInstance()->getWinSize().width, getContentSize().height - 241), CPoint(0, 0), 10);
}

void CGameMonsterCombination::setListHeight(float listHeight, bool keepOffset, float offset)
{
    setListHeightInView(listHeight, keepOffset, offset);
}

void CGameMonsterCombination::setGameContents()
{
    CTouchGroup* panel = CWidgetSetter::loadGroup(kPanelLayout);
    if (panel) {
        panel->setPosition(0, getContentSize().height - 241);
        // An earlier panel is removed before the new one goes in, so getPanel cannot find a stale
        // one under the same tag.
        removeChildByTag(kPanelTag);
        addChild(panel, 9, kPanelTag);
        CWidgetSetter::setText(panel, "mix_on_txt", getUiText(29));
        CWidgetSetter::setText(panel, "mix_off_txt", getUiText(29));
        // The slots and the mix button start dead because nothing has been picked yet. Filling a
        // slot wakes that slot's button, and setEnabledMonsterList wakes the mix button once both
        // are filled.
        for (const char* name : {"mon_nn_le", "mon_nn_ri", "btt_mix_on"}) {
            if (CWidget* button = panel->getWidgetByName(name)) {
                button->addTouchEventListener(this, &CGameMonsterCombination::touchEvent);
                button->setPressedActionEnabled(true);
                CWidgetSetter::setLive(button, false);
                button->setEnabled(false);
            }
        }
        for (const char* name : {"button_mix_off", "button_mix_on", "btt_mix_off"}) {
            CWidgetSetter::setVisible(panel, name, true);
        }
    }
    if (m_ListContainer) {
        if (CSprite* backing = CSprite::create(kBacking)) {
            const float windowHeight = CDirector::getInstance()->getWinSize().height;
            const CSize size = backing->getContentSize();
            const CSize container = m_ListContainer->getContentSize();
            // The backing is stretched from 208 - windowHeight, below the container's bottom, up
            // to the container's top. With a window height of 1000 and a container of 900 it
            // starts at -792 and is scaled to 1692, so its top edge lands on 900. Its size is read
            // from the container here, so the container must be sized first.
            backing->setAnchorPoint(CPoint(0, 0));
            backing->setPosition(0, 208 - windowHeight);
            // An image without size would make the scale a division by zero.
            if (size.width > 0 && size.height > 0) {
                backing->setScaleX(container.width / size.width);
                backing->setScaleY((container.height + windowHeight - 208) / size.height);
            }
            // Order 1 keeps the backing behind the bars and rows, which are added at 10.
            m_ListContainer->addChild(backing, 1);
        }
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setRunPosition(kRunPosition, 0);
    }
}

void CGameMonsterCombination::setEntries(std::vector<CEntry> entries)
{
    // One place per id the reply may use (collect keeps ids below the
    // number of listed monsters, so this never exceeds the reply).
    int places = 0;
    // The number of places follows the highest id, not the number of entries: ids 0 and 3 alone
    // give four places, two of them unused.
    for (const CEntry& entry : entries) {
        places = std::max(places, entry.id + 1);
    }
    m_EntryCount = places;
    m_Entries.assign(static_cast<size_t>(places), CEntry());
    // A default entry has id 0, which would look like a real monster in place 0, so every place is
    // marked unused first. setMonsterEntry then overwrites the places that are taken.
    for (CEntry& entry : m_Entries) {
        entry.id = -1;
    }
    if (!m_ListContainer) {
        return;
    }
    // y is the top edge of the current grade's block and moves down from the container's top. Each
    // grade scans the whole list again, which keeps the reply's order within a grade without
    // sorting.
    float y = m_ListContainer->getContentSize().height;
    for (int grade = kFirstGrade; grade <= kLastGrade; ++grade) {
        int k = 0;
        for (const CEntry& entry : entries) {
            if (entry.grade != grade) {
                continue;
            }
            // The bar is built with the first monster found, so a grade without monsters shows no
            // bar.
            if (k == 0) {
                setGradeTitle(y, grade);
            }
            // k / kColumns is the row and k % kColumns the column. The seventh monster of a grade
            // has k = 6, so it goes to column 1 of the second row, whose top is y - 55 - 230.
            setMonsterEntry(k % kColumns, y - kGradeBarHeight - kRowHeight * static_cast<float>(k / kColumns), entry);
            ++k;
        }
        if (k > 0) {
            // Seven monsters take two rows, so the next grade starts 55 + 460 = 515 lower.
            y -= kGradeBarHeight + kRowHeight * static_cast<float>(rowsOf(k));
        }
    }
}

void CGameMonsterCombination::setGradeTitle(float y, int grade)
{
    CTouchGroup* bar = m_ListContainer ? CWidgetSetter::loadGroup(kGradeBarLayout) : nullptr;
    if (!bar) {
        return;
    }
    bar->setPosition(0, y - kGradeBarHeight);
    m_ListContainer->addChild(bar, 10);
    // One label per grade from 2 to 7, found at grade - 2, and only the matching one stays
    // visible. Widening the range of listed grades needs new names here as well as a new loop
    // limit.
    const char* const names[] = {"uncommon", "rare", "legend", "epic", "demigod", "god"};
    for (int g = 2; g <= 7; ++g) {
        CWidgetSetter::setVisible(bar, names[g - 2], g == grade);
    }
}

void CGameMonsterCombination::setMonsterEntry(int column, float y, const CEntry& entry)
{
    if (entry.id < 0 || entry.id >= static_cast<int>(m_Entries.size())) {
        return;
    }
    // The record is stored before the layout is loaded, so getEntry knows the monster even if its
    // row cannot be built.
    m_Entries[static_cast<size_t>(entry.id)] = entry;
    CTouchGroup* row = m_ListContainer ? CWidgetSetter::loadGroup(kRowLayout) : nullptr;
    if (!row) {
        return;
    }
    // y is the top of the row, and the layout is placed by its bottom edge 224 lower, which leaves
    // 6 of the 230 row height as a gap. Columns are 128 apart from x = 4, so column 2 stands at
    // 260.
    row->setPosition(4 + 128 * static_cast<float>(column), y - 224);
    m_ListContainer->addChild(row, 10, kRowTagBase + entry.id);
    CUtility::setWidgetChildColorFlag(row->getWidgetByName(CPopupWindow::kPanelName), true);

    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // Moving the step from 0 to 1 right away makes this happen once, on the first row of the
    // tutorial's kind. The ring is a child of the list container, so it scrolls with its row.
    if (info && (info->mission_combination_idx == 2 || info->mission_combination_idx == 3) &&
        info->mission_combination_step == 0 && entry.idx == kTutorialKind) {
        info->mission_combination_step = 1;
        CTutorialRing::addTo(m_ListContainer, CPoint(62 + 128 * static_cast<float>(column), y - 76));
    }
    CWidgetSetter::setText(row, "have", getUiText(30));
    CWidgetSetter::setText(row, "nn_mon_name", entry.name);
    CWidgetSetter::setText(row, "nn_att_num", CUtility::getCommaNumber(entry.attack));
    CWidgetSetter::setText(row, "nn_shd_num", CUtility::getCommaNumber(entry.defense));
    CWidgetSetter::setText(row, "have_num", CUtility::getCommaNumber(entry.count));
    // The handler sits on the icon and not on the row, which is why touchEvent has to climb the
    // parents to find out which monster was tapped.
    if (auto* icon = row->getWidgetByName<CButton>("monster_nn")) {
        const std::string file = iconFile(entry.image_grade, entry.image_index);
        icon->loadTextureNormal(file);
        icon->loadTexturePressed(file);
        icon->setPressedActionEnabled(true);
        icon->addTouchEventListener(this, &CGameMonsterCombination::touchEvent);
        CWidgetSetter::setLive(icon, true);
    }
    CWidgetSetter::setStars(row, "star_nn_%d", 5, entry.grade);
}

// ---------------------------------------------------------------------------
// Slots

void CGameMonsterCombination::setMonsterSelect(int id)
{
    const CEntry* entry = getEntry(id);
    if (!entry) {
        return;
    }
    // The left slot is filled first whenever it is free. After the left monster has been removed
    // and the right one kept, the next pick goes to the left again; with both filled the pick is
    // ignored.
    const int slot = m_SlotIndex[0] < 0 ? 0 : (m_SlotIndex[1] < 0 ? 1 : -1);
    if (slot < 0) {
        return;
    }
    // Nothing here compares the grades of the two picks. That they match rests on
    // setEnabledMonsterList, which switches off the icons of other grades as soon as one slot is
    // filled.
    m_SlotIndex[slot] = id;
    m_SlotGrade[slot] = entry->grade;
    showMaterial(getPanel(), slot == 0 ? "mon_nn_le" : "mon_nn_ri", slot == 0 ? "star_nn_le_%d" : "star_nn_ri_%d",
                 *entry);
    // Has to run after the slot fields change, because the list's state is worked out from them.
    setEnabledMonsterList();
}

void CGameMonsterCombination::setMonsterRemove(int slot)
{
    if (slot < 0 || slot > 1) {
        return;
    }
    // -1 marks the slot as free for setMonsterSelect and makes getEntry return null for it. The
    // other slot is not shifted, so the right one can be filled while the left is empty.
    m_SlotIndex[slot] = -1;
    m_SlotGrade[slot] = 0;
    if (CWidget* button = getPanel() ? getPanel()->getWidgetByName(slot == 0 ? "mon_nn_le" : "mon_nn_ri") : nullptr) {
        CWidgetSetter::setLive(button, false);
        button->setEnabled(false);
    }
    setEnabledMonsterList();
}

void CGameMonsterCombination::setEnabledMonsterList()
{
    const bool left = m_SlotIndex[0] >= 0;
    const bool right = m_SlotIndex[1] >= 0;
    // Recomputes every row from the slots instead of changing single rows, so it gives the right
    // result after a pick as well as after a removal.
    for (const CEntry& entry : m_Entries) {
        if (entry.id < 0) {
            continue;
        }
        bool enabled = true;
        if (left && right) {
            enabled = false;
        } else if (left || right) {
            const int slot = left ? 0 : 1;
            // With one slot filled only monsters of its grade remain, and the picked monster
            // itself only if the player owns two. If a grade 3 monster with count 1 is picked, the
            // other grade 3 rows stay lit while its own row and all other grades go dark.
            enabled = entry.grade == m_SlotGrade[slot] && (entry.id != m_SlotIndex[slot] || entry.count >= 2);
        }
        CTouchGroup* row = getRow(entry.id);
        if (!row) {
            continue;
        }
        if (CWidget* panel = row->getWidgetByName(CPopupWindow::kPanelName)) {
            panel->setColor(enabled ? CColor3B{255, 255, 255} : CColor3B{102, 102, 102});
        }
        // The darker color alone would not stop a tap, so the icon's touch is switched off as
        // well.
        if (CWidget* icon = row->getWidgetByName("monster_nn")) {
            icon->setTouchEnabled(enabled);
        }
    }
    CTouchGroup* panel = getPanel();
    // The live button and its greyed twin are switched in opposite ways, so exactly one of the two
    // is meant to show at a time.
    if (CWidget* mix = panel ? panel->getWidgetByName("btt_mix_on") : nullptr) {
        CWidgetSetter::setLive(mix, left && right);
        mix->setEnabled(left && right);
    }
    CWidgetSetter::setVisible(panel, "btt_mix_off", !(left && right));
}

// ---------------------------------------------------------------------------
// Touches

void CGameMonsterCombination::pressBackKey()
{
    CGameMain* main = CGameMain::getInstance();
    CTouchGroup* panel = getPanel();
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // The key undoes picks only outside the tutorial, where the counter is 0, and while the panel
    // takes touches. In any other case it goes straight to the home button's action.
    if (main && panel && panel->isTouchEnabled() && info && info->mission_combination_idx == 0) {
        CWidget* right = panel->getWidgetByName("mon_nn_ri");
        CWidget* left = panel->getWidgetByName("mon_nn_le");
        // A slot button that takes touches is a filled slot. The right one is emptied first, so
        // with both filled two presses clear the slots and a third leaves the screen.
        if (right && right->isTouchEnabled()) {
            setMonsterRemove(1);
            return;
        }
        if (left && left->isTouchEnabled()) {
            setMonsterRemove(0);
            return;
        }
    }
    CRunPosition::pressHomeButton(main);
}

void CGameMonsterCombination::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    const bool tutorial = info && info->mission_combination_idx == kTutorialCounter;
    const int step = info ? info->mission_combination_step : 0;
    // The tutorial keeps the player on this screen and its two slots.
    auto refusedByTutorial = [tutorial, step]() {
        if (tutorial && (step == 1 || step == 2)) {
            CTutorial::refuse(kTextPickTutorialKind);
            return true;
        }
        if (tutorial && step == 3) {
            CTutorial::refuse(kTextPressMix);
            return true;
        }
        return false;
    };
    // Zero means the sender is not a tab. For a tab every event ends here, and only a finished tap
    // the tutorial allows changes the tab.
    if (const int tab = CMonsterTabBar::getTab(sender)) {
        if (type == CTouchEventType::ENDED && !refusedByTutorial()) {
            CMonsterTabBar::press(tab);
        }
        return;
    }
    if (CPopupWindow::isNamed(sender, "mon_nn_le") || CPopupWindow::isNamed(sender, "mon_nn_ri") ||
        CPopupWindow::isNamed(sender, "btt_mix_on")) {
        if (type != CTouchEventType::ENDED) {
            return;
        }
        // The mix button is handled before the tutorial's refusal, since pressing it is just what
        // step 3 waits for.
        if (CPopupWindow::isNamed(sender, "btt_mix_on")) {
            const CEntry* left = getEntry(m_SlotIndex[0]);
            const CEntry* right = getEntry(m_SlotIndex[1]);
            CNetworkManager* manager = CGameApp::getNetworkManager();
            if (!left || !right || !manager) {
                return;
            }
            if (tutorial && step == 3) {
                info->mission_combination_step = 4;
                // This ring was added to the screen itself when the second slot was filled. The
                // tutorial's rings hang on different parents (list container, screen, main scene),
                // so each has to be removed from its own.
                removeChildByTag(CTutorialRing::kTag);
            }
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            // The left slot's grade stands for both, since only monsters of one grade can be
            // picked together. The reply's price is shown by setWindowCombination.
            manager->RequestMonsterCombinationPrice(left->idx, right->idx, m_SlotGrade[0]);
            return;
        }
        if (refusedByTutorial()) {
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setMonsterRemove(CPopupWindow::isNamed(sender, "mon_nn_le") ? 0 : 1);
        return;
    }
    if (!isPress(sender, type) || !CPopupWindow::isNamed(sender, "monster_nn")) {
        return;
    }
    int id = -1;
    // The nearest touch group above the icon is the row, and its tag gives the id: 500012 means id
    // 12. If no group is found the id stays -1, and getEntry turns that or any foreign tag into
    // null.
    for (auto* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            id = node->getTag() - kRowTagBase;
            break;
        }
    }
    const CEntry* entry = getEntry(id);
    if (!entry) {
        return;
    }
    // In steps 1 and 2 only the tutorial's kind may be picked, so it ends up in both slots.
    if (tutorial && (step == 1 || step == 2) && entry->idx != kTutorialKind) {
        CTutorial::refuse(kTextPickTutorialKind);
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    setMonsterSelect(id);
    // The first pick leaves the step as it is. Only when both slots are filled does the ring move
    // from the list to the mix button.
    if (tutorial && (step == 1 || step == 2) && m_SlotIndex[0] >= 0 && m_SlotIndex[1] >= 0) {
        info->mission_combination_step = 3;
        if (m_ListContainer) {
            m_ListContainer->removeChildByTag(CTutorialRing::kTag);
        }
        const CTouchGroup* panel = getPanel();
        CTutorialRing::addTo(this, CPoint(554, (panel ? panel->getPositionY() : 0) + 67));
    }
}

// ---------------------------------------------------------------------------
// The price window

void CGameMonsterCombination::setWindowCombination(int gold, int gem, int probability, int newKind)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // Kept for later: the prices are checked on the button press and taken off in setWindowResult,
    // and newKind goes back to the server with the mix request.
    m_PriceGold = gold;
    m_PriceGem = gem;
    m_NewKind = newKind;
    CTouchGroup* window = CPopupWindow::open(kPricePopup);
    if (!window) {
        // Without a window there is nothing left to react to, so touches are given back to the
        // main scene here.
        main->setTouch(true);
        return;
    }
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (info && info->mission_combination_idx == kTutorialCounter && info->mission_combination_step == 4) {
        const float windowHeight = CDirector::getInstance()->getWinSize().height;
        // The ring is added to the main scene, so touchCombination must remove it from there. Half
        // of the height left over by the window is added to y, which keeps the ring in place on
        // the centered window at any screen height.
        CTutorialRing::addTo(main, CPoint(454, 80 + (windowHeight - kPricePopup.m_Height) / 2));
    }
    for (const char* name : {"close_button_mix", "Button_mixnomal", "Button_mixspcial"}) {
        CPopupWindow::wireButton(window, name, this, &CGameMonsterCombination::touchCombination);
    }
    // Both halves of the window use the same code and differ only in widget names, so a new field
    // for a material needs a name for each side.
    const struct {
        const CEntry* entry;
        const char* nameLabel;
        const char* picture;
        const char* stars;
        const char* attack;
        const char* defense;
    } materials[2] = {
        {getEntry(m_SlotIndex[0]), "nn_mon_name_le", "mon_n_le", "star_nn_le_%d", "att_num_le", "shd_num_le"},
        {getEntry(m_SlotIndex[1]), "nn_mon_name_ri", "mon_n_ri", "star_nn_ri_%d", "att_num_ri", "shd_num_ri"},
    };
    for (const auto& material : materials) {
        if (!material.entry) {
            continue;
        }
        CWidgetSetter::setText(window, material.nameLabel, material.entry->name);
        CWidgetSetter::setImage(window, material.picture,
                                iconFile(material.entry->image_grade, material.entry->image_index));
        CWidgetSetter::setStars(window, material.stars, 5, material.entry->grade);
        CWidgetSetter::setText(window, material.attack, CUtility::getCommaNumber(material.entry->attack));
        CWidgetSetter::setText(window, material.defense, CUtility::getCommaNumber(material.entry->defense));
    }
    CWidgetSetter::setText(window, "name_mix_1", getUiText(31));
    CWidgetSetter::setText(window, "name_mix_2", getUiText(31));
    CWidgetSetter::setText(window, "mixsuc_percent_1", getUiText(32));
    CWidgetSetter::setText(window, "mix_cost_nom", getUiText(33));
    CWidgetSetter::setText(window, "mixsuc_percent_2", getUiText(34));
    CWidgetSetter::setText(window, "mix_cost_spc", getUiText(35));
    CWidgetSetter::setText(window, "mixnomal_txt", getUiText(36));
    CWidgetSetter::setText(window, "mixspcial_txt", getUiText(37));
    char percent[32];
    // The chance is capped for display, so 120 is shown as 100%. The gem mix has a fixed text of
    // 100% further down.
    std::snprintf(percent, sizeof(percent), "%d%%", std::min(probability, 100));
    CWidgetSetter::setText(window, "mixsuc_percent_1_num", percent);
    CWidgetSetter::setText(window, "mix_cost_num", CUtility::getCommaNumber(gold));
    CWidgetSetter::setText(window, "mixsuc_percent_2_num", "100%");
    CWidgetSetter::setText(window, "mix_cost_numjewel", CUtility::getCommaNumber(gem));
}

void CGameMonsterCombination::touchCombination(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Cleared on every press, so a shop question from an earlier press cannot change how the
    // window closes this time.
    m_isGotoShop = false;
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!main || !info) {
        return;
    }
    const bool tutorial = info->mission_combination_idx == kTutorialCounter && info->mission_combination_step == 4;
    const CEntry* left = getEntry(m_SlotIndex[0]);
    const CEntry* right = getEntry(m_SlotIndex[1]);
    if (CPopupWindow::isNamed(sender, "close_button_mix")) {
        // At step 4 closing and the gold mix are both refused, which leaves the gem mix as the
        // only way on.
        if (tutorial) {
            main->setOneTimeMessage(info->getText(kTextTakeGemMix));
            return;
        }
        CPopupWindow::accept();
        setCloseCombination();
        return;
    }
    if (CPopupWindow::isNamed(sender, "Button_mixnomal")) {
        if (tutorial) {
            CPopupWindow::refuse(info->getText(kTextTakeGemMix));
            return;
        }
        // Having exactly the price is enough. When gold is short no request is sent; the shop
        // question gets setCloseCombination as its callback, and the flag set before it tells that
        // method to drop the price window at once.
        if (info->gold < m_PriceGold) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            m_isGotoShop = true;
            main->setWindowGotoShopQuestion(getUiText(99), getUiText(100), 1, 111,
                                            CPopupWindow::getWindow(kPricePopup), this,
                                            &CGameMonsterCombination::setCloseCombination);
            return;
        }
        if (!left || !right || !manager) {
            return;
        }
        // Set before the request, because setWindowResult uses it to decide whether gold or gems
        // are reduced.
        m_isGemMix = false;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        // The first argument is 0 for the gold mix and 1 for the gem mix; the rest is the same for
        // both.
        manager->RequestMonsterCombinationResult(0, left->idx, right->idx, m_SlotGrade[0], m_NewKind);
        return;
    }
    if (CPopupWindow::isNamed(sender, "Button_mixspcial")) {
        if (info->gem < m_PriceGem) {
            CGameSound::playEFF(CPopupWindow::kErrorSound);
            m_isGotoShop = true;
            main->setWindowGotoShopQuestion(getUiText(101), getUiText(102), 2, 0,
                                            CPopupWindow::getWindow(kPricePopup), this,
                                            &CGameMonsterCombination::setCloseCombination);
            return;
        }
        if (!left || !right || !manager) {
            return;
        }
        if (tutorial) {
            main->removeChildByTag(CTutorialRing::kTag);
        }
        m_isGemMix = true;
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        manager->RequestMonsterCombinationResult(1, left->idx, right->idx, m_SlotGrade[0], m_NewKind);
    }
}

void CGameMonsterCombination::setCloseCombination()
{
    // Also called on the way to the result, when the window may already be gone, so a missing
    // window is simply skipped.
    if (!CPopupWindow::getWindow(kPricePopup)) {
        return;
    }
    if (m_isGotoShop) {
        // On the way to the shop the callback is run directly instead of being handed to
        // CPopupWindow::close, so the window is removed and the run position restored before this
        // returns.
        cbCloseCombination(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kPricePopup, this, &CGameMonsterCombination::cbCloseCombination);
}

void CGameMonsterCombination::cbCloseCombination(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kPricePopup);
    CGameMain* main = CGameMain::getInstance();
    // The position is put back only if it is still the price window's. On the way to the result
    // this callback can run after the result window has set its own position, which must not be
    // overwritten.
    if (main && main->getRunPosition() == kPricePopup.m_RunPosition) {
        main->getRunPositionParent();
        main->setRunPosition(kRunPosition, 0);
    }
}

// ---------------------------------------------------------------------------
// The result

void CGameMonsterCombination::setAnimationCombination(bool success, int newIdx, const char* name,
                                                      const char* comment, int attack, int defense, int attribute,
                                                      int grade)
{
    // The outcome is stored first, because the result window is built from these fields once the
    // overlay has finished and the arguments are gone. Null texts become empty strings.
    m_isResultSuccess = success;
    m_NewIdx = newIdx;
    m_NewName = name ? name : "";
    m_NewComment = comment ? comment : "";
    m_NewAttack = attack;
    m_NewDefense = defense;
    m_NewAttribute = attribute;
    m_NewGrade = grade;
    CGameApp* app = CGameApp::getInstance();
    CGameMain* main = CGameMain::getInstance();
    const CEntry* left = getEntry(m_SlotIndex[0]);
    const CEntry* right = getEntry(m_SlotIndex[1]);
    // With the animation option at 0 the overlay is skipped and the result window opens directly.
    if (!app || !main || app->m_Option.anitake == 0) {
        setCloseCombination();
        setWindowResult();
        return;
    }
    main->setTouch(false);
    // The two mixed monsters come first and the new one last. The first member says whether there
    // is a picture to show, so an emptied slot or an unknown kind is passed as false instead of
    // being left out.
    const CGameMonsterCombinationOverlay::CMaterial materials[3] = {
        {left != nullptr, left ? left->image_grade : 0, left ? left->image_index : 0},
        {right != nullptr, right ? right->image_grade : 0, right ? right->image_index : 0},
        {CMonsterTable::isKind(newIdx), CMonsterTable::getImageGrade(newIdx), CMonsterTable::getImageIndex(newIdx)},
    };
    // If the overlay cannot start, its end callback would not come, so it is called by hand and
    // the result window still opens.
    if (!CGameMonsterCombinationOverlay::play(success, materials, this,
                                     &CGameMonsterCombination::cbAnimationCombinationFinished)) {
        cbAnimationCombinationFinished();
    }
}

// The overlay is finished first, then the price window is closed, and only then is the result
// opened, the same order as when no animation is played.
void CGameMonsterCombination::cbAnimationCombinationFinished()
{
    CGameMonsterCombinationOverlay::finish();
    setCloseCombination();
    setWindowResult();
}

void CGameMonsterCombination::setWindowResult()
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kResultPopup);
    if (!window) {
        main->setTouch(true);
        return;
    }
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameMonsterCombination::touchResult);
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameMonsterCombination::touchResult);
    CWidgetSetter::setVisible(window, "have", false);
    CWidgetSetter::setText(window, "name_01", m_NewName);
    CWidgetSetter::setText(window, "name_02", m_NewName);
    CWidgetSetter::setText(window, "mix_txt", getUiText(m_isResultSuccess ? 38 : 39));
    if (!m_isResultSuccess) {
        // The same label serves both outcomes; only its text changes, and a failure turns it red.
        if (CWidget* label = window->getWidgetByName("mix_txt")) {
            label->setColor(CColor3B{255, 0, 0});
        }
    }
    // The new name is put into the server's text for this outcome.
    CWidgetSetter::setText(window, "mixexpl_txt",
                           CUtility::makeServerText(getUiText(m_isResultSuccess ? 40 : 41), m_NewName.c_str()));
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(m_NewAttack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(m_NewDefense));
    CWidgetSetter::setText(window, "cfm_txt", getUiText(42));
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", m_NewIdx);
    CWidgetSetter::setText(window, "rank_num", rank);
    CUniqueMonsterEntry::setCommentBox(window, m_NewComment.c_str());
    CWidgetSetter::setStars(window, "star_%d", 5, m_NewGrade);
    CUniqueMonsterEntry::setAttributeIcons(window, m_NewAttribute);
    // An unknown kind still opens the window with its texts; the flag tells addPanelMonster that
    // there is no such monster in the table.
    const bool known = CMonsterTable::isKind(m_NewIdx);
    CUniqueMonsterEntry::addPanelMonster(window, "info_mon_mix", known, CMonsterTable::getImageGrade(m_NewIdx),
                                         CMonsterTable::getImageIndex(m_NewIdx));
    // The price comes off whatever the outcome.
    if (CUserInfo* info = main->m_UserInfo) {
        if (m_isGemMix) {
            // Computed in 64 bits so that the subtraction cannot overflow, then held at zero: 30
            // gems less a price of 50 gives -20 and is stored as 0.
            const int64_t left = static_cast<int64_t>(info->gem) - m_PriceGem;
            info->gem = left >= 1 ? static_cast<int32_t>(left) : 0;
        } else {
            const int64_t left = info->gold - static_cast<int64_t>(m_PriceGold);
            // Gold is held at zero in the same way and also limited to kGoldCap at the top.
            info->gold = left > 0 ? std::min(left, CUserInfo::kGoldCap) : 0;
        }
        // The frame shows the player's gold and gems, so it is refreshed once the new amount is
        // stored.
        main->updateFrameUserInfo();
    }
}

void CGameMonsterCombination::touchResult(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Both buttons do the same; the result can only be confirmed, not undone.
    if (CPopupWindow::isNamed(sender, "button_wclose") || CPopupWindow::isNamed(sender, "button_cfm")) {
        CPopupWindow::accept();
        setCloseResult();
    }
}

void CGameMonsterCombination::setCloseResult()
{
    CPopupWindow::close(kResultPopup, this, &CGameMonsterCombination::cbCloseResult);
}

void CGameMonsterCombination::cbCloseResult(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kResultPopup);
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        main->setRunPosition(kRunPosition, 0);
    }
    CNetworkManager* manager = CGameApp::getNetworkManager();
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // Without a network manager no list will be requested and no reply can follow, so touches are
    // switched back on here.
    if (!manager) {
        if (main) {
            main->setTouch(true);
        }
        return;
    }
    // The mix has changed what the player owns, so the rows on screen are out of date and a new
    // list is asked for. When the tutorial counter has reached 4 the reinforcement list is
    // requested instead, which takes the player on from this screen.
    if (info && info->mission_combination_idx == 4) {
        manager->RequestMonsterReinforcementList(false);
    } else {
        manager->RequestMonsterCombinationList(true);
    }
}
