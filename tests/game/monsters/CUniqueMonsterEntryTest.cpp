// The unique monster entry: what a reply element reads as, its skill text and
// names, its grid cell and the information popups' monster panel.
#include "CMonsterFixture.h"

#include "main/CPopupWindow.h"
#include "monsters/CUniqueMonsterEntry.h"
#include "platform/scene/CScrollView.h"
#include "platform/scene/CLayer.h"
#include "platform/ui/CButton.h"

#include <tinyxml2.h>

namespace montest {
namespace {

// The document owns the element returned, so the pointer dies with doc or with its next Parse. A
// failed parse only marks the test as failed; the function still returns, and the root can then be
// null.
const tinyxml2::XMLElement* parse(tinyxml2::XMLDocument& doc, const char* xml)
{
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    return doc.RootElement();
}

// The idx is 2 x 2^32 + 5, so it fits only in 64 bits and its low half is an easily recognised 5.
// The key `attrubute` is spelled as the reader looks it up; correcting it here would make that
// field read as 0.
const char* const kWyrm =
    "<monster id=\"2\" idx=\"8589934597\" midx=\"42\" name=\"Wyrm\" comment=\"Old.\" name_add_0=\"Dread\""
    " name_add_1=\"Ancient\" request_level=\"12\" grade=\"3\" attack=\"1234567\" defense=\"2500\""
    " image_grade=\"3\" image_index=\"7\" skill_0=\"27\" skill_1=\"8\" normal_attack=\"11\" normal_defense=\"12\""
    " skill_name_short=\"Burn\" skill_name_long=\"%.1f%% for %d turns\" attrubute=\"2\" price=\"1001\"/>";

TEST(UniqueMonsterEntry, ReadsEveryAttributeAndKeepsTheSixtyFourBitIdx)
{
    tinyxml2::XMLDocument doc;
    const CUniqueMonsterEntry e = CUniqueMonsterEntry::read(parse(doc, kWyrm), CUniqueMonsterEntry::EIdxWidth::Bits64);
    EXPECT_EQ(e.id, 2);
    EXPECT_EQ(e.idx, 8589934597LL);
    EXPECT_EQ(e.getRequestIdx(), 5); // the low 32 bits
    EXPECT_EQ(e.midx, 42);
    EXPECT_EQ(e.name, "Wyrm");
    EXPECT_EQ(e.request_level, 12);
    EXPECT_EQ(e.attack, 1234567);
    EXPECT_EQ(e.normal_defense, 12);
    EXPECT_EQ(e.attrubute, 2);
    EXPECT_EQ(e.price, 1001);
    // Type 27, value 8, grade 3: 8 x 10 x (3 + 2) / 80 = 5, and 8 / 2.
    EXPECT_EQ(e.m_SkillText, "5.0% for 4 turns");
    EXPECT_EQ(e.getFullName(), "Dread Ancient Wyrm");
    EXPECT_EQ(e.getSkillLine(), "[Burn] 5.0% for 4 turns");

    // Parsing into the same document discards the first tree, which is fine because e is no longer
    // read from it. Unlike getRequestIdx, which cuts the number down to its low bits and gives 5,
    // the 32-bit reading saturates at 2147483647.
    const CUniqueMonsterEntry narrow =
        CUniqueMonsterEntry::read(parse(doc, kWyrm), CUniqueMonsterEntry::EIdxWidth::Bits32);
    EXPECT_EQ(narrow.idx, INT32_MAX); // past the 32-bit range: its end
}

// An element without attributes is a valid entry rather than an error. The two composed texts come
// out as a single blank, not as empty strings, while the plain fields stay empty or zero.
TEST(UniqueMonsterEntry, MissingAttributesReadAsZeroAndEmpty)
{
    tinyxml2::XMLDocument doc;
    const CUniqueMonsterEntry e =
        CUniqueMonsterEntry::read(parse(doc, "<monster/>"), CUniqueMonsterEntry::EIdxWidth::Bits64);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.idx, 0);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.m_SkillText, "");
    EXPECT_EQ(e.getSkillLine(), " ");
    EXPECT_EQ(e.getFullName(), " ");
    EXPECT_FALSE(e.isKnownKind());
}

