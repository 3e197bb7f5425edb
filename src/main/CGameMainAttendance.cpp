// CGameMain: the daily attendance window, the first popup the player meets,
// and the tutorial's resumption that follows it.
#include "main/CGameMain.h"

#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "main/CPopupWindow.h"
#include "main/CTutorial.h"
#include "net/CUserInfo.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

// Shows the daily attendance window and adds today's reward to the player record.
// setWindowAttendance opens the window, fills it from m_AttendanceDay, the reward arrays and
// m_AttendanceNextSeconds, and starts a one-second countdown. cbOpenAttendance, handed to the
// popup's open, then stamps today's cell and raises gold and gem. Closing runs from
// touchAttendance through setCloseAttendance to cbCloseAttendance, which removes the window,
// restores the run position and then lets checkMission resume the tutorial.
const CPopupSpec kAttendance = {
    "uieditor/LoginUi_dailybonus.json", 774,   CGameMain::kAttendanceWindowTag, CGameMain::kAttendanceDimTag,
    CRunPosition::kAttendance,          false, CRunPosition::kHome,
};

// The back key closes the window as its close button does.
const bool s_isBackKeyRegistered = CRunPosition::registerPopup(
    CRunPosition::kAttendance, CGameMain::kAttendanceWindowTag, "button_close", &CGameMain::touchAttendance);

const int64_t kGemCap = 999999;
const char* const kPortugueseStamp = "localization/portuguese/goodjob.png";
const int kPortugueseLanguage = 10;

// Builds a widget name from a stem and a day padded to two digits: "goodjob" and 3 give
// "goodjob03".
std::string dayName(const char* stem, int day)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s%02d", stem, day);
    return name;
}

// value + reward, stopped at cap (and at the cap on an overflow).
int64_t addCapped(int64_t value, int64_t reward, int64_t cap)
{
    int64_t sum = 0;
    // The builtin reports an overflow by returning true, so a wrapped sum is never returned. For
    // example, 999990 + 20 gives 1000010, which comes back as 999999 under kGemCap.
    if (__builtin_add_overflow(value, reward, &sum) || sum > cap) {
        return cap;
    }
    return sum;
}

} // namespace

void CGameMain::setWindowAttendance(const char* title, const char* comment0, const char* comment1)
{
    // A repeated call while the window is up changes nothing, so labels and timer are set up once
    // per opening.
    if (CPopupWindow::getWindow(kAttendance)) {
        return;
    }
    CTouchGroup* window = CPopupWindow::open(kAttendance, this, &CGameMain::cbOpenAttendance);
    if (!window) {
        // Nothing to show: the tutorial goes on as after the window.
        checkMission(0);
        return;
    }

    CPopupWindow::setLabel(window, "dbonus_txt", title);
    CPopupWindow::setLabel(window, "dbonus_txt_0", title);
    CPopupWindow::setLabel(window, "stday_txt", comment0);
    CPopupWindow::setLabel(window, "nextbonus_txt", comment1);
    char day[16];
    std::snprintf(day, sizeof(day), "%d", m_AttendanceDay);
    CPopupWindow::setLabel(window, "stday_num", day);
    CPopupWindow::setLabel(window, "nextbonus_num", CUtility::getDateTimeToShortString(m_AttendanceNextSeconds));
    CPopupWindow::wireButton(window, "button_close", this, &CGameMain::touchAttendance);

    const bool isPortuguese = CUtility::getCurrentLanguage() == kPortugueseLanguage;
    // Days count from 1, as in the widget names, while the reward arrays count from 0.
    for (int i = 1; i <= kAttendanceDays; ++i) {
        const int64_t gold = m_AttendanceGold[i - 1];
        const int64_t gem = m_AttendanceGem[i - 1];
        CWidget* stamp = window->getWidgetByName(dayName("goodjob", i));
        if (isPortuguese) {
            // The cast also gives null for a missing stamp or one of another type, so neither gets
            // the picture.
            if (auto* image = dynamic_cast<CImageView*>(stamp)) {
                image->loadTexture(kPortugueseStamp);
            }
        }
        CPopupWindow::setLabel(window, dayName("gold_num", i).c_str(), CUtility::getCommaNumber(gold));
        CPopupWindow::setLabel(window, dayName("jewel_num", i).c_str(), CUtility::getCommaNumber(gem));
        if (CWidget* icon = window->getWidgetByName(dayName("gold_g", i))) {
            icon->setVisible(gold > 0);
        }
        if (CWidget* icon = window->getWidgetByName(dayName("jewel_g", i))) {
            icon->setVisible(gem > 0);
        }
        if (CWidget* tick = window->getWidgetByName(dayName("check", i))) {
            // On day 3, days 1 and 2 are ticked; today gets the stamp instead.
            tick->setVisible(i < m_AttendanceDay);
        }
        if (stamp) {
            // Stamps start hidden, so the one shown by cbOpenAttendance stands alone.
            stamp->setVisible(false);
        }
    }

    schedule(&CGameMain::cbSetTimeAttendance, 1.0f);
}

