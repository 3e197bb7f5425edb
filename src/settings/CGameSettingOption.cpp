/*
 * Draws the option switches from the options record and changes that record on a press. touchEvent
 * hands a switch to pressSwitch, which saves, applies the effect and redraws through
 * setOptionButtonEnable; the language button opens the language window instead. From there
 * touchSetLanguage keeps the choice in m_SelectedLanguage and opens the confirmation, whose answer
 * is kept in m_isLanguageConfirmed. cbCloseSetLanguageConfirm reads that flag once the window
 * closes, and either returns to the language window or replaces the scene.
 */
#include "settings/CGameSettingOption.h"

#include "app/CGameApp.h"
#include "app/CGameLoading.h"
#include "kit/CGameSound.h"
#include "kit/CUtility.h"
#include "kit/CWidgetSetter.h"
#include "main/CFrameUserInfo.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "main/CRunPosition.h"
#include "net/CNetworkManager.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CScene.h"
#include "platform/ui/CTouchGroup.h"

#include <cstring>

namespace {

using W = CWidgetSetter;

// One row drives both the drawing and the pressing of a switch. The off button stands for the
// value 0 and the on button for 1, and only the one matching the record is shown.
const CGameSettingOption::CSwitch kSwitches[] = {
    {1, "button_music_off", "button_music_on", -1},
    {2, "button_sfx_off", "button_sfx_on", -1},
    {3, "button_anibttl_chk_off", "button_anibttl_chk_on", -1},
    {4, "button_anitake_chk_off", "button_anitake_chk_on", -1},
    {9, "btn_att_chk_off", "btn_att_chk_on", -1},
    {10, "btn_msg_chk_off", "btn_msg_chk_on", 0},
    {11, "btn_event_chk_off", "btn_event_chk_on", 1},
    {12, "btn_full_chk_off", "btn_full_chk_on", 2},
    {13, "btn_boss_chk_off", "btn_boss_chk_on", 3},
    // The friends' notification row is hidden and its buttons never set up.
    {14, "btn_frd_chk_off", "btn_frd_chk_on", 4},
};
const int kFriendWord = 14;
const int kMusicWord = 1;
const int kLocalPushWord = 9;

// The last column counts only for the panel's current-language button: with 13 or 14 current,
// pressing it opens no window. Indexes 1 and 6 are offered, yet isPlayableLanguage refuses them,
// so confirming either only shows kNotYetText.
const CGameSettingOption::CLanguage kLanguages[] = {
    {"button_eng", 0, true},  {"button_chi", 1, true},   {"button_fra", 2, true},   {"button_doc", 4, true},
    {"button_esp", 5, true},  {"button_rus", 6, true},   {"button_kor", 7, true},   {"button_jap", 8, true},
    {"button_por", 10, true}, {"button_taw", 13, false}, {"button_tai", 14, false},
};

// The two popups need different tags and run positions, because the confirmation opens while the
// language window is still there and returns to it on cancel.
const CPopupSpec kLanguagePopup = {
    CGameSettingOption::kLanguageLayout, 439, CGameSettingOption::kLanguageWindowTag,
    CGameSettingOption::kLanguageDimTag, CGameSettingOption::kLanguageRunPosition};
const CPopupSpec kConfirmPopup = {CGameSettingOption::kConfirmLayout, 318,
                                  CGameSettingOption::kConfirmWindowTag, CGameSettingOption::kConfirmDimTag,
                                  CGameSettingOption::kConfirmRunPosition};

// The back key closes the language window and cancels the confirmation.
const bool s_isBackKeyRegistered =
    CRunPosition::registerPopup(CGameSettingOption::kLanguageRunPosition,
                                CGameSettingOption::kLanguageWindowTag, "close_button") &&
    CRunPosition::registerPopup(CGameSettingOption::kConfirmRunPosition,
                                CGameSettingOption::kConfirmWindowTag, "button_cancle");

// Points into the application's own record, so a write through it changes the live options at
// once. Null without an application, which callers must check.
_OPTION* options()
{
    CGameApp* app = CGameApp::getInstance();
    return app ? &app->m_Option : nullptr;
}

void saveOptions()
{
    if (const _OPTION* option = options()) {
        CUtility::saveOption(option);
    }
}

// Compares the whole button name and returns null for any other name. The result points into the
// static table, so it stays valid.
const CGameSettingOption::CLanguage* findLanguage(const std::string& button)
{
    for (const auto& language : kLanguages) {
        if (button == language.m_Button) {
            return &language;
        }
    }
    return nullptr;
}

} // namespace