TEST(UniqueMonsterEntry, SkillTextByType)
{
    // The fields follow the order of makeSkillText's arguments: format, grade, type, value. The
    // format has to suit the type, because the value it is given depends on the type.
    struct Case {
        const char* format;
        int grade, type, value;
        const char* text;
    };
    const Case cases[] = {
        {"heals %d", 1, 26, 15, "heals 7"},
        {"heals %d", 1, 26, -15, "heals -7"},
        {"x%d", 2, 28, 9, "x4"},
        {"x%d", 2, 30, 3, "x1"},
        {"%.1f and %d", 3, 27, 8, "5.0 and 4"},
        {"%.0f/%d", 1, 19, 3, "210/1"}, // 3 x 7 x 10: the whole part of c x g
        {"anything %d", 1, 0, 5, ""},
        {"anything %d", 1, -3, 5, ""},
        {"past the table %d", 1, 31, 5, ""},
        {"%s %n %x", 1, 26, 4, "%s %n %x"}, // conversions that are not its values stay as they are
    };
    // Halves are cut toward zero, so 15 gives 7 and -15 gives -7, where rounding down would give
    // -8. Type 19 fills two conversions from value 3: 3 x 7 x 10 = 210, then 3 / 2 = 1. Types 0,
    // -3 and 31 lie outside the handled ones and yield an empty text, whatever the format says.
    for (const Case& c : cases) {
        EXPECT_EQ(CUniqueMonsterEntry::makeSkillText(c.format, c.grade, c.type, c.value), c.text)
            << c.format << " type " << c.type;
    }
}

// Only skill_0 changes between the two checks, so it alone decides whether name_add_1 appears. The
// first title and the name are shown either way.
TEST(UniqueMonsterEntry, FullNameShowsTheSecondTitleOnlyWithASkill)
{
    CUniqueMonsterEntry e;
    e.name = "Wyrm";
    e.name_add_0 = "Dread";
    e.name_add_1 = "Ancient";
    e.skill_0 = 0;
    EXPECT_EQ(e.getFullName(), "Dread Wyrm");
    e.skill_0 = 1;
    EXPECT_EQ(e.getFullName(), "Dread Ancient Wyrm");
}

// Ids -1 and 4 lie just outside the accepted range on either side, and 0 and 3 are its two ends.
// Slot 1 stays 0 because no entry in the loop has that id.
TEST(UniqueMonsterEntry, TownSlotsTakeTheFirstFourIds)
{
    CUserInfo info;
    for (int id : {-1, 0, 3, 4}) {
        CUniqueMonsterEntry e;
        e.id = id;
        // The shift needs a 64-bit operand, as 32 places is too many for an int. The slot keeps
        // the low 32 bits: id 3 gives 2^32 + 103 here and 103 in the record.
        e.idx = (int64_t{1} << 32) + 100 + id;
        e.midx = 50 + id;
        e.copyToTown(&info);
    }
    EXPECT_EQ(info.monster_unique_idx[0], 100);
    EXPECT_EQ(info.monster_unique_midx[0], 50);
    EXPECT_EQ(info.monster_unique_idx[3], 103);
    EXPECT_EQ(info.monster_unique_midx[3], 53);
    EXPECT_EQ(info.monster_unique_idx[1], 0);
}

// The cell and the panel on a running main scene.
class CUniqueMonsterViewTest : public CMonsterTest {
protected:
    // The base fixture has to be up before enterHome can bring the main scene on. The XML document
    // is local and ends with this method, while m_Entry is used throughout the test.
    void SetUp() override
    {
        CMonsterTest::SetUp();
        enterHome();
        tinyxml2::XMLDocument doc;
        m_Entry = CUniqueMonsterEntry::read(parse(doc, kWyrm), CUniqueMonsterEntry::EIdxWidth::Bits64);
    }
    // Each test gets its own fixture object and so a freshly read entry, which lets the tests
    // below overwrite its fields freely.
    CUniqueMonsterEntry m_Entry;
};

