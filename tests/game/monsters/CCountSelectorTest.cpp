// The count selector: its arithmetic, and a popup driven through it (slider,
// held plus and minus on the virtual clock, purchase state).
#include "CMonsterFixture.h"

#include "main/CCountSelector.h"
#include "main/CPopupWindow.h"
#include "platform/scene/CLayer.h"
#include "platform/ui/CSlider.h"

namespace montest {
namespace {

using EFloor = CCountSelector::EFloor;

// Checks the selector's static arithmetic without a scene, then its behaviour on an open popup. In
// the popup tests the buttons and the slider are wired to COwner, which passes events on to
// m_Selector; the selector changes m_Count and updates the labels, slider and buy buttons that the
// tests read back. The rules given at open supply the total, the affordability check and the text.
// Touches are mostly passed in by hand, and a held button advances only as the driver steps the
// clock, until ENDED or CANCELED stops it.
TEST(CountSelector, SliderPositionsGiveValuesWithinOneToMaximum)
{
    struct Case {
        int percent;
        int64_t maximum;
        int64_t count;
    };
    // The share is cut down to a whole number and held between 1 and the maximum: 19% of 10 is 1.9
    // and gives 1, 99% of 9999 is 9899.01 and gives 9899. A maximum below 1 still gives 1.
    const Case cases[] = {
        {0, 10, 1},   {100, 10, 10}, {50, 10, 5},  {19, 10, 1}, {99, 9999, 9899},
        {37, 1, 1},   {100, 1, 1},   {0, 0, 1},    {100, 0, 1}, {100, -5, 1},
        {150, 10, 10}, {-20, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCountSelector::countFromPercent(c.percent, c.maximum, EFloor::One), c.count)
            << c.percent << "% of " << c.maximum;
    }
    // The bank's amounts run from 0, in double precision.
    EXPECT_EQ(CCountSelector::countFromPercent(0, 500, EFloor::Zero), 0);
    // A double rounds 999999999999999999 up to 10^18, so the exact result also needs a cap at the
    // integer maximum.
    EXPECT_EQ(CCountSelector::countFromPercent(100, 999999999999999999LL, EFloor::Zero), 999999999999999999LL);
    EXPECT_EQ(CCountSelector::countFromPercent(50, 0, EFloor::Zero), 0);
}

TEST(CountSelector, StepsStayWithinTheRange)
{
    struct Case {
        int64_t count, maximum;
        bool plus;
        EFloor floor;
        int64_t result;
    };
    // A count already below the floor is lifted to it: -7 minus one gives 1. The INT64_MAX row
    // needs the bound tested before adding, since the sum would overflow.
    const Case cases[] = {
        {1, 10, true, EFloor::One, 2},    {10, 10, true, EFloor::One, 10},  {2, 10, false, EFloor::One, 1},
        {1, 10, false, EFloor::One, 1},   {0, 10, false, EFloor::One, 1},   {-7, 10, false, EFloor::One, 1},
        {1, 1, true, EFloor::One, 1},     {1, 0, true, EFloor::One, 1},     {1, 0, false, EFloor::One, 1},
        {1, 500, false, EFloor::Zero, 0}, {2, 500, false, EFloor::Zero, 1}, {0, 0, true, EFloor::Zero, 0},
        {INT64_MAX, INT64_MAX, true, EFloor::One, INT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCountSelector::stepCount(c.count, c.maximum, c.plus, c.floor), c.result)
            << c.count << (c.plus ? " +" : " -") << " max " << c.maximum;
    }
}

TEST(CountSelector, SliderFollowsTheValueAndRepeatWaitsHalveDownToTheShortest)
{
    EXPECT_EQ(CCountSelector::percentFromCount(5, 10), 50);
    EXPECT_EQ(CCountSelector::percentFromCount(1, 3), 33);
    EXPECT_EQ(CCountSelector::percentFromCount(1, 0), 0); // never a division by a maximum below 1
    EXPECT_EQ(CCountSelector::percentFromCount(7, -2), 0);
    EXPECT_EQ(CCountSelector::percentFromCount(900, 10), 100);
    // The wait is 0.5 s halved n times: n = 6 gives 0.0078125, while n = 7 would give about 0.0039
    // and is raised to 0.005.
    const float waits[] = {0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.005f, 0.005f};
    for (int n = 0; n < 9; ++n) {
        EXPECT_FLOAT_EQ(CCountSelector::getRepeatWait(n), waits[n]) << n;
    }
    EXPECT_FLOAT_EQ(CCountSelector::getRepeatWait(30), 0.005f);
}

TEST(CountSelector, TypedAmounts)
{
    EXPECT_EQ(CCountSelector::parseTypedAmount("1234"), 1234);
    EXPECT_EQ(CCountSelector::parseTypedAmount("0"), 0);
    EXPECT_EQ(CCountSelector::parseTypedAmount("-50"), 0);
    EXPECT_EQ(CCountSelector::parseTypedAmount(""), 0);
    EXPECT_EQ(CCountSelector::parseTypedAmount(nullptr), 0);
    // This value fits in an int64_t but lies above the cap of eighteen nines, so the cap comes
    // back; the next line has the cap itself pass unchanged.
    EXPECT_EQ(CCountSelector::parseTypedAmount("1234567890123456789"), 999999999999999999LL);
    EXPECT_EQ(CCountSelector::parseTypedAmount("999999999999999999"), 999999999999999999LL);
}

// A screen owning a count popup (the popup tag 513, as a second level).
class COwner : public CLayer {
public:
    void touch(CRef* sender, CTouchEventType type) { m_Selector.touchStep(sender, type); }
    void slide(CRef* sender, CSliderEventType type) { m_Selector.sliderEvent(sender, type); }
    CCountSelector m_Selector;
};

class CCountPopupTest : public CMonsterTest {
protected:
    void SetUp() override
    {
        CMonsterTest::SetUp();
        enterHome();
        m_Owner = vcCreate<COwner>();
        ASSERT_NE(m_Owner, nullptr);
        m_Main->addChild(m_Owner, 3);
    }
    CTouchGroup* openPopup(int64_t maximum, int64_t unitPrice)
    {
        CTouchGroup* popup = CPopupWindow::open(kSpec);
        if (!popup) {
            return nullptr;
        }
        CPopupWindow::wireButton(popup, "sbutton_pl", m_Owner, &COwner::touch);
        CPopupWindow::wireButton(popup, "sbutton_mi", m_Owner, &COwner::touch);
        if (auto* slider = popup->getWidgetByName<CSlider>("slider")) {
            slider->addSliderEventListener(m_Owner, &COwner::slide);
        }
        // Totals are worked out again on later steps, after this function has returned, so
        // unitPrice is captured by value; a reference would dangle. info is a pointer, so
        // m_isShort compares with the gold held at that moment.
        CCountSelector::CRules rules;
        rules.m_WindowTag = kSpec.m_WindowTag;
        rules.m_Total = [unitPrice](int64_t count) { return count * unitPrice; };
        CUserInfo* info = record();
        rules.m_isShort = [info](int64_t total) { return info->gold < total; };
        rules.m_ConfirmText = [](bool isShort) { return std::string(isShort ? "too dear" : "buy?"); };
        rules.m_isLockTouchable = false;
        m_Owner->m_Selector.open(m_Owner, rules, maximum);
        return popup;
    }
    CWidget* widget(const char* name) const
    {
        CTouchGroup* popup = window(kSpec.m_WindowTag);
        return popup ? popup->getWidgetByName(name) : nullptr;
    }
    // -1 stands for a missing popup or slider, so that it cannot pass for a slider at 0.
    int sliderPercent() const
    {
        auto* slider = dynamic_cast<CSlider*>(widget("slider"));
        return slider ? slider->getPercent() : -1;
    }
    // widget() searches by this window tag, 513; the last test removes the popup with the same
    // number written out, so the two must change together.
    const CPopupSpec kSpec{"uieditor/monsterUi_ww_nn_monster_info_buy.json", 447, 513, 512, 37};
    COwner* m_Owner = nullptr;
};

TEST_F(CCountPopupTest, OpensAtOneWithTheTotalAndTheSliderAtZero)
{
    CTouchGroup* popup = openPopup(40, 125);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 1);
    EXPECT_EQ(labelIn(popup, "buy_count"), "1");
    EXPECT_EQ(labelIn(popup, "scost_num"), "125");
    EXPECT_EQ(labelIn(popup, "confm_txt"), "buy?");
    // Opening puts the slider at 0, not at the count's share, which percentFromCount would give as
    // 2 for 1 of 40.
    EXPECT_EQ(sliderPercent(), 0);
    EXPECT_TRUE(shownIn(popup, "button_buy"));
    EXPECT_FALSE(shownIn(popup, "button_buy_lock"));
}

TEST_F(CCountPopupTest, HeldPlusStepsAtOnceThenFasterAndStopsOnRelease)
{
    ASSERT_NE(openPopup(9999, 1), nullptr);
    m_Driver.step();
    CWidget* plus = widget("sbutton_pl");
    ASSERT_NE(plus, nullptr);
    CCountSelector& selector = m_Owner->m_Selector;
    m_Owner->touch(plus, CTouchEventType::BEGAN);
    EXPECT_EQ(selector.m_Count, 2); // one step at once
    // The next steps come after 0.5 and 0.25 s more.
    m_Driver.stepSeconds(0.45);
    // Timed steps are due at 0.5 s and 0.75 s, the next at 0.875 s. The checks at 0.45, 0.55 and
    // 0.80 s fall between them.
    EXPECT_EQ(selector.m_Count, 2);
    m_Driver.stepSeconds(0.1);
    EXPECT_EQ(selector.m_Count, 3);
    m_Driver.stepSeconds(0.25);
    EXPECT_EQ(selector.m_Count, 4);
    EXPECT_EQ(sliderPercent(), CCountSelector::percentFromCount(4, 9999));
    m_Owner->touch(plus, CTouchEventType::ENDED);
    const int64_t released = selector.m_Count;
    m_Driver.stepSeconds(2);
    EXPECT_EQ(selector.m_Count, released);
    // One step at once and two timed ones make 3, as the count went from 1 to 4; the release
    // leaves this number standing.
    EXPECT_EQ(selector.m_StepRepeat, static_cast<int>(released - 1));
}

TEST_F(CCountPopupTest, ALongHoldReachesTheMaximumAndCancelStopsIt)
{
    ASSERT_NE(openPopup(60, 1), nullptr);
    m_Driver.step();
    CWidget* plus = widget("sbutton_pl");
    m_Owner->touch(plus, CTouchEventType::BEGAN);
    m_Driver.stepSeconds(4); // past the halving waits, one step a frame
    // After the step at once 58 remain: seven waits adding up to about 0.99 s, then 51 more at one
    // a frame.
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 60);
    EXPECT_EQ(sliderPercent(), 100);
    m_Owner->touch(plus, CTouchEventType::CANCELED);
    CWidget* minus = widget("sbutton_mi");
    m_Owner->touch(minus, CTouchEventType::BEGAN);
    m_Owner->touch(minus, CTouchEventType::ENDED); // a tap: exactly one step
    // This second would expose a timer left running: plus would bring the count back to 60, minus
    // would take it below 59.
    m_Driver.stepSeconds(1);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 59);
}