// The count is written without a check, so the pointer must not be null. The rows are the static
// table itself.
const CGameSettingOption::CSwitch* CGameSettingOption::getSwitches(int* count)
{
    *count = static_cast<int>(sizeof(kSwitches) / sizeof(kSwitches[0]));
    return kSwitches;
}

const CGameSettingOption::CLanguage* CGameSettingOption::getLanguages(int* count)
{
    *count = static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0]));
    return kLanguages;
}

// Asked only when a choice is confirmed. Of the language table it turns away 1, 6, 13 and 14.
bool CGameSettingOption::isPlayableLanguage(int index)
{
    switch (index) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

// Both ends belong to the day: hour 18 still gives the day music up to 18:59, while 19 and 6 give
// the night music.
const char* CGameSettingOption::getMusicOfHour(int hour)
{
    return hour >= 7 && hour <= 18 ? kDayMusic : kNightMusic;
}

// ---------------------------------------------------------------------------
// The panel

void CGameSettingOption::setOption(float y)
{
    (void)s_isBackKeyRegistered;
    CTouchGroup* panel = addPanel(kPanelLayout, y, kPanelHeight);
    if (!panel) {
        return;
    }
    const char* const labels[][2] = {
        {"music_off_txt", nullptr}, {"music_txt", nullptr},     {"sfx_off_txt", nullptr},
        {"sfx_txt", nullptr},       {"language_txt", nullptr},  {"language_txt_0", nullptr},
        {"animation_txt", nullptr}, {"anibattle_txt", nullptr}, {"anitake_txt", nullptr},
        {"push_txt", nullptr},      {"psh_att_txt", nullptr},   {"psh_msg_txt", nullptr},
        {"psh_event_txt", nullptr}, {"psh_full_txt", nullptr},  {"psh_boss_txt", nullptr},
        {"psh_frd_txt", nullptr},
    };
    // Paired with the labels above by position: the fifth and sixth labels both take text 6, and
    // "push_txt", the tenth, takes text 10. A label added in one list needs its number at the same
    // place in the other.
    const int items[] = {4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (size_t i = 0; i < sizeof(items) / sizeof(items[0]); ++i) {
        W::setText(panel, labels[i][0], getUiText(items[i]));
    }
    setOptionButtonEnable();
}

// Brings the buttons in line with the record. It runs when the panel is built and again after each
// switch press, and does nothing without a panel or a record.
void CGameSettingOption::setOptionButtonEnable()
{
    CTouchGroup* panel = getPanel();
    const _OPTION* option = options();
    if (!panel || !option) {
        return;
    }
    for (const CSwitch& entry : kSwitches) {
        if (entry.m_Word == kFriendWord) {
            continue;
        }
        const int word = option->getWord(entry.m_Word);
        // The name is one of the row's own two pointers, so comparing pointers below is enough to
        // tell which button is being set.
        for (const char* name : {entry.m_Off, entry.m_On}) {
            CWidget* button = panel->getWidgetByName(name);
            if (!button) {
                continue;
            }
            // A word other than 0 or 1 (a file written elsewhere) shows
            // neither.
            const bool isShown = name == entry.m_Off ? word == 0 : word == 1;
            button->setPressedActionEnabled(true);
            button->addTouchEventListener(this, &CGameSettingOption::touchEvent);
            button->setVisible(isShown);
            button->setTouchEnabled(isShown);
        }
    }
    // Only the button of the language in use is shown, and pressing it opens the choice. An index
    // absent from the table, such as 3, leaves them all hidden.
    for (const CLanguage& language : kLanguages) {
        if (CWidget* button = panel->getWidgetByName(language.m_Button)) {
            const bool isCurrent = language.m_Index == option->language;
            button->setPressedActionEnabled(true);
            button->addTouchEventListener(this, &CGameSettingOption::touchEvent);
            button->setVisible(isCurrent);
            button->setTouchEnabled(isCurrent);
        }
    }
    W::setVisible(panel, "push_friends", false);
}

void CGameSettingOption::pressSwitch(const CSwitch& entry, bool isOn)
{
    _OPTION* option = options();
    if (!option) {
        return;
    }
    // The record and its file first, whatever follows.
    option->setWord(entry.m_Word, isOn ? 1 : 0);
    saveOptions();
    // Only the music switch acts on sound here: on starts the track for the local hour, off stops
    // what is playing.
    if (entry.m_Word == kMusicWord) {
        if (isOn) {
            int hour = 0;
            CUtility::getLocalTime(nullptr, nullptr, nullptr, &hour, nullptr, nullptr);
            CGameSound::playBGM(getMusicOfHour(hour), true);
        } else {
            CGameSound::stopBGM();
        }
    }
    // After the change, so that switching effects off is silent.
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    // Redrawing from the changed record hides the button just pressed and shows its partner.
    setOptionButtonEnable();
    if (entry.m_Word == kLocalPushWord) {
        if (CGameMain* main = CGameMain::getInstance()) {
            main->updateFrameUserInfo();
        }
    }
    // Types start at 0, so 0 is reported as well; -1 keeps the switch on the device. Word 10
    // turned on sends type 0 with value 1.
    if (entry.m_PushType >= 0) {
        CGameApp* app = CGameApp::getInstance();
        if (app && app->m_NetworkManager) {
            app->m_NetworkManager->RequestSettingSave(entry.m_PushType, isOn ? 1 : 0);
        }
    }
}

void CGameSettingOption::touchEvent(CRef* sender, CTouchEventType type)
{
    auto* widget = dynamic_cast<CWidget*>(sender);
    const bool isPanelButton = widget && !isTabButton(widget->getName());
    std::string name;
    if (!isAction(sender, type, isPanelButton, &name)) {
        return;
    }
    if (touchTab(name)) {
        return;
    }
    for (const CSwitch& entry : kSwitches) {
        if (entry.m_Word == kFriendWord) {
            continue;
        }
        if (name == entry.m_Off || name == entry.m_On) {
            // The visible button tells the present state, so pressing the off button turns the
            // switch on: "button_sfx_off" sets word 2 to 1.
            pressSwitch(entry, name == entry.m_Off);
            return;
        }
    }
    if (const CLanguage* language = findLanguage(name)) {
        if (language->m_isOffered) {
            CGameSound::playEFF(CPopupWindow::kButtonSound);
            setWindowSetLanguage();
        }
    }
}

// ---------------------------------------------------------------------------
// The language window

void CGameSettingOption::setWindowSetLanguage()
{
    CTouchGroup* window = CPopupWindow::open(kLanguagePopup);
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "name1", getUiText(17));
    CPopupWindow::setLabel(window, "name2", getUiText(17));
    CPopupWindow::wireButton(window, "close_button", this, &CGameSettingOption::touchSetLanguage);
    // The window uses the same button names as the panel, so findLanguage serves both. Every
    // language is wired here, including those not offered.
    for (const CLanguage& language : kLanguages) {
        CPopupWindow::wireButton(window, language.m_Button, this, &CGameSettingOption::touchSetLanguage);
    }
}

void CGameSettingOption::touchSetLanguage(CRef* sender, CTouchEventType type)
{
    if (!CPopupWindow::isPressed(sender, type)) {
        return;
    }
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget) {
        return;
    }
    if (widget->getName() == "close_button") {
        CPopupWindow::accept();
        setCloseSetLanguage();
        return;
    }
    const CLanguage* language = findLanguage(widget->getName());
    const _OPTION* option = options();
    if (!language || !option) {
        return;
    }
    // Kept in the member because touchSetLanguageConfirm needs it after this touch is over. The
    // record itself is not changed yet.
    m_SelectedLanguage = language->m_Index;
    // Choosing the language already in use is refused with a message, and the language window
    // stays open.
    if (m_SelectedLanguage == option->language) {
        CPopupWindow::refuse(getUiText(22));
        return;
    }
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    setWindowSetLanguageConfirm();
}