// A stand-in for a screen's touch handler.
class CCellOwner : public CLayer {
public:
    // Only the end of a touch is recorded; the other phases of the same tap pass through here
    // without changing m_Pressed.
    void touchEvent(CRef* sender, CTouchEventType type)
    {
        if (type == CTouchEventType::ENDED) {
            m_Pressed = CUniqueMonsterEntry::getCellId(sender);
        }
    }
    // Starts at -2 because getCellId itself answers -1 for a sender that is no cell icon. A
    // handler that was never called can thus be told from one called with the wrong sender.
    int m_Pressed = -2;
};

TEST_F(CUniqueMonsterViewTest, CellShowsTheEntryAndItsIconPressFindsItsId)
{
    CCellOwner* owner = vcCreate<CCellOwner>();
    ASSERT_NE(owner, nullptr);
    m_Main->addChild(owner, 3);
    CTouchGroup* cell = m_Entry.addCell(owner, 3, 700, 232, owner, &CCellOwner::touchEvent);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getTag(), 600002);
    EXPECT_EQ(cell->getLocalZOrder(), 10);
    // Position 3 lands at x = 4 + 128 x 3 = 388, and the two heights passed to addCell give y =
    // 700 - 232 = 468.
    EXPECT_FLOAT_EQ(cell->getPosition().x, 4 + 128 * 3);
    EXPECT_FLOAT_EQ(cell->getPosition().y, 700 - 232);
    EXPECT_EQ(labelIn(cell, "kk_monster_name"), "Wyrm");
    EXPECT_EQ(labelIn(cell, "kk_att_num"), "1,234,567");
    EXPECT_EQ(labelIn(cell, "kk_shd_num"), "2,500");
    EXPECT_EQ(labelIn(cell, "kk_skill_txt"), "Burn"); // the short name, not the skill text
    auto* icon = cell->getWidgetByName<CButton>("monster_kk");
    ASSERT_NE(icon, nullptr);
    // The image index 7 is padded to two digits in the file name. Both button states use the same
    // picture, so a press does not change the icon.
    EXPECT_EQ(icon->getNormalFile(), "monster/icon/n_3_07.png");
    EXPECT_EQ(icon->getPressedFile(), "monster/icon/n_3_07.png");
    EXPECT_TRUE(icon->isTouchEnabled());
    // Grade 3 lights stars 1 and 2 only: one star fewer than the grade.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(shownIn(cell, ("star_k_" + std::to_string(k)).c_str()), k < 3) << k;
    }
    m_Driver.step();
    ASSERT_TRUE(m_Driver.tapNode(icon));
    EXPECT_EQ(owner->m_Pressed, 2);
    // A node that is not a cell icon and a null sender both give -1, so a handler can pass on its
    // sender without checking it first.
    EXPECT_EQ(CUniqueMonsterEntry::getCellId(owner), -1);
    EXPECT_EQ(CUniqueMonsterEntry::getCellId(nullptr), -1);
}

TEST_F(CUniqueMonsterViewTest, UnknownKindKeepsTheLayoutsIcon)
{
    CCellOwner* owner = vcCreate<CCellOwner>();
    m_Main->addChild(owner, 3);
    // Zero, a negative kind and 265 are all unknown. For these the picture set in the layout file
    // stays, instead of a path being built for an image from the entry. The id changes along with
    // the kind (10, 275, 6), so the three cells under one owner do not share an id.
    for (int kind : {0, 265, -4}) {
        m_Entry.midx = kind;
        m_Entry.id = kind + 10;
        CTouchGroup* cell = m_Entry.addCell(owner, 0, 400, 224, owner, &CCellOwner::touchEvent);
        ASSERT_NE(cell, nullptr);
        auto* icon = cell->getWidgetByName<CButton>("monster_kk");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getNormalFile(), "img/Common/monster_frame.png") << kind;
    }
}

