/*
 * Keeps one chosen count in step with a slider, a pair of plus and minus buttons that repeat while
 * held, and an optional typed field. open must come first, since it stores the owner, rules and
 * maximum that the rest relies on. An input changes m_Count, then refresh works out the total and
 * the shortage and repaints the window, and the input controls that did not cause the change are
 * brought into line.
 */
#include "main/CCountSelector.h"

#include "kit/CInputLabelTTF.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CPopupWindow.h"
#include "platform/scene/CNode.h"
#include "platform/ui/CTouchGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const CColor3B kRed{255, 0, 0};
const CColor3B kBlack{0, 0, 0};
// Any number of 18 decimal digits fits in int64_t, so text up to this length converts without
// overflow.
constexpr size_t kTypedDigits = 18;
constexpr int64_t kTypedCap = 999999999999999999LL;

int64_t floorOf(CCountSelector::EFloor floor)
{
    return floor == CCountSelector::EFloor::One ? 1 : 0;
}

void setLabelColor(CTouchGroup* window, const char* name, const CColor3B& color)
{
    if (CWidget* label = window ? window->getWidgetByName(name) : nullptr) {
        label->setColor(color);
    }
}

} // namespace

int64_t CCountSelector::countFromPercent(int percent, int64_t maximum, EFloor floor)
{
    const int p = std::clamp(percent, 0, 100);
    if (floor == EFloor::Zero) {
        // The bank's amounts reach past single precision.
        if (maximum <= 0) {
            return 0;
        }
        // Fractions are cut off: 33 percent of 250 is 82.5, which gives 82.
        const double v = static_cast<double>(maximum) * (p / 100.0);
        // A large maximum can round up when turned into a double (999999999999999999 becomes 10 to
        // the 18th), so the clamp brings 100 percent back to the exact maximum.
        return std::clamp(static_cast<int64_t>(v), int64_t{0}, maximum);
    }
    const float m = static_cast<float>(maximum);
    const float v = m * (static_cast<float>(p) / 100.0f);
    // For a maximum of 10, 25 percent gives 2.5 and so 2, while 5 percent gives 0.5 and is raised
    // to 1. At 100 percent v equals m, so the integer maximum is returned without float rounding;
    // a maximum of 0 also ends there and gives 1.
    if (v < m) {
        return v > 1 ? std::min(static_cast<int64_t>(v), maximum) : 1;
    }
    return maximum > 1 ? maximum : 1;
}

int64_t CCountSelector::stepCount(int64_t count, int64_t maximum, bool plus, EFloor floor)
{
    const int64_t lowest = floorOf(floor);
    if (plus) {
        // Never past the maximum, never under the floor (a maximum of 0 on a
        // counting popup still leaves 1, the only value it offers).
        const int64_t up = count < INT64_MAX ? count + 1 : count;
        return std::max(std::min(up, maximum), lowest);
    }
    // With a floor of One, 5 steps to 4 and both 2 and 1 give 1, so a count at or below the floor
    // ends on it.
    return count > lowest + 1 ? count - 1 : lowest;
}

int CCountSelector::percentFromCount(int64_t count, int64_t maximum)
{
    if (maximum < 1) {
        return 0;
    }
    // The result is cut to a whole percent: 1 of 3 gives 33. A count above the maximum gives 100.
    const float p = static_cast<float>(count) * 100.0f / static_cast<float>(maximum);
    if (!(p > 0)) {
        return 0;
    }
    return p >= 100 ? 100 : static_cast<int>(p);
}

float CCountSelector::getRepeatWait(int repeat)
{
    // The clamp keeps the shift below from being negative. Repeat 0 waits the full kFirstWait and
    // each further repeat halves it, down to kShortestWait.
    const int n = std::clamp(repeat, 0, kMaxRepeat);
    const float wait = kFirstWait / static_cast<float>(int64_t{1} << n);
    return wait < kShortestWait ? kShortestWait : wait;
}

int64_t CCountSelector::parseTypedAmount(const char* text)
{
    if (!text) {
        return 0;
    }
    // The length is checked before converting, and it counts characters, so leading zeros count
    // too.
    if (std::strlen(text) > kTypedDigits) {
        return kTypedCap;
    }
    const int64_t value = CUtility::atoll(text);
    return value > 0 ? value : 0;
}

CTouchGroup* CCountSelector::getWindow() const
{
    return CPopupWindow::getWindow(m_Rules.m_WindowTag);
}

void CCountSelector::open(CNode* owner, const CRules& rules, int64_t maximum)
{
    // This must run while m_Owner is still the previous owner; otherwise a repeat pending there
    // could go on stepping the new count.
    stopRepeat();
    m_Owner = owner;
    m_Rules = rules;
    m_CountMax = maximum;
    m_Count = floorOf(rules.m_Floor) > 0 ? 1 : 0;
    m_StepRepeat = 0;
    m_isStepPlus = false;
    // getWindow uses the tag in m_Rules, so the rules have to be stored before this look-up.
    CTouchGroup* window = getWindow();
    if (auto* slider = window ? window->getWidgetByName<CSlider>(kSlider) : nullptr) {
        slider->setPercent(0);
    }
    refresh();
}

