/*
 * Keeps the shift rules of the parent stack and the table that decides what the back key does at a
 * position. The register calls fill one map shared by the whole process, and dispatchBackKey looks
 * the current position up in it at the moment of the press. A position with no row goes to the
 * home button; a rule runs alone; a popup row finds its window, then its widget, then its handler,
 * and a miss on the way ends the press silently.
 */
#include "main/CRunPosition.h"

#include "main/CFrameNavigator.h"
#include "main/CGameMain.h"
#include "platform/ui/CTouchGroup.h"

#include <map>
#include <utility>

namespace {

struct CRow {
    int windowTag = 0;
    std::string widgetName;
    CRunPosition::CWidgetChooser chooser;
    CRunPosition::CPressHandler handler;
    CRunPosition::CRule rule;
};

// Function-local, so that sources registering at load time find it made
// whatever the order in which the library's sources are initialised.
std::map<int, CRow>& rows()
{
    static std::map<int, CRow> s_Rows;
    return s_Rows;
}

bool storeRow(int position, CRow row)
{
    // The whole row is replaced, so a rule registered over a popup also drops its window tag,
    // chooser and handler.
    rows()[position] = std::move(row);
    return true;
}

} // namespace

void CRunPosition::set(int& current, int (&parents)[kParentCount], int position, int parent)
{
    current = position;
    if (parent != 0) {
        // Moves from the far end down, so no entry is overwritten before it is copied: parents 7,
        // 5 become 9, 7, 5 when 9 is pushed.
        for (int i = kParentCount - 1; i > 0; --i) {
            parents[i] = parents[i - 1];
        }
        parents[0] = parent;
    } else if (position == kHome) {
        for (int& entry : parents) {
            entry = 0;
        }
    }
}

int CRunPosition::pop(int (&parents)[kParentCount])
{
    const int top = parents[0];
    for (int i = 0; i < kParentCount - 1; ++i) {
        parents[i] = parents[i + 1];
    }
    // Without this zero the last entry would stay doubled after the shift.
    parents[kParentCount - 1] = 0;
    return top;
}

bool CRunPosition::registerPopup(int position, int windowTag, const std::string& widgetName, CPressHandler handler)
{
    CRow row;
    row.windowTag = windowTag;
    row.widgetName = widgetName;
    row.handler = std::move(handler);
    return storeRow(position, std::move(row));
}

bool CRunPosition::registerPopup(int position, int windowTag, CWidgetChooser chooser, CPressHandler handler)
{
    CRow row;
    row.windowTag = windowTag;
    row.chooser = std::move(chooser);
    row.handler = std::move(handler);
    return storeRow(position, std::move(row));
}

bool CRunPosition::registerPopup(int position, int windowTag, const std::string& widgetName,
                                 void (CGameMain::*handler)(CRef* sender, CTouchEventType type))
{
    CPressHandler press;
    // A null member pointer leaves `press` empty, and dispatchBackKey then tells the widget's own
    // listener instead of calling through null.
    if (handler) {
        press = [handler](CGameMain* main, CWidget* widget) { (main->*handler)(widget, CTouchEventType::ENDED); };
    }
    return registerPopup(position, windowTag, widgetName, std::move(press));
}

bool CRunPosition::registerRule(int position, CRule rule)
{
    CRow row;
    row.rule = std::move(rule);
    return storeRow(position, std::move(row));
}

bool CRunPosition::hasRow(int position)
{
    return rows().count(position) != 0;
}

void CRunPosition::removeRow(int position)
{
    rows().erase(position);
}

void CRunPosition::dispatchBackKey(CGameMain* main)
{
    if (!main) {
        return;
    }
    const int position = main->getRunPosition();
    if (position < kFirst || position > kLast) {
        return;
    }
    // A copy: the handler may register rows of its own.
    auto found = rows().find(position);
    if (found == rows().end()) {
        pressHomeButton(main);
        return;
    }
    const CRow row = found->second;
    // The action may close the popup or end the scene; the holders keep main, window and widget
    // alive until it returns.
    CRefHolder<CGameMain> keepMain(main);
    if (row.rule) {
        row.rule(main);
        return;
    }
    // A popup: only while its window is there and accepts touches, so that
    // one that is closing (locked) is not closed twice.
    auto* window = dynamic_cast<CTouchGroup*>(main->getChildByTag(row.windowTag));
    if (!window || !window->isTouchEnabled()) {
        return;
    }
    CRefHolder<CTouchGroup> keepWindow(window);
    // A chooser wins over the name, and a null from either one means there is nothing to press.
    CWidget* widget = row.chooser ? row.chooser(main, window) : window->getWidgetByName(row.widgetName);
    if (!widget) {
        return;
    }
    CRefHolder<CWidget> keepWidget(widget);
    if (row.handler) {
        row.handler(main, widget);
    } else {
        pressWidget(widget);
    }
}

void CRunPosition::pressHomeButton(CGameMain* main)
{
    if (!main || !main->m_FrameNavigator) {
        return;
    }
    auto* layout = dynamic_cast<CTouchGroup*>(main->m_FrameNavigator->getChildByTag(kNavigatorLayoutTag));
    if (!layout || !layout->isTouchEnabled()) {
        return;
    }
    if (CWidget* home = layout->getWidgetByName(kHomeButtonName)) {
        CRefHolder<CWidget> keep(home);
        pressWidget(home);
    }
}

void CRunPosition::pressWidget(CWidget* widget)
{
    if (widget) {
        // Lifting at the centre of its box: the listener is told ENDED.
        widget->onPressEnded(widget->getWorldCenter());
    }
}
