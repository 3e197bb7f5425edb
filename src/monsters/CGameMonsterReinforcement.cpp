/*
 * Lets the player put two monsters of the same grade into a left and a right slot, asks the server
 * for a price, then for the merged monster, and shows it. The reply's monsters are stored at the
 * index equal to their id, and the slots hold ids into those lists, so lookups go through
 * getNormal and getUnique. A pick or a removal changes a slot and then repaints the rows and the
 * start button. Control then runs from the start button to the price window, the result request,
 * the optional animation and the result window, whose closing requests the list again. The list
 * height has to be set before the contents and the entries, since both measure from the container.
 * Tutorial counters kept in the user info decide which touches are refused on the way.
 */
#include "monsters/CGameMonsterReinforcement.h"

#include "app/CGameApp.h"
#include "kit/CGameSound.h"
#include "kit/CMonsterTable.h"
#include "kit/CTutorialRing.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CGameMain.h"
#include "main/CRunPosition.h"
#include "main/CTutorial.h"
#include "monsters/CGameMonsterCombinationOverlay.h"
#include "monsters/CMonsterTabBar.h"
#include "net/CNetworkManager.h"
#include "net/CReplyReader.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLayer.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CTouchGroup.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Text items of the player record.
constexpr int kTextTutorialKind = 38;
// Shown when the player touches something else while the tutorial waits for the start button
// (counter 9, step 0).
constexpr int kTextPressReinforce = 39;
// Shown when the player tries to close the price window during the tutorial's payment step
// (counter 9, step 1).
constexpr int kTextPayGold = 40;

// The bool exists so that the rule is registered during static initialisation, before any screen
// is built. The handler looks the screen up again at each press because the pointer may be null by
// then, in which case the press goes to the home button.
const bool s_isScreenRow = CRunPosition::registerRule(CGameMonsterReinforcement::kRunPosition, [](CGameMain* main) {
    if (CGameMonsterReinforcement* screen = main ? main->m_GameMonsterReinforcement : nullptr) {
        screen->pressBackKey();
    } else {
        CRunPosition::pressHomeButton(main);
    }
});
// The handler passes the widget on as an ENDED touch, so leaving by the back key takes the same
// path as tapping the close button, including the tutorial's refusal to close.
const bool s_isPriceRow = CRunPosition::registerPopup(
    CGameMonsterReinforcement::kPricePopup.m_RunPosition, CGameMonsterReinforcement::kPricePopup.m_WindowTag,
    "close_button_1_1_2_0", [](CGameMain* main, CWidget* widget) {
        if (main && main->m_GameMonsterReinforcement) {
            main->m_GameMonsterReinforcement->touchReinforcement(widget, CTouchEventType::ENDED);
        }
    });
// Same scheme for the result window: the press ends in touchResult, so the list is requested again
// whichever way the window is closed.
const bool s_isResultRow = CRunPosition::registerPopup(
    CGameMonsterReinforcement::kResultPopup.m_RunPosition, CGameMonsterReinforcement::kResultPopup.m_WindowTag,
    "button_close", [](CGameMain* main, CWidget* widget) {
        if (main && main->m_GameMonsterReinforcement) {
            main->m_GameMonsterReinforcement->touchResult(widget, CTouchEventType::ENDED);
        }
    });

// Rounds up: a full row of kColumns gives 1, one monster more gives 2. Zero needs its own case,
// because (0 - 1) / kColumns truncates to 0 and would otherwise count as one row.
int rowsOf(int count)
{
    return count > 0 ? (count - 1) / CGameMonsterReinforcement::kColumns + 1 : 0;
}

// The index is padded to two digits: grade 3 and index 7 give "monster/icon/n_3_07.png". The
// buffer holds the longest pair of ints.
std::string iconFile(int imageGrade, int imageIndex)
{
    char file[64];
    std::snprintf(file, sizeof(file), "monster/icon/n_%d_%02d.png", imageGrade, imageIndex);
    return file;
}

std::string fraction(int a, int b)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", a, b);
    return text;
}

std::string range(int from, int to)
{
    std::string text = CUtility::getCommaNumber(from);
    text += " ~ ";
    text += CUtility::getCommaNumber(to);
    return text;
}

// Puts a picked monster on a slot button. The same picture serves the normal and the pressed
// state, so the icon does not change under the finger. The stars are set even when the button is
// not found.
void showOnButton(CTouchGroup* group, const char* name, const char* stars, const std::string& icon, int grade)
{
    if (auto* button = group ? group->getWidgetByName<CButton>(name) : nullptr) {
        // A kind the catalogue does not know shows no icon.
        if (!icon.empty()) {
            button->loadTextureNormal(icon);
            button->loadTexturePressed(icon);
        }
        CWidgetSetter::setLive(button, true);
    }
    CWidgetSetter::setStars(group, stars, 5, grade);
}

// Empties a slot button. Its touch flag matters beyond the display, because isMonsterAdded reads
// that flag to decide whether the slot is filled.
void takeOff(CTouchGroup* group, const char* name)
{
    if (CWidget* button = group ? group->getWidgetByName(name) : nullptr) {
        CWidgetSetter::setLive(button, false);
        button->setEnabled(false);
    }
}

// The id of the row a pressed icon sits in (its touch group's tag less
// `base`), or -1.
int rowId(CRef* sender, int base)
{
    // Climbs from the icon to the nearest touch group and judges by that group alone. With a tag
    // of base + 7 the answer is 7; a tag outside the 100000 numbers from base belongs to some
    // other kind of row and gives -1, as does a null sender.
    for (auto* node = dynamic_cast<CNode*>(sender); node; node = node->getParent()) {
        if (dynamic_cast<CTouchGroup*>(node)) {
            const int tag = node->getTag();
            return tag >= base && tag < base + 100000 ? tag - base : -1;
        }
    }
    return -1;
}

// The panel whose colour greys a whole row: "Panel_20", or the unique
// monster cell's own panel.
CWidget* rowPanel(CTouchGroup* row)
{
    // Both kinds of row are painted by the same code, so the panel is looked up under the first
    // name and then under the second. The result is null if the row has neither.
    if (!row) {
        return nullptr;
    }
    CWidget* panel = row->getWidgetByName(CPopupWindow::kPanelName);
    return panel ? panel : row->getWidgetByName("kk_cell");
}

} // namespace

CGameMonsterReinforcement* CGameMonsterReinforcement::create()
{
    return vcCreate<CGameMonsterReinforcement>();
}

bool CGameMonsterReinforcement::init()
{
    if (!CGameListScreen::init()) {
        return false;
    }
    // The list refills the town's four monsters.
    if (CUserInfo* info = CGameMain::getCurrentUserInfo()) {
        // Has to happen before setEntries, which writes the listed unique monsters back through
        // copyToTown. Clearing later would wipe what it wrote.
        for (int i = 0; i < CUserInfo::kUniqueSlots; ++i) {
            info->monster_unique_idx[i] = 0;
            info->monster_unique_midx[i] = 0;
        }
    }
    return true;
}