void CCountSelector::sliderEvent(CRef* sender, CSliderEventType type)
{
    if (type != CSliderEventType::PERCENT_CHANGED || !getWindow()) {
        return;
    }
    auto* slider = dynamic_cast<CSlider*>(sender);
    if (!slider) {
        return;
    }
    // The slider is not set back from the count, as that could move it during a drag: at 50
    // percent of 3 the count is 1, which would put it at 33.
    m_Count = countFromPercent(slider->getPercent(), m_CountMax, m_Rules.m_Floor);
    refresh();
    writeTypedField();
}

bool CCountSelector::touchStep(CRef* sender, CTouchEventType type)
{
    const bool plus = CPopupWindow::isNamed(sender, kPlus);
    if (!plus && !CPopupWindow::isNamed(sender, kMinus)) {
        return false;
    }
    CPopupWindow::isPressed(sender, type); // the player's activity, whatever the event
    if (type == CTouchEventType::BEGAN) {
        m_StepRepeat = 0;
        m_isStepPlus = plus;
        // The first step is made at once on touch down, and this call also schedules the repeats.
        cbTouchPressed(0);
    } else if (type == CTouchEventType::ENDED || type == CTouchEventType::CANCELED) {
        stopRepeat();
    }
    return true;
}

void CCountSelector::cbTouchPressed(float /*elapsed*/)
{
    // Each run drops any pending one and schedules a single successor, so two chains never step
    // together. If the window is gone, it returns before scheduling and the repeat ends.
    stopRepeat();
    CTouchGroup* window = getWindow();
    if (!window) {
        return;
    }
    m_Count = stepCount(m_Count, m_CountMax, m_isStepPlus, m_Rules.m_Floor);
    refresh();
    writeTypedField();
    setSliderFromCount(window);
    if (m_Owner) {
        m_Owner->scheduleOnce(this, &CCountSelector::cbTouchPressed, getRepeatWait(m_StepRepeat));
    }
    // Raised after the wait has been read, so the first repeat uses getRepeatWait(0).
    m_StepRepeat = m_StepRepeat < kMaxRepeat ? m_StepRepeat + 1 : kMaxRepeat;
}

void CCountSelector::stopRepeat()
{
    if (m_Owner) {
        m_Owner->unschedule(this, &CCountSelector::cbTouchPressed);
    }
}

void CCountSelector::setTypedAmount(const char* text)
{
    // The slider follows the typed amount, but writeTypedField is not called, so the field's text
    // is not rewritten from here.
    m_Count = parseTypedAmount(text);
    refresh();
    if (CTouchGroup* window = getWindow()) {
        setSliderFromCount(window);
    }
}

void CCountSelector::writeTypedField()
{
    CTouchGroup* window = m_Rules.m_hasTypedField ? getWindow() : nullptr;
    CWidget* holder = window ? window->getWidgetByName(kTypedHolder) : nullptr;
    if (auto* field = holder ? dynamic_cast<CInputLabelTTF*>(holder->getNodeByTag(kTypedFieldTag)) : nullptr) {
        // Written without the commas of the count label, as plain digits that parseTypedAmount can
        // read back.
        field->setString(std::to_string(m_Count).c_str());
    }
}

void CCountSelector::setSliderFromCount(CTouchGroup* window)
{
    if (auto* slider = window ? window->getWidgetByName<CSlider>(kSlider) : nullptr) {
        slider->setPercent(percentFromCount(m_Count, m_CountMax));
    }
}

void CCountSelector::refresh()
{
    CTouchGroup* window = getWindow();
    // The total comes first because the shortage test takes it. Both are updated before the window
    // check, so they match m_Count even with no window.
    m_CountTotal = m_Rules.m_Total ? m_Rules.m_Total(m_Count) : 0;
    m_isShortNow = m_Rules.m_isShort ? m_Rules.m_isShort(m_CountTotal) : false;
    if (!window) {
        return;
    }
    CWidgetSetter::setText(window, kCount, CUtility::getCommaNumber(m_Count));
    CWidgetSetter::setText(window, kTotal, CUtility::getCommaNumber(m_CountTotal));
    if (m_Rules.m_Refreshed) {
        m_Rules.m_Refreshed(window, m_Count, m_CountTotal);
    }
    // Without a shortage rule, the colours and the confirm and lock buttons are left as they are.
    if (!m_Rules.m_isShort) {
        return;
    }
    const CColor3B& color = m_isShortNow ? kRed : kBlack;
    setLabelColor(window, kTotal, color);
    setLabelColor(window, kConfirmText, color);
    if (m_Rules.m_ConfirmText) {
        CWidgetSetter::setText(window, kConfirmText, m_Rules.m_ConfirmText(m_isShortNow));
    }
    // Confirm and lock trade places: when short, confirm is hidden and lock shown, otherwise the
    // reverse.
    CWidgetSetter::setLive(window, kConfirmButton, !m_isShortNow);
    if (m_Rules.m_isLockTouchable) {
        CWidgetSetter::setLive(window, kLockButton, m_isShortNow);
    } else {
        CWidgetSetter::setVisible(window, kLockButton, m_isShortNow);
        // setVisible leaves touch as it was, so it is turned off separately and the lock stays a
        // mere picture.
        if (CWidget* lock = window->getWidgetByName(kLockButton)) {
            lock->setTouchEnabled(false);
        }
    }
}