// Closing takes two steps: close is given the callback, and finish is called from there. The
// confirmation is closed in the same way.
void CGameSettingOption::setCloseSetLanguage()
{
    CPopupWindow::close(kLanguagePopup, this, &CGameSettingOption::cbCloseSetLanguage);
}

void CGameSettingOption::cbCloseSetLanguage(CNode* /*node*/, void* /*data*/)
{
    CPopupWindow::finish(kLanguagePopup, false, nullptr);
}

void CGameSettingOption::setWindowSetLanguageConfirm()
{
    CTouchGroup* window = CPopupWindow::open(kConfirmPopup);
    if (!window) {
        return;
    }
    CPopupWindow::setLabel(window, "title_1", getUiText(18));
    CPopupWindow::setLabel(window, "title_2", getUiText(18));
    CPopupWindow::setLabel(window, "monbuy_txt", getUiText(19));
    CPopupWindow::setLabel(window, "cfm_txt", getUiText(20));
    CPopupWindow::setLabel(window, "cancle_txt", getUiText(21));
    // Both buttons share one handler, which tells them apart by name.
    CPopupWindow::wireButton(window, "button_cfm", this, &CGameSettingOption::touchSetLanguageConfirm);
    CPopupWindow::wireButton(window, "button_cancle", this, &CGameSettingOption::touchSetLanguageConfirm);
    // This window has no close button of its own.
    if (CWidget* close = window->getWidgetByName("close_button")) {
        close->setVisible(false);
        close->setTouchEnabled(false);
    }
}