void CGameMonsterReinforcement::onExit()
{
    // With both lists empty, getNormal and getUnique return null for any id, so slot numbers left
    // over from before no longer lead to an entry. Pointers obtained from them earlier are invalid
    // after this.
    m_Normal.clear();
    m_Unique.clear();
    CGameListScreen::onExit();
}

void CGameMonsterReinforcement::draw()
{
    // Both opacity updates come before the base class draws, so that the overlay and the result
    // window's monster are drawn with this frame's value and not the last one.
    CGameMonsterCombinationOverlay::followOpacity();
    CUniqueMonsterEntry::followPanelOpacity(kResultPopup.m_WindowTag);
    CGameListScreen::draw();
}

// ---------------------------------------------------------------------------
// The reply's monsters

std::vector<CGameMonsterReinforcement::CNormalEntry> CGameMonsterReinforcement::collectNormal(
    const tinyxml2::XMLElement* root)
{
    // Works in two passes, because the limit for ids is the number of listed monsters and that is
    // known only after a full count. Three listed monsters with ids 0, 1 and 5 give a count of 3,
    // so the one with id 5 is dropped. This keeps a bad id in the reply from making setEntries
    // allocate a huge list.
    auto listed = [](int grade) { return grade >= kFirstGrade && grade <= kLastGrade; };
    int count = 0;
    for (auto* e = root ? root->FirstChildElement("monster_normal") : nullptr; e;
         e = e->NextSiblingElement("monster_normal")) {
        count += listed(CReplyReader::intAttribute(e, "grade")) ? 1 : 0;
    }
    std::vector<CNormalEntry> entries;
    std::vector<bool> taken(static_cast<size_t>(count), false);
    for (auto* e = root ? root->FirstChildElement("monster_normal") : nullptr; e;
         e = e->NextSiblingElement("monster_normal")) {
        CNormalEntry entry;
        entry.id = CReplyReader::intAttribute(e, "id");
        entry.grade = CReplyReader::intAttribute(e, "grade");
        // Filters before the other attributes are read. For a repeated id the first monster wins,
        // and the result keeps the reply's order, which is also the order of the rows.
        if (!listed(entry.grade) || entry.id < 0 || entry.id >= count || taken[static_cast<size_t>(entry.id)]) {
            continue;
        }
        taken[static_cast<size_t>(entry.id)] = true;
        entry.idx = CReplyReader::intAttribute(e, "midx");
        entry.name = CReplyReader::textAttribute(e, "name");
        entry.count = CReplyReader::intAttribute(e, "count");
        entry.request_level = CReplyReader::intAttribute(e, "request_level");
        entry.attack = CReplyReader::intAttribute(e, "attack");
        entry.defense = CReplyReader::intAttribute(e, "defense");
        entry.image_grade = CReplyReader::intAttribute(e, "image_grade");
        entry.image_index = CReplyReader::intAttribute(e, "image_index");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<CUniqueMonsterEntry> CGameMonsterReinforcement::collectUnique(const tinyxml2::XMLElement* root)
{
    // Counts from grade 1, unlike the normal monsters, which start at kFirstGrade. Low unique
    // monsters get no row but still count towards the holding limit and still go to the town.
    auto counted = [](int grade) { return grade >= 1 && grade <= kLastGrade; };
    int count = 0;
    for (auto* e = root ? root->FirstChildElement("monster_unique") : nullptr; e;
         e = e->NextSiblingElement("monster_unique")) {
        count += counted(CReplyReader::intAttribute(e, "grade")) ? 1 : 0;
    }
    std::vector<CUniqueMonsterEntry> entries;
    std::vector<bool> taken(static_cast<size_t>(count), false);
    for (auto* e = root ? root->FirstChildElement("monster_unique") : nullptr; e;
         e = e->NextSiblingElement("monster_unique")) {
        CUniqueMonsterEntry entry = CUniqueMonsterEntry::read(e, CUniqueMonsterEntry::EIdxWidth::Bits32);
        // The same id rule as in collectNormal: below the count, not negative, and the first of
        // any duplicates.
        if (!counted(entry.grade) || entry.id < 0 || entry.id >= count || taken[static_cast<size_t>(entry.id)]) {
            continue;
        }
        taken[static_cast<size_t>(entry.id)] = true;
        entries.push_back(std::move(entry));
    }
    return entries;
}

float CGameMonsterReinforcement::getListHeight(const std::vector<CNormalEntry>& normal,
                                               const std::vector<CUniqueMonsterEntry>& unique)
{
    // Must follow the same layout as the walk in setEntries, or the rows would overrun the
    // container or leave a gap.
    float height = kListBase;
    for (int grade = kFirstGrade; grade <= kLastGrade; ++grade) {
        const int n = static_cast<int>(
            std::count_if(normal.begin(), normal.end(), [grade](const CNormalEntry& e) { return e.grade == grade; }));
        const int u = static_cast<int>(std::count_if(unique.begin(), unique.end(),
                                                     [grade](const CUniqueMonsterEntry& e) { return e.grade == grade; }));
        // Normal and unique monsters are rounded up separately because they never share a row: one
        // of each in a grade takes a title bar and two rows. A grade with neither adds nothing,
        // not even its bar.
        if (n + u > 0) {
            height += kGradeBarHeight + kRowHeight * static_cast<float>(rowsOf(n) + rowsOf(u));
        }
    }
    return height;
}

int64_t CGameMonsterReinforcement::getHoldingLimit(int64_t buildings)
{
    // Starts at 30 and grows by 10 for each building, so 4 buildings allow 70. The sum is made in
    // 128 bits because a huge building count would overflow 64 bits in the multiplication; the
    // clamp then brings it back into range.
    const __int128 limit = 30 + static_cast<__int128>(10) * buildings;
    return static_cast<int64_t>(std::clamp<__int128>(limit, INT64_MIN, INT64_MAX));
}

const CGameMonsterReinforcement::CNormalEntry* CGameMonsterReinforcement::getNormal(int id) const
{
    // The id is used directly as the index. Places that no monster took carry id -1, so comparing
    // the stored id makes a gap return null just like an id out of range, and -1 from an empty
    // slot is covered too. The pointer holds only until the list is next assigned or cleared.
    if (id < 0 || id >= static_cast<int>(m_Normal.size()) || m_Normal[static_cast<size_t>(id)].id != id) {
        return nullptr;
    }
    return &m_Normal[static_cast<size_t>(id)];
}

const CUniqueMonsterEntry* CGameMonsterReinforcement::getUnique(int id) const
{
    // The same lookup rule as getNormal, including null for an empty slot's -1.
    if (id < 0 || id >= static_cast<int>(m_Unique.size()) || m_Unique[static_cast<size_t>(id)].id != id) {
        return nullptr;
    }
    return &m_Unique[static_cast<size_t>(id)];
}

CTouchGroup* CGameMonsterReinforcement::getPanel() const
{
    return dynamic_cast<CTouchGroup*>(getChildByTag(kPanelTag));
}

int CGameMonsterReinforcement::getSlotKind(int slot) const
{
    // Gives 0 when the slot is empty, when it holds a unique monster or when the slot number is
    // out of range. The requests send this next to getSlotUnique, so a filled slot is described by
    // one of the two numbers and the other stays 0.
    const CNormalEntry* entry = slot >= 0 && slot < 2 ? getNormal(m_NormalSlot[slot]) : nullptr;
    return entry ? entry->idx : 0;
}

int CGameMonsterReinforcement::getSlotUnique(int slot) const
{
    // Counterpart of getSlotKind: 0 unless the slot holds a unique monster.
    const CUniqueMonsterEntry* entry = slot >= 0 && slot < 2 ? getUnique(m_UniqueSlot[slot]) : nullptr;
    return entry ? entry->getRequestIdx() : 0;
}

// ---------------------------------------------------------------------------
// Frame, panel and rows

void CGameMonsterReinforcement::setDisplayFrame()
{
    CMonsterTabBar::add(this, 4, 15, &CGameMonsterReinforcement::touchEvent);
    // The list reaches up to 241 below the top, which is the height at which setGameContents
    // places the panel, so the two meet without overlapping. Change both numbers together.
    addList(CSize(CDirector::getInstance()->getWinSize().width, getContentSize().height - 241), CPoint(0, 0), 10);
}

void CGameMonsterReinforcement::setListHeight(float listHeight, bool keepOffset, float offset)
{
    setListHeightInView(listHeight, keepOffset, offset);
}

void CGameMonsterReinforcement::setGameContents()
{
    if (CTouchGroup* panel = CWidgetSetter::loadGroup(kPanelLayout)) {
        panel->setPosition(0, getContentSize().height - 241);
        // Removing the old panel first lets this run twice without stacking two panels under one
        // tag, where getPanel could find the wrong one.
        removeChildByTag(kPanelTag);
        addChild(panel, 9, kPanelTag);
        CWidgetSetter::setText(panel, "inch_on_txt", getUiText(43));
        CWidgetSetter::setText(panel, "inch_off_txt", getUiText(43));
        CWidgetSetter::setText(panel, "resource_txt", getUiText(106));
        // The listeners are attached once, here, but the buttons start switched off: the four slot
        // buttons wake when a monster is picked and the start button when both slots are filled.
        for (const char* name : {"mon_nn_le", "mon_nn_ri", "mon_kk_le", "mon_kk_ri", "btt_inch_on"}) {
            if (CWidget* button = panel->getWidgetByName(name)) {
                button->addTouchEventListener(this, &CGameMonsterReinforcement::touchEvent);
                button->setPressedActionEnabled(true);
                takeOff(panel, name);
            }
        }
        CWidgetSetter::setVisible(panel, "mon_kk_le_g", false);
        CWidgetSetter::setVisible(panel, "mon_kk_ri_g", false);
        // Unlike the slot buttons, the item button is live from the start, since items may be
        // chosen before any monster.
        if (CWidget* item = CWidgetSetter::setLive(panel, "btt_item_kk", this, &CGameMonsterReinforcement::touchEvent)) {
            item->setPressedActionEnabled(true);
        }
        for (const char* name : {"button_inch_off", "button_inch_on", "btt_inch_off"}) {
            CWidgetSetter::setVisible(panel, name, true);
        }
        refreshItemCount();
    }
    if (m_ListContainer) {
        if (CSprite* backing = CSprite::create(CGameMonsterCombination::kBacking)) {
            const float windowHeight = CDirector::getInstance()->getWinSize().height;
            const CSize size = backing->getContentSize();
            const CSize container = m_ListContainer->getContentSize();
            backing->setAnchorPoint(CPoint(0, 0));
            // The backing begins below the container and ends at its top. With a window of 960 and
            // a container of 1000 it starts at -752 and is 1752 tall, so it ends at 1000. The
            // container's height is read once, so it must already be final.
            backing->setPosition(0, 208 - windowHeight);
            // Guards the divisions below against a picture without a size.
            if (size.width > 0 && size.height > 0) {
                backing->setScaleX(container.width / size.width);
                backing->setScaleY((container.height + windowHeight - 208) / size.height);
            }
            // Depth 1 keeps the backing behind the rows and grade bars, which are added at depth
            // 10.
            m_ListContainer->addChild(backing, 1);
        }
    }
    if (CGameMain* main = CGameMain::getInstance()) {
        main->setRunPosition(kRunPosition, 0);
    }
}

void CGameMonsterReinforcement::setEntries(std::vector<CNormalEntry> normal, std::vector<CUniqueMonsterEntry> unique)
{
    // One place per id the reply may use (the collectors keep ids below
    // the number of listed monsters, so this never exceeds the reply).
    int normalPlaces = 0;
    // Ids may have gaps: ids 0, 1 and 3 need four places, and place 2 stays a placeholder.
    for (const CNormalEntry& entry : normal) {
        normalPlaces = std::max(normalPlaces, entry.id + 1);
    }
    int uniquePlaces = 0;
    for (const CUniqueMonsterEntry& entry : unique) {
        uniquePlaces = std::max(uniquePlaces, entry.id + 1);
    }
    // Counts places, gaps included, while the unique count below counts monsters. The two differ
    // as soon as an id is missing.
    m_NormalCount = normalPlaces;
    // The capacity rule counts the unique monsters held.
    m_UniqueCount = static_cast<int32_t>(unique.size());
    m_Normal.assign(static_cast<size_t>(normalPlaces), CNormalEntry());
    for (CNormalEntry& entry : m_Normal) {
        // Marks the place as empty. Without it a default entry could pass for a real monster at
        // its index; loops over the list skip negative ids.
        entry.id = -1;
    }
    m_Unique.assign(static_cast<size_t>(uniquePlaces), CUniqueMonsterEntry());
    for (CUniqueMonsterEntry& entry : m_Unique) {
        entry.id = -1;
    }
    // Every unique monster holds its place (grades 1 and 2 get no row).
    for (const CUniqueMonsterEntry& entry : unique) {
        // Indexes without a check, so ids must not be negative; collectUnique guarantees this.
        m_Unique[static_cast<size_t>(entry.id)] = entry;
        entry.copyToTown(CGameMain::getCurrentUserInfo());
    }
    // Without a container there are no rows, and the normal monsters stay placeholders as well,
    // because setMonsterNormalEntry is what stores them. The unique ones are already in place.
    if (!m_ListContainer) {
        return;
    }
    // The walk starts at the container's top edge and goes down, since y grows upwards. After each
    // block y is the top edge of the next one.
    float y = m_ListContainer->getContentSize().height;
    for (int grade = kFirstGrade; grade <= kLastGrade; ++grade) {
        const bool any = std::any_of(normal.begin(), normal.end(), [grade](const CNormalEntry& e) { return e.grade == grade; }) ||
                         std::any_of(unique.begin(), unique.end(), [grade](const CUniqueMonsterEntry& e) { return e.grade == grade; });
        if (!any) {
            continue;
        }
        setGradeTitle(y, grade);
        y -= kGradeBarHeight;
        // k counts the monsters of this grade drawn so far: the remainder by kColumns is the
        // column and the quotient the line.
        int k = 0;
        for (const CNormalEntry& entry : normal) {
            if (entry.grade == grade) {
                setMonsterNormalEntry(k % kColumns, y - kRowHeight * static_cast<float>(k / kColumns), entry);
                ++k;
            }
        }
        // Moves below the last normal row even if it is only partly filled, so that the unique
        // monsters start on a line of their own.
        y -= kRowHeight * static_cast<float>(rowsOf(k));
        k = 0;
        for (const CUniqueMonsterEntry& entry : unique) {
            if (entry.grade == grade) {
                setMonsterUniqueEntry(k % kColumns, y - kRowHeight * static_cast<float>(k / kColumns), entry);
                ++k;
            }
        }
        y -= kRowHeight * static_cast<float>(rowsOf(k));
    }
}

void CGameMonsterReinforcement::setGradeTitle(float y, int grade)
{
    CTouchGroup* bar = m_ListContainer ? CWidgetSetter::loadGroup(CGameMonsterCombination::kGradeBarLayout) : nullptr;
    if (!bar) {
        return;
    }
    // The given y is the bar's top edge, so the bar is lowered by its own height.
    bar->setPosition(0, y - kGradeBarHeight);
    m_ListContainer->addChild(bar, 10);
    const char* const names[] = {"uncommon", "rare", "legend", "epic", "demigod", "god"};
    // The bar's layout carries the titles of all the grades and one is left visible. The array
    // starts at grade 2, so grade 4 shows names[2], "legend".
    for (int g = 2; g <= 7; ++g) {
        CWidgetSetter::setVisible(bar, names[g - 2], g == grade);
    }
}

void CGameMonsterReinforcement::setMonsterNormalEntry(int column, float y, const CNormalEntry& entry)
{
    // An id without a place would write outside the list, so such an entry is neither stored nor
    // drawn.
    if (entry.id < 0 || entry.id >= static_cast<int>(m_Normal.size())) {
        return;
    }
    // Stored before the layout is loaded, so picks and price data can still find the monster if
    // its row cannot be built.
    m_Normal[static_cast<size_t>(entry.id)] = entry;
    CTouchGroup* row = m_ListContainer ? CWidgetSetter::loadGroup(CGameMonsterCombination::kRowLayout) : nullptr;
    if (!row) {
        return;
    }
    // Columns are 128 wide after a margin of 4, so column 2 starts at 260.
    row->setPosition(4 + 128 * static_cast<float>(column), y - 224);
    // The tag is the link back from the row to the monster: rowId recovers the id from a touch and
    // setEnabledMonsterList finds the row to grey.
    m_ListContainer->addChild(row, 10, kNormalTagBase + entry.id);
    CUtility::setWidgetChildColorFlag(row->getWidgetByName(CPopupWindow::kPanelName), true);
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // The ring tests the main track's step word.
    if (info && info->mission_combination_idx >= 4 && info->mission_combination_idx <= 8 && info->mission_step == 0 &&
        entry.idx == kTutorialKind) {
        CTutorialRing::addTo(m_ListContainer, CPoint(64 + 128 * static_cast<float>(column), y - 82));
    }
    CWidgetSetter::setText(row, "have", getUiText(30));
    CWidgetSetter::setText(row, "nn_mon_name", entry.name);
    CWidgetSetter::setText(row, "nn_att_num", CUtility::getCommaNumber(entry.attack));
    CWidgetSetter::setText(row, "nn_shd_num", CUtility::getCommaNumber(entry.defense));
    CWidgetSetter::setText(row, "have_num", CUtility::getCommaNumber(entry.count));
    if (auto* icon = row->getWidgetByName<CButton>("monster_nn")) {
        const std::string file = iconFile(entry.image_grade, entry.image_index);
        icon->loadTextureNormal(file);
        icon->loadTexturePressed(file);
        icon->setPressedActionEnabled(true);
        icon->addTouchEventListener(this, &CGameMonsterReinforcement::touchEvent);
        CWidgetSetter::setLive(icon, true);
    }
    CWidgetSetter::setStars(row, "star_nn_%d", 5, entry.grade);
}

void CGameMonsterReinforcement::setMonsterUniqueEntry(int column, float y, const CUniqueMonsterEntry& entry)
{
    CTouchGroup* cell =
        entry.addCell(m_ListContainer, column, y, kUniqueCellOffset, this, &CGameMonsterReinforcement::touchEvent);
    // addCell may give null, in which case there is nothing to colour. Otherwise the flag lets the
    // panel's grey reach the whole cell.
    if (cell) {
        CUtility::setWidgetChildColorFlag(rowPanel(cell), true);
    }
}

// ---------------------------------------------------------------------------
// Slots and items

bool CGameMonsterReinforcement::isMonsterAdded(int slot) const
{
    // Judges by the touch flag of the slot's button and not by the slot number alone, so the
    // answer is false while the panel is missing. The slot's content decides which of its two
    // buttons is asked.
    if (slot < 0 || slot > 1) {
        return false;
    }
    CTouchGroup* panel = getPanel();
    const char* name = m_UniqueSlot[slot] >= 0 ? (slot == 0 ? "mon_kk_le" : "mon_kk_ri")
                                               : (slot == 0 ? "mon_nn_le" : "mon_nn_ri");
    CWidget* button = panel ? panel->getWidgetByName(name) : nullptr;
    return button && button->isTouchEnabled();
}

void CGameMonsterReinforcement::setMonsterSelect(bool unique, int id)
{
    // One of the two lookups is made, so at most one pointer is set, and an unknown id leaves the
    // slots untouched.
    const CNormalEntry* normal = unique ? nullptr : getNormal(id);
    const CUniqueMonsterEntry* kk = unique ? getUnique(id) : nullptr;
    if (!normal && !kk) {
        return;
    }
    auto empty = [this](int slot) { return m_NormalSlot[slot] < 0 && m_UniqueSlot[slot] < 0; };
    // The left slot is filled first. A gap is reused: after removing the left monster while the
    // right one stays, the next pick goes left. With both slots full the pick is ignored. Grades
    // are not compared here; that relies on setEnabledMonsterList having switched off the rows
    // that do not fit.
    const int slot = empty(0) ? 0 : (empty(1) ? 1 : -1);
    if (slot < 0) {
        return;
    }
    CTouchGroup* panel = getPanel();
    if (kk) {
        m_UniqueSlot[slot] = id;
        // An unknown kind yields an empty name, which showOnButton takes as a sign to leave the
        // button's picture alone.
        const std::string icon = kk->isKnownKind() ? kk->getIconFile() : std::string();
        showOnButton(panel, slot == 0 ? "mon_kk_le" : "mon_kk_ri", slot == 0 ? "star_k_%d" : "star_kk_ri_%d", icon,
                     kk->grade);
        CWidgetSetter::setVisible(panel, slot == 0 ? "mon_kk_le_g" : "mon_kk_ri_g", true);
    } else {
        m_NormalSlot[slot] = id;
        showOnButton(panel, slot == 0 ? "mon_nn_le" : "mon_nn_ri", slot == 0 ? "star_nn_le_%d" : "star_nn_ri_%d",
                     iconFile(normal->image_grade, normal->image_index), normal->grade);
    }
    // Must come after the slot is written, because the rows and the start button are derived from
    // the slot numbers.
    setEnabledMonsterList();
}

void CGameMonsterReinforcement::setMonsterRemove(int slot)
{
    if (slot < 0 || slot > 1) {
        return;
    }
    CTouchGroup* panel = getPanel();
    // The slot is read before it is cleared, since its content tells which button and which group
    // to hide. The other slot does not move up.
    if (m_UniqueSlot[slot] >= 0) {
        takeOff(panel, slot == 0 ? "mon_kk_le" : "mon_kk_ri");
        CWidgetSetter::setVisible(panel, slot == 0 ? "mon_kk_le_g" : "mon_kk_ri_g", false);
    } else {
        takeOff(panel, slot == 0 ? "mon_nn_le" : "mon_nn_ri");
    }
    m_NormalSlot[slot] = -1;
    m_UniqueSlot[slot] = -1;
    setEnabledMonsterList();
}

void CGameMonsterReinforcement::setEnabledMonsterList()
{
    // Derives everything from the two slots. With both empty all rows are live, with both filled
    // none is, and with one filled the rows that could partner it stay live.
    auto filled = [this](int slot) { return m_NormalSlot[slot] >= 0 || m_UniqueSlot[slot] >= 0; };
    const bool left = filled(0);
    const bool right = filled(1);
    // Means something only when exactly one slot is filled; the code below uses it under that
    // condition.
    const int one = left ? 0 : 1;
    int grade = 0;
    if (left != right) {
        // For a slot holding a unique monster the normal slot is -1, so this lookup returns null
        // and the unique one is tried.
        if (const CNormalEntry* n = getNormal(m_NormalSlot[one])) {
            grade = n->grade;
        } else if (const CUniqueMonsterEntry* u = getUnique(m_UniqueSlot[one])) {
            grade = u->grade;
        }
    }
    // Colour and touch change together, so a greyed row cannot be picked and a bright one can.
    auto paint = [](CTouchGroup* row, const char* icon, bool enabled) {
        if (!row) {
            return;
        }
        if (CWidget* panel = rowPanel(row)) {
            panel->setColor(enabled ? CColor3B{255, 255, 255} : CColor3B{102, 102, 102});
        }
        if (CWidget* button = row->getWidgetByName(icon)) {
            button->setTouchEnabled(enabled);
        }
    };
    for (const CNormalEntry& entry : m_Normal) {
        if (entry.id < 0 || !m_ListContainer) {
            continue;
        }
        bool enabled = !(left && right);
        if (left != right) {
            // A normal kind may partner itself if the player owns more than one. With a grade 3
            // kind of count 1 in the slot its own row goes off and the other grade 3 rows stay on;
            // with count 2 its row stays on too.
            enabled = entry.grade == grade && (entry.id != m_NormalSlot[one] || entry.count > 1);
        }
        paint(dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(kNormalTagBase + entry.id)), "monster_nn",
              enabled);
    }
    for (const CUniqueMonsterEntry& entry : m_Unique) {
        if (entry.id < 0 || !m_ListContainer) {
            continue;
        }
        bool enabled = !(left && right);
        if (left != right) {
            // A unique row stands for a single monster, so it can never be its own partner,
            // whatever the grade.
            enabled = entry.grade == grade && entry.id != m_UniqueSlot[one];
        }
        paint(dynamic_cast<CTouchGroup*>(m_ListContainer->getChildByTag(CUniqueMonsterEntry::kCellTagBase + entry.id)),
              "monster_kk", enabled);
    }
    CTouchGroup* panel = getPanel();
    if (CWidget* button = panel ? panel->getWidgetByName("btt_inch_on") : nullptr) {
        // The live button and its "off" picture swap places here, so exactly one of the two states
        // is set after each change of the slots.
        CWidgetSetter::setLive(button, left && right);
        button->setEnabled(left && right);
    }
    CWidgetSetter::setVisible(panel, "btt_inch_off", !(left && right));
}

void CGameMonsterReinforcement::refreshItemCount()
{
    // Reads as chosen out of owned, for example 1/5.
    CWidgetSetter::setText(getPanel(), "use_num", fraction(m_UseItemCount, m_OwnedItemCount));
}

// ---------------------------------------------------------------------------
// Touches

void CGameMonsterReinforcement::pressBackKey()
{
    CGameMain* main = CGameMain::getInstance();
    CTouchGroup* panel = getPanel();
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // Outside the tutorial the key undoes picks before it leaves: with both slots filled the first
    // press empties the right one, the second the left one and the third goes home. During the
    // tutorial it goes straight to the home button's handling.
    if (main && panel && panel->isTouchEnabled() && info && info->mission_combination_idx == 0) {
        if (isMonsterAdded(1)) {
            setMonsterRemove(1);
            return;
        }
        if (isMonsterAdded(0)) {
            setMonsterRemove(0);
            return;
        }
    }
    CRunPosition::pressHomeButton(main);
}

void CGameMonsterReinforcement::touchEvent(CRef* sender, CTouchEventType type)
{
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    // Without user info both numbers are 0, which matches no tutorial stage, so nothing is
    // refused.
    const int counter = info ? info->mission_combination_idx : 0;
    const int step = info ? info->mission_combination_step : 0;
    const bool choosing = counter == 7 || counter == 8;
    const bool waitingForButton = counter == 9 && step == 0;
    // Tells the player why the touch is turned down and returns true, so callers can stop at once.
    // Outside these two stages it does nothing and returns false.
    auto refused = [choosing, waitingForButton]() {
        if (choosing) {
            CTutorial::refuse(kTextTutorialKind);
            return true;
        }
        if (waitingForButton) {
            CTutorial::refuse(kTextPressReinforce);
            return true;
        }
        return false;
    };
    CNetworkManager* manager = CGameApp::getNetworkManager();
    CGameMain* main = CGameMain::getInstance();
    // Rows are kept apart because they sit in a scrolling list: they are handed to isPress with
    // every event type, while the fixed buttons act on ENDED alone.
    const bool isRow = CPopupWindow::isNamed(sender, "monster_nn") || CPopupWindow::isNamed(sender, "monster_kk");
    if (!isRow) {
        if (type != CTouchEventType::ENDED) {
            return;
        }
        // A tab number of 0 means the sender is no tab, so the test falls through to the panel's
        // buttons.
        if (const int tab = CMonsterTabBar::getTab(sender)) {
            if (!refused()) {
                CMonsterTabBar::press(tab);
            }
            return;
        }
        const bool left = CPopupWindow::isNamed(sender, "mon_nn_le") || CPopupWindow::isNamed(sender, "mon_kk_le");
        const bool right = CPopupWindow::isNamed(sender, "mon_nn_ri") || CPopupWindow::isNamed(sender, "mon_kk_ri");
        if (left || right) {
            if (!refused()) {
                CGameSound::playEFF(CPopupWindow::kButtonSound);
                setMonsterRemove(left ? 0 : 1);
            }
            return;
        }
        if (CPopupWindow::isNamed(sender, "btt_item_kk")) {
            if (choosing) {
                CTutorial::refuse(kTextTutorialKind);
                return;
            }
            // With no item to use, the player is offered the shop and the chosen count stays as it
            // was.
            if (m_OwnedItemCount < 1) {
                CGameSound::playEFF(CPopupWindow::kErrorSound);
                if (main) {
                    main->setWindowGotoShopQuestion(getUiText(103), getUiText(104), 0, 31, nullptr, nullptr,
                                                    std::function<void()>());
                }
                return;
            }
            // Each tap adds one item up to the smaller of kMaxItems and the owned number, and the
            // next tap returns to 0. Owning 2, with kMaxItems at least 2, gives 0, 1, 2, 0.
            m_UseItemCount = m_UseItemCount < kMaxItems && m_UseItemCount < m_OwnedItemCount ? m_UseItemCount + 1 : 0;
            refreshItemCount();
            CTouchGroup* panel = getPanel();
            if (CWidget* label = panel ? panel->getWidgetByName("use_num") : nullptr) {
                // Quick taps would otherwise leave the former animation running against the new
                // one. Opacity and scale are then reset, so that the number always shrinks from
                // three times its size and fades in.
                label->stopAllActions();
                label->setOpacity(0);
                label->setScale(3.0f);
                label->runAction(CSpawn::create(CScaleTo::create(0.2f, 1.0f), CFadeIn::create(0.2f)));
            }
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            return;
        }
        if (CPopupWindow::isNamed(sender, "btt_inch_on")) {
            // Checks the slots again although the button is off until both are filled, because a
            // request with a missing monster must not go out.
            if (!isMonsterAdded(0) || !isMonsterAdded(1) || !manager || !main) {
                return;
            }
            if (waitingForButton) {
                // Step 1 is what the price window looks for when it shows its ring and refuses to
                // close. The info pointer is not null here, since waitingForButton needs counter
                // 9.
                info->mission_combination_step = 1;
                removeChildByTag(CTutorialRing::kTag);
                removeChildByTag(CTutorialRing::kSecondTag);
            }
            const int64_t limit = getHoldingLimit(m_BuildingCount);
            // The limit binds only a pair of two normal monsters. With 4 buildings it is 70, so
            // holding 70 unique monsters already refuses such a pair, while a pair containing a
            // unique one goes through.
            if (m_NormalSlot[0] >= 0 && m_NormalSlot[1] >= 0 && m_UniqueCount >= limit) {
                CGameSound::playEFF(CPopupWindow::kErrorSound);
                main->setErrorMessage(CUtility::makeServerText(getUiText(98), m_UniqueCount, limit).c_str(),
                                      CGameMain::MessageCodeOk, nullptr);
                return;
            }
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            // Asks for the price alone; the result is requested later, from the price window's
            // button.
            manager->RequestMonsterReinforcementPrice(getSlotKind(0), getSlotKind(1), getSlotUnique(0),
                                                      getSlotUnique(1), m_UseItemCount);
        }
        return;
    }
    if (!isPress(sender, type)) {
        return;
    }
    if (CPopupWindow::isNamed(sender, "monster_kk")) {
        const int id = CUniqueMonsterEntry::getCellId(sender);
        // An unknown cell is dropped silently before the tutorial check, so the refusal text
        // appears only for a real monster.
        if (!getUnique(id) || refused()) {
            return;
        }
        CGameSound::playEFF(CPopupWindow::kButtonSound);
        setMonsterSelect(true, id);
        return;
    }
    const int id = rowId(sender, kNormalTagBase);
    const CNormalEntry* entry = getNormal(id);
    if (!entry) {
        return;
    }
    // While choosing, the tutorial accepts just kTutorialKind, and once it waits for the button it
    // accepts no row at all. The return value is not needed, as the touch ends here either way.
    if ((choosing && entry->idx != kTutorialKind) || waitingForButton) {
        refused();
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    setMonsterSelect(false, id);
    // This was the second pick, so the hint moves from the list to the panel. The new rings belong
    // to the screen and take their height from the panel's position; the start button's branch
    // removes them by the same two tags.
    if (counter == 8) {
        if (m_ListContainer) {
            m_ListContainer->removeChildByTag(CTutorialRing::kTag);
        }
        const CTouchGroup* panel = getPanel();
        const float y = panel ? panel->getPositionY() : 0;
        CTutorialRing::addTo(this, CPoint(554, y + 67), CTutorialRing::kTag);
        CTutorialRing::addTo(this, CPoint(405, y + 62), CTutorialRing::kSecondTag);
    }
    if (choosing && info && manager) {
        // Uses the counter read at the start of the touch: the first pick takes it from 7 to 8 and
        // the second from 8 to 9. Step 0 at counter 9 is the stage that waits for the start
        // button.
        info->mission_combination_idx = counter + 1;
        info->mission_combination_step = 0;
        manager->RequestMissionSetSpeech(counter + 1 + CTutorial::getSpeechOffset(CTutorial::TrackCombination));
    }
}

// ---------------------------------------------------------------------------
// The price window

void CGameMonsterReinforcement::setWindowReinforcement(int gold, int attackMin, int attackMax, int defenseMin,
                                                       int defenseMax)
{
    CGameMain* main = CGameMain::getInstance();
    if (!main) {
        return;
    }
    // Kept for touchReinforcement, which compares it with the player's gold before it sends the
    // request.
    m_PriceGold = gold;
    CTouchGroup* window = CPopupWindow::open(kPricePopup);
    if (!window) {
        // With no window there is no button to go on with, so touch is switched back on to keep
        // the player from being stuck.
        main->setTouch(true);
        return;
    }
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    if (info && info->mission_combination_idx == 9 && info->mission_combination_step == 1) {
        const float windowHeight = CDirector::getInstance()->getWinSize().height;
        // The popup is centred, so half of the height left over is its bottom edge, and the ring
        // lies 60 above that. It is added to the main scene, and touchReinforcement must remove it
        // from there.
        CTutorialRing::addTo(main, CPoint(320, 60 + (windowHeight - kPricePopup.m_Height) / 2));
    }
    CPopupWindow::wireButton(window, "close_button_1_1_2_0", this, &CGameMonsterReinforcement::touchReinforcement);
    CPopupWindow::wireButton(window, "Button_kknomal", this, &CGameMonsterReinforcement::touchReinforcement);
    CWidgetSetter::setText(window, "name_inchan_1", getUiText(44));
    CWidgetSetter::setText(window, "name_inchan_2", getUiText(44));
    CWidgetSetter::setText(window, "kkitem_name", getUiText(45));
    CWidgetSetter::setText(window, "inchan_range", getUiText(46));
    CWidgetSetter::setText(window, "inchan_cost_txt", getUiText(47));
    CWidgetSetter::setText(window, "kk_txt", getUiText(48));
    CWidgetSetter::setText(window, "resource_txt", getUiText(106));
    CWidgetSetter::setText(window, "cost_num", CUtility::getCommaNumber(gold));
    CWidgetSetter::setText(window, "att_range_num", range(attackMin, attackMax));
    CWidgetSetter::setText(window, "shd_range_num", range(defenseMin, defenseMax));
    CWidgetSetter::setText(window, "item_numbg", std::to_string(m_UseItemCount));
    for (int slot = 0; slot < 2; ++slot) {
        const char* side = slot == 0 ? "le" : "ri";
        char name[64];
        // All names are written into one shared buffer, so a returned pointer is good only until
        // the next call. Use it at once and never take two names in one statement.
        auto named = [&name, side](const char* format) {
            std::snprintf(name, sizeof(name), format, side);
            return name;
        };
        // Stay 0 if the slot's monster cannot be found, so the window shows 0 and not the layout's
        // sample text.
        int attack = 0;
        int defense = 0;
        // Each side of the layout has a group for a unique and one for a normal monster. The
        // branch taken shows its own and hides the other.
        if (const CUniqueMonsterEntry* kk = getUnique(m_UniqueSlot[slot])) {
            CWidgetSetter::setVisible(window, named("nn_mon_%s_g"), false);
            CWidgetSetter::setVisible(window, named("kk_mon_%s_g"), true);
            CWidgetSetter::setText(window, named("kk_mon_name_%s"), kk->name);
            CWidgetSetter::setText(window, named("kk_skill_name_%s"), kk->skill_name_short);
            if (kk->isKnownKind()) {
                CWidgetSetter::setImage(window, named("mon_k_%s"), kk->getIconFile());
            }
            CWidgetSetter::setStars(window, slot == 0 ? "star_kk_le_%d" : "star_kk_ri_%d", 5, kk->grade);
            attack = kk->attack;
            defense = kk->defense;
        } else if (const CNormalEntry* nn = getNormal(m_NormalSlot[slot])) {
            CWidgetSetter::setVisible(window, named("nn_mon_%s_g"), true);
            CWidgetSetter::setVisible(window, named("kk_mon_%s_g"), false);
            CWidgetSetter::setText(window, named("nn_mon_name_%s"), nn->name);
            CWidgetSetter::setImage(window, named("mon_n_%s"), iconFile(nn->image_grade, nn->image_index));
            CWidgetSetter::setStars(window, slot == 0 ? "star_nn_le_%d" : "star_nn_ri_%d", 5, nn->grade);
            attack = nn->attack;
            defense = nn->defense;
        }
        CWidgetSetter::setText(window, named("att_num_%s"), CUtility::getCommaNumber(attack));
        CWidgetSetter::setText(window, named("shd_num_%s"), CUtility::getCommaNumber(defense));
    }
}

void CGameMonsterReinforcement::touchReinforcement(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Reset at each press, so a shop question raised earlier does not make a later ordinary close
    // skip its animation.
    m_isGotoShop = false;
    CGameMain* main = CGameMain::getInstance();
    CUserInfo* info = CGameMain::getCurrentUserInfo();
    CNetworkManager* manager = CGameApp::getNetworkManager();
    if (!main || !info) {
        return;
    }
    const bool tutorial = info->mission_combination_idx == 9 && info->mission_combination_step == 1;
    if (CPopupWindow::isNamed(sender, "close_button_1_1_2_0")) {
        if (tutorial) {
            CTutorial::refuse(kTextPayGold);
            return;
        }
        CPopupWindow::accept();
        setCloseReinforcement();
        return;
    }
    if (!CPopupWindow::isNamed(sender, "Button_kknomal")) {
        return;
    }
    // Checked before sending, against the price the window shows. The flag makes
    // setCloseReinforcement remove the window at once when the shop question calls it back.
    if (info->gold < m_PriceGold) {
        CGameSound::playEFF(CPopupWindow::kErrorSound);
        m_isGotoShop = true;
        main->setWindowGotoShopQuestion(getUiText(99), getUiText(100), 1, 111, CPopupWindow::getWindow(kPricePopup),
                                        this, &CGameMonsterReinforcement::setCloseReinforcement);
        return;
    }
    if (!manager) {
        return;
    }
    if (tutorial) {
        main->removeChildByTag(CTutorialRing::kTag);
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    // The window stays open while the request runs; it is closed when the result arrives and
    // setAnimationReinforcement takes over.
    manager->RequestMonsterReinforcementResult(0, getSlotKind(0), getSlotKind(1), getSlotUnique(0), getSlotUnique(1),
                                               m_UseItemCount);
}

void CGameMonsterReinforcement::setCloseReinforcement()
{
    // May be called with the window already gone, so nothing is closed twice.
    if (!CPopupWindow::getWindow(kPricePopup)) {
        return;
    }
    // On the way to the shop the closing animation is skipped and the final step runs directly.
    if (m_isGotoShop) {
        cbCloseReinforcement(nullptr, nullptr);
        return;
    }
    CPopupWindow::close(kPricePopup, this, &CGameMonsterReinforcement::cbCloseReinforcement);
}

void CGameMonsterReinforcement::cbCloseReinforcement(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kPricePopup);
    CGameMain* main = CGameMain::getInstance();
    // The closing callback may come after the result window has opened. The run position then
    // belongs to that window and must be left alone, or the back key would act on the screen below
    // it.
    if (main && main->getRunPosition() == kPricePopup.m_RunPosition) {
        main->getRunPositionParent();
        main->setRunPosition(kRunPosition, 0);
    }
}

// ---------------------------------------------------------------------------
// The result

void CGameMonsterReinforcement::setAnimationReinforcement(int newIdx, const char* name, const char* comment,
                                                          const char* nameAdd0, const char* nameAdd1, int attack,
                                                          int defense, int skillType, int skillGrade,
                                                          const char* skillNameShort, const char* skillText,
                                                          int attribute, int grade, int normalAttack,
                                                          int normalDefense)
{
    // The reply's values are copied into fields because the result window may open only after the
    // animation, when the caller's strings need no longer exist. A null string becomes an empty
    // one.
    m_NewIdx = newIdx;
    m_NewName = name ? name : "";
    m_NewComment = comment ? comment : "";
    m_NewNameAdd0 = nameAdd0 ? nameAdd0 : "";
    m_NewNameAdd1 = nameAdd1 ? nameAdd1 : "";
    m_NewAttack = attack;
    m_NewDefense = defense;
    m_NewSkillType = skillType;
    m_NewSkillGrade = skillGrade;
    m_NewSkillNameShort = skillNameShort ? skillNameShort : "";
    m_NewSkillText = skillText ? skillText : "";
    m_NewAttribute = attribute;
    m_NewGrade = grade;
    m_NormalAttack = normalAttack;
    m_NormalDefense = normalDefense;
    CGameApp* app = CGameApp::getInstance();
    CGameMain* main = CGameMain::getInstance();
    // With the animation option off, or without an app or main object, the result window follows
    // at once. It reads the same fields in both cases.
    if (!app || !main || app->m_Option.anitake == 0) {
        setCloseReinforcement();
        setWindowResult();
        return;
    }
    // Keeps the player from changing the slots while the animation shows their monsters.
    main->setTouch(false);
    // Looks for a unique monster first and then a normal one, and gives a default material for an
    // empty slot. An unknown unique kind is flagged so that no picture is assumed for it.
    auto material = [this](int slot) {
        if (const CUniqueMonsterEntry* kk = getUnique(m_UniqueSlot[slot])) {
            return CGameMonsterCombinationOverlay::CMaterial{kk->isKnownKind(), kk->image_grade, kk->image_index};
        }
        if (const CNormalEntry* nn = getNormal(m_NormalSlot[slot])) {
            return CGameMonsterCombinationOverlay::CMaterial{true, nn->image_grade, nn->image_index};
        }
        return CGameMonsterCombinationOverlay::CMaterial{};
    };
    // The overlay takes three materials but there are two slots, so the left one is repeated in
    // the third place.
    const CGameMonsterCombinationOverlay::CMaterial materials[3] = {material(0), material(1), material(0)};
    // If the overlay cannot start, its end callback would never come, so the finishing step is
    // called by hand and the player still gets the result.
    if (!CGameMonsterCombinationOverlay::play(true, materials, this,
                                              &CGameMonsterReinforcement::cbAnimationReinforcementFinished)) {
        cbAnimationReinforcementFinished();
    }
}

void CGameMonsterReinforcement::cbAnimationReinforcementFinished()
{
    // The overlay goes first, then the price window, and the result opens last, so that it is not
    // covered by either.
    CGameMonsterCombinationOverlay::finish();
    setCloseReinforcement();
    setWindowResult();
}

void CGameMonsterReinforcement::setWindowResult()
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
    CPopupWindow::wireButton(window, "button_wclose", this, &CGameMonsterReinforcement::touchResult);
    CPopupWindow::wireButton(window, "button_close", this, &CGameMonsterReinforcement::touchResult);
    CWidgetSetter::setText(window, "close_txt", getUiText(50));
    CWidgetSetter::setText(window, "att_num", CUtility::getCommaNumber(m_NewAttack));
    CWidgetSetter::setText(window, "def_num", CUtility::getCommaNumber(m_NewDefense));
    std::string fullName;
    // Without a skill the second name part is left out and the skill line is blanked with a space.
    // With one, the parts "A" and "B" and the name "C" give "A B C", and the skill's short name
    // stands in brackets before its text.
    if (m_NewSkillType < 1) {
        fullName = m_NewNameAdd0 + " " + m_NewName;
        CWidgetSetter::setText(window, "skill_txt", " ");
    } else {
        fullName = m_NewNameAdd0 + " " + m_NewNameAdd1 + " " + m_NewName;
        CWidgetSetter::setText(window, "skill_txt", "[" + m_NewSkillNameShort + "] " + m_NewSkillText);
    }
    CWidgetSetter::setText(window, "name_01", fullName);
    CWidgetSetter::setText(window, "name_02", fullName);
    char rank[32];
    std::snprintf(rank, sizeof(rank), "Rank %d", m_NewIdx);
    CWidgetSetter::setText(window, "rank_num", rank);
    CUniqueMonsterEntry::setCommentBox(window, m_NewComment.c_str());
    CWidgetSetter::setStars(window, "star_%d", 5, m_NewGrade);
    CUniqueMonsterEntry::setAttributeIcons(window, m_NewAttribute);
    // The picture comes from the monster table by the new kind's number, not from the reply, so
    // the table is also asked whether it knows the kind.
    CUniqueMonsterEntry::addPanelMonster(window, "info_mon_mix", CMonsterTable::isKind(m_NewIdx),
                                         CMonsterTable::getImageGrade(m_NewIdx), CMonsterTable::getImageIndex(m_NewIdx));
    if (CUserInfo* info = main->m_UserInfo) {
        if (CNetworkManager* manager = CGameApp::getNetworkManager()) {
            // The balance changes here, when the result is shown, and is taken from the server's
            // figure instead of subtracting the price. It is held between 0 and kGoldCap and must
            // be set before the frame below is refreshed.
            info->gold = std::clamp<int64_t>(manager->m_ReinforceGold, 0, CUserInfo::kGoldCap);
        }
        main->updateFrameUserInfo();
    }
}

void CGameMonsterReinforcement::touchResult(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Both buttons do the same, so either one leads to the new list request.
    if (CPopupWindow::isNamed(sender, "button_wclose") || CPopupWindow::isNamed(sender, "button_close")) {
        CPopupWindow::accept();
        setCloseResult();
    }
}

void CGameMonsterReinforcement::setCloseResult()
{
    CPopupWindow::close(kResultPopup, this, &CGameMonsterReinforcement::cbCloseResult);
}

void CGameMonsterReinforcement::cbCloseResult(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kResultPopup);
    CGameMain* main = CGameMain::getInstance();
    if (main) {
        // Hands the back key back to the screen's own rule before the list is requested.
        main->setRunPosition(kRunPosition, 0);
    }
    if (CNetworkManager* manager = CGameApp::getNetworkManager()) {
        // The monsters on display are out of date after a merge, so the list is fetched anew.
        // Without a manager no reply will come, and touch is switched back on here instead.
        manager->RequestMonsterReinforcementList(true);
    } else if (main) {
        main->setTouch(true);
    }
}