TEST_F(CUniqueMonsterViewTest, PanelFillsNamesSkillRankCommentStatsStarsElementAndMonster)
{
    const CPopupSpec popupSpec{"uieditor/monsterUi_ww_kkmon_info.json", 669, 257, 256, 41};
    CTouchGroup* popup = CPopupWindow::open(popupSpec);
    ASSERT_NE(popup, nullptr);
    // The rank comes from the second argument, not from the entry itself; here the two happen to
    // agree on 12.
    m_Entry.setPanel(popup, m_Entry.request_level);
    EXPECT_EQ(labelIn(popup, "name_01"), "Dread Ancient Wyrm");
    EXPECT_EQ(labelIn(popup, "name_02"), "Dread Ancient Wyrm");
    EXPECT_EQ(labelIn(popup, "skill_txt"), "[Burn] 5.0% for 4 turns");
    EXPECT_EQ(labelIn(popup, "rank_num"), "Rank 12");
    EXPECT_EQ(labelIn(popup, "att_num"), "1,234,567");
    EXPECT_EQ(labelIn(popup, "def_num"), "2,500");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(shownIn(popup, ("star_" + std::to_string(k)).c_str()), k < 3) << k;
    }
    // Element 2 lights ic_fire, the second in this list, and the loop also makes sure that the
    // other four icons are hidden.
    const char* icons[] = {"ic_light", "ic_fire", "ic_dark", "ic_tree", "ic_water"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shownIn(popup, icons[i]), i == 1) << icons[i];
    }
    CWidget* holder = popup->getWidgetByName("info_mon_mix");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getOpacity(), 0);
    // The holder itself is fully transparent and serves as the place for the monster, which is
    // found again by its tag and sits at a small offset from it.
    CNode* monster = holder->getNodeByTag(CUniqueMonsterEntry::kPanelMonsterTag);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->getPosition(), CPoint(-10, 10));
    // Mid-opening, the monster fades with the panel.
    m_Driver.step(2);
    // The argument is the same 257 that the popup was opened with. Two frames in, the check
    // compares against the panel's current opacity, whatever it is, so it does not depend on the
    // animation's speed.
    CUniqueMonsterEntry::followPanelOpacity(257);
    EXPECT_EQ(monster->getOpacity(), CPopupWindow::getPanel(popup)->getOpacity());

    // A short comment stands in the whole box, without bouncing.
    CWidget* box = popup->getWidgetByName("exptxt_box");
    ASSERT_NE(box, nullptr);
    auto* view = dynamic_cast<CScrollView*>(box->getNodeByTag(CUniqueMonsterEntry::kCommentViewTag));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isBounceable());
    EXPECT_FLOAT_EQ(view->getContentSize().height, box->getSize().height);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
}

// Uses a level other than the entry's own 12 to show that the rank label follows the argument.
// Clearing skill_0 blanks the skill line even though the entry still has its skill texts, and also
// drops the second title.
TEST_F(CUniqueMonsterViewTest, LongCommentScrollsFromItsTopAndNoSkillShowsABlank)
{
    const CPopupSpec popupSpec{"uieditor/monsterUi_ww_kkmon_info.json", 669, 257, 256, 41};
    CTouchGroup* popup = CPopupWindow::open(popupSpec);
    ASSERT_NE(popup, nullptr);
    m_Entry.skill_0 = 0;
    // Forty letters without a space begin the text, followed by thirty 28-character phrases, 880
    // characters in all, which is enough to outgrow the box.
    m_Entry.comment = std::string(40, 'w');
    for (int i = 0; i < 30; ++i) {
        m_Entry.comment += " a long line of monster lore";
    }
    m_Entry.setPanel(popup, 7);
    EXPECT_EQ(labelIn(popup, "skill_txt"), " ");
    EXPECT_EQ(labelIn(popup, "name_01"), "Dread Wyrm");
    EXPECT_EQ(labelIn(popup, "rank_num"), "Rank 7");
    CWidget* box = popup->getWidgetByName("exptxt_box");
    auto* view = dynamic_cast<CScrollView*>(box->getNodeByTag(CUniqueMonsterEntry::kCommentViewTag));
    ASSERT_NE(view, nullptr);
    const float textHeight = view->getContentSize().height;
    EXPECT_GT(textHeight, box->getSize().height);
    EXPECT_TRUE(view->isBounceable());
    // The offset is negative because it is measured from the bottom. With a box of 100 and a text
    // of 300 it would be -200, which puts the text's first line at the top edge of the box.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, box->getSize().height - textHeight);
}

} // namespace
} // namespace montest