TEST_F(CCountPopupTest, TotalPastTheGoldTurnsRedAndShowsTheLock)
{
    CTouchGroup* popup = openPopup(100, 1000); // gold 5000
    ASSERT_NE(popup, nullptr);
    auto* slider = dynamic_cast<CSlider*>(widget("slider"));
    ASSERT_NE(slider, nullptr);
    // sliderEvent gets only the widget and the event type, so the percent must be set first. 5% of
    // 100 is 5, and 5 x 1000 equals the gold; m_isShort tests with <, so equal is affordable and
    // the next step, 6000, is not.
    slider->setPercent(5);
    m_Owner->slide(slider, CSliderEventType::PERCENT_CHANGED);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 5); // 5000: exactly affordable
    EXPECT_EQ(labelIn(popup, "scost_num"), "5,000");
    EXPECT_TRUE(shownIn(popup, "button_buy"));
    EXPECT_EQ(widget("scost_num")->getColor(), (CColor3B{0, 0, 0}));
    m_Owner->touch(widget("sbutton_pl"), CTouchEventType::BEGAN);
    m_Owner->touch(widget("sbutton_pl"), CTouchEventType::ENDED);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 6);
    EXPECT_EQ(labelIn(popup, "confm_txt"), "too dear");
    EXPECT_EQ(widget("scost_num")->getColor(), (CColor3B{255, 0, 0}));
    EXPECT_EQ(widget("confm_txt")->getColor(), (CColor3B{255, 0, 0}));
    EXPECT_FALSE(shownIn(popup, "button_buy"));
    EXPECT_FALSE(widget("button_buy")->isTouchEnabled());
    EXPECT_TRUE(shownIn(popup, "button_buy_lock"));
    EXPECT_FALSE(widget("button_buy_lock")->isTouchEnabled()); // this popup only shows it
    EXPECT_EQ(m_Owner->m_Selector.m_CountTotal, 6000);
}

TEST_F(CCountPopupTest, MaximumZeroOffersOnlyOneAndTheSliderStaysAtZero)
{
    ASSERT_NE(openPopup(0, 3), nullptr);
    m_Owner->touch(widget("sbutton_pl"), CTouchEventType::BEGAN);
    m_Owner->touch(widget("sbutton_pl"), CTouchEventType::ENDED);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 1);
    EXPECT_EQ(sliderPercent(), 0);
}

TEST_F(CCountPopupTest, WithoutThePopupAStepOnlyEndsItsTimer)
{
    ASSERT_NE(openPopup(50, 1), nullptr);
    m_Driver.step();
    m_Owner->touch(widget("sbutton_pl"), CTouchEventType::BEGAN);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 2);
    // The first 0.5 s wait is still pending here and the owner stays in the scene; the step that
    // comes due finds no window and leaves the count at 2.
    m_Main->removeChildByTag(513);
    m_Driver.stepSeconds(2);
    EXPECT_EQ(m_Owner->m_Selector.m_Count, 2);
}

} // namespace
} // namespace montest