void CGameSettingOption::touchSetLanguageConfirm(CRef* sender, CTouchEventType type)
{
    // The confirmation is not counted as the player's activity.
    auto* widget = dynamic_cast<CWidget*>(sender);
    if (!widget || type != CTouchEventType::ENDED) {
        return;
    }
    CGameMain* main = CGameMain::getInstance();
    if (widget->getName() == "button_cancle") {
        // Set before closing starts, since the callback reads it to choose between going back and
        // starting over. The confirm branch sets it before closing too.
        m_isLanguageConfirmed = false;
        CPopupWindow::accept();
        setCloseSetLanguageConfirm();
        return;
    }
    if (widget->getName() != "button_cfm") {
        return;
    }
    // Tested before anything is changed, so a refusal leaves the record, the file and the open
    // confirmation as they were.
    if (!isPlayableLanguage(m_SelectedLanguage)) {
        if (main) {
            main->setOneTimeMessage(kNotYetText);
        }
        return;
    }
    _OPTION* option = options();
    if (!option) {
        return;
    }
    // Touches are switched off once the change is certain and are not switched on again on this
    // path, which ends in a new scene.
    if (main) {
        main->setTouch(false);
    }
    m_isLanguageConfirmed = true;
    // The new language goes into the record and the file before the confirmation closes, so both
    // hold it by the time the login scene is made.
    option->language = m_SelectedLanguage;
    saveOptions();
    CGameSound::playEFF(CPopupWindow::kButtonSound);
    // Nothing of the status bar runs on: regeneration, and no further poll.
    if (auto* bar = main ? main->m_FrameUserInfo : nullptr) {
        bar->stopAllTimers();
    }
    setCloseSetLanguageConfirm();
}

void CGameSettingOption::setCloseSetLanguageConfirm()
{
    CPopupWindow::close(kConfirmPopup, this, &CGameSettingOption::cbCloseSetLanguageConfirm);
}

void CGameSettingOption::cbCloseSetLanguageConfirm(CNode* /*node*/, void* /*data*/)
{
    CGameMain* main = CGameMain::getInstance();
    if (!m_isLanguageConfirmed) {
        // Back to the language window, which alone takes touches again.
        CPopupWindow::finish(kConfirmPopup, false, CPopupWindow::getWindow(kLanguagePopup));
        return;
    }
    // The popup is removed and its run position restored without finish, which on the cancel path
    // is given the language window to return to.
    CPopupWindow::remove(kConfirmPopup);
    CPopupWindow::restoreRunPosition(kConfirmPopup);
    // The game starts over from the login, in the new language; the
    // language window goes with the scene.
    CGameSound::stopBGM();
    if (main) {
        main->m_isLeaving = true;
    }
    // The scene is replaced only if one was made.
    if (CScene* scene = CGameLoading::scene()) {
        CDirector::getInstance()->replaceSceneWithFade(scene, kSceneFadeSeconds);
    }
}