void CGameMain::cbOpenAttendance(CNode* /*node*/, void* /*data*/)
{
    CTouchGroup* window = CPopupWindow::getWindow(kAttendance);
    // Today's stamp; a day outside 1..30 has none.
    if (CWidget* stamp = window ? window->getWidgetByName(dayName("goodjob", m_AttendanceDay)) : nullptr) {
        stamp->setVisible(true);
        // The stamp starts transparent at triple size; after 0.5 s it shrinks and fades in
        // together within 0.2 s, like a seal pressed down.
        stamp->setOpacity(0);
        stamp->setScale(3.0f);
        CGameSound::playEFF("sounds/EFF/seal.mp3");
        stamp->runAction(CSequence::create(CDelayTime::create(0.5f), CSpawn::create(CScaleTo::create(0.2f, 1.0f),
                                                                                    CFadeIn::create(0.2f))));
    }

    // Today's rewards, which the server has already credited. Day 1 (and
    // below) is row 0; a day past the last row has no reward.
    const int row = m_AttendanceDay < 2 ? 0 : m_AttendanceDay - 1;
    // Day 5 reads row 4. The bound keeps a day past the table from reading beyond the arrays.
    if (m_UserInfo && row < kAttendanceDays) {
        if (m_AttendanceGold[row] > 0) {
            m_UserInfo->gold = addCapped(m_UserInfo->gold, m_AttendanceGold[row], CUserInfo::kGoldCap);
        }
        if (m_AttendanceGem[row] > 0) {
            // The sum is at most kGemCap, so it fits the 32-bit field.
            m_UserInfo->gem = static_cast<int32_t>(addCapped(m_UserInfo->gem, m_AttendanceGem[row], kGemCap));
        }
    }
    updateFrameUserInfo();
}

void CGameMain::cbSetTimeAttendance(float /*dt*/)
{
    // With 2 seconds left the label goes to 1, then 0, and the tick after that stops the timer.
    if (m_AttendanceNextSeconds > 0) {
        --m_AttendanceNextSeconds;
        CPopupWindow::setLabel(CPopupWindow::getWindow(kAttendance), "nextbonus_num",
                               CUtility::getDateTimeToShortString(m_AttendanceNextSeconds));
    } else {
        unschedule(&CGameMain::cbSetTimeAttendance);
    }
}

void CGameMain::touchAttendance(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    // Cleared on a press of any wired sender, before its name is checked.
    m_isPopupConfirmed = false;
    if (CPopupWindow::isNamed(sender, "button_close")) {
        setTouch(false);
        // The countdown stops before the close begins, so no tick looks for a label in a window
        // that is going away.
        unschedule(&CGameMain::cbSetTimeAttendance);
        CPopupWindow::accept();
        setCloseAttendance();
    }
}

void CGameMain::setCloseAttendance()
{
    // Removal waits for the close callback, so the window still exists while it closes.
    CPopupWindow::close(kAttendance, this, &CGameMain::cbCloseAttendance);
}

void CGameMain::cbCloseAttendance(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::remove(kAttendance);
    // Home, with the parent stack emptied.
    CPopupWindow::restoreRunPosition(kAttendance);
    // Last, so that the tutorial resumes with the window gone and the run position restored.
    checkMission(0);
}

void CGameMain::checkMission(float /*dt*/)
{
    CTutorial::resume(this);
}
