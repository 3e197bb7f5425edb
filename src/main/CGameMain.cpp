#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "base/CClock.h"
#include "net/CUserInfo.h"
#include "scene/CDirector.h"
#include "scene/CScene.h"
#include "scene/CTouchDispatcher.h"

#include <algorithm>

CGameMain* CGameMain::s_Instance = nullptr;

namespace {

// One regenerating value after an absence: the ticks that fell due are added
// (up to `cap`), and the countdown moves on by the time away.
template <typename Value>
void catchUp(Value& value, int32_t& countdown, int32_t period, int32_t perTick, int64_t cap, int64_t seconds)
{
    if (period <= 0) {
        return;
    }
    const int64_t timer = countdown;
    if (seconds > 0 && seconds >= timer) {
        const int64_t ticks = 1 + (seconds - timer) / period;
        if (perTick > 0 && static_cast<int64_t>(value) < cap) {
            // Ticks and amounts both fit 32 bits; their product is kept in 64
            // and stopped at the cap before it can pass it.
            const int64_t room = cap - static_cast<int64_t>(value);
            const int64_t gain = ticks > room / perTick ? room : ticks * perTick;
            value = static_cast<Value>(std::min<int64_t>(static_cast<int64_t>(value) + gain, cap));
        }
    }
    const int64_t left = timer - seconds;
    if (left >= 0) {
        countdown = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
    } else {
        countdown = static_cast<int32_t>(period - ((seconds - timer) % period));
    }
}

} // namespace

CGameMain* CGameMain::create()
{
    return vcCreate<CGameMain>();
}

CGameMain* CGameMain::getInstance()
{
    return s_Instance;
}

bool CGameMain::init()
{
    if (!CLayer::init()) {
        return false;
    }
    s_Instance = this;

    m_LoadingLayer = CLayer::create();
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(false);
        addChild(m_LoadingLayer, kLoadingLayerZ);
    }
    m_LastActivityTime = CClock::now();
    return true;
}

CGameMain::~CGameMain()
{
    if (s_Instance == this) {
        s_Instance = nullptr;
    }
    delete m_UserInfo;
    m_UserInfo = nullptr;
}

void CGameMain::setLoading(bool on)
{
    setTouch(!on);
    m_isLoading = on;
    if (m_LoadingLayer) {
        m_LoadingLayer->setVisible(on);
    }
}

void CGameMain::setTouch(bool enabled)
{
    if (CScene* scene = CDirector::getInstance()->getRunningScene()) {
        CTouchDispatcher::setTouchEnabledInTree(scene, enabled);
    }
}

void CGameMain::setTouchChildNode(CNode* node, bool enabled)
{
    if (node) {
        CTouchDispatcher::setTouchEnabledInTree(node, enabled);
    }
}

void CGameMain::setErrorMessage(const char* text, int code, CNode* node)
{
    if (m_ErrorBox) {
        return;
    }
    setTouch(false);
    m_ErrorBoxNode = node;
    m_ErrorBoxText = text ? text : "";
    m_ErrorBoxCode = code;
    m_ErrorBox = CNode::create();
    if (m_ErrorBox) {
        addChild(m_ErrorBox, kErrorBoxZ);
    }
}

void CGameMain::closeErrorMessage()
{
    if (!m_ErrorBox) {
        return;
    }
    m_LastActivityTime = CClock::now();
    if (CGameApp* app = CGameApp::getInstance()) {
        app->m_isPurchasing = false;
    }
    m_ErrorBox->removeFromParent();
    m_ErrorBox = nullptr;
    CNode* node = m_ErrorBoxNode;
    m_ErrorBoxNode = nullptr;
    if (node) {
        setTouchChildNode(node, true);
    } else {
        setTouch(true);
    }
    m_ErrorBoxText.clear();
    m_ErrorBoxCode = 0;
}

void CGameMain::setOneTimeMessage(const char* text)
{
    if (m_OneTimeMessageCount == kOneTimeMessageSlots) {
        // All five places taken: the oldest goes, the others move up.
        for (int i = 1; i < kOneTimeMessageSlots; ++i) {
            m_OneTimeMessages[i - 1] = std::move(m_OneTimeMessages[i]);
        }
        --m_OneTimeMessageCount;
    }
    m_OneTimeMessages[m_OneTimeMessageCount++] = text ? text : "";
}

const char* CGameMain::getOneTimeMessage(int slot) const
{
    if (slot < 0 || slot >= m_OneTimeMessageCount) {
        return "";
    }
    return m_OneTimeMessages[slot].c_str();
}

void CGameMain::setWillEnterForeground(int64_t seconds)
{
    CUserInfo* info = m_UserInfo;
    if (!info) {
        return;
    }
    catchUp(info->hp, info->hp_add_timer, info->hp_add_seconds, info->hp_add, info->hp_max, seconds);
    catchUp(info->energy, info->energy_add_timer, info->energy_add_seconds, info->energy_add, info->energy_max,
            seconds);
    catchUp(info->power, info->power_add_timer, info->power_add_seconds, info->power_add, info->power_max, seconds);
    catchUp(info->gold, info->gold_add_timer, info->gold_add_seconds, info->gold_add, CUserInfo::kGoldCap, seconds);
    // The status bar (m_FrameUserInfo) redraws and restarts its timers here.
}
